// Declaring a 2004 declaration (the filing package with its CRC files and control manifest, a
// bare data file, or the Shenzhen export), confirming it, backing it up and restoring it, each
// through its dialogs.
#include "FgnFixture.h"
#include "PageFixture.h"
#include "QvGbk.h"
#include "ReportA1001.h"
#include "ReportMainForms.h"
#include "WizardDriver.h"
#include "XmlDoc.h"
#include "ZipEntries.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Fgn2004;

namespace {

// Gives the CRC-32 of `bytes` in the form the CRC files state it: eight upper-case hexadecimal
// digits with leading zeros. Empty input gives "00000000". The tests compute it from the bytes as
// they come out of the archive, so a stated value has to fit what was really stored.
QString Crc32Text(const QByteArray& bytes)
{
    // With a null buffer zlib's crc32 returns its starting value, and the outer call continues
    // from there over the bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                            static_cast<uInt>(bytes.size()));
    // uLong is wider than 32 bits on some platforms; the cast keeps the number at 32 bits, so the
    // text has exactly eight digits.
    return QStringLiteral("%1").arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0')).toUpper();
}

// The texts of every element `name` of a GBK document, in document order.
QStringList Elements(const QByteArray& gbk, const QString& name)
{
    QStringList texts;
    // Finds leaf elements written without attributes; the text comes back undecoded, entities
    // included. An element written `<X/>` matches the second alternative, captures nothing and
    // adds an empty text, so `<X>1</X><X/>` gives two texts, "1" and an empty one. An absent
    // element gives an empty list, which is how the tests tell an empty element from none.
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>|<%1/>").arg(name));
    for (auto it = element.globalMatch(GbkDecode(gbk)); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}

// A step that expects the proposed file name of a save dialog (in `folder` when given) and
// chooses `file`.
TModalDriver::TStep Proposing(const QString& proposed, const QString& file, const QString& folder = QString())
{
    // The captures are copies because the step runs later, when the driver meets the dialog and
    // the arguments of this call are gone. A window that is no file dialog ends the step at the
    // ASSERT, without choosing a file.
    return [=](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        // value(0) gives an empty text when the dialog proposes nothing, so that case fails the
        // comparison instead of reading past the list. Qt writes paths with '/' on each platform,
        // so the last section is the bare file name.
        EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1), proposed);
        if (!folder.isEmpty()) {
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder).absolutePath());
        }
        ChooseFile(file)(window);
    };
}

// Runs a command whose dialogs `steps` answer; the command's result.
std::int32_t Answered(const std::function<std::int32_t()>& command, const QList<TModalDriver::TStep>& steps)
{
    // The driver has to exist before the command runs, since a modal dialog holds the command up
    // until it is answered. Afterwards no step may be left over and no unplanned window may have
    // come up. An empty list of steps therefore states that the command refuses or finishes
    // without a dialog for the driver.
    TModalDriver driver(steps);
    const std::int32_t result = command();
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_EQ(driver.UnexpectedWindows(), 0);
    return result;
}

// The fixture of the filing tests: it answers message boxes by itself, clears the settings that
// steer filing and gives each test a temporary folder, removed with the fixture. File dialogs are
// not answered here; a test passes their steps to Answered.
class FgnFiling : public ::testing::Test {
protected:
    void SetUp() override
    {
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
        // QSettings outlives a test, so a voucher code, folder or error setting left by an earlier
        // one would change the results of the next. The codes are loaded after the removal,
        // because LoadVoucherCodes is what brings changed settings into use.
        for (const char* name : {"PZZLA1", "PZZLB1", "SAVEDIR", "ErrReport"})
            settings.remove(QLatin1String(name));
        LoadVoucherCodes();
    }
    QString File(const QString& name) const { return m_files.filePath(name); }

private:
    QTemporaryDir m_files;
};

