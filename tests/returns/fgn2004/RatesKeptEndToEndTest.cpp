// The enterprise's rates reach every form that takes them at each change, whichever dialog makes
// it: form B (types B and C) and the head office's schedule, whose rates are the enterprise's.
// Rates typed into form B are the return's own: saved, the program ended and started again, they
// are shown, taxed on screen, on paper and in the filed files until the enterprise's rates change.
// The distribution schedule A1002 takes typing only where it keeps what is typed.
#include "FgnProgram.h"
#include "FilingElements.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTextBrowser>

namespace {

const QString Distribution = QStringLiteral("A1002总、分支机构或营业机构应纳税所得额分配情况表");
// The enterprise's four rates typed over in the rate dialog (in percent).
TModalDriver::TStep SetAllRates(const QStringList& rates)
{
    return [=](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("企业所得税税率设置"));
        const char* names[] = {"edtTaxRate", "edtActualTaxRate", "edtLocalTaxRate", "edtActualLocalTaxRate"};
        for (int i = 0; i < 4; ++i)
            TypeOver(Usable<QDoubleSpinBox>(w, QLatin1String(names[i])), rates.value(i));
        ClickEnabled(w, "btnOK");
    };
}

// The status chosen in the properties dialog: 0 填录中, 1 已申报.
void ChooseStatus(QDialog* dialog, int status)
{
    auto* group = Usable<QGroupBox>(dialog, QStringLiteral("rgiDeclareStatus"));
    ASSERT_NE(group, nullptr);
    SetChecked(group->findChildren<QRadioButton*>().value(status));
}

void MakeConsolidated(TProgramRun& run)
{
    PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); })});
}

// The messages `act` brings, as the user sees them once the program waits for the next key.
QStringList Told(const std::function<void()>& act)
{
    ClearShownMessages();
    act();
    SettleEvents();
    return ShownMessages();
}

QString CellHelp(TProgramRun& run)
{
    auto* pane = run.Widget<QTextBrowser>("wbCellInfo");
    return pane ? pane->toPlainText() : QString();
}

}  // namespace

// A B-type return whose four rates on form B are typed (20 %, 15 %, 2 %, 1 %) over the page's
// (30 %, 30 %, 3 %, 3 %), on a taxable income of 1,000,000 × 10 % = 100,000:
//   line 9 = 20,000, 11 = 15,000, 12 = 5,000, 14 = 2,000, 16 = 1,000, 17 = 1,000,
//   line 20 = 15,000 − 10,000 = 5,000, 21 = 1,000 − 500 = 500, 22 = 5,500.
// After a new rate setting (24 %, 12 %) the form takes the page's four rates:
//   line 9 = 24,000, 11 = 12,000, 14 = 3,000, 16 = 3,000, 22 = 2,000 + 2,500 = 4,500.
TEST_F(FgnEndToEnd, RatesTypedIntoFormBAreKeptAfterARestartUntilTheRateSettingChanges)
{
    const QString pdf = FilePath(QStringLiteral("B.pdf"));
    QByteArray filed;
    const int rateRows[] = {18, 20, 23, 25};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        ShowForm(run, Annual, FormB);
        for (const int row : rateRows)
            EXPECT_EQ(run.Book()->NumberRC(row, 4), row < 23 ? 0.3 : 0.03) << "the page's rate, row " << row;
        const QList<std::pair<int, QString>> typed{{11, "1000000"}, {12, "0.1"}, {18, "0.2"}, {20, "0.15"},
                                                   {23, "0.02"},    {25, "0.01"}, {28, "10000"}, {29, "500"}};
        for (const auto& [row, text] : typed)
            EXPECT_TRUE(run.TypeIntoCell(row, 4, text)) << row;
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        ShowForm(run, Annual, FormB);
        TF1Book* book = run.Book();
        const QList<std::pair<int, double>> rates{{18, 0.2}, {20, 0.15}, {23, 0.02}, {25, 0.01}};
        for (const auto& [row, rate] : rates)
            EXPECT_EQ(book->NumberRC(row, 4), rate) << "row " << row;
        const QList<std::pair<int, QString>> shown{{19, "20,000.00"}, {21, "15,000.00"}, {22, "5,000.00"}, {24, "2,000.00"},
                                                   {26, "1,000.00"},  {27, "1,000.00"},  {30, "5,000.00"}, {31, "500.00"},
                                                   {32, "5,500.00"}};
        for (const auto& [row, text] : shown)
            EXPECT_EQ(book->DisplayTextRC(row, 4), text) << "line " << row - 10;
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "opening changes nothing";
        PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(pdf)});
        filed = ReportFilingFile(run.OpenDecl()->EditWindow->GetCurrentReport(), FilePath(QStringLiteral("B.xml")));

        // A new rate setting of the page is applied to the form, all four rates.
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
        book = run.Book();
        const QList<std::pair<int, double>> applied{{18, 0.24}, {20, 0.12}, {23, 0.03}, {25, 0.03}};
        for (const auto& [row, rate] : applied)
            EXPECT_EQ(book->NumberRC(row, 4), rate) << "row " << row;
        EXPECT_EQ(book->DisplayTextRC(19, 4), QStringLiteral("24,000.00"));
        EXPECT_EQ(book->DisplayTextRC(32, 4), QStringLiteral("4,500.00"));
        run.CloseTab();
    }), ExitNormal);

    const QString paper = PdfText(pdf);
    EXPECT_EQ(PrintedFigures(paper, QStringLiteral("应纳企业所得税额〔（3＋7）×8〕")), QStringList{"20,000.00"}) << paper.toStdString();
    EXPECT_EQ(PrintedFigures(paper, QStringLiteral("应补（退）所得税额（20＋21）")), QStringList{"5,500.00"});
    const QList<std::pair<const char*, const char*>> elements{
        {"YNQY_SYSL", "0.2000"}, {"YNQY_SJZSL", "0.1500"}, {"YNDF_SYSL", "0.0200"}, {"YNDF_SJZSL", "0.0100"},
        {"YNQY_YNQYSDSE", "20000.00"}, {"YNQY_SJYNQYSDSE", "15000.00"}, {"YNDF_SJYNDFSDSE", "1000.00"}, {"YBT_YBTSDSE", "5500.00"}};
    for (const auto& [element, text] : elements)
        EXPECT_EQ(FiledElements(filed, QLatin1String(element)), QStringList{QLatin1String(text)}) << element;
}

