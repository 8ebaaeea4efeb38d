// The formulas of form descriptions: a small spreadsheet-like language over the lines and
// columns of a form, evaluated exactly on amounts, and written into the form's workbook
// template with cell references, so that the sheet computes what the report stores.
//
//   L12        line 12 in the column of the cell that holds the formula
//   L12.t      line 12, column t (columns are named in lower case by the description)
//   t          column t of the formula's own line
//   L2:L19     lines 2 to 19 (in SUM), also L2.i:L19.i
//   $H6        a sheet cell outside the form (only in the formulas the sheet alone computes;
//              the report reads it as 0)
//   + - * /, unary -, = <> < <= > >=, parentheses, numbers such as 100 or 0.14
//   IF(c,a,b) MAX(..) MIN(..) SUM(..) ABS(x) ROUND(x,n)
//
// Amounts add and subtract exactly; a product is rounded to the amount unit (1/10000) with ties
// to even; ROUND rounds halves away from zero, as spreadsheets do, and rounds a product itself,
// once, as the sheet does (ROUND(L6*L7,2): two amounts exactly, a product with a ratio as the
// number read at 15 digits); ROUND(ROUND(L6*L7,4),2) holds the product to four decimals first. A
// quotient of two amounts is a ratio (a double); a division by zero gives 0.
//
// A form whose amounts are doubles (kept unrounded) computes the same formulas on numbers, with
// the spreadsheet's own arithmetic (EvaluateNumber), so that the sheet and the report agree to
// the last bit.
#pragma once

#include "FormAmounts.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct TFormValue {
    enum class TKind : std::uint8_t { Amount, Ratio, Logical };
    TKind Kind = TKind::Amount;
    TFormCurrency Amount = 0;
    double Ratio = 0;  // the ratio, or 1/0 for a logical value

    static TFormValue OfAmount(TFormCurrency value) { return {TKind::Amount, value, 0}; }
    static TFormValue OfRatio(double value) { return {TKind::Ratio, 0, value}; }
    static TFormValue OfLogical(bool value) { return {TKind::Logical, 0, value ? 1.0 : 0.0}; }
    double AsDouble() const;
    // The value stored as an amount (a ratio is rounded to the unit with ties to even).
    TFormCurrency AsAmount() const;
    bool IsTrue() const;
};

// A cell of a form: its line and its column (the position of the column in the description).
struct TFormCellRef {
    int Line = 0;
    int Column = 0;
    bool operator==(const TFormCellRef&) const = default;
};

class TFormExpr {
public:
    // Column names of the form, in order (a single-column form has one, "v").
    using TColumnOf = std::function<int(const QString& name)>;  // -1 when unknown

    // Parses `text` (without a leading '='); null with the reason in *error when it is not a formula.
    static std::shared_ptr<TFormExpr> Parse(const QString& text, const TColumnOf& columnOf, QString* error);

    using TValueOf = std::function<TFormValue(const TFormCellRef& cell)>;
    // The value for a cell at `at` (the cell that holds the formula, for the short references).
    TFormValue Evaluate(const TFormCellRef& at, const TValueOf& valueOf) const;

    using TNumberOf = std::function<double(const TFormCellRef& cell)>;
    // The value as the spreadsheet computes it from the numbers of the cells: sums and
    // differences that are zero to 15 significant digits are 0, comparisons at 15 significant
    // digits, SUM without the drift of running sums, ROUND halves away from zero at the digits
    // the number reads to, products and quotients as they come; a division by zero gives 0 (the
    // form's formulas guard their divisors, the sheet would show an error).
    double EvaluateNumber(const TFormCellRef& at, const TNumberOf& numberOf) const;

    using TCellName = std::function<QString(const TFormCellRef& cell)>;  // "C12"
    // The formula as the sheet writes it (without '='): every reference replaced by its cell.
    QString SheetFormula(const TFormCellRef& at, const TCellName& cellName) const;
    // Every cell the formula reads, ranges expanded.
    QList<TFormCellRef> Inputs(const TFormCellRef& at) const;
    // Whether the formula reads a sheet cell outside the form.
    bool ReadsOutsideCells() const;
    const QString& Text() const { return m_text; }

    struct TNode;
    struct TToken;

private:
    QString m_text;
    std::shared_ptr<TNode> m_root;
    QList<std::shared_ptr<TToken>> m_tokens;
};
