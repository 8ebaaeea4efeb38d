// The formula language of the prepayment returns: precedence, functions, variables and errors.
#include "ExpressionParsers.h"
#include "LevyNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Evaluates a text with no variable given a value; NaN when it yields no number.
double Eval(const QString& text)
{
    TExpParser parser(text);
    const TExpResult result = parser.Evaluate();
    return result.Ok ? result.Value : std::nan("");
}

}  // namespace

TEST(ExpressionParser, PrecedenceAndAssociativity)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3},          // left-associative
        {"24/4/3", 2},
        {"2^3^2", 512},         // right-associative: 2^(3^2)
        {"-2^2", -4},           // power binds tighter than a sign
        {"-2*3", -6},           // the sign covers the whole term
        {"2*-3", -3},           // an empty factor after "*": (2*0)-3
        {"--2", -2},            // one sign only: -(empty) - 2
        {"+5", 5},
        {"1+2)+5", 3},          // an unmatched ")" ends the text
        {"(1+2", 3},            // a missing ")" at the end is accepted
        {"1+", 1},              // empty operands count as 0
        {"2*", 0},
        {")", 0},
        {"", 0},
        {" 1 +\t2 ", 3},
        {"'12'", 0},            // a quoted token is no number
        {"1.5.2", 0},           // several points: no number, 0
        {"0.25*4", 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Eval(QString::fromUtf8(c.text)), c.expected, 1e-9) << c.text;
}

TEST(ExpressionParser, Functions)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"sqrt(16)", 4}, {"SQRT(16)", 4}, {"sqr(3)", 9}, {"sign(-0.5)", -1}, {"sign(0)", 0},
        {"sign(7)", 1}, {"inc(1)", 2}, {"dec(1)", 0}, {"abs(-2.5)", 2.5}, {"abs(", 0},
        {"exp(0)", 1}, {"ln(1)", 0}, {"cos(0)", 1}, {"sin(0)", 0}, {"cos(100000000000000000000)", 0},
        // Operator names as functions: their argument as the left operand, 0 as the right.
        {"plus(5)", 5}, {"neg(3)", -3}, {"none(7)", 0}, {"const(5)", 0}, {"power(2)", 1},
        {"abs(1-3)*2", 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Eval(QString::fromUtf8(c.text)), c.expected, 1e-9) << c.text;
}

TEST(ExpressionParser, FaultsYieldNoNumber)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1/0", "Floating point division by zero"},
        {"0/0", "Invalid floating point operation"},
        {"ln(0)", "Floating point division by zero"},
        {"ln(-1)", "Invalid floating point operation"},
        {"sqrt(-4)", "Invalid floating point operation"},
        {"0^2", "Floating point division by zero"},       // the power goes through the logarithm
        {"(-8)^(1/3)", "Invalid floating point operation"},
        {"exp(100000)", "Floating point overflow"},
        {"div(5)", "Floating point division by zero"},
        {"var(1)", "'var' is not a valid integer value"},
        {"1+(2/0)*0", "Floating point division by zero"},  // a fault inside stays a fault
    };
    for (const auto& c : cases) {
        TExpParser parser(QString::fromUtf8(c.text));
        EXPECT_TRUE(parser.ParseError().isEmpty()) << c.text;
        const TExpResult result = parser.Evaluate();
        EXPECT_FALSE(result.Ok) << c.text;
        EXPECT_EQ(result.Error.toStdString(), c.error) << c.text;
    }
}

