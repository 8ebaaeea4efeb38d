// The taxpayer's id in the real program: a taxpayer whose register id becomes today's 18-character
// code files the return with that one id in every place (the names of the filed files, the head of
// each, the control file, the Shenzhen export, the branch list and the schedules on the grid),
// also after a restart, in every edition. A return meets the register's id wherever it becomes
// editable: opened, made from last year's, or filed and set back to entry.
#include "F1Book.h"
#include "FgnProgram.h"
#include "FilingElements.h"
#include "QvGbk.h"
#include "SheetLayout.h"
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

// A consolidated return's package of `year` filed under `id` (ExpectOneIdFiled): its data file
// and the head office's schedule are named with the id, the branch's schedule with the branch's.
void ExpectConsolidatedPackage(const QString& archive, int year, const QString& id, const QString& branchId)
{
    ExpectOneIdFiled(archive, id, branchId);
    const QStringList entries = ZipEntries(archive);
    EXPECT_TRUE(entries.contains(QStringLiteral("%1(%2).etf").arg(id).arg(year))) << entries.join(u'\n').toStdString();
    const QString period = QStringLiteral("_%1_%2_").arg(QString::number(year) + QStringLiteral("0101"),
                                                          QString::number(year) + QStringLiteral("1231"));
    const auto schedule = [&period](int number, const QString& taxpayer) {
        return QStringLiteral("WZSDSSBBA1001ZFZJGNDSDSQKB_") + QString::number(number) + period + taxpayer + QStringLiteral("_V10.XML");
    };
    EXPECT_TRUE(entries.contains(schedule(1, id))) << entries.join(u'\n').toStdString();
    EXPECT_TRUE(entries.contains(schedule(2, branchId)));
}

// The branch list (Ctrl+N) as it shows the head office: its tab and its id field hold `id`, and
// on an editable return it cannot be deleted.
TModalDriver::TStep HeadOfficeListed(const QString& id, bool editable = false)
{
    return [=](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("分支机构情况列表"));
        auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(tabs->tabText(0), id);
        auto* field = w->findChild<QLineEdit*>(QStringLiteral("reTaxid"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), id);
        if (editable) {
            // A branch's tab offers its deletion; the head office's does not.
            ASSERT_GE(tabs->count(), 2);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled()) << "a branch";
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled()) << "the head office";
        }
        ClickEnabled(w, "btnCancel");
    };
}

// The id an establishment's schedule shows in its head (F3), whole on the screen and on paper: the
// cell does not cut it off.
void ExpectScheduleId(TProgramRun& run, const QString& id)
{
    EXPECT_EQ(run.Book()->DisplayTextRC(3, 6), id);
    EXPECT_EQ(CutTexts(*run.Book()).filter(QRegularExpression(QStringLiteral("^F3 "))), QStringList());
}

}  // namespace

// A consolidated 2007 return with a branch whose id is a unified code, of a Shanghai company whose
// register id becomes its unified code: the package (Ctrl+M) names and heads every file with the
// whole code (the branch's schedule is named with the branch's), the control file too, and the
// branch list and the schedules show it whole, before and after a restart.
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
        ExpectScheduleId(run, id);
        ShowForm(run, BranchGroup, branchSchedule);
        ExpectScheduleId(run, suzhou.Id);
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

    ExpectConsolidatedPackage(package, 2007, id, suzhou.Id);
    const QStringList entries = ZipEntries(package);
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