// A report that files its form: a body of one element.
class TFiledReport : public TBlockReport {
public:
    // The report's index is worked out from its id, so that records made by this report stand
    // under the same index as those of the real form.
    TFiledReport(std::int32_t id) : TBlockReport(nullptr, id, 0, 0, static_cast<std::uint8_t>(ReportIndexOfId(id))) {}
    std::int32_t WriteXml(TQvReportData*, _xmlNode* schema, std::int32_t) override
    {
        // A body with one child is enough for the form to count as filed; returning 0 reports
        // success.
        QvXml::AddTextChild(QvXml::AddChild(schema, "BODY"), "JE", QStringLiteral("1.00"));
        return 0;
    }
};

// The records that file a form, as the filed reports of the return leave them: every record of
// a report with a filing file is taken out, and `reports` each give one record (two of A13(A),
// numbered in their files, and an establishment of its own id).
void FileOnly(TFgnTest& t, TDeclareRec* d, const QList<TBlockReport*>& reports)
{
    // Walks the ids as consecutive numbers from IdA0000 to IdB0B01; RemoveReport wants an index,
    // hence the conversion. The removal has to come before the records are added, or it would take
    // them out again.
    for (std::int32_t id = IdA0000; id <= IdB0B01; ++id)
        t.Kind->RemoveReport(d, ReportIndexOfId(id));
    // The same report may be listed more than once, and each mention makes a record of its own.
    for (TBlockReport* report : reports) {
        TQvReportData* record = report->CreateReportData(d);
        // The establishment gets its own taxpayer id, ending in 299 where the taxpayer's ends in
        // 233, so its file must be named by that id.
        if (report->GetCode() == IdA1001)
            TBlockReport::SetBlockBytes(record, NewBranchBlock(d->SB, d->SE, QStringLiteral("310115600112299"), QString()));
    }
}

}  // namespace

