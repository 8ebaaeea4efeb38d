#include "StatementPlacement.h"

#include "ExcelWorkbook.h"
#include "FormDescription.h"
#include "UnitReportF0000.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <tuple>

namespace Fgn2004 {

namespace {

using TCell = TWorkbookSheet::TCell;
using TCells = std::vector<TCell>;

// The words exports head an amount column with, each group one column of the statements' forms.
const char16_t* const ClosingWords[] = {u"年末数", u"期末数", u"期末余额", u"年末余额", u"期末金额", u"年末金额"};
const char16_t* const OpeningWords[] = {u"年初数", u"年初余额", u"期初数", u"期初余额", u"年初金额", u"期初金额", u"上年年末余额"};
const char16_t* const ThisYearWords[] = {u"本年数", u"本年累计数", u"本年金额", u"本期金额", u"本期数", u"本年累计金额", u"本期累计金额"};
const char16_t* const LastYearWords[] = {u"上年数", u"上年累计数", u"上年同期数", u"上年金额", u"上期金额", u"上期数",
                                         u"上年同期累计数", u"上年同期金额", u"上年累计金额", u"上期累计金额"};
const std::span<const char16_t* const> WordGroups[] = {ClosingWords, OpeningWords, ThisYearWords, LastYearWords};

const QStringView LineHeading = u"行次";
const QString AmountWord = QStringLiteral("金额");

QString ColumnName(int col) { return SheetColumnName(col + 1); }

// The number a cell shows as a line's: a whole number from 1 to `limit`, or a text of its digits
// ("7", "07"); 0 for any other cell.
int LineNumber(const TWorkbookSheet& sheet, const TCell& cell, int limit)
{
    using TKind = TCell::TKind;
    if (cell.Kind == TKind::Number)
        return cell.Number >= 1 && cell.Number <= limit && std::trunc(cell.Number) == cell.Number ? int(cell.Number) : 0;
    if (cell.Kind != TKind::Shared && cell.Kind != TKind::Text)
        return 0;
    const QString text = sheet.Text(cell);
    if (text.size() > LongestReadText)
        return 0;
    int number = 0;
    for (const QChar c : QStringView(text).trimmed()) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
        if (number > limit)
            return 0;
    }
    return number;
}

// A run of line numbers down a column: Start, Start + 1, … End, each in a row below the one
// before (other cells between them aside).
struct TRun {
    int Col = 0;
    int Start = 0;
    int End = 0;
    int Top = 0;
    int Bottom = 0;
    std::size_t RowsAt = 0;  // the rows of its lines in TPlacer::m_rows
    int Block = -1;  // by a header: the block whose heading it stands under
    bool Past = false;  // the column numbers on past the statement's last line
    int Length() const { return End - Start + 1; }
    bool Overlaps(int top, int bottom) const { return Top <= bottom && Bottom >= top; }
};

// A run this long is a column's numbering of lines; a shorter one may be a page's number, a
// footnote's mark or an amount that happens to equal its line's number.
constexpr int RunOfLines = 3;

class TPlacer {
public:
    TPlacer(const TWorkbookSheet& sheet, const TStatementShape& shape)
        : m_sheet(sheet), m_shape(shape), m_cells(sheet.Cells()),
          m_limit(shape.Extra && shape.Extra->first == shape.Rows ? shape.Rows - 1 : shape.Rows)
    {
    }

    TStatementPlacement Place()
    {
        if (!m_shape.Marker.isEmpty())
            return PlaceSegments();
        FindHeadings();
        if (!m_headings.empty()) {
            if (!PlaceBlocksByHeadings())
                return Refuse(m_headingProblem);
        } else {
            AddRuns(m_cells.cbegin(), m_cells.cend(), -1);
        }
        return PlaceRuns();
    }

private:
    struct TPlace {
        int Row;
        int Col;
        int Column = -1;  // a caption's: the statement's amount column it names
        bool operator<(const TPlace& other) const { return std::tie(Row, Col) < std::tie(other.Row, other.Col); }
    };