// A type C return's form B takes the enterprise's rates as they are set (24 %, 12 %), as the
// quarterly forms do, and keeps them when the return becomes of type B: on a taxable income of 1,000,000 × 10 % = 100,000,
// line 9 24,000 and line 11 12,000.
TEST_F(FgnEndToEnd, FormBOfATypeCReturnTakesTheRateSettingsAndKeepsThemAsTypeB)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));
        TypeFormBIncome(run);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
        ExpectFormB(run, {0.24, 0.12, 0.03, 0.03}, QStringLiteral("24,000.00"), QStringLiteral("12,000.00"));
        ShowForm(run, Annual, FormA);
        EXPECT_EQ(run.Book()->NumberRC(27, 4), 0.24) << "line 17";
        EXPECT_EQ(run.Book()->NumberRC(29, 4), 0.12) << "line 19";
        // The quarterly records of both classes too (AA1's lines 6 and 8, BB1's 8 and 10).
        for (const auto& [caption, row] : QList<std::pair<QString, int>>{{QStringLiteral("AA1　第一季度所得税申报表"), 16},
                                                                         {QStringLiteral("BB1　第四季度所得税申报表"), 18}}) {
            ShowForm(run, QStringLiteral("季度申报报表"), caption);
            EXPECT_EQ(run.Book()->NumberRC(row, 4), 0.24) << caption.toStdString();
            EXPECT_EQ(run.Book()->NumberRC(row + 2, 4), 0.12) << caption.toStdString();
        }

        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 1); })});
        ExpectFormB(run, {0.24, 0.12, 0.03, 0.03}, QStringLiteral("24,000.00"), QStringLiteral("12,000.00"));
        EXPECT_FALSE(run.ReportNames().contains(FormA));
        run.CloseTab();
    }), ExitNormal);
}

