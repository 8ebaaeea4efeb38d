// A sheet without a header: its lines are a column's run of line numbers 1, 2, 3 …, its amounts
// the columns right of them it shows, and a next block's run stands lower down the same column or
// further right beyond those amounts.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <QSet>
#include <algorithm>

namespace Fgn2004::Placing {

// The runs of line numbers, column by column, and the place of every line number. Two lines of a
// run stand at most LineGapReach rows apart (a number further down begins another run), and a
// heading line a sheet prints without its number is left out of the run (its row -1).
void TPlacer::AddRuns()
{
    TRun run;
    bool open = false;
    int col = -1;
    const auto close = [&] {
        if (open)
            m_runs.push_back(run);
        open = false;
    };
    // The columns of the amounts of a run in `col` without a header.
    const auto amounts = [&](int top, int bottom) {
        std::vector<int> cols;
        for (int k = 1; k <= m_shape.Cols; ++k)
            cols.push_back(m_view.ShownRightOf(col, k));
        return AmountsIn(cols, top, bottom);
    };
    const auto begin = [&](int row, int number) {
        int start = number;
        while (start > 1 && IsHeadingLine(start - 1))
            --start;
        if (start < number && amounts(std::max(0, row - (number - start)), row - 1))
            start = number;
        run = TRun{col, start, number, row, row, m_rows.size(), false, -1};
        m_rows.insert(m_rows.end(), std::size_t(number - start), -1);
        m_rows.push_back(row);
        open = true;
    };
    const TCells& cells = m_view.Cells();
    for (const auto& [at, shown] : m_view.NumberCells()) {
        if (shown > m_limit + 1)
            continue;
        const TCell& cell = cells[at];
        const int number = shown;
        const int row = TWorkbookSheet::RowOf(cell.Key);
        if (TWorkbookSheet::ColOf(cell.Key) != col) {
            close();
            col = TWorkbookSheet::ColOf(cell.Key);
        }
        m_lineCells.emplace_back(row, col);
        if (open && m_view.ShownRowsBetween(run.Bottom, row) >= LineGapReach)
            close();  // far under the run: a note's number, or another table's
        // The same number on a row the sheet hides and on one it shows: the one shown is the line.
        if (open && number == run.End)
            if (const int shown = m_view.ShownOfTwo(m_rows.back(), row); shown >= 0) {
                if (run.Top == run.Bottom)
                    run.Top = shown;
                m_rows.back() = run.Bottom = shown;
                continue;
            }
        // The same number again under a lone one moves it there: what stood above numbered the
        // columns (栏次) or the page.
        if (open && number == run.End && run.Top == run.Bottom) {
            m_rows.back() = row;
            run.Top = run.Bottom = row;
            continue;
        }
        // The same number again under the last of a run: that line stands on two rows.
        if (open && number == run.End) {
            if (run.Doubled < 0)
                run.Doubled = row;
            continue;
        }
        if (open && Follows(run.End, number) && (number == run.End + 1 || !amounts(run.Bottom + 1, row - 1))) {
            if (number > m_limit) {
                run.Past = true;
                close();
                continue;
            }
            m_rows.insert(m_rows.end(), std::size_t(number - run.End - 1), -1);
            m_rows.push_back(row);
            run.End = number;
            run.Bottom = row;
            continue;
        }
        close();
        if (number > m_limit || NumbersAcross(col, row, number))
            continue;
        begin(row, number);
    }
    close();
    std::sort(m_lineCells.begin(), m_lineCells.end());
}

// Whether the row numbers the columns from `col` on (栏次: n under the line numbers, n + 1, n + 2 …
// under the amounts right of them): no line's row. A line whose amounts happen to count on from
// its number (line 1: 2 | 3) has its name beside it; a row of the columns' numbers has none, or
// the first line under it again.
bool TPlacer::NumbersAcross(int col, int row, int number) const
{
    if (col + m_shape.Cols >= SheetColumns)
        return false;
    for (int k = 1; k <= m_shape.Cols; ++k) {
        const TCell* cell = m_view.At(col + k, row);
        if (!cell || m_view.LineNumber(*cell, Unbounded) != number + k)
            return false;
    }
    for (const TCell& cell : m_view.Column(col, row + 1, row + LineGapReach + 1))
        if (const int below = m_view.LineNumber(cell, m_limit + 1))
            return !Follows(number, below) || !HasName(row, NamesFrom(row, col), col, col);
    return !HasName(row, NamesFrom(row, col), col, col);
}

// The runs by their first line, each line's in the order of their places (as m_runs has them):
// counted into place, a run at a time.
void TPlacer::PrepareRunIndex()
{
    const int count = int(m_runs.size());
    m_startsAt.assign(std::size_t(m_limit) + 3, 0);
    for (const TRun& run : m_runs)
        ++m_startsAt[std::size_t(run.Start) + 1];
    for (std::size_t i = 1; i < m_startsAt.size(); ++i)
        m_startsAt[i] += m_startsAt[i - 1];
    std::vector<int> placed(m_startsAt);
    m_byStart.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        m_byStart[std::size_t(placed[std::size_t(m_runs[std::size_t(i)].Start)]++)] = i;
}

// The run that goes on from `r` with the next line: lower down its column or, as the statement's
// next block, in a column further right beyond its amounts beside its lines. A run of a line or
// two is a block's only at the top of a block beside, where it ends the statement (FZ02's line 53
// alone in a third block); a number seen once anywhere else is no line.
int TPlacer::Successor(int r) const
{
    const TRun& run = m_runs[std::size_t(r)];
    std::vector<int> lines{run.End + 1};
    while (lines.back() <= m_limit && IsHeadingLine(lines.back()))
        lines.push_back(lines.back() + 1);
    for (const int next : lines) {
        if (next > m_limit)
            return -1;
        const auto begin = m_byStart.cbegin() + m_startsAt[std::size_t(next)];
        const auto end = m_byStart.cbegin() + m_startsAt[std::size_t(next) + 1];
        const auto find = [&](int col, int row) {
            return std::lower_bound(begin, end, std::pair(col, row), [&](int i, const std::pair<int, int>& place) {
                const TRun& x = m_runs[std::size_t(i)];
                return std::pair(x.Col, x.Top) < place;
            });
        };
        auto at = find(run.Col, run.Bottom + 1);
        if (at != end && m_runs[std::size_t(*at)].Col == run.Col && m_runs[std::size_t(*at)].Length() >= RunOfLines)
            return *at;
        for (at = find(run.Col + m_shape.Cols + 1, 0); at != end; ++at) {
            const TRun& beside = m_runs[std::size_t(*at)];
            if (beside.Length() >= RunOfLines || (beside.End == m_limit && beside.Top <= run.Top))
                return *at;
        }
    }
    return -1;
}

// The runs of each line-1 run's chain without a header (successors numbering on), a run's
// successor computed once.
std::vector<int> TPlacer::RunChain(int r)
{
    if (m_next.empty())
        m_next.assign(m_runs.size(), -2);
    std::vector<int> chain;
    for (int at = r; at >= 0 && chain.size() <= m_runs.size();) {
        chain.push_back(at);
        if (m_next[std::size_t(at)] == -2)
            m_next[std::size_t(at)] = Successor(at);
        at = m_next[std::size_t(at)];
    }
    return chain;
}

TTable TPlacer::RunTable(const std::vector<int>& chain) const
{
    const TRun& first = m_runs[std::size_t(chain.front())];
    const TRun& end = m_runs[std::size_t(chain.back())];
    QString problem;
    for (const int r : chain)
        if (const TRun& run = m_runs[std::size_t(r)]; run.Doubled >= 0 && problem.isEmpty())
            problem = Refusal::RunDoubled(run.Col, run.Doubled);
    TTable table = TableOf(problem, end.Past, end.End, first.Col, first.Top);
    table.Run = chain.front();
    table.Chain = true;
    return table;
}

TStatementPlacement TPlacer::PlaceRuns()
{
    const int count = int(m_runs.size());
    if (count == 0)
        return m_headerProblems.empty() ? TStatementPlacement{} : TStatementPlacement::Refused(m_headerProblems.front().Text);
    PrepareRunIndex();
    // Each run's successor, and the last run of the lines it begins (successors number on).
    std::vector<int> next(static_cast<std::size_t>(count)), last(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        next[std::size_t(i)] = Successor(i);
    for (auto at = m_byStart.crbegin(); at != m_byStart.crend(); ++at)
        last[std::size_t(*at)] = next[std::size_t(*at)] >= 0 ? last[std::size_t(next[std::size_t(*at)])] : *at;
    m_next = next;

    // The tables: the chains of runs from line 1 of some length (a number or two, three notes
    // under a table, are none), and runs of some length no chain reaches (their line 1 missing).
    std::vector<TTable> tables;
    std::vector<std::vector<int>> chains;
    std::vector<char> reached(m_runs.size(), 0);
    int best = -1;  // the run of line 1 whose lines reach furthest, should none reach the end
    for (auto at = m_byStart.cbegin(); at != m_byStart.cend() && m_runs[std::size_t(*at)].Start == 1; ++at) {
        std::vector<int> chain = RunChain(*at);
        for (const int r : chain)
            reached[std::size_t(r)] = 1;
        const TRun& end = m_runs[std::size_t(chain.back())];
        if (best < 0 || end.End > m_runs[std::size_t(last[std::size_t(best)])].End)
            best = *at;
        if (m_runs[std::size_t(*at)].Length() < RunOfTable && end.End < RunOfTable)
            continue;
        // Under another statement's header: its lines. Under a header that could not be read:
        // lines that cannot be read.
        const TRun& first = m_runs[std::size_t(*at)];
        if (!m_headerProblems.empty() && ForeignHeader(first))
            continue;
        TTable table = RunTable(chain);
        if (const QString over = ProblemOver(first); !over.isEmpty() && table.Reach != TReach::Past) {
            table.Reach = TReach::Failed;
            table.Problem = over;
        }
        table.Index = int(chains.size());
        tables.push_back(table);
        chains.push_back(std::move(chain));
    }
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const TRun& run = m_runs[r];
        if (reached[r] || run.Start == 1 || run.Length() < RunOfTable || run.Past)
            continue;
        TTable orphan = TableOf({}, false, run.End, run.Col, run.Top);
        orphan.Reach = TReach::Failed;
        orphan.Orphan = true;
        orphan.Run = int(r);
        tables.push_back(orphan);
    }
    NameTables(tables);
    MarkUnseen(tables);
    const TDecision decision = Decide(tables, true);
    if (decision.Table < 0) {
        if (!decision.Problem.isEmpty())
            return TStatementPlacement::Refused(decision.Problem);
        // A header the placement could not read, and no table of lines it could: why.
        if (!m_headerProblems.empty())
            return TStatementPlacement::Refused(m_headerProblems.front().Text);
        return Unplaced(best, last);
    }
    const std::vector<int>& chain = chains[std::size_t(decision.Table)];
    for (const QString& problem : {OtherNumbering(chain), HeaderOverRuns(chain), NoAmounts(chain)})
        if (!problem.isEmpty())
            return TStatementPlacement::Refused(problem);
    return PlacedRuns(chain);
}

// Why no run of lines reaches the statement's end: `best` begins the furthest reaching.
TStatementPlacement TPlacer::Unplaced(int best, const std::vector<int>& last) const
{
    // Without a run of line 1 of some length the sheet shows its lines only where a run lacks
    // line 1; a number here and there is nothing of the statement.
    if (best < 0 || m_runs[std::size_t(last[std::size_t(best)])].End < RunOfLines) {
        const auto longest = std::max_element(m_runs.cbegin(), m_runs.cend(), [](const TRun& a, const TRun& b) { return a.Length() < b.Length(); });
        if (longest->Length() < RunOfLines)
            return TStatementPlacement{};
        return TStatementPlacement::Refused(Refusal::NoLine(longest->Col, 1));
    }
    const TRun& end = m_runs[std::size_t(last[std::size_t(best)])];
    if (end.Past)
        return TStatementPlacement::Refused(Refusal::PastLastLine(end.Col, m_limit));
    const int missing = end.End + 1;
    const bool shown = std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const TRun& r) { return r.Start <= missing && r.End >= missing; });
    if (shown)
        return TStatementPlacement::Refused(Refusal::Break(end.Col, end.End, missing));
    const bool later = std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const TRun& r) { return r.End > missing; });
    if (later)
        return TStatementPlacement::Refused(Refusal::NoLine(end.Col, missing));
    return TStatementPlacement::Refused(Refusal::OnlyTo(end.Col, end.End, m_limit));
}

