#include "FormulaFunctions.h"

#include "FormulaEval.h"
#include "NumberFormat.h"
#include "SheetNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using TArgs = std::span<const TOperand>;

// The argument as a number, or the error that stands in its way.
TSheetValue NumberArg(const TArgs& a, size_t i)
{
    return CoerceToNumber(TEvaluator::Scalar(a[i]));
}

// Walks the values of a function's arguments in order: `direct` takes an argument that is no
// reference and answers the error that stops the walk, if any; `cell` takes the non-empty cells
// of a reference or range, row by row, where the first error stops the walk. Answers that error.
template <typename TDirect, typename TCell>
std::optional<TSheetError> ForEachArgument(TEvaluator& e, const TArgs& args, TDirect&& direct, TCell&& cell)
{
    for (const TOperand& arg : args) {
        if (!arg.Ref) {
            if (const auto error = direct(arg.Value))
                return error;
            continue;
        }
        std::optional<TSheetError> error;
        const bool found = e.ForEachValue(arg, [&](const TSheetValue& v) {
            if (error)
                return;
            if (v.IsError())
                error = v.AsError();
            else
                cell(v);
        });
        if (!found)
            return TSheetError::Ref;
        if (error)
            return error;
    }
    return std::nullopt;
}

// Calls visit(number) for the numbers of an aggregate's arguments: a reference or range gives
// the numbers in its cells (texts, logicals and empty cells are skipped), any other argument is
// converted to a number.
template <typename TVisit>
std::optional<TSheetError> ForEachNumber(TEvaluator& e, const TArgs& args, TVisit&& visit)
{
    return ForEachArgument(
        e, args,
        [&visit](const TSheetValue& value) -> std::optional<TSheetError> {
            const TSheetValue v = CoerceToNumber(value);
            if (v.IsError())
                return v.AsError();
            visit(v.AsNumber());
            return std::nullopt;
        },
        [&visit](const TSheetValue& v) {
            if (v.IsNumber())
                visit(v.AsNumber());
        });
}

TSheetValue Sum(TEvaluator& e, TArgs a)
{
    TNumberSum sum;
    const auto error = ForEachNumber(e, a, [&sum](double v) { sum.Add(v); });
    return error ? TSheetValue::Error(*error) : TSheetValue::Number(sum.Result());
}

TSheetValue Average(TEvaluator& e, TArgs a)
{
    TNumberSum sum;
    int count = 0;
    const auto error = ForEachNumber(e, a, [&](double v) {
        sum.Add(v);
        ++count;
    });
    if (error)
        return TSheetValue::Error(*error);
    if (count == 0)
        return TSheetValue::Error(TSheetError::DivZero);
    return TSheetValue::Number(sum.Result() / count);
}

template <bool IsMax>
TSheetValue Extreme(TEvaluator& e, TArgs a)
{
    double result = IsMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    bool any = false;
    const auto error = ForEachNumber(e, a, [&](double v) {
        result = IsMax ? std::max(result, v) : std::min(result, v);
        any = true;
    });
    return error ? TSheetValue::Error(*error) : TSheetValue::Number(any ? result : 0);
}

// The numbers among the values: cells of references that hold numbers, and arguments written
// directly that read as numbers. Errors are not numbers; they are not counted and stop nothing.
TSheetValue Count(TEvaluator& e, TArgs a)
{
    int count = 0;
    for (const TOperand& arg : a) {
        if (arg.Ref)
            e.ForEachValue(arg, [&count](const TSheetValue& v) { count += v.IsNumber() ? 1 : 0; });
        else if (!CoerceToNumber(arg.Value).IsError())
            ++count;
    }
    return TSheetValue::Number(count);
}

// IF with its condition alone: TRUE or FALSE (with more arguments the branches are jumps).
TSheetValue If(TEvaluator&, TArgs a)
{
    return CoerceToLogical(TEvaluator::Scalar(a[0]));
}

TSheetValue IsError(TEvaluator&, TArgs a)
{
    return TSheetValue::Logical(TEvaluator::Scalar(a[0]).IsError());
}

TSheetValue IsNumber(TEvaluator&, TArgs a)
{
    return TSheetValue::Logical(TEvaluator::Scalar(a[0]).IsNumber());
}

TSheetValue IsBlank(TEvaluator&, TArgs a)
{
    return TSheetValue::Logical(TEvaluator::Scalar(a[0]).IsEmpty());
}

template <int Mode> // 0 half away from zero, 1 away from zero, 2 towards zero
TSheetValue RoundFn(TEvaluator&, TArgs a)
{
    const TSheetValue x = NumberArg(a, 0);
    if (x.IsError())
        return x;
    const TSheetValue d = NumberArg(a, 1);
    if (d.IsError())
        return d;
    const double digits = std::trunc(d.AsNumber());
    if (digits < INT_MIN || digits > INT_MAX)
        return TSheetValue::Error(TSheetError::Num);
    if (Mode == 0)
        return TSheetValue::Number(RoundHalfAway(x.AsNumber(), int(digits)));
    return TSheetValue::Number(RoundDirected(x.AsNumber(), int(digits), Mode == 1));
}