// Declares four records into a zip archive and then checks the archive against itself: the
// manifest must list the forms' files found there, and each CRC file must state the checksum of
// the file it belongs to.
TEST_F(FgnFiling, APackageHoldsTheDataFileAndEachRecordsFileWithItsCrcFileAndTheManifest)
{
    // Declared before `t`, so destroyed after it: the declaration's records refer to these reports
    // and must not outlive them.
    TFiledReport formA(IdA0000), related(IdA130A), branch(IdA1001);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    FileOnly(t, d, {&formA, &related, &related, &branch});
    // Taken before declaring, because Declare changes the status and the date of the record; the
    // data file in the archive is compared with this earlier state.
    const QByteArray stream = t.Stream(d);
    const QString package = File(QStringLiteral("申报.zip"));
    EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {Proposing(QStringLiteral("310115600112233(2005).ZIP"), package)}), 0);
    EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared);

    const QStringList entries = ZipEntries(package);
    EXPECT_EQ(ZipEntry(package, QStringLiteral("310115600112233(2005).etf")), stream);
    const QString period = QStringLiteral("_20050101_20051231_");
    // The two A13(A) records are told apart by _1 and _2 before the period, the establishment's
    // file also carries a number, and main form A has none. The last part is the id of whoever the
    // file is about.
    for (const QString& name : {QStringLiteral("WZSDSSBBA13AGLQYWLQKB_1") + period + t.Taxpayer.NSRSBH,
                                QStringLiteral("WZSDSSBBA13AGLQYWLQKB_2") + period + t.Taxpayer.NSRSBH,
                                QStringLiteral("WZSDSSBBA1001ZFZJGNDSDSQKB_1") + period + QStringLiteral("310115600112299"),
                                QStringLiteral("WZSDSSBBA") + period + t.Taxpayer.NSRSBH})
        EXPECT_TRUE(entries.contains(name + QStringLiteral("_V10.XML"))) << name.toStdString();
    // The 14 digits in the manifest's name differ from run to run, so it is found by a pattern,
    // which must fit exactly one entry.
    const QStringList manifests = entries.filter(QRegularExpression(QStringLiteral("^Control_310115600112233_\\d{14}_V10\\.XML$")));
    ASSERT_EQ(manifests.size(), 1) << entries.join(u',').toStdString();
    const QByteArray manifest = ZipEntry(package, manifests.first());
    const QStringList listed = Elements(manifest, QStringLiteral("FILENAME"));
    QStringList filed = entries.filter(QRegularExpression(QStringLiteral("^WZSDSSBB.*_V10\\.XML$")));
    // The manifest has an order of its own, while ZipEntries is compared as a sorted list. A copy
    // is sorted so that `listed` keeps the manifest's order for the comparison of the CRC names
    // below.
    QStringList sorted = listed;
    sorted.sort();
    EXPECT_EQ(sorted, filed);
    EXPECT_EQ(listed.size(), 4);
    EXPECT_TRUE(manifest.contains(QStringLiteral("COUNT=\"%1\"").arg(listed.size()).toLatin1()));
    EXPECT_EQ(Elements(manifest, QStringLiteral("NSRSBH")), QStringList{t.Taxpayer.NSRSBH});
    EXPECT_EQ(Elements(manifest, QStringLiteral("CSRQ")), QStringList{QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
    QStringList crcNames;
    for (const QString& name : listed) {
        // Cuts the seven characters "V10.XML" and puts "CRC.XML" in their place:
        // WZSDSSBBA_…_V10.XML has its checksum in WZSDSSBBA_…_CRC.XML.
        const QString crcName = name.left(name.size() - 7) + QStringLiteral("CRC.XML");
        crcNames << crcName;
        const QByteArray crc = ZipEntry(package, crcName);
        EXPECT_TRUE(crc.contains(("NAME=\"" + name + "\" CRCVALUE=\"" + Crc32Text(ZipEntry(package, name)) + "\"").toLatin1()))
            << crc.constData();
    }
    EXPECT_EQ(Elements(manifest, QStringLiteral("CRCNAME")), crcNames);
    // With four forms filed this is 1 + 2 * 4 + 1 = 10 entries, so a stray entry fails here even
    // if the names above are present.
    EXPECT_EQ(entries.size(), 1 + 2 * listed.size() + 1) << "the data file, the files, their CRC files, the manifest";

    // A report's file: the schema's declaration, comment and names.
    const QByteArray main = ZipEntry(package, QStringLiteral("WZSDSSBBA") + period + t.Taxpayer.NSRSBH + QStringLiteral("_V10.XML"));
    EXPECT_TRUE(main.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>")) << main.constData();
    EXPECT_TRUE(main.contains("<!--DOCTYPE SCHEMA SYSTEM WZSDSSBBA.DTD-->"));
    EXPECT_TRUE(GbkDecode(main).contains(QStringLiteral("<SCHEMA NAME=\"WZSDSSBBA\" CNNAME=\"外商投资企业和外国企业所得税年度申报表（A类）\" "
                                                         "CRC=\"WZSDSSBBA_20050101_20051231_310115600112233_CRC.XML\"")));

    // A declared declaration is not declared again.
    EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {}), 1);
}

// A form that would be filed without a body of its own stops the declaring, naming it; the
// declaration stays as it was and nothing is written.
TEST_F(FgnFiling, AFormWithoutItsBodyIsNotFiled)
{
    TFiledReport formA(IdA0000);
    const int a0100 = ReportIndexOfCode(QStringLiteral("A0100"));
    // A plain TBlockReport, without the WriteXml of TFiledReport, stands for the form that yields
    // no body.
    TBlockReport empty(nullptr, ReportIdOfIndex(a0100), 0, 0, static_cast<std::uint8_t>(a0100));
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005);
    FileOnly(t, d, {&formA, &empty});
    d->Modified = 0;
    const QString package = File(QStringLiteral("申报.zip"));
    // Cleared here so that the single message counted below can come from nothing but the
    // declaring.
    ClearShownMessages();
    // The file dialog is still shown and answered: the refusal comes after the target is chosen,
    // which is why the test also looks for a file left there.
    EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {ChooseFile(package)}), 1);
    EXPECT_EQ(GetDeclareStatus(d), QvStatusUndeclared);
    EXPECT_EQ(d->DT, 0);
    EXPECT_FALSE(QFile::exists(package));
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("报表“A01　营业收入表”没有生成可以申报的表体数据")))
        << ShownMessages().first().toStdString();
}

