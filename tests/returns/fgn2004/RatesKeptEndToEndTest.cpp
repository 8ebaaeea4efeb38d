// Rates typed into form B and into the head office's establishment schedule are the return's own:
// saved, the program ended and started again, they are shown, taxed on screen, on paper and in
// the filed files; a new rate setting of the enterprise page, and a new return, apply the page's
// rates again. The distribution schedule A1002 takes typing only where it keeps what is typed.
#include "FgnProgram.h"
#include "FilingElements.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QTextBrowser>

namespace {

const QString Annual = QStringLiteral("年度申报报表");
const QString BranchGroup = QStringLiteral("分支机构申报报表");
const QString FormB = QStringLiteral("B　　外商投资企业和外国企业所得税年度申报表（B类）");
const QString FormA = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");
const QString Summary = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
const QString Distribution = QStringLiteral("A1002总、分支机构或营业机构应纳税所得额分配情况表");
const QString HeadOffice = QStringLiteral("A1001〖%1〗的所得税情况表").arg(Company);
const QString RatesHint = QStringLiteral("设置申报数据的企业所得税以及地方所得税的税率");

void Show(TProgramRun& run, const QString& group, const QString& entry)
{
    run.Drive({}, [&] { run.ClickPanelEntry(group, entry); });
    ASSERT_NE(run.Book(), nullptr);
}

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
        Show(run, Annual, FormB);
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
        Show(run, Annual, FormB);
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

// The head office of a consolidated return types its rates (24 %, 15 %) over the page's (30 %),
// on a profit of 100,000: the summary A10 taxes it at them (24,000 and 15,000), after a restart
// too, and its filed schedule carries them. The next year's return starts from the page's rates;
// a new rate setting of the page (20 %, 10 %) is applied to the head office as well.
TEST_F(FgnEndToEnd, RatesTypedIntoTheHeadOfficesScheduleAreKeptAfterARestartUntilTheRateSettingChanges)
{
    const QString pdf = FilePath(QStringLiteral("A10.pdf"));
    // Lines 12 and 14 of the summary's column of the head office's class, found by its heading.
    const auto expectTaxed = [](TProgramRun& run, const QString& heading, double tax, double actual) {
        Show(run, BranchGroup, Summary);
        TF1Book* book = run.Book();
        int col = 4;
        while (col <= book->MaxCol() && book->TextRC(4, col) != heading)
            ++col;
        ASSERT_LE(col, book->MaxCol()) << "no column " << heading.toStdString();
        EXPECT_EQ(book->NumberRC(16, col), tax) << "line 12";
        EXPECT_EQ(book->NumberRC(18, col), actual) << "line 14";
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        MakeConsolidated(run);
        Show(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.3) << "the page's rate";
        for (const auto& [row, text] : QList<std::pair<int, QString>>{{12, "100000"}, {34, "0.24"}, {35, "0.15"}})
            EXPECT_TRUE(run.TypeIntoCell(row, 5, text)) << row;
        expectTaxed(run, QStringLiteral("24%税率的机构"), 24000, 15000);
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        Show(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.24);
        EXPECT_EQ(run.Book()->NumberRC(35, 5), 0.15);
        EXPECT_EQ(run.Book()->DisplayTextRC(32, 5), QStringLiteral("100,000.00")) << "line 21";
        TQvReportData* record = run.OpenDecl()->EditWindow->GetCurrentReport();
        const QByteArray filed = ReportFilingFile(record, FilePath(QStringLiteral("head.xml")));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("QYSDSSL_SYSL")), (QStringList{"0.00", "0.2400", QString()}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("QYSDSSL_SJZSL")), (QStringList{"0.00", "0.1500", QString()}));
        expectTaxed(run, QStringLiteral("24%税率的机构"), 24000, 15000);
        PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(pdf)});
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "opening changes nothing";
        run.CloseTab();

        // The next year's return: the head office's rates are the page's again.
        ASSERT_TRUE(NewFgnReturn(run, 2007, 0, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        Show(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.3);
        EXPECT_EQ(run.Book()->NumberRC(35, 5), 0.3);
        run.CloseTab();

        // A new rate setting of this year's page reaches the head office.
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        Show(run, Annual, FormA);
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("20"), QStringLiteral("10"))});
        Show(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.2);
        EXPECT_EQ(run.Book()->NumberRC(35, 5), 0.1);
        expectTaxed(run, QStringLiteral("20%税率的机构"), 20000, 10000);
        run.CloseTab();
    }), ExitNormal);

    const QString paper = PdfText(pdf);
    EXPECT_EQ(PrintedFigures(paper, QStringLiteral("实际应纳企业所得税额")), (QStringList{"15,000.00", "15,000.00"})) << paper.toStdString();
}