TSheetValue Int(TEvaluator&, TArgs a)
{
    const TSheetValue x = NumberArg(a, 0);
    return x.IsError() ? x : TSheetValue::Number(FloorTo15Digits(x.AsNumber()));
}

TSheetValue Abs(TEvaluator&, TArgs a)
{
    const TSheetValue x = NumberArg(a, 0);
    return x.IsError() ? x : TSheetValue::Number(std::fabs(x.AsNumber()));
}

TSheetValue Mod(TEvaluator&, TArgs a)
{
    const TSheetValue x = NumberArg(a, 0);
    const TSheetValue y = NumberArg(a, 1);
    if (x.IsError())
        return x;
    if (y.IsError())
        return y;
    const double divisor = y.AsNumber();
    if (divisor == 0)
        return TSheetValue::Error(TSheetError::DivZero);
    // Whole numbers hold no binary noise and divide exactly; another dividend is read at 15
    // significant digits (0.29*100 is 29).
    double dividend = x.AsNumber();
    const bool whole = std::trunc(dividend) == dividend && std::trunc(divisor) == divisor;
    if (!whole)
        dividend = RoundTo15Digits(dividend);
    double result = std::fmod(dividend, divisor); // exact
    if (result != 0 && (result < 0) != (divisor < 0))
        result += divisor;
    // The result lies from 0 up to the divisor, on its side of 0. A remainder that is the whole
    // divisor at 15 significant digits (MOD(0.3,0.1)) or lies below the dividend's 15th digit is
    // binary noise.
    if (result == divisor ||
        (!whole && (EqualTo15Digits(result, divisor) || EqualTo15Digits(dividend - result, dividend))))
        result = 0;
    return TSheetValue::Number(result == 0 ? 0.0 : result);
}

// AND and OR: a reference or range gives its numbers and logicals, any other argument is
// converted to a logical.
template <bool IsAnd>
TSheetValue Logical(TEvaluator& e, TArgs a)
{
    bool result = IsAnd;
    bool any = false;
    auto take = [&](bool v) {
        any = true;
        result = IsAnd ? (result && v) : (result || v);
    };
    const auto error = ForEachArgument(
        e, a,
        [&take](const TSheetValue& value) -> std::optional<TSheetError> {
            const TSheetValue v = CoerceToLogical(value);
            if (v.IsError())
                return v.AsError();
            take(v.AsLogical());
            return std::nullopt;
        },
        [&take](const TSheetValue& v) {
            if (v.IsNumber() || v.IsLogical())
                take(v.NumberOrZero() != 0);
        });
    if (error)
        return TSheetValue::Error(*error);
    return any ? TSheetValue::Logical(result) : TSheetValue::Error(TSheetError::Value);
}

TSheetValue Not(TEvaluator&, TArgs a)
{
    const TSheetValue v = CoerceToLogical(TEvaluator::Scalar(a[0]));
    return v.IsError() ? v : TSheetValue::Logical(!v.AsLogical());
}

TSheetValue Len(TEvaluator&, TArgs a)
{
    const TSheetValue v = CoerceToText(TEvaluator::Scalar(a[0]));
    return v.IsError() ? v : TSheetValue::Number(double(v.AsText().size()));
}

TSheetValue Text(TEvaluator&, TArgs a)
{
    const TSheetValue v = TEvaluator::Scalar(a[0]);
    const TSheetValue format = CoerceToText(TEvaluator::Scalar(a[1]));
    if (v.IsError())
        return v;
    if (format.IsError())
        return format;
    const TSheetValue number = CoerceToNumber(v);
    if (number.IsError())
        return CoerceToText(v);
    return TSheetValue::Text(FormatNumber(number.AsNumber(), format.AsText()));
}

// IFERROR always has both arguments, which the jumps take care of.
TSheetValue IfError(TEvaluator&, TArgs a)
{
    return TEvaluator::Scalar(a[0]);
}

constexpr TFunctionDef Functions[] = {
    {"ABS", 1, 1, Abs},
    {"AND", 1, -1, Logical<true>},
    {"AVERAGE", 1, -1, Average},
    {"COUNT", 1, -1, Count},
    {"IF", 1, 3, If, TLazyKind::If},
    {"IFERROR", 2, 2, IfError, TLazyKind::IfError},
    {"INT", 1, 1, Int},
    {"ISBLANK", 1, 1, IsBlank},
    {"ISERROR", 1, 1, IsError},
    {"ISNUMBER", 1, 1, IsNumber},
    {"LEN", 1, 1, Len},
    {"MAX", 1, -1, Extreme<true>},
    {"MIN", 1, -1, Extreme<false>},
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
