// Headers to blocks of lines: the rows whose captions name the statement's amount columns, the
// column of line numbers each heads, the lines down it, and the blocks that go on from a block
// (beside it under the same header, under it with a header of its own).
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>
#include <map>

namespace Fgn2004::Placing {

namespace {

// Whether a text holds a word (a letter of any script): a ledger's header, a note's 注.
bool HasWords(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

const auto ByPlace = [](const TSpan& a, const std::pair<int, int>& place) { return std::pair(a.Row, a.Col) < place; };

// A block's first reason stands (its header's, where it names a column twice).
void SetProblem(TBlock& block, const QString& problem)
{
    if (block.Problem.isEmpty())
        block.Problem = problem;
}

}  // namespace

// The first row below `row` in which column `col` holds a caption or a heading; Unbounded where
// none does.
int TPlacer::NextHeaderRow(int col, int row) const
{
    const auto next = std::upper_bound(m_headerCells.cbegin(), m_headerCells.cend(), std::pair(col, row));
    return next != m_headerCells.cend() && next->first == col ? next->second : Unbounded;
}

// Whether the text under a caption merged over several columns names one of them as the
// caption's column `k`: a word of amounts (金额 over 占比% | 金额), one that names the column
// alone or with the caption (本年 under 金额; 累计 under 本年数: 本年累计), one the caption ends with
// (累计 under 本年累计数), or 累计, the year's amount under any caption (本月 | 累计).
bool TPlacer::SubCaptionFits(const TCaption& caption, int col, int row) const
{
    const QString text = m_view.TextAt(col, row);
    if (QStringView(text).trimmed().isEmpty() || HeadingOf(text) != THeading::None)
        return false;
    const TCaptionReading sub = CaptionOf(text);
    if (sub.Empty || sub.Unread)
        return false;
    const QString& stem = sub.Stem;
    if (sub.Period == TPeriod::Amount || stem == QStringView(u"累计"))
        return true;
    if (stem.isEmpty())
        return sub.Period != TPeriod::None && m_periods[std::size_t(sub.Period)] == caption.Column;
    const QString& own = m_stems[std::size_t(caption.Stem)];
    return ColumnNamed(stem) == caption.Column || ColumnNamed(own + stem) == caption.Column || own.endsWith(stem);
}

// The headers: each row's captions, in groups that name each amount column once (a second
// group side by side begins where a column is named again). A caption merged over several
// columns names the one its sub-caption names. A group that names every column heads a block;
// one that names some of them says why the sheet's header was not read.
void TPlacer::FindHeaders()
{
    m_blocks.reserve(m_captions.size() / std::size_t(m_shape.Cols) + 1);
    // The blocks whose header ends on the row before the one read: those a row of captions may be
    // the second row of.
    std::vector<int> ending, endingNext;
    int endingRow = -2;
    std::vector<std::size_t> notCaptions;  // of m_captions: dates of a table, not of its columns
    for (auto at = m_captions.cbegin(); at != m_captions.cend();) {
        const int row = at->Row;
        ending = row == endingRow + 1 ? std::move(endingNext) : std::vector<int>();
        endingNext.clear();
        endingRow = row;
        TBlock block;
        // Why the group cannot head a block: a caption over several columns none of which it
        // could be told to name (that caption), a column named again with no line numbers
        // between (the two columns and the column named).
        const TCaption* unresolved = nullptr;
        int twiceBefore = -1, twiceAt = -1, twiceColumn = -1;
        int groupLo = 0;
        // A group of dates or years alone is a header only where it names every amount column (of a
        // statement of one, beside another date or year) and its row holds no line number (amounts
        // that happen to be 2007 and 2006 are a line's); a date over one column is the table's,
        // and says nothing of its columns.
        bool dated = true, years = false;
        std::size_t groupFrom = std::size_t(at - m_captions.cbegin());
        const auto close = [&] {
            if (block.Cols.empty())
                return;
            groupLo = block.Last + 1;
            const bool named = std::find(block.Cols.cbegin(), block.Cols.cend(), -1) == block.Cols.cend();
            const bool lineRow = [&] {
                const auto at = std::lower_bound(m_lineCells.cbegin(), m_lineCells.cend(), std::pair(row, block.Lo));
                return at != m_lineCells.cend() && at->first == row && at->second <= block.Last + LineColumnReach;
            }();
            const std::size_t groupTo = std::size_t(at - m_captions.cbegin());
            // A statement of one amount: the year beside it (2007 | 2006) or the heading of the line
            // numbers on its row says the row is a header.
            const bool alone = m_shape.Cols < 2 && [&] {
                const auto from = std::lower_bound(m_datedCells.cbegin(), m_datedCells.cend(), std::pair(row, block.First - BesideReach));
                const auto to = std::upper_bound(m_datedCells.cbegin(), m_datedCells.cend(), std::pair(row, block.Last + BesideReach));
                if (to - from >= 2)
                    return false;
                for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, block.First - LineColumnReach), ByPlace);
                     heading != m_headings.cend() && heading->Row == row && heading->Col <= block.Last + LineColumnReach; ++heading)
                    if (heading->Strict)
                        return false;
                return true;
            }();
            if (dated && (!named || unresolved || twiceAt >= 0 || (years && lineRow) || alone)) {
                // No header, nor a reason to refuse one: its captions are none.
                for (std::size_t i = groupFrom; i < groupTo; ++i)
                    notCaptions.push_back(i);
            } else if (const int header = !unresolved && twiceAt < 0 ? AbsorbedUnder(block, ending) : -1; header >= 0) {
                // Captions under a header's that name the same columns (English under the
                // Chinese, some or all of them): the header's second row.
                endingNext.push_back(header);
            } else if (!unresolved && twiceAt < 0 && named) {
                endingNext.push_back(int(m_blocks.size()));
                m_blocks.push_back(std::move(block));
            } else if (ProblemWanted(row)) {
                // Said once for a row, and formatted only then: a row of thousands of one
                // caption costs no text for each.
                if (twiceAt >= 0) {
                    AddProblem(row, twiceAt, Refusal::TwoColumnsOneCaption(twiceBefore, twiceAt, CaptionShown(twiceColumn)));
                } else if (unresolved) {
                    AddProblem(row, unresolved->Col,
                               Refusal::CaptionOverColumns(unresolved->Col, unresolved->Row, m_view.TextAt(unresolved->Col, unresolved->Row),
                                                           unresolved->Right, CaptionShown(unresolved->Column)));
                } else {
                    const int first = int(std::find_if(block.Cols.cbegin(), block.Cols.cend(), [](int c) { return c >= 0; }) - block.Cols.cbegin());
                    QString names;
                    for (int k = 0; k < m_shape.Cols; ++k)
                        if (block.Cols[std::size_t(k)] < 0)
                            names += QStringLiteral("“%1”").arg(CaptionShown(k));
                    const int col = block.Cols[std::size_t(first)];
                    AddProblem(row, col, Refusal::CaptionWithoutOthers(col, row, CaptionShown(first), names));
                }
            }
            block = TBlock();
            unresolved = nullptr;
            twiceAt = -1;
            dated = true;
            years = false;
            groupFrom = groupTo;
        };
        for (; at != m_captions.cend() && at->Row == row; ++at) {
            const TCaption& caption = *at;
            // Line numbers between two captions part their groups: another table's header beside
            // this one (基本情况表's 本年数, then 现金流量表's 上年金额 and 本年金额).
            if (!block.Cols.empty() && LinesBetween(block.Last, caption.Col, row))
                close();
            // A column the sheet hides and one it shows under one caption of a group (no line
            // numbers between them): the one shown.
            if (!block.Cols.empty() && caption.Right == caption.Col)
                if (int& named = block.Cols[std::size_t(caption.Column)];
                    named >= 0 && m_view.Hides(named) != m_view.Hides(caption.Col) && !LinesBetween(block.Last, caption.Col, row)) {
                    named = m_view.Hides(named) ? caption.Col : named;
                    block.Last = std::max(block.Last, caption.Right);
                    continue;
                }
            if (!block.Cols.empty() && block.Cols[std::size_t(caption.Column)] != -1) {
                const int before = block.Cols[std::size_t(caption.Column)] >= 0 ? block.Cols[std::size_t(caption.Column)] : block.First;
                const bool apart = LinesBetween(block.Last, caption.Col, row) || NamesBetween(block.Last, caption.Col, row);
                if (!apart) {
                    twiceBefore = before;
                    twiceAt = caption.Col;
                    twiceColumn = caption.Column;
                }
                close();
                // The column named again heads no block of its own either.
                if (!apart) {
                    twiceBefore = before;
                    twiceAt = caption.Col;
                    twiceColumn = caption.Column;
                }
            }
            if (block.Cols.empty()) {
                block.Cols.assign(std::size_t(m_shape.Cols), -1);
                block.HeaderRow = block.BandTop = block.BandBottom = row;
                block.First = caption.Col;
                block.Last = caption.Col;
                block.Lo = groupLo;
            }
            int col = caption.Col;
            if (caption.Right > caption.Col) {
                // Merged over several columns: the one its sub-caption names.
                col = -1;
                int fits = 0;
                const int sub = caption.Bottom + 1;
                int shownFits = 0, shownCol = -1, shown = 0, shownAt = -1;
                if (caption.Right - caption.Col < CaptionSpanReach && sub < SheetRows)
                    for (int c = caption.Col; c <= caption.Right; ++c) {
                        const bool fit = SubCaptionFits(caption, c, sub);
                        if (fit) {
                            col = c;
                            ++fits;
                        }
                        if (!m_view.Hides(c)) {
                            ++shown;
                            shownAt = c;
                            if (fit) {
                                ++shownFits;
                                shownCol = c;
                            }
                        }
                    }
                // Over its column and hidden ones: the one shown, or of those its sub-caption
                // names, the one shown.
                if (fits > 1 && shownFits == 1) {
                    col = shownCol;
                    fits = 1;
                }
                if (fits == 1)
                    block.BandBottom = std::max(block.BandBottom, sub);
                else if (fits == 0 && shown == 1)
                    col = shownAt;
                else if (!unresolved)
                    unresolved = &caption;
            }
            dated = dated && caption.Dated;
            years = years || caption.Year;
            // -2: named by a caption whose column could not be told.
            block.Cols[std::size_t(caption.Column)] = col >= 0 ? col : -2;
            block.BandBottom = std::max(block.BandBottom, caption.Bottom);
            block.Last = std::max(block.Last, caption.Right);
            if (caption.Unit >= 0 && block.Units[0] < 0)
                block.Units[0] = caption.Unit;
            else if (caption.Unit >= 0 && caption.Unit != block.Units[0] && block.Units[1] < 0)
                block.Units[1] = caption.Unit;
        }
        close();
    }
    if (!notCaptions.empty()) {
        std::size_t out = 0, skip = 0;
        for (std::size_t i = 0; i < m_captions.size(); ++i) {
            if (skip < notCaptions.size() && notCaptions[skip] == i) {
                ++skip;
                continue;
            }
            m_captions[out++] = m_captions[i];
        }
        m_captions.resize(out);
    }
    // The captions of a header's second row head nothing of their own.
    if (!m_absorbed.empty()) {
        std::sort(m_absorbed.begin(), m_absorbed.end());
        std::erase_if(m_headerCells, [&](const std::pair<int, int>& cell) { return std::binary_search(m_absorbed.cbegin(), m_absorbed.cend(), cell); });
    }
    m_headed = !m_blocks.empty();
    m_headingUsed.assign(m_headings.size(), 0);
    OrientLineColumns();
    for (TBlock& block : m_blocks)
        ReadBlock(block);
    std::erase_if(m_blocks, [](const TBlock& block) { return block.Rows.empty() && block.Problem.isEmpty() && !block.Past; });
    DropRepeatedHeaders();
    SayWhyHeadingsHeadNothing();
}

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
            // Block k takes gap k (its left) or gap k + 1 (its right): the ways that fit, counted
            // up to two, and one of them.
            std::vector<char> rightOf(n, 0), way(n, 0);
            int ways = 0;
            const std::function<void(std::size_t, int)> fit = [&](std::size_t k, int usedOfLeft) {
                if (ways > 1)
                    return;
                if (k == n) {
                    if (++ways == 1)
                        way = rightOf;
                    return;
                }
                // Its left gap, where the block before left room in it.
                if (room[k] - usedOfLeft > 0) {
                    rightOf[k] = 0;
                    fit(k + 1, 0);
                }
                if (room[k + 1] > 0) {
                    rightOf[k] = 1;
                    fit(k + 1, 1);
                }
            };
            fit(0, 0);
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

