// The formula engine against known spreadsheet results.
#include "F1Book.h"
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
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
    case TSheetValue::Kind::Number: return "number " + QString::number(v.AsNumber(), 'g', 17).toStdString();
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
        return v.IsNumber() && v.AsNumber() == *n;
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

// Amounts that add up in decimal but not in binary, H1..H3 = 0.1, 0.2, 0.3: spreadsheets compare
// at 15 significant digits and take a sum or difference that is zero to 15 digits as 0.
TEST_F(FormulaEval, AmountsCompareAtFifteenSignificantDigits)
{
    book.SetNumberRC(1, 8, 0.1);
    book.SetNumberRC(2, 8, 0.2);
    book.SetNumberRC(3, 8, 0.3);
    const TEvalCase cases[] = {
        {"H1+H2=H3", true},
        {"IF(H1+H2-H3>0,\"应补\",\"无\")", QStringLiteral("无")},
        {"H1+H2-H3", 0.0},
        {"H3-H1-H2", 0.0},
        {"H1+H2<H3", false},
        {"H1+H2>=H3", true},
        {"H1*3<>H3", false},
        {"0.29*100=29", true},
        {"1-0.9=0.1", true},
        {"SUM(H1,H2,-H3)", 0.0},
        {"SUM(H1:H2)-H3", 0.0},
        {"H1+H2-H3+1E-17", 1e-17},          // the 0 is exact; what follows counts
        {"1+1E-15-1", 0.0},                 // below the 15th digit
        {"1+1E-14-1", 1 + 1e-14 - 1},       // in the 15th digit: a real difference
        {"0.3=0.30000000000001", false},
        {"ROUND(H1+H2,15)=H3", true},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

// 2,000 cent amounts whose plain binary running sum drifts past the 15th digit of their exact
// decimal total (99,399.57).
TEST(Recalculation, ASumOfManyAmountsEqualsItsDecimalTotal)
{
    TF1Book book;
    std::mt19937 random(4);
    long long cents = 0;
    book.BeginUpdate();
    for (int row = 1; row <= 2000; ++row) {
        const int amount = int(random() % 9999) + 1;
        cents += amount;
        book.SetNumberRC(row, 13, amount / 100.0);
    }
    book.EndUpdate();
    const QString total = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(total, QStringLiteral("99399.57"));
    ASSERT_TRUE(book.SetFormulaRC(1, 1, QStringLiteral("SUM(M1:M2000)=") + total));
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("TRUE"));
    ASSERT_TRUE(book.SetFormulaRC(1, 2, QStringLiteral("SUM(M1:M2000)-") + total));
    EXPECT_EQ(book.NumberRC(1, 2), 0);
    ASSERT_TRUE(book.SetFormulaRC(1, 3, QStringLiteral("SUM(M1:M2000)")));
    EXPECT_EQ(book.TextRC(1, 3), total);
}

// INT and MOD read their argument at 15 significant digits, as ROUNDDOWN does.
TEST_F(FormulaEval, IntAndModIgnoreBinaryNoise)
{
    const TEvalCase cases[] = {
        {"INT(0.29*100)", 29.0},
        {"INT(33.3*100)", 3330.0},
        {"INT(-0.29*100)", -29.0},
        {"ROUNDDOWN(0.29*100,0)", 29.0},
        {"ROUNDUP(0.29*100,0)", 29.0},
        {"MOD(0.29*100,1)", 0.0},
        {"MOD(-0.29*100,1)", 0.0},
        {"MOD(0.3,0.1)", 0.0},
        {"MOD(7.1,1)", 7.1 - 7},            // a real remainder stays
        {"MOD(5,-3)", -1.0},
        {"INT(1E300)", 1e300},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

// Whole numbers carry no binary noise: beyond 15 digits they still compare, add and divide
// exactly, and a remainder lies from 0 up to the divisor, on the divisor's side of 0.
TEST_F(FormulaEval, WholeNumbersStayExactBeyondFifteenDigits)
{
    const TEvalCase cases[] = {
        {"MOD(1E15,7)", 6.0},
        {"MOD(1E20,3)", 1.0},                // 10^20 is held exactly
        {"MOD(2^53+1,2)", 0.0},              // 2^53+1 is held as 2^53
        {"MOD(-1E15,7)", 1.0},
        {"MOD(1E15,-7)", -1.0},
        {"MOD(-1E-20,1)", 0.0},              // not 1: never the divisor itself
        {"1E15+1=1E15", false},
        {"1E15+1>1E15", true},
        {"1E15+1-1E15", 1.0},
        {"2^53-1<>2^53", true},
        {"-1E16=-1E16-2", false},
        {"(1E15+1)*1=1E15+1", true},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

// From 15 digits on, the 15-digit reading no longer stands between INT (or ROUNDDOWN, ROUNDUP,
// ROUND) and the exact value: a fraction of a value of 10^14 or more is its own, and a whole
// number is itself.
TEST_F(FormulaEval, IntOfFifteenOrMoreDigitsIsExact)
{
    const TEvalCase cases[] = {
        {"INT(123456789012345.67)", 123456789012345.0},
        {"INT(-123456789012345.67)", -123456789012346.0},
        {"INT(100000000000000.9)", 100000000000000.0},
        {"INT(1234567890123456.5)", 1234567890123456.0},
        {"INT(-1234567890123456.5)", -1234567890123457.0},
        {"INT(12345678901234567)", 12345678901234568.0},  // held as ...568
        {"INT(2^53-1)", 9007199254740991.0},
        {"INT(99999999999999.5)", 99999999999999.0},
        {"INT(9.99999999999999E+15)", 9999999999999990.0},
        {"ROUNDDOWN(123456789012345.67,0)", 123456789012345.0},
        {"ROUNDUP(123456789012345.2,0)", 123456789012346.0},
        {"ROUND(123456789012345.4,0)", 123456789012345.0},
        {"ROUND(12345678901234567,0)", 12345678901234568.0},
        {"ROUNDDOWN(12345678901234567,2)", 12345678901234568.0},
        {"ROUNDDOWN(12345678901234567,-1)", 12345678901234560.0},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

// COUNT counts the numbers of the whole range; other aggregates give the first error of the range
// read row by row.
TEST(Recalculation, RangesAreReadRowByRowAndCountSeesEveryNumber)
{
    TF1Book book;
    const char* column[] = {"1", "#N/A", "2", "3", "#DIV/0!", "4"};
    for (int row = 1; row <= 6; ++row)
        book.SetEntryRC(row, 1, QString::fromLatin1(column[row - 1]));
    book.SetEntryRC(1, 3, QStringLiteral("#NULL!"));     // C1: first in row order over B1:C6
    book.SetEntryRC(2, 2, QStringLiteral("#NUM!"));
    const std::pair<const char*, const char*> cases[] = {
        {"COUNT(A1:A6)", "4"},
        {"COUNT(A1:C6)", "4"},
        {"COUNT(1,\"a\",1/0,\"2\",TRUE)", "3"},
        {"SUM(A1:A6)", "#N/A"},
        {"SUM(A3:A6)", "#DIV/0!"},
        {"MAX(B1:C6)", "#NULL!"},
        {"AVERAGE(A3:A4)", "2.5"},
    };
    for (const auto& [formula, shown] : cases) {
        ASSERT_TRUE(book.SetFormulaRC(10, 10, QString::fromLatin1(formula)));
        EXPECT_EQ(book.TextRC(10, 10), QString::fromLatin1(shown)) << formula;
    }
}

// Nothing that is not a finite number is ever stored: such a result is #NUM!.
TEST_F(FormulaEval, ResultsBeyondTheRangeOfNumbersAreNum)
{
    const TEvalCase cases[] = {
        {"SUM(1E308,1E308)", TSheetError::Num},
        {"1E308*10", TSheetError::Num},
        {"1E308+1E308", TSheetError::Num},
        {"(-8)^(1/3)", TSheetError::Num},
        {"1E+620", TSheetError::Num},        // a literal beyond doubles
        {"1E+620*0", TSheetError::Num},
        {"ROUND(1,1E+57)", TSheetError::Num},
        {"ROUNDUP(1.5,-400)", TSheetError::Num},
        {"\"inf\"+1", TSheetError::Value},
        {"\"nan\"+1", TSheetError::Value},
        {"\"1e999\"+1", TSheetError::Value},
        {"ROUND(1.5,400)", 1.5},            // nothing to round at that place
        {"ROUND(1E300,10)", 1e300},
        {"ROUND(-1.5,400)", -1.5},
        {"ROUND(1.5,-400)", 0.0},
        {"TEXT(1E300,\"yyyy-mm-dd\")", QStringLiteral("#######")},   // no date
        {"1E-400", 0.0},                    // too small to hold
    };
    for (const auto& c : cases)
        CheckEval(c);
    EXPECT_EQ(book.FormulaRC(10, 10), QStringLiteral("1E-400"));
    ASSERT_TRUE(book.SetFormulaRC(10, 10, QStringLiteral("=1E+620")));
    EXPECT_EQ(book.FormulaRC(10, 10), QStringLiteral("1E+620"));   // kept as written
    EXPECT_EQ(book.TextRC(10, 10), QStringLiteral("#NUM!"));
    book.SetNumberRC(10, 11, std::numeric_limits<double>::infinity());
    EXPECT_EQ(book.TextRC(10, 11), QStringLiteral("#NUM!"));
    book.SetNumberRC(10, 11, std::nan(""));
    EXPECT_EQ(book.TypeRC(10, 11), F1TypeError);
}

// Texts that read as numbers convert in arithmetic, with thousands separators and percent.
TEST_F(FormulaEval, NumericTextsConvert)
{
    const TEvalCase cases[] = {
        {"\"1,234\"+1", 1235.0},
        {"\"50%\"+1", 1.5},
        {"\"-50%\"+0", -0.5},
        {"\"1,234,567.5\"+0", 1234567.5},
        {"\" 12 \"+0", 12.0},
        {"\"1e3\"+0", 1000.0},
        {"\"+5\"*1", 5.0},
        {"\".5\"+0", 0.5},
        {"\"5.\"+0", 5.0},
        {"\"1,23\"+0", TSheetError::Value},
        {"\"1234,567\"+0", TSheetError::Value},
        {"\",123\"+0", TSheetError::Value},
        {"\"12%%\"+0", TSheetError::Value},
        {"\"0x10\"+0", TSheetError::Value},
        {"\"1 234\"+0", TSheetError::Value},
        {"\"\"+0", TSheetError::Value},
    };
    for (const auto& c : cases)
        CheckEval(c);
}

// Numbers as text: whole numbers in full below 2^53, others to 15 significant digits.
TEST_F(FormulaEval, NumbersJoinedToTextShowFifteenDigits)
{
    const TEvalCase cases[] = {
        {"(1E15+1)&\"\"", QStringLiteral("1000000000000001")},
        {"2^50&\"\"", QStringLiteral("1125899906842624")},
        {"999999.999999999&\"\"", QStringLiteral("999999.999999999")},
        {"1/3&\"\"", QStringLiteral("0.333333333333333")},
        {"2/3*1000000&\"\"", QStringLiteral("666666.666666667")},
        {"100000000000000.5&\"\"", QStringLiteral("100000000000001")},
        {"(0.1+0.2)&\"\"", QStringLiteral("0.3")},
        {"-0.1-0.2&\"\"", QStringLiteral("-0.3")},
        {"1E20&\"\"", QStringLiteral("1E+20")},
        {"123456789012345678&\"\"", QStringLiteral("1.23456789012346E+17")},
        {"0.000000001&\"\"", QStringLiteral("0.000000001")},
        {"1.5E-10&\"\"", QStringLiteral("1.5E-10")},
        {"LEN(1/3)", 17.0},
    };
    for (const auto& c : cases)
        CheckEval(c);
    book.SetNumberRC(10, 11, 999999.999999999);
    EXPECT_EQ(book.TextRC(10, 11), QStringLiteral("999999.999999999"));
}

// Error values are read as the longest error text written: "#N/A/2" is #N/A divided by 2.
TEST_F(FormulaEval, ErrorLiteralsEndWhereTheirTextEnds)
{
    const TEvalCase cases[] = {
        {"#N/A/2", TSheetError::NA},
        {"#div/0!+1", TSheetError::DivZero},
        {"ISERROR(#NUM!)*2", 2.0},
        {"IFERROR(#N/A,\"-\")", QStringLiteral("-")},
    };
    for (const auto& c : cases)
        CheckEval(c);
    ASSERT_TRUE(book.SetFormulaRC(10, 10, QStringLiteral("#N/A/2")));
    EXPECT_EQ(book.FormulaRC(10, 10), QStringLiteral("#N/A/2"));
}

// Input methods type the full-width forms of digits, letters and signs: outside quoted texts they
// read as ASCII, and the formula keeps its ASCII text. No other digit is a number.
TEST_F(FormulaEval, FullWidthFormsReadAsAscii)
{
    const TEvalCase cases[] = {
        {"＝１２＋１", 13.0},
        {"１．５＊２－Ａ１", 2.0},
        {"ＳＵＭ（Ａ１：Ａ３）　＞　５", true},
        {"１Ｅ３", 1000.0},
        {"＂１２＂＆\"＂\"", QStringLiteral("１２＂")},   // inside quotes as typed
    };
    for (const auto& c : cases)
        CheckEval(c);
    ASSERT_TRUE(book.SetFormulaRC(10, 10, QStringLiteral("＝１２＋ａ１")));
    EXPECT_EQ(book.FormulaRC(10, 10), QStringLiteral("12+A1"));
    for (const char16_t* other : {u"=١٢+1", u"=१२", u"=1٢"}) {
        SCOPED_TRACE(QString::fromUtf16(other).toStdString());
        EXPECT_FALSE(book.SetFormulaRC(10, 11, QString::fromUtf16(other)));
        EXPECT_TRUE(book.LastError().contains(QStringLiteral("无法识别的字符"))) << book.LastError().toStdString();
    }
    EXPECT_EQ(book.TypeRC(10, 11), F1TypeEmpty);
}

// IF and IFERROR take only the branch they need; what they give may be a reference.
TEST_F(FormulaEval, IfTakesOneBranch)
{
    const TEvalCase cases[] = {
        {"IF(A1=1,\"one\",1/0)", QStringLiteral("one")},
        {"IF(A1=2,1/0,\"other\")", QStringLiteral("other")},
        {"IF(A1=2,1/0)", false},
        {"IF(B1,1,2)", TSheetError::Value},
        {"IF(A1,B2,1)", 0.0},                // an empty cell reads as 0
        {"IF(A1,A2)+IF(C1,5,A3)", 5.0},
        {"IFERROR(A1:A3,7)", 7.0},
        {"IFERROR(A2,1/0)", 2.0},
        {"IFERROR(IF(A1>0,1/0,1),IF(C1,8,9))", 9.0},
        {"SUM(IF(A1,A1:A3,0),1)", 7.0},
        {"IF(TRUE)", true},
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
        {"1.4999999999999998+0.1", "1.4999999999999998+0.1"},   // literals in full
        {"1.50*1e20", "1.5*1E+20"},
        {"if(a1>0,1,if(a2,2))", "IF(A1>0,1,IF(A2,2))"},
        {"IFERROR(1/0,\"-\")", "IFERROR(1/0,\"-\")"},
    };
    for (const auto& [input, stored] : cases) {
        ASSERT_TRUE(book.SetFormulaRC(10, 10, QString::fromUtf8(input))) << input;
        EXPECT_EQ(book.FormulaRC(10, 10), QString::fromUtf8(stored));
        EXPECT_EQ(book.FormulaLocalRC(10, 10), QString::fromUtf8(stored));
    }
}

// Formulas of any length evaluate, print, copy and are freed in loops: 16,000 additions and
// 32,000 percent signs (which used to overflow the stack).
TEST(FormulaSize, LongChainsOfOperatorsWork)
{
    TF1Book book;
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 16000; ++i)
        sum += QStringLiteral("+1");
    ASSERT_TRUE(book.SetFormulaRC(2, 1, sum)) << book.LastError().toStdString();
    EXPECT_EQ(book.NumberRC(2, 1), 16001);
    EXPECT_EQ(book.FormulaRC(2, 1), sum);
    const QString percent = QStringLiteral("1") + QString(32000, u'%');
    ASSERT_TRUE(book.SetFormulaRC(2, 2, percent));
    EXPECT_EQ(book.NumberRC(2, 2), 0);
    EXPECT_EQ(book.FormulaRC(2, 2), percent);
    book.InsertRange(1, -1, 1, 0, F1ShiftRows);          // every formula is adjusted
    EXPECT_EQ(book.NumberRC(3, 1), 16001);
    book.SetTextRC(3, 1, QString());
    book.SetTextRC(3, 2, QString());
    EXPECT_EQ(book.TypeRC(3, 1), F1TypeEmpty);
    // Nesting still recurses while parsing, and is refused past its bound.
    EXPECT_FALSE(book.SetFormulaRC(1, 1, QString(201, u'-') + u'1'));
    EXPECT_TRUE(book.LastError().contains(QStringLiteral("公式嵌套太深")));
    EXPECT_TRUE(book.SetFormulaRC(1, 1, QString(150, u'-') + u'1'));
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
