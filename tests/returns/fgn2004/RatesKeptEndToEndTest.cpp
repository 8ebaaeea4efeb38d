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
#include <QTextBrowser>

namespace {

const QString Summary = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
const QString Distribution = QStringLiteral("A1002总、分支机构或营业机构应纳税所得额分配情况表");
const QString RatesHint = QStringLiteral("设置申报数据的企业所得税以及地方所得税的税率");

// The enterprise's applicable and actual rate typed over in the rate dialog (in percent).
TModalDriver::TStep SetEnterpriseRates(const QString& rate, const QString& actual)
{
    return [=](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("企业所得税税率设置"));
        TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtTaxRate")), rate);
        TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtActualTaxRate")), actual);
        ClickEnabled(w, "btnOK");
    };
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

namespace {

// Lines 12 and 14 of the summary A10's column of a rate class, found by its heading.
void ExpectTaxed(TProgramRun& run, const QString& heading, double tax, double actual)
{
    ShowForm(run, BranchGroup, Summary);
    TF1Book* book = run.Book();
    int col = 4;
    while (col <= book->MaxCol() && book->TextRC(4, col) != heading)
        ++col;
    ASSERT_LE(col, book->MaxCol()) << "no column " << heading.toStdString();
    EXPECT_EQ(book->NumberRC(16, col), tax) << "line 12";
    EXPECT_EQ(book->NumberRC(18, col), actual) << "line 14";
}

// The rates of the shown form B (lines 8, 10, 13 and 15) and its lines 9 and 11 as shown.
void ExpectFormB(TProgramRun& run, const QList<double>& rates, const QString& line9, const QString& line11)
{
    ShowForm(run, Annual, FormB);
    TF1Book* book = run.Book();
    const int rows[] = {18, 20, 23, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book->NumberRC(rows[i], 4), rates[i]) << "row " << rows[i];
    EXPECT_EQ(book->DisplayTextRC(19, 4), line9);
    EXPECT_EQ(book->DisplayTextRC(21, 4), line11);
}

// Form B shown, its line 1 typed 1,000,000 and its line 2 10 %: a taxable income of 100,000.
void TypeFormBIncome(TProgramRun& run)
{
    ShowForm(run, Annual, FormB);
    EXPECT_TRUE(run.TypeIntoCell(11, 4, QStringLiteral("1000000")));
    EXPECT_TRUE(run.TypeIntoCell(12, 4, QStringLiteral("0.1")));
}

}  // namespace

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

// A Shenzhen enterprise of type B at 15 % / 7.5 %, ticked "in preparation" in the properties: the
// page's actual rate becomes its applicable one, and form B follows at once (line 11 15,000).
TEST_F(FgnEndToEnd, FormBFollowsTheRatesThatTheMarkInPreparationGives)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("深圳南山精工电子有限公司"), QStringLiteral("440305600445566"), QStringLiteral("440305"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        TypeFormBIncome(run);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("15"), QStringLiteral("7.5"))});
        ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress"))); })});
        ExpectFormB(run, {0.15, 0.15, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("15,000.00"));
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

const QString Shenzhen = QStringLiteral("深圳南山精工电子有限公司");

// The enterprise's applicable and actual rate as every form holding a copy of them shows it: form
// B (lines 8 and 10), the first AA1 (lines 6 and 8) and the fourth BB1 (lines 8 and 10) where the
// return's type has them, and the head office's schedule (lines 23 and 24) of a consolidated one.
void ExpectRatesEverywhere(TProgramRun& run, const QString& type, bool consolidated, const QString& rate, const QString& actual)
{
    struct TCopy {
        QString Group, Entry;
        int Row, Col;
        bool Present;
    };
    const bool a = type != u"B", b = type != u"A";
    const TCopy copies[] = {{Annual, FormB, 18, 4, b},
                            {QStringLiteral("季度申报报表"), QStringLiteral("AA1　第一季度所得税申报表"), 16, 4, a},
                            {QStringLiteral("季度申报报表"), QStringLiteral("BB1　第四季度所得税申报表"), 18, 4, b},
                            {BranchGroup, QStringLiteral("A1001〖%1〗的所得税情况表").arg(Shenzhen), 34, 5, a && consolidated}};
    for (const TCopy& copy : copies) {
        SCOPED_TRACE(copy.Entry.toStdString());
        EXPECT_EQ(run.ReportNames().contains(copy.Entry), copy.Present);
        if (!copy.Present)
            continue;
        ShowForm(run, copy.Group, copy.Entry);
        const int actualRow = copy.Row + (copy.Col == 5 ? 1 : 2);
        EXPECT_EQ(run.Book()->DisplayTextRC(copy.Row, copy.Col), rate);
        EXPECT_EQ(run.Book()->DisplayTextRC(actualRow, copy.Col), actual);
    }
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
        run.NewTaxpayer(Shenzhen, QStringLiteral("440305600445566"), QStringLiteral("440305"), {{"ZCLX", "310"}});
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

        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress"))); })});
        ExpectRatesEverywhere(run, QStringLiteral("C"), true, QStringLiteral("20.00%"), QStringLiteral("20.00%"));
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(Shenzhen);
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
        ShowForm(run, BranchGroup, Summary);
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
