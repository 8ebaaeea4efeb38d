// The taxpayer's id in the real program: a taxpayer whose register id becomes today's 18-character
// code files the return with that one id in every place (the names of the filed files, the head of
// each, the control file, the Shenzhen export, the branch list and the schedules on the grid),
// also after a restart, in every edition.
#include "F1Book.h"
#include "FgnProgram.h"
#include "FilingElements.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

// Every file of a filing archive against the one id the return files. Each name carries the id
// (a branch's schedule the branch's own), each filed file heads it in every NSRSBH, and no name or
// file holds its first 15 characters without the rest.
void ExpectOneIdFiled(const QString& archive, const QString& id, const QString& branchId = {})
{
    const QStringList entries = ZipEntries(archive);
    ASSERT_FALSE(entries.isEmpty()) << archive.toStdString();
    const QString cut = id.left(15);
    for (const QString& name : entries) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.contains(id) || (!branchId.isEmpty() && name.contains(branchId)));
        EXPECT_EQ(name.count(cut), name.count(id)) << "a cut id in the name";
        if (!name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            continue;
        const QByteArray bytes = ZipEntry(archive, name);
        const QString text = GbkDecode(bytes);
        EXPECT_EQ(text.count(cut), text.count(id)) << "a cut id in the file";
        const QStringList heads = FiledElements(bytes, QStringLiteral("NSRSBH"));
        EXPECT_EQ(heads, QStringList(heads.size(), id));
        if (name.contains(QStringLiteral("_V10."), Qt::CaseInsensitive)) {
            EXPECT_FALSE(heads.isEmpty()) << "a filed file without its taxpayer";
        }
    }
}

// The branch list (Ctrl+N) as it shows the head office: its tab and its id field hold `id`.
TModalDriver::TStep HeadOfficeListed(const QString& id)
{
    return [id](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("分支机构情况列表"));
        auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        EXPECT_EQ(tabs->tabText(0), id);
        auto* field = w->findChild<QLineEdit*>(QStringLiteral("reTaxid"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), id);
        ClickEnabled(w, "btnCancel");
    };
}

}  // namespace

// A consolidated 2007 return with a branch whose id is a unified code, of a Shanghai company whose
// register id becomes its unified code: the package (Ctrl+M) names and heads every file with the
// whole code (the branch's schedule is named with the branch's), the control file too, and the
// branch list and the head office's schedule show it, before and after a restart.
TEST_F(FgnEndToEnd, TheRegistersWholeIdIsFiledInEveryPlaceOfTheReturn)
{
    const QString id = QStringLiteral("91310115MA1H7ABC1A");
    const TBranch suzhou{QStringLiteral("91320500MA1N2PQR53"), QStringLiteral("浦江精密机械苏州分公司"), QStringLiteral("-100"),
                         QStringLiteral("24%"), QStringLiteral("24"), QStringLiteral("1000"), QStringLiteral("400"),
                         QStringLiteral("0.24")};
    const QString branchSchedule = QStringLiteral("A1001〖%1〗的所得税情况表").arg(suzhou.Name);
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const auto expectShown = [&](TProgramRun& run) {
        PressOnGrid(run, "Ctrl+N", {HeadOfficeListed(id)});
        ShowForm(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->DisplayTextRC(3, 6), id);
        ShowForm(run, BranchGroup, branchSchedule);
        EXPECT_EQ(run.Book()->DisplayTextRC(3, 6), suzhou.Id);
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2007, 0, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        run.Drive({[&](QWidget* w) {
                      FillBranch(w, suzhou);
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(BranchGroup, QStringLiteral("添加汇总合并纳税分支机构...")); });
        PressOnGrid(run, "Ctrl+S");
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", id}})});
        run.window->WinPages()->setCurrentIndex(1);
        expectShown(run);
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        ExpectMessages({}, QStringLiteral("the filing"));
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();
    }), ExitNormal);

    ExpectOneIdFiled(package, id, suzhou.Id);
    const QStringList entries = ZipEntries(package);
    EXPECT_TRUE(entries.contains(id + QStringLiteral("(2007).etf"))) << entries.join(u'\n').toStdString();
    const QString schedule = QStringLiteral("WZSDSSBBA1001ZFZJGNDSDSQKB_%1_20070101_20071231_%2_V10.XML");
    EXPECT_TRUE(entries.contains(schedule.arg(1).arg(id)));
    EXPECT_TRUE(entries.contains(schedule.arg(2).arg(suzhou.Id)));
    const QRegularExpression control(QStringLiteral("^Control_%1_[0-9]{14}_V10\\.XML$").arg(id));
    EXPECT_EQ(entries.filter(control).size(), 1) << entries.join(u'\n').toStdString();

    // The declared return as the register stored it.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2007);
        expectShown(run);
        run.CloseTab();
    }), ExitNormal);
}

