// The 2008 annual return as users file it, through the real program in-process over every real
// module: for each kind of enterprise a new taxpayer and a new return, a year's figures typed into
// the schedules and read back where they show, the check list, print-all to one PDF whose text
// shows every typed and computed figure as the screen does, filing, confirmation, a backup of the
// register restored into an empty one, where the return reads back identical; the message boxes
// after each step are the ones the step must show.
//
// Each filing package is compared with its golden copy under golden/<case>/: every file of the
// package, XML laid out one element a line, the manifest under the name Control_<id>.xml with
// its creation date blanked (the only parts that change from run to run). To rewrite the golden
// files on purpose after a deliberate change of the filed data, run the test with
// QV_WRITE_GOLDEN=1 (the output names every golden file it wrote anew) and review the difference
// before committing it.
//
// On the way the main window and the filled main form of each case are taken as pictures into
// test-output/acceptance-<case>-*.png; the README shows those of the general enterprise
// (docs/main-window.png, docs/main-form.png), copied there by hand.
#include "AcceptanceCases.h"
#include "ProgramRun.h"
#include "TestUtil.h"
#include "UnitLevyplan.h"
#include "ZipEntries.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

namespace {

const QString KindName = QStringLiteral("企业所得税年度申报表");
const QString NewEntry = QStringLiteral("新建〔%1〕").arg(KindName);
using namespace accept;

const QString Caption = QStringLiteral("%1年度企业所得税申报表").arg(Year);

// Every report of a declaration as it is stored: its name and its block.
QList<std::pair<QString, QByteArray>> Snapshot(TDeclareRec* decl)
{
    QList<std::pair<QString, QByteArray>> reports;
    if (decl && decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            data->Report->SaveToStream(data, &buffer, 0);
            reports.append({data->Name, bytes});
        }
    return reports;
}

// A filed file as its golden copy holds it: XML laid out one element a line in its own encoding,
// the manifest without its creation date.
QByteArray ReviewForm(const QString& name, const QByteArray& bytes)
{
    xmlDoc* doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return bytes;
    if (name.startsWith(QStringLiteral("Control_")))
        for (xmlNode* head = xmlDocGetRootElement(doc)->children; head; head = head->next)
            for (xmlNode* leaf = head->children; leaf; leaf = leaf->next)
                if (xmlStrEqual(leaf->name, reinterpret_cast<const xmlChar*>("CSRQ")))
                    xmlNodeSetContent(leaf, reinterpret_cast<const xmlChar*>("yyyyMMdd"));
    xmlChar* out = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &out, &size, doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8", 1);
    const QByteArray text(reinterpret_cast<const char*>(out), size);
    xmlFree(out);
    xmlFreeDoc(doc);
    return text;
}

// The package's files by their path in it, as review forms; the manifest's name loses its time.
QMap<QString, QByteArray> PackageFiles(const QString& package)
{
    QMap<QString, QByteArray> files;
    const auto add = [&](QString name, const QByteArray& bytes) {
        const QString base = name.section(u'/', -1);
        if (base.startsWith(QStringLiteral("Control_")))
            name = name.left(name.size() - base.size()) + base.section(u'_', 0, 1) + QStringLiteral(".xml");
        files.insert(name, ReviewForm(base, bytes));
    };
    if (QFileInfo(package).isDir()) {
        QDirIterator it(package, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            add(QDir(package).relativeFilePath(path), ReadWholeFile(path));
        }
    } else {
        for (const QString& name : ZipEntries(package))
            add(name, ZipEntry(package, name));
    }
    return files;
}

// Compares the package with the golden files of the case (QV_WRITE_GOLDEN=1 writes them anew and
// names each one that changed).
void ExpectGoldenPackage(const QString& package, const char* name)
{
    const QMap<QString, QByteArray> files = PackageFiles(package);
    ASSERT_FALSE(files.isEmpty()) << package.toStdString();
    const QString folder = FixturePath(QStringLiteral("returns/ent2008/golden/") + QLatin1String(name));
    const auto goldenFiles = [&] {
        QStringList golden;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            golden << QDir(folder).relativeFilePath(it.next());
        golden.sort();
        return golden;
    };
    if (WritingGoldens()) {
        for (const QString& file : goldenFiles())
            if (!files.contains(file))
                RewriteGolden(QDir(folder).filePath(file), QByteArray());
        for (auto it = files.begin(); it != files.end(); ++it)
            RewriteGolden(QDir(folder).filePath(it.key()), it.value());
    }
    EXPECT_EQ(goldenFiles(), files.keys()) << "the package's files";
    for (auto file = files.begin(); file != files.end(); ++file)
        EXPECT_EQ(file.value().toStdString(), ReadWholeFile(QDir(folder).filePath(file.key())).toStdString())
            << name << '/' << file.key().toStdString();
}

// Every CRC list of a ZIP package names a file of the package with the CRC-32 of its bytes, as
// the tax office's reader checks them.
void ExpectCrcListsMatch(const QString& package)
{
    const QStringList names = ZipEntries(package);
    EXPECT_EQ(names.filter(QStringLiteral("_CRC.xml")).size(), names.filter(QStringLiteral("_V10.xml")).size());
    for (const QString& list : names.filter(QStringLiteral("_CRC.xml"))) {
        const QByteArray text = ZipEntry(package, list);
        xmlDoc* doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr) << list.toStdString();
        for (xmlNode* file = xmlDocGetRootElement(doc)->children; file; file = file->next) {
            if (file->type != XML_ELEMENT_NODE)
                continue;
            xmlChar* name = xmlGetProp(file, reinterpret_cast<const xmlChar*>("NAME"));
            xmlChar* value = xmlGetProp(file, reinterpret_cast<const xmlChar*>("CRCVALUE"));
            const QString named = QString::fromUtf8(reinterpret_cast<const char*>(name));
            const QByteArray bytes = ZipEntry(package, named);
            EXPECT_TRUE(names.contains(named)) << list.toStdString() << " names " << named.toStdString();
            const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
            EXPECT_EQ(QString::fromLatin1(reinterpret_cast<const char*>(value)), QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper())
                << named.toStdString();
            xmlFree(name);
            xmlFree(value);
        }
        xmlFreeDoc(doc);
    }
}