// The header right above a group of captions (of `ending`, the blocks whose header ends on the row
// before) whose second row the group is: each of its captions names the column the header's
// caption over it names. Its cells are then the header's; -1 where there is none.
int TPlacer::AbsorbedUnder(const TBlock& group, const std::vector<int>& ending)
{
    for (const int index : ending) {
        TBlock& header = m_blocks[std::size_t(index)];
        if (header.BandBottom != group.HeaderRow - 1 || header.Last < group.First || header.First > group.Last)
            continue;
        bool agrees = true;
        for (int k = 0; k < m_shape.Cols && agrees; ++k)
            agrees = group.Cols[std::size_t(k)] == -1 || group.Cols[std::size_t(k)] == header.Cols[std::size_t(k)];
        if (!agrees)
            continue;
        header.BandBottom = group.HeaderRow;
        for (int k = 0; k < m_shape.Cols; ++k)
            if (group.Cols[std::size_t(k)] >= 0)
                m_absorbed.emplace_back(group.Cols[std::size_t(k)], group.HeaderRow);
        for (const int unit : group.Units)
            if (unit >= 0 && header.Units[0] < 0)
                header.Units[0] = unit;
            else if (unit >= 0 && unit != header.Units[0] && header.Units[1] < 0)
                header.Units[1] = unit;
        return index;
    }
    return -1;
}