// A Shenzhen enterprise of type B at 15 % with the relief of a production enterprise halved (7.5 %),
// ticked "in preparation" in the properties: the tick says that the relief goes and shows it;
// answered 〔放弃〕 the mark stays off and nothing changes. Answered 〔确定〕, the page's actual rate
// becomes its applicable one and form B follows at once (line 11 15,000).
TEST_F(FgnEndToEnd, FormBFollowsTheRatesThatTheMarkInPreparationGives)
{
    const auto tick = [](QMessageBox::StandardButton answer, bool ticked) {
        return Accept([=](QDialog* dialog) {
            TAnsweringWith answering(answer);
            ClearShownMessages();
            auto* box = Usable<QCheckBox>(dialog, QStringLiteral("ckProgress"));
            ClickEnabled(box, QStringLiteral("ckProgress"));
            const QString told = ShownMessages().join(u'\n');
            EXPECT_TRUE(told.contains(QStringLiteral("标记为筹建中企业将清除当前税率设置中的企业所得税减免情况"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("企业所得税减免情况：")) && told.contains(QStringLiteral("减半征收企业所得税")))
                << told.toStdString();
            EXPECT_EQ(box->isChecked(), ticked);
        });
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        TypeFormBIncome(run);
        ClickReportButton(run, RatesHint, {SetRelief(QStringLiteral("11"), 2)});
        ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
        PressOnGrid(run, "Ctrl+U", {tick(QMessageBox::Cancel, false)});
        ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
        PressOnGrid(run, "Ctrl+U", {tick(QMessageBox::Ok, true)});
        ExpectFormB(run, {0.15, 0.15, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("15,000.00"));
        run.CloseTab();
    }), ExitNormal);
}

// The same Shenzhen return filed (declared in its properties), saved and opened again, so that it
// opens read-only: one confirmation of the properties sets it back to 填录中 and ticks "in
// preparation". Form B takes the actual rate 15 % at once, on screen and in its filing file.
TEST_F(FgnEndToEnd, AFiledReturnSetBackAndMarkedInPreparationAtOnceTakesTheNewRates)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        TypeFormBIncome(run);
        ClickReportButton(run, RatesHint, {SetRelief(QStringLiteral("11"), 2)});
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { ChooseStatus(dialog, 1); })});
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        run.Select(ShenzhenCompany);
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
        {
            TAnsweringWith answering(QMessageBox::Ok);
            PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                            ChooseStatus(dialog, 0);
                            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress")));
                        })});
        }
        ExpectFormB(run, {0.15, 0.15, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("15,000.00"));
        const QByteArray filed = ReportFilingFile(run.OpenDecl()->EditWindow->GetCurrentReport(), FilePath(QStringLiteral("B.xml")));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SJZSL")), QStringList{"0.1500"}) << filed.toStdString();
        run.CloseTab();
    }), ExitNormal);
}