// Another column that numbers the chain's lines (consecutive numbers on the rows of
// consecutive lines: a 序号 beside the 行次) leaves unclear which is the numbering of lines; note
// numbers and counts on lines far apart are none.
QString TPlacer::OtherNumbering(const std::vector<int>& chain) const
{
    std::vector<int> columns;
    for (const int r : chain)
        columns.push_back(m_runs[std::size_t(r)].Col);
    std::sort(columns.begin(), columns.end());
    // The other columns with a run of some length, each once.
    // A column the sheet hides beside the lines' shown one numbers nothing the user sees.
    const bool shown = std::none_of(columns.cbegin(), columns.cend(), [&](int col) { return m_view.Hides(col); });
    std::vector<int> others;
    for (const TRun& other : m_runs)
        if (other.Length() >= RunOfLines && (others.empty() || others.back() != other.Col) &&
            !std::binary_search(columns.cbegin(), columns.cend(), other.Col) && !(shown && m_view.Hides(other.Col)))
            others.push_back(other.Col);
    for (const int r : chain) {
        const TRun& run = m_runs[std::size_t(r)];
        std::vector<int> rows;
        for (int i = 0; i < run.Length(); ++i)
            if (const int row = m_rows[run.RowsAt + std::size_t(i)]; row >= 0)
                rows.push_back(row);
        // A column beyond the table's header (another table's beside it under a heading 行次 of
        // its own) numbers that table's lines.
        const int reach = HeaderReachOf(run);
        for (const int col : others)
            if (col >= run.Col - LineColumnReach && col <= reach && NumberedPairs(col, rows, run.Top, run.Bottom) >= 2) {
                const TRun& first = m_runs[std::size_t(chain.front())];
                return Refusal::TwoNumberings(first.Col, first.Top, col, 0);
            }
    }
    return {};
}