// The chosen name decides the form of the filing: the dialog proposes a .ZIP, but a name ending in
// .etf gets the bare stream with no archive around it. A Sequence of 1 appears in the proposal as
// "-1" after the taxpayer's number.
TEST_F(FgnFiling, DeclaringToADataFileWritesTheStreamAlone)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005);
    HeaderOf(d)->Sequence = 1;
    const QByteArray stream = t.Stream(d);
    const QString file = File(QStringLiteral("年报.etf"));
    EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {Proposing(QStringLiteral("310115600112233-1(2005).ZIP"), file)}), 0);
    EXPECT_EQ(ReadWholeFile(file), stream);
    EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared);
    EXPECT_GT(d->DT, 0);
}

// Calls the two writers directly, without dialogs, to see that a failed replacement returns false
// with an error text and leaves both the target and its surroundings alone.
TEST_F(FgnFiling, APackageThatCannotTakeItsPlaceLeavesTheTargetAsItWas)
{
    // The target is a folder with a file in it: the archive, complete in memory, cannot replace it.
    TFgnTest t(QStringLiteral("440305"));
    TDeclareRec* d = t.NewDecl(2006, "C");
    const struct {
        const char* what;
        std::function<bool(const QString&, QString*)> write;
    } cases[] = {{"the filing package", [&](const QString& f, QString* e) { return t.Kind->WriteFilingPackage(d, f, e); }},
                 {"the Shenzhen export", [&](const QString& f, QString* e) { return t.Kind->ExportSZFiling(d, f, e); }}};
    for (const auto& c : cases) {
        const QString target = File(QString::fromLatin1(c.what) + QStringLiteral(".zip"));
        QDir().mkpath(target);
        WriteWholeFile(target + QStringLiteral("/earlier.txt"), "earlier");
        QString error;
        EXPECT_FALSE(c.write(target, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"earlier.txt"}) << c.what;
        EXPECT_EQ(ReadWholeFile(target + QStringLiteral("/earlier.txt")), "earlier") << c.what;
        // The one match allowed is the target folder itself. A temporary file named after the
        // target would make it two, and hidden entries are listed so that a dot at the front does
        // not hide one.
        EXPECT_EQ(QDir(File(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QString::fromLatin1(c.what)).size(),
                  1)
            << c.what << ": no partial file beside the target";
    }
}

TEST_F(FgnFiling, RightsDecideWhoDeclaresConfirmsBacksUpAndRestores)
{
    // With Rights at 2, declaring and confirming are refused before a dialog opens, while backing
    // up and restoring are open. With Rights at 1, set further down, those two are refused as
    // well.
    TFgnTest t(QStringLiteral("310115"), 2);
    TDeclareRec* d = t.NewDecl(2005);
    EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {}), 1);
    // The status is set by hand because declaring was just refused; without it the confirming
    // could be turned down for the status and not for the rights.
    d->Flags = QvStatusDeclared;
    EXPECT_EQ(Answered([&] { return t.Kind->ConfirmDeclare(d); }, {}), 1);
    EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared);

    const QString backup = File(QStringLiteral("备份.etf"));
    EXPECT_EQ(Answered([&] { return t.Kind->ExportData(d); }, {ChooseFile(backup)}), 0);
    EXPECT_EQ(ReadWholeFile(backup), t.Stream(d));
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("备份数据到数据文件〔"))) << ShownMessages().join(u'\n').toStdString();
    // The result is not looked at; Answered still requires that the restore gets as far as its
    // file dialog.
    Answered([&] { return t.Kind->ImportData(d); }, {ChooseFile(backup)});
    t.Taxpayer.Rights = 1;
    EXPECT_EQ(Answered([&] { return t.Kind->ExportData(d); }, {}), 1);
    EXPECT_EQ(Answered([&] { return t.Kind->ImportData(d); }, {}), 1);
}

