// A change that takes reports out of a 2008 annual return, through the real program: the
// properties dialog (Ctrl+U) and the taxpayer's accounting standard. Where a report to go holds a
// figure the user typed, a question names it first: Cancel keeps the return as it was (also once
// saved and opened again), OK makes the change; a change over empty reports asks nothing. The
// standard is asked about only where the return is open for editing, once for a standard.
#include "AcceptanceCases.h"
#include "DeclareCommands.h"
#include "ProgramRun.h"
#include "TestUtil.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

using namespace accept;

const QString MainForm = QStringLiteral("企业所得税年度纳税申报表（A类）");
const QString Ledger = QStringLiteral("表⒈收入税法与会计时间性差异明细表");

class Ent2008ReportSetEndToEndTest : public TProgramTest {
protected:
    Ent2008ReportSetEndToEndTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008")}) {}
};

// An option of the properties dialog as the user sets it: a radio button of a group, by its
// place, or a box of the attached reports, by its caption's start.
void Choose(QDialog* dialog, const char* group, int index)
{
    auto* box = Usable<QGroupBox>(dialog, QLatin1String(group));
    ASSERT_NE(box, nullptr) << group;
    SetChecked(box->findChildren<QRadioButton*>().value(index));
}
void Attach(QDialog* dialog, const QString& caption, bool attached)
{
    auto* box = Usable<QGroupBox>(dialog, QStringLiteral("rzExReports"));
    ASSERT_NE(box, nullptr);
    for (QCheckBox* check : box->findChildren<QCheckBox*>())
        if (check->text().remove(u'&').mid(2).startsWith(caption))
            SetChecked(check, attached);
}

// A change and the figure it would take away.
struct TChange {
    const char* Name;
    TEntry Figure;  // typed first
    std::function<void(QDialog*)> Set;
    QStringList Named;  // the reports the question names
    QStringList Gone;   // once made, the reports gone
};

}  // namespace

TEST_F(Ent2008ReportSetEndToEndTest, APropertiesChangeRemovingFilledReportsAsksAndCancelKeepsThem)
{
    const QString company = QStringLiteral("广州白云恒信贸易有限公司");
    const TChange changes[] = {
        {"kind of enterprise", Detail(A0201, 3, QStringLiteral("612000")),
         [](QDialog* d) { Choose(d, "rgiACollectType", 1); }, {A0201}, {A0101, A0201}},
        {"not consolidated", {Annual, A0SUB, 9, 4, QStringLiteral("2100000")},
         [](QDialog* d) { Choose(d, "rgiSummarize", 0); }, {A0SUB}, {A0SUB}},
        {"no statements", Statement(BalanceSheet, 7, 4, QStringLiteral("3200000")),
         [](QDialog* d) { Attach(d, QStringLiteral("企业年度会计报表"), false); }, {BalanceSheet}, {BalanceSheet, IncomeStatement}},
        {"no related-party report", {RelatedGroup, QStringLiteral("表⒌无形资产表"), 7, 4, QStringLiteral("50000")},
         [](QDialog* d) { Attach(d, QStringLiteral("企业年度关联业务往来报告表"), false); }, {QStringLiteral("表⒌无形资产表")},
         {QStringLiteral("表⒈关联关系表"), QStringLiteral("表⒌无形资产表")}},
        {"B class", {Ledgers, Ledger, 6, 4, QStringLiteral("150000")},
         [](QDialog* d) { ChooseEnterpriseType(d, 1); }, {MainForm, Ledger}, {MainForm, A0300, Ledger}},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("440111750012345"), QStringLiteral("440111"));
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([](QDialog* d) {
                                                     Choose(d, "rgiSummarize", 1);
                                                     Attach(d, QStringLiteral("企业年度会计报表"), true);
                                                     Attach(d, QStringLiteral("企业年度关联业务往来报告表"), true);
                                                 })}));
        run.Drive({[](QWidget* dialog) {
                      SetChecked(dialog->findChildren<QCheckBox*>().value(0));
                      ConfirmDialog(dialog);
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        // The main form holds a figure from the start; the related-party report set is attached.
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        ASSERT_TRUE(run.TypeIntoCell(8, 8, QStringLiteral("46000")));
        ClearShownMessages();

        bool reopened = false;
        for (const TChange& c : changes) {
            SCOPED_TRACE(c.Name);
            const TEntry& f = c.Figure;
            const auto shows = [&] {
                run.Drive({}, [&] { run.ClickPanelEntry(f.Group, f.Schedule); });
                return run.Book()->NumberRC(f.Row, f.Col);
            };
            run.Drive({}, [&] { run.ClickPanelEntry(f.Group, f.Schedule); });
            ASSERT_TRUE(run.TypeIntoCell(f.Row, f.Col, f.Text));
            // Cancel: the dialog stays open for another choice, and is left unchanged.
            {
                const TAnsweringWith cancel(QMessageBox::Cancel);
                run.RunCommand(cmdProperties, {ConfirmStaysOpen(c.Set)});
            }
            const QStringList shown = ShownMessagesWithKind();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning: 变更申报报表属性将删除以下报表及其中已填写的数据："))) << shown[0].toStdString();
            EXPECT_EQ(ReportsNamedIn(shown[0]), c.Named);
            ClearShownMessages();
            for (const QString& name : c.Gone)
                EXPECT_TRUE(run.ReportNames().contains(name)) << "kept: " << name.toStdString();
            EXPECT_EQ(shows(), f.Text.toDouble());
            if (!reopened) {
                // Saved and opened again, the return is as it was.
                run.FocusGrid();
                run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
                run.CloseTab();
                ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
                EXPECT_EQ(shows(), f.Text.toDouble()) << "after saving and opening again";
                reopened = true;
            }
            // OK: the change is made.
            {
                const TAnsweringWith ok(QMessageBox::Ok);
                run.RunCommand(cmdProperties, {Accept(c.Set)});
            }
            EXPECT_EQ(ShownMessages().size(), 1);
            ClearShownMessages();
            for (const QString& name : c.Gone)
                EXPECT_FALSE(run.ReportNames().contains(name)) << "gone: " << name.toStdString();
        }
        // Back to the A class: the empty B-class forms go without a question.
        ASSERT_TRUE(run.ReportNames().contains(QStringLiteral("企业所得税年度纳税申报表（B类）")));
        run.RunCommand(cmdProperties, {Accept([](QDialog* d) { ChooseEnterpriseType(d, 0); })});
        ExpectMessages({}, QStringLiteral("the change over empty reports"));
        EXPECT_FALSE(run.ReportNames().contains(QStringLiteral("企业所得税年度纳税申报表（B类）")));
        EXPECT_TRUE(run.ReportNames().contains(MainForm));
    }), 0);
}