// A1002 keeps the classes that have a rate and the ratios of one method: a class's actual rate
// and ratios take typing once its rate is there, a second method's ratios once the first method's
// are cleared (before, a key typed or a block pasted into such a cell is refused with one message
// saying why, which its help says too), and a class's rate is not cleared while it holds figures.
// What was typed is all there after a restart.
TEST_F(FgnEndToEnd, TheDistributionTakesTypingOnlyWhereItKeepsIt)
{
    const QString noRate = QStringLiteral("第9行没有填写机构类别的适用税率（A列）");
    const QString oneMethod = QStringLiteral("本表已按收入比例（C列）填写分配比例，只能按一种方法分配，E列的比例不能填写。");
    const QString rateKept = QStringLiteral("第7行填有实际征收率或分配比例");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        MakeConsolidated(run);
        Show(run, BranchGroup, Distribution);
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
        // for its method, rows 8 and 9 for want of a rate), in one message: the first cell's.
        // So is a block pasted into a row without its rate.
        const struct {
            int Row, Col;
            const char* Block;
            QString Why;
        } pasted[] = {{7, 5, "0.5\n0.2\n0.3\n", oneMethod}, {9, 2, "0.1\t0.4\n", noRate}};
        for (const auto& p : pasted) {
            QApplication::clipboard()->setText(QLatin1String(p.Block));
            run.ClickCell(p.Row, p.Col);
            told = Told([&] { run.Press(QKeySequence(QKeySequence::Paste)); });
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].startsWith(p.Why)) << told[0].toStdString();
        }
        for (const auto& [row, col] : QList<std::pair<int, int>>{{7, 5}, {8, 5}, {9, 5}, {9, 2}, {9, 3}})
            EXPECT_EQ(book->NumberRC(row, col), 0) << row << "," << col;

        // With its rate, row 9 takes them.
        EXPECT_TRUE(run.TypeIntoCell(9, 1, QStringLiteral("0.24")));
        EXPECT_TRUE(run.TypeIntoCell(9, 2, QStringLiteral("0.1")));
        EXPECT_TRUE(run.TypeIntoCell(9, 3, QStringLiteral("0.4")));
        EXPECT_FALSE(CellHelp(run).contains(noRate));
        // Row 7's rate is not cleared under its figures: the message says why, Esc keeps it.
        ClearShownMessages();
        EXPECT_FALSE(run.TypeIntoCell(7, 1, QStringLiteral("0")));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(rateKept)) << ShownMessages().join(u'\n').toStdString();
        run.Press(QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(book->NumberRC(7, 1), 0.3);
        // The revenue ratios cleared, the cost ratios take typing.
        EXPECT_TRUE(run.TypeIntoCell(7, 3, QStringLiteral("0")));
        EXPECT_TRUE(run.TypeIntoCell(9, 3, QStringLiteral("0")));
        EXPECT_TRUE(run.TypeIntoCell(7, 5, QStringLiteral("0.5")));
        EXPECT_TRUE(run.TypeIntoCell(9, 5, QStringLiteral("0.5")));
        EXPECT_EQ(book->NumberRC(9, 6), 5000) << "the sheet's share";
        Show(run, BranchGroup, Summary);
        EXPECT_EQ(run.Book()->NumberRC(14, 4), 5000) << "line 10 of the 30 % class";
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        Show(run, BranchGroup, Distribution);
        TF1Book* book = run.Book();
        const QList<std::tuple<int, int, double>> kept{{4, 2, 10000}, {7, 1, 0.3}, {7, 2, 0.3}, {7, 5, 0.5},
                                                       {8, 1, 0.24}, {8, 2, 0.1}, {8, 5, 0.5}};
        for (const auto& [row, col, value] : kept)
            EXPECT_EQ(book->NumberRC(row, col), value) << row << "," << col;
        run.CloseTab();
    }), ExitNormal);
}
