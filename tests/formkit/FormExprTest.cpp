// The formulas of form descriptions: exact amounts, the rounding rules, and the sheet formulas
// they become.
#include "FormExpr.h"

#include <QMap>
#include <limits>
#include <gtest/gtest.h>

namespace {

// A form of three columns b, t, v; cells hold amounts given by line and column.
struct TCells {
    // Keyed by line, then column, the order Evaluate's references are looked up in.
    QMap<QPair<int, int>, TFormValue> Values;
    TFormValue operator()(const TFormCellRef& ref) const
    {
        // A cell that was never set reads as a zero amount, so a formula may name cells the test
        // leaves out.
        return Values.value({ref.Line, ref.Column}, TFormValue::OfAmount(0));
    }
    void Set(int line, int column, double amount) { Values[{line, column}] = TFormValue::OfAmount(CurrencyOfDouble(amount)); }
};

int ColumnOf(const QString& name)
{
    // The order fixes the column numbers: b is 0, t is 1, v is 2. An unlisted name gives -1, on
    // which the refusals of "L1+x" and "L1.q" rest.
    static const QStringList names = {QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("v")};
    return static_cast<int>(names.indexOf(name));
}

TFormValue Eval(const QString& text, const TCells& cells, TFormCellRef at = {1, 2})
{
    QString error;
    auto expr = TFormExpr::Parse(text, &ColumnOf, &error);
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value; a
    // failed parse then yields a default value.
    EXPECT_TRUE(expr) << error.toStdString();
    return expr ? expr->Evaluate(at, cells) : TFormValue();
}

}  // namespace