namespace {

const TBranch Suzhou{QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), QStringLiteral("80000"), QStringLiteral("24%"),
                     QStringLiteral("24"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.24")};

QString HeadOfficeOf(const QString& company) { return QStringLiteral("A1001〖%1〗的所得税情况表").arg(company); }

// A new consolidated return of the selected company with the branch above, the enterprise's
// rates 24 % and 12 % and 100,000 on the head office's line 1.
void NewConsolidatedReturn(TProgramRun& run, const QString& company, int year, int type)
{
    ASSERT_TRUE(NewFgnReturn(run, year, type, [](QDialog* dialog) {
        SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
    }));
    ShowForm(run, Annual, FormA);
    ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
    run.Drive({[&](QWidget* w) {
                  FillBranch(w, Suzhou);
                  ClickEnabled(w, "btnOK");
              }},
              [&] { run.ClickPanelEntry(BranchGroup, QStringLiteral("添加汇总合并纳税分支机构...")); });
    ShowForm(run, BranchGroup, HeadOfficeOf(company));
    EXPECT_TRUE(run.TypeIntoCell(12, 5, QStringLiteral("100000")));
}

// The Shanghai company's consolidated 2006 return filed (Ctrl+M) into `package` and closed; the
// register then gives the company `id`.
void FileConsolidatedReturnThenChangeTheId(TProgramRun& run, const QString& package, const QString& id)
{
    NewShanghaiTaxpayer(run);
    NewConsolidatedReturn(run, Company, 2006, 0);
    PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
    ASSERT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    run.CloseTab();
    run.Select(Company);
    run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", id}})});
}

// The head office as the open return shows it: the branch list's first tab and the schedule hold
// `id`, the schedule whole; it refuses typing over its rates (rows 34 and 35) and offers no deletion.
void ExpectHeadOffice(TProgramRun& run, const QString& company, const QString& id)
{
    const QString refused = QStringLiteral("总机构的适用税率和实际征收率就是企业的所得税税率，不能在本表中修改");
    PressOnGrid(run, "Ctrl+N", {HeadOfficeListed(id, true)});
    ShowForm(run, BranchGroup, HeadOfficeOf(company));
    ExpectScheduleId(run, id);
    for (const int row : {34, 35}) {
        ClearShownMessages();
        EXPECT_FALSE(run.TypeIntoCell(row, 5, QStringLiteral("0.2"))) << "row " << row;
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(refused)) << ShownMessages().join(u'\n').toStdString();
    }
    auto* toolbar = run.Widget<QToolBar>("stbReport");
    ASSERT_NE(toolbar, nullptr);
    QAction* remove = nullptr;
    for (QAction* action : toolbar->actions())
        if (action->isVisible() && action->text().startsWith(QStringLiteral("删除")))
            remove = action;
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled()) << remove->text().toStdString();
}

// A company of the register and the id the register gives it while its return is closed.
struct TIdChange {
    const char* What;
    QString Company, OldId, NewId;
};
// A consolidated return of a year and type (0 A, 2 C) and the companies whose ids change.
struct TIdChanges {
    const char* Name;
    int Year, Type;
    QList<TIdChange> Changes;
};
void PrintTo(const TIdChanges& changes, std::ostream* out) { *out << changes.Name; }

class FgnIdChangedWhileClosed : public FgnEndToEnd, public ::testing::WithParamInterface<TIdChanges> {};

}  // namespace

