// Evaluating a compiled formula against the cells of a sheet. Errors are values: a division by
// zero gives #DIV/0!, a text where a number is needed #VALUE!, and an error in an operand
// passes through every operator and most functions unchanged. A result that is not a finite
// number is #NUM!. Evaluation runs over the formula's nodes with a stack of operands and never
// recurses.
#pragma once

#include "CellStore.h"
#include "FormulaAst.h"

#include <span>
#include <vector>

// An operand on the evaluation stack: a value, or the reference or range it was read from.
struct TOperand {
    TSheetValue Value;                 // a reference's cell value (empty for a range)
    const TFormulaNode* Ref = nullptr; // the Ref or Range node the operand names

    bool IsRange() const { return Ref && Ref->Kind == TNodeKind::Range; }
};

class TEvaluator {
public:
    explicit TEvaluator(const TCellStore& cells) : m_cells(cells) {}

    // The value of a whole formula; an empty result reads as 0.
    TSheetValue Evaluate(const TFormula& formula);

    // The value of an operand in a place that takes one value: a range there is #VALUE! (#REF!
    // when its cells were deleted).
    static TSheetValue Scalar(const TOperand& operand);
    // Calls visit(value) for the non-empty cells an operand names, row by row; a value that is
    // no reference is visited itself. False when the reference's cells were deleted.
    template <typename TVisit>
    bool ForEachValue(const TOperand& operand, TVisit&& visit) const
    {
        if (!operand.Ref || operand.Ref->Kind == TNodeKind::Ref) {
            if (operand.Ref && operand.Ref->Deleted)
                return false;
            if (!operand.Value.IsEmpty())
                visit(operand.Value);
            return true;
        }
        if (operand.Ref->Deleted)
            return false;
        const TF1RangeRef range = operand.Ref->Range();
        for (int row = range.StartRow; row <= range.EndRow; ++row) {
            const std::span<const TCell> cells = m_cells.RowCells(row);
            const int lastCol = std::min(range.EndCol, int(cells.size()));
            for (int col = range.StartCol; col <= lastCol; ++col)
                if (const TSheetValue& v = cells[size_t(col) - 1].Value; !v.IsEmpty())
                    visit(v);
        }
        return true;
    }

private:
    void Push(TSheetValue value) { m_stack.push_back({std::move(value), nullptr}); }
    TSheetValue PopScalar();
    TSheetValue Binary(TOp op, const TSheetValue& a, const TSheetValue& b);

    const TCellStore& m_cells;
    std::vector<TOperand> m_stack;
};

// Conversions of operands.
// A number from a value: empty 0, logical 1 or 0, a text that reads as a number its number,
// other text #VALUE!, an error itself.
TSheetValue CoerceToNumber(const TSheetValue& value);
// A text from a value: numbers in the general format, logicals TRUE/FALSE, empty "".
TSheetValue CoerceToText(const TSheetValue& value);
// A logical from a value: numbers non-zero, texts TRUE/FALSE, empty false, other texts #VALUE!.
TSheetValue CoerceToLogical(const TSheetValue& value);
// A number result: #NUM! when it is not finite.
TSheetValue NumberResult(double value);