    TCells::const_iterator From(int col, int row) const
    {
        return std::lower_bound(m_cells.cbegin(), m_cells.cend(), TWorkbookSheet::Key(col, row),
                                [](const TCell& cell, quint64 key) { return cell.Key < key; });
    }

    static TStatementPlacement Refuse(const QString& problem)
    {
        TStatementPlacement placement;
        placement.State = TStatementPlacement::TState::Refused;
        placement.Problem = problem;
        return placement;
    }

    // A segment statement: its lines in the rows from its marker's down, its amounts right of it.
    TStatementPlacement PlaceSegments() const
    {
        TStatementPlacement placement;
        const auto at = std::find_if(m_cells.cbegin(), m_cells.cend(), [&](const TCell& cell) {
            if (cell.Kind != TCell::TKind::Shared && cell.Kind != TCell::TKind::Text)
                return false;
            const QString text = m_sheet.Text(cell);
            return text.size() <= LongestReadText && text.contains(m_shape.Marker);
        });
        if (at == m_cells.cend())
            return placement;
        const int col = TWorkbookSheet::ColOf(at->Key);
        const int row = TWorkbookSheet::RowOf(at->Key);
        placement.State = TStatementPlacement::TState::Placed;
        placement.Blocks.emplace_back();
        for (int k = 0; k < m_shape.Cols; ++k)
            placement.Blocks[0].push_back(col + 1 + k);
        for (int line = 1; line <= m_shape.Rows; ++line)
            placement.Lines.push_back({row + line - 1, 0});
        return placement;
    }

    // The words that name each amount column, by caption key: the statement's caption and the
    // other words of its group; a statement of one amount also takes 金额 and this year's words.
    void PrepareWords()
    {
        const auto add = [&](const QString& key, int k) {
            const auto found = m_words.constFind(key);
            if (found == m_words.cend())
                m_words.insert(key, k);
            else if (*found != k)
                m_words[key] = -1;  // a word two columns could have: it names neither
        };
        for (int k = 0; k < m_shape.Cols && k < m_shape.Captions.size(); ++k) {
            const QString key = CaptionKey(m_shape.Captions[k]);
            add(key, k);
            for (const auto& group : WordGroups)
                if (std::any_of(group.begin(), group.end(), [&](const char16_t* word) { return key == QStringView(word); }))
                    for (const char16_t* word : group)
                        add(QString::fromUtf16(word), k);
        }
        if (m_shape.Cols == 1) {
            add(AmountWord, 0);
            for (const char16_t* word : ThisYearWords)
                add(QString::fromUtf16(word), 0);
        }
    }

    // The cells that head the line numbers (行次) and, where there are any, those that caption an
    // amount column.
    void FindHeadings()
    {
        const auto text = [&](const TCell& cell) {
            const bool shown = cell.Kind == TCell::TKind::Shared || cell.Kind == TCell::TKind::Text;
            return shown ? m_sheet.Text(cell) : QString();
        };
        const auto place = [](const TCell& cell) { return TPlace{TWorkbookSheet::RowOf(cell.Key), TWorkbookSheet::ColOf(cell.Key)}; };
        for (const TCell& cell : m_cells)
            if (IsLineHeading(text(cell)))
                m_headings.push_back(place(cell));
        if (m_headings.empty())
            return;
        PrepareWords();
        for (const TCell& cell : m_cells) {
            const QString caption = text(cell);
            if (caption.isEmpty() || caption.size() > LongestReadText)
                continue;
            if (const auto word = m_words.constFind(CaptionKey(caption)); word != m_words.cend() && *word >= 0) {
                m_captions.push_back(place(cell));
                m_captions.back().Column = *word;
            }
        }
        std::sort(m_headings.begin(), m_headings.end());
        std::sort(m_captions.begin(), m_captions.end());
    }