// A heading 行次 that heads no block says why where it stands, as a header of its own: the text
// beside it that is no caption it could read, or the captions missing.
void TPlacer::SayWhyHeadingsHeadNothing()
{
    const auto byPlace = [](const TProblem& a, const TProblem& b) { return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col); };
    std::sort(m_headerProblems.begin(), m_headerProblems.end(), byPlace);
    const std::vector<TProblem> captionProblems = m_headerProblems;
    for (std::size_t i = 0; i < m_headings.size(); ++i) {
        const THeadingCell& heading = m_headings[i];
        if (!heading.Strict || m_headingUsed[i])
            continue;
        // Where the captions beside it said why already, that is the reason.
        bool said = false;
        for (int row = std::max(0, heading.Row - 1); row <= heading.Row + 1 && !said; ++row) {
            const auto at = std::upper_bound(captionProblems.cbegin(), captionProblems.cend(), TProblem{row, heading.Col, {}}, byPlace);
            said = at != captionProblems.cend() && at->Row == row && at->Col <= heading.Right + LineColumnReach + CaptionSpanReach;
        }
        if (said || !ProblemWanted(heading.Row))
            continue;
        // The texts right of it, where its captions would stand: one the placement cannot read
        // says why; captions of other words say which it lacks. Where nothing stands there, the
        // lines under it are read by their places.
        QString why;
        bool texts = false;
        for (int row = heading.Row; row <= heading.Bottom + 1 && row < SheetRows && why.isEmpty(); ++row)
            for (const TCell* cell : m_view.RowCells(row, heading.Right + 1, m_view.ShownRightOf(heading.Right, m_shape.Cols))) {
                const QString text = m_view.Text(cell);
                if (QStringView(text).trimmed().isEmpty() || UnitOf(text).Kind != TUnitReading::TKind::None)
                    continue;
                if (row > heading.Row && (m_view.LineNumber(*cell, Unbounded) || m_view.ShowsAmount(cell)))
                    break;  // the first line's row
                texts = true;
                const TCaptionReading caption = CaptionOf(text);
                if (caption.Unread && !caption.Empty) {
                    why = Refusal::UnreadCaption(TWorkbookSheet::ColOf(cell->Key), row, text);
                    break;
                }
            }
        if (texts)
            AddProblem(heading.Row, heading.Col, why.isEmpty() ? Refusal::HeadingWithoutCaptions(heading.Col, heading.Row, CaptionNames()) : why);
    }
    std::sort(m_headerProblems.begin(), m_headerProblems.end(), byPlace);
}

