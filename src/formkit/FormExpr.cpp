/*
 * Turns the text of a cell's formula into tokens and a tree, then computes it, writes it out as a
 * sheet formula, or lists the cells it reads. Parse runs Tokenize and then TParser; the tree
 * points into the tokens, so the expression keeps both. References may leave out their line or
 * column, which Resolve fills in from the cell the formula is asked for, so one parsed formula can
 * serve several cells. Evaluate works in exact amounts and ratios, EvaluateNumber in plain
 * doubles, and both get cell values through the caller's function. SheetFormula walks the tokens,
 * the other operations the tree, and they need an expression that Parse returned.
 */
#include "FormExpr.h"

#include "FormDescription.h"
#include "NumberFormat.h"
#include "SheetNumber.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bounds the recursion of TParser: each minus sign, bracket and function argument goes one level
// deeper, and Unary, which every operand passes through, refuses a level above this.
constexpr int MaximumDepth = 64;

// Brings a product or quotient that is already counted in ten-thousandths to a whole amount. A
// value that is no finite double gives 0, one too large is held at the end of the range.
TFormCurrency RoundedProduct(long double value)
{
    // nearbyintl follows the current rounding mode, by default halves to even: 2.5 units become 2
    // and 3.5 become 4. RoundAmount and RoundProduct take halves away from zero instead.
    const long double rounded = std::nearbyintl(value);
    if (!std::isfinite(static_cast<double>(rounded)))
        return 0;
    // The bound lies a little below 2^63 (about 9.223e18), since casting a value outside the
    // 64-bit range is undefined.
    if (rounded >= 9.2e18L)
        return std::numeric_limits<TFormCurrency>::max();
    if (rounded <= -9.2e18L)
        return std::numeric_limits<TFormCurrency>::min();
    return static_cast<TFormCurrency>(rounded);
}

// Halves away from zero at `digits` decimals (0 .. 4) of an amount.
TFormCurrency RoundAmount(TFormCurrency value, int digits)
{
    if (digits >= 4)
        return value;
    // The step to round to, in ten-thousandths: for 2 decimals the loop runs twice and gives 100,
    // for 0 decimals it gives 10000.
    TFormCurrency unit = 1;
    for (int i = digits; i < 4; ++i)
        unit *= 10;
    // Division cuts towards zero, so the sign is put back by hand below. At 2 decimals -12350
    // (-1.2350) gives q = -123 and rest = 50; twice the rest reaches 100, q becomes -124 and the
    // result is -12400 (-1.24).
    TFormCurrency q = value / unit;
    const TFormCurrency rest = value < 0 ? -(value % unit) : value % unit;
    if (rest * 2 >= unit)
        q += value < 0 ? -1 : 1;
    return q * unit;
}

// The exact product of two amounts, rounded once to `digits` decimals (0 .. 4), halves away
// from zero.
TFormCurrency RoundProduct(TFormCurrency a, TFormCurrency b, int digits)
{
    // The product holds the value times 10^8.
    __int128 unit = 1;
    // Scales from eight decimals straight to the wanted ones: 10^6 for 2 digits. Rounding to four
    // decimals on the way would round twice: 0.0099 x 0.5050 is 0.0049995, which gives 0.00 here,
    // but by way of 0.0050 it would give 0.01.
    for (int i = digits; i < 8; ++i)
        unit *= 10;
    // One factor is widened before multiplying; a product of two 64-bit amounts stays below 2^126
    // or equals it, so it fits 128 bits.
    const __int128 p = __int128(a) * b;
    __int128 q = p / unit;
    const __int128 rest = p < 0 ? -(p % unit) : p % unit;
    if (rest * 2 >= unit)
        q += p < 0 ? -1 : 1;
    // Back to ten-thousandths: with 2 digits a q of 32 (0.32) becomes 3200.
    for (int i = digits; i < 4; ++i)
        q *= 10;
    return SaturatedAmount(q);
}

}  // namespace

double TFormValue::AsDouble() const
{
    return Kind == TKind::Amount ? DoubleOfCurrency(Amount) : Ratio;
}

// A ratio loses what lies beyond the fourth decimal here, so a calculation that still needs those
// digits has to stay with AsDouble.
TFormCurrency TFormValue::AsAmount() const
{
    return Kind == TKind::Amount ? Amount : CurrencyOfDouble(Ratio);
}

