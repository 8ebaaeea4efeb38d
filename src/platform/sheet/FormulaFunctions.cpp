#include "FormulaFunctions.h"

#include "FormulaEval.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using TArgs = TFunctionArgs;

// The argument as a number, or the error that stands in its way.
TSheetValue NumberArg(TEvaluator& e, const TArgs& a, size_t i)
{
    return CoerceToNumber(e.Eval(*a[i]));
}

// Sum, count, minimum and maximum of all numbers of all arguments.
struct TAggregate {
    double Sum = 0;
    int Count = 0;
    double Min = std::numeric_limits<double>::infinity();
    double Max = -std::numeric_limits<double>::infinity();
    std::optional<TSheetError> Error;
};

TAggregate Aggregate(TEvaluator& e, const TArgs& args)
{
    TAggregate agg;
    for (const auto& arg : args) {
        agg.Error = e.ForEachNumber(*arg, [&agg](double v) {
            agg.Sum += v;
            ++agg.Count;
            agg.Min = std::min(agg.Min, v);
            agg.Max = std::max(agg.Max, v);
        });
        if (agg.Error)
            break;
    }
    return agg;
}

TSheetValue Sum(TEvaluator& e, const TArgs& a)
{
    const TAggregate agg = Aggregate(e, a);
    return agg.Error ? TSheetValue::Error(*agg.Error) : TSheetValue::Number(agg.Sum);
}

TSheetValue Max(TEvaluator& e, const TArgs& a)
{
    const TAggregate agg = Aggregate(e, a);
    return agg.Error ? TSheetValue::Error(*agg.Error) : TSheetValue::Number(agg.Count ? agg.Max : 0);
}

TSheetValue Min(TEvaluator& e, const TArgs& a)
{
    const TAggregate agg = Aggregate(e, a);
    return agg.Error ? TSheetValue::Error(*agg.Error) : TSheetValue::Number(agg.Count ? agg.Min : 0);
}

TSheetValue Average(TEvaluator& e, const TArgs& a)
{
    const TAggregate agg = Aggregate(e, a);
    if (agg.Error)
        return TSheetValue::Error(*agg.Error);
    if (agg.Count == 0)
        return TSheetValue::Error(TSheetError::DivZero);
    return TSheetValue::Number(agg.Sum / agg.Count);
}

TSheetValue Count(TEvaluator& e, const TArgs& a)
{
    int count = 0;
    for (const auto& arg : a)
        e.ForEachNumber(*arg, [&count](double) { ++count; });
    return TSheetValue::Number(count);
}

TSheetValue If(TEvaluator& e, const TArgs& a)
{
    const TSheetValue condition = CoerceToLogical(e.Eval(*a[0]));
    if (condition.IsError())
        return condition;
    if (condition.AsLogical())
        return a.size() > 1 ? e.Eval(*a[1]) : TSheetValue::Logical(true);
    return a.size() > 2 ? e.Eval(*a[2]) : TSheetValue::Logical(false);
}

TSheetValue IsError(TEvaluator& e, const TArgs& a)
{
    return TSheetValue::Logical(e.Eval(*a[0]).IsError());
}

TSheetValue IfError(TEvaluator& e, const TArgs& a)
{
    const TSheetValue v = e.Eval(*a[0]);
    return v.IsError() ? e.Eval(*a[1]) : v;
}

TSheetValue IsNumber(TEvaluator& e, const TArgs& a)
{
    return TSheetValue::Logical(e.Eval(*a[0]).IsNumber());
}

TSheetValue IsBlank(TEvaluator& e, const TArgs& a)
{
    return TSheetValue::Logical(e.Eval(*a[0]).IsEmpty());
}

template <int Mode> // 0 half away from zero, 1 away from zero, 2 towards zero
TSheetValue RoundFn(TEvaluator& e, const TArgs& a)
{
    const TSheetValue x = NumberArg(e, a, 0);
    if (x.IsError())
        return x;
    const TSheetValue d = a.size() > 1 ? NumberArg(e, a, 1) : TSheetValue::Number(0);
    if (d.IsError())
        return d;
    const int digits = int(std::trunc(d.AsNumber()));
    if (Mode == 0)
        return TSheetValue::Number(RoundHalfAway(x.AsNumber(), digits));
    return TSheetValue::Number(RoundDirected(x.AsNumber(), digits, Mode == 1));
}