// The head office's rates are the enterprise's at every moment: its schedule shows the rate
// settings (24 %, 12 %) and refuses typing over them with a word; the summary, form A and the
// filed form A tax the head office's 100,000 at them; the branch list confirmed without a change
// changes nothing; a new rate setting of the head office in the branch list (20 %, 10 %) is the
// enterprise's, on the schedule, the summary and form B of the type C return alike.
TEST_F(FgnEndToEnd, TheHeadOfficesRatesAreTheEnterprisesRates)
{
    const QString refused = QStringLiteral("总机构的适用税率和实际征收率就是企业的所得税税率，不能在本表中修改");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        ShowForm(run, Annual, FormA);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
        ShowForm(run, BranchGroup, HeadOffice);
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(34, 5), 0.24);
        EXPECT_EQ(book->NumberRC(35, 5), 0.12);
        EXPECT_TRUE(run.TypeIntoCell(12, 5, QStringLiteral("100000")));
        for (const int row : {34, 35}) {
            ClearShownMessages();
            EXPECT_FALSE(run.TypeIntoCell(row, 5, QStringLiteral("0.2"))) << row;
            EXPECT_TRUE(ShownMessages().join(u'\n').contains(refused)) << ShownMessages().join(u'\n').toStdString();
            EXPECT_TRUE(CellHelp(run).contains(refused)) << CellHelp(run).toStdString();
        }
        EXPECT_EQ(book->NumberRC(34, 5), 0.24);
        EXPECT_EQ(book->NumberRC(35, 5), 0.12);
        ExpectTaxed(run, QStringLiteral("24%税率的机构"), 24000, 12000);
        ShowForm(run, Annual, FormA);
        EXPECT_EQ(run.Book()->DisplayTextRC(30, 4), QStringLiteral("12,000.00")) << "line 20";
        const QByteArray filed = ReportFilingFile(run.OpenDecl()->EditWindow->GetCurrentReport(), FilePath(QStringLiteral("A.xml")));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SYSL")), QStringList{"0.2400"}) << filed.toStdString();
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SJZSL")), QStringList{"0.1200"});
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SJSE")), QStringList{"12000.00"});

        // The branch list confirmed as it is.
        PressOnGrid(run, "Ctrl+N", {Accept()});
        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              EXPECT_EQ(w->findChild<QDoubleSpinBox*>(QStringLiteral("edtTaxRate"))->value(), 24);
                              EXPECT_EQ(w->findChild<QDoubleSpinBox*>(QStringLiteral("edtActualTaxRate"))->value(), 12);
                              CancelDialog(w);
                          }});
        ExpectTaxed(run, QStringLiteral("24%税率的机构"), 24000, 12000);

        // The head office's rate setting in the branch list.
        PressOnGrid(run, "Ctrl+N", {[](QWidget* w) {
                                        EXPECT_EQ(w->windowTitle(), QStringLiteral("分支机构情况列表"));
                                        TModalDriver rates({[](QWidget* r) {
                                            EXPECT_EQ(r->windowTitle(), QStringLiteral("机构所得税税率设置"));
                                            TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtTaxRate")), QStringLiteral("20"));
                                            TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtActualTaxRate")), QStringLiteral("10"));
                                            ClickEnabled(r, "btnOK");
                                        }});
                                        ClickEnabled(w, "rzbRate");
                                        EXPECT_EQ(rates.StepsLeft(), 0);
                                        ClickEnabled(w, "btnOK");
                                    }});
        ShowForm(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.2);
        EXPECT_EQ(run.Book()->NumberRC(35, 5), 0.1);
        ExpectTaxed(run, QStringLiteral("20%税率的机构"), 20000, 10000);
        ShowForm(run, Annual, FormA);
        EXPECT_EQ(run.Book()->DisplayTextRC(30, 4), QStringLiteral("10,000.00")) << "line 20";
        ExpectFormB(run, {0.2, 0.1, 0.03, 0.03}, QString(), QString());
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// The enterprise's rates as every form holding a copy of them shows them: form B (lines 8, 10, 13
// and 15), the first AA1 (lines 6, 8, 11 and 13) and the fourth BB1 (lines 8, 10, 13 and 15) where
// the return's type has them, the first two (applicable and actual) or all four as given; the
// head office's schedule (lines 23 and 24) of a consolidated one, the first two.
void ExpectRatesEverywhere(TProgramRun& run, const QString& company, const QString& type, bool consolidated,
                           const QStringList& rates)
{
    struct TCopy {
        QString Group, Entry;
        QList<int> Lines;
        int Col;
        bool Present;
    };
    const bool a = type != u"B", b = type != u"A";
    const TCopy copies[] = {{Annual, FormB, {8, 10, 13, 15}, 4, b},
                            {QStringLiteral("季度申报报表"), QStringLiteral("AA1　第一季度所得税申报表"), {6, 8, 11, 13}, 4, a},
                            {QStringLiteral("季度申报报表"), QStringLiteral("BB1　第四季度所得税申报表"), {8, 10, 13, 15}, 4, b},
                            {BranchGroup, QStringLiteral("A1001〖%1〗的所得税情况表").arg(company), {23, 24}, 5, a && consolidated}};
    for (const TCopy& copy : copies) {
        SCOPED_TRACE(copy.Entry.toStdString());
        EXPECT_EQ(run.ReportNames().contains(copy.Entry), copy.Present);
        if (!copy.Present)
            continue;
        ShowForm(run, copy.Group, copy.Entry);
        for (int i = 0; i < copy.Lines.size() && i < rates.size(); ++i)
            EXPECT_EQ(run.Book()->DisplayTextRC(copy.Lines[i] + (copy.Col == 5 ? 11 : 10), copy.Col), rates[i])
                << "line " << copy.Lines[i];
    }
}

void ExpectRatesEverywhere(TProgramRun& run, const QString& type, bool consolidated, const QString& rate, const QString& actual)
{
    ExpectRatesEverywhere(run, ShenzhenCompany, type, consolidated, {rate, actual});
}

}  // namespace

