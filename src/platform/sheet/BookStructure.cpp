// The book's rows and columns: sizes, inserting, deleting and clearing.
#include "BookContent.h"
#include "F1Book.h"
#include "RefShift.h"

#include <algorithm>

// --- sheet size, rows and columns -------------------------------------------------------------

int TF1Book::MaxRow() const { return d->MaxRow; }
int TF1Book::MaxCol() const { return d->MaxCol; }

void TF1Book::SetMaxRow(int rows)
{
    rows = std::clamp(rows, 1, SheetMaxRows);
    if (rows == d->MaxRow)
        return;
    // Only the extent changes; cells stored beyond a smaller extent are not removed here.
    d->MaxRow = rows;
    Changed();
}

void TF1Book::SetMaxCol(int cols)
{
    cols = std::clamp(cols, 1, SheetMaxCols);
    if (cols == d->MaxCol)
        return;
    d->MaxCol = cols;
    Changed();
}

int TF1Book::RowHeight(int row) const
{
    // Only rows given a height of their own have an entry; the others follow DefaultRowHeight.
    return d->RowHeights.value(row, d->DefaultRowHeight);
}

void TF1Book::SetRowHeight(int row, int twips)
{
    // A height of 0 is accepted. The height a row already has is ignored, so no needless entry or
    // change signal arises.
    if (row < 1 || row > SheetMaxRows || twips < 0 || RowHeight(row) == twips)
        return;
    d->RowHeights.insert(row, twips);
    Changed();
}

int TF1Book::ColWidth(int col) const
{
    const int twips = ColWidthTwips(col);
    // Widths are stored in twips. In the other unit they count as 1/256 of a character, rounded to
    // the nearest: 8.5 characters give 2176.
    return ColWidthUnits() == F1ColWidthUnitsTwips ? twips : int(ColumnTwipsToChars(twips) * 256 + 0.5);
}

void TF1Book::SetColWidth(int col, int width)
{
    SetColWidthTwips(col, ColWidthUnits() == F1ColWidthUnitsTwips ? width : ColumnCharsToTwips(width / 256.0));
}

int TF1Book::ColWidthTwips(int col) const
{
    return d->ColWidths.value(col, d->DefaultColWidth);
}

void TF1Book::SetColWidthTwips(int col, int twips)
{
    if (col < 1 || col > SheetMaxCols || twips < 0 || ColWidthTwips(col) == twips)
        return;
    d->ColWidths.insert(col, twips);
    Changed();
}