TEST_F(Ent2008ReportSetEndToEndTest, ANewAccountingStandardOfTheTaxpayerAsksBeforeFilledStatementsGo)
{
    const QString company = QStringLiteral("北京朝阳会计准则试点有限公司");
    const QString equityStatement = QStringLiteral("表⒋所有者权益变动表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("110105750012345"), QStringLiteral("110105"), {{"SYKJZD", QStringLiteral("企业会计制度")}});
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([](QDialog* d) { Attach(d, QStringLiteral("企业年度会计报表"), true); })}));
        run.Drive({}, [&] { run.ClickPanelEntry(Statements, BalanceSheet); });
        ASSERT_TRUE(run.TypeIntoCell(7, 4, QStringLiteral("3200000")));
        ClearShownMessages();
        for (const auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
            {
                const TAnsweringWith answering(answer);
                run.RunCommand(cmdTaxpayer, {FillTaxpayer({{"SYKJZD", QStringLiteral("企业会计准则")}})});
            }
            const QStringList shown = ShownMessagesWithKind();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning: 按纳税人基本信息中的适用会计制度（企业会计准则）改填财务报表将删除以下报表")))
                << shown[0].toStdString();
            EXPECT_EQ(ReportsNamedIn(shown[0]), QStringList{BalanceSheet});
            ClearShownMessages();
            // Cancel keeps the statements of the accounting system with the figure; OK brings
            // the four of the standards.
            EXPECT_EQ(run.ReportNames().contains(equityStatement), answer == QMessageBox::Ok);
            run.Drive({}, [&] { run.ClickPanelEntry(Statements, BalanceSheet); });
            EXPECT_EQ(run.Book()->NumberRC(7, 4), answer == QMessageBox::Ok ? 0 : 3200000);
            if (answer == QMessageBox::Cancel)  // the standard back as it was, the return unchanged
                run.RunCommand(cmdTaxpayer, {FillTaxpayer({{"SYKJZD", QStringLiteral("企业会计制度")}})});
            ExpectMessages({}, QStringLiteral("the standard the return follows"));
        }
    }), 0);
}

