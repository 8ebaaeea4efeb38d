/*
 * Computes the value of a compiled formula in one loop over its postfix nodes, with an operand
 * stack that the evaluator keeps as a member. Operands are pushed, operators pop theirs and push
 * the result, and the jump nodes of IF and IFERROR move the loop past the branch not needed. The
 * Coerce functions turn values into the kind an operator wants and hand errors back as values, so
 * callers test IsError before they read a number or logical. Function calls get their arguments as
 * a view into the stack, which therefore must not change during a call.
 */
#include "FormulaEval.h"

#include "FormulaFunctions.h"
#include "SheetNumber.h"

#include <cmath>

namespace {

// Ordering of values of different kinds as spreadsheets compare them: numbers < texts <
// logicals; an empty cell compares as 0, "" or FALSE to its partner; numbers compare at 15
// significant digits.
int CompareValues(const TSheetValue& a, const TSheetValue& b)
{
    auto blankAs = [](const TSheetValue& other) {
        if (other.IsText())
            return TSheetValue::Text(QString());
        if (other.IsLogical())
            return TSheetValue::Logical(false);
        return TSheetValue::Number(0);
    };
    // The empty side is replaced by the blank of its partner's kind and compared again: empty
    // against "a" becomes "" against "a" and gives -1, empty against 0 gives 0.
    if (a.IsEmpty() || b.IsEmpty()) {
        if (a.IsEmpty() && b.IsEmpty())
            return 0;
        return a.IsEmpty() ? CompareValues(blankAs(b), b) : CompareValues(a, blankAs(a));
    }
    // Everything that is neither number nor text ranks as a logical, so errors must be kept out;
    // Binary returns them before it compares. By rank 5 is less than the text "1".
    auto rank = [](const TSheetValue& v) { return v.IsNumber() ? 0 : v.IsText() ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.IsNumber())
        return CompareNumbers(a.AsNumber(), b.AsNumber());
    if (a.IsText()) {
        const int order = a.AsText().compare(b.AsText(), Qt::CaseInsensitive);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    return int(a.AsLogical()) - int(b.AsLogical());
}

// The node after an IF whose condition is at `test`: past the IF call.
size_t EndOfIf(const std::vector<TFormulaNode>& nodes, const TFormulaNode& test)
{
    // For IF(A1,2,3) the nodes are 0 the reference, 1 IfFalse to 4, 2 the number 2, 3 Skip to 6, 4
    // the number 3 and 5 the call. The Skip at 3, just before the target 4, holds the end, 6.
    const auto target = size_t(test.Count);
    return nodes[target].Kind == TNodeKind::Call ? target + 1 : size_t(nodes[target - 1].Count);
}

} // namespace

TSheetValue NumberResult(double value)
{
    // This catches overflow as well as NaN, such as the square root of -1 taken with the power
    // operator.
    if (!std::isfinite(value))
        return TSheetValue::Error(TSheetError::Num);
    return TSheetValue::Number(value);
}

TSheetValue CoerceToNumber(const TSheetValue& value)
{
    switch (value.GetKind()) {
    case TSheetValue::Kind::Empty:
        return TSheetValue::Number(0);
    case TSheetValue::Kind::Number:
    case TSheetValue::Kind::Error:
        return value;
    case TSheetValue::Kind::Logical:
        return TSheetValue::Number(value.AsLogical() ? 1 : 0);
    case TSheetValue::Kind::Text: {
        const auto number = ParseNumberText(value.AsText());
        return number ? TSheetValue::Number(*number) : TSheetValue::Error(TSheetError::Value);
    }
    }
    return TSheetValue::Error(TSheetError::Value);
}

TSheetValue CoerceToText(const TSheetValue& value)
{
    switch (value.GetKind()) {
    case TSheetValue::Kind::Empty:
        return TSheetValue::Text(QString());
    case TSheetValue::Kind::Number:
        return TSheetValue::Text(GeneralNumberText(value.AsNumber()));
    case TSheetValue::Kind::Logical:
        return TSheetValue::Text(value.AsLogical() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // Texts and errors come back as they are, so the result is a text only if the caller has dealt
    // with errors before.
    default:
        return value;
    }
}

TSheetValue CoerceToLogical(const TSheetValue& value)
{
    switch (value.GetKind()) {
    case TSheetValue::Kind::Empty:
        return TSheetValue::Logical(false);
    case TSheetValue::Kind::Number:
        return TSheetValue::Logical(value.AsNumber() != 0);
    case TSheetValue::Kind::Logical:
    case TSheetValue::Kind::Error:
        return value;
    case TSheetValue::Kind::Text:
        // Only the two words count, in any case of letters. The text "1" gives #VALUE!, although
        // the number 1 is TRUE.
        if (value.AsText().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return TSheetValue::Logical(true);
        if (value.AsText().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return TSheetValue::Logical(false);
        return TSheetValue::Error(TSheetError::Value);
    }
    return TSheetValue::Error(TSheetError::Value);
}

TSheetValue TEvaluator::Scalar(const TOperand& operand)
{
    // A deleted single reference does not get here as a range: its operand already carries #REF!
    // as its value.
    if (operand.IsRange())
        return TSheetValue::Error(operand.Ref->Deleted ? TSheetError::Ref : TSheetError::Value);
    return operand.Value;
}

TSheetValue TEvaluator::PopScalar()
{
    TOperand& top = m_stack.back();
    TSheetValue value = top.IsRange() ? Scalar(top) : std::move(top.Value);
    m_stack.pop_back();
    return value;
}

TSheetValue TEvaluator::Evaluate(const TFormula& formula)
{
    const std::vector<TFormulaNode>& nodes = formula.Nodes();
    m_stack.clear();
    // The loop has no step of its own: a node that jumps sets pc and continues, the others break
    // out of the switch to the ++pc at the end.
    for (size_t pc = 0; pc < nodes.size();) {
        const TFormulaNode& n = nodes[pc];
        switch (n.Kind) {
        case TNodeKind::Number:
            Push(std::isnan(n.Number) ? TSheetValue::Error(TSheetError::Num) : TSheetValue::Number(n.Number));
            break;
        case TNodeKind::Text:
            Push(TSheetValue::Text(formula.TextAt(n.Text)));
            break;
        case TNodeKind::Logical:
            Push(TSheetValue::Logical(n.Number != 0));
            break;
        case TNodeKind::Error:
            Push(TSheetValue::Error(n.Error()));
            break;
        case TNodeKind::Ref: {
            // The operand keeps both the node and the cell's value, so a function can still tell a
            // reference from a plain value. A cell that is not in the store leaves the value
            // empty.
            TOperand& operand = m_stack.emplace_back();
            operand.Ref = &n;
            if (n.Deleted)
                operand.Value = TSheetValue::Error(TSheetError::Ref);
            else if (const TCell* cell = m_cells.Find(n.First.Row, n.First.Col))
                operand.Value = cell->Value;
            break;
        }
        case TNodeKind::Range:
            // No cell is read yet; a function that takes the range walks it with ForEachValue, and
            // any other use turns it into an error in Scalar.
            m_stack.emplace_back().Ref = &n;
            break;
        case TNodeKind::Paren:
            break;
        case TNodeKind::Unary: {
            TSheetValue v = CoerceToNumber(PopScalar());
            // Unary plus converts too: +"3" gives the number 3 and +"abc" gives #VALUE!.
            Push(v.IsError() || n.Op == TOp::Plus ? std::move(v) : TSheetValue::Number(-v.AsNumber()));
            break;
        }
        case TNodeKind::Percent: {
            TSheetValue v = CoerceToNumber(PopScalar());
            Push(v.IsError() ? std::move(v) : TSheetValue::Number(v.AsNumber() / 100));
            break;
        }
        case TNodeKind::Binary: {
            // The right operand was pushed last and comes off first: for 8-2, b is 2 and a is 8.
            const TSheetValue b = PopScalar();
            const TSheetValue a = PopScalar();
            Push(Binary(n.Op, a, b));
            break;
        }
        case TNodeKind::Call: {
            // The jumps have left one value for the whole call, not Count of them; taking Count
            // off the stack here would eat operands of the formula around it.
            if (n.Function && n.Function->Lazy != TLazyKind::None && n.Count >= 2)
                break; // the branch taken left its value
            const size_t first = m_stack.size() - size_t(n.Count);
            TSheetValue result = n.Function ? n.Function->Call(*this, std::span<const TOperand>(m_stack.data() + first, size_t(n.Count)))
                                            : TSheetValue::Error(TSheetError::Name);
            // The arguments may go only after the call has returned, since the span points into
            // this stack.
            m_stack.resize(first);
            Push(result.IsNumber() ? NumberResult(result.AsNumber()) : std::move(result));
            break;
        }
        case TNodeKind::IfFalse: {
            const TSheetValue condition = CoerceToLogical(PopScalar());
            // An error in the condition becomes the value of the whole IF, and neither branch is
            // evaluated.
            if (condition.IsError()) {
                Push(condition);
                pc = EndOfIf(nodes, n);
                continue;
            }
            if (condition.AsLogical())
                break;
            pc = size_t(n.Count);
            if (nodes[pc].Kind == TNodeKind::Call) { // no else branch
                Push(TSheetValue::Logical(false));
                ++pc;
            }
            continue;
        }
        case TNodeKind::Skip:
            pc = size_t(n.Count);
            continue;
        case TNodeKind::IfNoError:
            // The value is looked at but not popped, since it is the result if it is no error.
            // IFERROR(1/0,5) finds #DIV/0!, drops it below and goes on to the 5. A range counts as
            // an error here.
            if (!Scalar(m_stack.back()).IsError()) {
                pc = size_t(n.Count);
                continue;
            }
            m_stack.pop_back();
            break;
        }
        ++pc;
    }
    TSheetValue result = m_stack.empty() ? TSheetValue() : PopScalar();
    m_stack.clear();
    // A formula that only names an empty cell shows 0 and not a blank.
    return result.IsEmpty() ? TSheetValue::Number(0) : result;
}

TSheetValue TEvaluator::Binary(TOp op, const TSheetValue& a, const TSheetValue& b)
{
    // The left error wins when both operands have one.
    if (a.IsError())
        return a;
    if (b.IsError())
        return b;
    switch (op) {
    // Joining and comparing come before the conversion to numbers, so texts stay texts: 2="2" is
    // FALSE, while 2+"2" is 4.
    case TOp::Concat:
        return TSheetValue::Text(CoerceToText(a).AsText() + CoerceToText(b).AsText());
    case TOp::Eq: return TSheetValue::Logical(CompareValues(a, b) == 0);
    case TOp::Ne: return TSheetValue::Logical(CompareValues(a, b) != 0);
    case TOp::Lt: return TSheetValue::Logical(CompareValues(a, b) < 0);
    case TOp::Le: return TSheetValue::Logical(CompareValues(a, b) <= 0);
    case TOp::Gt: return TSheetValue::Logical(CompareValues(a, b) > 0);
    case TOp::Ge: return TSheetValue::Logical(CompareValues(a, b) >= 0);
    default:
        break;
    }
    const TSheetValue x = CoerceToNumber(a);
    const TSheetValue y = CoerceToNumber(b);
    if (x.IsError())
        return x;
    if (y.IsError())
        return y;
    const double l = x.AsNumber();
    const double r = y.AsNumber();
    switch (op) {
    case TOp::Add: return NumberResult(AddNumbers(l, r));
    case TOp::Sub: return NumberResult(AddNumbers(l, -r));
    case TOp::Mul: return NumberResult(l * r);
    case TOp::Div:
        // Without this test 1/0 would be infinite and come out of NumberResult as #NUM!; zero to a
        // negative power is caught below for the same reason.
        if (r == 0)
            return TSheetValue::Error(TSheetError::DivZero);
        return NumberResult(l / r);
    case TOp::Pow:
        if (l == 0 && r < 0)
            return TSheetValue::Error(TSheetError::DivZero);
        return NumberResult(std::pow(l, r));
    default:
        return TSheetValue::Error(TSheetError::Value);
    }
}