// Two header rows over the same lines (a caption over two columns and its sub-caption, both
// naming the statement's one amount; Chinese captions over their English) are one header where
// they name the same columns.
void TPlacer::DropRepeatedHeaders()
{
    std::vector<std::size_t> order(m_blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto firstRow = [&](std::size_t i) { return m_blocks[i].FirstRow(); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(m_blocks[a].LineCol, firstRow(a), m_blocks[a].HeaderRow) < std::tuple(m_blocks[b].LineCol, firstRow(b), m_blocks[b].HeaderRow);
    });
    std::vector<char> dropped(m_blocks.size(), 0);
    for (std::size_t i = 1, kept = order.empty() ? 0 : order[0]; i < order.size(); ++i) {
        const std::size_t again = order[i];
        if (m_blocks[kept].Rows.empty() || m_blocks[again].Rows.empty() || m_blocks[kept].LineCol != m_blocks[again].LineCol ||
            firstRow(kept) != firstRow(again)) {
            kept = again;
            continue;
        }
        if (m_blocks[kept].Cols != m_blocks[again].Cols && m_blocks[kept].Problem.isEmpty())
            m_blocks[kept].Problem = Refusal::HeaderRowsDisagree(m_blocks[kept].HeaderRow, m_blocks[again].HeaderRow);
        // The rows of both are the header's.
        m_blocks[kept].BandTop = std::min(m_blocks[kept].BandTop, m_blocks[again].BandTop);
        m_blocks[kept].BandBottom = std::max(m_blocks[kept].BandBottom, m_blocks[again].BandBottom);
        for (const int unit : m_blocks[again].Units)
            if (unit >= 0 && m_blocks[kept].Units[0] < 0)
                m_blocks[kept].Units[0] = unit;
            else if (unit >= 0 && unit != m_blocks[kept].Units[0] && m_blocks[kept].Units[1] < 0)
                m_blocks[kept].Units[1] = unit;
        dropped[again] = 1;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (!dropped[i]) {
            if (out != i)
                m_blocks[out] = std::move(m_blocks[i]);
            ++out;
        }
    m_blocks.resize(out);
}

// A header's reason; one for each row is enough to say why (a row of thousands of one caption
// says it once), and a few thousand for a sheet (one of half a million headers refused for
// their number says why at the first).
bool TPlacer::ProblemWanted(int row) const
{
    constexpr std::size_t ProblemsKept = 4096;
    return m_headerProblems.size() < ProblemsKept && (m_headerProblems.empty() || m_headerProblems.back().Row != row);
}

void TPlacer::AddProblem(int row, int col, const QString& text)
{
    if (ProblemWanted(row))
        m_headerProblems.push_back({row, col, text});
}

// Whether a column between `left` and `right` (both excluded) heads or holds line numbers
// under the header row `row`: a second block of lines beside the first. Looked up by place, so
// that captions far apart cost what the cells between them hold.
bool TPlacer::LinesBetween(int left, int right, int row) const
{
    if (right - left < 2)
        return false;
    for (int r = std::max(0, row - 1); r <= row + 1; ++r) {
        const auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(r, left + 1), ByPlace);
        if (heading != m_headings.cend() && heading->Row == r && heading->Col < right)
            return true;
    }
    for (int r = row + 1; r <= row + 8 && r < SheetRows; ++r) {
        const auto number = std::lower_bound(m_lineCells.cbegin(), m_lineCells.cend(), std::pair(r, left + 1));
        if (number != m_lineCells.cend() && number->first == r && number->second < right)
            return true;
    }
    return false;
}