// The taxpayer's new accounting standard is asked about where the return is open for editing,
// once for that standard: the answer Cancel stays with the return (closed, opened again, after a
// restart); filing from the list of returns and opening it filed neither ask nor remove anything;
// the standard back at the return's and then changed again asks again.
TEST_F(Ent2008ReportSetEndToEndTest, ANewAccountingStandardIsAskedOnceWhereTheReturnIsEditedAndCancelStaysWithIt)
{
    const QString company = QStringLiteral("北京朝阳会计准则试点有限公司");
    const QString equityStatement = QStringLiteral("表⒋所有者权益变动表");
    const QString question = QStringLiteral("warning: 按纳税人基本信息中的适用会计制度（企业会计准则）改填财务报表将删除以下报表");
    const QString package = FilePath(QStringLiteral("filed.zip"));
    const auto registerStandard = [&](TProgramRun& run, const QString& text) {
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"SYKJZD", text}})});
        run.window->WinPages()->setCurrentIndex(run.window->WinPages()->count() - 1);
    };
    const auto balanceSheetShows = [](TProgramRun& run) {
        run.Drive({}, [&] { run.ClickPanelEntry(Statements, BalanceSheet); });
        return run.Book()->NumberRC(7, 4);
    };
    const auto openAsking = [&](TProgramRun& run, QMessageBox::StandardButton answer) {
        const TAnsweringWith answering(answer);
        EXPECT_TRUE(run.OpenReturn(LastYearsCaption));
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("110105750012345"), QStringLiteral("110105"), {{"SYKJZD", QStringLiteral("企业会计制度")}});
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([](QDialog* d) { Attach(d, QStringLiteral("企业年度会计报表"), true); })}));
        run.Drive({}, [&] { run.ClickPanelEntry(Statements, BalanceSheet); });
        ASSERT_TRUE(run.TypeIntoCell(7, 4, QStringLiteral("3200000")));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();
    }), 0);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ClearShownMessages();
        // The register changed while the return is closed, then the return read to be filed from
        // the list: nothing asks, the statements of the accounting system are filed with the figure.
        registerStandard(run, QStringLiteral("企业会计准则"));
        ASSERT_TRUE(run.SelectNode(LastYearsCaption));
        run.ClickManager(run.manager->actDeclare, {ChooseFile(package)});
        EXPECT_FALSE(ShownMessages().join(u'\n').contains(QStringLiteral("改填财务报表"))) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.Status(LastYearsCaption), QStringLiteral("已申报"));
        const QStringList filed = ZipEntries(package);
        const QStringList statements = filed.filter(QRegularExpression(QStringLiteral("^[A-Z]+_\\d{8}_.*_V10.xml$")));
        EXPECT_EQ(statements.size(), 3) << "the accounting system's three statements: " << filed.join(u',').toStdString();
        const QStringList balanceSheet = statements.filter(QRegularExpression(QStringLiteral("^ZCFZB_")));
        ASSERT_EQ(balanceSheet.size(), 1) << filed.join(u',').toStdString();
        EXPECT_TRUE(ZipEntry(package, balanceSheet.first()).contains("<QMS>3200000.00</QMS>"));
        // Opened filed, it is not edited: nothing asks. Set back, it asks once it is opened again.
        ClearShownMessages();
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        ExpectMessages({}, QStringLiteral("opening the filed return"));
        run.RunCommand(cmdUndoDeclared);
        ExpectMessages({QStringLiteral("question: 你确定要撤销企业所得税的已申报状态？")}, QStringLiteral("撤销申报"));
        run.CloseTab();
        ExpectMessages({}, QStringLiteral("closing the return set back"));

        // Opened for editing: asked; Cancel keeps the statements with the figure, and the answer
        // stays with the return, which closes without a question.
        openAsking(run, QMessageBox::Cancel);
        const QStringList shown = ShownMessagesWithKind();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(question)) << shown[0].toStdString();
        EXPECT_EQ(ReportsNamedIn(shown[0]), QStringList{BalanceSheet});
        ClearShownMessages();
        EXPECT_FALSE(run.ReportNames().contains(equityStatement));
        EXPECT_EQ(balanceSheetShows(run), 3200000);
        run.CloseTab();
        ExpectMessages({}, QStringLiteral("closing after Cancel"));
        openAsking(run, QMessageBox::Ok);
        ExpectMessages({}, QStringLiteral("opening the return again"));
        run.CloseTab();
    }), 0);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ClearShownMessages();
        openAsking(run, QMessageBox::Ok);
        ExpectMessages({}, QStringLiteral("opening the return after a restart"));
        EXPECT_EQ(balanceSheetShows(run), 3200000);
        // While it is open: the standard back at the return's asks nothing; the new standard
        // again asks again, and OK brings the statements of the standards.
        registerStandard(run, QStringLiteral("企业会计制度"));
        ExpectMessages({}, QStringLiteral("the standard back at the return's"));
        {
            const TAnsweringWith ok(QMessageBox::Ok);
            registerStandard(run, QStringLiteral("企业会计准则"));
        }
        const QStringList shown = ShownMessagesWithKind();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(question)) << shown[0].toStdString();
        ClearShownMessages();
        EXPECT_TRUE(run.ReportNames().contains(equityStatement));
        EXPECT_EQ(balanceSheetShows(run), 0);
    }), 0);
}

