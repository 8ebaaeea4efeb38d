// The lines of a block under a header: the column of its line numbers (left of its captions, or
// right of them, each block beside another its own) and the run of its lines down it.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

// Blocks side by side under one header row each keep their own line column. The headings 行次
// (or, where no heading heads any, the columns of line numbers) stand in the gaps left of the first
// block, between two blocks and right of the last; each block takes one from the gap on its left
// or the one on its right, no two blocks the same, and where one way of doing so fits them all,
// that is theirs: 项目 | amounts | 行次 | 项目 | amounts | 行次 gives each block the one right of it,
// 项目 | 行次 | amounts | 项目 | amounts | 行次 the first block its left one and the others their right
// ones, 项目 | amounts | 行次 | 行次 | 项目 | amounts one each from the gap between. Where several ways
// fit (a heading on either side of every block) the sheet does not say which is whose, and it is
// refused; where none fits, each block looks for its own.
void TPlacer::OrientLineColumns()
{
    // How many headings (of distinct columns) a range of a header's rows holds.
    const auto headings = [&](const TBlock& block, int from, int to) {
        int count = 0, after = -1;
        for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom; ++row)
            for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, from - CaptionSpanReach)), ByPlace);
                 heading != m_headings.cend() && heading->Row == row && heading->Col <= to; ++heading)
                if (heading->Strict && heading->Right >= from && heading->Col > after) {
                    ++count;
                    after = heading->Right;
                }
        return count;
    };
    // How many columns of a range hold line numbers under the header.
    const auto numbered = [&](const TBlock& block, int from, int to) {
        int count = 0;
        for (int c = std::max(from, 0); c <= to && c < SheetColumns; ++c) {
            const int next = NextHeaderRow(c, block.BandBottom);
            count += NumbersIn(c, block.BandBottom + 1, next == Unbounded ? SheetRows - 1 : next - 1) > 0;
        }
        return count;
    };
    for (std::size_t i = 0; i < m_blocks.size();) {
        std::size_t j = i + 1;
        while (j < m_blocks.size() && m_blocks[j].HeaderRow == m_blocks[i].HeaderRow)
            ++j;
        const std::size_t n = j - i;
        if (n >= 2) {
            // The gaps: left of the first block, between each two, right of the last.
            std::vector<std::pair<int, int>> gaps;
            gaps.emplace_back(std::max(m_blocks[i].Lo, m_blocks[i].First - LineColumnReach), m_blocks[i].First - 1);
            for (std::size_t k = i + 1; k < j; ++k)
                gaps.emplace_back(m_blocks[k - 1].Last + 1, m_blocks[k].First - 1);
            gaps.emplace_back(m_blocks[j - 1].Last + 1, std::min(m_blocks[j - 1].Last + LineColumnReach, SheetColumns - 1));
            std::vector<int> room(gaps.size());
            bool byHeadings = false;
            for (std::size_t g = 0; g < gaps.size(); ++g) {
                room[g] = gaps[g].first <= gaps[g].second ? headings(m_blocks[i + std::min(g, n - 1)], gaps[g].first, gaps[g].second) : 0;
                byHeadings = byHeadings || room[g] > 0;
            }
            if (!byHeadings)
                for (std::size_t g = 0; g < gaps.size(); ++g)
                    room[g] = gaps[g].first <= gaps[g].second ? numbered(m_blocks[i + std::min(g, n - 1)], gaps[g].first, gaps[g].second) : 0;
            // Block k takes gap k (its left) or gap k + 1 (its right): the ways that fit the blocks
            // from k on, where block k - 1 took `used` of gap k (0 or 1), counted up to two, from the
            // last block back; then the one way, where there is one, from the first on.
            std::vector<std::array<int, 2>> from(n + 1, {1, 1});
            for (std::size_t k = n; k-- > 0;)
                for (int used = 0; used < 2; ++used)
                    from[k][std::size_t(used)] = std::min(2, (room[k] - used > 0 ? from[k + 1][0] : 0) + (room[k + 1] > 0 ? from[k + 1][1] : 0));
            const int ways = from[0][0];
            std::vector<char> way(n, 0);
            for (std::size_t k = 0, used = 0; k < n && ways == 1; ++k) {
                way[k] = !(room[k] - int(used) > 0 && from[k + 1][0] > 0);
                used = std::size_t(way[k]);
            }
            if (ways == 1) {
                for (std::size_t k = 0; k < n; ++k)
                    if (way[k])
                        m_blocks[i + k].RightTo = gaps[k + 1].second;
            } else if (ways > 1 && byHeadings) {
                for (std::size_t k = i; k < j; ++k)
                    SetProblem(m_blocks[k], Refusal::LineColumnsEitherSide(m_blocks[i].First, m_blocks[i].HeaderRow));
            }
        }
        i = j;
    }
}