TEST(ExpressionParser, SyntaxErrorsAreKeptAndAnswered)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"foo 1", "Invalid expression."},
        {"1 2", "Invalid expression."},
        {"A,B", "Invalid expression."},
        {"abs 3", "Invalid operator: abs"},
        {"Sqrt", "Invalid operator: Sqrt"},
    };
    for (const auto& c : cases) {
        TExpParser parser;
        EXPECT_FALSE(parser.SetExpression(QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(parser.ParseError().toStdString(), c.error) << c.text;
        EXPECT_EQ(parser.Root(), nullptr);
        EXPECT_FALSE(parser.Evaluate().Ok) << c.text;
        // The same text again is not parsed anew and still answers its error.
        EXPECT_FALSE(parser.SetExpression(QString::fromUtf8(c.text).toLower()));
        EXPECT_FALSE(parser.Evaluate().Ok);
    }
    // The names met before the error stay listed.
    TExpParser parser;
    parser.SetExpression(QStringLiteral("A+B C"));
    EXPECT_EQ(parser.VariableCount(), 2);
}

// Nesting is bounded, so a hostile text is refused instead of exhausting the stack; a chain of
// operators may be of any length, and is evaluated and freed without recursion.
TEST(ExpressionParser, DeepNestingIsRefusedAndLongChainsWork)
{
    const auto repeat = [](const char* text, int times) { return QString::fromLatin1(text).repeated(times); };
    const QString tooDeep = QStringLiteral("公式嵌套太深（最多 %1 层）").arg(MaxExpressionDepth);
    const struct {
        const char* name;
        QString text;
    } refused[] = {
        {"parentheses", repeat("(", 30000) + u'1' + repeat(")", 30000)},
        {"functions", repeat("abs(", 30000) + u'1'},
        {"a power chain", repeat("2^", 40000) + u'1'},
        {"one level too many", repeat("(", MaxExpressionDepth) + u'1'},
    };
    for (const auto& c : refused) {
        TExpParser parser;
        EXPECT_FALSE(parser.SetExpression(c.text)) << c.name;
        EXPECT_EQ(parser.ParseError(), tooDeep) << c.name;
        EXPECT_FALSE(parser.Evaluate().Ok) << c.name;
    }
    EXPECT_DOUBLE_EQ(Eval(repeat("(", MaxExpressionDepth - 1) + QStringLiteral("1+2") + repeat(")", MaxExpressionDepth - 1)), 3);
    EXPECT_DOUBLE_EQ(Eval(repeat("-(", MaxExpressionDepth - 1) + u'1'), -1);

    const struct {
        QString text;
        double expected;
    } chains[] = {
        {QStringLiteral("0") + repeat("+1", 40000), 40000},
        {QStringLiteral("1000") + repeat("-1", 1000), 0},
        {QStringLiteral("1") + repeat("*2", 1000) + repeat("/2", 1000) + QStringLiteral("/4"), 0.25},
        {QStringLiteral("1") + repeat("+2*3", 1000), 6001},
    };
    for (const auto& c : chains) {
        TExpParser parser(c.text);
        ASSERT_TRUE(parser.ParseError().isEmpty()) << parser.ParseError().toStdString();
        EXPECT_DOUBLE_EQ(parser.Evaluate().Value, c.expected);
        parser.SetExpression(QStringLiteral("1"));  // the long tree is freed here
        EXPECT_DOUBLE_EQ(parser.Evaluate().Value, 1);
    }
    // A fault in the middle of a chain still ends it with the fault.
    EXPECT_TRUE(std::isnan(Eval(QStringLiteral("1") + repeat("+1", 1000) + QStringLiteral("+1/0") + repeat("+1", 1000))));
}

TEST(ExpressionParser, VariablesAreNamedCellReferences)
{
    TExpParser parser(QStringLiteral("(1100!G15+1100!F20+1100!F22)*0.25"));
    ASSERT_EQ(parser.VariableCount(), 3);
    EXPECT_EQ(parser.VariableName(0), "1100!G15");
    EXPECT_EQ(parser.VariableName(1), "1100!F20");
    EXPECT_EQ(parser.VariableName(2), "1100!F22");
    EXPECT_EQ(parser.VariableName(3), "");
    EXPECT_EQ(parser.IndexOfVariable(QStringLiteral("1100!f20")), 1);
    parser.SetVariableValue(QStringLiteral("1100!G15"), 100);
    parser.SetVariableValue(QStringLiteral("1100!F20"), 20.5);
    parser.SetVariable(QStringLiteral("1100!F22"), QStringLiteral("not a number"));
    parser.SetVariable(QStringLiteral("1100!F99"), QStringLiteral("7"));  // not used: ignored
    EXPECT_DOUBLE_EQ(parser.Evaluate().Value, 30.125);

    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"1100!F18[SQ]*2", {"1100!F18[SQ]"}},
        {"a+A", {"a"}},  // names are compared without regard to case
        {"GE0+1100!F24-1100!F25", {"GE0", "1100!F24", "1100!F25"}},
        {"_x+[y]+z.1", {"_x", "[y]", "z.1"}},
        {"营业收入+1", {}},  // a name never begins with a double-byte character
        {"a营业收入+1", {"a营业收入"}},
    };
    for (const auto& c : cases) {
        TExpParser names;
        names.SetExpression(QString::fromUtf8(c.text));
        QStringList found;
        for (int i = 0; i < names.VariableCount(); ++i)
            found << names.VariableName(i);
        EXPECT_EQ(found, c.names) << c.text;
    }
}

TEST(ExpressionParser, TheSameTextKeepsTheValuesAnotherClearsThem)
{
    TExpParser parser(QStringLiteral("A+B"));
    parser.SetVariableValue(QStringLiteral("A"), 1);
    parser.SetVariableValue(QStringLiteral("B"), 2);
    EXPECT_TRUE(parser.SetExpression(QStringLiteral("a+b")));
    EXPECT_DOUBLE_EQ(parser.Evaluate().Value, 3);
    parser.SetExpression(QStringLiteral("A-B"));
    EXPECT_DOUBLE_EQ(parser.Evaluate().Value, 0);
    parser.SetVariableValue(QStringLiteral("A"), 5);
    EXPECT_DOUBLE_EQ(parser.Evaluate().Value, 5);
}

TEST(ExpressionParser, ValuesTravelAsGeneralNumberTexts)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.5, "1234.5"}, {0.1 + 0.2, "0.3"}, {-2, "-2"}, {0, "0"}, {-0.0, "0"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1.5e20, "1.5E20"}, {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"}, {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStrGeneral(c.value).toStdString(), c.text) << c.value;
        EXPECT_NEAR(StrToFloatDef(QString::fromLatin1(c.text)), c.value, std::fabs(c.value) * 1e-14);
    }
    EXPECT_EQ(StrToFloatDef(QStringLiteral("abc"), -1), -1);
    EXPECT_EQ(StrToFloatDef(QStringLiteral("inf"), -1), -1);
    EXPECT_EQ(StrToFloatDef(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(StrToFloatDef(QString()), 0);
}
