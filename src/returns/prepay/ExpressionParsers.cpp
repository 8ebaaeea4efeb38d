/*
 * Turns a formula text into a tree of TExpUnit nodes and computes its value. SetExpression encodes
 * the text and descends through ParseExpression, ParseTerm and ParseFactor, which share the read
 * position and the nesting depth and collect the variables by index. The caller then gives the
 * variables their values and calls Evaluate, which leaves the tree unchanged and so can be
 * repeated with other values. Syntax errors travel as an exception up to SetExpression, which
 * keeps the message for Evaluate; arithmetic faults travel as ordinary return values.
 */
#include "ExpressionParsers.h"

#include "LevyNumbers.h"
#include "QvGbk.h"

#include <cmath>

namespace {

// The operator names in enumeration order; without "op" they are the function names.
const char* const OperatorNames[] = {
    "none", "const", "var", "plus", "minus", "mul", "div", "power", "neg",
    "abs", "inc", "dec", "cos", "sin", "exp", "ln", "sqr", "sqrt", "sign",
};

const QString InvalidExpression = QStringLiteral("Invalid expression.");
const QString InvalidOperator = QStringLiteral("Invalid operator: ");
const QString ZeroDivide = QStringLiteral("Floating point division by zero");
const QString InvalidOperation = QStringLiteral("Invalid floating point operation");
const QString Overflow = QStringLiteral("Floating point overflow");
const QString TooDeep = QStringLiteral("公式嵌套太深（最多 %1 层）").arg(MaxExpressionDepth);

// A syntax error on its way out of the recursive descent; it never leaves this unit.
struct TParseFailure {
    QString Message;
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// Name characters other than "!" and double-byte characters.
bool IsPlainNameChar(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '\'' || c == '[' || c == ']';
}

// Arithmetic in extended precision with its faults as values.
struct TValue {
    bool Ok = true;
    long double Number = 0;
    QString Error;
};
TValue Fault(const QString& error) { return TValue{false, 0, error}; }
// Results pass through here as they arise, so a NaN or an infinity turns into a fault at the
// operation that produced it and is not carried into the next one.
TValue Checked(long double number)
{
    if (std::isnan(number))
        return Fault(InvalidOperation);
    if (std::isinf(number))
        return Fault(Overflow);
    return TValue{true, number, QString()};
}
// The logarithm with the faults of the processor: of 0 a division by zero, below 0 invalid.
TValue Logarithm(long double x)
{
    // Tested before the call, since std::log(0) is minus infinity and Checked would report it as
    // an overflow.
    if (x == 0)
        return Fault(ZeroDivide);
    if (x < 0)
        return Fault(InvalidOperation);
    return Checked(std::log(x));
}
// The processor's sine and cosine take arguments below 2^63 in magnitude only and leave others
// unreduced; the formula language counts those as 0.
constexpr long double TrigLimit = 9223372036854775808.0L;

// The operators of a chain: left-associative, each node's left operand the chain before it.
bool IsChainOperator(TOperator op)
{
    return op == TOperator::opPlus || op == TOperator::opMinus || op == TOperator::opMul || op == TOperator::opDiv;
}

}  // namespace

TExpUnit::~TExpUnit()
{
    // Each node of the spine is unlinked before it goes, so none frees a long spine below it.
    std::unique_ptr<TExpUnit> next = std::move(Left);
    // The move empties the node's Left before the node is deleted. Right operands are still freed
    // by recursion, which the parser's nesting limit keeps shallow.
    while (next)
        next = std::move(next->Left);
}

TExpParser::TExpParser(const QString& text) { SetExpression(text); }

bool TExpParser::SetExpression(const QString& text)
{
    // A text that differs only in case keeps the tree, the variables and the values already set,
    // and reports the outcome of the earlier parse.
    if (text.compare(m_expression, Qt::CaseInsensitive) == 0)
        return m_parseError.isEmpty();
    m_root.reset();
    m_variables.clear();
    m_parseError.clear();
    m_expression = text;
    // Positions in the parser are byte offsets into this encoded text, not character indexes of
    // the QString.
    m_bytes = GbkEncode(text);
    m_position = 0;
    m_depth = 0;
    // An empty text is valid: the tree stays empty and Evaluate gives 0.
    if (text.isEmpty())
        return true;
    try {
        m_root = ParseExpression();
    } catch (const TParseFailure& failure) {
        // Variables met before the error stay listed, but there is no tree, and Evaluate returns
        // the message.
        m_root.reset();
        m_parseError = failure.Message;
    }
    return m_parseError.isEmpty();
}

QString TExpParser::VariableName(int index) const
{
    return index >= 0 && index < m_variables.size() ? m_variables[index].Name : QString();
}

int TExpParser::IndexOfVariable(const QString& name) const
{
    for (int i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TExpParser::SetVariable(const QString& name, const QString& valueText)
{
    const int index = IndexOfVariable(name);
    // A name that does not occur in the formula is ignored, because the parser alone adds
    // variables.
    if (index >= 0)
        m_variables[index] = TVariable{name, valueText};
}

void TExpParser::SetVariableValue(const QString& name, double value)
{
    // Values are held as text, so the number is written out here and parsed again during
    // evaluation.
    SetVariable(name, FloatToStrGeneral(value));
}

// Repeated names share one entry, compared without regard to case. Variable nodes hold the
// returned index, so entries may be appended but not removed or reordered while the tree lives.
int TExpParser::AddVariable(const QString& name)
{
    const int index = IndexOfVariable(name);
    if (index >= 0)
        return index;
    m_variables.append(TVariable{name, QString()});
    return static_cast<int>(m_variables.size()) - 1;
}

// --- scanning ----------------------------------------------------------------------------------

char TExpParser::CurrentChar() const { return m_position < m_bytes.size() ? m_bytes[m_position] : '\0'; }

// Classifies what comes next without consuming it: only blanks are skipped, so the parsing methods
// can call it repeatedly at one place.
TExpParser::TToken TExpParser::NextToken()
{
    while (m_position < m_bytes.size() && (m_bytes[m_position] == ' ' || m_bytes[m_position] == '\t'))
        ++m_position;
    if (m_position >= m_bytes.size())
        return TToken::End;
    const char c = m_bytes[m_position];
    // A double-byte character may continue a name but not begin one; at the start of an operand it
    // comes out as Char and ends in an invalid expression.
    if (IsLetter(c) || c == '_' || c == '[' || c == '\'')
        return TToken::Name;
    if (IsDigit(c)) {
        // Digits followed by name characters up to a "!" begin a cell reference ("1100!F18").
        int i = m_position + 1;
        while (i < m_bytes.size() && IsPlainNameChar(m_bytes[i]))
            ++i;
        // In "12A" no "!" follows, so the token is the number 12, and the A after it makes the
        // expression invalid.
        return i < m_bytes.size() && m_bytes[i] == '!' ? TToken::Name : TToken::Number;
    }
    return TToken::Char;
}

QString TExpParser::ReadName()
{
    const int start = m_position;
    while (m_position < m_bytes.size()) {
        const char c = m_bytes[m_position];
        if (IsPlainNameChar(c) || c == '!') {
            ++m_position;
        } else if (IsHighByte(c) && m_position + 1 < m_bytes.size() && IsHighByte(m_bytes[m_position + 1])) {
            // Both bytes are taken together, so the name does not end in the middle of such a
            // character.
            m_position += 2;
        } else {
            break;
        }
    }
    return GbkDecode(m_bytes.mid(start, m_position - start));
}

QString TExpParser::ReadNumber()
{
    const int start = m_position;
    // There is no exponent form: "1e5" reads as 1 followed by a name, which is an error. The
    // number of decimal points is not checked here.
    while (m_position < m_bytes.size() && (IsDigit(m_bytes[m_position]) || m_bytes[m_position] == '.'))
        ++m_position;
    return QString::fromLatin1(m_bytes.mid(start, m_position - start));
}

// --- parsing -----------------------------------------------------------------------------------

std::unique_ptr<TExpUnit> TExpParser::ParseExpression()
{
    std::unique_ptr<TExpUnit> node = ParseTerm();
    for (;;) {
        const TToken token = NextToken();
        if (token == TToken::End)
            return node;
        const char c = CurrentChar();
        if (token == TToken::Char && c == ')') {
            // The closing parenthesis is consumed here and not by ParseFactor, which consumed the
            // opening one, so the caller goes on right after it.
            ++m_position;
            return node;
        }
        if (token != TToken::Char || (c != '+' && c != '-'))
            throw TParseFailure{InvalidExpression};
        auto op = std::make_unique<TExpUnit>();
        op->Op = c == '+' ? TOperator::opPlus : TOperator::opMinus;
        op->Text = QString(QLatin1Char(c));
        // The tree built so far becomes the left operand, which makes the operators
        // left-associative: 9-4-2 is (9-4)-2 = 3.
        op->Left = std::move(node);
        ++m_position;
        // The right operand is a whole term, so * and / bind tighter than + and -, and it may
        // carry its own sign: 2--3 is 5.
        op->Right = ParseTerm();
        node = std::move(op);
    }
}

std::unique_ptr<TExpUnit> TExpParser::ParseTerm()
{
    bool negative = false;
    if (NextToken() == TToken::Char && (CurrentChar() == '+' || CurrentChar() == '-')) {
        negative = CurrentChar() == '-';
        ++m_position;
    }
    std::unique_ptr<TExpUnit> node = ParseFactor();
    while (NextToken() == TToken::Char && (CurrentChar() == '*' || CurrentChar() == '/')) {
        auto op = std::make_unique<TExpUnit>();
        op->Op = CurrentChar() == '*' ? TOperator::opMul : TOperator::opDiv;
        op->Text = QString(QLatin1Char(CurrentChar()));
        op->Left = std::move(node);
        ++m_position;
        op->Right = ParseFactor();
        node = std::move(op);
    }
    // The sign covers the whole term and not just its first factor: -2^2 is -(2^2) = -4.
    if (negative) {
        auto neg = std::make_unique<TExpUnit>();
        neg->Op = TOperator::opNeg;
        neg->Text = QStringLiteral("-");
        neg->Left = std::move(node);
        node = std::move(neg);
    }
    return node;
}

std::unique_ptr<TExpUnit> TExpParser::ParseFactor()
{
    // Every nesting (a parenthesis, a function's argument, a power's exponent) passes here.
    struct TNesting {
        // The destructor lowers the depth on a return and on a thrown failure alike, so the count
        // always matches the calls still open.
        int& Depth;
        explicit TNesting(int& depth) : Depth(++depth) {}
        ~TNesting() { --Depth; }
    } nesting(m_depth);
    // The limit bounds the recursion of parsing, and with it that of evaluating and freeing the
    // tree, so a deeply nested formula gives an error message instead of exhausting the stack.
    if (m_depth > MaxExpressionDepth)
        throw TParseFailure{TooDeep};
    std::unique_ptr<TExpUnit> node;
    const TToken token = NextToken();
    if (token == TToken::Name) {
        const QString name = ReadName();
        node = std::make_unique<TExpUnit>();
        // A name opening with an apostrophe is a constant, so it does not appear among the
        // variables. Its text keeps the apostrophe.
        if (name.startsWith(u'\'')) {
            node->Op = TOperator::opConst;
            node->Text = name;
        } else {
            int function = -1;
            for (int i = 0; i < int(std::size(OperatorNames)); ++i)
                if (name.compare(QLatin1String(OperatorNames[i]), Qt::CaseInsensitive) == 0)
                    function = i;
            if (function >= 0) {
                // The position in OperatorNames is used as the enumeration value, so the table and
                // TOperator must stay in the same order. All names in the table are reserved,
                // "plus" as well as "sqrt": without a parenthesis after them they are an error and
                // not a variable.
                node->Op = static_cast<TOperator>(function);
                node->Text = name;
                if (NextToken() != TToken::Char || CurrentChar() != '(')
                    throw TParseFailure{InvalidOperator + name};
                ++m_position;
                node->Left = ParseExpression();
            } else {
                node->Op = TOperator::opVar;
                // The node stores the variable's index as decimal text, not its name.
                node->Text = QString::number(AddVariable(name));
            }
        }
    } else if (token == TToken::Number) {
        node = std::make_unique<TExpUnit>();
        node->Op = TOperator::opConst;
        node->Text = ReadNumber();
    } else if (token == TToken::Char && CurrentChar() == '(') {
        ++m_position;
        // Parentheses leave no node of their own; the shape of the tree carries the grouping.
        node = ParseExpression();
    }
    while (NextToken() == TToken::Char && CurrentChar() == '^') {
        auto power = std::make_unique<TExpUnit>();
        power->Op = TOperator::opPower;
        power->Text = QStringLiteral("^");
        power->Left = std::move(node);
        ++m_position;
        // The recursive call also takes any further "^", so powers group from the right: 2^3^2 is
        // 2^(3^2), about 512. Each exponent counts as one more level of nesting.
        power->Right = ParseFactor();
        node = std::move(power);
    }
    return node;
}

// --- evaluation --------------------------------------------------------------------------------

namespace {

TValue EvaluateNode(const TExpUnit* node, const QList<QString>& values);

TValue Combine(TOperator op, long double a, long double b)
{
    switch (op) {
    case TOperator::opPlus: return Checked(a + b);
    case TOperator::opMinus: return Checked(a - b);
    case TOperator::opMul: return Checked(a * b);
    default:
        // Checked before dividing, so the cause is named: 0/0 is an invalid operation and 5/0 a
        // division by zero.
        if (b == 0)
            return Fault(a == 0 ? InvalidOperation : ZeroDivide);
        return Checked(a / b);
    }
}

// A chain "a+b-c*d..." is a left spine of operator nodes: its first operand is found by walking
// down the spine, then each operator takes its right operand in turn (left before right).
TValue EvaluateChain(const TExpUnit* node, const QList<QString>& values)
{
    // A list replaces recursion here, so a sum of thousands of terms does not deepen the stack.
    QList<const TExpUnit*> spine;
    for (; node && IsChainOperator(node->Op); node = node->Left.get())
        spine.append(node);
    TValue value = EvaluateNode(node, values);
    // The list runs from the top operator down, so it is applied in reverse. For 8-3*2+1 it holds
    // + and -: the first operand is 8, then 8-6 = 2, then 2+1 = 3; the product is a right operand
    // with a chain of its own. The first fault ends the loop.
    for (auto it = spine.crbegin(); it != spine.crend() && value.Ok; ++it) {
        const TValue right = EvaluateNode((*it)->Right.get(), values);
        if (!right.Ok)
            return right;
        value = Combine((*it)->Op, value.Number, right.Number);
    }
    return value;
}

TValue EvaluateNode(const TExpUnit* node, const QList<QString>& values)
{
    // An absent node counts as 0, which is also how an empty formula gets its value.
    if (!node)
        return TValue{};
    using enum TOperator;
    if (node->Op == opConst)
        return TValue{true, StrToFloatDef(node->Text), QString()};
    if (node->Op == opVar) {
        bool ok = false;
        const int index = node->Text.toInt(&ok);
        if (!ok)
            return Fault(QStringLiteral("'%1' is not a valid integer value").arg(node->Text));
        // An index outside the list yields an empty string from QList::value, the same text as a
        // variable that was given no value.
        return TValue{true, StrToFloatDef(values.value(index)), QString()};
    }
    if (IsChainOperator(node->Op))
        return EvaluateChain(node, values);
    switch (node->Op) {
    case opPower: {
        // The exponent first, then the base: the power is taken through the logarithm.
        const TValue exponent = EvaluateNode(node->Right.get(), values);
        if (!exponent.Ok)
            return exponent;
        const TValue base = EvaluateNode(node->Left.get(), values);
        if (!base.Ok)
            return base;
        // Going through the logarithm restricts the base to positive numbers: (-2)^2 is an invalid
        // operation and 0^2 a division by zero, while sqr(-2) gives 4.
        const TValue logarithm = Logarithm(base.Number);
        return logarithm.Ok ? Checked(std::exp(exponent.Number * logarithm.Number)) : logarithm;
    }
    default:
        break;
    }
    // What remains takes a single operand, kept in Left; its fault is passed up unchanged.
    const TValue arg = EvaluateNode(node->Left.get(), values);
    if (!arg.Ok)
        return arg;
    const long double x = arg.Number;
    switch (node->Op) {
    case opNone: return TValue{};
    case opNeg: return Checked(-x);
    case opAbs: return Checked(std::fabs(x));
    case opInc: return Checked(x + 1);
    case opDec: return Checked(x - 1);
    case opCos: return std::fabs(x) < TrigLimit ? Checked(std::cos(x)) : TValue{};
    case opSin: return std::fabs(x) < TrigLimit ? Checked(std::sin(x)) : TValue{};
    case opExp: return Checked(std::exp(x));
    case opLn: return Logarithm(x);
    case opSqr: return Checked(x * x);
    case opSqrt: return x < 0 ? Fault(InvalidOperation) : Checked(std::sqrt(x));
    case opSign: {
        // The sign is taken after rounding to double, so a value too small for a double counts as
        // 0.
        const double rounded = static_cast<double>(x);
        return TValue{true, rounded > 0 ? 1.0L : (rounded < 0 ? -1.0L : 0.0L), QString()};
    }
    default: return TValue{};
    }
}

}  // namespace

TExpResult TExpParser::Evaluate() const
{
    if (!m_parseError.isEmpty())
        return TExpResult{false, 0, m_parseError};
    // The values are listed in the order of m_variables, which is what the indexes in the variable
    // nodes refer to.
    QList<QString> values;
    values.reserve(m_variables.size());
    for (const TVariable& variable : m_variables)
        values.append(variable.Value);
    const TValue value = EvaluateNode(m_root.get(), values);
    if (!value.Ok)
        return TExpResult{false, 0, value.Error};
    const double result = static_cast<double>(value.Number);
    // A second check is needed because the extended range can be wider than that of double:
    // exp(1000) is about 2 x 10^434, which may pass as long double but becomes infinite here.
    if (!std::isfinite(result))
        return TExpResult{false, 0, Overflow};
    return TExpResult{true, result, QString()};
}