namespace {

// Turns a range and a shift type into one axis, a first line and a count; corners may come in
// either order. Rows 5 to 3 give At 3 and Count 3. Shifts of whole rows or columns leave the band
// at its defaults, while the vertical and horizontal types limit it to the given columns or rows.
// An unknown type or a needed coordinate below 1 gives nullopt.
std::optional<TShift> MakeShift(int row1, int col1, int row2, int col2, int shiftType, bool insert)
{
    TShift s;
    s.Insert = insert;
    const int r1 = std::min(row1, row2), r2 = std::max(row1, row2);
    const int c1 = std::min(col1, col2), c2 = std::max(col1, col2);
    switch (shiftType) {
    case F1ShiftRows:
        if (r1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Rows;
        s.At = r1;
        s.Count = r2 - r1 + 1;
        return s;
    case F1ShiftCols:
        if (c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Cols;
        s.At = c1;
        s.Count = c2 - c1 + 1;
        return s;
    case F1ShiftVertical:
        if (r1 < 1 || c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Rows;
        s.At = r1;
        s.Count = r2 - r1 + 1;
        s.BandFirst = c1;
        s.BandLast = c2;
        return s;
    case F1ShiftHorizontal:
        if (r1 < 1 || c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Cols;
        s.At = c1;
        s.Count = c2 - c1 + 1;
        s.BandFirst = r1;
        s.BandLast = r2;
        return s;
    default:
        return std::nullopt;
    }
}

// Moves each size along with its line and drops the entries for which ShiftCoord gives no new
// position. A new hash is filled so that a moved key cannot overwrite one still to be read.
QHash<int, int> ShiftSizes(const QHash<int, int>& sizes, const TShift& s)
{
    QHash<int, int> result;
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (const auto moved = ShiftCoord(it.key(), s.At, s.Count, s.Insert))
            result.insert(*moved, it.value());
    return result;
}

} // namespace

void TF1Book::CopyNeighbourStyles(const TShift& s)
{
    // Inserted cells take the formats of the cells before them (after them at the sheet's edge),
    // so a table's borders and entry cells continue into the new rows or columns.
    const int source = s.At > 1 ? s.At - 1 : s.At + s.Count;
    // The cells have already moved when this runs. Inserting two rows at 5 copies from row 4 into
    // rows 5 and 6; inserting two at 1 copies from row 3, which was the first row before.
    const int lastInserted = s.At + s.Count - 1;
    if (s.Axis == TShiftAxis::Rows) {
        // The runs are gathered before anything is written, so the store is not changed while it
        // is being walked.
        std::vector<TStyleRun> runs;
        d->Cells.ForEachStyleRun(TF1RangeRef{source, s.BandFirst, source, std::min(s.BandLast, SheetMaxCols)},
                                 [&runs](int, int first, int last, std::uint32_t style) { runs.push_back({first, last, style}); });
        for (int row = s.At; row <= std::min(lastInserted, SheetMaxRows); ++row)
            for (const TStyleRun& run : runs)
                d->Cells.SetStyle(row, run.First, run.Last, run.Style);
        return;
    }
    // BandLast can be INT_MAX for whole columns, so the loop is bounded by the rows the store
    // holds.
    const int lastRow = std::min(s.BandLast, d->Cells.RowCount());
    for (int row = s.BandFirst; row <= lastRow; ++row)
        d->Cells.SetStyle(row, s.At, std::min(lastInserted, SheetMaxCols), d->Cells.StyleId(row, source));
}

void TF1Book::ApplyShift(const TShift& s)
{
    // The order matters: cells move first, since CopyNeighbourStyles reads and writes positions as
    // they are after the shift, and the engine is rebuilt once everything is in place.
    d->Cells.Shift(s);
    std::vector<TF1RangeRef> merges;
    // A merged area that vanishes or shrinks to a single cell is dropped.
    for (const TF1RangeRef& m : d->Merges)
        if (const auto moved = ShiftRange(m, s); moved && !moved->IsSingleCell())
            merges.push_back(*moved);
    d->Merges = std::move(merges);
    // Heights and widths belong to whole rows and columns, so a shift limited to a band leaves
    // them alone.
    const bool whole = s.BandFirst == 1 && s.BandLast == INT_MAX;
    if (whole && s.Axis == TShiftAxis::Rows)
        d->RowHeights = ShiftSizes(d->RowHeights, s);
    if (whole && s.Axis == TShiftAxis::Cols)
        d->ColWidths = ShiftSizes(d->ColWidths, s);
    if (s.Insert)
        CopyNeighbourStyles(s);
    d->Engine.Rebuild();
    // Inside an update only the recalculation is put off; the rebuild above has already been done,
    // so the engine matches the moved cells.
    if (m_updateDepth > 0) {
        m_pendingRecalc = true;
    } else {
        d->Engine.RecalculateAll();
        emit OnEndRecalc();
    }
    Changed();
}

bool TF1Book::InsertRange(int row1, int col1, int row2, int col2, int shiftType)
{
    const auto shift = MakeShift(row1, col1, row2, col2, shiftType, true);
    if (!shift)
        return false;
    const bool rows = shift->Axis == TShiftAxis::Rows;
    const int limit = rows ? SheetMaxRows : SheetMaxCols;
    bool overflow = false;
    // All stored cells are checked before anything moves, so a refused insertion leaves the sheet
    // as it was. Only cells at or after the insertion point and within the band count: one in the
    // last row blocks even a single inserted row above it.
    d->Cells.ForEachCell(TF1RangeRef{1, 1, SheetMaxRows, SheetMaxCols}, [&](int row, int col, const TCell&) {
        const int along = rows ? row : col;
        const int across = rows ? col : row;
        if (along >= shift->At && along + shift->Count > limit && across >= shift->BandFirst && across <= shift->BandLast)
            overflow = true;
    });
    if (overflow) {
        m_lastError = tr("插入后会有内容移出表格，未插入。");
        return false;
    }
    ApplyShift(*shift);
    return true;
}

void TF1Book::DeleteRange(int row1, int col1, int row2, int col2, int shiftType)
{
    // A request that MakeShift rejects is ignored without an error, unlike InsertRange, which
    // reports false.
    if (const auto shift = MakeShift(row1, col1, row2, col2, shiftType, false))
        ApplyShift(*shift);
}

void TF1Book::ClearRange(int row1, int col1, int row2, int col2, int clearType)
{
    // This check relies on F1ClearAll and F1ClearValues being the lowest and highest of the clear
    // types.
    if (clearType < F1ClearAll || clearType > F1ClearValues)
        return;
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    std::vector<TCellPos> cells;
    d->Cells.ForEachCellMutable(range, [&](int row, int col, TCell& cell) {
        cells.push_back({row, col});
        if (clearType == F1ClearFormats)
            return;
        // The engine needs the formula to take it out, so this must come before the reset.
        if (cell.Formula)
            d->Engine.RemoveFormula({row, col}, *cell.Formula);
        cell.Formula.reset();
        cell.Value = TSheetValue();
    });
    // Emptied cells are removed after the walk, because removing them inside it would change the
    // store being walked.
    for (const TCellPos pos : cells)
        d->Cells.RemoveIfEmpty(pos.Row, pos.Col);
    if (clearType != F1ClearValues) {
        for (int row = range.StartRow; row <= range.EndRow; ++row)
            d->Cells.SetStyle(row, range.StartCol, range.EndCol, 0);
        // Only merges lying wholly inside the range are dissolved; one that reaches beyond it
        // stays.
        std::erase_if(d->Merges, [&range](const TF1RangeRef& m) {
            return range.Contains(m.StartRow, m.StartCol) && range.Contains(m.EndRow, m.EndCol);
        });
    }
    RecalcChanged(cells);
    Changed();
}

// Moves plain values from one row to another, column by column, and overwrites the target; an
// empty source empties it. Styles are not carried along, and a column with a formula at either end
// is skipped. Each column should be listed once: on a second pass the source is already empty and
// the value just moved would be cleared.
void TF1Book::MoveRowContents(int fromRow, int toRow, const std::vector<int>& columns)
{
    if (fromRow == toRow)
        return;
    std::vector<TCellPos> changed;
    for (const int col : columns) {
        if (!IsValidCell(fromRow, col) || !IsValidCell(toRow, col))
            continue;
        const TCell* source = d->Cells.Find(fromRow, col);
        const TCell* target = d->Cells.Find(toRow, col);
        if ((source && source->Formula) || (target && target->Formula))
            continue;
        // The value is taken before the target is touched: touching may move the row's cells.
        const TSheetValue value = source ? source->Value : TSheetValue();
        if (!source && !target)
            continue;
        if (TCell* from = d->Cells.FindMutable(fromRow, col)) {
            from->Value = TSheetValue();
            d->Cells.RemoveIfEmpty(fromRow, col);
        }
        if (!value.IsEmpty()) {
            // The sheet is extended first, so the value does not land outside its extent.
            GrowTo(toRow, col);
            d->Cells.Touch(toRow, col).Value = value;
        } else if (TCell* to = d->Cells.FindMutable(toRow, col)) {
            to->Value = TSheetValue();
            d->Cells.RemoveIfEmpty(toRow, col);
        }
        // Both ends are reported, since formulas may refer to the emptied cell as well as to the
        // filled one.
        changed.push_back({fromRow, col});
        changed.push_back({toRow, col});
    }
    if (changed.empty())
        return;
    RecalcChanged(changed);
    Changed();
}