// A return keeps the year it was made for: with returns of two years, the properties (Ctrl+U) of
// the earlier one show its year and take no other, so no return moves to a year the taxpayer has
// a return of already (a second return of a year is made only after the new return's question).
TEST_F(Ent2008ReportSetEndToEndTest, AReturnsPropertiesKeepItsYear)
{
    const int lastYear = QDate::currentDate().year() - 1;
    const QString earlier = QStringLiteral("%1年度企业所得税申报表").arg(lastYear - 1);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("合肥蜀山年度测试有限公司"), QStringLiteral("340104750012345"), QStringLiteral("340104"));
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([&](QDialog* d) {
                                                     auto* year = Usable<QSpinBox>(d, QStringLiteral("edtReportYear"));
                                                     ASSERT_NE(year, nullptr);
                                                     year->setFocus();
                                                     QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
                                                     QTest::keyClicks(year, QString::number(lastYear - 1));
                                                 })}));
        run.CloseTab();
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept()}));
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(earlier));
        run.RunCommand(cmdProperties, {[&](QWidget* window) {
                           auto* year = window->findChild<QSpinBox*>(QStringLiteral("edtReportYear"));
                           ASSERT_NE(year, nullptr);
                           EXPECT_TRUE(year->isVisible());
                           EXPECT_EQ(year->value(), lastYear - 1);
                           EXPECT_FALSE(year->isEnabled()) << "the year of a return that exists takes no typing";
                           ConfirmDialog(window);
                       }});
        EXPECT_EQ(run.OpenDecl()->Caption, earlier);
        run.CloseTab();
        EXPECT_NE(run.Node(earlier), nullptr);
        EXPECT_NE(run.Node(LastYearsCaption), nullptr);
    }), 0);
}

// The standard the user declined to follow is the register's own note: the return's backup and
// its filing package are byte for byte those of the same return without it, while the register
// keeps it (opened again, the return does not ask). The question names the standard as the
// register holds it ("新企业会计准则").
TEST_F(Ent2008ReportSetEndToEndTest, TheDeclinedStandardStaysOutOfBackupsAndFiledFiles)
{
    const QString company = QStringLiteral("南京秦淮会计准则试点有限公司");
    const QString number = QStringLiteral("320104750012345");
    const auto backUp = [](TProgramRun& run, const QString& file) {
        // The return's own backup, as the declaration kind offers it to the program.
        run.Drive({ChooseFile(file)}, [&] { QvQuery<IQvDeclare2>(run.OpenDecl()->Declare)->ExportData(run.OpenDecl()); });
    };
    const auto file = [](TProgramRun& run, const QString& package) {
        ASSERT_TRUE(run.SelectNode(LastYearsCaption));
        run.ClickManager(run.manager->actDeclare, {ChooseFile(package)});
        EXPECT_EQ(run.Status(LastYearsCaption), QStringLiteral("已申报"));
    };
    // The blocks the annual message carries after its body, as filed.
    const auto attached = [&](const QString& package) {
        const QString name = ZipEntries(package).filter(QStringLiteral("_Qysds2008Nd_")).filter(QStringLiteral("_V10.xml")).value(0);
        const QByteArray message = ZipEntry(package, name);
        const qsizetype from = message.indexOf("<!--");
        EXPECT_GE(from, 0) << name.toStdString();
        return QString::fromLatin1(message.mid(from, message.indexOf("-->", from) - from));
    };
    const QString plain = FilePath(QStringLiteral("plain.zip")), noted = FilePath(QStringLiteral("noted.zip"));
    const QString plainFiled = FilePath(QStringLiteral("plain-filed.zip")), notedFiled = FilePath(QStringLiteral("noted-filed.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("320104"), {{"SYKJZD", QStringLiteral("企业会计制度")}});
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([](QDialog* d) { Attach(d, QStringLiteral("企业年度会计报表"), true); })}));
        run.Drive({}, [&] { run.ClickPanelEntry(Statements, BalanceSheet); });
        ASSERT_TRUE(run.TypeIntoCell(7, 4, QStringLiteral("3200000")));
        run.RunCommand(cmdSave);
        backUp(run, plain);
        run.CloseTab();
        file(run, plainFiled);
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        run.RunCommand(cmdUndoDeclared);
        run.CloseTab();

        // The register's new standard declined where the return is opened.
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"SYKJZD", QStringLiteral("新企业会计准则")}})});
        ClearShownMessages();
        {
            const TAnsweringWith cancel(QMessageBox::Cancel);
            ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        }
        const QStringList shown = ShownMessagesWithKind();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning: 按纳税人基本信息中的适用会计制度（新企业会计准则）改填财务报表将删除以下报表")))
            << shown[0].toStdString();
        ClearShownMessages();
        backUp(run, noted);
        run.CloseTab();
        file(run, notedFiled);
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        run.RunCommand(cmdUndoDeclared);
        run.CloseTab();
        ClearShownMessages();
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        ExpectMessages({}, QStringLiteral("opening the return again: the register keeps the answer"));
        run.CloseTab();
    }), 0);

    const QString entry = ZipEntries(plain).value(0);
    ASSERT_TRUE(entry.endsWith(QStringLiteral(".etf"))) << entry.toStdString();
    EXPECT_EQ(ZipEntries(noted), QStringList{entry});
    const QByteArray withNote = ZipEntry(noted, entry), without = ZipEntry(plain, entry);
    EXPECT_EQ(withNote.size(), without.size());
    EXPECT_TRUE(withNote == without) << "the backup as without the note";
    EXPECT_FALSE(attached(plainFiled).isEmpty());
    EXPECT_EQ(attached(notedFiled), attached(plainFiled)) << "the filed blocks as without the note";
}

