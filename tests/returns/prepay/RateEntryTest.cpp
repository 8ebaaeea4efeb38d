// The withholding report's rate, typed into its cell shown as a percentage, reads as spreadsheet
// programs read it, in the row the report computes while the entry ends as in the cell itself:
// "10", "10%", "0.1", "１０％", "10 %" and "１０　％" are all 10 %; F2 gives it back as "10%", which
// Enter takes back as exactly the same number.
#include "PrepayProgram.h"

#include <bit>

namespace {

constexpr int CmdSave = 1;

// The withholding report's first payee row and its columns: H the income in RMB, O the taxable
// amount (H less the deduction), P the rate, Q the tax withheld (O × P).
constexpr int Row = 8, Income = 8, Taxable = 15, Rate = 16, Tax = 17;

}  // namespace

TEST_F(PrepayProgram, AWithholdingRateTypedIntoItsCellReadsAsSpreadsheetProgramsReadIt)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔扣缴所得税报告表〕"), {ConfirmProperties}));
        TF1Book* book = run.Book();
        ASSERT_TRUE(run.TypeIntoCell(Row, Income, QStringLiteral("1000")));
        ASSERT_EQ(book->NumberRC(Row, Taxable), 1000);
        const struct {
            const char16_t* Typed;
            double Rate;
            const char16_t* Shown;
            double Tax;
        } cases[] = {
            {u"10", 0.1, u"10.00%", 100},    {u"10%", 0.1, u"10.00%", 100},  {u"0.1", 0.1, u"10.00%", 100},
            {u"１０％", 0.1, u"10.00%", 100}, {u"2.5", 0.025, u"2.50%", 25}, {u"0.5", 0.5, u"50.00%", 500},
            {u"10 %", 0.1, u"10.00%", 100},  {u"１０　％", 0.1, u"10.00%", 100},
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf16(c.Typed);
            SCOPED_TRACE(typed.toStdString());
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(Row, Rate, typed));
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->NumberRC(Row, Rate), c.Rate);
            EXPECT_EQ(book->DisplayTextRC(Row, Rate), QString::fromUtf16(c.Shown));
            EXPECT_DOUBLE_EQ(book->NumberRC(Row, Tax), c.Tax);
        }

        ASSERT_TRUE(run.TypeIntoCell(Row, Rate, QStringLiteral("10")));
        run.ClickCell(Row, Rate);
        ClearShownMessages();
        run.Press(QKeySequence(Qt::Key_F2));
        EXPECT_EQ(run.EditorText(), QStringLiteral("10%"));
        run.Press(QKeySequence(Qt::Key_Return));
        EXPECT_FALSE(book->IsEditing());
        EXPECT_EQ(ShownMessages(), QStringList{});
        EXPECT_EQ(std::bit_cast<quint64>(book->NumberRC(Row, Rate)), std::bit_cast<quint64>(0.1));
        EXPECT_DOUBLE_EQ(book->NumberRC(Row, Tax), 100);

        // Saved and opened again, the report holds the rate as typed.
        run.RunCommand(CmdSave);
        const QString caption = run.OpenDecl()->Caption;
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(caption));
        EXPECT_EQ(run.Book()->NumberRC(Row, Rate), 0.1);
        EXPECT_EQ(run.Book()->DisplayTextRC(Row, Rate), QStringLiteral("10.00%"));
        run.CloseTab();
    }), 0);
}