// Backs up a declaration, takes a report out of it, tries three unusable files and then restores
// the good one. The missing report shows whether a restore took place: it must stay out after each
// bad file and be back at the end.
TEST_F(FgnFiling, ABackupIsRestoredAndABadFileChangesNothing)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    const QString backup = File(QStringLiteral("备份.zip"));
    EXPECT_EQ(Answered([&] { return t.Kind->ExportData(d); }, {ChooseFile(backup)}), 0);
    EXPECT_EQ(ZipEntries(backup), QStringList{QStringLiteral("310115600112233(2005).etf")});
    const QStringList codes = TFgnTest::Codes(d);
    t.Kind->RemoveReport(d, ReportIndexOfCode(QStringLiteral("A1001")));

    QByteArray damaged = t.Stream(d);
    // One changed byte in an otherwise good stream is enough for the file to be refused.
    damaged[128 + 4] = 0x70;
    WriteWholeFile(File(QStringLiteral("坏.etf")), damaged);
    // Each case differs from a good file in one respect. The last holds an intact stream under the
    // name "../x.etf", so it can be refused for its path alone.
    const struct {
        const char* what;
        QString file;
        QString message;
    } bad[] = {
        {"damaged", File(QStringLiteral("坏.etf")), QStringLiteral("不是有效的申报数据文件")},
        {"no data file", MakeArchive(File(QStringLiteral("空.zip")), {{"other.txt", "x"}}), QStringLiteral("中没有申报数据文件")},
        {"an entry outside", MakeArchive(File(QStringLiteral("外.zip")), {{"../x.etf", t.Stream(d)}}), QStringLiteral("指向其他位置")},
    };
    // Taken after the report was removed, so a bad file that was restored even in part would show
    // as a difference.
    const QByteArray before = t.Stream(d);
    for (const auto& c : bad) {
        ClearShownMessages();
        Answered([&] { return t.Kind->ImportData(d); }, {ChooseFile(c.file)});
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(c.message)) << c.what << ": " << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(t.Stream(d), before) << c.what;
    }
    Answered([&] { return t.Kind->ImportData(d); }, {ChooseFile(backup)});
    EXPECT_EQ(TFgnTest::Codes(d), codes);
    EXPECT_EQ(d->Modified, 1) << "restored, not yet saved";
}

