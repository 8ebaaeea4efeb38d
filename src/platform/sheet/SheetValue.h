// The value of a cell or of a formula: empty, number, text, logical or an error. Spreadsheet
// errors are values that travel through formulas; nothing here throws.
#pragma once

#include "SheetExport.h"

#include <QString>
#include <optional>
#include <variant>

enum class TSheetError {
    Null,      // #NULL!
    DivZero,   // #DIV/0!
    Value,     // #VALUE!
    Ref,       // #REF!  (also a reference cycle)
    Name,      // #NAME?
    Num,       // #NUM!
    NA,        // #N/A
};

QV_SHEET_EXPORT QString SheetErrorText(TSheetError error);
QV_SHEET_EXPORT std::optional<TSheetError> ParseSheetError(const QString& text);

class QV_SHEET_EXPORT TSheetValue {
public:
    enum class Kind { Empty, Number, Text, Logical, Error };

    TSheetValue() = default;
    static TSheetValue Number(double v) { return TSheetValue(v); }
    static TSheetValue Text(const QString& v) { return TSheetValue(v); }
    static TSheetValue Logical(bool v) { return TSheetValue(v); }
    static TSheetValue Error(TSheetError e) { return TSheetValue(e); }

    Kind GetKind() const { return Kind(m_data.index()); }
    bool IsEmpty() const { return GetKind() == Kind::Empty; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsLogical() const { return GetKind() == Kind::Logical; }
    bool IsError() const { return GetKind() == Kind::Error; }

    double AsNumber() const { return std::get<double>(m_data); }
    const QString& AsText() const { return std::get<QString>(m_data); }
    bool AsLogical() const { return std::get<bool>(m_data); }
    TSheetError AsError() const { return std::get<TSheetError>(m_data); }

    // The value as a number the way a cell's number reads it: numbers and logicals as such,
    // everything else 0.
    double NumberOrZero() const;

    bool operator==(const TSheetValue&) const = default;

private:
    explicit TSheetValue(double v) : m_data(v) {}
    explicit TSheetValue(const QString& v) : m_data(v) {}
    explicit TSheetValue(bool v) : m_data(v) {}
    explicit TSheetValue(TSheetError e) : m_data(e) {}

    std::variant<std::monostate, double, QString, bool, TSheetError> m_data;
};

// A number in the general format: whole numbers in full as far as doubles hold every integer
// (below 2^53), other numbers to 15 significant digits; the exponent form only beyond those and
// below 1E-9 ("0.1", "1234.5", "-3", "1000000000000001", "1E+20").
QV_SHEET_EXPORT QString GeneralNumberText(double value);