// The Beijing edition's package and the Shenzhen export of a return whose taxpayer's register id
// became its unified code carry that code whole in every name and head; a Beijing filing record
// shows it in its head on the grid.
TEST_F(FgnEndToEnd, TheBeijingAndShenzhenEditionsFileTheWholeId)
{
    const struct {
        const char* Edition;
        QString Company, Number, District, Id;
    } cases[] = {
        {"Beijing", QStringLiteral("北京京华精工有限公司"), QStringLiteral("110105600112233"), QStringLiteral("110105"),
         QStringLiteral("91110105MA01BCDE2U")},
        {"Shenzhen", QStringLiteral("深圳南山电子有限公司"), QStringLiteral("440305700123456"), QStringLiteral("440305"),
         QStringLiteral("91440305MA5F2QNB3X")},
    };
    const QString record = QStringLiteral("S03 非货币资产投资收益处理情况备案表");
    // The Shenzhen page is incomplete: its errors would stop the export.
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("ErrReport"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edition);
        const bool shenzhen = c.District.startsWith(QStringLiteral("44"));
        const QString archive = FilePath(QLatin1String(c.Edition) + QStringLiteral(".zip"));
        EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
            run.NewTaxpayer(c.Company, c.Number, c.District, {{"ZCLX", "310"}});
            ASSERT_TRUE(NewFgnReturn(run, 2007, 0));
            if (!shenzhen)
                AddFilingRecords(run, {record});
            run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", c.Id}})});
            run.window->WinPages()->setCurrentIndex(1);
            if (!shenzhen) {
                ShowForm(run, FilingGroup, record);
                QStringList heads;
                for (int row = 1; row <= 6; ++row)
                    for (int column = 1; column <= run.Book()->MaxCol(); ++column)
                        if (const QString shown = run.Book()->DisplayTextRC(row, column); shown.contains(c.Id.left(15)))
                            heads << shown;
                EXPECT_EQ(heads, QStringList{c.Id});
            }
            ClearShownMessages();
            PressOnGrid(run, "Ctrl+M",
                        {ChooseFileIn(shenzhen ? QStringLiteral("将申报文件保存到：") : QStringLiteral("将申报数据文件保存为"), archive)});
            EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
            run.CloseTab();
        }), ExitNormal);
        ExpectOneIdFiled(archive, c.Id);
        const QStringList entries = ZipEntries(archive);
        if (shenzhen) {
            const QString base = QStringLiteral("WZSDSSBB_20070101_20071231_") + c.Id;
            EXPECT_EQ(entries, (QStringList{QStringLiteral("WZSDSSBBA_20070101_20071231_%1_V10.xml").arg(c.Id),
                                            base + QStringLiteral(".etf"), base + QStringLiteral("_CRC.XML")}));
            EXPECT_EQ(FiledElements(ZipEntry(archive, base + QStringLiteral("_CRC.XML")), QStringLiteral("NSRSBH")),
                      QStringList{c.Id});
        } else {
            EXPECT_TRUE(entries.contains(c.Id + QStringLiteral("(2007).etf"))) << entries.join(u'\n').toStdString();
            EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^Control_%1_[0-9]{14}_V10\\.XML$").arg(c.Id))).size(), 1);
        }
    }
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).remove(QStringLiteral("ErrReport"));
}