// The line numbers of `col` in the block's rows: how many.
int TPlacer::NumbersIn(int col, int top, int bottom) const
{
    int count = 0;
    for (const TCell& cell : m_view.Column(col, top, bottom))
        if (m_view.LineNumber(cell, m_limit + 1))
            ++count;
    return count;
}


// The line column of a block and its lines: the column its header heads 行次 where it does (left
// of its captions, or right of them where nothing left of them numbers lines), else the one
// column left of its captions that numbers lines.
void TPlacer::ReadBlock(TBlock& block)
{
    block.Top = block.BandBottom + 1;
    bool underHeader = false;  // its rows end where another header stands
    for (const int col : block.Cols)
        if (const int next = NextHeaderRow(col, block.BandBottom); next != Unbounded && next - 1 < block.Bottom) {
            block.Bottom = next - 1;
            underHeader = true;
        }
    if (block.Bottom < block.Top)
        return;  // a header row over another
    std::vector<std::pair<int, int>> others;
    if (!FindLineColumn(block, underHeader, &others))
        return;
    const int next = NextHeaderRow(block.LineCol, block.BandBottom);
    if (next != Unbounded)
        block.Bottom = std::min(block.Bottom, next - 1);
    ReadLines(block);
    if (block.Problem.isEmpty())
        for (const auto& [count, c] : others)
            if (c != block.LineCol && count >= RunOfLines && NumbersLines(block, c)) {
                SetProblem(block, Refusal::TwoLineColumns(c, block.LineCol));
                break;
            }
}

// Whether captions of the statement stand right of a heading on a header's rows: the heading
// heads the block of those captions, not one left of it.
bool TPlacer::CaptionsRightOf(const THeadingCell& heading, const TBlock& block) const
{
    for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom + 1; ++row) {
        const auto at = std::lower_bound(m_captions.cbegin(), m_captions.cend(), std::pair(row, heading.Right + 1), ByPlace);
        if (at != m_captions.cend() && at->Row == row && at->Col <= heading.Right + LineColumnReach)
            return true;
    }
    return false;
}