std::vector<int> TPlacer::RunColumns(const TRun& run) const
{
    std::vector<int> cols;
    for (int k = 1; k <= m_shape.Cols; ++k)
        cols.push_back(m_view.ShownRightOf(run.Col, k));
    return cols;
}

// Without a header the amounts are the columns right of the line numbers the sheet shows, with
// nothing but amounts between: a column there that holds no amount but texts that differ from
// line to line (the lines' captions, notes' references) beside one that holds amounts, or a
// column beyond them holding amounts on more lines than one of them (a 附注 between the lines and
// the amounts, 见附注五 on a dozen lines), leaves unclear where the amounts are. (One remark again
// and again in every column, 见附注, is amounts the sheet does not give.)
QString TPlacer::NoAmounts(const std::vector<int>& chain) const
{
    struct TShown {
        int Amounts = 0;
        qsizetype Texts = 0;
        QSet<int> Different;  // the texts, by their readings: a text is looked at once
    };
    const auto shows = [&](const TRun& run, int col) {
        TShown shown;
        for (int i = 0; i < run.Length(); ++i) {
            const int row = m_rows[run.RowsAt + std::size_t(i)];
            if (row < 0)
                continue;
            if (const TCell* cell = m_view.At(col, row)) {
                if (TWorkbookSheet::Fault(*cell))
                    continue;
                if (m_view.ShowsAmount(cell)) {
                    ++shown.Amounts;
                } else if (const int id = m_view.ReadingIdOf(*cell); id >= 0) {
                    ++shown.Texts;
                    shown.Different.insert(id);
                }
            }
        }
        return shown;
    };
    std::vector<int> lineCols;
    for (const int r : chain)
        lineCols.push_back(m_runs[std::size_t(r)].Col);
    for (const int r : chain) {
        const TRun& run = m_runs[std::size_t(r)];
        const std::vector<int> cols = RunColumns(run);
        if (cols.back() >= SheetColumns)
            return Refusal::NoRoomRight(run.Col, m_shape.Cols);
        int textual = -1, fewest = std::numeric_limits<int>::max();
        bool anything = false;
        for (const int col : cols) {
            const TShown shown = shows(run, col);
            anything = anything || shown.Amounts > 0;
            fewest = std::min(fewest, shown.Amounts);
            if (shown.Amounts == 0 && 2 * shown.Different.size() > shown.Texts && textual < 0)
                textual = col;
        }
        if (anything && textual >= 0)
            return Refusal::NotAmounts(run.Col, textual);
        const int beyond = m_view.ShownRightOf(cols.back(), 1);
        if (anything && beyond < SheetColumns && std::find(lineCols.cbegin(), lineCols.cend(), beyond) == lineCols.cend() &&
            shows(run, beyond).Amounts > fewest)
            return Refusal::AmountsBeyond(run.Col, m_shape.Cols, beyond);
        // Nothing right of the lines but amounts left of them: the amounts are not where the
        // lines' numbers put them.
        if (!anything)
            for (int col = std::max(0, run.Col - m_shape.Cols); col < run.Col; ++col)
                if (shows(run, col).Amounts > 0)
                    return Refusal::NoAmountsRight(run.Col);
    }
    return {};
}

TStatementPlacement TPlacer::PlacedRuns(const std::vector<int>& chain) const
{
    TStatementPlacement placement;
    placement.State = TStatementPlacement::TState::Placed;
    placement.Lines.resize(std::size_t(m_shape.Rows));
    std::vector<TPlacedBlock> blocks;
    std::vector<TBand> bands;
    for (const int r : chain) {
        const TRun& run = m_runs[std::size_t(r)];
        const int block = int(placement.Blocks.size());
        placement.Blocks.push_back(RunColumns(run));
        blocks.push_back({run.Col, run.Top, run.Top, run.Bottom, NamesFrom(run.Top, run.Col), run.Col});
        for (int i = 0; i < run.Length(); ++i) {
            const int row = m_rows[run.RowsAt + std::size_t(i)];
            if (row >= 0)
                placement.Lines[std::size_t(run.Start + i - 1)] = {row, block};
            else
                placement.Unnumbered.push_back(run.Start + i);
        }
    }
    return Finished(std::move(placement), blocks, bands, {});
}

}  // namespace Fgn2004::Placing