// Each company's consolidated return is saved and closed; the register then gives the company an
// id that begins with the old one (or corrects a code's last characters). After a restart the
// opened return's head office is the new id's: the branch list and its schedule show the new id,
// its rates refuse typing and it cannot be deleted; it takes the new rates (20 %, 10 %), the
// summary taxes its 100,000 in the 20 % class, and every file of the package is named and headed
// with the new id (the head office's schedule too), form A at the new rates.
TEST_P(FgnIdChangedWhileClosed, TheHeadOfficeTakesTheRegistersNewIdWhenTheReturnIsOpened)
{
    const TIdChanges& p = GetParam();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        for (const TIdChange& c : p.Changes) {
            SCOPED_TRACE(c.What);
            run.NewTaxpayer(c.Company, c.OldId, QStringLiteral("310115"), {{"ZCLX", "310"}});
            NewConsolidatedReturn(run, c.Company, p.Year, p.Type);
            PressOnGrid(run, "Ctrl+S");
            run.CloseTab();
            run.Select(c.Company);
            run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", c.NewId}})});
        }
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        for (const TIdChange& c : p.Changes) {
            SCOPED_TRACE(c.What);
            run.Select(c.Company);
            ASSERT_NE(run.Node(Caption(p.Year)), nullptr);
            ASSERT_EQ(run.Node(Caption(p.Year))->Decl->PluginData, nullptr) << "the return is read from the register";
            ASSERT_TRUE(run.OpenReturn(Caption(p.Year)));
            ExpectHeadOffice(run, c.Company, c.NewId);
            ShowForm(run, Annual, FormA);
            ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("20"), QStringLiteral("10"))});
            ShowForm(run, BranchGroup, HeadOfficeOf(c.Company));
            EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.2);
            EXPECT_EQ(run.Book()->NumberRC(35, 5), 0.1);
            ExpectTaxed(run, QStringLiteral("20%税率的机构"), 20000, 10000);
            const QString package = FilePath(c.NewId + QStringLiteral(".zip"));
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
            run.CloseTab();

            ExpectConsolidatedPackage(package, p.Year, c.NewId, Suzhou.Id);
            const QStringList entries = ZipEntries(package);
            const QStringList formA = entries.filter(QRegularExpression(QStringLiteral("^WZSDSSBBA_.*_V10\\.XML$")));
            ASSERT_EQ(formA.size(), 1) << entries.join(u'\n').toStdString();
            const QByteArray filed = ZipEntry(package, formA.first());
            const std::pair<const char*, const char*> elements[] = {{"YNQY_SYSL", "0.2000"}, {"YNQY_SJZSL", "0.1000"}, {"YNQY_SJSE", "10000.00"}};
            for (const auto& [element, text] : elements)
                EXPECT_EQ(FiledElements(filed, QLatin1String(element)), QStringList{QLatin1String(text)}) << element;
        }
    }), ExitNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Returns, FgnIdChangedWhileClosed,
    ::testing::Values(
        TIdChanges{"C2006", 2006, 2,
                   {{"17 characters", QStringLiteral("上海浦江精密机械有限公司"), QStringLiteral("310115600119951"), QStringLiteral("31011560011995101")},
                    {"20 characters", QStringLiteral("上海浦东精密机械有限公司"), QStringLiteral("310115600119952"),
                     QStringLiteral("31011560011995200001")},
                    {"a code corrected", QStringLiteral("上海闵行精密机械有限公司"), QStringLiteral("91310115MA1H7ABC1A"),
                     QStringLiteral("91310115MA1H7ABD2E")}}},
        TIdChanges{"A2007", 2007, 0,
                   {{"16 characters", QStringLiteral("上海浦江精密机械有限公司"), QStringLiteral("310115600119951"), QStringLiteral("3101156001199510")},
                    {"18 characters", QStringLiteral("上海浦东精密机械有限公司"), QStringLiteral("310115600119952"),
                     QStringLiteral("31011560011995201Q")},
                    {"17 characters", QStringLiteral("上海闵行精密机械有限公司"), QStringLiteral("310115600119953"),
                     QStringLiteral("31011560011995301")}}}),
    [](const ::testing::TestParamInfo<TIdChanges>& info) { return std::string(info.param.Name); });

// Last year's return filed under the old id; the register's new id (the old one and two digits)
// is taken by this year's return made from it: the head office carried over is the new id's.
TEST_F(FgnEndToEnd, AReturnMadeFromLastYearsAfterAnIdChangeKeepsItsHeadOffice)
{
    const QString id = QStringLiteral("31011560011223301");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        FileConsolidatedReturnThenChangeTheId(run, FilePath(QStringLiteral("2006.etf")), id);
        ASSERT_TRUE(NewFgnReturn(run, 2007, 0, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        EXPECT_EQ(run.ReportNames().filter(QStringLiteral("A1001")).size(), 2) << run.ReportNames().join(u',').toStdString();
        ExpectHeadOffice(run, Company, id);
        run.CloseTab();
    }), ExitNormal);
}

// A consolidated 2006 return is filed and closed, and the register's id then extended. Opened, the
// filed return keeps the id it was filed under; set back to 填录中 in its properties (Ctrl+U) it
// takes the register's id at once, as a load does: the cover and the head office show it, and the
// return filed again (Ctrl+M) names and heads every file with it. After a restart the return the
// register stored is the new id's.
TEST_F(FgnEndToEnd, AFiledReturnSetBackToEntryTakesTheRegistersIdAtOnce)
{
    const QString id = QStringLiteral("31011560011223301");
    const QString refiled = FilePath(QStringLiteral("再次申报.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        FileConsolidatedReturnThenChangeTheId(run, FilePath(QStringLiteral("2006.zip")), id);
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_EQ(CoverId(run), Number) << "filed under it";
        SetStatus(run, 0);
        ASSERT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusUndeclared);
        EXPECT_EQ(CoverId(run), id);
        ExpectHeadOffice(run, Company, id);
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), refiled)});
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();
    }), ExitNormal);

    ExpectConsolidatedPackage(refiled, 2006, id, Suzhou.Id);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        EXPECT_EQ(CoverId(run), id);
        PressOnGrid(run, "Ctrl+N", {HeadOfficeListed(id)});
        run.CloseTab();
    }), ExitNormal);
}
