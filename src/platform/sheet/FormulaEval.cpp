#include "FormulaEval.h"

#include "FormulaFunctions.h"

#include <cmath>

namespace {

TSheetValue NumberResult(double v)
{
    if (!std::isfinite(v))
        return TSheetValue::Error(TSheetError::Num);
    return TSheetValue::Number(v);
}

// Ordering of values of different kinds as spreadsheets compare them: numbers < texts <
// logicals; an empty cell compares as 0, "" or FALSE to its partner.
int CompareValues(TSheetValue a, TSheetValue b)
{
    auto blankAs = [](const TSheetValue& other) {
        if (other.IsText())
            return TSheetValue::Text(QString());
        if (other.IsLogical())
            return TSheetValue::Logical(false);
        return TSheetValue::Number(0);
    };
    if (a.IsEmpty())
        a = blankAs(b);
    if (b.IsEmpty())
        b = blankAs(a);
    auto rank = [](const TSheetValue& v) { return v.IsNumber() ? 0 : v.IsText() ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.IsNumber())
        return a.AsNumber() < b.AsNumber() ? -1 : a.AsNumber() > b.AsNumber() ? 1 : 0;
    if (a.IsText())
        return a.AsText().compare(b.AsText(), Qt::CaseInsensitive) < 0   ? -1
               : a.AsText().compare(b.AsText(), Qt::CaseInsensitive) > 0 ? 1
                                                                         : 0;
    return int(a.AsLogical()) - int(b.AsLogical());
}

} // namespace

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
        bool ok = false;
        const double v = value.AsText().trimmed().toDouble(&ok);
        return ok ? TSheetValue::Number(v) : TSheetValue::Error(TSheetError::Value);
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
        if (value.AsText().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return TSheetValue::Logical(true);
        if (value.AsText().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return TSheetValue::Logical(false);
        return TSheetValue::Error(TSheetError::Value);
    }
    return TSheetValue::Error(TSheetError::Value);
}

TSheetValue TEvaluator::Eval(const TFormulaNode& n)
{
    switch (n.Kind) {
    case TNodeKind::Number:
        return TSheetValue::Number(n.Number);
    case TNodeKind::Text:
        return TSheetValue::Text(n.Text);
    case TNodeKind::Logical:
        return TSheetValue::Logical(n.Logical);
    case TNodeKind::Error:
        return TSheetValue::Error(n.Error);
    case TNodeKind::Ref:
        if (n.Deleted)
            return TSheetValue::Error(TSheetError::Ref);
        return m_context.CellValue(n.First.Row, n.First.Col);
    case TNodeKind::Range:
        return TSheetValue::Error(n.Deleted ? TSheetError::Ref : TSheetError::Value);
    case TNodeKind::Paren:
        return Eval(*n.Args[0]);
    case TNodeKind::Unary: {
        const TSheetValue v = CoerceToNumber(Eval(*n.Args[0]));
        if (v.IsError() || n.Op == TOp::Plus)
            return v;
        return TSheetValue::Number(-v.AsNumber());
    }
    case TNodeKind::Percent: {
        const TSheetValue v = CoerceToNumber(Eval(*n.Args[0]));
        return v.IsError() ? v : TSheetValue::Number(v.AsNumber() / 100);
    }
    case TNodeKind::Binary:
        return Binary(n);
    case TNodeKind::Call:
        if (!n.Function)
            return TSheetValue::Error(TSheetError::Name);
        return n.Function->Call(*this, n.Args);
    }
    return TSheetValue::Error(TSheetError::Value);
}

TSheetValue TEvaluator::Binary(const TFormulaNode& n)
{
    const TSheetValue a = Eval(*n.Args[0]);
    const TSheetValue b = Eval(*n.Args[1]);
    if (a.IsError())
        return a;
    if (b.IsError())
        return b;
    switch (n.Op) {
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
    switch (n.Op) {
    case TOp::Add: return NumberResult(l + r);
    case TOp::Sub: return NumberResult(l - r);
    case TOp::Mul: return NumberResult(l * r);
    case TOp::Div:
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

std::optional<TSheetError> TEvaluator::ForEachCell(const TFormulaNode& node,
                                                   const std::function<void(const TSheetValue&)>& visit)
{
    if (node.Deleted)
        return TSheetError::Ref;
    std::optional<TSheetError> error;
    m_context.ForEachValue(node.Range(), [&](const TSheetValue& v) {
        if (error)
            return;
        if (v.IsError())
            error = v.AsError();
        else
            visit(v);
    });
    return error;
}

std::optional<TSheetError> TEvaluator::ForEachNumber(const TFormulaNode& node, const std::function<void(double)>& visit)
{
    if (node.Kind == TNodeKind::Range || node.Kind == TNodeKind::Ref)
        return ForEachCell(node, [&visit](const TSheetValue& v) {
            if (v.IsNumber())
                visit(v.AsNumber());
        });
    const TSheetValue v = CoerceToNumber(Eval(node));
    if (v.IsError())
        return v.AsError();
    visit(v.AsNumber());
    return std::nullopt;
}

std::optional<TSheetError> TEvaluator::ForEachLogical(const TFormulaNode& node, const std::function<void(bool)>& visit)
{
    if (node.Kind == TNodeKind::Range || node.Kind == TNodeKind::Ref)
        return ForEachCell(node, [&visit](const TSheetValue& v) {
            if (v.IsNumber() || v.IsLogical())
                visit(v.NumberOrZero() != 0);
        });
    const TSheetValue v = CoerceToLogical(Eval(node));
    if (v.IsError())
        return v.AsError();
    visit(v.AsLogical());
    return std::nullopt;
}

TSheetValue EvaluateFormula(const TFormula& formula, const IEvalContext& context)
{
    TEvaluator evaluator(context);
    TSheetValue v = evaluator.Eval(formula.Root());
    return v.IsEmpty() ? TSheetValue::Number(0) : v;
}
