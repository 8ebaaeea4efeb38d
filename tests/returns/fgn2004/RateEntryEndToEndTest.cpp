// A rate typed into a cell shown as a percentage reads as spreadsheet programs read it: "15",
// "15%", "0.15", "１５％", "15 %" and "１５　％" are all 15 %, and F2 gives the rate back in per
// cent ("15%"), which Enter takes back as exactly the same number. A formula typed into an
// amount cell that names a function the sheet does not know is refused with the function's name.
#include "FgnProgram.h"

#include <QClipboard>
#include <bit>

namespace {


// Form B's line `line` stands in row line + 10, its declared figure in column D.
constexpr int Declared = 4;
int RowOf(int line) { return line + 10; }

quint64 Bits(double value) { return std::bit_cast<quint64>(value); }

}  // namespace

// A B-type return with a taxable income of 1,000,000 × 10 % = 100,000 and the page's enterprise
// rate of 30 % (line 9 = 30,000): the actual rate of line 10 typed in any of the ways a user
// types 15 % gives line 11 = 15,000 and line 12 = 30,000 − 15,000 = 15,000, with no message.
TEST_F(FgnEndToEnd, ARateTypedIntoFormBReadsAsSpreadsheetProgramsReadIt)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, FormB); });
        TF1Book* book = run.Book();
        ASSERT_TRUE(run.TypeIntoCell(RowOf(1), Declared, QStringLiteral("1000000")));
        ASSERT_TRUE(run.TypeIntoCell(RowOf(2), Declared, QStringLiteral("0.1")));
        ASSERT_EQ(book->DisplayTextRC(RowOf(9), Declared), QStringLiteral("30,000.00"));
        const struct {
            const char16_t* Typed;
            const char16_t* Shown;
            const char16_t* Line11;
            const char16_t* Line12;
        } cases[] = {
            {u"15", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"24", u"24.00%", u"24,000.00", u"6,000.00"},
            {u"15%", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"0.15", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"１５％", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"15 %", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"１５　％", u"15.00%", u"15,000.00", u"15,000.00"},
            {u"１２．５", u"12.50%", u"12,500.00", u"17,500.00"},
            {u"1", u"1.00%", u"1,000.00", u"29,000.00"},
            {u"0.5", u"50.00%", u"50,000.00", u"-20,000.00"},
            {u"0", u"", u"", u"30,000.00"},
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf16(c.Typed);
            SCOPED_TRACE(typed.toStdString());
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(RowOf(10), Declared, typed));
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->DisplayTextRC(RowOf(10), Declared), QString::fromUtf16(c.Shown));
            EXPECT_EQ(book->DisplayTextRC(RowOf(11), Declared), QString::fromUtf16(c.Line11));
            EXPECT_EQ(book->DisplayTextRC(RowOf(12), Declared), QString::fromUtf16(c.Line12));
        }

        // Pasted, a figure reads as typed.
        QApplication::clipboard()->setText(QStringLiteral("15\n"));
        run.ClickCell(RowOf(10), Declared);
        ClearShownMessages();
        run.Press(QKeySequence(QKeySequence::Paste));
        EXPECT_EQ(ShownMessages(), QStringList{});
        EXPECT_EQ(book->DisplayTextRC(RowOf(10), Declared), QStringLiteral("15.00%"));
        EXPECT_EQ(book->DisplayTextRC(RowOf(11), Declared), QStringLiteral("15,000.00"));

        // F2 gives each rate in per cent with every digit the cell holds (the sheet keeps a rate
        // as shown, to two decimals of per cent) and Enter takes it back as it was, bit for bit,
        // without a word.
        const struct {
            const char16_t* Typed;
            const char16_t* Edited;
        } edited[] = {{u"24", u"24%"}, {u"7.5", u"7.5%"}, {u"0.33", u"33%"}, {u"0.07", u"7%"}, {u"=1/3", u"=1/3"},
                      {u"0.123456789", u"12.35%"}};
        for (const auto& e : edited) {
            SCOPED_TRACE(QString::fromUtf16(e.Typed).toStdString());
            ASSERT_TRUE(run.TypeIntoCell(RowOf(10), Declared, QString::fromUtf16(e.Typed)));
            const double rate = book->NumberRC(RowOf(10), Declared);
            const QString line11 = book->DisplayTextRC(RowOf(11), Declared);
            run.ClickCell(RowOf(10), Declared);
            ClearShownMessages();
            run.Press(QKeySequence(Qt::Key_F2));
            EXPECT_EQ(run.EditorText(), QString::fromUtf16(e.Edited));
            run.Press(QKeySequence(Qt::Key_Return));
            EXPECT_FALSE(book->IsEditing());
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(Bits(book->NumberRC(RowOf(10), Declared)), Bits(rate));
            EXPECT_EQ(book->DisplayTextRC(RowOf(11), Declared), line11);
        }

        // Saved and opened again, the return holds the rate typed as 15 %.
        ASSERT_TRUE(run.TypeIntoCell(RowOf(10), Declared, QStringLiteral("15")));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, FormB); });
        EXPECT_EQ(run.Book()->NumberRC(RowOf(10), Declared), 0.15);
        EXPECT_EQ(run.Book()->DisplayTextRC(RowOf(11), Declared), QStringLiteral("15,000.00"));
        run.CloseTab();
    }), ExitNormal);
}