// Finds the block's line column; false where the block has no lines to read (a reason set where
// one is due). `others`: where no heading says which, the columns left of the captions that
// number lines too, (count, column).
bool TPlacer::FindLineColumn(TBlock& block, bool underHeader, std::vector<std::pair<int, int>>* others)
{
    // The line numbers stand left of its captions, right of the captions of any header beside
    // it on its rows.
    int left = std::max(block.Lo, block.First - LineColumnReach);
    for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom + 1; ++row) {
        auto at = std::lower_bound(m_captions.cbegin(), m_captions.cend(), std::pair(row, block.First), ByPlace);
        while (at != m_captions.cbegin() && std::prev(at)->Row == row) {
            --at;
            if (at->Right < block.First) {
                left = std::max(left, at->Right + 1);
                break;
            }
        }
    }
    // The headings 行次 over the region left of the captions, on the header's rows or the one
    // above: the one nearest the captions heads this block, any further left another table. (A
    // block whose line numbers stand right of its captions looks for none there.)
    const THeadingCell* own = nullptr;
    const THeadingCell* further = nullptr;
    if (block.RightTo >= 0)
        left = block.First;
    // A heading over a column the sheet hides, beside one over a column it shows: the one shown.
    const auto hidden = [&](const THeadingCell& heading) {
        for (int c = heading.Col; c <= heading.Right; ++c)
            if (!m_view.Hides(c))
                return false;
        return true;
    };
    bool shownHeading = false;
    for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom && block.RightTo < 0 && !shownHeading; ++row)
        for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, left - CaptionSpanReach)), ByPlace);
             heading != m_headings.cend() && heading->Row == row && heading->Col < block.First && !shownHeading; ++heading)
            shownHeading = heading->Strict && heading->Right >= left && !hidden(*heading);
    for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom && block.RightTo < 0; ++row)
        for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, left - CaptionSpanReach)), ByPlace);
             heading != m_headings.cend() && heading->Row == row && heading->Col < block.First; ++heading)
            if (heading->Strict && heading->Right >= left && !(shownHeading && hidden(*heading))) {
                // A heading under another over the same column (行次 over Line No.) is the same.
                if (own && heading->Col <= own->Right && heading->Right >= own->Col)
                    continue;
                if (!own || heading->Col > own->Col) {
                    if (own && (!further || own->Col > further->Col))
                        further = own;
                    own = &*heading;
                } else if (!further || heading->Col > further->Col) {
                    further = &*heading;
                }
            }
    if (further)
        left = std::max(left, further->Right + 1);
    // The columns the heading spans left of the captions (none where it heads no column there).
    int headedFrom = 0, headedTo = 0;
    if (own) {
        headedFrom = std::max(left, own->Col);
        headedTo = std::max(headedFrom, std::min(own->Right, block.First - 1) + 1);
    }
    bool headed = headedTo > headedFrom;
    // Nothing left of the captions heads or numbers lines: a heading 行次 right of them, nearest
    // them, heads the lines (项目 | amounts | 行次).
    if (!headed) {
        bool numberedLeft = false;
        for (int c = left; c < block.First && !numberedLeft; ++c)
            numberedLeft = NumbersIn(c, block.Top, block.Bottom) > 0;
        const THeadingCell* right = nullptr;
        const int rightTo = block.RightTo >= 0 ? block.RightTo : block.Last + LineColumnReach;
        if (!numberedLeft)
            for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom && !right; ++row)
                for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, block.Last + 1), ByPlace);
                     heading != m_headings.cend() && heading->Row == row && heading->Col <= rightTo; ++heading)
                    if (heading->Strict && (block.RightTo >= 0 || !CaptionsRightOf(*heading, block))) {
                        right = &*heading;
                        break;
                    }
        if (right) {
            own = right;
            headedFrom = right->Col;
            headedTo = std::min(right->Right, rightTo) + 1;
            headed = true;
        }
    }
    // Line numbers right of the captions without a heading over them: the columns up to the next
    // block's.
    const bool rightOfCaptions = !headed && block.RightTo >= 0;
    const int from = headed ? headedFrom : rightOfCaptions ? block.Last + 1 : left;
    const int to = headed ? headedTo : rightOfCaptions ? block.RightTo + 1 : block.First;
    // Headings right under the header over the line numbers (行次 over Line No., the English row
    // under the Chinese): the header's rows.
    for (int again = 0; again < 2 && block.Top <= block.Bottom; ++again) {
        bool heading = false;
        for (const TCell* cell : m_view.RowCells(block.Top, from, to - 1))
            heading = heading || (IsShown(*cell) && HeadingOf(m_view.Text(cell)) != THeading::None);
        if (!heading)
            break;
        block.BandBottom = block.Top++;
    }
    // The heading used, and any over the same columns on the header's rows (行次 over Line No.).
    if (own && headed)
        for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom; ++row)
            for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, own->Col - CaptionSpanReach)), ByPlace);
                 heading != m_headings.cend() && heading->Row == row && heading->Col <= own->Right; ++heading)
                if (heading->Right >= own->Col)
                    m_headingUsed[std::size_t(heading - m_headings.cbegin())] = 1;
    // The block ends where a header stands under it, over its captions or the columns its lines
    // may stand in.
    for (int c = from; c < to; ++c)
        if (const int next = NextHeaderRow(c, block.BandBottom); next != Unbounded && next - 1 < block.Bottom) {
            block.Bottom = next - 1;
            underHeader = true;
        }
    if (block.Bottom < block.Top)
        return false;
    block.Left = left;
    std::vector<std::pair<int, int>> numbered;  // (count, column)
    for (int c = from; c < to; ++c)
        if (const int count = NumbersIn(c, block.Top, block.Bottom))
            numbered.emplace_back(count, c);
    // A column the sheet hides beside one it shows, both numbering lines: the one shown.
    if (std::any_of(numbered.cbegin(), numbered.cend(), [&](const auto& n) { return !m_view.Hides(n.second); }))
        std::erase_if(numbered, [&](const auto& n) { return m_view.Hides(n.second); });
    if (headed) {
        // The columns counted are the heading's own.
        if (numbered.empty()) {
            // Numbers beyond the statement's last line under it: another statement's lines.
            for (int c = headedFrom; c < headedTo; ++c)
                for (const TCell& cell : m_view.Column(c, block.Top, block.Bottom))
                    if (m_view.LineNumber(cell, Unbounded) > m_limit + 1) {
                        block.Past = true;
                        return false;
                    }
            // A header row over another header with nothing between (a stray row of captions
            // above the title) heads no table of its own; one over nothing says so.
            if (!underHeader)
                SetProblem(block, Refusal::HeadingWithoutNumbers(own->Col, own->Row));
            return false;
        }
        if (numbered.size() > 1) {
            SetProblem(block, Refusal::TwoLineColumns(numbered[0].second, numbered[1].second));
            return false;
        }
        block.LineCol = numbered.front().second;
        return true;
    }
    if (numbered.empty())
        return false;
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (numbered.size() > 1 && numbered[1].first == numbered[0].first && numbered[0].first >= RunOfLines) {
        SetProblem(block, Refusal::TwoLineColumns(numbered[0].second, numbered[1].second));
        return false;
    }
    block.LineCol = numbered.front().second;
    *others = std::move(numbered);
    return true;
}