// The incentive schedule of the B class proposes the industry of the taxpayer's industry code; a
// new code in the register reaches the proposal, so a change to the A class over the schedule
// asks nothing, while an industry the user chose is named.
TEST_F(Ent2008ReportSetEndToEndTest, TheIncentiveSchedulesIndustryFollowsTheRegisterUntilTheUserChoosesOne)
{
    const QString company = QStringLiteral("昆明滇池机械制造有限公司");
    const QString incentives = QStringLiteral("附表⒈税收优惠明细表");
    const QString industrial = QStringLiteral("工业企业");
    const QString other = QStringLiteral("其他企业");
    const struct {
        const char* Name;
        QString Number;
        QString Chosen;  // typed into the industry cell; nothing: left as proposed
        QStringList Named;
    } cases[] = {
        {"proposed", QStringLiteral("530112670011223"), {}, {}},
        {"chosen", QStringLiteral("530112670011224"), industrial, {incentives}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
            run.NewTaxpayer(company + QString::fromLatin1(c.Name), c.Number, QStringLiteral("530112"), {{"GBHY", QStringLiteral("1310")}});
            ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept([](QDialog* d) { ChooseEnterpriseType(d, 1); })}));
            const auto industry = [&] {
                run.Drive({}, [&] { run.ClickPanelEntry(Annual, incentives); });
                return run.Book()->TextRC(51, 3);
            };
            EXPECT_EQ(industry(), industrial) << "proposed from the manufacturing code";
            // A retail code in the register while the return is open.
            run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"GBHY", QStringLiteral("5210")}})});
            run.window->WinPages()->setCurrentIndex(1);
            if (!c.Chosen.isEmpty()) {
                industry();
                ASSERT_TRUE(run.TypeIntoCell(51, 3, c.Chosen));
            }
            EXPECT_EQ(industry(), c.Chosen.isEmpty() ? other : c.Chosen);
            ClearShownMessages();
            {
                // The A class chosen and confirmed; a question answered Cancel keeps the dialog
                // open, which is then cancelled.
                const TAnsweringWith cancel(QMessageBox::Cancel);
                run.RunCommand(cmdProperties, {[](QWidget* window) {
                                   ChooseEnterpriseType(window, 0);
                                   ConfirmDialog(window);
                                   if (window->isVisible())
                                       CancelDialog(window);
                               }});
            }
            const QStringList shown = ShownMessages();
            EXPECT_EQ(shown.isEmpty() ? QStringList() : ReportsNamedIn(shown.first()), c.Named) << shown.join(u'\n').toStdString();
        }), 0);
    }
}
