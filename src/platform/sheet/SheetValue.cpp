/*
 * Maps sheet errors to their display text and back through one table, and reads a cell value as a
 * plain number.
 */
#include "SheetValue.h"

#include <array>

namespace {
struct TErrorName {
    TSheetError Error;
    const char* Text;
};
// Both directions search this table, so an error without a row here prints as "#VALUE!" and its
// own text is not recognised.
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

// The whole text must match, but case does not count: "#n/a" gives NA, "#N/A" followed by a space
// gives nullopt.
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
