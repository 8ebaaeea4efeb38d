// The cells of a sheet, stored densely row by row: each row holds its cells up to the last
// one with content (a constant, or a compiled formula with its last result), and its styles
// as runs of columns sharing one style. Styles are kept once each in a table; a run names
// its style by number, so formatting a block of any size touches its rows, never its cells.
// Walks over a range visit rows top to bottom and each row left to right.
#pragma once

#include "CellFormat.h"
#include "FormulaAst.h"
#include "SheetTypes.h"
#include "SheetValue.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

struct TShift;

struct TCell {
    TSheetValue Value;                 // the constant, or the formula's last result
    std::unique_ptr<TFormula> Formula; // null for a constant
    // Recalculation bookkeeping (TRecalcEngine): the pass that last marked the cell and its place
    // in that pass.
    std::uint32_t Mark = 0;
    std::int32_t Slot = 0;

    bool HasContent() const { return Formula || !Value.IsEmpty(); }
};

// Every distinct style of a book, numbered; 0 is the default style.
class TStyleTable {
public:
    TStyleTable();
    std::uint32_t Intern(const TCellStyle& style);
    const TCellStyle& Get(std::uint32_t id) const { return *m_styles[id]; }

private:
    std::vector<std::unique_ptr<TCellStyle>> m_styles;
    std::unordered_multimap<size_t, std::uint32_t> m_byHash;
};

// Columns First..Last of a row in one style.
struct TStyleRun {
    int First = 0;
    int Last = 0;
    std::uint32_t Style = 0;
};

class TCellStore {
public:
    // --- contents ----------------------------------------------------------------------------
    // The cell at a position; null (or an empty cell) where nothing is stored.
    const TCell* Find(int row, int col) const
    {
        if (row < 1 || size_t(row) > m_rows.size())
            return nullptr;
        const auto& cells = m_rows[size_t(row) - 1].Cells;
        return col >= 1 && size_t(col) <= cells.size() ? &cells[size_t(col) - 1] : nullptr;
    }
    TCell* FindMutable(int row, int col) { return const_cast<TCell*>(std::as_const(*this).Find(row, col)); }
    // The cell at a position, created empty when missing.
    TCell& Touch(int row, int col);
    // Forgets the cell when it holds nothing.
    void RemoveIfEmpty(int row, int col);
    // The stored cells of a row, from column 1.
    std::span<const TCell> RowCells(int row) const
    {
        if (row < 1 || size_t(row) > m_rows.size())
            return {};
        return m_rows[size_t(row) - 1].Cells;
    }
    // Calls visit(row, col, cell) for every cell of the range that has content.
    template <typename TVisit>
    void ForEachCell(const TF1RangeRef& range, TVisit&& visit) const
    {
        ForEachCellIn(*this, range, visit);
    }
    template <typename TVisit>
    void ForEachCellMutable(const TF1RangeRef& range, TVisit&& visit)
    {
        ForEachCellIn(*this, range, visit);
    }
    // The last row and column that hold content (0 when empty).
    TCellPos Extent() const;
    // The number of rows stored (with content or styles); no row beyond holds anything.
    int RowCount() const { return int(m_rows.size()); }

    // --- styles ------------------------------------------------------------------------------
    std::uint32_t StyleId(int row, int col) const;
    const TCellStyle& Style(int row, int col) const { return m_styles.Get(StyleId(row, col)); }
    const TCellStyle& StyleOf(std::uint32_t id) const { return m_styles.Get(id); }
    std::uint32_t InternStyle(const TCellStyle& style) { return m_styles.Intern(style); }
    // Gives columns first..last of a row one style.
    void SetStyle(int row, int first, int last, std::uint32_t id);
    // Writes the format's defined members into the style of every cell of the range.
    void ApplyFormat(const TF1RangeRef& range, const TF1CellFormat& format);
    // Calls visit(row, first, last, styleId) for the runs of styles that make up the range,
    // the default style (0) included, row by row.
    template <typename TVisit>
    void ForEachStyleRun(const TF1RangeRef& range, TVisit&& visit) const;

    // --- structure ---------------------------------------------------------------------------
    // Moves the cells and styles as the shift says (dropping deleted ones and those pushed off
    // the sheet) and adjusts every formula.
    void Shift(const TShift& shift);

private:
    struct TRow {
        std::vector<TCell> Cells;
        std::vector<TStyleRun> Styles; // ordered, not overlapping; the default style is no run
    };

    template <typename TStore, typename TVisit>
    static void ForEachCellIn(TStore& store, const TF1RangeRef& range, TVisit& visit)
    {
        const int lastRow = std::min(range.EndRow, int(store.m_rows.size()));
        for (int row = std::max(range.StartRow, 1); row <= lastRow; ++row) {
            auto& cells = store.m_rows[size_t(row) - 1].Cells;
            const int lastCol = std::min(range.EndCol, int(cells.size()));
            for (int col = std::max(range.StartCol, 1); col <= lastCol; ++col)
                if (cells[size_t(col) - 1].HasContent())
                    visit(row, col, cells[size_t(col) - 1]);
        }
    }
    // Replaces the style of columns first..last of a row by map(old style).
    template <typename TMap>
    static void MapStyles(TRow& row, int first, int last, TMap&& map);
    TRow& RowAt(int row);
    void ShiftRowsInBand(const TShift& shift);
    void ShiftColumns(const TShift& shift);

    std::vector<TRow> m_rows;
    TStyleTable m_styles;
};

template <typename TVisit>
void TCellStore::ForEachStyleRun(const TF1RangeRef& range, TVisit&& visit) const
{
    for (int row = range.StartRow; row <= range.EndRow; ++row) {
        int next = range.StartCol;
        if (size_t(row) <= m_rows.size())
            for (const TStyleRun& run : m_rows[size_t(row) - 1].Styles) {
                if (run.Last < range.StartCol || run.First > range.EndCol)
                    continue;
                const int first = std::max(run.First, range.StartCol);
                if (next < first)
                    visit(row, next, first - 1, std::uint32_t(0));
                next = std::min(run.Last, range.EndCol) + 1;
                visit(row, first, next - 1, run.Style);
            }
        if (next <= range.EndCol)
            visit(row, next, range.EndCol, std::uint32_t(0));
    }
}
