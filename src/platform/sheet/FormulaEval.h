// Evaluating a compiled formula against the cells of a sheet. Errors are values: a division by
// zero gives #DIV/0!, a text where a number is needed #VALUE!, and an error in an operand
// passes through every operator and most functions unchanged.
#pragma once

#include "FormulaAst.h"

#include <functional>
#include <optional>

// What a formula sees of its sheet.
class IEvalContext {
public:
    virtual ~IEvalContext() = default;
    // The value of a cell (a formula cell's last result); empty when the cell holds nothing.
    virtual TSheetValue CellValue(int row, int col) const = 0;
    // Calls `visit` for every cell of the range that holds a value, row by row.
    virtual void ForEachValue(const TF1RangeRef& range,
                              const std::function<void(const TSheetValue&)>& visit) const = 0;
};

class TEvaluator {
public:
    explicit TEvaluator(const IEvalContext& context) : m_context(context) {}

    // The value of a node in a place that takes one value (a range there gives #VALUE!).
    TSheetValue Eval(const TFormulaNode& node);
    // The numbers of an aggregate's argument: a reference or range gives the numbers in its
    // cells (texts, logicals and empty cells are skipped); any other argument is converted to a
    // number. Returns the first error met, or nullopt.
    std::optional<TSheetError> ForEachNumber(const TFormulaNode& node, const std::function<void(double)>& visit);
    // The logical values of an argument for AND/OR, in the same manner.
    std::optional<TSheetError> ForEachLogical(const TFormulaNode& node, const std::function<void(bool)>& visit);

private:
    TSheetValue Binary(const TFormulaNode& node);
    // The non-empty values of a reference or range; the first error ends the walk.
    std::optional<TSheetError> ForEachCell(const TFormulaNode& node,
                                           const std::function<void(const TSheetValue&)>& visit);

    const IEvalContext& m_context;
};

// The value of a whole formula; an empty result reads as 0.
TSheetValue EvaluateFormula(const TFormula& formula, const IEvalContext& context);

// Conversions of operands.
// A number from a value: empty 0, logical 1 or 0, numeric text its number, other text #VALUE!,
// an error itself.
TSheetValue CoerceToNumber(const TSheetValue& value);
// A text from a value: numbers in the general format, logicals TRUE/FALSE, empty "".
TSheetValue CoerceToText(const TSheetValue& value);
// A logical from a value: numbers non-zero, texts TRUE/FALSE, empty false, other texts #VALUE!.
TSheetValue CoerceToLogical(const TSheetValue& value);