// Whether a column between `left` and `right` (both excluded) heads the names of lines on the header
// row `row` (项目, Items): the names of a second block beside the first, whose line numbers may
// stand right of its amounts (项目 | 行次 | amounts | 项目 | amounts | 行次).
bool TPlacer::NamesBetween(int left, int right, int row) const
{
    if (right - left < 2)
        return false;
    for (const TCell* cell : m_view.RowCells(row, left + 1, right - 1))
        if (IsItemHeading(m_view.Text(cell)))
            return true;
    return false;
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
            if (const int shown = ShownOfTwo(lastRow, row); shown >= 0) {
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

// --- the blocks that go on from a block ----------------------------------------------------------

// The blocks by their first line and header row, and by their first line and column, for the
// blocks that go on from another; and each block's first block of those one under another.
void TPlacer::IndexBlocks()
{
    std::vector<int> byColumn;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const TBlock& block = m_blocks[i];
        m_blocks[i].StackTop = int(i);
        if (block.Rows.empty())
            continue;
        m_besides.push_back({{block.Start, block.HeaderRow, block.LineCol}, int(i)});
        m_unders.push_back({{block.Start, block.LineCol, block.BandTop}, int(i)});
        byColumn.push_back(int(i));
    }
    std::sort(m_besides.begin(), m_besides.end());
    std::sort(m_unders.begin(), m_unders.end());
    for (const auto& [key, b] : m_besides)
        if (m_blockStarts.empty() || m_blockStarts.back() != std::get<0>(key))
            m_blockStarts.push_back(std::get<0>(key));
    std::sort(byColumn.begin(), byColumn.end(), [&](int a, int b) {
        return std::pair(m_blocks[std::size_t(a)].LineCol, m_blocks[std::size_t(a)].BandTop) <
               std::pair(m_blocks[std::size_t(b)].LineCol, m_blocks[std::size_t(b)].BandTop);
    });
    for (std::size_t i = 1; i < byColumn.size(); ++i) {
        TBlock& above = m_blocks[std::size_t(byColumn[i - 1])];
        TBlock& block = m_blocks[std::size_t(byColumn[i])];
        if (above.LineCol == block.LineCol && Follows(above.End, block.Start) && block.BandTop > above.LastRow())
            block.StackTop = above.StackTop;
    }
}

// The blocks that go on from block `b` with its next line: beside it under the same header (the
// header of the first of the blocks one under another it ends), or under it in its column with a
// header of its own; failing those, a block beside it without a header of its own, its columns as
// the header gave `b`'s, its lines beside `b`'s. Two at most: two are as many as it takes to
// leave the next line unclear.
std::vector<int> TPlacer::Continuations(int b)
{
    // Its places, copied: a block beside it without a header of its own joins the blocks.
    const TBlock& at = m_blocks[std::size_t(b)];
    const TBlock& top = m_blocks[std::size_t(at.StackTop)];
    struct {
        int End, HeaderRow, TopHeaderRow, Right, Last, LineCol, FirstRow, LastRow, Top, Bottom, BandTop, BandBottom, StackTop;
    } const block{at.End,     at.HeaderRow,   top.HeaderRow, at.Right(), at.Last,      at.LineCol, top.FirstRow(),
                  at.LastRow(), at.Top,       at.Bottom,     at.BandTop, at.BandBottom, at.StackTop};
    std::vector<int> next;
    // The next line shown: heading lines a sheet leaves out aside.
    std::vector<int> lines{block.End + 1};
    while (lines.back() <= m_limit && IsHeadingLine(lines.back()))
        lines.push_back(lines.back() + 1);
    const auto starts = [&](int line) {
        return std::binary_search(m_blockStarts.cbegin(), m_blockStarts.cend(), line) || m_startsAt[std::size_t(line)] != m_startsAt[std::size_t(line) + 1];
    };
    if (std::none_of(lines.cbegin(), lines.cend(), [&](int line) { return line <= m_limit && starts(line); }))
        return next;
    for (const int line : lines) {
        if (line > m_limit)
            break;
        for (const int headerRow : {block.HeaderRow, block.TopHeaderRow}) {
            for (int row = headerRow - 2; row <= headerRow + 2 && next.size() < 2; ++row)
                for (auto found = std::lower_bound(m_besides.cbegin(), m_besides.cend(), std::pair(std::tuple(line, row, block.Right + 1), -1));
                     found != m_besides.cend() && std::get<0>(found->first) == line && std::get<1>(found->first) == row && next.size() < 2; ++found)
                    if (std::find(next.cbegin(), next.cend(), found->second) == next.cend())
                        next.push_back(found->second);
            if (block.TopHeaderRow == block.HeaderRow)
                break;
        }
        for (auto found = std::lower_bound(m_unders.cbegin(), m_unders.cend(), std::pair(std::tuple(line, block.LineCol, block.LastRow + 1), -1));
             found != m_unders.cend() && std::get<0>(found->first) == line && std::get<1>(found->first) == block.LineCol && next.size() < 2; ++found)
            if (std::find(next.cbegin(), next.cend(), found->second) == next.cend())
                next.push_back(found->second);
    }
    if (!next.empty())
        return next;
    // Beside it without a header: a run of its next line right of its captions, beside its lines
    // (a run of a line or two only at the top of them, where it ends the statement: FZ02's line 53
    // alone in a third block; a note's "104" further down is none).
    const int line = lines.front();
    const auto begin = m_byStart.cbegin() + m_startsAt[std::size_t(line)];
    const auto end = m_byStart.cbegin() + m_startsAt[std::size_t(line) + 1];
    if (begin == end)
        return next;
    std::vector<int> found;
    for (int col = block.Right + 1; col <= block.Right + BesideReach && col < SheetColumns && found.size() < 2; ++col) {
        const auto run = std::lower_bound(begin, end, std::pair(col, block.FirstRow), [&](int i, const std::pair<int, int>& place) {
            const TRun& x = m_runs[std::size_t(i)];
            return std::pair(x.Col, x.Top) < place;
        });
        if (run == end || m_runs[std::size_t(*run)].Col != col)
            continue;
        const TRun& candidate = m_runs[std::size_t(*run)];
        const bool beside = candidate.Top <= block.LastRow;
        const bool long_ = candidate.Length() >= RunOfLines;
        const bool lastAtTop = candidate.End == m_limit && candidate.Top == block.FirstRow;
        if (beside && (long_ || lastAtTop))
            found.push_back(*run);
    }
    for (const int r : found) {
        const TRun& run = m_runs[std::size_t(r)];
        const int shift = run.Col - block.LineCol;
        if (block.Last + shift >= SheetColumns)
            continue;
        // A header of its own over it (whose captions were not read) is no header to share.
        bool headed = false;
        for (int row = block.BandTop; row <= block.BandBottom && !headed; ++row)
            for (const TCell* cell : m_view.RowCells(row, run.Col, block.Last + shift))
                if (!m_view.Text(cell).trimmed().isEmpty()) {
                    headed = true;
                    break;
                }
        if (headed)
            continue;
        TBlock beside = m_blocks[std::size_t(b)];
        beside.Beside = true;
        beside.LineCol = run.Col;
        beside.First += shift;
        beside.Last += shift;
        beside.Lo += shift;
        beside.Left += shift;
        for (int& c : beside.Cols)
            c += shift;
        beside.Rows.clear();
        beside.Problem.clear();
        beside.Past = false;
        beside.StackTop = block.StackTop;
        ReadLines(beside);
        if (beside.Rows.empty() || beside.Start != line)
            continue;
        m_blocks.push_back(std::move(beside));
        m_outcomes.resize(m_blocks.size());
        next.push_back(int(m_blocks.size()) - 1);
    }
    return next;
}

// Where the lines from block `b` reach, those of the blocks that go on from it looked up first.
const TOutcome& TPlacer::Outcome(int b)
{
    if (m_outcomes[std::size_t(b)].Known)
        return m_outcomes[std::size_t(b)];
    TOutcome outcome;
    outcome.Known = true;
    {
        const TBlock& block = m_blocks[std::size_t(b)];
        outcome.End = block.End;
        outcome.Past = block.Past;
        outcome.Problem = block.Problem;
    }
    if (outcome.Problem.isEmpty() && !outcome.Past && outcome.End < m_limit) {
        const int end = outcome.End;
        const std::vector<int> next = Continuations(b);
        if (next.size() > 1) {
            const TBlock& x = m_blocks[std::size_t(next[0])];
            const TBlock& y = m_blocks[std::size_t(next[1])];
            outcome.Problem = Refusal::TwoContinuations(x.LineCol, x.FirstRow(), y.LineCol, y.FirstRow(), end);
        } else if (next.size() == 1) {
            const TOutcome after = Outcome(next[0]);
            outcome.End = after.End;
            outcome.Past = after.Past;
            outcome.Problem = after.Problem;
            outcome.Next = next[0];
        }
    }
    m_outcomes[std::size_t(b)] = std::move(outcome);
    return m_outcomes[std::size_t(b)];
}

// The blocks of the chain that begins with block `b`, in the order of their lines.
std::vector<int> TPlacer::ChainFrom(int b) const
{
    std::vector<int> chain;
    for (int at = b; at >= 0; at = m_outcomes[std::size_t(at)].Next)
        chain.push_back(at);
    return chain;
}

TStatementPlacement TPlacer::PlaceByHeaders()
{
    if (m_blocks.empty()) {
        if (!m_headerProblems.empty())
            return TStatementPlacement::Refused(m_headerProblems.front().Text);
        const TCaption& caption = m_captions.front();
        return TStatementPlacement::Refused(Refusal::CaptionWithoutLines(caption.Col, caption.Row, CaptionShown(caption.Column)));
    }
    PrepareRunIndex();
    IndexBlocks();
    const std::size_t count = m_blocks.size();
    m_outcomes.assign(count, {});
    // The tables of the statement's lines: each chain of blocks from line 1, each block no chain
    // reaches (its line 1 missing), each run of line 1 under no header that could be read.
    std::vector<TTable> tables;
    tables.reserve(count);
    for (std::size_t b = 0; b < count; ++b)
        if (m_blocks[b].Start == 1 && !m_blocks[b].Rows.empty())
            Outcome(int(b));
    std::vector<char> reached(m_blocks.size(), 0);
    for (std::size_t b = 0; b < count; ++b) {
        if (m_blocks[b].Start != 1 || m_blocks[b].Rows.empty() || m_blocks[b].Beside)
            continue;
        const TOutcome& outcome = m_outcomes[b];
        // The blocks it goes on in are reached (a tail reached already is marked all along).
        for (int at = outcome.Next; at >= 0 && !reached[std::size_t(at)]; at = m_outcomes[std::size_t(at)].Next)
            reached[std::size_t(at)] = 1;
        TTable table = TableOf(outcome.Problem, outcome.Past, outcome.End, m_blocks[b].LineCol, m_blocks[b].FirstRow());
        table.Index = table.Block = int(b);
        table.Chain = true;
        tables.push_back(table);
    }
    for (std::size_t b = 0; b < count; ++b) {
        const TBlock& block = m_blocks[b];
        if (reached[b] || block.Beside || block.Start == 1 || (block.Rows.empty() && block.Problem.isEmpty()))
            continue;
        TTable table = TableOf(block.Problem, block.Past, block.End, block.LineCol, block.Rows.empty() ? block.Top : block.FirstRow());
        if (table.Reach != TReach::Past && block.Problem.isEmpty()) {
            table.Reach = TReach::Failed;
            table.Orphan = true;
        }
        table.Block = int(b);
        tables.push_back(table);
    }
    AddUnheadedTables(tables);
    NameTables(tables);
    MarkUnseen(tables);
    const TDecision decision = Decide(tables, false);
    if (decision.Table >= 0)
        return PlacedChain(ChainFrom(decision.Table));
    if (!decision.Problem.isEmpty())
        return TStatementPlacement::Refused(decision.Problem);
    // The furthest reaching of the other tables (the first of them where several reach as far).
    int furthest = -1;
    bool past = false;
    for (const TTable& table : tables)
        if (table.Chain && table.Block >= 0 && table.Reach != TReach::Failed) {
            if (table.Reach == TReach::Past)
                past = true;
            else if (furthest < 0 || m_outcomes[std::size_t(table.Block)].End > m_outcomes[std::size_t(furthest)].End)
                furthest = table.Block;
        }
    if (furthest < 0) {
        const auto problem = std::find_if(m_blocks.cbegin(), m_blocks.cend(), [](const TBlock& b) { return !b.Problem.isEmpty(); });
        if (problem != m_blocks.cend())
            return TStatementPlacement::Refused(problem->Problem);
        const TBlock& block = *std::min_element(m_blocks.cbegin(), m_blocks.cend(), [](const TBlock& a, const TBlock& b) {
            return std::tie(a.HeaderRow, a.First) < std::tie(b.HeaderRow, b.First);
        });
        if (past)
            return TStatementPlacement::Refused(Refusal::PastLastLine(block.LineCol, m_limit));
        return TStatementPlacement::Refused(Refusal::NoLine(block.LineCol, 1));
    }
    // The furthest reaching table: what stopped it, a header beside or under it whose captions
    // were not read first.
    const int reach = m_outcomes[std::size_t(furthest)].End;
    const TBlock& last = m_blocks[std::size_t(ChainFrom(furthest).back())];
    for (const TProblem& problem : m_headerProblems) {
        const bool beside = problem.Row >= last.BandTop - 1 && problem.Row <= last.BandBottom + 1 && problem.Col > last.Right();
        const bool under = problem.Row > last.LastRow() && problem.Col <= last.Right() && problem.Col >= last.Lo;
        if (beside || under)
            return TStatementPlacement::Refused(problem.Text);
    }
    return TStatementPlacement::Refused(Refusal::OnlyTo(last.LineCol, reach, m_limit));
}

// Under headers: each run of line 1 that stands under no block (its header not read) is a
// table of the statement's lines too, one that cannot be taken.
void TPlacer::AddUnheadedTables(std::vector<TTable>& tables)
{
    // The blocks by their line column and first row: those of one column stand one under another.
    std::vector<std::tuple<int, int, int>> byLineCol;  // line column, top, block
    for (std::size_t b = 0; b < m_blocks.size(); ++b)
        if (m_blocks[b].LineCol >= 0)
            byLineCol.emplace_back(m_blocks[b].LineCol, m_blocks[b].Top, int(b));
    std::sort(byLineCol.begin(), byLineCol.end());
    const int reach = 2 * m_shape.Cols + BesideReach + 4;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const TRun& run = m_runs[r];
        if (!Opens(run.Start) || run.Length() < RunOfTable)
            continue;
        // Beside a block's lines (a 序号, a 附注 column), it is that table's, unless a heading 行次
        // of its own stands over it.
        bool inside = false;
        for (int col = std::max(0, run.Col - reach); col <= run.Col + LineColumnReach && !inside; ++col) {
            auto at = std::upper_bound(byLineCol.cbegin(), byLineCol.cend(), std::tuple(col, run.Top, std::numeric_limits<int>::max()));
            if (at == byLineCol.cbegin() || std::get<0>(*std::prev(at)) != col)
                continue;
            const TBlock& block = m_blocks[std::size_t(std::get<2>(*std::prev(at)))];
            inside = run.Col >= std::min(block.Left, block.LineCol) && run.Col <= block.Right() + BesideReach && run.Top >= block.Top &&
                     run.Top <= block.Bottom;
        }
        if (inside && !HeadedApart(run))
            continue;
        const std::vector<int> chain = RunChain(int(r));
        TTable table = RunTable(chain);
        if (table.Reach == TReach::Past || ForeignHeader(run))
            continue;
        // Nothing over its amounts: its lines are read by their places, as a sheet's without a header.
        if (table.Reach != TReach::Failed && HeaderOverRuns(chain).isEmpty()) {
            QString problem = OtherNumbering(chain);
            if (problem.isEmpty())
                problem = NoAmounts(chain);
            const int first = BlocksOfRuns(chain);
            TTable byPlace = TableOf(problem, table.Reach == TReach::Past, table.End, run.Col, run.Top);
            byPlace.Index = byPlace.Block = first;
            byPlace.Chain = true;
            if (!problem.isEmpty())
                m_outcomes[std::size_t(first)].Problem = problem;
            tables.push_back(byPlace);
            continue;
        }
        // Its header, where one stands over it, says why it could not be read.
        const QString over = ProblemOver(run);
        table.Problem = over.isEmpty() ? Refusal::RunWithoutHeader(run.Col, run.Top) : over;
        table.Reach = TReach::Failed;
        tables.push_back(table);
    }
}