// Whether column `col` numbers the block's lines too: consecutive numbers on the rows of
// consecutive lines, twice at least (a 序号 beside the 行次). Note numbers and counts on lines far
// apart number nothing.
bool TPlacer::NumbersLines(const TBlock& block, int col) const
{
    std::vector<int> rows;
    for (const int row : block.Rows)
        if (row >= 0)
            rows.push_back(row);
    return NumberedPairs(col, rows, block.Top, block.Bottom) >= 2;
}

// How many times column `col` shows n and n + 1 on two consecutive rows of `rows` (sorted).
int TPlacer::NumberedPairs(int col, const std::vector<int>& rows, int top, int bottom) const
{
    int pairs = 0;
    int lastIndex = -2, lastNumber = -2;
    for (const TCell& cell : m_view.Column(col, top, bottom)) {
        const int row = TWorkbookSheet::RowOf(cell.Key);
        const int number = m_view.LineNumber(cell, Unbounded);
        if (!number)
            continue;
        const auto at = std::lower_bound(rows.cbegin(), rows.cend(), row);
        if (at == rows.cend() || *at != row)
            continue;
        const int index = int(at - rows.cbegin());
        if (index == lastIndex + 1 && number == lastNumber + 1)
            ++pairs;
        lastIndex = index;
        lastNumber = number;
    }
    return pairs;
}

// A row of the columns' numbers under a header (栏次: 1, 2, 3 … over the columns from the line
// numbers' to the last amounts', or a cell saying 栏次), which numbers no line. A line whose
// amounts happen to count on from its number (line 1: 2.00 | 3.00) has its name beside it and
// the next line under it; a row of the columns' numbers has no name, or the first line under it
// again.
bool TPlacer::IsColumnNumbersRow(const TBlock& block, int row, int number) const
{
    int previous = 0, numbers = 0;
    bool lines = false;
    for (const TCell* cell : m_view.RowCells(row, std::min(block.LineCol, block.First), block.Right())) {
        const int col = TWorkbookSheet::ColOf(cell->Key);
        if (IsShown(*cell) && IsColumnNumbersMark(m_view.Text(cell)))
            return true;
        const int n = m_view.LineNumber(*cell, Unbounded);
        if (!n) {
            if (cell->Kind == TCell::TKind::Number)
                return false;  // an amount: a line's row
            continue;
        }
        if (numbers > 0 && n != previous + 1)
            return false;
        previous = n;
        ++numbers;
        lines = lines || col == block.LineCol;
    }
    if (!lines || numbers < 2)
        return false;
    // The line under it: the same number again, or one the row could not go on to.
    for (const TCell& cell : m_view.Column(block.LineCol, row + 1, block.Bottom))
        if (const int below = m_view.LineNumber(cell, m_limit + 1))
            return !Follows(number, below) || !HasName(row, block.Left, block.First, block.LineCol);
    return !HasName(row, block.Left, block.First, block.LineCol);
}