// The answer to the question picks the way: Cancel leaves the declaration as it is, Yes confirms
// it as it stands without a file dialog, and No asks for the file with the audited data.
TEST_F(FgnFiling, ConfirmingAsItStandsOrWithTheAuditedData)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005);
    d->Flags = QvStatusDeclared;
    AutoAnswerMessages(QMessageBox::Cancel);
    EXPECT_EQ(Answered([&] { return t.Kind->ConfirmDeclare(d); }, {}), 1);
    AutoAnswerMessages(QMessageBox::Yes);
    EXPECT_EQ(Answered([&] { return t.Kind->ConfirmDeclare(d); }, {}), 0);
    EXPECT_EQ(GetDeclareStatus(d), QvStatusConfirmed);
    EXPECT_GT(d->AT, 0);

    // The audited data, in an archive; an archive without it changes nothing.
    TDeclareRec* other = t.NewDecl(2005);
    HeaderOf(other)->Sequence = 1;
    other->Flags = QvStatusDeclared;
    // A second setup makes the audited declaration apart from the first. Its extra report S0003 is
    // the mark by which the audited data is recognised in `other` afterwards.
    TFgnTest audit;
    TDeclareRec* audited = audit.NewDecl(2005);
    HeaderOf(audited)->Sequence = 1;
    audit.Add(audited, "S0003");
    AutoAnswerMessages(QMessageBox::No);
    ClearShownMessages();
    EXPECT_EQ(Answered([&] { return t.Kind->ConfirmDeclare(other); }, {ChooseFile(MakeArchive(File(QStringLiteral("空.zip")), {{"a.txt", "x"}}))}), 1);
    EXPECT_EQ(GetDeclareStatus(other), QvStatusDeclared);
    EXPECT_EQ(other->AT, 0);
    EXPECT_EQ(ShownMessages().size(), 2) << "the question and why nothing was confirmed";
    // The entry's name lacks the "-1" that a Sequence of 1 gives a proposed name, and it is
    // accepted all the same.
    const QString archive = MakeArchive(File(QStringLiteral("审核结果.zip")), {{"310115600112233(2005).etf", audit.Stream(audited)}});
    EXPECT_EQ(Answered([&] { return t.Kind->ConfirmDeclare(other); }, {ChooseFile(archive)}), 0);
    EXPECT_EQ(GetDeclareStatus(other), QvStatusConfirmed);
    EXPECT_EQ(HeaderOf(other)->LockFlag, 0xFF);
    EXPECT_EQ(HeaderOf(other)->Sequence, 1);
    EXPECT_TRUE(TFgnTest::Codes(other).contains(QStringLiteral("S0003")));
}

// For area 440305 Declare writes the Shenzhen export: the main forms, the data file and one CRC
// list covering them together, where the filing package has a CRC file for each form and a
// manifest.
TEST_F(FgnFiling, TheShenzhenExportWritesTheMainFormsTheDataFileAndTheCrcList)
{
    // Shenzhen takes no declaration of both classes after 2005.
    const struct {
        QString type;
        int year;
        QStringList forms;
    } cases[] = {{"B", 2006, {"WZSDSSBBB"}}, {"C", 2005, {"WZSDSSBBA", "WZSDSSBBB"}}};
    for (const auto& c : cases) {
        TFgnTest t(QStringLiteral("440305"));
        TDeclareRec* d = t.NewDecl(c.year, c.type);
        // The enterprise page has to be filled in first, because errors found by the checks stop a
        // Shenzhen filing.
        CompletePage(TFgnTest::Page(d));
        // The registered capital schedule of a type-A return is checked: its capital must be there.
        if (TQvReportData* capital = t.Kind->FindReportData(d, 0x20040007))
            capital->Report->SetFloat(capital, 0, 0, 1000000);
        const QString year = QString::number(c.year);
        // For 2006 this gives "_20060101_20061231_", which goes between a form's name and the
        // taxpayer's number.
        const QString period = u'_' + year + QStringLiteral("0101_") + year + QStringLiteral("1231_");
        const QString base = QStringLiteral("WZSDSSBB") + period + QStringLiteral("310115600112233");
        const QString archive = File(c.type + QStringLiteral(".zip"));
        EXPECT_EQ(Answered([&] { return t.Kind->Declare(d); }, {Proposing(base + QStringLiteral(".zip"), archive)}), 0);
        EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared);
        QStringList files;
        for (const QString& form : c.forms)
            files << form + period + QStringLiteral("310115600112233_V10.xml");
        files << base + QStringLiteral(".etf");
        // `files` keeps the order in which the CRC list must name them, so the sorting for the
        // comparison with ZipEntries is done on a copy.
        QStringList expected = files + QStringList{base + QStringLiteral("_CRC.XML")};
        expected.sort();
        EXPECT_EQ(ZipEntries(archive), expected);
        const QByteArray list = ZipEntry(archive, base + QStringLiteral("_CRC.XML"));
        EXPECT_EQ(Elements(list, QStringLiteral("FILENAME")), files) << "forms first, the data file last";
        EXPECT_TRUE(list.contains(QStringLiteral("COUNT=\"%1\"").arg(files.size()).toLatin1()));
        QStringList crcs;
        for (const QString& file : files)
            crcs << Crc32Text(ZipEntry(archive, file));
        EXPECT_EQ(Elements(list, QStringLiteral("CRCVALUE")), crcs);
        EXPECT_EQ(Elements(list, QStringLiteral("VERSION")), QStringList{"2008"});
        // Form B stands last in both cases: index 0 when it is filed alone, index 1 after form A.
        const QByteArray formB = ZipEntry(archive, files[c.forms.size() - 1]);
        EXPECT_EQ(Elements(formB, QStringLiteral("PZZL_DM")), QStringList{"137"});
        EXPECT_EQ(Elements(formB, QStringLiteral("SBMS")), QStringList{"1"});
        EXPECT_EQ(Elements(formB, QStringLiteral("YNQY_SYSL")), QStringList{"0.1500"}) << "Shenzhen's rate";
    }
}