// The runs of a chain read by their places as blocks of their own, each going on in the next;
// the first's index.
int TPlacer::BlocksOfRuns(const std::vector<int>& chain)
{
    const int first = int(m_blocks.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const TRun& run = m_runs[std::size_t(chain[i])];
        TBlock block;
        block.Cols = RunColumns(run);
        block.HeaderRow = block.BandTop = block.BandBottom = std::max(0, run.Top - 1);
        block.First = block.Cols.front();
        block.Last = block.Cols.back();
        block.LineCol = run.Col;
        block.Top = run.Top;
        block.Bottom = run.Bottom;
        block.Start = run.Start;
        block.End = run.End;
        block.Rows.assign(m_rows.cbegin() + std::ptrdiff_t(run.RowsAt), m_rows.cbegin() + std::ptrdiff_t(run.RowsAt) + run.Length());
        block.Past = run.Past;
        block.Left = NamesFrom(run.Top, run.Col);
        block.Beside = i > 0;
        block.StackTop = first;
        m_blocks.push_back(std::move(block));
    }
    m_outcomes.resize(m_blocks.size());
    const TRun& last = m_runs[std::size_t(chain.back())];
    for (std::size_t i = 0; i < chain.size(); ++i) {
        TOutcome& outcome = m_outcomes[std::size_t(first) + i];
        outcome.Known = true;
        outcome.End = last.End;
        outcome.Past = last.Past;
        outcome.Next = i + 1 < chain.size() ? first + int(i) + 1 : -1;
    }
    return first;
}