// The test IF makes of its condition: a comparison is not required, any value other than zero
// counts as true.
bool TFormValue::IsTrue() const { return Kind == TKind::Amount ? Amount != 0 : Ratio != 0; }

// One piece of the formula's text. Text is kept for every kind because SheetFormula writes the
// formula from it and the parser names it in messages; only references are written otherwise.
struct TFormExpr::TToken {
    enum class TType { Number, Ref, Colon, Op, Open, Close, Comma, Function } Type;
    QString Text;
    TFormValue Value;
    // Kept beside Value since the two evaluations read a literal differently: Eval takes the
    // amount or ratio, EvalNumber this double.
    double Number = 0;  // a number as the sheet reads it
    int Line = 0;     // a reference: 0 for the formula's own line
    int Column = -1;  // a reference: -1 for the formula's own column
    QString Outside;  // a reference to a sheet cell outside the form ("H6" of "$H6")
};

// A node of the parsed tree. Brackets leave no node of their own; they only decide which operands
// a node gets.
struct TFormExpr::TNode {
    enum class TType { Number, Ref, Range, Negate, Binary, Call } Type;
    QString Op;  // operator or function name
    TFormValue Value;
    double Number = 0;
    // Not owned: they point at tokens held by the expression's token list, so the tree is valid
    // only as long as those tokens live. To is set for ranges alone.
    const TToken* From = nullptr;  // references and ranges
    const TToken* To = nullptr;
    QList<std::shared_ptr<TNode>> Args;
};

