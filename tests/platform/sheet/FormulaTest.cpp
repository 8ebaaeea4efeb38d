// The formula engine against known spreadsheet results.
#include "F1Book.h"
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

using TExpected = std::variant<double, QString, bool, TSheetError>;

struct TEvalCase {
    const char* Formula;
    TExpected Expected;
};

std::string Describe(const TSheetValue& v)
{
    switch (v.GetKind()) {
    case TSheetValue::Kind::Number: return "number " + std::to_string(v.AsNumber());
    case TSheetValue::Kind::Text: return "text \"" + v.AsText().toStdString() + "\"";
    case TSheetValue::Kind::Logical: return v.AsLogical() ? "TRUE" : "FALSE";
    case TSheetValue::Kind::Error: return SheetErrorText(v.AsError()).toStdString();
    case TSheetValue::Kind::Empty: return "empty";
    }
    return "?";
}

bool Matches(const TSheetValue& v, const TExpected& expected)
{
    if (const double* n = std::get_if<double>(&expected))
        return v.IsNumber() && std::fabs(v.AsNumber() - *n) < 1e-9;
    if (const QString* t = std::get_if<QString>(&expected))
        return v.IsText() && v.AsText() == *t;
    if (const bool* b = std::get_if<bool>(&expected))
        return v.IsLogical() && v.AsLogical() == *b;
    return v.IsError() && v.AsError() == std::get<TSheetError>(expected);
}

// A1..A3 = 1, 2, 3; B1 "abc"; B2 empty; C1 0; D1 TRUE; AB1 5; E1 the text "7".
class FormulaEval : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.SetNumberRC(1, 1, 1);
        book.SetNumberRC(2, 1, 2);
        book.SetNumberRC(3, 1, 3);
        book.SetTextRC(1, 2, QStringLiteral("abc"));
        book.SetNumberRC(1, 3, 0);
        book.SetEntryRC(1, 4, QStringLiteral("TRUE"));
        book.SetNumberRC(1, 28, 5);
        book.SetTextRC(1, 5, QStringLiteral("7"));
    }

    void CheckEval(const TEvalCase& c)
    {
        ASSERT_TRUE(book.SetFormulaRC(10, 10, QString::fromUtf8(c.Formula))) << c.Formula << ": " << book.LastError().toStdString();
        const TSheetValue v = book.ValueRC(10, 10);
        EXPECT_TRUE(Matches(v, c.Expected)) << c.Formula << " gave " << Describe(v);
    }

    TF1Book book;
};