    // The column of the heading right of `heading` among the headings of its header (within two
    // rows of it); INT_MAX where there is none.
    int NextHeadingRight(const TPlace& heading) const
    {
        int bound = std::numeric_limits<int>::max();
        for (int row = std::max(0, heading.Row - 2); row <= heading.Row + 2; ++row) {
            const auto next = std::lower_bound(m_headings.cbegin(), m_headings.cend(), TPlace{row, heading.Col + 1});
            if (next != m_headings.cend() && next->Row == row)
                bound = std::min(bound, next->Col);
        }
        return bound;
    }

    // Each heading 行次 under which the statement's lines may stand: the rows below it down to the
    // next heading in its column, the amount columns those its header's captions name (between it
    // and the next heading to its right). False, with the reason, when no heading's captions name
    // the statement's amount columns.
    bool PlaceBlocksByHeadings()
    {
        std::vector<TPlace> byColumn = m_headings;
        std::sort(byColumn.begin(), byColumn.end(), [](const TPlace& a, const TPlace& b) { return std::tie(a.Col, a.Row) < std::tie(b.Col, b.Row); });
        for (const TPlace& heading : m_headings) {
            const auto below = std::upper_bound(byColumn.cbegin(), byColumn.cend(), heading,
                                                [](const TPlace& a, const TPlace& b) { return std::tie(a.Col, a.Row) < std::tie(b.Col, b.Row); });
            const int end = below != byColumn.cend() && below->Col == heading.Col ? below->Row : std::numeric_limits<int>::max();
            const auto first = From(heading.Col, heading.Row + 1);
            const auto last = end == std::numeric_limits<int>::max() ? From(heading.Col + 1, 0) : From(heading.Col, end);
            // The captions stand between the heading and the first number under it (a 栏次 row's
            // number included), at most three rows down.
            int captionsEnd = heading.Row + 3;
            for (auto cell = first; cell != last; ++cell)
                if (LineNumber(m_sheet, *cell, m_limit + 1)) {
                    captionsEnd = std::min(captionsEnd, TWorkbookSheet::RowOf(cell->Key) - 1);
                    break;
                }
            const int bound = NextHeadingRight(heading);
            std::vector<std::vector<int>> named(std::size_t(m_shape.Cols));
            for (int row = heading.Row; row <= captionsEnd; ++row)
                for (auto caption = std::lower_bound(m_captions.cbegin(), m_captions.cend(), TPlace{row, heading.Col + 1});
                     caption != m_captions.cend() && caption->Row == row && caption->Col < bound; ++caption) {
                    // Two columns of one caption are as many as it takes to refuse the heading.
                    std::vector<int>& cols = named[std::size_t(caption->Column)];
                    if (cols.size() < 2 && std::find(cols.cbegin(), cols.cend(), caption->Col) == cols.cend())
                        cols.push_back(caption->Col);
                }
            std::vector<int> block;
            QStringList lacking;
            QString twice;
            for (int k = 0; k < m_shape.Cols; ++k) {
                const std::vector<int>& cols = named[std::size_t(k)];
                if (cols.empty())
                    lacking << QStringLiteral("“%1”").arg(CaptionShown(k));
                else if (cols.size() > 1 && twice.isEmpty())
                    twice = QStringLiteral("%1 列和 %2 列都是“%3”").arg(ColumnName(cols[0]), ColumnName(cols[1]), CaptionShown(k));
                else
                    block.push_back(cols[0]);
            }
            if (lacking.isEmpty() && twice.isEmpty()) {
                AddRuns(first, last, int(m_blocks.size()));
                m_blocks.push_back(std::move(block));
            } else if (m_headingProblem.isEmpty()) {
                const QString at = TWorkbookSheet::CellName(heading.Col, heading.Row);
                m_headingProblem = twice.isEmpty() ? QStringLiteral("%1 的“行次”右边没有%2").arg(at, lacking.join(QString()))
                                                   : QStringLiteral("%1 的“行次”右边 %2").arg(at, twice);
            }
        }
        if (m_blocks.empty())
            return false;
        std::sort(m_runs.begin(), m_runs.end(), [](const TRun& a, const TRun& b) { return std::tie(a.Col, a.Top) < std::tie(b.Col, b.Top); });
        return true;
    }