// Every event that changes the enterprise's rates reaches every form holding a copy of them: the
// rate settings, the head office's rate setting in the branch list, the mark "in preparation" in
// the properties; the copies are as they were after saving and a new start; a change of type
// keeps them in the forms it keeps and gives them to the forms it brings; the next year's return
// made from this one starts from them.
TEST_F(FgnEndToEnd, EveryChangeOfTheEnterprisesRatesReachesEveryFormHoldingThem)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        ShowForm(run, Annual, FormB);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("15"), QStringLiteral("7.5"))});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("15.00%"), QStringLiteral("7.50%"));

        PressOnGrid(run, "Ctrl+N",
                    {[](QWidget* w) {
                        TModalDriver rates({[](QWidget* r) {
                            TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtTaxRate")), QStringLiteral("20"));
                            TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtActualTaxRate")), QStringLiteral("10"));
                            ClickEnabled(r, "btnOK");
                        }});
                        ClickEnabled(w, "rzbRate");
                        EXPECT_EQ(rates.StepsLeft(), 0);
                        ClickEnabled(w, "btnOK");
                    }});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("10.00%"));

        {
            TAnsweringWith answering(QMessageBox::Ok);
            PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress"))); })});
        }
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(ShenzhenCompany);
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 1); })});
        ExpectRatesEverywhere(run, QStringLiteral("B"), false, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 2); })});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(NewFgnReturn(run, 2007, 2, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        run.CloseTab();
    }), ExitNormal);
}

// The changes that make or keep forms without changing the rates leave every copy holding them:
// consolidation taken away and given back (the head office's schedule made anew), a change of
// year, and a backup of the register restored into an empty one on another computer.
TEST_F(FgnEndToEnd, EveryCopyKeepsTheRatesThroughConsolidationAChangeOfYearAndARestoredBackup)
{
    const QString backup = FilePath(QStringLiteral("登记册备份.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        ShowForm(run, Annual, FormB);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("20"), QStringLiteral("10"))});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("10.00%"));
        PressOnGrid(run, "Ctrl+U", {Consolidated(false)});
        ExpectRatesEverywhere(run, QStringLiteral("C"), false, QStringLiteral("20.00%"), QStringLiteral("10.00%"));
        PressOnGrid(run, "Ctrl+U", {Consolidated(true)});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("10.00%"));
        PressOnGrid(run, "Ctrl+U", {ReportYear(2007)});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("10.00%"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
    }), ExitNormal);

    EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
        run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
        run.Select(ShenzhenCompany);
        ASSERT_TRUE(run.OpenReturn(Caption(2007)));
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("10.00%"));
        run.CloseTab();
    }), ExitNormal);
}