TEST_F(FormulaEval, ArithmeticAndPrecedence)
{
    const TEvalCase cases[] = {
        {"1+2*3", 7.0},
        {"(1+2)*3", 9.0},
        {"=10-4-3", 3.0},
        {"2^3^2", 64.0},          // left to right
        {"-2^2", 4.0},            // negation binds tighter than ^
        {"2*-3", -6.0},
        {"1+-2", -1.0},
        {"--3", 3.0},
        {"IF((A1+A2)<=0,0,IF((A1+A2+-5.00)>=0,--5.00,A1+A2))", 3.0},
        {"10%", 0.1},
        {"50%*4", 2.0},
        {"7/2", 3.5},
        {"1.5E2+.5", 150.5},
        {"A1+B2", 1.0},           // an empty cell counts 0
        {"A1+E1", 8.0},           // a numeric text converts
        {"D1+1", 2.0},
        {"AB1*2", 10.0},          // columns beyond Z
        {"$A$1+A$2+$A3", 6.0},
        {"\"a\"&\"b\"&1", QStringLiteral("ab1")},
        {"A1&B1", QStringLiteral("1abc")},
        {"A1=1", true},
        {"B1=\"ABC\"", true},     // texts compare without case
        {"A2<>2", false},
        {"1<\"a\"", true},        // numbers sort before texts
        {"A3>=3", true},
        {"B2=0", true},
        {"B2=\"\"", true},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

TEST_F(FormulaEval, ErrorsAndTheirPropagation)
{
    const TEvalCase cases[] = {
        {"1/0", TSheetError::DivZero},
        {"A1/C1", TSheetError::DivZero},
        {"A1/B2", TSheetError::DivZero},
        {"B1+1", TSheetError::Value},
        {"-B1", TSheetError::Value},
        {"(1/0)+B1", TSheetError::DivZero},   // the first error wins
        {"SUM(A1:A3,1/0)", TSheetError::DivZero},
        {"A1:A3", TSheetError::Value},
        {"FOO(1)", TSheetError::Name},
        {"#REF!+1", TSheetError::Ref},
        {"ROUND(1/0,2)", TSheetError::DivZero},
        {"IF(1/0,1,2)", TSheetError::DivZero},
        {"\"x\"&#N/A", TSheetError::NA},
        {"AVERAGE(B1)", TSheetError::DivZero},
        {"0^-1", TSheetError::DivZero},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

TEST_F(FormulaEval, Functions)
{
    const TEvalCase cases[] = {
        {"SUM(A1:A3)", 6.0},
        {"SUM(A1:A3,10)", 16.0},
        {"SUM(A3:A1)", 6.0},
        {"SUM(A1:B3)", 6.0},               // texts in ranges are skipped
        {"SUM(A1,\"4\")", 5.0},            // a numeric text argument counts
        {"IF(ISERROR(A1/C1),\"-\",A1/C1)", QStringLiteral("-")},
        {"IF(ISERROR(A3/A1),\"-\",A3/A1)", 3.0},
        {"IF(A1>5,\"big\")", false},
        {"IF(C1,1,2)", 2.0},
        {"IFERROR(1/0,5)", 5.0},
        {"IFERROR(A2,5)", 2.0},
        {"ISERROR(B1)", false},
        {"ROUND(2.5,0)", 3.0},
        {"ROUND(-2.5,0)", -3.0},
        {"ROUND(2.675,2)", 2.68},          // as the decimal reads, not the binary value
        {"ROUND(1.005,2)", 1.01},
        {"ROUND(-0.125,2)", -0.13},
        {"ROUND(1234.5678,-2)", 1200.0},
        {"ROUND(0.1+0.2,15)", 0.3},
        {"ROUNDUP(1.201,2)", 1.21},
        {"ROUNDUP(-1.201,2)", -1.21},
        {"ROUNDDOWN(-1.209,2)", -1.2},
        {"ROUNDDOWN(1.999,0)", 1.0},
        {"INT(-1.5)", -2.0},
        {"INT(1.9)", 1.0},
        {"ABS(-3)", 3.0},
        {"MAX(A1:A3)", 3.0},
        {"MAX(B1:B2)", 0.0},
        {"MIN(A1:A3,0.5)", 0.5},
        {"AVERAGE(A1:A3)", 2.0},
        {"AND(1,TRUE)", true},
        {"AND(A1:A3,C1)", false},
        {"OR(0,FALSE)", false},
        {"OR(C1,A1)", true},
        {"NOT(A1>2)", true},
        {"LEN(B1)", 3.0},
        {"LEN(A3*100)", 3.0},
        {"TEXT(1234.5,\"#,##0.00\")", QStringLiteral("1,234.50")},
        {"TEXT(0.256,\"0.0%\")", QStringLiteral("25.6%")},
        {"COUNT(A1:C1)", 2.0},
        {"MOD(-7,3)", 2.0},
        {"sum(a1:a2)", 3.0},               // names in any case
    };
    for (const auto& c : cases)
        CheckEval(c);
}

TEST_F(FormulaEval, BadFormulasAreRefusedAndChangeNothing)
{
    book.SetNumberRC(10, 10, 42);
    const QString deep = QString(300, u'(') + u'1' + QString(300, u')');
    for (const QString& text : {QStringLiteral("1+"), QStringLiteral("SUM(1"), QStringLiteral("\"abc"), QStringLiteral("1 2"),
                                QStringLiteral(")"), QStringLiteral("A1:"), QStringLiteral("ROUND(1)"), QStringLiteral("IF()"),
                                QStringLiteral("#FOO!"), QStringLiteral("1+@"), QStringLiteral("XFD1+1"), deep}) {
        EXPECT_FALSE(book.SetFormulaRC(10, 10, text)) << text.toStdString();
        EXPECT_FALSE(book.LastError().isEmpty());
        EXPECT_EQ(book.NumberRC(10, 10), 42) << text.toStdString();
    }
}

TEST_F(FormulaEval, FormulaTextIsKeptInStandardForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"=sum( a1 : a3 )", "SUM(A1:A3)"},
        {"IF(ISERROR(H10/E10),\"-\",H10/E10)", "IF(ISERROR(H10/E10),\"-\",H10/E10)"},
        {"$a$1+b$2", "$A$1+B$2"},
        {"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"-(1+2)%", "-(1+2)%"},
        {"a3:a1", "A1:A3"},
    };
    for (const auto& [input, stored] : cases) {
        ASSERT_TRUE(book.SetFormulaRC(10, 10, QString::fromUtf8(input))) << input;
        EXPECT_EQ(book.FormulaRC(10, 10), QString::fromUtf8(stored));
        EXPECT_EQ(book.FormulaLocalRC(10, 10), QString::fromUtf8(stored));
    }
}

TEST(Recalculation, FollowsDependenciesInOrder)
{
    TF1Book book;
    book.SetNumberRC(1, 1, 10);
    ASSERT_TRUE(book.SetFormulaRC(4, 1, "A3*2"));   // written before its precedents
    ASSERT_TRUE(book.SetFormulaRC(3, 1, "SUM(A1:A2)"));
    ASSERT_TRUE(book.SetFormulaRC(2, 1, "A1+1"));
    EXPECT_EQ(book.NumberRC(4, 1), 42);
    book.SetNumberRC(1, 1, 20);
    EXPECT_EQ(book.NumberRC(2, 1), 21);
    EXPECT_EQ(book.NumberRC(3, 1), 41);
    EXPECT_EQ(book.NumberRC(4, 1), 82);
    book.SetTextRC(1, 1, QString());                 // emptying a cell recomputes too
    EXPECT_EQ(book.NumberRC(4, 1), 2);
    book.SetNumberRC(2, 1, 5);                       // a number replaces the formula
    EXPECT_EQ(book.FormulaRC(2, 1), QString());
    EXPECT_EQ(book.NumberRC(4, 1), 10);
}

TEST(Recalculation, ACycleGivesAnErrorAndEnds)
{
    TF1Book book;
    ASSERT_TRUE(book.SetFormulaRC(1, 1, "B1+1"));
    ASSERT_TRUE(book.SetFormulaRC(1, 3, "A1*2"));
    ASSERT_TRUE(book.SetFormulaRC(1, 2, "A1+1"));    // closes A1 -> B1 -> A1
    EXPECT_EQ(book.TypeRC(1, 1), -F1TypeError);
    EXPECT_EQ(book.TextRC(1, 2), QStringLiteral("#REF!"));
    EXPECT_EQ(book.TextRC(1, 3), QStringLiteral("#REF!"));   // a reader of the cycle
    ASSERT_TRUE(book.SetFormulaRC(2, 1, "A2"));      // a cell that reads itself
    EXPECT_EQ(book.TextRC(2, 1), QStringLiteral("#REF!"));
    book.SetNumberRC(1, 2, 4);                       // breaking the cycle heals it
    EXPECT_EQ(book.NumberRC(1, 1), 5);
    EXPECT_EQ(book.NumberRC(1, 3), 10);
}

TEST(Recalculation, PrecisionAsDisplayedRoundsToTheFormat)
{
    TF1Book book;
    book.SetNumberRC(1, 1, 1.004);
    book.SetNumberRC(2, 1, 1.004);
    ASSERT_TRUE(book.SetFormulaRC(3, 1, "A1+A2"));
    book.SetSelection(3, 1, 3, 1);
    TF1CellFormat format;
    format.SetNumberFormat(QStringLiteral("0.00"));
    book.SetCellFormat(format);
    EXPECT_NEAR(book.NumberRC(3, 1), 2.008, 1e-12);
    book.SetPrecisionAsDisplayed(true);
    EXPECT_EQ(book.NumberRC(3, 1), 2.01);
    EXPECT_EQ(book.TextRC(3, 1), QStringLiteral("2.01"));
    book.SetPrecisionAsDisplayed(false);
    EXPECT_NEAR(book.NumberRC(3, 1), 2.008, 1e-12);
}

TEST(NumberFormats, ShownTexts)
{
    const struct {
        double Value;
        const char* Format;
        const char* Text;
    } cases[] = {
        {1234.5, "General", "1234.5"},
        {0.1 + 0.2, "General", "0.3"},
        {-3, "", "-3"},
        {1234.567, "#,##0.00", "1,234.57"},
        {-1234.567, "#,##0.00", "-1,234.57"},
        {1234567.891, "#,##0", "1,234,568"},
        {0.5, "0", "1"},
        {-0.5, "0", "-1"},
        {-0.004, "0.00", "0.00"},        // no minus sign on a zero
        {0.1234, "0.00%", "12.34%"},
        {0.125, "0%", "13%"},
        {12.3, "0.000", "12.300"},
        {12.3, "#.##", "12.3"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {0, "0.00;-0.00;\"-\"", "-"},
        {2, "0\"元\"", "2元"},
        {39813, "yyyy-mm-dd", "2008-12-31"},
        {39813, "yyyy\"年\"m\"月\"d\"日\"", "2008年12月31日"},
        {39813, "yyyy年m月d日", "2008年12月31日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.Value, QString::fromUtf8(c.Format)), QString::fromUtf8(c.Text))
            << c.Value << " " << c.Format;
}

} // namespace