    QString CaptionShown(int k) const
    {
        QString caption = k < m_shape.Captions.size() ? m_shape.Captions[k] : QString();
        caption.remove(QChar(0x3000));
        caption.remove(u' ');
        return caption;
    }

    // The runs of line numbers among the cells of one column from `first` to `last`.
    void AddRuns(TCells::const_iterator first, TCells::const_iterator last, int block)
    {
        TRun run;
        bool open = false;
        int col = -1;
        const auto close = [&] {
            if (open)
                m_runs.push_back(run);
            open = false;
        };
        for (auto cell = first; cell != last; ++cell) {
            const int number = LineNumber(m_sheet, *cell, m_limit + 1);
            if (!number)
                continue;
            const int row = TWorkbookSheet::RowOf(cell->Key);
            if (TWorkbookSheet::ColOf(cell->Key) != col) {
                close();
                col = TWorkbookSheet::ColOf(cell->Key);
            }
            // The same number again under a lone one moves it there: what stood above numbered the
            // columns (栏次) or the page.
            if (open && number == run.Start && run.Length() == 1) {
                m_rows.back() = row;
                run.Top = run.Bottom = row;
                continue;
            }
            if (open && number == run.End + 1) {
                if (number > m_limit) {
                    run.Past = true;
                    close();
                    continue;
                }
                m_rows.push_back(row);
                run.End = number;
                run.Bottom = row;
                continue;
            }
            close();
            if (number > m_limit)
                continue;
            run = TRun{col, number, number, row, row, m_rows.size(), block, false};
            m_rows.push_back(row);
            open = true;
        }
        close();
    }

    // The run that goes on from `r` with the next line: lower down its column or, as the statement's
    // next block, in a column further right (by the lines' numbers alone, beyond its amounts).
    int Successor(int r) const
    {
        const TRun& run = m_runs[std::size_t(r)];
        const int next = run.End + 1;
        if (next > m_limit)
            return -1;
        // Among the runs of line `next`, in the order of their places, the first at or after a place.
        const auto begin = m_byStart.cbegin() + m_startsAt[std::size_t(next)];
        const auto end = m_byStart.cbegin() + m_startsAt[std::size_t(next) + 1];
        const auto find = [&](int col, int row) {
            return std::lower_bound(begin, end, std::pair(col, row), [&](int i, const std::pair<int, int>& place) {
                const TRun& x = m_runs[std::size_t(i)];
                return std::pair(x.Col, x.Top) < place;
            });
        };
        auto at = find(run.Col, run.Bottom + 1);
        if (at != end && m_runs[std::size_t(*at)].Col == run.Col)
            return *at;
        at = find(run.Col + (m_blocks.empty() ? m_shape.Cols : 0) + 1, 0);
        return at != end ? *at : -1;
    }

    QString AmbiguityText(const TRun& a, const TRun& b) const
    {
        if (a.Col == b.Col)
            return QStringLiteral("%1 列有两组行次（第 %2 行起和第 %3 行起），不能确定哪一组是本表的行次")
                .arg(ColumnName(a.Col))
                .arg(std::min(a.Top, b.Top) + 1)
                .arg(std::max(a.Top, b.Top) + 1);
        return QStringLiteral("%1 列和 %2 列都有行次，不能确定哪一列是行次").arg(ColumnName(std::min(a.Col, b.Col)), ColumnName(std::max(a.Col, b.Col)));
    }