// Whether a cell shows what was typed into it: the text the entry expects to be shown, or the
// same text, or else the same number (a percentage as its fraction).
bool ShowsEntry(TF1Book& book, const TEntry& entry)
{
    const QString shown = book.TextRC(entry.Row, entry.Col);
    if (!entry.Shown.isEmpty() || shown == entry.Text)
        return shown == (entry.Shown.isEmpty() ? entry.Text : entry.Shown);
    QString typed = entry.Text;
    const bool percent = typed.endsWith(u'%');
    if (percent)
        typed.chop(1);
    bool number = false;
    const double value = typed.toDouble(&number);
    if (number)
        return std::abs(book.NumberRC(entry.Row, entry.Col) - (percent ? value / 100 : value)) < 1e-9;
    return book.TextRC(entry.Row, entry.Col) == entry.Text;
}

QString WithoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

class AcceptanceTest : public TProgramTest, public ::testing::WithParamInterface<TCase> {
protected:
    AcceptanceTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008")}) {}

    void SetUp() override
    {
        TProgramTest::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/mimefp.dat"), folder.Path() + QStringLiteral("mimefp.dat")));
    }
};

// The details of a new return: the year, the filling date and the kind of enterprise; no
// related-party report (its tables are not part of these returns). The user reaches each
// control only while it is enabled.
TModalDriver::TStep Details(const TCase& c)
{
    return Accept([c](QDialog* dialog) {
        if (auto* year = Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")))
            year->setValue(Year);
        if (auto* begin = Usable<QDateEdit>(dialog, QStringLiteral("edtBegindate")))
            begin->setDate(QDate(Year, 1, 1));
        if (auto* end = Usable<QDateEdit>(dialog, QStringLiteral("edtEndDate")))
            end->setDate(QDate(Year, 12, 31));
        SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("rdRepDateSet")));
        if (auto* date = Usable<QDateEdit>(dialog, QStringLiteral("rdRepDate")))
            date->setDate(FillDate);
        // A choice the dialog already shows is left alone, as a user leaves it.
        const auto choose = [dialog](const char* group, int index) {
            auto* box = dialog->findChild<QGroupBox*>(QLatin1String(group));
            ASSERT_NE(box, nullptr) << group;
            QRadioButton* option = box->findChildren<QRadioButton*>().value(index);
            ASSERT_NE(option, nullptr) << group << " " << index;
            SetChecked(option);
        };
        choose("rgiEnterpriseType", c.Type);
        if (c.Type != 0)
            choose("rgiBCollectType", c.BKind);
        // A B-class return has no A-class kind, consolidation or attached reports: the dialog
        // disables them.
        if (c.Type == 1)
            return;
        choose("rgiACollectType", c.AKind);
        choose("rgiSummarize", c.Summarize);
        if (auto* statements = Usable<QGroupBox>(dialog, QStringLiteral("rzExReports")))
            for (QCheckBox* box : statements->findChildren<QCheckBox*>())
                SetChecked(box, c.Statements && box->text().contains(QStringLiteral("会计报表")));
    });
}

}  // namespace