// Why the header over a run, a few rows above its first line, could not be read; empty where
// none stands there.
QString TPlacer::ProblemOver(const TRun& run) const
{
    const int right = HeaderReachOf(run);
    for (const TProblem& problem : m_headerProblems)
        if (problem.Row < run.Top && problem.Row >= run.Top - 4 && problem.Col >= run.Col - LineColumnReach && problem.Col <= right)
            return problem.Text;
    return {};
}

// The last column of the header that may stand over a run: the run's amounts and what follows
// them, up to a heading 行次 of another table beside it.
int TPlacer::HeaderReachOf(const TRun& run) const
{
    const int amounts = m_view.ShownRightOf(run.Col, m_shape.Cols);
    int reach = std::min(run.Col + BesideReach, SheetColumns - 1);
    for (int row = std::max(0, run.Top - 4); row < run.Top; ++row)
        for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, amounts + 1), ByPlace);
             heading != m_headings.cend() && heading->Row == row && heading->Col <= reach; ++heading)
            if (heading->Strict) {
                reach = heading->Col - 1;
                break;
            }
    return reach;
}

// Whether a heading 行次 that heads no block stands over a run, a few rows above its first line.
bool TPlacer::HeadedApart(const TRun& run) const
{
    for (int row = std::max(0, run.Top - 4); row < run.Top; ++row)
        for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, run.Col - CaptionSpanReach)), ByPlace);
             heading != m_headings.cend() && heading->Row == row && heading->Col <= run.Col; ++heading)
            if (heading->Strict && heading->Right >= run.Col && !m_headingUsed[std::size_t(heading - m_headings.cbegin())])
                return true;
    return false;
}