    TStatementPlacement PlaceRuns()
    {
        const int count = int(m_runs.size());
        if (count == 0)
            return m_blocks.empty() ? TStatementPlacement{} : Refuse(QStringLiteral("%1 的“行次”下面没有行号").arg(FirstHeadingName()));
        // The runs by their first line, each line's in the order of their places (as m_runs has them):
        // counted into place, a run at a time.
        m_startsAt.assign(std::size_t(m_limit) + 2, 0);
        for (const TRun& run : m_runs)
            ++m_startsAt[std::size_t(run.Start) + 1];
        for (std::size_t i = 1; i < m_startsAt.size(); ++i)
            m_startsAt[i] += m_startsAt[i - 1];
        std::vector<int> placed(m_startsAt);
        m_byStart.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            m_byStart[std::size_t(placed[std::size_t(m_runs[std::size_t(i)].Start)]++)] = i;
        // Each run's successor, and the last run of the lines it begins (successors number on).
        std::vector<int> next(static_cast<std::size_t>(count)), last(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            next[std::size_t(i)] = Successor(i);
        for (auto at = m_byStart.crbegin(); at != m_byStart.crend(); ++at)
            last[std::size_t(*at)] = next[std::size_t(*at)] >= 0 ? last[std::size_t(next[std::size_t(*at)])] : *at;

        // The statement's lines are a run of line 1 and those after it, to its last line (or the
        // line before it, which the sheet may leave out) and not beyond.
        std::vector<int> whole, allButLast;
        int best = -1;  // the run of line 1 whose lines reach furthest, should none reach the end
        for (auto at = m_byStart.cbegin(); at != m_byStart.cend() && m_runs[std::size_t(*at)].Start == 1; ++at) {
            const TRun& end = m_runs[std::size_t(last[std::size_t(*at)])];
            if (!end.Past && end.End == m_limit)
                whole.push_back(*at);
            else if (!end.Past && end.End >= m_shape.Rows - 1)
                allButLast.push_back(*at);
            if (best < 0 || end.End > m_runs[std::size_t(last[std::size_t(best)])].End)
                best = *at;
        }
        const std::vector<int>& found = whole.empty() ? allButLast : whole;
        if (found.size() > 1)
            return Refuse(AmbiguityText(m_runs[std::size_t(found[0])], m_runs[std::size_t(found[1])]));
        if (found.empty())
            return Unplaced(best, last);

        std::vector<int> chain;
        for (int r = found[0]; r >= 0; r = next[std::size_t(r)])
            chain.push_back(r);
        if (m_blocks.empty()) {
            if (const QString problem = OtherNumbering(chain); !problem.isEmpty())
                return Refuse(problem);
            if (const QString problem = NoAmounts(chain); !problem.isEmpty())
                return Refuse(problem);
        }
        return Placement(chain);
    }

    QString FirstHeadingName() const { return TWorkbookSheet::CellName(m_headings.front().Col, m_headings.front().Row); }

    // Why no run of lines reaches the statement's end: `best` begins the furthest reaching.
    TStatementPlacement Unplaced(int best, const std::vector<int>& last) const
    {
        // Without a run of line 1 of some length the sheet shows its lines only where a run lacks
        // line 1; a number here and there is nothing of the statement (under a heading 行次 it is
        // the lines, however few).
        if (best < 0 || (m_blocks.empty() && m_runs[std::size_t(last[std::size_t(best)])].End < RunOfLines)) {
            const auto longest = std::max_element(m_runs.cbegin(), m_runs.cend(), [](const TRun& a, const TRun& b) { return a.Length() < b.Length(); });
            if (longest->Length() < RunOfLines)
                return m_blocks.empty() ? TStatementPlacement{} : Refuse(QStringLiteral("%1 的“行次”下面没有本表的行号").arg(FirstHeadingName()));
            return Refuse(QStringLiteral("%1 列的行次没有第 1 行").arg(ColumnName(longest->Col)));
        }
        const TRun& end = m_runs[std::size_t(last[std::size_t(best)])];
        const QString col = ColumnName(end.Col);
        if (end.Past)
            return Refuse(QStringLiteral("%1 列的行次超过了本表的 %2 行").arg(col).arg(m_limit));
        const int missing = end.End + 1;
        const bool shown = std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const TRun& r) { return r.Start <= missing && r.End >= missing; });
        if (shown)
            return Refuse(QStringLiteral("%1 列的行次第 %2 行之后接不上第 %3 行").arg(col).arg(end.End).arg(missing));
        const bool later = std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const TRun& r) { return r.End > missing; });
        if (later)
            return Refuse(QStringLiteral("%1 列的行次没有第 %2 行").arg(col).arg(missing));
        return Refuse(QStringLiteral("%1 列的行次只到第 %2 行，没有第 %3 至 %4 行").arg(col).arg(end.End).arg(missing).arg(m_limit));
    }

    // Without a header: another run of the statement's lines beside the rows of those found (a
    // second column numbering them), or a second run of line 1 down a column of theirs, leaves
    // unclear which are the statement's.
    QString OtherNumbering(const std::vector<int>& chain) const
    {
        int top = std::numeric_limits<int>::max(), bottom = -1;
        for (const int r : chain) {
            top = std::min(top, m_runs[std::size_t(r)].Top);
            bottom = std::max(bottom, m_runs[std::size_t(r)].Bottom);
        }
        const TRun& first = m_runs[std::size_t(chain.front())];
        std::vector<char> taken(m_runs.size(), 0);
        std::map<int, int> columns;  // the chain's columns, each with its first run there
        for (const int r : chain) {
            taken[std::size_t(r)] = 1;
            columns.emplace(m_runs[std::size_t(r)].Col, r);
        }
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            const TRun& other = m_runs[i];
            if (other.Length() < RunOfLines || taken[i])
                continue;
            if (const auto same = columns.find(other.Col); same != columns.end()) {
                if (other.Start == 1)
                    return AmbiguityText(m_runs[std::size_t(same->second)], other);
            } else if (other.Overlaps(top, bottom)) {
                return AmbiguityText(first, other);
            }
        }
        return {};
    }

    // Without a header the amounts are the columns right of the line numbers: one of them that
    // holds no amount but texts that differ from line to line (the lines' captions, notes'
    // references), beside one that holds amounts, is no column of amounts, and the amounts are
    // elsewhere. (One remark again and again, 见附注, is amounts the sheet does not give.)
    QString NoAmounts(const std::vector<int>& chain) const
    {
        // What the column `col` shows on the run's rows: amounts, texts and different texts.
        struct TShown {
            int Amounts = 0;
            qsizetype Texts = 0;
            QSet<QString> Different;
        };
        const auto shows = [&](const TRun& run, int col) {
            TShown shown;
            for (int i = 0; i < run.Length(); ++i)
                if (const TCell* cell = m_sheet.CellAt(col, m_rows[run.RowsAt + std::size_t(i)])) {
                    if (TWorkbookSheet::Fault(*cell))
                        continue;
                    if (cell->Kind == TCell::TKind::Number) {
                        ++shown.Amounts;
                    } else if (const QString text = m_sheet.Text(*cell); !QStringView(text).trimmed().isEmpty()) {
                        if (StatementAmountOfText(text)) {
                            ++shown.Amounts;
                        } else {
                            ++shown.Texts;
                            shown.Different.insert(text);
                        }
                    }
                }
            return shown;
        };
        for (const int r : chain) {
            const TRun& run = m_runs[std::size_t(r)];
            int textual = -1;
            bool numbers = false, anything = false;
            for (int k = 1; k <= m_shape.Cols; ++k) {
                const TShown shown = shows(run, run.Col + k);
                numbers = numbers || shown.Amounts > 0;
                anything = anything || shown.Amounts > 0 || shown.Texts > 0;
                if (shown.Amounts == 0 && 2 * shown.Different.size() > shown.Texts && textual < 0)
                    textual = run.Col + k;
            }
            if (numbers && textual >= 0)
                return QStringLiteral("%1 列的行次右边的 %2 列不是金额").arg(ColumnName(run.Col), ColumnName(textual));
            // Nothing right of the lines but amounts left of them: the amounts are not where the
            // lines' numbers put them. (A statement with no amounts at all is still one.)
            if (!anything)
                for (int col = std::max(0, run.Col - m_shape.Cols); col < run.Col; ++col)
                    if (shows(run, col).Amounts > 0)
                        return QStringLiteral("%1 列的行次右边没有金额").arg(ColumnName(run.Col));
        }
        return {};
    }

    TStatementPlacement Placement(const std::vector<int>& chain) const
    {
        TStatementPlacement placement;
        placement.State = TStatementPlacement::TState::Placed;
        placement.Lines.resize(std::size_t(m_shape.Rows));
        for (const int r : chain) {
            const TRun& run = m_runs[std::size_t(r)];
            int block = run.Block;
            if (m_blocks.empty()) {
                block = int(placement.Blocks.size());
                placement.Blocks.emplace_back();
                for (int k = 1; k <= m_shape.Cols; ++k)
                    placement.Blocks.back().push_back(run.Col + k);
            }
            for (int i = 0; i < run.Length(); ++i)
                placement.Lines[std::size_t(run.Start + i - 1)] = {m_rows[run.RowsAt + std::size_t(i)], block};
        }
        if (!m_blocks.empty())
            placement.Blocks = m_blocks;
        if (m_shape.Extra) {
            const TStatementPlacement::TLine above = placement.Lines[std::size_t(m_shape.Extra->second - 1)];
            if (above.Row >= 0)
                placement.Lines[std::size_t(m_shape.Extra->first - 1)] = {above.Row + 1, above.Block};
        }
        return placement;
    }

    const TWorkbookSheet& m_sheet;
    const TStatementShape& m_shape;
    const TCells& m_cells;
    const int m_limit;  // the last line that has a number of its own
    QHash<QString, int> m_words;
    std::vector<TPlace> m_headings;  // by row, then column
    std::vector<TPlace> m_captions;  // by row, then column
    QString m_headingProblem;
    std::vector<std::vector<int>> m_blocks;  // by a header: each heading's amount columns
    std::vector<TRun> m_runs;  // by column, then row
    std::vector<int> m_rows;
    std::vector<int> m_byStart;  // the runs by their first line, column and row
    std::vector<int> m_startsAt;  // where the runs of each first line begin in m_byStart
};

}  // namespace