namespace {

using TToken = TFormExpr::TToken;
using TNode = TFormExpr::TNode;

// Cuts the text into tokens, telling them apart by their first character: digits are numbers, "$"
// a sheet cell, small letters a column, capitals a function. Column names are looked up at once
// through columnOf, so an unknown one fails here. On failure *error is set and the tokens read so
// far stay in *out.
bool Tokenize(const QString& text, const TFormExpr::TColumnOf& columnOf, QList<std::shared_ptr<TToken>>* out,
              QString* error)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Every branch moves i only after its token is accepted, so a message gives the token's first
    // character, counted from 1: in "L1+?" it is character 4.
    const auto fail = [&](const QString& reason) {
        *error = QStringLiteral("%1（第 %2 个字符）").arg(reason).arg(i + 1);
        return false;
    };
    while (i < n) {
        const QChar c = text.at(i);
        auto token = std::make_shared<TToken>();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && (text.at(j).isDigit() || text.at(j) == u'.'))
                ++j;
            token->Type = TToken::TType::Number;
            token->Text = text.mid(i, j - i);
            // The count of written decimals picks the kind: "0.25" becomes the amount 2500,
            // "0.00005" stays a ratio, as an amount could not hold it. Trailing zeros count too,
            // so "0.50000" is a ratio.
            const qsizetype point = token->Text.indexOf(u'.');
            const qsizetype decimals = point < 0 ? 0 : token->Text.size() - point - 1;
            bool ok = false;
            const double number = token->Text.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("数字“%1”有误").arg(token->Text));
            // A number of up to four decimals is an exact amount; a longer one is a ratio.
            token->Value = decimals <= 4 ? TFormValue::OfAmount(CurrencyOfDouble(number)) : TFormValue::OfRatio(number);
            token->Number = number;
            i = j;
        } else if (c == u'$') {
            // A sheet cell outside the form: letters, then the row.
            int j = i + 1;
            while (j < n && text.at(j).isUpper())
                ++j;
            // Where the letters end. For "$H6" at the start of the text this is 2 and j ends at 3.
            // Letters and digits must both be there, and the letters must name a column; Outside
            // then holds "H6" without the "$".
            const int letters = j;
            while (j < n && text.at(j).isDigit())
                ++j;
            token->Outside = text.mid(i + 1, j - i - 1);
            if (letters == i + 1 || j == letters || !SheetColumnOfName(text.mid(i + 1, letters - i - 1)))
                return fail(QStringLiteral("“%1”不是单元格").arg(text.mid(i, j - i)));
            token->Type = TToken::TType::Ref;
            token->Text = text.mid(i, j - i);
            i = j;
        } else if (c == u'L' && i + 1 < n && text.at(i + 1).isDigit()) {
            // "L12" or "L12.b". This branch has to stand before the one for capitals, which would
            // otherwise take "L12" as a function name. Without a column name Column stays -1, the
            // formula's own column.
            int j = i + 1;
            while (j < n && text.at(j).isDigit())
                ++j;
            token->Type = TToken::TType::Ref;
            token->Line = text.mid(i + 1, j - i - 1).toInt();
            if (j < n && text.at(j) == u'.') {
                int k = j + 1;
                while (k < n && text.at(k).isLower())
                    ++k;
                const QString name = text.mid(j + 1, k - j - 1);
                token->Column = columnOf(name);
                if (token->Column < 0)
                    return fail(QStringLiteral("没有名为“%1”的栏").arg(name));
                j = k;
            }
            token->Text = text.mid(i, j - i);
            i = j;
        } else if (c.isLower()) {
            int j = i;
            while (j < n && text.at(j).isLower())
                ++j;
            const QString name = text.mid(i, j - i);
            // A bare column name leaves Line at 0, so "b" means column b on the line the formula
            // is computed for.
            token->Type = TToken::TType::Ref;
            token->Column = columnOf(name);
            if (token->Column < 0)
                return fail(QStringLiteral("没有名为“%1”的栏").arg(name));
            token->Text = name;
            i = j;
        } else if (c.isUpper()) {
            int j = i;
            while (j < n && (text.at(j).isUpper() || text.at(j).isDigit()))
                ++j;
            token->Type = TToken::TType::Function;
            token->Text = text.mid(i, j - i);
            // A new function needs more than an entry here: its argument count belongs in Primary
            // and its calculation in both Eval and EvalNumber, where a name not handled earlier
            // ends up computed as MIN.
            static const QStringList known = {QStringLiteral("IF"), QStringLiteral("MAX"), QStringLiteral("MIN"),
                                              QStringLiteral("SUM"), QStringLiteral("ABS"), QStringLiteral("ROUND")};
            if (!known.contains(token->Text))
                return fail(QStringLiteral("不认识的函数“%1”").arg(token->Text));
            i = j;
        } else {
            // Two characters are tried before one, so that "<=" does not fall apart into "<" and
            // "=".
            const QString two = text.mid(i, 2);
            token->Text = QString(c);
            if (two == u"<>" || two == u"<=" || two == u">=") {
                token->Type = TToken::TType::Op;
                token->Text = two;
                i += 2;
            } else if (QStringLiteral("+-*/=<>").contains(c)) {
                token->Type = TToken::TType::Op;
                ++i;
            } else if (c == u'(') {
                token->Type = TToken::TType::Open;
                ++i;
            } else if (c == u')') {
                token->Type = TToken::TType::Close;
                ++i;
            } else if (c == u',') {
                token->Type = TToken::TType::Comma;
                ++i;
            } else if (c == u':') {
                token->Type = TToken::TType::Colon;
                ++i;
            } else {
                return fail(QStringLiteral("不能使用的字符“%1”").arg(c));
            }
        }
        out->append(token);
    }
    return true;
}

// A recursive descent over the tokens, one method per level of binding: Comparison calls Sum, Sum
// calls Product, Product calls Unary, Unary calls Primary. Each returns null after a failure, and
// its callers hand the null on. It keeps references to the token list and the error text, so both
// must outlive it.
class TParser {
public:
    TParser(const QList<std::shared_ptr<TToken>>& tokens, QString* error) : m_tokens(tokens), m_error(error) {}

