// The return of a head office with its branches in the real program: the distribution typed into
// A1002, the summary A10 as shown and main form A's tax lines that follow it.
#include "FgnProgram.h"

#include <QCheckBox>

namespace {

const QString Company = QStringLiteral("上海浦江精密机械有限公司");
const QString Number = QStringLiteral("310115600112233");
const QString BranchGroup = QStringLiteral("分支机构申报报表");
const QString SummaryEntry = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
const QString DistributionEntry = QStringLiteral("A1002总、分支机构或营业机构应纳税所得额分配情况表");
const QString MainEntry = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");

// A new class-A return of 2006 made a consolidated one in its properties (Ctrl+U), confirmed
// with the dialog's OK.
void NewConsolidatedReturn(TProgramRun& run)
{
    ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
    PressOnGrid(run, "Ctrl+U", {[](QWidget* dialog) {
                    auto* summarize = dialog->findChild<QCheckBox*>(QStringLiteral("ckSummarize"));
                    ASSERT_NE(summarize, nullptr);
                    QTest::mouseClick(summarize, Qt::LeftButton);
                    ASSERT_TRUE(summarize->isChecked());
                    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
                    ASSERT_TRUE(ok && ok->isEnabled());
                    ok->click();
                }});
}

void Show(TProgramRun& run, const QString& group, const QString& entry)
{
    run.Drive({}, [&] { run.ClickPanelEntry(group, entry); });
    ASSERT_TRUE(run.Book());
}

}  // namespace

// The enterprise distributes 10000 by revenue: the 30 % class (actual 30 %) 60 %, the 15 % class
// (actual 7.5 %) 40 %. Worked out by hand:
//   30 %: 6000, tax 1800, actual 1800, local (3 % / 3 %) 180 and 180
//   15 %: 4000, tax 600, actual 300, local 120 and 120
//   A10 lines 1 to 9 stay 0; main form A: line 18 = 2400, 20 = 2100, 23 = 300, 25 = 300.
// Ratios that add up to 90 % distribute nothing; the check says why and the typing is kept.
TEST_F(FgnEndToEnd, TheDistributionTypedIntoA1002FillsOnlyTheDistributedIncomeAndTheTaxes)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
        NewConsolidatedReturn(run);
        Show(run, BranchGroup, DistributionEntry);
        TF1Book* book = run.Book();
        ASSERT_EQ(book->TextRC(1, 1), QStringLiteral("A1002　总、分支机构或营业机构应纳税所得额分配情况表"));
        run.TypeIntoCell(4, 2, QStringLiteral("10000"));
        const struct {
            int Row, Col;
            const char* Text;
        } typed[] = {{7, 1, "0.3"}, {7, 2, "0.3"}, {7, 3, "0.6"}, {8, 1, "0.15"}, {8, 2, "0.075"}, {8, 3, "0.4"}};
        for (const auto& cell : typed)
            run.TypeIntoCell(cell.Row, cell.Col, QLatin1String(cell.Text));
        EXPECT_EQ(book->NumberRC(7, 4), 6000) << "the sheet's share of the 30 % class";
        EXPECT_EQ(book->NumberRC(8, 4), 4000);
        // An amount cell is the sheet's: typing is refused.
        run.TypeIntoCell(7, 4, QStringLiteral("1"));
        EXPECT_EQ(book->NumberRC(7, 4), 6000);

        Show(run, BranchGroup, SummaryEntry);
        book = run.Book();
        EXPECT_EQ(book->TextRC(4, 4), QStringLiteral("30%税率的机构"));
        EXPECT_EQ(book->TextRC(4, 6), QStringLiteral("15%税率的机构"));
        for (int line = 1; line <= 9; ++line)
            EXPECT_EQ(book->NumberRC(4 + line, 7), 0) << "line " << line;
        EXPECT_EQ(book->NumberRC(14, 4), 6000) << "line 10";
        EXPECT_EQ(book->NumberRC(14, 6), 4000);
        EXPECT_EQ(book->NumberRC(16, 4), 1800) << "line 12";
        EXPECT_EQ(book->NumberRC(18, 6), 300) << "line 14";
        EXPECT_EQ(book->NumberRC(16, 7), 2400) << "line 12 in total";

        Show(run, QStringLiteral("年度申报报表"), MainEntry);
        book = run.Book();
        const std::pair<int, double> lines[] = {{18, 2400}, {20, 2100}, {23, 300}, {25, 300}};
        for (const auto& [line, value] : lines)
            EXPECT_EQ(book->NumberRC(line + 10, 4), value) << "line " << line;
        PressOnGrid(run, "Ctrl+S");

        // Revenue ratios of 0.5 and 0.4: no method.
        Show(run, BranchGroup, DistributionEntry);
        run.TypeIntoCell(7, 3, QStringLiteral("0.5"));
        Show(run, BranchGroup, SummaryEntry);
        EXPECT_EQ(run.Book()->NumberRC(14, 7), 0) << "nothing distributed";
        EXPECT_TRUE(run.CheckListTexts(0).join(u'\n').contains(QStringLiteral("分配情况表按收入比例的比例合计为90.00%，不是100%")))
            << run.CheckListTexts().join(u'\n').toStdString();
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        Show(run, BranchGroup, DistributionEntry);
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 0.5) << "the typed ratio kept";
        EXPECT_EQ(run.Book()->NumberRC(8, 2), 0.075);
        run.CloseTab();
    }), ExitNormal);
}