// A formula naming a function the sheet does not know is refused with that function's name
// (wherever the formula reaches it), the cell staying in edit with what was typed and unchanged
// once given up; a formula with a fault keeps the sheet's own message.
TEST_F(FgnEndToEnd, AnAmountCellRefusesAFormulaWithAnUnknownFunctionNamingIt)
{
    const QString unknown = QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕中的函数 %2 不能使用"
                                           "（不是本系统支持的函数），请重新输入正确的数据！");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, FormA); });
        TF1Book* book = run.Book();
        // Line 32, the enterprise tax prepaid: line 34 (tax to pay) is its negative.
        ASSERT_TRUE(run.TypeIntoCell(42, 4, QStringLiteral("120000")));
        const struct {
            const char16_t* Typed;
            const char* Function;  // null: a formula with a fault
        } cases[] = {
            {u"=TRUNC(2.7)", "TRUNC"},
            {u"=SUMPRODUCT(D13,D43)", "SUMPRODUCT"},
            {u"=sumproduct(D13,D43)", "SUMPRODUCT"},
            {u"＝ＴＲＵＮＣ（２．７）", "TRUNC"},
            {u"=IFERROR(TRUNC(2.7),0)", "TRUNC"},
            {u"=IF(1>0,5,NOSUCH(1))", "NOSUCH"},
            {u"=TRUNC(2.7", nullptr},
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf16(c.Typed);
            SCOPED_TRACE(typed.toStdString());
            ClearShownMessages();
            EXPECT_FALSE(run.TypeIntoCell(42, 4, typed));
            const QStringList shown = ShownMessages();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            if (c.Function) {
                EXPECT_EQ(shown.first(), unknown.arg(typed, QLatin1String(c.Function)));
            } else {
                EXPECT_TRUE(shown.first().contains(QStringLiteral("有误"))) << shown.first().toStdString();
                EXPECT_FALSE(shown.first().contains(QStringLiteral("不能使用")));
            }
            EXPECT_EQ(run.EditorText(), typed) << "the cell stays in edit with what was typed";
            run.Press(QKeySequence(Qt::Key_Escape));
            EXPECT_EQ(book->DisplayTextRC(42, 4), QStringLiteral("120,000.00"));
            EXPECT_EQ(book->DisplayTextRC(44, 4), QStringLiteral("-120,000.00")) << "line 34";
        }
        run.CloseTab();
    }), ExitNormal);
}