// Whether the rows over a run head amounts of periods the statement has not, and none it has
// (上年数 and 本年数 over another statement's lines, where the statement's are 年初数 and 年末数; 金额
// over a statement of one amount beside one of two): another statement's.
bool TPlacer::ForeignHeader(const TRun& run) const
{
    bool foreign = false;
    const int right = HeaderReachOf(run);
    for (int row = std::max(0, run.Top - 4); row < run.Top; ++row)
        for (const TCell* cell : m_view.RowCells(row, std::max(0, run.Col - 2), right)) {
            const QString text = m_view.Text(cell);
            if (text.isEmpty())
                continue;
            const TCaptionReading caption = CaptionOf(text);
            if (caption.Unread || caption.Period == TPeriod::None || caption.Period == TPeriod::Dated)
                continue;
            if (m_periods[std::size_t(caption.Period)] >= 0)
                return false;  // a caption of the statement's own: its header, read or not
            foreign = true;
        }
    return foreign;
}

TStatementPlacement TPlacer::PlacedChain(const std::vector<int>& chain)
{
    TStatementPlacement placement;
    placement.State = TStatementPlacement::TState::Placed;
    placement.Lines.resize(std::size_t(m_shape.Rows));
    std::vector<int> units;
    std::vector<TPlacedBlock> blocks;
    std::vector<TBand> bands;
    for (const int b : chain) {
        const TBlock& block = m_blocks[std::size_t(b)];
        const int index = int(placement.Blocks.size());
        placement.Blocks.push_back(block.Cols);
        blocks.push_back({block.LineCol, block.BandTop, block.FirstRow(), block.LastRow(), block.Left, block.First});
        bands.push_back({block.BandTop, block.BandBottom, std::min(block.Left, block.LineCol), block.Right()});
        for (int i = 0; i < block.Count(); ++i) {
            const int row = block.Rows[std::size_t(i)];
            if (row >= 0)
                placement.Lines[std::size_t(block.Start + i - 1)] = {row, index};
            else
                placement.Unnumbered.push_back(block.Start + i);
        }
        for (const int unit : block.Units)
            if (unit >= 0)
                units.push_back(unit);
    }
    return Finished(std::move(placement), blocks, bands, std::move(units));
}

}  // namespace Fgn2004::Placing
