// The choice between the tables of the statement's lines a sheet holds: one that reaches the
// statement's last line is taken unless another that could be the statement's own stands beside
// it, and the names beside the lines set another statement's tables aside.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

TTable TPlacer::TableOf(const QString& problem, bool past, int end, int col, int row) const
{
    TTable table;
    table.End = end;
    table.Row = row;
    table.Col = col;
    table.Problem = problem;
    table.Reach = past                      ? TReach::Past
                  : !problem.isEmpty()      ? TReach::Failed
                  : end == m_limit          ? TReach::Whole
                  : end == m_shape.Rows - 1 ? TReach::Near
                                            : TReach::Short;
    return table;
}

// A line's name on the sheet: the first text of its row in the columns from `from` to `to`
// (excluded) other than `skip`, the line numbers' column.
QString TPlacer::ItemText(int row, int from, int to, int skip) const
{
    if (row < 0)
        return {};
    for (const TCell* cell : m_view.RowCells(row, std::max(0, from), to - 1)) {
        if (TWorkbookSheet::ColOf(cell->Key) == skip)
            continue;
        const QString text = m_view.Text(cell).trimmed();
        if (!text.isEmpty() && !LineNumberOfText(text, Unbounded) && !StatementAmountOfText(text))
            return text;
    }
    return {};
}

bool TPlacer::HasName(int row, int from, int to, int skip) const
{
    return IsLineNameText(ItemText(row, from, to, skip));
}

}  // namespace Fgn2004::Placing

namespace Fgn2004 {

QString LineNameKey(QStringView text)
{
    const QString folded = FoldedText(SimplifiedText(text));
    QStringView rest = folded;
    const auto numeral = [](QChar c) { return QStringView(u"一二三四五六七八九十").contains(c); };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto separator = [](QChar c) { return c == u'、' || c == u'.' || c == u':'; };
    for (bool again = true; again && !rest.isEmpty();) {
        again = false;
        qsizetype n = 0;
        while (n < rest.size() && numeral(rest[n]))
            ++n;
        if (n == 0)
            while (n < rest.size() && digit(rest[n]))
                ++n;
        if (n > 0 && n < rest.size() && separator(rest[n])) {
            rest = rest.mid(n + 1);
            again = true;
            continue;
        }
        const qsizetype open = rest.startsWith(u'(') ? 1 : 0;
        n = open;
        while (n < rest.size() && (numeral(rest[n]) || digit(rest[n])))
            ++n;
        if (n > open && n < rest.size() && rest[n] == u')') {
            rest = rest.mid(n + 1);
            again = true;
            continue;
        }
        for (const QStringView prefix : {QStringView(u"加:"), QStringView(u"减:"), QStringView(u"其中:")})
            if (rest.startsWith(prefix)) {
                rest = rest.mid(prefix.size());
                again = true;
                break;
            }
    }
    QString key;
    key.reserve(rest.size());
    for (const QChar c : rest)
        if (c.isLetter())
            key += c;
    return key;
}

void PrepareShape(TStatementShape* shape)
{
    shape->CaptionReadings.clear();
    for (const QString& caption : std::as_const(shape->Captions))
        shape->CaptionReadings.push_back(CaptionOf(caption));
    shape->LineKeys.clear();
    for (const QString& name : std::as_const(shape->LineNames))
        shape->LineKeys.append(LineNameKey(name));
}

}  // namespace Fgn2004