// A1002 keeps the classes that have a rate and the ratios of one method: a class's actual rate
// and ratios take typing once its rate is there, a second method's ratios once the first method's
// are cleared (before, a key typed or a block pasted into such a cell is refused with one message
// saying why and naming every row refused, which its help says too), and a class's rate is not
// cleared while it holds figures, however the zero is typed. What was typed is all there after a
// restart.
TEST_F(FgnEndToEnd, TheDistributionTakesTypingOnlyWhereItKeepsIt)
{
    const QString noRate = QStringLiteral("第9行没有填写机构类别的适用税率（A列），该行不参加分配");
    const QString noRates = QStringLiteral("第8、9行没有填写机构类别的适用税率（A列），这些行不参加分配");
    const QString oneMethod = QStringLiteral("本表已按收入比例（C列）填写分配比例，只能按一种方法分配，E列的比例不能填写。");
    const QString rateKept = QStringLiteral("第7行填有实际征收率或分配比例");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        MakeConsolidated(run);
        ShowForm(run, BranchGroup, Distribution);
        TF1Book* book = run.Book();
        run.TypeIntoCell(4, 2, QStringLiteral("10000"));
        for (const auto& [row, col, text] : QList<std::tuple<int, int, QString>>{{7, 1, "0.3"}, {7, 2, "0.3"}, {7, 3, "0.6"}})
            EXPECT_TRUE(run.TypeIntoCell(row, col, text)) << row << "," << col;

        // Row 9 has no rate: its actual rate and ratio take no typing; the first key brings a
        // message saying why, and the cell's help says it too.
        for (const int col : {2, 3}) {
            const QStringList told = Told([&] { EXPECT_FALSE(run.TypeIntoCell(9, col, QStringLiteral("0.1"))) << col; });
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].startsWith(noRate)) << told[0].toStdString();
            EXPECT_EQ(book->NumberRC(9, col), 0);
            EXPECT_TRUE(CellHelp(run).contains(noRate)) << CellHelp(run).toStdString();
        }
        // A second method's ratio neither.
        QStringList told = Told([&] { EXPECT_FALSE(run.TypeIntoCell(7, 5, QStringLiteral("0.5"))); });
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(oneMethod)) << told[0].toStdString();
        EXPECT_EQ(book->NumberRC(7, 5), 0);
        EXPECT_TRUE(CellHelp(run).contains(oneMethod)) << CellHelp(run).toStdString();
        // Pasted over rows 7 to 9, the second method's ratios are refused cell by cell (row 7's
        // for its method, rows 8 and 9 for want of a rate), in one message naming every row
        // refused, each reason once. So is a block pasted into rows without their rates.
        const struct {
            int Row, Col;
            const char* Block;
            QStringList Why;
        } pasted[] = {{7, 5, "0.5\n0.2\n0.3\n", {oneMethod, noRates}},
                      {9, 2, "0.1\t0.4\n", {noRate}},
                      {8, 2, "0.1\t0.4\n0.2\t0.6\n", {noRates}}};
        for (const auto& p : pasted) {
            SCOPED_TRACE(p.Block);
            QApplication::clipboard()->setText(QLatin1String(p.Block));
            run.ClickCell(p.Row, p.Col);
            told = Told([&] { run.Press(QKeySequence(QKeySequence::Paste)); });
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            const QStringList reasons = told[0].split(QStringLiteral("\r\n"));
            ASSERT_EQ(reasons.size(), p.Why.size()) << told[0].toStdString();
            for (qsizetype i = 0; i < reasons.size(); ++i)
                EXPECT_TRUE(reasons[i].startsWith(p.Why[i])) << reasons[i].toStdString();
        }
        for (const auto& [row, col] : QList<std::pair<int, int>>{{7, 5}, {8, 5}, {9, 5}, {8, 2}, {8, 3}, {9, 2}, {9, 3}})
            EXPECT_EQ(book->NumberRC(row, col), 0) << row << "," << col;

        // With its rate, row 9 takes them.
        EXPECT_TRUE(run.TypeIntoCell(9, 1, QStringLiteral("0.24")));
        EXPECT_TRUE(run.TypeIntoCell(9, 2, QStringLiteral("0.1")));
        EXPECT_TRUE(run.TypeIntoCell(9, 3, QStringLiteral("0.4")));
        EXPECT_FALSE(CellHelp(run).contains(noRate));
        // Row 7's rate is not cleared under its figures, whichever way the zero is typed: the
        // message says why, Esc keeps it.
        for (const char16_t* zero : {u"0", u"０", u"=0", u"0%", u"０　％", u"=A7-A7"}) {
            SCOPED_TRACE(QString::fromUtf16(zero).toStdString());
            ClearShownMessages();
            EXPECT_FALSE(run.TypeIntoCell(7, 1, QString::fromUtf16(zero)));
            EXPECT_EQ(ShownMessages().size(), 1);
            EXPECT_TRUE(ShownMessages().join(u'\n').contains(rateKept)) << ShownMessages().join(u'\n').toStdString();
            run.Press(QKeySequence(Qt::Key_Escape));
            EXPECT_EQ(book->NumberRC(7, 1), 0.3);
            EXPECT_EQ(book->NumberRC(7, 3), 0.6);
        }
        // Nor are two rates under a pasted block of zeros: one message names both rows.
        QApplication::clipboard()->setText(QStringLiteral("0\n０\n"));
        run.ClickCell(8, 1);
        told = Told([&] { run.Press(QKeySequence(QKeySequence::Paste)); });
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("第9行填有实际征收率或分配比例"))) << told[0].toStdString();
        QApplication::clipboard()->setText(QStringLiteral("0\n0\n0\n"));
        run.ClickCell(7, 1);
        told = Told([&] { run.Press(QKeySequence(QKeySequence::Paste)); });
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("第7、9行填有实际征收率或分配比例"))) << told[0].toStdString();
        EXPECT_EQ(book->NumberRC(7, 1), 0.3);
        EXPECT_EQ(book->NumberRC(9, 1), 0.24);
        // The revenue ratios cleared, the cost ratios take typing.
        EXPECT_TRUE(run.TypeIntoCell(7, 3, QStringLiteral("0")));
        EXPECT_TRUE(run.TypeIntoCell(9, 3, QStringLiteral("0")));
        EXPECT_TRUE(run.TypeIntoCell(7, 5, QStringLiteral("0.5")));
        EXPECT_TRUE(run.TypeIntoCell(9, 5, QStringLiteral("0.5")));
        EXPECT_EQ(book->NumberRC(9, 6), 5000) << "the sheet's share";
        ShowForm(run, BranchGroup, SummaryByRate);
        EXPECT_EQ(run.Book()->NumberRC(14, 4), 5000) << "line 10 of the 30 % class";
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        ShowForm(run, BranchGroup, Distribution);
        TF1Book* book = run.Book();
        const QList<std::tuple<int, int, double>> kept{{4, 2, 10000}, {7, 1, 0.3}, {7, 2, 0.3}, {7, 5, 0.5},
                                                       {8, 1, 0.24}, {8, 2, 0.1}, {8, 5, 0.5}};
        for (const auto& [row, col, value] : kept)
            EXPECT_EQ(book->NumberRC(row, col), value) << row << "," << col;
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// One return of a chain of years: its type (0 A, 1 B, 2 both) and consolidation.
struct TChainYear {
    int Type;
    bool Consolidated;
};
// A taxpayer's returns of the years from 2004 on, each made from the one before by the program.
struct TRatesChain {
    const char* Name;
    const char* Company;
    const char* Id;
    QList<TChainYear> Years;
};
void PrintTo(const TRatesChain& chain, std::ostream* out) { *out << chain.Name; }