TEST_F(FgnFiling, TheShenzhenFormAsItsFieldsSay)
{
    // SetUp removed this setting; here it is present but empty, which must not be treated like an
    // absent one. The codes are loaded again because SetUp loaded them before the change.
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("PZZLA1"), QString());
    LoadVoucherCodes();
    const QString folder = File(QStringLiteral("申报"));
    QDir().mkpath(folder);
    // The save dialog must open in this folder, which the step made by Proposing checks through
    // its third argument.
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("SAVEDIR"), folder);
    const struct {
        QString area;
        QString region;
    } cases[] = {{"344", "港资企业"}, {"158", "台资企业"}, {"", "非港澳台"}};
    for (const auto& c : cases) {
        TFgnTest t(QStringLiteral("440305"));
        // Errors stop a Shenzhen filing; this page's area and opening date are its own.
        QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("ErrReport"), 0);
        TDeclareRec* d = t.NewDecl(2006);
        TFgnTest::Page(d).AreaCode = c.area;
        // Date 0 is the zero day of the serial dates, 1899-12-30, and is filed as 18991230.
        TFgnTest::Page(d).OpeningDate = 0;
        TQvReportData* main = t.Kind->FindReportData(d, IdA0000);
        main->Report->SetFloat(main, 1, 1, 1000);
        main->Report->SetFloat(main, 2, 1, 1234.5);
        main->Report->SetFloat(main, 2, 17, 0.33);
        // Line 37: the Shenzhen rates' tax on 1234.50 (185.18 and 0) less 197.5256 prepaid.
        main->Report->SetFloat(main, 2, 32, 197.5256);
        main->Report->SetText(main, 0, 1, QStringLiteral("备注一"));
        const QString archive = File(c.region + QStringLiteral(".zip"));
        const QString base = QStringLiteral("WZSDSSBB_20060101_20061231_310115600112233");
        Answered([&] { return t.Kind->Declare(d); }, {Proposing(base + QStringLiteral(".zip"), archive, folder)});
        const QByteArray file = ZipEntry(archive, QStringLiteral("WZSDSSBBA_20060101_20061231_310115600112233_V10.xml"));
        ASSERT_FALSE(file.isEmpty()) << ZipEntries(archive).join(u',').toStdString();
        EXPECT_EQ(Elements(file, QStringLiteral("GAT")), QStringList{c.region});
        EXPECT_EQ(Elements(file, QStringLiteral("KSSCJYRQ")), QStringList{"18991230"});
        EXPECT_EQ(Elements(file, QStringLiteral("PZZL_DM")), QStringList{QString()}) << "an empty setting is no default";
        EXPECT_EQ(Elements(file, QStringLiteral("SRE_ZYYWSR_ZZ")), QStringList{"1000.00"});
        EXPECT_EQ(Elements(file, QStringLiteral("SRE_ZYYWSR")), QStringList{"1234.50"});
        EXPECT_EQ(Elements(file, QStringLiteral("YNQY_SYSL")), QStringList{"0.3300"});
        // 185.18 - 197.5256 = -12.3456, filed in cents as -12.35.
        EXPECT_EQ(Elements(file, QStringLiteral("YBT_QNSJSE")), QStringList{"-12.35"});
        EXPECT_EQ(Elements(file, QStringLiteral("SRE_ZYYWSR_BZ")), QStringList{QStringLiteral("备注一")});
        EXPECT_EQ(Elements(file, QStringLiteral("KCE_ZYYWCB_BZ")), QStringList{QString()});
        EXPECT_TRUE(GbkDecode(file).contains(QStringLiteral("<SCHEMA NAME=\"WZSDSSBBA\" CNNAME=\"外商投资企业和外国企业所得税年度申报表（A类）\" "
                                                             "VERSION=\"1.0\" CRC=\"%1_CRC.XML\"").arg(base)));
    }
}

