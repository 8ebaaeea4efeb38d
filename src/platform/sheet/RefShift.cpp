/*
 * Moves cells, ranges and formula references when rows or columns are inserted or deleted. The
 * work comes down to one axis: a single coordinate or a span is shifted, and an empty result means
 * that it was deleted whole. Cells and ranges outside the shift's band on the other axis stay put.
 * Limits of the sheet are applied only to formula references, at the very end.
 */
#include "RefShift.h"

#include "FormulaAst.h"

#include <algorithm>

std::optional<int> ShiftCoord(int coord, int at, int count, bool insert)
{
    if (coord < at)
        return coord;
    if (insert)
        return coord + count;
    if (coord < at + count)
        return std::nullopt;
    return coord - count;
}

// Expects first <= last. Inserting 2 at 5 turns 3..8 into 3..10.
std::optional<std::pair<int, int>> ShiftSpan(int first, int last, int at, int count, bool insert)
{
    if (insert)
        return std::pair{*ShiftCoord(first, at, count, true), *ShiftCoord(last, at, count, true)};
    const int deletedLast = at + count - 1;
    if (first >= at && last <= deletedLast)
        return std::nullopt;
    // An end inside the deleted part moves to the nearest survivor. Deleting 5 to 7 turns 6..10
    // into 5..7 and 3..6 into 3..4.
    const int newFirst = first < at ? first : first > deletedLast ? first - count : at;
    const int newLast = last < at ? last : last > deletedLast ? last - count : at - 1;
    return std::pair{newFirst, newLast};
}

namespace {

bool InBand(int first, int last, const TShift& s)
{
    return first >= s.BandFirst && last <= s.BandLast;
}

} // namespace

std::optional<TCellPos> ShiftCell(TCellPos cell, const TShift& s)
{
    const bool rows = s.Axis == TShiftAxis::Rows;
    const int cross = rows ? cell.Col : cell.Row;
    if (!InBand(cross, cross, s))
        return cell;
    const auto moved = ShiftCoord(rows ? cell.Row : cell.Col, s.At, s.Count, s.Insert);
    if (!moved)
        return std::nullopt;
    return rows ? TCellPos{*moved, cell.Col} : TCellPos{cell.Row, *moved};
}

std::optional<TF1RangeRef> ShiftRange(const TF1RangeRef& r, const TShift& s)
{
    const bool rows = s.Axis == TShiftAxis::Rows;
    // A range that lies only partly in the band is left whole, since moving a part of it would not
    // leave a rectangle.
    if (!(rows ? InBand(r.StartCol, r.EndCol, s) : InBand(r.StartRow, r.EndRow, s)))
        return r;
    const auto span = rows ? ShiftSpan(r.StartRow, r.EndRow, s.At, s.Count, s.Insert)
                           : ShiftSpan(r.StartCol, r.EndCol, s.At, s.Count, s.Insert);
    if (!span)
        return std::nullopt;
    TF1RangeRef result = r;
    if (rows) {
        result.StartRow = span->first;
        result.EndRow = span->second;
    } else {
        result.StartCol = span->first;
        result.EndCol = span->second;
    }
    return result;
}

void ShiftFormula(TFormula& formula, const TShift& shift)
{
    formula.ForEachReference([&shift](TFormulaNode& node) {
        if (node.Deleted)
            return;
        // Single cells take the same path as ranges, and only a range has its last corner written
        // back below.
        auto moved = ShiftRange(node.Range(), shift);
        // A reference pushed off the sheet is lost as a deleted one is; a range keeps the part
        // that stays on the sheet.
        if (!moved || moved->StartRow > SheetMaxRows || moved->StartCol > SheetMaxCols) {
            node.Deleted = true;
            return;
        }
        // Inserting a row above a range that ends on the sheet's last row moves its start down but
        // keeps its end there.
        moved->EndRow = std::min(moved->EndRow, SheetMaxRows);
        moved->EndCol = std::min(moved->EndCol, SheetMaxCols);
        node.First.Row = moved->StartRow;
        node.First.Col = moved->StartCol;
        if (node.Kind == TNodeKind::Range) {
            node.Last.Row = moved->EndRow;
            node.Last.Col = moved->EndCol;
        }
    });
}
