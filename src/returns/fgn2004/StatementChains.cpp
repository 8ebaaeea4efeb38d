// The blocks that go on from a block (beside it under the same header, under it with a header of
// its own, beside it without one), the tables of the statement's lines they make, and the table
// taken under headers.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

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