// The enterprise's four rates set in each year's return (enterprise applicable and actual, local
// applicable and actual), in percent.
const QList<QList<double>> YearRates{{24, 12, 2, 1}, {15, 7.5, 3, 1.5}, {20, 10, 1, 0.5}, {30, 15, 3, 2}};

QStringList Typed(const QList<double>& rates)
{
    QStringList texts;
    for (const double rate : rates)
        texts << QString::number(rate);
    return texts;
}

QStringList Shown(const QList<double>& rates)
{
    QStringList texts;
    for (const double rate : rates)
        texts << QString::number(rate, 'f', 2) + u'%';
    return texts;
}

QString Amount(double value) { return QLocale(QLocale::English).toString(value, 'f', 2); }

class FgnRatesCarried : public FgnEndToEnd, public ::testing::WithParamInterface<TRatesChain> {};

}  // namespace

// Each year's return is made from last year's of its own or another type (the program carries it
// over) and holds the rates last year's set in every form holding a copy of them, those last
// year's return had not among them: form B of a return whose last year had none taxes at them on
// screen and in its filing file (1,000,000 × 10 % at last year's actual rates). Then the year's
// own rates, set in the rate dialog, reach every copy.
TEST_P(FgnRatesCarried, EveryFormOfTheNextYearsReturnHoldsTheRatesLastYearsSet)
{
    const TRatesChain& chain = GetParam();
    const QString company = QString::fromUtf8(chain.Company);
    const QString id = QString::fromLatin1(chain.Id);
    const bool shenzhen = id.startsWith(QLatin1String("4403"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, id, id.left(6), {{"ZCLX", "310"}});
        QList<double> carried = shenzhen ? QList<double>{15, 15, 3} : QList<double>{30, 30, 3, 3};
        for (int i = 0; i < chain.Years.size(); ++i) {
            const TChainYear& y = chain.Years[i];
            const int year = 2004 + i;
            const QString type = QStringList{"A", "B", "C"}.value(y.Type);
            SCOPED_TRACE(QStringLiteral("%1 of type %2%3").arg(year).arg(type, y.Consolidated ? QStringLiteral(", consolidated") : QString()).toStdString());
            ASSERT_TRUE(NewFgnReturn(run, year, y.Type, [&](QDialog* dialog) {
                if (y.Consolidated)
                    SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
            }));
            ExpectRatesEverywhere(run, company, type, y.Consolidated, Shown(carried));
            if (i > 0 && type != u"A") {
                TypeFormBIncome(run);
                EXPECT_EQ(run.Book()->DisplayTextRC(21, 4), Amount(100000 * carried[1] / 100)) << "line 11";
                EXPECT_EQ(run.Book()->DisplayTextRC(32, 4), Amount(100000 * (carried[1] + carried[3]) / 100)) << "line 22";
                PressOnGrid(run, "Ctrl+S");
                const QByteArray filed =
                    ReportFilingFile(run.OpenDecl()->EditWindow->GetCurrentReport(), FilePath(QStringLiteral("B%1.xml").arg(year)));
                EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SJZSL")), QStringList{QString::number(carried[1] / 100, 'f', 4)});
                EXPECT_EQ(FiledElements(filed, QStringLiteral("YBT_YBTSDSE")),
                          QStringList{QString::number(1000 * (carried[1] + carried[3]), 'f', 2)});
            }
            ShowForm(run, Annual, type == u"B" ? FormB : FormA);
            ClickReportButton(run, RatesHint, {SetAllRates(Typed(YearRates[i]))});
            carried = YearRates[i];
            ExpectRatesEverywhere(run, company, type, y.Consolidated, Shown(carried));
            PressOnGrid(run, "Ctrl+S");
            run.CloseTab();
        }
    }), ExitNormal);
}

