#include "SheetValue.h"

#include <array>
#include <cmath>

namespace {
struct TErrorName {
    TSheetError Error;
    const char* Text;
};
constexpr std::array<TErrorName, 7> ErrorNames{{
    {TSheetError::Null, "#NULL!"},
    {TSheetError::DivZero, "#DIV/0!"},
    {TSheetError::Value, "#VALUE!"},
    {TSheetError::Ref, "#REF!"},
    {TSheetError::Name, "#NAME?"},
    {TSheetError::Num, "#NUM!"},
    {TSheetError::NA, "#N/A"},
}};
} // namespace

QString SheetErrorText(TSheetError error)
{
    for (const auto& e : ErrorNames)
        if (e.Error == error)
            return QString::fromLatin1(e.Text);
    return QStringLiteral("#VALUE!");
}

std::optional<TSheetError> ParseSheetError(const QString& text)
{
    for (const auto& e : ErrorNames)
        if (text.compare(QLatin1String(e.Text), Qt::CaseInsensitive) == 0)
            return e.Error;
    return std::nullopt;
}

double TSheetValue::NumberOrZero() const
{
    switch (GetKind()) {
    case Kind::Number:
        return AsNumber();
    case Kind::Logical:
        return AsLogical() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

QString GeneralNumberText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15 || magnitude < 1e-9)
        return QString::number(value, 'G', 15).toUpper();
    // 15 significant digits, trailing zeros removed.
    const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = std::max(0, 15 - intDigits);
    QString text = QString::number(value, 'f', std::min(decimals, 15));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}