    // A tree alone is not enough: tokens left over, as the second "<" in "a<b<c", make the formula
    // invalid.
    std::shared_ptr<TNode> ParseAll()
    {
        auto node = Comparison(0);
        if (node && m_at < m_tokens.size())
            return Fail(QStringLiteral("公式在“%1”处有多余的内容").arg(m_tokens[m_at]->Text));
        return node;
    }

private:
    const TToken* Peek() const { return m_at < m_tokens.size() ? m_tokens[m_at].get() : nullptr; }
    // Compares the whole text of the operator, so "<" does not match a "<=" token and the order in
    // which Comparison tries them does not matter.
    bool IsOp(const char16_t* op) const
    {
        const TToken* t = Peek();
        return t && t->Type == TToken::TType::Op && t->Text == QStringView(op);
    }
    // Keeps the first reason, so a failure met further up does not replace the one that caused it.
    // Returns null so that callers can return its result directly.
    std::shared_ptr<TNode> Fail(const QString& reason)
    {
        if (m_error->isEmpty())
            *m_error = reason;
        return nullptr;
    }
    std::shared_ptr<TNode> Binary(const QString& op, std::shared_ptr<TNode> left, std::shared_ptr<TNode> right)
    {
        if (!left || !right)
            return nullptr;
        auto node = std::make_shared<TNode>();
        node->Type = TNode::TType::Binary;
        node->Op = op;
        node->Args = {left, right};
        return node;
    }
    // The loosest level. At most one comparison is taken, without a loop; a further one needs
    // brackets.
    std::shared_ptr<TNode> Comparison(int depth)
    {
        auto left = Sum(depth);
        for (const char16_t* op : {u"=", u"<>", u"<=", u">=", u"<", u">"})
            if (left && IsOp(op)) {
                ++m_at;
                return Binary(QString::fromUtf16(op), left, Sum(depth));
            }
        return left;
    }
    // The loop makes the operators bind from the left: "a-b-c" is (a-b)-c. A failed operand makes
    // left null, which ends the loop. Product works the same way.
    std::shared_ptr<TNode> Sum(int depth)
    {
        auto left = Product(depth);
        while (left && (IsOp(u"+") || IsOp(u"-"))) {
            const QString op = Peek()->Text;
            ++m_at;
            left = Binary(op, left, Product(depth));
        }
        return left;
    }
    std::shared_ptr<TNode> Product(int depth)
    {
        auto left = Unary(depth);
        while (left && (IsOp(u"*") || IsOp(u"/"))) {
            const QString op = Peek()->Text;
            ++m_at;
            left = Binary(op, left, Unary(depth));
        }
        return left;
    }
    // A leading minus binds tighter than "*" and "/": "-a*b" is (-a)*b. The depth is checked here
    // because brackets and arguments come back through this method as well.
    std::shared_ptr<TNode> Unary(int depth)
    {
        if (depth > MaximumDepth)
            return Fail(QStringLiteral("公式嵌套太深"));
        if (IsOp(u"-")) {
            ++m_at;
            auto child = Unary(depth + 1);
            if (!child)
                return nullptr;
            auto node = std::make_shared<TNode>();
            node->Type = TNode::TType::Negate;
            node->Args = {child};
            return node;
        }
        return Primary(depth);
    }
    // Reads a number, a reference or range, a bracket or a function call. The token is consumed
    // before it is known to fit; that does no harm, as a failure ends the whole parse.
    std::shared_ptr<TNode> Primary(int depth)
    {
        const TToken* t = Peek();
        if (!t)
            return Fail(QStringLiteral("公式不完整"));
        ++m_at;
        auto node = std::make_shared<TNode>();
        switch (t->Type) {
        case TToken::TType::Number:
            node->Type = TNode::TType::Number;
            node->Value = t->Value;
            node->Number = t->Number;
            return node;
        case TToken::TType::Ref:
            node->Type = TNode::TType::Ref;
            node->From = t;
            // A reference followed by ":" becomes a range. Both ends must be cells of the form:
            // the cells between are counted in lines and columns, which a "$" cell does not have.
            if (const TToken* colon = Peek(); colon && colon->Type == TToken::TType::Colon) {
                ++m_at;
                const TToken* to = Peek();
                if (!to || to->Type != TToken::TType::Ref || !to->Outside.isEmpty() || !t->Outside.isEmpty())
                    return Fail(QStringLiteral("“:”后缺少行次"));
                ++m_at;
                node->Type = TNode::TType::Range;
                node->To = to;
            }
            return node;
        case TToken::TType::Open: {
            auto inner = Comparison(depth + 1);
            if (!inner)
                return nullptr;
            if (!Peek() || Peek()->Type != TToken::TType::Close)
                return Fail(QStringLiteral("缺少“)”"));
            ++m_at;
            return inner;
        }
        case TToken::TType::Function: {
            node->Type = TNode::TType::Call;
            node->Op = t->Text;
            if (!Peek() || Peek()->Type != TToken::TType::Open)
                return Fail(QStringLiteral("函数“%1”后缺少“(”").arg(t->Text));
            ++m_at;
            // At least one argument is required, since Comparison fails on a ")" that follows the
            // "(" directly. Eval and EvalNumber can therefore read Args[0] of any call.
            for (;;) {
                auto arg = Comparison(depth + 1);
                if (!arg)
                    return nullptr;
                node->Args.append(arg);
                const TToken* next = Peek();
                if (next && next->Type == TToken::TType::Comma) {
                    ++m_at;
                    continue;
                }
                if (next && next->Type == TToken::TType::Close) {
                    ++m_at;
                    break;
                }
                return Fail(QStringLiteral("函数“%1”的参数后缺少“)”").arg(t->Text));
            }
            const qsizetype count = node->Args.size();
            // Checked here because the evaluations index the arguments without looking at their
            // number. SUM, MAX and MIN take one or more.
            if ((node->Op == u"IF" && count != 3) || (node->Op == u"ROUND" && count != 2)
                || (node->Op == u"ABS" && count != 1))
                return Fail(QStringLiteral("函数“%1”的参数个数不对").arg(node->Op));
            return node;
        }
        default:
            return Fail(QStringLiteral("公式在“%1”处有误").arg(t->Text));
        }
    }