std::vector<int> TStatementPlacement::Missing() const
{
    std::vector<int> missing;
    if (State == TState::Placed)
        for (std::size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].Row < 0)
                missing.push_back(int(i) + 1);
    return missing;
}

bool IsLineHeading(QStringView text)
{
    if (text.size() > LongestReadText)
        return false;
    int matched = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() == 0x3000)
            continue;
        if (matched >= 2 || c != LineHeading[matched])
            return false;
        ++matched;
    }
    return matched == 2;
}

QString CaptionKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (c.isSpace() || u == 0x3000)
            continue;
        if (u >= 0xFF01 && u <= 0xFF5E)
            u = char16_t(u - 0xFF01 + 0x21);
        key += QChar(u);
    }
    for (const QStringView prefix : {QStringView(u"减:"), QStringView(u"加:"), QStringView(u"其中:")})
        if (key.startsWith(prefix)) {
            key.remove(0, prefix.size());
            break;
        }
    if (key.endsWith(QStringView(u"(元)")))
        key.chop(3);
    return key;
}

TStatementPlacement PlaceStatement(const TWorkbookSheet& sheet, const TStatementShape& shape)
{
    if (shape.Rows <= 0 || shape.Cols <= 0)
        return {};
    return TPlacer(sheet, shape).Place();
}

}  // namespace Fgn2004