// The block's lines down its line column: one run from its first number. The same number on
// two rows, or a number past the run's end after it broke, leaves its lines unclear; numbers
// after the run that go no further (notes under the table, a ledger under its own header),
// and any number after its last line or far under the run, are no lines. A heading line the
// sheet prints without its number is left out of the run (its row -1).
void TPlacer::ReadLines(TBlock& block)
{
    bool ended = false, done = false;
    int lastRow = -1;
    const int col = block.LineCol;
    for (const TCell& cell : m_view.Column(col, block.Top, block.Bottom)) {
        const int row = TWorkbookSheet::RowOf(cell.Key);
        const QString text = m_view.Text(&cell);
        if (!text.isEmpty() && HeadingOf(text) != THeading::None) {
            block.Bottom = row - 1;
            break;
        }
        const int number = m_view.LineNumber(cell, m_limit + 1);
        if (!number) {
            // A word in the line column under the lines (a ledger's 凭证号, a note's 注) ends them.
            if (!block.Rows.empty() && !ended && HasWords(text))
                ended = done = true;
            continue;
        }
        if (block.Rows.empty()) {
            if (IsColumnNumbersRow(block, row, number))
                continue;
            if (number > m_limit) {
                block.Past = true;
                ended = true;
                continue;
            }
            // Heading lines the sheet leaves out before its first: rows without amounts.
            int start = number;
            while (start > 1 && IsHeadingLine(start - 1))
                --start;
            if (start < number && AmountsIn(block.Cols, std::max(block.Top, row - (number - start)), row - 1))
                start = number;
            block.Start = start;
            block.Rows.assign(std::size_t(number - start), -1);
            block.End = number;
            block.Rows.push_back(row);
            lastRow = row;
            continue;
        }
        if (!ended && m_view.ShownRowsBetween(lastRow, row) >= LineGapReach)
            ended = done = true;  // far under the lines: a note's number
        if (ended) {
            if (done)
                continue;
            // A number past the statement's last line anywhere in its column: another
            // statement's lines, broken or not.
            if (number > m_limit)
                block.Past = true;
            else if (number > block.End && !block.Past)
                SetProblem(block, Refusal::Break(col, block.End, number));
            continue;
        }
        if (Follows(block.End, number) && (number == block.End + 1 || !AmountsIn(block.Cols, lastRow + 1, row - 1))) {
            if (number > m_limit) {
                block.Past = true;
                ended = true;
                continue;
            }
            for (int line = block.End + 1; line < number; ++line)
                block.Rows.push_back(-1);
            block.End = number;
            block.Rows.push_back(row);
            lastRow = row;
            continue;
        }
        if (number == block.End) {
            // A line on a row the sheet hides and again on one it shows (a draft under the
            // line, the line copied before it was changed) is the one shown.
            if (const int shown = m_view.ShownOfTwo(lastRow, row); shown >= 0) {
                block.Rows.back() = lastRow = shown;
                continue;
            }
            SetProblem(block, Refusal::LineOnTwoRows(number, col, lastRow, row));
            ended = true;
            continue;
        }
        ended = true;
        // The statement's lines are whole: what follows is not theirs.
        done = block.End == m_limit;
        if (!done && number > block.End)
            SetProblem(block, Refusal::Break(col, block.End, number));
    }
}

// Whether the rows from `top` to `bottom` show an amount in one of the columns `cols`: a heading
// line left out without its number shows none.
bool TPlacer::AmountsIn(const std::vector<int>& cols, int top, int bottom) const
{
    for (const int col : cols)
        for (const TCell& cell : m_view.Column(col, top, bottom))
            if (m_view.ShowsAmount(&cell))
                return true;
    return false;
}

}  // namespace Fgn2004::Placing