    const QList<std::shared_ptr<TToken>>& m_tokens;
    qsizetype m_at = 0;
    QString* m_error;
};

TFormCellRef Resolve(const TToken* ref, const TFormCellRef& at)
{
    return {ref->Line > 0 ? ref->Line : at.Line, ref->Column >= 0 ? ref->Column : at.Column};
}

// The rectangle between both ends, line by line, the ends included. They may stand in either
// order, and there is at least one cell. "L2:L5" stays in the formula's own column, as both ends
// resolve to it.
QList<TFormCellRef> RangeCells(const TNode& node, const TFormCellRef& at)
{
    const TFormCellRef from = Resolve(node.From, at);
    const TFormCellRef to = Resolve(node.To, at);
    QList<TFormCellRef> cells;
    for (int line = std::min(from.Line, to.Line); line <= std::max(from.Line, to.Line); ++line)
        for (int column = std::min(from.Column, to.Column); column <= std::max(from.Column, to.Column); ++column)
            cells.append({line, column});
    return cells;
}

// Gives -1, 0 or 1. Two amounts are compared as integers, because a large 64-bit amount is not
// exact as a double; with a ratio on either side both are compared as doubles.
int Compare(const TFormValue& a, const TFormValue& b)
{
    if (a.Kind == TFormValue::TKind::Amount && b.Kind == TFormValue::TKind::Amount)
        return a.Amount < b.Amount ? -1 : a.Amount > b.Amount ? 1 : 0;
    const double x = a.AsDouble();
    const double y = b.AsDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// The kinds of the operands decide the kind of the result. Sums stay amounts only when both are; a
// product is an amount when at least one is; an amount over an amount is a ratio, an amount over a
// ratio an amount.
TFormValue Arithmetic(const QString& op, const TFormValue& a, const TFormValue& b)
{
    using K = TFormValue::TKind;
    const bool amounts = a.Kind == K::Amount && b.Kind == K::Amount;
    if (op == u"+" || op == u"-") {
        // Added in 128 bits, so that two large amounts cannot overflow before the result is held
        // to the range.
        if (amounts)
            return TFormValue::OfAmount(
                SaturatedAmount(op == u"+" ? __int128(a.Amount) + b.Amount : __int128(a.Amount) - b.Amount));
        return TFormValue::OfRatio(op == u"+" ? a.AsDouble() + b.AsDouble() : a.AsDouble() - b.AsDouble());
    }
    if (op == u"*") {
        if (amounts)
            return TFormValue::OfAmount(MultiplyAmounts(a.Amount, b.Amount));
        // The amount is already in ten-thousandths and the ratio has no unit, so the product needs
        // no rescaling: 2.0000 x 0.33333 is 20000 x 0.33333 = 6666.6, rounded to 6667, or 0.6667.
        if (a.Kind == K::Amount)
            return TFormValue::OfAmount(RoundedProduct(static_cast<long double>(a.Amount) * b.AsDouble()));
        if (b.Kind == K::Amount)
            return TFormValue::OfAmount(RoundedProduct(static_cast<long double>(b.Amount) * a.AsDouble()));
        return TFormValue::OfRatio(a.AsDouble() * b.AsDouble());
    }
    // Division: a zero divisor gives 0.
    if (b.AsDouble() == 0)
        return a.Kind == K::Amount && b.Kind != K::Amount ? TFormValue::OfAmount(0) : TFormValue::OfRatio(0);
    // The unit cancels out: 30000 / 20000 is 1.5, the same as 3 / 2.
    if (amounts)
        return TFormValue::OfRatio(static_cast<double>(static_cast<long double>(a.Amount) / b.Amount));
    if (a.Kind == K::Amount)
        return TFormValue::OfAmount(RoundedProduct(static_cast<long double>(a.Amount) / b.AsDouble()));
    return TFormValue::OfRatio(a.AsDouble() / b.AsDouble());
}

// Computes a node from its children, with at as the cell that short references are filled in from.
// It keeps no results, so valueOf is asked again each time a cell is named.
TFormValue Eval(const TNode& node, const TFormCellRef& at, const TFormExpr::TValueOf& valueOf)
{
    switch (node.Type) {
    case TNode::TType::Number:
        return node.Value;
    case TNode::TType::Ref:
        // A cell outside the form has its value on the sheet only.
        return node.From->Outside.isEmpty() ? valueOf(Resolve(node.From, at)) : TFormValue::OfAmount(0);
    case TNode::TType::Range: {
        // A range outside SUM, MAX and MIN stands for its total. It begins as an amount and turns
        // into a ratio once a ratio is added.
        TFormValue total = TFormValue::OfAmount(0);
        for (const TFormCellRef& cell : RangeCells(node, at))
            total = Arithmetic(QStringLiteral("+"), total, valueOf(cell));
        return total;
    }
    case TNode::TType::Negate: {
        const TFormValue v = Eval(*node.Args[0], at, valueOf);
        // Held at the end of the range: -(-2^63) is no amount.
        return v.Kind == TFormValue::TKind::Amount ? TFormValue::OfAmount(SaturatedAmount(-__int128(v.Amount)))
                                                    : TFormValue::OfRatio(-v.AsDouble());
    }
    case TNode::TType::Binary: {
        const TFormValue a = Eval(*node.Args[0], at, valueOf);
        const TFormValue b = Eval(*node.Args[1], at, valueOf);
        const QString& op = node.Op;
        if (op == u"+" || op == u"-" || op == u"*" || op == u"/")
            return Arithmetic(op, a, b);
        const int c = Compare(a, b);
        if (op == u"=")
            return TFormValue::OfLogical(c == 0);
        if (op == u"<>")
            return TFormValue::OfLogical(c != 0);
        if (op == u"<")
            return TFormValue::OfLogical(c < 0);
        if (op == u"<=")
            return TFormValue::OfLogical(c <= 0);
        if (op == u">")
            return TFormValue::OfLogical(c > 0);
        return TFormValue::OfLogical(c >= 0);
    }
    case TNode::TType::Call: {
        const QString& name = node.Op;
        // Only the chosen branch is evaluated, so valueOf is not asked for the cells of the other
        // one.
        if (name == u"IF")
            return Eval(*node.Args[Eval(*node.Args[0], at, valueOf).IsTrue() ? 1 : 2], at, valueOf);
        if (name == u"ABS") {
            const TFormValue v = Eval(*node.Args[0], at, valueOf);
            return v.Kind == TFormValue::TKind::Amount ? TFormValue::OfAmount(SaturatedAmount(v.Amount < 0 ? -__int128(v.Amount) : v.Amount))
                                                        : TFormValue::OfRatio(std::fabs(v.AsDouble()));
        }
        if (name == u"ROUND") {
            // A fraction in the digits is cut off. Below, they are held to 0 .. 4 for amounts and
            // 0 .. 10 for ratios, so negative digits round to whole numbers.
            const int digits = static_cast<int>(Eval(*node.Args[1], at, valueOf).AsDouble());
            const TNode& arg = *node.Args[0];
            TFormValue v;
            // Applies only when the product is the argument itself, in brackets or not. In
            // ROUND(a*b+c,2) the product of two amounts goes through Arithmetic and is an amount
            // before c is added.
            if (arg.Type == TNode::TType::Binary && arg.Op == u"*") {
                // The product itself is rounded, as the sheet rounds it, not first held to the
                // amount unit: two amounts exactly, a ratio's product as the number it is.
                const TFormValue a = Eval(*arg.Args[0], at, valueOf);
                const TFormValue b = Eval(*arg.Args[1], at, valueOf);
                if (a.Kind == TFormValue::TKind::Amount && b.Kind == TFormValue::TKind::Amount)
                    return TFormValue::OfAmount(RoundProduct(a.Amount, b.Amount, std::clamp(digits, 0, 4)));
                v = TFormValue::OfRatio(a.AsDouble() * b.AsDouble());
            } else {
                v = Eval(arg, at, valueOf);
            }
            if (v.Kind == TFormValue::TKind::Amount)
                return TFormValue::OfAmount(RoundAmount(v.Amount, std::clamp(digits, 0, 4)));
            // As spreadsheets do: the number is read at 15 significant digits before it is
            // rounded, so that 0.285 rounds to 0.29 although its binary value lies below.
            const double scale = std::pow(10.0, std::clamp(digits, 0, 10));
            const double scaled = QString::number(v.AsDouble() * scale, 'g', 15).toDouble();
            return TFormValue::OfRatio(std::round(scaled) / scale);
        }
        // SUM, MAX, MIN over values and ranges.
        QList<TFormValue> values;
        for (const auto& arg : node.Args) {
            // Here a range gives its cells one by one instead of its total, so MAX(L1:L3) is the
            // largest of three cells, while ABS(L1:L3) takes the size of their sum.
            if (arg->Type == TNode::TType::Range) {
                for (const TFormCellRef& cell : RangeCells(*arg, at))
                    values.append(valueOf(cell));
            } else {
                values.append(Eval(*arg, at, valueOf));
            }
        }
        if (name == u"SUM") {
            TFormValue total = TFormValue::OfAmount(0);
            for (const TFormValue& v : values)
                total = Arithmetic(QStringLiteral("+"), total, v);
            return total;
        }
        // Starts from the first value, not from 0, so that the MAX of negative values stays
        // negative. Among equal values the earlier one is kept, and its kind with it.
        TFormValue best = values.value(0, TFormValue::OfAmount(0));
        for (const TFormValue& v : values)
            if (name == u"MAX" ? Compare(v, best) > 0 : Compare(v, best) < 0)
                best = v;
        return best;
    }
    }
    return TFormValue::OfAmount(0);
}

// The formula over numbers, as the sheet computes it.
double EvalNumber(const TNode& node, const TFormCellRef& at, const TFormExpr::TNumberOf& numberOf)
{
    // Follows the cases of Eval, but nothing is held to four decimals between steps. A change to
    // the meaning of an operator or function has to be made in both.
    switch (node.Type) {
    case TNode::TType::Number:
        return node.Number;
    case TNode::TType::Ref:
        return node.From->Outside.isEmpty() ? numberOf(Resolve(node.From, at)) : 0.0;
    case TNode::TType::Range: {
        TNumberSum sum;
        for (const TFormCellRef& cell : RangeCells(node, at))
            sum.Add(numberOf(cell));
        return sum.Result();
    }
    case TNode::TType::Negate:
        return -EvalNumber(*node.Args[0], at, numberOf);
    case TNode::TType::Binary: {
        const double a = EvalNumber(*node.Args[0], at, numberOf);
        const double b = EvalNumber(*node.Args[1], at, numberOf);
        const QString& op = node.Op;
        if (op == u"+")
            return AddNumbers(a, b);
        // A difference is the sum with the negated number, so it follows the same rules of
        // AddNumbers as "+" does.
        if (op == u"-")
            return AddNumbers(a, -b);
        if (op == u"*")
            return a * b;
        // As in Eval, a zero divisor gives 0 instead of an infinite value.
        if (op == u"/")
            return b == 0 ? 0.0 : a / b;
        const int c = CompareNumbers(a, b);
        const bool result = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : op == u"<=" ? c <= 0
                                                                           : op == u">" ? c > 0 : c >= 0;
        return result ? 1.0 : 0.0;
    }
    case TNode::TType::Call: {
        const QString& name = node.Op;
        if (name == u"IF")
            return EvalNumber(*node.Args[EvalNumber(*node.Args[0], at, numberOf) != 0 ? 1 : 2], at, numberOf);
        if (name == u"ABS")
            return std::fabs(EvalNumber(*node.Args[0], at, numberOf));
        // A product needs no case of its own as it does in Eval, since it reaches the rounding as
        // a plain double. The digits are cut towards zero.
        if (name == u"ROUND")
            return RoundHalfAway(EvalNumber(*node.Args[0], at, numberOf),
                                 static_cast<int>(std::trunc(EvalNumber(*node.Args[1], at, numberOf))));
        // SUM, MAX, MIN over values and ranges, in the order the sheet reads them.
        QList<double> values;
        for (const auto& arg : node.Args) {
            if (arg->Type == TNode::TType::Range) {
                for (const TFormCellRef& cell : RangeCells(*arg, at))
                    values.append(numberOf(cell));
            } else {
                values.append(EvalNumber(*arg, at, numberOf));
            }
        }
        if (name == u"SUM") {
            TNumberSum sum;
            for (const double v : values)
                sum.Add(v);
            return sum.Result();
        }
        double best = values.value(0);
        for (const double v : values)
            best = name == u"MAX" ? std::max(best, v) : std::min(best, v);
        return best;
    }
    }
    return 0.0;
}

// Adds the form cells a node reads, in the order they are written. Both branches of an IF are
// included, so the list does not depend on any value; cells outside the form are left out. A cell
// named twice is listed twice.
void CollectInputs(const TNode& node, const TFormCellRef& at, QList<TFormCellRef>* out)
{
    if (node.Type == TNode::TType::Ref && node.From->Outside.isEmpty())
        out->append(Resolve(node.From, at));
    else if (node.Type == TNode::TType::Range)
        out->append(RangeCells(node, at));
    for (const auto& arg : node.Args)
        CollectInputs(*arg, at, out);
}

}  // namespace

