/*
 * Stores cells and style runs by row, with each distinct style interned once and named by its
 * number. Style changes go through MapStyles, which rewrites the runs of one row while keeping
 * them ordered, disjoint and free of style 0. Contents are reached through RowAt and Touch, which
 * grow the storage on demand, so references into it last only until the next growth. Shift moves
 * cells and styles first, by whole rows, by a band of columns or sideways within rows, and then
 * adjusts the formulas.
 */
#include "CellStore.h"

#include "RefShift.h"

#include <QHash>
#include <algorithm>
#include <iterator>

namespace {

// Only narrows the search in Intern, where operator== decides. Colours go in by rgba(), so two
// that differ only in how they are specified may collide but are still told apart.
size_t StyleHash(const TCellStyle& s)
{
    const size_t borders = qHashMulti(0, s.Border[0], s.Border[1], s.Border[2], s.Border[3], s.BorderColor[0].rgba(),
                                      s.BorderColor[1].rgba(), s.BorderColor[2].rgba(), s.BorderColor[3].rgba());
    return qHashMulti(borders, s.NumberFormat, s.Locked, s.PatternStyle, s.PatternFG.rgba(), s.PatternBG.rgba(),
                      s.AlignHorizontal, s.AlignVertical, s.WordWrap, s.FontName, s.FontSize, s.FontBold, s.FontItalic,
                      s.FontUnderline, s.FontColor.rgba(), s.FontCharSet, s.CheckBox);
}

// `count` new empty elements at `at` (a vector of move-only elements cannot insert copies).
template <typename T>
void InsertEmpty(std::vector<T>& items, size_t at, size_t count)
{
    // TCell owns its formula through a unique_ptr, so new elements are built apart and moved in.
    std::vector<T> fresh(count);
    items.insert(items.begin() + std::ptrdiff_t(at), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
}

} // namespace

// --- styles ----------------------------------------------------------------------------------

TStyleTable::TStyleTable()
{
    // The first style interned gets number 0, which the rest of the store takes to mean the
    // default style.
    Intern(TCellStyle());
}

std::uint32_t TStyleTable::Intern(const TCellStyle& style)
{
    const size_t hash = StyleHash(style);
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (*m_styles[it->second] == style)
            return it->second;
    const auto id = std::uint32_t(m_styles.size());
    // Each style has its own allocation, so references handed out by Get survive growth of the
    // vector. Entries are never removed, which keeps the numbers valid.
    m_styles.push_back(std::make_unique<TCellStyle>(style));
    m_byHash.emplace(hash, id);
    return id;
}

// Rebuilds the runs in one pass, copying what lies outside first..last and mapping what lies
// inside, gaps included, as style 0. With one run 1-5 of style 2, mapping columns 3-8 to style 7
// pushes 1-2 in style 2, then 3-5 and 6-8 in style 7, which join as 3-8.
template <typename TMap>
void TCellStore::MapStyles(TRow& row, int first, int last, TMap&& map)
{
    std::vector<TStyleRun> out;
    out.reserve(row.Styles.size() + 2);
    // Keeps the rules for runs: empty spans and style 0 are dropped, and touching spans of one
    // style become one run. Callers may therefore pass spans with a > b.
    auto push = [&out](int a, int b, std::uint32_t style) {
        if (a > b || style == 0)
            return;
        if (!out.empty() && out.back().Style == style && out.back().Last + 1 == a)
            out.back().Last = b;
        else
            out.push_back({a, b, style});
    };
    int next = first; // the first column of first..last not yet written
    for (const TStyleRun& run : row.Styles) {
        if (run.Last < first) {
            push(run.First, run.Last, run.Style);
            continue;
        }
        if (run.First > last) {
            // The unwritten end of the range has to go out before a run to its right, or the runs
            // would lose their order.
            if (next <= last) {
                push(next, last, map(0));
                next = last + 1;
            }
            push(run.First, run.Last, run.Style);
            continue;
        }
        push(run.First, first - 1, run.Style);
        const int a = std::max(run.First, first);
        const int b = std::min(run.Last, last);
        if (next < a)
            push(next, a - 1, map(0));
        push(a, b, map(run.Style));
        next = b + 1;
        push(last + 1, run.Last, run.Style);
    }
    if (next <= last)
        push(next, last, map(0));
    row.Styles = std::move(out);
}

std::uint32_t TCellStore::StyleId(int row, int col) const
{
    if (row < 1 || size_t(row) > m_rows.size())
        return 0;
    const auto& runs = m_rows[size_t(row) - 1].Styles;
    // Finds the first run starting after col. As runs are ordered and do not overlap, only the one
    // before it can contain col.
    const auto it = std::upper_bound(runs.begin(), runs.end(), col, [](int c, const TStyleRun& run) { return c < run.First; });
    if (it == runs.begin())
        return 0;
    const TStyleRun& run = *std::prev(it);
    return col <= run.Last ? run.Style : 0;
}

void TCellStore::SetStyle(int row, int first, int last, std::uint32_t id)
{
    // A row not stored already has the default style, so clearing it need not create it.
    if (id == 0 && size_t(row) > m_rows.size())
        return;
    MapStyles(RowAt(row), first, last, [id](std::uint32_t) { return id; });
}

void TCellStore::ApplyFormat(const TF1RangeRef& range, const TF1CellFormat& format)
{
    // Remembers the result for each old style, so a large block copies and interns once per
    // distinct style, not once per run.
    std::unordered_map<std::uint32_t, std::uint32_t> mapped;
    auto map = [&](std::uint32_t id) {
        if (const auto it = mapped.find(id); it != mapped.end())
            return it->second;
        // Changed as a copy, because every run naming this number shares the stored style.
        TCellStyle style = m_styles.Get(id);
        format.ApplyTo(style);
        const std::uint32_t result = m_styles.Intern(style);
        mapped.emplace(id, result);
        return result;
    };
    // Rows without styles stay unstored when the format leaves the default style as it is.
    const int lastRow = map(0) != 0 ? range.EndRow : std::min(range.EndRow, int(m_rows.size()));
    for (int row = range.StartRow; row <= lastRow; ++row)
        MapStyles(RowAt(row), range.StartCol, range.EndCol, map);
}

// --- contents --------------------------------------------------------------------------------

TCellStore::TRow& TCellStore::RowAt(int row)
{
    // The row must be at least 1. Growing may move all rows, which invalidates references taken
    // earlier.
    if (size_t(row) > m_rows.size())
        m_rows.resize(size_t(row));
    return m_rows[size_t(row) - 1];
}

TCell& TCellStore::Touch(int row, int col)
{
    auto& cells = RowAt(row).Cells;
    if (size_t(col) > cells.size())
        cells.resize(size_t(col));
    return cells[size_t(col) - 1];
}

void TCellStore::RemoveIfEmpty(int row, int col)
{
    TCell* cell = FindMutable(row, col);
    if (!cell || cell->HasContent())
        return;
    *cell = TCell();
    // Empty cells are dropped from the end only: with content in columns 1 and 3, clearing 3
    // removes 3 and 2. An empty cell between others stays stored.
    auto& cells = m_rows[size_t(row) - 1].Cells;
    while (!cells.empty() && !cells.back().HasContent())
        cells.pop_back();
}

TCellPos TCellStore::Extent() const
{
    TCellPos extent;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& cells = m_rows[r].Cells;
        // Stored cells at the end may be empty, so the search runs leftwards to the last content.
        // Row and column may come from different cells: content at (2, 5) and (7, 1) gives (7, 5).
        for (size_t c = cells.size(); c > 0; --c)
            if (cells[c - 1].HasContent()) {
                extent.Row = int(r) + 1;
                extent.Col = std::max(extent.Col, int(c));
                break;
            }
    }
    return extent;
}