namespace Fgn2004::Placing {

// How many of the names beside a table's lines agree with the statement's own, of how many the
// sheet and the statement both name.
std::pair<int, int> TPlacer::Named(const std::vector<TNamedLine>& lines) const
{
    int compared = 0, agreed = 0;
    for (const TNamedLine& line : lines) {
        if (line.Line < 1 || line.Line > m_shape.LineNames.size() || line.Row < 0)
            continue;
        const QString own = line.Line <= m_shape.LineKeys.size() ? m_shape.LineKeys[line.Line - 1] : LineNameKey(m_shape.LineNames[line.Line - 1]);
        const QString shown = LineNameKey(ItemText(line.Row, line.From, line.To, line.Skip));
        if (own.isEmpty() || shown.isEmpty())
            continue;
        ++compared;
        const QString& shorter = own.size() < shown.size() ? own : shown;
        const QString& longer = own.size() < shown.size() ? shown : own;
        if (shorter == longer || (shorter.size() >= 2 && longer.contains(shorter)))
            ++agreed;
    }
    return {agreed, compared};
}

std::pair<int, int> TPlacer::NamedChain(const std::vector<int>& chain) const
{
    std::vector<TNamedLine> lines;
    for (const int b : chain) {
        const TBlock& block = m_blocks[std::size_t(b)];
        for (int i = 0; i < block.Count(); ++i)
            lines.push_back({block.Start + i, block.Rows[std::size_t(i)], block.Left, block.First, block.LineCol});
    }
    return Named(lines);
}

std::pair<int, int> TPlacer::NamedRuns(const std::vector<int>& runs) const
{
    std::vector<TNamedLine> lines;
    for (const int r : runs) {
        const TRun& run = m_runs[std::size_t(r)];
        for (int i = 0; i < run.Length(); ++i) {
            const int row = m_rows[run.RowsAt + std::size_t(i)];
            lines.push_back({run.Start + i, row, NamesFrom(row, run.Col), run.Col, run.Col});
        }
    }
    return Named(lines);
}

// The first column a line's name may stand in left of a run's line numbers: right of any number
// or amount of the row nearer (another table's beside it), within LineColumnReach.
int TPlacer::NamesFrom(int row, int col) const
{
    int from = std::max(0, col - LineColumnReach);
    if (row < 0)
        return from;
    for (const TCell* cell : m_view.RowCells(row, from, col - 1))
        if (cell->Kind == TCell::TKind::Number || m_view.ShowsAmount(cell))
            from = TWorkbookSheet::ColOf(cell->Key) + 1;
    return from;
}

// The names beside each table's lines, where the tables are few enough to be told apart by
// them: a sheet of more tables of the statement's lines than a workbook holds statements leaves
// its place unclear by their number alone, and is not read line by line for names.
void TPlacer::NameTables(std::vector<TTable>& tables)
{
    constexpr std::size_t NamedTablesReach = 16;
    // The names tell tables apart: a table alone needs none.
    const auto candidates = std::count_if(tables.cbegin(), tables.cend(), [](const TTable& t) { return t.Reach != TReach::Past; });
    if (tables.size() > NamedTablesReach || candidates < 2)
        return;
    for (TTable& table : tables) {
        if (table.Block >= 0)
            table.Named = NamedChain(table.Chain ? ChainFrom(table.Block) : std::vector<int>{table.Block});
        else if (table.Run >= 0)
            table.Named = NamedRuns(table.Chain ? RunChain(table.Run) : std::vector<int>{table.Run});
    }
}

void TPlacer::MarkUnseen(std::vector<TTable>& tables)
{
    if (!m_view.HidesRows() && m_sheet.HiddenColumns().empty())
        return;
    const auto seen = [&](int col, int row) { return row >= 0 && !m_view.HidesRow(row) && !m_view.Hides(col); };
    for (TTable& table : tables) {
        bool shown = false;
        if (table.Block >= 0) {
            for (const int b : table.Chain ? ChainFrom(table.Block) : std::vector<int>{table.Block}) {
                const TBlock& block = m_blocks[std::size_t(b)];
                shown = shown || std::any_of(block.Rows.cbegin(), block.Rows.cend(), [&](int row) { return seen(block.LineCol, row); });
            }
        } else if (table.Run >= 0) {
            for (const int r : table.Chain ? RunChain(table.Run) : std::vector<int>{table.Run}) {
                const TRun& run = m_runs[std::size_t(r)];
                const auto rows = m_rows.cbegin() + std::ptrdiff_t(run.RowsAt);
                shown = shown || std::any_of(rows, rows + run.Length(), [&](int row) { return seen(run.Col, row); });
            }
        } else {
            shown = true;
        }
        table.Unseen = !shown;
    }
}

namespace {

// Why a Failed table cannot be read.
QString ProblemOf(const TTable& table) { return table.Orphan ? Refusal::NoLine(table.Col, 1) : table.Problem; }

}  // namespace

// The table the statement takes: the one that reaches its last line (or, where no other table
// of its lines stands, the one that reaches the line before it), unless another table that
// could be its own fell short or could not be read, or reaches as far: then which is its own
// cannot be told. The names beside the lines, where they tell, set another statement's tables
// aside. `runs`: the tables are runs of a sheet without a header.
TDecision TPlacer::Decide(const std::vector<TTable>& all, bool runs) const
{
    std::vector<const TTable*> tables;
    tables.reserve(all.size());
    // A table the user sees competes with none the sheet hides (a draft, an older copy).
    const bool seen = std::any_of(all.cbegin(), all.cend(), [](const TTable& t) { return t.Reach != TReach::Past && !t.Unseen; });
    for (const TTable& t : all)
        if (t.Reach != TReach::Past && !(seen && t.Unseen))
            tables.push_back(&t);
    std::sort(tables.begin(), tables.end(), [](const TTable* a, const TTable* b) { return std::tie(a->Row, a->Col) < std::tie(b->Row, b->Col); });
    // The names beside the lines, where a table's agree with the statement's (half of them at
    // least), set aside a table whose agree half as well or less: another statement's.
    const auto share = [](const TTable* t) { return t->Named.second >= 3 ? double(t->Named.first) / t->Named.second : -1.0; };
    double best = -1;
    for (const TTable* t : tables)
        best = std::max(best, share(t));
    if (best >= 0.5)
        std::erase_if(tables, [&](const TTable* t) { return share(t) >= 0 && share(t) < best / 2; });
    const auto two = [&](const TTable* a, const TTable* b) {
        return runs ? Refusal::TwoNumberings(a->Col, a->Row, b->Col, b->Row) : Refusal::TwoTables(a->Col, a->Row, b->Col, b->Row);
    };
    const auto reach = [&](TReach r) {
        std::vector<const TTable*> found;
        for (const TTable* t : tables)
            if (t->Reach == r)
                found.push_back(t);
        return found;
    };
    const std::vector<const TTable*> whole = reach(TReach::Whole), nearly = reach(TReach::Near), failed = reach(TReach::Failed);
    TDecision decision;
    if (whole.size() > 1) {
        decision.Problem = two(whole[0], whole[1]);
        return decision;
    }
    if (whole.size() == 1) {
        // Another table that could be its own: one whose lines cannot be read, one a line or two
        // short, or one whose names agree with the statement's better than the whole one's.
        const double wholeShare = share(whole.front());
        for (const TTable* t : tables)
            if (t != whole.front() && (t->Reach == TReach::Failed || (t->Reach == TReach::Short && t->End >= m_shape.Rows - 2) ||
                                       (share(t) >= 0.5 && share(t) > wholeShare))) {
                const QString own = t->Reach == TReach::Failed ? ProblemOf(*t) : Refusal::TableOnlyTo(t->Col, t->Row, t->End);
                decision.Problem = Refusal::AnotherTable(own, whole.front()->Col, whole.front()->Row);
                return decision;
            }
        decision.Table = whole.front()->Index;
        return decision;
    }
    if (nearly.size() == 1 && tables.size() == 1) {
        decision.Table = nearly.front()->Index;
        return decision;
    }
    QString also;
    if (!nearly.empty())
        also = Refusal::AlsoNear(nearly.front()->Col, nearly.front()->Row, nearly.front()->End);
    // Why none is taken: a table that cannot be read (the statement's by its names first), then
    // tables that each fall short; lines without line 1 only where no table of line 1 says more.
    std::vector<const TTable*> reasons;
    for (const TTable* t : failed)
        if (!t->Orphan)
            reasons.push_back(t);
    const bool shortOnes = !reach(TReach::Short).empty();
    if (reasons.empty() && nearly.empty() && !shortOnes)
        reasons = failed;
    if (!reasons.empty()) {
        const auto own = std::max_element(reasons.cbegin(), reasons.cend(), [&](const TTable* a, const TTable* b) { return share(a) < share(b); });
        decision.Problem = ProblemOf(**own) + also;
    } else if (nearly.size() > 1) {
        decision.Problem = two(nearly[0], nearly[1]);
    } else if (!nearly.empty()) {
        const TTable* near = nearly.front();
        const TTable* another = *std::find_if(tables.cbegin(), tables.cend(), [&](const TTable* t) { return t != near; });
        decision.Problem = Refusal::NearAndAnother(near->Col, near->Row, near->End, another->Col, another->Row);
    }
    return decision;
}

}  // namespace Fgn2004::Placing
