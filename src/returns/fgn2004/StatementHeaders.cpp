// Headers: the rows whose captions name the statement's amount columns, each group of them a
// block of lines (StatementLines.cpp reads its line column and its lines, StatementChains.cpp the
// blocks that go on from it).
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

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
            // The column a caption merged over several names: the one its sub-caption names, or of
            // those, or of all where none does, the one the sheet shows; -1 where that cannot be
            // told (`fitted`: its sub-caption told it).
            int col = caption.Col;
            bool fitted = false;
            if (caption.Right > caption.Col) {
                col = -1;
                int fits = 0, fitCol = -1, shownFits = 0, shownFitCol = -1, shown = 0, shownAt = -1;
                const int sub = caption.Bottom + 1;
                if (caption.Right - caption.Col < CaptionSpanReach && sub < SheetRows)
                    for (int c = caption.Col; c <= caption.Right; ++c) {
                        const bool fit = SubCaptionFits(caption, c, sub);
                        fits += fit;
                        fitCol = fit ? c : fitCol;
                        if (!m_view.Hides(c)) {
                            ++shown;
                            shownAt = c;
                            shownFits += fit;
                            shownFitCol = fit ? c : shownFitCol;
                        }
                    }
                if (fits == 1 || (fits > 1 && shownFits == 1)) {
                    col = fits == 1 ? fitCol : shownFitCol;
                    fitted = true;
                } else if (fits == 0 && shown == 1) {
                    col = shownAt;
                }
            }
            // A column the sheet hides and one it shows under one caption of a group (no line
            // numbers between them): the one shown.
            if (!block.Cols.empty() && col >= 0)
                if (int& named = block.Cols[std::size_t(caption.Column)];
                    named >= 0 && m_view.Hides(named) != m_view.Hides(col) && !LinesBetween(block.Last, caption.Col, row)) {
                    if (m_view.Hides(named))
                        named = col;
                    if (fitted)
                        block.BandBottom = std::max(block.BandBottom, caption.Bottom + 1);
                    block.BandBottom = std::max(block.BandBottom, caption.Bottom);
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
            if (fitted)
                block.BandBottom = std::max(block.BandBottom, caption.Bottom + 1);
            else if (col < 0 && !unresolved)
                unresolved = &caption;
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

}  // namespace Fgn2004::Placing