// --- structure -------------------------------------------------------------------------------

void TCellStore::Shift(const TShift& s)
{
    // When the band covers every column, whole rows can be inserted or erased, taking their cells
    // and styles along.
    const bool wholeRows = s.BandFirst <= 1 && s.BandLast >= SheetMaxCols;
    if (s.Axis == TShiftAxis::Rows && wholeRows) {
        const size_t at = size_t(s.At) - 1;
        if (at < m_rows.size()) {
            if (s.Insert)
                InsertEmpty(m_rows, at, size_t(s.Count));
            else
                m_rows.erase(m_rows.begin() + std::ptrdiff_t(at),
                             m_rows.begin() + std::ptrdiff_t(std::min(at + size_t(s.Count), m_rows.size())));
        }
        if (m_rows.size() > size_t(SheetMaxRows))
            m_rows.resize(size_t(SheetMaxRows)); // pushed off the sheet
    } else if (s.Axis == TShiftAxis::Rows) {
        ShiftRowsInBand(s);
    } else {
        ShiftColumns(s);
    }
    // Formulas in cells that stayed in place are adjusted too, since they may refer to cells that
    // moved.
    for (TRow& row : m_rows)
        for (TCell& cell : row.Cells)
            if (cell.Formula)
                ShiftFormula(*cell.Formula, s);
}

// Works in two phases: the band is lifted out of all rows from s.At down and cleared, then written
// back at its new place. Moving row by row would overwrite rows not yet read.
void TCellStore::ShiftRowsInBand(const TShift& s)
{
    // Cells of columns BandFirst..BandLast move up or down; the rest of each row stays.
    const int first = std::max(1, s.BandFirst);
    const int last = std::min(s.BandLast, SheetMaxCols);
    const int rows = int(m_rows.size());
    struct TMovedCell {
        int Row;
        int Col;
        TCell Cell;
    };
    struct TMovedRuns {
        int Row;
        std::vector<TStyleRun> Runs;
    };
    std::vector<TMovedCell> cells;
    std::vector<TMovedRuns> runs;
    for (int row = s.At; row <= rows; ++row) {
        // This reference stays valid through the loop body, because m_rows does not grow until the
        // write-back.
        TRow& r = m_rows[size_t(row) - 1];
        const auto moved = ShiftCoord(row, s.At, s.Count, s.Insert);
        const bool kept = moved && *moved <= SheetMaxRows;
        const int lastCol = std::min(last, int(r.Cells.size()));
        for (int col = first; col <= lastCol; ++col) {
            TCell& cell = r.Cells[size_t(col) - 1];
            if (kept && cell.HasContent())
                cells.push_back({*moved, col, std::move(cell)});
            // Also resets a cell just moved from, including its recalculation marks, and discards
            // one that is deleted or pushed off the sheet.
            cell = TCell();
        }
        TMovedRuns band{kept ? *moved : 0, {}};
        // The runs come clipped to the band and must be collected before MapStyles clears them
        // below.
        ForEachStyleRun(TF1RangeRef{row, first, row, last}, [&band](int, int a, int b, std::uint32_t style) {
            if (style != 0)
                band.Runs.push_back({a, b, style});
        });
        MapStyles(r, first, last, [](std::uint32_t) { return std::uint32_t(0); });
        if (kept && !band.Runs.empty())
            runs.push_back(std::move(band));
    }
    // SetStyle and Touch create target rows beyond the stored ones when needed.
    for (const TMovedRuns& band : runs)
        for (const TStyleRun& run : band.Runs)
            SetStyle(band.Row, run.First, run.Last, run.Style);
    for (TMovedCell& moved : cells)
        Touch(moved.Row, moved.Col) = std::move(moved.Cell);
    // Lifting cells out can leave empty ones at the end of a row, so each row is cut back to its
    // last content.
    for (TRow& row : m_rows)
        while (!row.Cells.empty() && !row.Cells.back().HasContent())
            row.Cells.pop_back();
}

void TCellStore::ShiftColumns(const TShift& s)
{
    // Cells of rows BandFirst..BandLast move left or right within their row.
    const int lastRow = int(std::min<long long>(s.BandLast, (long long)m_rows.size()));
    const size_t at = size_t(s.At) - 1;
    for (int row = std::max(1, s.BandFirst); row <= lastRow; ++row) {
        TRow& r = m_rows[size_t(row) - 1];
        // Nothing is stored from s.At on in a shorter row, so only its styles need a look. When
        // deleting, the end is clipped: 3 columns at 4 in a row of 5 cells erase cells 4 and 5.
        if (at < r.Cells.size()) {
            if (s.Insert)
                InsertEmpty(r.Cells, at, size_t(s.Count));
            else
                r.Cells.erase(r.Cells.begin() + std::ptrdiff_t(at),
                              r.Cells.begin() + std::ptrdiff_t(std::min(at + size_t(s.Count), r.Cells.size())));
        }
        if (r.Cells.size() > size_t(SheetMaxCols))
            r.Cells.resize(size_t(SheetMaxCols));
        std::vector<TStyleRun> styles;
        for (const TStyleRun& run : r.Styles) {
            const auto span = ShiftSpan(run.First, run.Last, s.At, s.Count, s.Insert);
            // A run without a span is gone with the deleted columns; one starting past the last
            // column has been pushed off the sheet.
            if (!span || span->first > SheetMaxCols)
                continue;
            const TStyleRun moved{span->first, std::min(span->second, SheetMaxCols), run.Style};
            // Deleting the columns between two runs of one style makes them touch, so they are
            // joined here as in MapStyles.
            if (!styles.empty() && styles.back().Style == moved.Style && styles.back().Last + 1 == moved.First)
                styles.back().Last = moved.Last;
            else
                styles.push_back(moved);
        }
        r.Styles = std::move(styles);
    }
}