TEST(FormExpr, AmountsComputeExactlyWithTheRoundingRulesOfTheForms)
{
    TCells cells;
    // Held in ten-thousandths, these three are 1000, 2000 and 3000, so L1+L2-L3 is exactly 0,
    // where doubles would leave about 5.6e-17.
    cells.Set(1, 2, 0.1);
    cells.Set(2, 2, 0.2);
    cells.Set(3, 2, 0.3);
    cells.Set(25, 2, 12345.67);
    cells.Set(4, 0, 300);
    cells.Set(4, 1, 100);
    const struct {
        const char* Formula;
        double Expected;
    } cases[] = {
        {"L1+L2-L3", 0},                     // no binary noise
        {"IF(L1+L2=L3,1,2)", 1},
        {"ROUND(L25*0.25,2)", 3086.42},      // 3086.4175 to the cent, half away from zero
        {"L25*0.25", 3086.4175},
        {"ROUND(-1.2350,2)", -1.24},
        {"ROUND(1.2349,2)", 1.23},
        {"ROUND(0.005,2)", 0.01},
        {"MAX(0,L1-L25)", 0},
        {"MIN(L1,L2,L3)", 0.1},
        {"SUM(L1:L3)", 0.6},
        {"L4.b-L4.t", 200},                  // columns of another line
        {"IF(L4.t>L4.b,0,L4.b-L4.t)", 200},
        {"L1/0", 0},                         // a zero divisor gives 0
        {"ROUND(2/3,2)", 0.67},
        {"ROUND(0.285,2)", 0.29},            // read at 15 digits, as the sheet does
        {"-L25+L25", 0},
        {"ABS(-L2)", 0.2},
        {"(L1+L2)*10", 3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Eval(QString::fromLatin1(c.Formula), cells).AsDouble(), c.Expected) << c.Formula;
    // Short references name the formula's own line and column.
    cells.Set(7, 0, 5);
    cells.Set(7, 1, 8);
    EXPECT_DOUBLE_EQ(Eval(QStringLiteral("t-b"), cells, {7, 2}).AsDouble(), 3);
}

TEST(FormExpr, TheLowestAmountHasNoNegativeAndIsHeldAtTheEndOfTheRange)
{
    // -2^63 is what only damaged data holds; its negative lies beyond the range of amounts.
    TCells cells;
    // Written straight into the map as a raw count of ten-thousandths, without the conversion from
    // double that Set makes.
    cells.Values[{1, 2}] = TFormValue::OfAmount(std::numeric_limits<TFormCurrency>::min());
    EXPECT_EQ(Eval(QStringLiteral("-L1"), cells).Amount, std::numeric_limits<TFormCurrency>::max());
    EXPECT_EQ(Eval(QStringLiteral("ABS(L1)"), cells).Amount, std::numeric_limits<TFormCurrency>::max());
    // Subtracting 1 takes 10000 units off the lowest value; the result stays at the minimum
    // instead of wrapping round to a positive amount.
    EXPECT_EQ(Eval(QStringLiteral("L1-1"), cells).Amount, std::numeric_limits<TFormCurrency>::min());
}

TEST(FormExpr, BecomesTheSheetFormulaWithItsCells)
{
    QString error;
    auto expr = TFormExpr::Parse(QStringLiteral("IF(t>b,0,b-t)+SUM(L2:L4)-L9.v"), &ColumnOf, &error);
    ASSERT_TRUE(expr) << error.toStdString();
    const auto cellName = [](const TFormCellRef& ref) {
        return QStringLiteral("%1%2").arg(QChar(u'D' + ref.Column)).arg(ref.Line + 5);
    };
    // The range L2:L4 names no column and takes the formula's own, 3, hence G7:G9; L9.v keeps
    // column 2, hence F14.
    EXPECT_EQ(expr->SheetFormula({22, 3}, cellName), QStringLiteral("IF(E27>D27,0,D27-E27)+SUM(G7:G9)-F14"));
    // Two cells in the condition, two in b-t, three in the range and L9.v: repeated cells count
    // again, and the branches count whichever is taken.
    EXPECT_EQ(expr->Inputs({22, 3}).size(), 2 + 2 + 3 + 1);
}

TEST(FormExpr, WhatIsNotAFormulaIsRefusedWithItsReason)
{
    const struct {
        const char* Formula;
        const char* Reason;
    } cases[] = {
        {"L1+", "公式不完整"},
        {"L1+x", "没有名为“x”的栏"},
        {"SQRT(L1)", "不认识的函数“SQRT”"},
        {"IF(L1,2)", "参数个数不对"},
        {"(L1+L2", "缺少“)”"},
        {"L1 L2", "多余的内容"},
        {"L1;L2", "不能使用的字符"},
        {"L1.q", "没有名为“q”的栏"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(TFormExpr::Parse(QString::fromLatin1(c.Formula), &ColumnOf, &error)) << c.Formula;
        // Only a part of the message is compared, so its surrounding wording may change freely.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << c.Formula << ": " << error.toStdString();
    }
    // Nesting is bounded.
    QString deep = QStringLiteral("L1");
    // A hundred pairs of brackets around a valid reference, so only the depth can cause the
    // refusal.
    for (int i = 0; i < 100; ++i)
        deep = QStringLiteral("(") + deep + QStringLiteral(")");
    QString error;
    EXPECT_FALSE(TFormExpr::Parse(deep, &ColumnOf, &error));
}

TEST(FormAmounts, TextsAndComparisons)
{
    EXPECT_EQ(GroupedAmountText(CurrencyOfDouble(14000.01)), QStringLiteral("14,000.01"));
    EXPECT_EQ(GroupedAmountText(CurrencyOfDouble(-1234567.891)), QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(GroupedAmountText(CurrencyOfDouble(0.005)), QStringLiteral("0.01"));
    EXPECT_EQ(GroupedAmountText(0), QStringLiteral("0.00"));
    EXPECT_EQ(CurrencyOfDouble(1.5), 15000);
    // 12345678901 does not fit in 32 bits, so this also checks the width of the amount type.
    EXPECT_EQ(CurrencyOfDouble(1234567.8901), 12345678901);
    // A difference of 0.004 counts as equal; in the next check 0.006 makes the first amount the
    // smaller.
    EXPECT_EQ(CompareAmounts(1.000, 1.004), 0);
    EXPECT_EQ(CompareAmounts(1.000, 1.006), -1);
}