// Every type into every other: A, B and C, each with consolidation where it has any, in Shanghai
// and in Shenzhen (whose own defaults the first year shows).
INSTANTIATE_TEST_SUITE_P(
    Chains, FgnRatesCarried,
    ::testing::Values(TRatesChain{"A_B_C_A", "上海浦江精密机械有限公司", "310115600112233", {{0, false}, {1, false}, {2, false}, {0, false}}},
                      TRatesChain{"B_A_Cc_B", "上海浦东精密机械有限公司", "310115600112234", {{1, false}, {0, false}, {2, true}, {1, false}}},
                      TRatesChain{"C_B_Cc_C", "上海闵行精密机械有限公司", "310112600112235", {{2, false}, {1, false}, {2, true}, {2, false}}},
                      TRatesChain{"Ac_Cc_A_C", "上海松江精密机械有限公司", "310117600112236", {{0, true}, {2, true}, {0, false}, {2, false}}},
                      TRatesChain{"Shenzhen_A_B_Ac", "深圳南山精工电子有限公司", "440305600445566", {{0, false}, {1, false}, {0, true}}}),
    [](const ::testing::TestParamInfo<TRatesChain>& info) { return std::string(info.param.Name); });

// A consolidated return whose taxpayer's 15-character id the register replaces with the unified
// 18-character code while it is open: its head office's schedule stays the head office's. It takes
// the rates set afterwards (24 %, 12 %), refuses typing over them and offers no deletion, also
// after a restart.
TEST_F(FgnEndToEnd, TheHeadOfficeStaysTheHeadOfficeWhenTheTaxpayerIdChanges)
{
    const QString refused = QStringLiteral("总机构的适用税率和实际征收率就是企业的所得税税率，不能在本表中修改");
    const auto expectHeadOffice = [&](TProgramRun& run) {
        ExpectRatesEverywhere(run, Company, QStringLiteral("C"), true, {QStringLiteral("24.00%"), QStringLiteral("12.00%")});
        ShowForm(run, BranchGroup, HeadOffice);
        ClearShownMessages();
        EXPECT_FALSE(run.TypeIntoCell(34, 5, QStringLiteral("0.2")));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(refused)) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.24);
        auto* toolbar = run.Widget<QToolBar>("stbReport");
        ASSERT_NE(toolbar, nullptr);
        for (QAction* action : toolbar->actions()) {
            if (action->isVisible() && action->text().startsWith(QStringLiteral("删除"))) {
                EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            }
        }
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        PressOnGrid(run, "Ctrl+S");
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", "91310115600112233D"}})});
        run.window->WinPages()->setCurrentIndex(1);
        ShowForm(run, Annual, FormA);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
        expectHeadOffice(run);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        expectHeadOffice(run);
        run.CloseTab();
    }), ExitNormal);
}