TSheetValue Int(TEvaluator& e, const TArgs& a)
{
    const TSheetValue x = NumberArg(e, a, 0);
    return x.IsError() ? x : TSheetValue::Number(std::floor(x.AsNumber()));
}

TSheetValue Abs(TEvaluator& e, const TArgs& a)
{
    const TSheetValue x = NumberArg(e, a, 0);
    return x.IsError() ? x : TSheetValue::Number(std::fabs(x.AsNumber()));
}

TSheetValue Mod(TEvaluator& e, const TArgs& a)
{
    const TSheetValue x = NumberArg(e, a, 0);
    const TSheetValue y = NumberArg(e, a, 1);
    if (x.IsError())
        return x;
    if (y.IsError())
        return y;
    if (y.AsNumber() == 0)
        return TSheetValue::Error(TSheetError::DivZero);
    // The result takes the sign of the divisor.
    return TSheetValue::Number(x.AsNumber() - y.AsNumber() * std::floor(x.AsNumber() / y.AsNumber()));
}

template <bool IsAnd>
TSheetValue Logical(TEvaluator& e, const TArgs& a)
{
    bool result = IsAnd;
    bool any = false;
    for (const auto& arg : a) {
        const auto error = e.ForEachLogical(*arg, [&](bool v) {
            any = true;
            result = IsAnd ? (result && v) : (result || v);
        });
        if (error)
            return TSheetValue::Error(*error);
    }
    return any ? TSheetValue::Logical(result) : TSheetValue::Error(TSheetError::Value);
}

TSheetValue Not(TEvaluator& e, const TArgs& a)
{
    const TSheetValue v = CoerceToLogical(e.Eval(*a[0]));
    return v.IsError() ? v : TSheetValue::Logical(!v.AsLogical());
}

TSheetValue Len(TEvaluator& e, const TArgs& a)
{
    const TSheetValue v = CoerceToText(e.Eval(*a[0]));
    return v.IsError() ? v : TSheetValue::Number(double(v.AsText().size()));
}

TSheetValue Text(TEvaluator& e, const TArgs& a)
{
    const TSheetValue v = e.Eval(*a[0]);
    const TSheetValue format = CoerceToText(e.Eval(*a[1]));
    if (v.IsError())
        return v;
    if (format.IsError())
        return format;
    const TSheetValue number = CoerceToNumber(v);
    if (number.IsError())
        return CoerceToText(v);
    return TSheetValue::Text(FormatNumber(number.AsNumber(), format.AsText()));
}

constexpr TFunctionDef Functions[] = {
    {"ABS", 1, 1, Abs},
    {"AND", 1, -1, Logical<true>},
    {"AVERAGE", 1, -1, Average},
    {"COUNT", 1, -1, Count},
    {"IF", 1, 3, If},
    {"IFERROR", 2, 2, IfError},
    {"INT", 1, 1, Int},
    {"ISBLANK", 1, 1, IsBlank},
    {"ISERROR", 1, 1, IsError},
    {"ISNUMBER", 1, 1, IsNumber},
    {"LEN", 1, 1, Len},
    {"MAX", 1, -1, Max},
    {"MIN", 1, -1, Min},
    {"MOD", 2, 2, Mod},
    {"NOT", 1, 1, Not},
    {"OR", 1, -1, Logical<false>},
    {"ROUND", 2, 2, RoundFn<0>},
    {"ROUNDDOWN", 2, 2, RoundFn<2>},
    {"ROUNDUP", 2, 2, RoundFn<1>},
    {"SUM", 1, -1, Sum},
    {"TEXT", 2, 2, Text},
};

} // namespace

const TFunctionDef* FindFunction(const QString& upperName)
{
    for (const auto& f : Functions)
        if (upperName == QLatin1String(f.Name))
            return &f;
    return nullptr;
}