// The Shenzhen form files its amounts in cents and its rates with four decimals, halves away
// from zero.
TEST_F(FgnFiling, TheShenzhenFormRoundsHalvesAwayFromZero)
{
    const QString folder = File(QStringLiteral("申报"));
    QDir().mkpath(folder);
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("SAVEDIR"), folder);
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("ErrReport"), 0);
    // 0.125 and 0.03125 are exact in binary, so rounding halves to even would give 0.12 and
    // 0.0312. 2.675 and 1.005 are stored slightly below the half, so rounding the stored value
    // would give 2.67 and 1.00. The negative case mirrors the results, which rounding halves
    // upwards would not do.
    const struct {
        double book, declared, cost, rate;
        QStringList filed;  // SRE_ZYYWSR_ZZ, SRE_ZYYWSR, KCE_ZYYWCB, YNQY_SYSL
    } cases[] = {{0.125, 2.675, 1.005, 0.03125, {"0.13", "2.68", "1.01", "0.0313"}},
                 {-0.125, -2.675, -1.005, -0.15005, {"-0.13", "-2.68", "-1.01", "-0.1501"}}};
    int n = 0;
    for (const auto& c : cases) {
        TFgnTest t(QStringLiteral("440305"));
        TDeclareRec* d = t.NewDecl(2006);
        TQvReportData* main = t.Kind->FindReportData(d, IdA0000);
        main->Report->SetFloat(main, 1, 1, c.book);
        main->Report->SetFloat(main, 2, 1, c.declared);
        main->Report->SetFloat(main, 2, 2, c.cost);
        main->Report->SetFloat(main, 2, 17, c.rate);
        // Each case writes an archive of its own, so the second cannot read back what the first
        // one filed.
        const QString archive = File(QStringLiteral("rounding%1.zip").arg(++n));
        const QString base = QStringLiteral("WZSDSSBB_20060101_20061231_310115600112233");
        Answered([&] { return t.Kind->Declare(d); }, {Proposing(base + QStringLiteral(".zip"), archive, folder)});
        const QByteArray file = ZipEntry(archive, QStringLiteral("WZSDSSBBA_20060101_20061231_310115600112233_V10.xml"));
        ASSERT_FALSE(file.isEmpty()) << ZipEntries(archive).join(u',').toStdString();
        QStringList filed;
        // The elements are read in the order of `filed` in the cases. An absent one gives an empty
        // text and shows as a gap in the joined line, so one failure message displays the four
        // figures together.
        for (const char* element : {"SRE_ZYYWSR_ZZ", "SRE_ZYYWSR", "KCE_ZYYWCB", "YNQY_SYSL"})
            filed << Elements(file, QLatin1String(element)).value(0);
        EXPECT_EQ(filed.join(u' ').toStdString(), c.filed.join(u' ').toStdString());
    }
}