// Returns null when the text is no valid formula; *error, if given, then holds the formula with
// the reason. columnOf is used only during this call.
std::shared_ptr<TFormExpr> TFormExpr::Parse(const QString& text, const TColumnOf& columnOf, QString* error)
{
    QString problem;
    auto expr = std::make_shared<TFormExpr>();
    expr->m_text = text;
    if (!Tokenize(text, columnOf, &expr->m_tokens, &problem)) {
        if (error)
            *error = QStringLiteral("公式“%1”有误：%2").arg(text, problem);
        return nullptr;
    }
    // The tokens go into the expression before parsing and must not be replaced later, as the
    // nodes keep plain pointers to them.
    TParser parser(expr->m_tokens, &problem);
    expr->m_root = parser.ParseAll();
    if (!expr->m_root) {
        if (error)
            *error = QStringLiteral("公式“%1”有误：%2").arg(text, problem);
        return nullptr;
    }
    return expr;
}

TFormValue TFormExpr::Evaluate(const TFormCellRef& at, const TValueOf& valueOf) const
{
    return Eval(*m_root, at, valueOf);
}

double TFormExpr::EvaluateNumber(const TFormCellRef& at, const TNumberOf& numberOf) const
{
    return EvalNumber(*m_root, at, numberOf);
}

// Written from the tokens and not the tree, so brackets and numbers come out as typed, without the
// spaces. References are filled in for the cell at and named by cellName, while "$H6" becomes
// "H6".
QString TFormExpr::SheetFormula(const TFormCellRef& at, const TCellName& cellName) const
{
    QString out;
    for (const auto& token : m_tokens)
        if (token->Type != TToken::TType::Ref)
            out += token->Text;
        else
            out += token->Outside.isEmpty() ? cellName(Resolve(token.get(), at)) : token->Outside;
    return out;
}

// Such a formula has its full value on the sheet only: both evaluations here count those cells as
// 0.
bool TFormExpr::ReadsOutsideCells() const
{
    return std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const auto& token) { return !token->Outside.isEmpty(); });
}

// The cells the formula reads when it stands at this cell. Another cell gives other inputs
// wherever a reference leaves out its line or column.
QList<TFormCellRef> TFormExpr::Inputs(const TFormCellRef& at) const
{
    QList<TFormCellRef> cells;
    CollectInputs(*m_root, at, &cells);
    return cells;
}