TEST_P(AcceptanceTest, AYearIsFilledCheckedPrintedFiledConfirmedAndRestored)
{
    const TCase& c = GetParam();
    const QString package = c.Ledger ? files.path() : FilePath(QStringLiteral("%1.zip").arg(c.Number));
    const QString filed = c.Ledger ? files.filePath(QStringLiteral("%1(%2年度)所得税申报").arg(c.Number).arg(Year)) : package;
    const QString pdf = FilePath(QStringLiteral("全部.pdf"));
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    QList<std::pair<QString, QByteArray>> stored;

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(c.Company, c.Number, c.Area, c.TaxpayerFields);
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Details(c)})) << "the return's tab";
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->Caption, Caption);
        if (c.Ledger)
            run.Drive({[](QWidget* dialog) {
                          SetChecked(dialog->findChildren<QCheckBox*>().value(0));
                          ConfirmDialog(dialog);
                      }},
                      [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });

        // The year's figures, schedule by schedule as the user opens them.
        QString shown;
        const auto show = [&](const QString& group, const QString& schedule) {
            if (schedule != shown) {
                run.Drive({}, [&] { run.ClickPanelEntry(group, schedule); });
                shown = schedule;
            }
        };
        const auto enter = [&](const TEntry& entry) {
            show(entry.Group, entry.Schedule);
            SCOPED_TRACE(QStringLiteral("%1 R%2C%3").arg(entry.Schedule).arg(entry.Row).arg(entry.Col).toStdString());
            run.TypeIntoCell(entry.Row, entry.Col, entry.Text);
        };
        for (const TEntry& entry : c.Entries)
            enter(entry);
        if (c.Slip) {
            // The slip typed, the report refreshed (every amount stays as typed, the one under
            // the cursor too), then the cover opened: the check list names the slip; it goes
            // once mended.
            enter(*c.Slip);
            const int row = run.Book()->Row(), col = run.Book()->Col();
            const double underCursor = run.Book()->NumberRC(row, col);
            run.FocusGrid();
            run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("F5"))); });
            EXPECT_EQ(run.Book()->NumberRC(row, col), underCursor);
            run.Drive({}, [&] { run.ClickPanelEntry(Annual, QStringLiteral("企业所得税年度申报封面")); });
            shown.clear();
            EXPECT_TRUE(run.CheckListTexts(0).contains(c.SlipError)) << run.CheckListTexts(0).join(u'\n').toStdString();
            enter(*c.Mend);
        }
        // Every entry where the user sees it, the A0SUB and ledger rows too, and the figures
        // computed from them; the texts shown are what the paper must show as well.
        QStringList onScreen;
        for (const TEntry& entry : c.Entries) {
            show(entry.Group, entry.Schedule);
            EXPECT_TRUE(ShowsEntry(*run.Book(), entry)) << entry.Schedule.toStdString() << " R" << entry.Row << "C" << entry.Col
                                                       << " typed " << entry.Text.toStdString() << ", shows "
                                                       << run.Book()->TextRC(entry.Row, entry.Col).toStdString();
            onScreen << run.Book()->TextRC(entry.Row, entry.Col);
        }
        for (const TFigure& figure : c.Figures) {
            show(figure.Group, figure.Schedule);
            EXPECT_NEAR(run.Book()->NumberRC(figure.Row, figure.Col), figure.Value, 0.001)
                << figure.Schedule.toStdString() << " R" << figure.Row << "C" << figure.Col;
            onScreen << run.Book()->TextRC(figure.Row, figure.Col);
        }
        // The filled main form as a picture (the README shows the general enterprise's).
        run.Drive({}, [&] {
            run.ClickPanelEntry(Annual, c.Type == 1 ? QStringLiteral("企业所得税年度纳税申报表（B类）")
                                                    : QStringLiteral("企业所得税年度纳税申报表（A类）"));
        });
        shown.clear();
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("acceptance-%1-main-form.png").arg(QLatin1String(c.Name)))));
        // The check list of the whole return, as the cover shows it.
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, QStringLiteral("企业所得税年度申报封面")); });
        EXPECT_EQ(run.CheckListTexts(0), c.Errors);
        EXPECT_EQ(run.CheckListTexts(1), c.Doubts);
        ExpectMessages({}, QStringLiteral("typing"));

        // The PDF printer chosen in the print dialog of a report; then every report printed
        // through print-all into that one PDF.
        run.FocusGrid();
        run.Drive({ChoosePdfPrinter(pdf)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+P"))); });
        const int onePage = PdfPageCount(pdf);
        EXPECT_GE(onePage, 1);
        run.FocusGrid();
        run.Drive({[](QWidget* dialog) { ConfirmDialog(dialog); }}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+Shift+P"))); });
        const qsizetype printable = run.ReportNames().size() - run.ReportNames().filter(QStringLiteral("相关资料")).size();
        EXPECT_GE(PdfPageCount(pdf), printable) << "a page or more for each report but the loss history's view";
        // The paper shows what the screen shows.
        const QString printed = WithoutBlanks(PdfText(pdf, false));  // a cell's text may wrap on paper
        for (const QString& text : onScreen)
            EXPECT_TRUE(printed.contains(WithoutBlanks(text))) << "not printed: " << text.toStdString();
        ExpectMessages({}, QStringLiteral("printing"));

        // Filed from the edit window, then confirmed.
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        ExpectMessages({QStringLiteral("info: 保存申报文件成功")}, QStringLiteral("filing"));
        run.RunCommand(cmdConfirm);
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        ExpectMessages({QStringLiteral("question: 你确定要进行企业所得税申报数据确认？")}, QStringLiteral("confirming"));
        stored = Snapshot(decl);
        run.CloseTab();
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已确认"));
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("acceptance-%1-main-window.png").arg(QLatin1String(c.Name)))));

        // The register backed up.
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ExpectMessages({QStringLiteral("info: 成功备份数据到文件：")}, QStringLiteral("backing up"));
    }), ExitNormal);
    ASSERT_TRUE(QFile::exists(backup));
    ExpectGoldenPackage(filed, c.Name);
    if (!c.Ledger)
        ExpectCrcListsMatch(package);

    // An empty register: the backup restored, the return reads back as it was.
    EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
        run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
        ExpectMessages({}, QStringLiteral("restoring"));
        run.Select(c.Company);
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已确认"));
        ASSERT_TRUE(run.OpenReturn(Caption));
        const QList<std::pair<QString, QByteArray>> restored = Snapshot(run.OpenDecl());
        ASSERT_EQ(restored.size(), stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(restored[i].first, stored[i].first);
            EXPECT_EQ(restored[i].second, stored[i].second) << stored[i].first.toStdString();
        }
        run.CloseTab();
        ExpectMessages({}, QStringLiteral("opening and closing the restored return"));
    }), ExitNormal);
}

INSTANTIATE_TEST_SUITE_P(Enterprises, AcceptanceTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });
