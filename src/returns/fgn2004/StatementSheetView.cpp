#include "StatementPlacer.h"

#include "FormDescription.h"
#include "SheetNumber.h"

#include <algorithm>
#include <cmath>

namespace Fgn2004::Placing {

QString ColumnName(int col) { return SheetColumnName(col + 1); }
QString CellName(int col, int row) { return TWorkbookSheet::CellName(col, row); }

bool IsShown(const TCell& cell) { return cell.Kind == TCell::TKind::Shared || cell.Kind == TCell::TKind::Text; }

int TBlock::LastRow() const
{
    for (auto row = Rows.crbegin(); row != Rows.crend(); ++row)
        if (*row >= 0)
            return *row;
    return -1;
}

int TBlock::FirstRow() const
{
    for (const int row : Rows)
        if (row >= 0)
            return row;
    return -1;
}

TSheetView::TSheetView(const TWorkbookSheet& sheet) : m_sheet(sheet), m_cells(&sheet.Cells())
{
    // What the sheet hides is not there for the placement: the user does not see it.
    if (sheet.HiddenColumns().empty() && sheet.HiddenRows().empty())
        return;
    m_shown.reserve(sheet.Cells().size());
    for (const TCell& cell : sheet.Cells())
        if (!sheet.ColumnHidden(TWorkbookSheet::ColOf(cell.Key)) && !sheet.RowHidden(TWorkbookSheet::RowOf(cell.Key)))
            m_shown.push_back(cell);
    m_cells = &m_shown;
}

std::span<const TCell> TSheetView::Column(int col, int top, int bottom) const
{
    const TCells& cells = *m_cells;
    const auto key = [](const TCell& cell, quint64 k) { return cell.Key < k; };
    const auto from = std::lower_bound(cells.cbegin(), cells.cend(), TWorkbookSheet::Key(col, std::max(top, 0)), key);
    const auto to = bottom >= SheetRows - 1 ? std::lower_bound(from, cells.cend(), TWorkbookSheet::Key(col + 1, 0), key)
                                             : std::lower_bound(from, cells.cend(), TWorkbookSheet::Key(col, bottom + 1), key);
    if (to <= from)
        return {};
    return {&*from, std::size_t(to - from)};
}

std::vector<const TCell*> TSheetView::RowCells(int row, int left, int right) const
{
    const TCells& cells = *m_cells;
    if (m_byRow.size() != cells.size()) {
        // Counted into place by row: the cells come down each column, left to right, so that each
        // row's keep the order of their columns. Time in proportion to the cells and the rows.
        int rows = 0;
        for (const TCell& cell : cells)
            rows = std::max(rows, TWorkbookSheet::RowOf(cell.Key) + 1);
        std::vector<std::uint32_t> start(std::size_t(rows) + 1, 0);
        for (const TCell& cell : cells)
            ++start[std::size_t(TWorkbookSheet::RowOf(cell.Key)) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        m_byRow.resize(cells.size());
        for (std::uint32_t i = 0; i < cells.size(); ++i)
            m_byRow[start[std::size_t(TWorkbookSheet::RowOf(cells[i].Key))]++] = i;
    }
    const auto placeOf = [&](std::uint32_t i) {
        return std::pair(TWorkbookSheet::RowOf(cells[i].Key), TWorkbookSheet::ColOf(cells[i].Key));
    };
    std::vector<const TCell*> found;
    auto at = std::lower_bound(m_byRow.cbegin(), m_byRow.cend(), std::pair(row, std::max(left, 0)),
                               [&](std::uint32_t i, const std::pair<int, int>& p) { return placeOf(i) < p; });
    for (; at != m_byRow.cend() && placeOf(*at).first == row && placeOf(*at).second <= right; ++at)
        found.push_back(&cells[*at]);
    return found;
}

const TCell* TSheetView::At(int col, int row) const
{
    const std::span<const TCell> cells = Column(col, row, row);
    return cells.empty() ? nullptr : &cells.front();
}

QString TSheetView::Text(const TCell* cell) const
{
    if (!cell || !IsShown(*cell))
        return {};
    QString text = m_sheet.Text(*cell);
    return text.size() <= LongestReadText ? text : QString();
}

int TSheetView::LineNumber(const TCell& cell, int limit) const
{
    if (cell.Kind == TCell::TKind::Number)
        return cell.Number >= 1 && cell.Number <= limit && std::trunc(cell.Number) == cell.Number ? int(cell.Number) : 0;
    return IsShown(cell) ? LineNumberOfText(m_sheet.Text(cell), limit) : 0;
}

bool TSheetView::ShowsAmount(const TCell* cell) const
{
    if (!cell || TWorkbookSheet::Fault(*cell))
        return false;
    if (cell->Kind == TCell::TKind::Number)
        return true;
    const QString text = Text(cell);
    return !QStringView(text).trimmed().isEmpty() && StatementAmountOfText(text).has_value();
}

TSpan TSheetView::SpanOf(int col, int row) const
{
    TSpan span{col, row, col, row};
    if (const TWorkbookSheet::TMerge* merge = m_sheet.MergeFrom(col, row)) {
        span.Right = std::max(col, merge->Right);
        span.Bottom = std::max(row, merge->Bottom);
    }
    return span;
}

int TSheetView::ShownRowsBetween(int a, int b) const
{
    int rows = b - a - 1;
    for (const auto& [first, last] : m_sheet.HiddenRows()) {
        if (first >= b)
            break;
        if (last > a)
            rows -= std::min(last, b - 1) - std::max(first, a + 1) + 1;
    }
    return std::max(rows, 0);
}

int TSheetView::ShownRightOf(int col, int n) const
{
    // Hidden columns come in ranges: each is passed over at once.
    const TWorkbookSheet::TSpans& hidden = m_sheet.HiddenColumns();
    for (int c = col + 1; c < SheetColumns;) {
        const auto after = std::upper_bound(hidden.cbegin(), hidden.cend(), c, [](int x, const std::pair<int, int>& s) { return x < s.first; });
        if (after != hidden.cbegin() && std::prev(after)->second >= c) {
            c = std::prev(after)->second + 1;
            continue;
        }
        if (--n == 0)
            return c;
        ++c;
    }
    return SheetColumns;
}

}  // namespace Fgn2004::Placing
