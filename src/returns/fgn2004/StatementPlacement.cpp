#include "StatementPlacement.h"

#include "ExcelWorkbook.h"
#include "FormDescription.h"
#include "SheetNumber.h"
#include "UnitReportF0000.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace Fgn2004 {

namespace {

using TCell = TWorkbookSheet::TCell;
using TCells = std::vector<TCell>;

constexpr int Unbounded = std::numeric_limits<int>::max();

// A run this long is a column's numbering of lines; a shorter one may be a page's number, a
// footnote's mark or an amount that happens to equal its line's number.
constexpr int RunOfLines = 3;
// A run of line 1 this long is a table of lines: three numbered notes under a table are none.
constexpr int RunOfTable = 5;
// The column of the line numbers stands at most this many columns left of a header's first
// caption (行次 | 项目 | 附注 | amounts, 序号 | 项目 | 附注 | 行次 | amounts, spacer columns between).
constexpr int LineColumnReach = 10;
// A caption merged over more columns than this names none of them.
constexpr int CaptionSpanReach = 16;
// A block of lines without a header of its own stands at most this many columns right of the
// block whose header it shares.
constexpr int BesideReach = 12;

QString ColumnName(int col) { return SheetColumnName(col + 1); }
QString CellName(int col, int row) { return TWorkbookSheet::CellName(col, row); }

// A character as the placement compares it: a full-width letter, digit or sign as its ASCII form;
// 0 for a blank.
char16_t Folded(QChar c)
{
    const QChar folded = FoldFullWidthForm(c);
    return folded.isSpace() ? 0 : folded.unicode();
}

// A text without its blanks, full-width letters, digits and signs as their ASCII forms.
QString FoldedText(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text)
        if (const char16_t u = Folded(c))
            folded += QChar(u);
    return folded;
}

bool IsShown(const TCell& cell) { return cell.Kind == TCell::TKind::Shared || cell.Kind == TCell::TKind::Text; }

// The number a text shows as a line's: its digits, full-width ones too, with a point or a point
// and zeros after them ("7", "07", "7.", "7.0"); 0 for any other text or one beyond `limit`.
int LineNumberOfText(QStringView text, int limit)
{
    if (text.size() > LongestReadText)
        return 0;
    int number = 0, digits = 0;
    bool point = false;
    for (const QChar c : text.trimmed()) {
        const char16_t u = Folded(c);
        if (u >= u'0' && u <= u'9') {
            if (point) {
                if (u != u'0')
                    return 0;
                continue;
            }
            // Past `limit` (told in a wider type, so that a long text never overflows).
            const qint64 next = qint64(number) * 10 + (u - u'0');
            if (next > limit)
                return 0;
            number = int(next);
            ++digits;
        } else if (u == u'.' && !point && digits > 0) {
            point = true;
        } else {
            return 0;
        }
    }
    return digits > 0 ? number : 0;
}

// The number a cell shows as a line's: a whole number from 1 to `limit`, or a text of it; 0 for
// any other cell.
int LineNumber(const TWorkbookSheet& sheet, const TCell& cell, int limit)
{
    if (cell.Kind == TCell::TKind::Number)
        return cell.Number >= 1 && cell.Number <= limit && std::trunc(cell.Number) == cell.Number ? int(cell.Number) : 0;
    return IsShown(cell) ? LineNumberOfText(sheet.Text(cell), limit) : 0;
}

// The digits an amount of a unit moves by to be in yuan (元 0, 千元 3, 万元 4, 百万元 6, 亿元 8),
// for a folded text naming one ("万元", "人民币元", "单位:千元"); -1 for any other.
int UnitDigitsOf(QStringView folded)
{
    for (const QStringView prefix : {QStringView(u"金额单位:"), QStringView(u"单位:")})
        if (folded.startsWith(prefix)) {
            folded = folded.mid(prefix.size());
            break;
        }
    if (folded.startsWith(u"人民币"))
        folded = folded.mid(3);
    const std::pair<QStringView, int> units[] = {{u"元", 0}, {u"千元", 3}, {u"万元", 4}, {u"百万元", 6}, {u"亿元", 8}};
    for (const auto& [name, digits] : units)
        if (folded == name)
            return digits;
    return -1;
}

QString UnitName(int digits)
{
    switch (digits) {
    case 3: return QStringLiteral("千元");
    case 4: return QStringLiteral("万元");
    case 6: return QStringLiteral("百万元");
    case 8: return QStringLiteral("亿元");
    default: return QStringLiteral("元");
    }
}

// The unit a title's text states ("单位：万元", "金额单位：元", "（单位：人民币千元）"); -1 where it
// states none ("编制单位：…" names the enterprise).
int StatedUnit(QStringView text)
{
    if (text.size() > LongestReadText || !text.contains(u"单位"))
        return -1;
    static const QRegularExpression unit(QStringLiteral("(?<!编制)单位:?(?:人民币)?(百万元|千元|万元|亿元|元)(?![\\p{L}\\p{N}])"));
    const QRegularExpressionMatch match = unit.match(FoldedText(text));
    return match.hasMatch() ? UnitDigitsOf(match.capturedView(1)) : -1;
}

// What a caption says of an amount column: its stem, compared by meaning (without blanks, a
// leading 减：, 加：, 其中： or 人民币, a unit in brackets and a trailing 金额, 余额, 数额, 数 or 额; 本期,
// 上期, 期初 and 期末 read as 本年, 上年, 年初 and 年末), and the unit its brackets state.
struct TCaptionWords {
    QString Stem;
    int Unit = -1;
};

TCaptionWords CaptionWords(QStringView text)
{
    TCaptionWords words;
    QString key = FoldedText(text);
    for (const QStringView prefix : {QStringView(u"减:"), QStringView(u"加:"), QStringView(u"其中:")})
        if (key.startsWith(prefix)) {
            key.remove(0, prefix.size());
            break;
        }
    if (key.endsWith(u')'))
        if (const qsizetype open = key.lastIndexOf(u'('); open >= 0) {
            const int unit = UnitDigitsOf(QStringView(key).mid(open + 1, key.size() - open - 2));
            if (unit >= 0) {
                words.Unit = unit;
                key.truncate(open);
            }
        }
    if (key.startsWith(u"人民币"))
        key.remove(0, 3);
    for (const QStringView suffix : {QStringView(u"金额"), QStringView(u"余额"), QStringView(u"数额"), QStringView(u"数"), QStringView(u"额")})
        if (key.endsWith(suffix)) {
            key.chop(suffix.size());
            break;
        }
    const std::pair<QStringView, QStringView> periods[] = {{u"本期", u"本年"}, {u"上期", u"上年"}, {u"期初", u"年初"}, {u"期末", u"年末"}};
    for (const auto& [from, to] : periods)
        if (key.startsWith(from)) {
            key.replace(0, from.size(), to.toString());
            break;
        }
    words.Stem = std::move(key);
    return words;
}

// The period a caption's stem names: the opening balance, the closing balance, this year's and
// last year's amounts.
enum class TPeriod : std::uint8_t { None, Opening, Closing, ThisYear, LastYear };

TPeriod PeriodOf(QStringView stem)
{
    const std::pair<QStringView, TPeriod> periods[] = {
        {u"年初", TPeriod::Opening},       {u"上年年末", TPeriod::Opening},     {u"年末", TPeriod::Closing},
        {u"本年年末", TPeriod::Closing},   {u"本年", TPeriod::ThisYear},       {u"本年累计", TPeriod::ThisYear},
        {u"本年实际", TPeriod::ThisYear},  {u"上年", TPeriod::LastYear},       {u"上年累计", TPeriod::LastYear},
        {u"上年同期", TPeriod::LastYear},  {u"上年同期累计", TPeriod::LastYear}, {u"上年实际", TPeriod::LastYear},
    };
    for (const auto& [word, period] : periods)
        if (stem == word)
            return period;
    return TPeriod::None;
}

// What a text heads: the line numbers (行次, 行号, 行次号: Strict), a numbering that may be theirs
// (栏次, 序号: Weak), or nothing.
enum class THeading : std::uint8_t { None, Strict, Weak };

THeading HeadingOf(QStringView text)
{
    if (text.size() > LongestReadText)
        return THeading::None;
    // Told without a copy: most texts of a sheet are none.
    char16_t key[5] = {};
    int length = 0;
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (!u)
            continue;
        if (length == 4)
            return THeading::None;
        key[length++] = u;
    }
    while (length > 0 && key[length - 1] == u':')
        --length;
    const QStringView word(key, length);
    for (const QStringView strict : {QStringView(u"行次"), QStringView(u"行号"), QStringView(u"行次号"), QStringView(u"行")})
        if (word == strict)
            return THeading::Strict;
    for (const QStringView weak : {QStringView(u"栏次"), QStringView(u"序号"), QStringView(u"编号")})
        if (word == weak)
            return THeading::Weak;
    return THeading::None;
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
    bool Past = false;  // the column numbers on past the statement's last line
    int Doubled = -1;  // a row where a number of the run stands again under the same number
    int Length() const { return End - Start + 1; }
};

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
        PrepareWords();
        ReadTexts();
        AddRuns(m_cells.cbegin(), m_cells.cend());
        FindHeaders();
        if (m_headed)
            return PlaceByHeaders();
        if (!m_headerProblems.empty())
            return Refuse(m_headerProblems.front().Text);
        return PlaceRuns();
    }

private:
    // A text cell with the range it is merged over.
    struct TSpan {
        int Col = 0;
        int Row = 0;
        int Right = 0;
        int Bottom = 0;
    };
    // A cell whose caption names one of the statement's amount columns.
    struct TCaption : TSpan {
        int Column = -1;
        int Stem = -1;  // of m_stems
        int Unit = -1;
    };
    struct THeadingCell : TSpan {
        bool Strict = false;
    };
    struct TStatedUnit {
        int Row;
        int Col;
        int Digits;
    };
    // Why a header's captions or lines cannot be read, at its place.
    struct TProblem {
        int Row;
        int Col;
        QString Text;
    };
    // A block of lines: under a header of the statement's captions (or beside one whose header it
    // shares, Beside), or a run of lines of a sheet without a header.
    struct TBlock {
        int HeaderRow = -1;  // the row of its captions
        int BandTop = -1;  // the header's rows
        int BandBottom = -1;
        int First = 0;  // its captions' columns, left and right
        int Last = 0;
        int Lo = 0;  // the leftmost column its line numbers may stand in
        std::vector<int> Cols;  // the statement's amount k in column Cols[k]
        // The units its captions state: the first, and the first that differs from it (-1: none).
        std::array<int, 2> Units{-1, -1};
        int LineCol = -1;
        int Top = 0;  // the rows its lines may stand in
        int Bottom = Unbounded;
        int Start = 0;
        int End = 0;
        std::vector<int> Rows;  // line Start + i in Rows[i]
        bool Past = false;
        QString Problem;
        int Left = 0;  // the leftmost column its line numbers and names are looked for in
        bool Beside = false;
        int Count() const { return int(Rows.size()); }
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

    QString ShownText(const TCell* cell) const
    {
        if (!cell || !IsShown(*cell))
            return {};
        QString text = m_sheet.Text(*cell);
        return text.size() <= LongestReadText ? text : QString();
    }

    TSpan SpanOf(int col, int row) const
    {
        TSpan span{col, row, col, row};
        if (const TWorkbookSheet::TMerge* merge = m_sheet.MergeFrom(col, row)) {
            span.Right = std::max(col, merge->Right);
            span.Bottom = std::max(row, merge->Bottom);
        }
        return span;
    }

    QString CaptionShown(int k) const
    {
        QString caption = k < m_shape.Captions.size() ? m_shape.Captions[k] : QString();
        caption.remove(QChar(0x3000));
        caption.remove(u' ');
        return caption;
    }

    // --- what the sheet's texts say -------------------------------------------------------------

    // The stems that name each amount column: the statement's own caption, and the other words of
    // its period where no other column has that period; a statement of one amount also takes 金额
    // and this year's words.
    void PrepareWords()
    {
        const auto add = [&](const QString& stem, int k) {
            const auto found = m_words.constFind(stem);
            if (found == m_words.cend())
                m_words.insert(stem, k);
            else if (*found != k)
                m_words[stem] = -1;  // a word two columns could have: it names neither
        };
        m_periods.fill(-2);
        const auto addPeriod = [&](TPeriod period, int k) {
            int& column = m_periods[std::size_t(period)];
            column = column == -2 || column == k ? k : -1;
        };
        for (int k = 0; k < m_shape.Cols && k < m_shape.Captions.size(); ++k) {
            const QString stem = CaptionWords(m_shape.Captions[k]).Stem;
            add(stem, k);
            if (const TPeriod period = PeriodOf(stem); period != TPeriod::None)
                addPeriod(period, k);
        }
        if (m_shape.Cols == 1) {
            add(QString(), 0);
            addPeriod(TPeriod::ThisYear, 0);
        }
    }

    // The statement's amount column a caption's stem names; -1 for none.
    int ColumnNamed(const QString& stem) const
    {
        if (const auto found = m_words.constFind(stem); found != m_words.cend())
            return *found;
        const TPeriod period = PeriodOf(stem);
        const int column = period == TPeriod::None ? -1 : m_periods[std::size_t(period)];
        return column >= 0 ? column : -1;
    }

    // One pass over the sheet's texts: the captions of amount columns, the headings of line
    // numbers and the units stated.
    // What a text of the sheet is to the placement.
    struct TTextKind {
        THeading Heading = THeading::None;
        int Digits = -1;  // the unit a title states
        int Column = -1;  // the amount column a caption names
        int Stem = -1;  // the caption's stem, of m_stems
        int Unit = -1;  // the unit its brackets state
    };

    TTextKind KindOf(const TCell& cell)
    {
        TTextKind kind;
        const QString text = ShownText(&cell);
        if (text.isEmpty())
            return kind;
        kind.Heading = HeadingOf(text);
        if (kind.Heading != THeading::None)
            return kind;
        kind.Digits = StatedUnit(text);
        if (kind.Digits >= 0)
            return kind;
        TCaptionWords words = CaptionWords(text);
        kind.Column = ColumnNamed(words.Stem);
        if (kind.Column >= 0) {
            const auto known = m_stemIds.constFind(words.Stem);
            kind.Stem = known != m_stemIds.cend() ? *known : int(m_stems.size());
            if (known == m_stemIds.cend()) {
                m_stemIds.insert(words.Stem, kind.Stem);
                m_stems.push_back(std::move(words.Stem));
            }
            kind.Unit = words.Unit;
        }
        return kind;
    }

    // One pass over the sheet's texts: the captions of amount columns, the headings of line
    // numbers and the units stated. A text the sheet shows in many cells (a shared string, or the
    // same text written again) is looked at once.
    void ReadTexts()
    {
        QHash<quint32, TTextKind> shared;
        QHash<QString, TTextKind> texts;
        for (const TCell& cell : m_cells) {
            if (!IsShown(cell))
                continue;
            TTextKind kind;
            if (cell.Kind == TCell::TKind::Shared) {
                const auto known = shared.constFind(cell.Index);
                kind = known != shared.cend() ? *known : *shared.insert(cell.Index, KindOf(cell));
            } else if (const QString text = ShownText(&cell); !text.isEmpty()) {
                // A heading is told without a look-up.
                kind.Heading = HeadingOf(text);
                if (kind.Heading == THeading::None) {
                    const auto known = texts.constFind(text);
                    kind = known != texts.cend() ? *known : *texts.insert(text, KindOf(cell));
                }
            }
            const int col = TWorkbookSheet::ColOf(cell.Key);
            const int row = TWorkbookSheet::RowOf(cell.Key);
            if (kind.Heading != THeading::None) {
                THeadingCell found;
                static_cast<TSpan&>(found) = SpanOf(col, row);
                found.Strict = kind.Heading == THeading::Strict;
                m_headings.push_back(found);
                m_headerCells.emplace_back(col, row);
            } else if (kind.Digits >= 0) {
                m_units.push_back({row, col, kind.Digits});
            } else if (kind.Column >= 0) {
                TCaption caption;
                static_cast<TSpan&>(caption) = SpanOf(col, row);
                caption.Column = kind.Column;
                caption.Stem = kind.Stem;
                caption.Unit = kind.Unit;
                m_captions.push_back(caption);
                m_headerCells.emplace_back(col, row);
            }
        }
        const auto byPlace = [](const TSpan& a, const TSpan& b) { return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col); };
        std::sort(m_captions.begin(), m_captions.end(), byPlace);
        std::sort(m_headings.begin(), m_headings.end(), byPlace);
        std::sort(m_headerCells.begin(), m_headerCells.end());
    }

    // The first row below `row` in which column `col` holds a caption or a heading; Unbounded where
    // none does.
    int NextHeaderRow(int col, int row) const
    {
        const auto next = std::upper_bound(m_headerCells.cbegin(), m_headerCells.cend(), std::pair(col, row));
        return next != m_headerCells.cend() && next->first == col ? next->second : Unbounded;
    }

    // Whether the text under a caption merged over several columns names one of them as the
    // caption's column `k`: a word of amounts (金额 over 占比% | 金额), one that names the column
    // alone or with the caption (本年 under 金额; 累计 under 本年数: 本年累计), one the caption ends with
    // (累计 under 本年累计数), or 累计, the year's amount under any caption (本月 | 累计).
    bool SubCaptionFits(const TCaption& caption, int col, int row) const
    {
        const QString text = ShownText(m_sheet.CellAt(col, row));
        if (QStringView(text).trimmed().isEmpty() || HeadingOf(text) != THeading::None)
            return false;
        const QString stem = CaptionWords(text).Stem;
        if (stem.isEmpty() || stem == QStringView(u"累计"))
            return true;
        const QString& own = m_stems[std::size_t(caption.Stem)];
        return ColumnNamed(stem) == caption.Column || ColumnNamed(own + stem) == caption.Column || own.endsWith(stem);
    }

    // The headers: each row's captions, in groups that name each amount column once (a second
    // group side by side begins where a column is named again). A caption merged over several
    // columns names the one its sub-caption names. A group that names every column heads a block;
    // one that names some of them says why the sheet's header was not read.
    void FindHeaders()
    {
        m_blocks.reserve(m_captions.size() / std::size_t(m_shape.Cols) + 1);
        for (auto at = m_captions.cbegin(); at != m_captions.cend();) {
            const int row = at->Row;
            TBlock block;
            // Why the group cannot head a block: a caption over several columns none of which it
            // could be told to name (that caption), a column named again with no line numbers
            // between (the two columns and the column named).
            const TCaption* unresolved = nullptr;
            int twiceBefore = -1, twiceAt = -1, twiceColumn = -1;
            int groupLo = 0;
            const auto close = [&] {
                if (block.Cols.empty())
                    return;
                groupLo = block.Last + 1;
                const bool named = std::find(block.Cols.cbegin(), block.Cols.cend(), -1) == block.Cols.cend();
                if (!unresolved && twiceAt < 0 && named) {
                    m_blocks.push_back(std::move(block));
                } else if (ProblemWanted(row)) {
                    // Said once for a row, and formatted only then: a row of thousands of one
                    // caption costs no text for each.
                    if (twiceAt >= 0) {
                        AddProblem(row, twiceAt, QStringLiteral("%1 列和 %2 列都是“%3”，不能确定哪一列是本表的金额")
                                                     .arg(ColumnName(twiceBefore), ColumnName(twiceAt), CaptionShown(twiceColumn)));
                    } else if (unresolved) {
                        AddProblem(row, unresolved->Col,
                                   QStringLiteral("%1 的“%2”跨 %3 至 %4 列，不能确定其中哪一列是“%5”")
                                       .arg(CellName(unresolved->Col, unresolved->Row),
                                            ShownText(m_sheet.CellAt(unresolved->Col, unresolved->Row)).trimmed(),
                                            ColumnName(unresolved->Col), ColumnName(unresolved->Right), CaptionShown(unresolved->Column)));
                    } else {
                        const int first = int(std::find_if(block.Cols.cbegin(), block.Cols.cend(), [](int c) { return c >= 0; }) - block.Cols.cbegin());
                        QString names;
                        for (int k = 0; k < m_shape.Cols; ++k)
                            if (block.Cols[std::size_t(k)] < 0)
                                names += QStringLiteral("“%1”").arg(CaptionShown(k));
                        const int col = block.Cols[std::size_t(first)];
                        AddProblem(row, col, QStringLiteral("%1 的“%2”旁边没有%3").arg(CellName(col, row), CaptionShown(first), names));
                    }
                }
                block = TBlock();
                unresolved = nullptr;
                twiceAt = -1;
            };
            for (; at != m_captions.cend() && at->Row == row; ++at) {
                const TCaption& caption = *at;
                if (!block.Cols.empty() && block.Cols[std::size_t(caption.Column)] != -1) {
                    const int before = block.Cols[std::size_t(caption.Column)] >= 0 ? block.Cols[std::size_t(caption.Column)] : block.First;
                    const bool apart = LinesBetween(block.Last, caption.Col, row);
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
                    if (caption.Right - caption.Col < CaptionSpanReach && sub < SheetRows)
                        for (int c = caption.Col; c <= caption.Right; ++c)
                            if (SubCaptionFits(caption, c, sub)) {
                                col = c;
                                ++fits;
                            }
                    if (fits == 1)
                        block.BandBottom = std::max(block.BandBottom, sub);
                    else if (!unresolved)
                        unresolved = &caption;
                }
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
        m_headed = !m_blocks.empty();
        m_headingUsed.assign(m_headings.size(), 0);
        for (TBlock& block : m_blocks)
            ReadBlock(block);
        std::erase_if(m_blocks, [](const TBlock& block) { return block.Rows.empty() && block.Problem.isEmpty() && !block.Past; });
        DropRepeatedHeaders();
        // A heading 行次 that heads no block says why where it stands, as a header of its own.
        QString names;
        for (int k = 0; k < m_shape.Cols; ++k)
            names += QStringLiteral("“%1”").arg(CaptionShown(k));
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
            if (!said)
                AddProblem(heading.Row, heading.Col, QStringLiteral("%1 的“行次”右边没有%2").arg(CellName(heading.Col, heading.Row), names));
        }
        std::sort(m_headerProblems.begin(), m_headerProblems.end(), byPlace);
    }

    // Two header rows over the same lines (a caption over two columns and its sub-caption, both
    // naming the statement's one amount) are one header where they name the same columns.
    void DropRepeatedHeaders()
    {
        std::vector<std::size_t> order(m_blocks.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto firstRow = [&](std::size_t i) { return m_blocks[i].Rows.empty() ? -1 : m_blocks[i].Rows.front(); };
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
                m_blocks[kept].Problem = QStringLiteral("第 %1 行和第 %2 行的栏目名称不一致，不能确定本表的金额在哪几列")
                                             .arg(m_blocks[kept].HeaderRow + 1)
                                             .arg(m_blocks[again].HeaderRow + 1);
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
    bool ProblemWanted(int row) const
    {
        constexpr std::size_t ProblemsKept = 4096;
        return m_headerProblems.size() < ProblemsKept && (m_headerProblems.empty() || m_headerProblems.back().Row != row);
    }
    void AddProblem(int row, int col, const QString& text)
    {
        if (ProblemWanted(row))
            m_headerProblems.push_back({row, col, text});
    }

    // Whether a column between `left` and `right` (both excluded) heads or holds line numbers
    // under the header row `row`: a second block of lines beside the first.
    bool LinesBetween(int left, int right, int row) const
    {
        for (int c = left + 1; c < right; ++c) {
            for (int r = std::max(0, row - 1); r <= row + 1; ++r)
                if (HeadingOf(ShownText(m_sheet.CellAt(c, r))) != THeading::None)
                    return true;
            if (NumbersIn(c, row + 1, row + 8) > 0)
                return true;
        }
        return false;
    }

    // The line numbers of `col` in the block's rows: how many.
    int NumbersIn(int col, int top, int bottom) const
    {
        int count = 0;
        for (auto cell = From(col, top); cell != m_cells.cend() && TWorkbookSheet::ColOf(cell->Key) == col; ++cell) {
            if (TWorkbookSheet::RowOf(cell->Key) > bottom)
                break;
            if (LineNumber(m_sheet, *cell, m_limit + 1))
                ++count;
        }
        return count;
    }

    // The line column of a block and its lines: the column its header heads 行次 where it does,
    // else the one column left of its captions that numbers lines.
    // A block's first reason stands (its header's, where it names a column twice).
    static void SetProblem(TBlock& block, const QString& problem)
    {
        if (block.Problem.isEmpty())
            block.Problem = problem;
    }

    void ReadBlock(TBlock& block)
    {
        block.Top = block.BandBottom + 1;
        for (const int col : block.Cols)
            if (const int next = NextHeaderRow(col, block.BandBottom); next != Unbounded)
                block.Bottom = std::min(block.Bottom, next - 1);
        if (block.Bottom < block.Top)
            return;  // a header row over another
        // The line numbers stand left of its captions, right of the captions of any header beside
        // it on its rows.
        int left = std::max(block.Lo, block.First - LineColumnReach);
        for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom + 1; ++row) {
            auto at = std::lower_bound(m_captions.cbegin(), m_captions.cend(), std::pair(row, block.First),
                                       [](const TCaption& c, const std::pair<int, int>& place) { return std::pair(c.Row, c.Col) < place; });
            while (at != m_captions.cbegin() && std::prev(at)->Row == row) {
                --at;
                if (at->Right < block.First) {
                    left = std::max(left, at->Right + 1);
                    break;
                }
            }
        }
        // The headings 行次 over the region left of the captions, on the header's rows or the one
        // above: the one nearest the captions heads this block, any further left another table.
        const THeadingCell* own = nullptr;
        const THeadingCell* further = nullptr;
        for (int row = std::max(0, block.BandTop - 1); row <= block.BandBottom; ++row)
            for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, left - CaptionSpanReach)),
                                                 [](const THeadingCell& h, const std::pair<int, int>& place) { return std::pair(h.Row, h.Col) < place; });
                 heading != m_headings.cend() && heading->Row == row && heading->Col < block.First; ++heading)
                if (heading->Strict && heading->Right >= left) {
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
            m_headingUsed[std::size_t(own - m_headings.data())] = 1;
            headedFrom = std::max(left, own->Col);
            headedTo = std::max(headedFrom, std::min(own->Right, block.First - 1) + 1);
        }
        const bool headed = headedTo > headedFrom;
        // The block ends where a header stands under it, over its captions or the columns its lines
        // may stand in.
        const int from = headed ? headedFrom : left;
        const int to = headed ? headedTo : block.First;
        for (int c = from; c < to; ++c)
            if (const int next = NextHeaderRow(c, block.BandBottom); next != Unbounded)
                block.Bottom = std::min(block.Bottom, next - 1);
        if (block.Bottom < block.Top)
            return;
        block.Left = left;
        std::vector<std::pair<int, int>> numbered;  // (count, column)
        for (int c = from; c < to; ++c)
            if (const int count = NumbersIn(c, block.Top, block.Bottom))
                numbered.emplace_back(count, c);
        if (headed) {
            // The columns counted are the heading's own.
            if (numbered.empty()) {
                // Numbers beyond the statement's last line under it: another statement's lines.
                for (int c = headedFrom; c < headedTo; ++c)
                    for (auto cell = From(c, block.Top); cell != m_cells.cend() && TWorkbookSheet::ColOf(cell->Key) == c &&
                                                         TWorkbookSheet::RowOf(cell->Key) <= block.Bottom;
                         ++cell)
                        if (LineNumber(m_sheet, *cell, Unbounded) > m_limit + 1) {
                            block.Past = true;
                            return;
                        }
                SetProblem(block, QStringLiteral("%1 的“行次”下面没有行号").arg(CellName(own->Col, own->Row)));
                return;
            }
            if (numbered.size() > 1) {
                SetProblem(block, QStringLiteral("%1 列和 %2 列都有行次，不能确定哪一列是行次").arg(ColumnName(numbered[0].second), ColumnName(numbered[1].second)));
                return;
            }
            block.LineCol = numbered.front().second;
        } else {
            if (numbered.empty())
                return;
            std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            if (numbered.size() > 1 && numbered[1].first == numbered[0].first && numbered[0].first >= RunOfLines) {
                SetProblem(block, QStringLiteral("%1 列和 %2 列都有行次，不能确定哪一列是行次")
                                    .arg(ColumnName(std::min(numbered[0].second, numbered[1].second)),
                                         ColumnName(std::max(numbered[0].second, numbered[1].second))));
                return;
            }
            block.LineCol = numbered.front().second;
        }
        const int next = NextHeaderRow(block.LineCol, block.BandBottom);
        if (next != Unbounded)
            block.Bottom = std::min(block.Bottom, next - 1);
        ReadLines(block);
        if (!headed && block.Problem.isEmpty())
            for (const auto& [count, c] : numbered)
                if (c != block.LineCol && count >= RunOfLines && NumbersLines(block, c)) {
                    SetProblem(block, QStringLiteral("%1 列和 %2 列都有行次，不能确定哪一列是行次")
                                        .arg(ColumnName(std::min(c, block.LineCol)), ColumnName(std::max(c, block.LineCol))));
                    return;
                }
    }

    // Whether column `col` numbers the block's lines too: consecutive numbers on the rows of
    // consecutive lines, twice at least (a 序号 beside the 行次). Note numbers and counts on lines far
    // apart number nothing.
    bool NumbersLines(const TBlock& block, int col) const
    {
        return NumberedPairs(col, block.Rows, block.Top, block.Bottom) >= 2;
    }

    // How many times column `col` shows n and n + 1 on two consecutive rows of `rows` (sorted).
    int NumberedPairs(int col, const std::vector<int>& rows, int top, int bottom) const
    {
        int pairs = 0;
        int lastIndex = -2, lastNumber = -2;
        for (auto cell = From(col, top); cell != m_cells.cend() && TWorkbookSheet::ColOf(cell->Key) == col; ++cell) {
            const int row = TWorkbookSheet::RowOf(cell->Key);
            if (row > bottom)
                break;
            const int number = LineNumber(m_sheet, *cell, Unbounded);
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
    // numbers' to the last amounts', or a cell saying 栏次), which numbers no line.
    bool IsColumnNumbersRow(const TBlock& block, int row) const
    {
        int previous = 0, numbers = 0;
        bool lines = false;
        for (int c = block.LineCol; c <= block.Last; ++c) {
            const TCell* cell = m_sheet.CellAt(c, row);
            if (!cell)
                continue;
            if (FoldedText(ShownText(cell)).startsWith(u"栏次"))
                return true;
            const int number = LineNumber(m_sheet, *cell, Unbounded);
            if (!number) {
                if (cell->Kind == TCell::TKind::Number)
                    return false;  // an amount: a line's row
                continue;
            }
            if (numbers > 0 && number != previous + 1)
                return false;
            previous = number;
            ++numbers;
            lines = lines || c == block.LineCol;
        }
        return lines && numbers >= 2;
    }

    // The block's lines down its line column: one run from its first number. The same number on
    // two rows, or a number past the run's end after it broke, leaves its lines unclear; numbers
    // after the run that go no further (notes under the table) are no lines.
    void ReadLines(TBlock& block)
    {
        bool ended = false;
        const int col = block.LineCol;
        for (auto cell = From(col, block.Top); cell != m_cells.cend() && TWorkbookSheet::ColOf(cell->Key) == col; ++cell) {
            const int row = TWorkbookSheet::RowOf(cell->Key);
            if (row > block.Bottom)
                break;
            if (IsShown(*cell) && HeadingOf(ShownText(&*cell)) != THeading::None) {
                block.Bottom = row - 1;
                break;
            }
            const int number = LineNumber(m_sheet, *cell, m_limit + 1);
            if (!number)
                continue;
            if (block.Rows.empty()) {
                if (IsColumnNumbersRow(block, row))
                    continue;
                block.Start = block.End = number;
                block.Rows.push_back(row);
                if (number > m_limit) {
                    block.Past = true;
                    ended = true;
                }
                continue;
            }
            if (ended) {
                // A number past the statement's last line anywhere in its column: another
                // statement's lines, broken or not.
                if (number > m_limit)
                    block.Past = true;
                else if (number > block.End && !block.Past)
                    SetProblem(block, Break(col, block.End, number));
                continue;
            }
            if (number == block.End + 1) {
                if (number > m_limit) {
                    block.Past = true;
                    ended = true;
                    continue;
                }
                block.End = number;
                block.Rows.push_back(row);
                continue;
            }
            if (number == block.End) {
                SetProblem(block, QStringLiteral("行次 %1 在 %2 和 %3 两处，不能确定哪一行是第 %1 行")
                                    .arg(number)
                                    .arg(CellName(col, block.Rows.back()), CellName(col, row)));
                ended = true;
                continue;
            }
            ended = true;
            if (number > block.End)
                SetProblem(block, Break(col, block.End, number));
        }
    }

    static QString Break(int col, int end, int next)
    {
        if (next == end + 1)
            return QStringLiteral("%1 列的行次第 %2 行之后接不上第 %3 行").arg(ColumnName(col)).arg(end).arg(next);
        return QStringLiteral("%1 列的行次没有第 %2 行").arg(ColumnName(col)).arg(end + 1);
    }

    // --- by the headers ---------------------------------------------------------------------------

    // The blocks by their first line and header row, and by their first line and column, for the
    // blocks that go on from another.
    void IndexBlocks()
    {
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            const TBlock& block = m_blocks[i];
            if (block.Rows.empty())
                continue;
            m_besides.push_back({{block.Start, block.HeaderRow, block.LineCol}, int(i)});
            m_unders.push_back({{block.Start, block.LineCol, block.BandTop}, int(i)});
        }
        std::sort(m_besides.begin(), m_besides.end());
        std::sort(m_unders.begin(), m_unders.end());
        for (const auto& [key, b] : m_besides)
            if (m_blockStarts.empty() || m_blockStarts.back() != std::get<0>(key))
                m_blockStarts.push_back(std::get<0>(key));
    }

    // The blocks that go on from block `b` with its next line: beside it under the same header, or
    // under it in its column with a header of its own; failing those, a block beside it without a
    // header of its own, its columns as the header gave `b`'s. Two at most: two are as many as it
    // takes to leave the next line unclear.
    std::vector<int> Continuations(int b)
    {
        // Its places, copied: a block beside it without a header of its own joins the blocks.
        const TBlock& at = m_blocks[std::size_t(b)];
        struct {
            int End, HeaderRow, Last, LineCol, LastRow, Top, Bottom, BandTop, BandBottom;
        } const block{at.End, at.HeaderRow, at.Last, at.LineCol, at.Rows.back(), at.Top, at.Bottom, at.BandTop, at.BandBottom};
        const int line = block.End + 1;
        std::vector<int> next;
        // No block and no run begins with its next line: nothing to look for.
        if (line > m_limit || (!std::binary_search(m_blockStarts.cbegin(), m_blockStarts.cend(), line) &&
                               m_startsAt[std::size_t(line)] == m_startsAt[std::size_t(line) + 1]))
            return next;
        for (int row = block.HeaderRow - 2; row <= block.HeaderRow + 2 && next.size() < 2; ++row)
            for (auto at = std::lower_bound(m_besides.cbegin(), m_besides.cend(), std::pair(std::tuple(line, row, block.Last + 1), -1));
                 at != m_besides.cend() && std::get<0>(at->first) == line && std::get<1>(at->first) == row && next.size() < 2; ++at)
                next.push_back(at->second);
        for (auto at = std::lower_bound(m_unders.cbegin(), m_unders.cend(), std::pair(std::tuple(line, block.LineCol, block.LastRow + 1), -1));
             at != m_unders.cend() && std::get<0>(at->first) == line && std::get<1>(at->first) == block.LineCol && next.size() < 2; ++at)
            if (std::find(next.cbegin(), next.cend(), at->second) == next.cend())
                next.push_back(at->second);
        if (!next.empty() || line > m_limit)
            return next;
        // Beside it without a header: a run of its next line right of its captions, in its rows.
        const auto begin = m_byStart.cbegin() + m_startsAt[std::size_t(line)];
        const auto end = m_byStart.cbegin() + m_startsAt[std::size_t(line) + 1];
        if (begin == end)
            return next;
        std::vector<int> found;
        for (int col = block.Last + 1; col <= block.Last + BesideReach && found.size() < 2; ++col) {
            const auto at = std::lower_bound(begin, end, std::pair(col, block.Top), [&](int i, const std::pair<int, int>& place) {
                const TRun& x = m_runs[std::size_t(i)];
                return std::pair(x.Col, x.Top) < place;
            });
            // A run of a line or two is a block's only where it ends the statement (FZ02's line 53
            // alone in a third block).
            if (at != end && m_runs[std::size_t(*at)].Col == col && m_runs[std::size_t(*at)].Top <= block.Bottom &&
                (m_runs[std::size_t(*at)].Length() >= RunOfLines || m_runs[std::size_t(*at)].End == m_limit))
                found.push_back(*at);
        }
        for (const int r : found) {
            const TRun& run = m_runs[std::size_t(r)];
            const int shift = run.Col - block.LineCol;
            if (block.Last + shift >= SheetColumns)
                continue;
            // A header of its own over it (whose captions were not read) is no header to share.
            bool headed = false;
            for (int row = block.BandTop; row <= block.BandBottom && !headed; ++row)
                for (int c = run.Col; c <= block.Last + shift && !headed; ++c)
                    headed = !ShownText(m_sheet.CellAt(c, row)).trimmed().isEmpty();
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
            ReadLines(beside);
            if (beside.Rows.empty() || beside.Start != line)
                continue;
            m_blocks.push_back(std::move(beside));
            m_outcomes.resize(m_blocks.size());
            const int index = int(m_blocks.size()) - 1;
            ComputeOutcome(index);
            next.push_back(index);
        }
        return next;
    }

    // Where the lines from a block reach: the last line of the blocks that go on from it, or why
    // they cannot be followed.
    struct TOutcome {
        int End = 0;
        bool Past = false;
        QString Problem;
        int Next = -1;  // the block that goes on from it
    };

    // The outcome of block `b`, those of the blocks of later lines known.
    void ComputeOutcome(int b)
    {
        TOutcome outcome;
        const TBlock& block = m_blocks[std::size_t(b)];
        outcome.End = block.End;
        outcome.Past = block.Past;
        outcome.Problem = block.Problem;
        if (outcome.Problem.isEmpty() && !outcome.Past && block.End < m_limit) {
            const int end = block.End;
            const std::vector<int> next = Continuations(b);
            if (next.size() > 1) {
                const TBlock& x = m_blocks[std::size_t(next[0])];
                const TBlock& y = m_blocks[std::size_t(next[1])];
                outcome.Problem = QStringLiteral("%1 和 %2 都接着第 %3 行，不能确定哪一个是本表的第 %4 行")
                                      .arg(CellName(x.LineCol, x.Rows.front()), CellName(y.LineCol, y.Rows.front()))
                                      .arg(end)
                                      .arg(end + 1);
            } else if (next.size() == 1) {
                const TOutcome& after = m_outcomes[std::size_t(next[0])];
                outcome.End = after.End;
                outcome.Past = after.Past;
                outcome.Problem = after.Problem;
                outcome.Next = next[0];
            }
        }
        m_outcomes[std::size_t(b)] = std::move(outcome);
    }

    // The blocks of the chain that begins with block `b`, in the order of their lines.
    std::vector<int> ChainFrom(int b) const
    {
        std::vector<int> chain;
        for (int at = b; at >= 0; at = m_outcomes[std::size_t(at)].Next)
            chain.push_back(at);
        return chain;
    }

    TStatementPlacement PlaceByHeaders()
    {
        if (m_blocks.empty()) {
            if (!m_headerProblems.empty())
                return Refuse(m_headerProblems.front().Text);
            const TCaption& caption = m_captions.front();
            return Refuse(QStringLiteral("%1 的“%2”左边没有行次").arg(CellName(caption.Col, caption.Row), CaptionShown(caption.Column)));
        }
        PrepareRunIndex();
        IndexBlocks();
        const std::size_t count = m_blocks.size();
        m_outcomes.assign(count, {});
        std::vector<int> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return m_blocks[std::size_t(a)].Start > m_blocks[std::size_t(b)].Start; });
        for (const int b : order)
            ComputeOutcome(b);
        // The tables of the statement's lines: each chain of blocks from line 1, each block no chain
        // reaches (its line 1 missing), each run of line 1 under no header that could be read.
        std::vector<TTable> tables;
        tables.reserve(count);
        std::vector<char> reached(m_blocks.size(), 0);
        for (std::size_t b = 0; b < count; ++b) {
            if (m_blocks[b].Start != 1 || m_blocks[b].Rows.empty() || m_blocks[b].Beside)
                continue;
            const TOutcome& outcome = m_outcomes[b];
            // The blocks it goes on in are reached (a tail reached already is marked all along).
            for (int at = outcome.Next; at >= 0 && !reached[std::size_t(at)]; at = m_outcomes[std::size_t(at)].Next)
                reached[std::size_t(at)] = 1;
            TTable table = TableOf(outcome.Problem, outcome.Past, outcome.End, m_blocks[b].LineCol, m_blocks[b].Rows.front());
            table.Index = table.Block = int(b);
            table.Chain = true;
            tables.push_back(table);
        }
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            const TBlock& block = m_blocks[b];
            if (reached[b] || block.Beside || block.Start == 1 || (block.Rows.empty() && block.Problem.isEmpty()))
                continue;
            TTable table = TableOf(block.Problem, block.Past, block.End, block.LineCol, block.Rows.empty() ? block.Top : block.Rows.front());
            if (table.Reach != TReach::Past && block.Problem.isEmpty()) {
                table.Reach = TReach::Failed;
                table.Orphan = true;
            }
            table.Block = int(b);
            tables.push_back(table);
        }
        AddUnheadedTables(tables);
        NameTables(tables);
        const TDecision decision = Decide(tables, false);
        if (decision.Table >= 0)
            return PlacedChain(ChainFrom(decision.Table));
        if (!decision.Problem.isEmpty())
            return Refuse(decision.Problem);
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
                return Refuse(problem->Problem);
            const TBlock& block = *std::min_element(m_blocks.cbegin(), m_blocks.cend(), [](const TBlock& a, const TBlock& b) {
                return std::tie(a.HeaderRow, a.First) < std::tie(b.HeaderRow, b.First);
            });
            if (past)
                return Refuse(QStringLiteral("%1 列的行次超过了本表的 %2 行").arg(ColumnName(block.LineCol)).arg(m_limit));
            return Refuse(QStringLiteral("%1 列的行次没有第 1 行").arg(ColumnName(block.LineCol)));
        }
        // The furthest reaching table: what stopped it, a header beside or under it whose captions
        // were not read first.
        const int reach = m_outcomes[std::size_t(furthest)].End;
        const TBlock& last = m_blocks[std::size_t(ChainFrom(furthest).back())];
        for (const TProblem& problem : m_headerProblems) {
            const bool beside = problem.Row >= last.BandTop - 1 && problem.Row <= last.BandBottom + 1 && problem.Col > last.Last;
            const bool under = problem.Row > last.Rows.back() && problem.Col <= last.Last && problem.Col >= last.Lo;
            if (beside || under)
                return Refuse(problem.Text);
        }
        const QString col = ColumnName(last.LineCol);
        return Refuse(QStringLiteral("%1 列的行次只到第 %2 行，没有第 %3 至 %4 行").arg(col).arg(reach).arg(reach + 1).arg(m_limit));
    }

    // --- which table is the statement's ----------------------------------------------------------

    // How far a table of the statement's lines reaches: to its last line, to the line before it,
    // short of that, not at all (Failed: its lines cannot be read), or past its last line (another
    // statement's).
    enum class TReach : std::uint8_t { Whole, Near, Short, Failed, Past };
    struct TTable {
        TReach Reach = TReach::Short;
        int End = 0;
        QString Problem;  // why a Failed table's lines cannot be read
        int Row = 0;  // its first line number's place
        int Col = 0;
        // The names beside its lines: how many agree with the statement's own, of how many compared.
        std::pair<int, int> Named{0, 0};
        int Index = -1;  // its chain (or run) for the caller
        bool Orphan = false;  // lines no chain from line 1 reaches: the column lacks line 1
        // Where its lines are, for their names: its first block, or its first run; the blocks or
        // runs that go on from it too where Chain.
        int Block = -1;
        int Run = -1;
        bool Chain = false;
    };

    TTable TableOf(const QString& problem, bool past, int end, int col, int row) const
    {
        TTable table;
        table.End = end;
        table.Row = row;
        table.Col = col;
        table.Problem = problem;
        table.Reach = past               ? TReach::Past
                      : !problem.isEmpty() ? TReach::Failed
                      : end == m_limit   ? TReach::Whole
                      : end == m_shape.Rows - 1 ? TReach::Near
                                                : TReach::Short;
        return table;
    }

    // A line's name on the sheet: the first text of its row in the columns from `from` to `to`
    // (excluded) other than `skip`, the line numbers' column.
    QString ItemText(int row, int from, int to, int skip) const
    {
        for (int c = std::max(0, from); c < to; ++c) {
            if (c == skip)
                continue;
            const QString text = ShownText(m_sheet.CellAt(c, row)).trimmed();
            if (!text.isEmpty() && !LineNumberOfText(text, Unbounded) && !StatementAmountOfText(text))
                return text;
        }
        return {};
    }

    // A line's name as names are compared: its letters alone, without the numbering or the
    // 加：, 减：, 其中： before it ("一、营业收入", "（一）", "1.", "*合并价差").
    static QString NameKey(QStringView text)
    {
        static const QRegularExpression numbering(
            QStringLiteral("^(?:[一二三四五六七八九十]+[、.:]|\\(?[一二三四五六七八九十0-9]+\\)|[0-9]+[、.:]|加:|减:|其中:)+"));
        QString folded = FoldedText(text);
        folded.remove(numbering);
        QString key;
        for (const QChar c : std::as_const(folded))
            if (c.isLetter())
                key += c;
        return key;
    }

    // How many of the names beside a table's lines agree with the statement's own, of how many the
    // sheet and the statement both name.
    struct TNamedLine {
        int Line;
        int Row;
        int From;
        int To;
        int Skip;
    };
    std::pair<int, int> Named(const std::vector<TNamedLine>& lines) const
    {
        int compared = 0, agreed = 0;
        for (const TNamedLine& line : lines) {
            if (line.Line < 1 || line.Line > m_shape.LineNames.size())
                continue;
            const QString own = NameKey(m_shape.LineNames[line.Line - 1]);
            const QString shown = NameKey(ItemText(line.Row, line.From, line.To, line.Skip));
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

    std::pair<int, int> NamedChain(const std::vector<int>& chain) const
    {
        std::vector<TNamedLine> lines;
        for (const int b : chain) {
            const TBlock& block = m_blocks[std::size_t(b)];
            for (int i = 0; i < block.Count(); ++i)
                lines.push_back({block.Start + i, block.Rows[std::size_t(i)], block.Left, block.First, block.LineCol});
        }
        return Named(lines);
    }

    std::pair<int, int> NamedRuns(const std::vector<int>& runs) const
    {
        std::vector<TNamedLine> lines;
        for (const int r : runs) {
            const TRun& run = m_runs[std::size_t(r)];
            for (int i = 0; i < run.Length(); ++i)
                lines.push_back({run.Start + i, m_rows[run.RowsAt + std::size_t(i)], run.Col - LineColumnReach, run.Col, run.Col});
        }
        return Named(lines);
    }

    // The runs of each line-1 run's chain without a header (successors numbering on), a run's
    // successor computed once.
    std::vector<int> RunChain(int r)
    {
        if (m_next.empty()) {
            m_next.assign(m_runs.size(), -2);
        }
        std::vector<int> chain;
        for (int at = r; at >= 0 && chain.size() <= m_runs.size();) {
            chain.push_back(at);
            if (m_next[std::size_t(at)] == -2)
                m_next[std::size_t(at)] = Successor(at);
            at = m_next[std::size_t(at)];
        }
        return chain;
    }

    TTable RunTable(const std::vector<int>& chain) const
    {
        const TRun& first = m_runs[std::size_t(chain.front())];
        const TRun& end = m_runs[std::size_t(chain.back())];
        QString problem;
        for (const int r : chain)
            if (const TRun& run = m_runs[std::size_t(r)]; run.Doubled >= 0 && problem.isEmpty())
                problem = QStringLiteral("%1 列的行次有一行写了两遍（第 %2 行），不能确定是哪一行").arg(ColumnName(run.Col)).arg(run.Doubled + 1);
        TTable table = TableOf(problem, end.Past, end.End, first.Col, first.Top);
        table.Run = chain.front();
        table.Chain = true;
        return table;
    }

    // Under headers: each run of line 1 that stands under no block (its header not read) is a
    // table of the statement's lines too, one that cannot be taken.
    void AddUnheadedTables(std::vector<TTable>& tables)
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
            if (run.Start != 1 || run.Length() < RunOfTable)
                continue;
            // Beside a block's lines (a 序号, a 附注 column), it is that table's, unless a heading 行次
            // of its own stands over it.
            bool inside = false;
            for (int col = std::max(0, run.Col - reach); col <= run.Col + LineColumnReach && !inside; ++col) {
                auto at = std::upper_bound(byLineCol.cbegin(), byLineCol.cend(), std::tuple(col, run.Top, std::numeric_limits<int>::max()));
                if (at == byLineCol.cbegin() || std::get<0>(*std::prev(at)) != col)
                    continue;
                const TBlock& block = m_blocks[std::size_t(std::get<2>(*std::prev(at)))];
                inside = run.Col >= block.Left && run.Col <= block.Last + BesideReach && run.Top >= block.Top && run.Top <= block.Bottom;
            }
            if (inside && !HeadedApart(run))
                continue;
            TTable table = RunTable(RunChain(int(r)));
            if (table.Reach == TReach::Past || ForeignHeader(run))
                continue;
            // Its header, where one stands over it, says why it could not be read.
            QString why = QStringLiteral("%1 起的行次上面没有能读出的栏目名称").arg(CellName(run.Col, run.Top));
            for (const TProblem& problem : m_headerProblems)
                if (problem.Row < run.Top && problem.Row >= run.Top - 4 && std::abs(problem.Col - run.Col) <= LineColumnReach) {
                    why = problem.Text;
                    break;
                }
            table.Problem = why;
            table.Reach = TReach::Failed;
            tables.push_back(table);
        }
    }

    // Whether a heading 行次 that heads no block stands over a run, a few rows above its first line.
    bool HeadedApart(const TRun& run) const
    {
        for (int row = std::max(0, run.Top - 4); row < run.Top; ++row)
            for (auto heading = std::lower_bound(m_headings.cbegin(), m_headings.cend(), std::pair(row, std::max(0, run.Col - CaptionSpanReach)),
                                                 [](const THeadingCell& h, const std::pair<int, int>& place) { return std::pair(h.Row, h.Col) < place; });
                 heading != m_headings.cend() && heading->Row == row && heading->Col <= run.Col; ++heading)
                if (heading->Strict && heading->Right >= run.Col && !m_headingUsed[std::size_t(heading - m_headings.cbegin())])
                    return true;
        return false;
    }

    // Whether the rows over a run head amounts of periods the statement has not (上年数 and 本年数 over
    // another statement's lines, where the statement's are 年初数 and 年末数): another statement's.
    bool ForeignHeader(const TRun& run) const
    {
        for (int row = std::max(0, run.Top - 4); row < run.Top; ++row)
            for (int c = std::max(0, run.Col - 2); c <= run.Col + BesideReach && c < SheetColumns; ++c) {
                const QString text = ShownText(m_sheet.CellAt(c, row));
                if (text.isEmpty())
                    continue;
                const QString stem = CaptionWords(text).Stem;
                if (PeriodOf(stem) != TPeriod::None && ColumnNamed(stem) < 0)
                    return true;
            }
        return false;
    }

    // The names beside each table's lines, where the tables are few enough to be told apart by
    // them: a sheet of more tables of the statement's lines than a workbook holds statements leaves
    // its place unclear by their number alone, and is not read line by line for names.
    static constexpr std::size_t NamedTablesReach = 16;
    void NameTables(std::vector<TTable>& tables)
    {
        if (tables.size() > NamedTablesReach)
            return;
        for (TTable& table : tables) {
            if (table.Block >= 0) {
                table.Named = NamedChain(table.Chain ? ChainFrom(table.Block) : std::vector<int>{table.Block});
            } else if (table.Run >= 0) {
                table.Named = NamedRuns(table.Chain ? RunChain(table.Run) : std::vector<int>{table.Run});
            }
        }
    }

    // Why a Failed table cannot be read.
    static QString ProblemOf(const TTable& table)
    {
        return table.Orphan ? QStringLiteral("%1 列的行次没有第 1 行").arg(ColumnName(table.Col)) : table.Problem;
    }

    struct TDecision {
        int Table = -1;  // the Index of the table taken
        QString Problem;
    };

    // The table the statement takes: the one that reaches its last line (or, where no other table
    // of its lines stands, the one that reaches the line before it), unless another table that
    // could be its own fell short or could not be read, or reaches as far: then which is its own
    // cannot be told. The names beside the lines, where they tell, set another statement's tables
    // aside. `runs`: the tables are runs of a sheet without a header.
    TDecision Decide(const std::vector<TTable>& all, bool runs) const
    {
        std::vector<const TTable*> tables;
        tables.reserve(all.size());
        for (const TTable& t : all)
            if (t.Reach != TReach::Past)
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
            if (runs) {
                TRun x, y;
                x.Col = a->Col;
                x.Top = a->Row;
                y.Col = b->Col;
                y.Top = b->Row;
                return AmbiguityText(x, y);
            }
            return QStringLiteral("%1 起和 %2 起各有一张表，不能确定哪一张是本表").arg(CellName(a->Col, a->Row), CellName(b->Col, b->Row));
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
                    const QString own = t->Reach == TReach::Failed ? ProblemOf(*t)
                                                                   : QStringLiteral("%1 起的表只到第 %2 行").arg(CellName(t->Col, t->Row)).arg(t->End);
                    decision.Problem = QStringLiteral("%1；%2 起另有一张表，不能确定哪一张是本表").arg(own, CellName(whole.front()->Col, whole.front()->Row));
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
            also = QStringLiteral("（%1 起另有一张表，只有第 1 至 %2 行，不能确定是不是本表）").arg(CellName(nearly.front()->Col, nearly.front()->Row)).arg(nearly.front()->End);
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
            decision.Problem = QStringLiteral("%1 起的表只有第 1 至 %2 行，%3 起另有一张表，不能确定哪一张是本表")
                                   .arg(CellName(near->Col, near->Row))
                                   .arg(near->End)
                                   .arg(CellName(another->Col, another->Row));
        }
        return decision;
    }

    TStatementPlacement PlacedChain(const std::vector<int>& chain)
    {
        TStatementPlacement placement;
        placement.State = TStatementPlacement::TState::Placed;
        placement.Lines.resize(std::size_t(m_shape.Rows));
        std::vector<int> units;
        for (const int b : chain) {
            const TBlock& block = m_blocks[std::size_t(b)];
            const int index = int(placement.Blocks.size());
            placement.Blocks.push_back(block.Cols);
            for (int i = 0; i < block.Count(); ++i)
                placement.Lines[std::size_t(block.Start + i - 1)] = {block.Rows[std::size_t(i)], index};
            for (const int unit : block.Units)
                if (unit >= 0)
                    units.push_back(unit);
        }
        const TBlock& first = m_blocks[std::size_t(chain.front())];
        PlaceExtra(placement, [&](int index) { return m_blocks[std::size_t(chain[std::size_t(index)])].LineCol; });
        if (const QString problem = EmptyColumns(placement, [&](int index) { return m_blocks[std::size_t(chain[std::size_t(index)])].LineCol; });
            !problem.isEmpty())
            return Refuse(problem);
        // The title above its first header, below any other table's lines, states its unit.
        int above = -1;
        for (const TBlock& block : m_blocks)
            if (!block.Rows.empty() && block.Rows.back() < first.BandTop)
                above = std::max(above, block.Rows.back());
        return WithUnit(std::move(placement), first.BandTop, above, std::move(units));
    }

    // The extra line kept without a number of its own: the row under its line, where that row
    // holds no line number.
    template <class TLineCol>
    void PlaceExtra(TStatementPlacement& placement, TLineCol lineCol) const
    {
        if (!m_shape.Extra)
            return;
        const TStatementPlacement::TLine above = placement.Lines[std::size_t(m_shape.Extra->second - 1)];
        if (above.Row < 0 || above.Row + 1 >= SheetRows)
            return;
        const TCell* under = m_sheet.CellAt(lineCol(above.Block), above.Row + 1);
        if (under && LineNumber(m_sheet, *under, Unbounded))
            return;
        const bool taken = std::any_of(placement.Lines.cbegin(), placement.Lines.cend(), [&](const TStatementPlacement::TLine& line) {
            return line.Row == above.Row + 1 && line.Block == above.Block;
        });
        if (!taken)
            placement.Lines[std::size_t(m_shape.Extra->first - 1)] = {above.Row + 1, above.Block};
    }

    // What a cell shows as an amount: a number, or a text that reads as one.
    bool ShowsAmount(const TCell* cell) const
    {
        if (!cell || TWorkbookSheet::Fault(*cell))
            return false;
        if (cell->Kind == TCell::TKind::Number)
            return true;
        const QString text = ShownText(cell);
        return !QStringView(text).trimmed().isEmpty() && StatementAmountOfText(text).has_value();
    }

    // An amount column that holds no amount on any of the statement's lines, beside a column of no
    // caption that holds them, is not where the amounts are: the caption stands over another
    // column than its figures.
    template <class TLineCol>
    QString EmptyColumns(const TStatementPlacement& placement, TLineCol lineCol) const
    {
        for (std::size_t b = 0; b < placement.Blocks.size(); ++b) {
            const std::vector<int>& cols = placement.Blocks[b];
            for (int k = 0; k < m_shape.Cols; ++k) {
                const int col = cols[std::size_t(k)];
                const int right = col + 1;
                if (std::find(cols.cbegin(), cols.cend(), right) != cols.cend() || right == lineCol(int(b)))
                    continue;
                int here = 0, there = 0;
                for (const TStatementPlacement::TLine& line : placement.Lines)
                    if (line.Row >= 0 && line.Block == int(b)) {
                        here += ShowsAmount(m_sheet.CellAt(col, line.Row));
                        there += ShowsAmount(m_sheet.CellAt(right, line.Row));
                    }
                if (here == 0 && there > 0)
                    return QStringLiteral("%1 列（“%2”）没有金额，金额在它右边没有栏目名称的 %3 列")
                        .arg(ColumnName(col), CaptionShown(k), ColumnName(right));
            }
        }
        return {};
    }

    // The unit of the placed statement: the one its title rows state (those above `top`, below the
    // table above it ending at `above`; where they state none, the nearest above, which a title
    // over several tables states for them all) and its captions; refused where they state two.
    TStatementPlacement WithUnit(TStatementPlacement placement, int top, int above, std::vector<int> units) const
    {
        std::vector<std::pair<int, QString>> stated;  // digits, where
        int nearest = -1;
        for (const TStatedUnit& unit : m_units)
            if (unit.Row < top && unit.Row > above)
                stated.emplace_back(unit.Digits, CellName(unit.Col, unit.Row));
            else if (unit.Row < top)
                nearest = std::max(nearest, unit.Row);
        if (stated.empty())
            for (const TStatedUnit& unit : m_units)
                if (unit.Row == nearest)
                    stated.emplace_back(unit.Digits, CellName(unit.Col, unit.Row));
        for (const int digits : units)
            stated.emplace_back(digits, QStringLiteral("栏目名称"));
        for (const auto& [digits, where] : stated)
            if (digits != stated.front().first)
                return Refuse(QStringLiteral("工作表注明了两种金额单位（%1为“%2”，%3为“%4”）")
                                  .arg(stated.front().second, UnitName(stated.front().first), where, UnitName(digits)));
        if (!stated.empty() && stated.front().first > 0) {
            placement.UnitDigits = stated.front().first;
            placement.Unit = UnitName(placement.UnitDigits);
        }
        return placement;
    }

    // --- a segment statement ----------------------------------------------------------------------

    // Its lines in the rows from its marker's down, its amounts right of it.
    TStatementPlacement PlaceSegments() const
    {
        TStatementPlacement placement;
        const auto at = std::find_if(m_cells.cbegin(), m_cells.cend(), [&](const TCell& cell) {
            if (!IsShown(cell))
                return false;
            const QString text = m_sheet.Text(cell);
            return text.size() <= LongestReadText && text.contains(m_shape.Marker);
        });
        if (at == m_cells.cend())
            return placement;
        const int col = TWorkbookSheet::ColOf(at->Key);
        const int row = TWorkbookSheet::RowOf(at->Key);
        if (row + m_shape.Rows > SheetRows || col + m_shape.Cols >= SheetColumns)
            return Refuse(QStringLiteral("%1 的“%2”在工作表的边上，下面或右边放不下本表").arg(CellName(col, row), m_shape.Marker));
        placement.State = TStatementPlacement::TState::Placed;
        placement.Blocks.emplace_back();
        for (int k = 0; k < m_shape.Cols; ++k)
            placement.Blocks[0].push_back(col + 1 + k);
        for (int line = 1; line <= m_shape.Rows; ++line)
            placement.Lines.push_back({row + line - 1, 0});
        return placement;
    }

    // --- a sheet without a header: by its runs of line numbers -------------------------------------

    // The runs of line numbers among the cells from `first` to `last`, column by column.
    void AddRuns(TCells::const_iterator first, TCells::const_iterator last)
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
            // The same number again under the last of a run: that line stands on two rows.
            if (open && number == run.End) {
                if (run.Doubled < 0)
                    run.Doubled = row;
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
            if (number > m_limit || NumbersAcross(col, row, number))
                continue;
            run = TRun{col, number, number, row, row, m_rows.size(), false, -1};
            m_rows.push_back(row);
            open = true;
        }
        close();
    }

    // Whether the row numbers the columns from `col` on (栏次: n under the line numbers, n + 1, n + 2 …
    // under the amounts right of them): no line's row.
    bool NumbersAcross(int col, int row, int number) const
    {
        if (col + m_shape.Cols >= SheetColumns)
            return false;
        for (int k = 1; k <= m_shape.Cols; ++k) {
            const TCell* cell = m_sheet.CellAt(col + k, row);
            if (!cell || LineNumber(m_sheet, *cell, Unbounded) != number + k)
                return false;
        }
        return true;
    }

    // The runs by their first line, each line's in the order of their places (as m_runs has them):
    // counted into place, a run at a time.
    void PrepareRunIndex()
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
    // next block, in a column further right beyond its amounts.
    int Successor(int r) const
    {
        const TRun& run = m_runs[std::size_t(r)];
        const int next = run.End + 1;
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
        if (at != end && m_runs[std::size_t(*at)].Col == run.Col)
            return *at;
        at = find(run.Col + m_shape.Cols + 1, 0);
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
            return {};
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
            TTable table = RunTable(chain);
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
        const TDecision decision = Decide(tables, true);
        if (decision.Table < 0) {
            if (!decision.Problem.isEmpty())
                return Refuse(decision.Problem);
            return Unplaced(best, last);
        }
        const std::vector<int>& chain = chains[std::size_t(decision.Table)];
        if (const QString problem = OtherNumbering(chain); !problem.isEmpty())
            return Refuse(problem);
        if (const QString problem = NoAmounts(chain); !problem.isEmpty())
            return Refuse(problem);
        return Placement(chain);
    }

    // Why no run of lines reaches the statement's end: `best` begins the furthest reaching.
    TStatementPlacement Unplaced(int best, const std::vector<int>& last) const
    {
        // Without a run of line 1 of some length the sheet shows its lines only where a run lacks
        // line 1; a number here and there is nothing of the statement.
        if (best < 0 || m_runs[std::size_t(last[std::size_t(best)])].End < RunOfLines) {
            const auto longest = std::max_element(m_runs.cbegin(), m_runs.cend(), [](const TRun& a, const TRun& b) { return a.Length() < b.Length(); });
            if (longest->Length() < RunOfLines)
                return TStatementPlacement{};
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

    // Another column that numbers the chain's lines (consecutive numbers on the rows of
    // consecutive lines: a 序号 beside the 行次) leaves unclear which is the numbering of lines; note
    // numbers and counts on lines far apart are none.
    QString OtherNumbering(const std::vector<int>& chain) const
    {
        std::vector<int> columns;
        for (const int r : chain)
            columns.push_back(m_runs[std::size_t(r)].Col);
        std::sort(columns.begin(), columns.end());
        // The other columns with a run of some length, each once.
        std::vector<int> others;
        for (const TRun& other : m_runs)
            if (other.Length() >= RunOfLines && (others.empty() || others.back() != other.Col) &&
                !std::binary_search(columns.cbegin(), columns.cend(), other.Col))
                others.push_back(other.Col);
        for (const int r : chain) {
            const TRun& run = m_runs[std::size_t(r)];
            const std::vector<int> rows(m_rows.cbegin() + std::ptrdiff_t(run.RowsAt), m_rows.cbegin() + std::ptrdiff_t(run.RowsAt) + run.Length());
            for (const int col : others)
                if (NumberedPairs(col, rows, run.Top, run.Bottom) >= 2) {
                    TRun other;
                    other.Col = col;
                    return AmbiguityText(m_runs[std::size_t(chain.front())], other);
                }
        }
        return {};
    }

    // Without a header the amounts are the columns right of the line numbers with nothing but
    // amounts between: a column there that holds no amount but texts that differ from line to
    // line (the lines' captions, notes' references) beside one that holds amounts, or a column
    // beyond them holding amounts on more lines than one of them (a 附注 between the lines and the
    // amounts, 见附注五 on a dozen lines), leaves unclear where the amounts are. (One remark again and
    // again in every column, 见附注, is amounts the sheet does not give.)
    QString NoAmounts(const std::vector<int>& chain) const
    {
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
                    if (ShowsAmount(cell)) {
                        ++shown.Amounts;
                    } else if (const QString text = m_sheet.Text(*cell); !QStringView(text).trimmed().isEmpty()) {
                        ++shown.Texts;
                        shown.Different.insert(text);
                    }
                }
            return shown;
        };
        std::vector<int> lineCols;
        for (const int r : chain)
            lineCols.push_back(m_runs[std::size_t(r)].Col);
        for (const int r : chain) {
            const TRun& run = m_runs[std::size_t(r)];
            if (run.Col + m_shape.Cols >= SheetColumns)
                return QStringLiteral("%1 列的行次右边放不下本表的 %2 列金额").arg(ColumnName(run.Col)).arg(m_shape.Cols);
            int textual = -1, fewest = std::numeric_limits<int>::max();
            bool anything = false;
            for (int k = 1; k <= m_shape.Cols; ++k) {
                const TShown shown = shows(run, run.Col + k);
                anything = anything || shown.Amounts > 0;
                fewest = std::min(fewest, shown.Amounts);
                if (shown.Amounts == 0 && 2 * shown.Different.size() > shown.Texts && textual < 0)
                    textual = run.Col + k;
            }
            if (anything && textual >= 0)
                return QStringLiteral("%1 列的行次右边的 %2 列不是金额").arg(ColumnName(run.Col), ColumnName(textual));
            const int beyond = run.Col + m_shape.Cols + 1;
            if (anything && beyond < SheetColumns && std::find(lineCols.cbegin(), lineCols.cend(), beyond) == lineCols.cend() &&
                shows(run, beyond).Amounts > fewest)
                return QStringLiteral("%1 列的行次右边第 %2 列之后的 %3 列还有金额，不能确定哪几列是本表的金额")
                    .arg(ColumnName(run.Col))
                    .arg(m_shape.Cols)
                    .arg(ColumnName(beyond));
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
            const int block = int(placement.Blocks.size());
            placement.Blocks.emplace_back();
            for (int k = 1; k <= m_shape.Cols; ++k)
                placement.Blocks.back().push_back(run.Col + k);
            for (int i = 0; i < run.Length(); ++i)
                placement.Lines[std::size_t(run.Start + i - 1)] = {m_rows[run.RowsAt + std::size_t(i)], block};
        }
        PlaceExtra(placement, [&](int index) { return m_runs[std::size_t(chain[std::size_t(index)])].Col; });
        // The title above its lines, below any other numbering of lines above them, states its unit.
        const TRun& first = m_runs[std::size_t(chain.front())];
        int above = -1;
        for (const TRun& run : m_runs)
            if (run.Length() >= RunOfLines && run.Bottom < first.Top)
                above = std::max(above, run.Bottom);
        return WithUnit(std::move(placement), first.Top, above, {});
    }

    const TWorkbookSheet& m_sheet;
    const TStatementShape& m_shape;
    const TCells& m_cells;
    const int m_limit;  // the last line that has a number of its own
    QHash<QString, int> m_words;  // caption stems, each with the amount it names (-1: two could have it)
    std::vector<QString> m_stems;  // the stems of the sheet's captions, each once
    QHash<QString, int> m_stemIds;
    std::array<int, 5> m_periods{};  // the amount each period names (-1: two could have it, -2: none)
    std::vector<TCaption> m_captions;  // by row, then column
    std::vector<THeadingCell> m_headings;  // by row, then column
    std::vector<std::pair<int, int>> m_headerCells;  // (column, row) of captions and headings
    std::vector<TStatedUnit> m_units;
    std::vector<TProblem> m_headerProblems;  // by row, then column
    bool m_headed = false;  // a header names every amount column of the statement
    std::vector<char> m_headingUsed;  // of m_headings: heads a block
    std::vector<TBlock> m_blocks;
    std::vector<TRun> m_runs;  // by column, then row
    std::vector<int> m_rows;
    std::vector<int> m_byStart;  // the runs by their first line, column and row
    std::vector<int> m_startsAt;  // where the runs of each first line begin in m_byStart
    // The blocks by (first line, header row, line column) and (first line, line column, header top).
    std::vector<std::pair<std::tuple<int, int, int>, int>> m_besides, m_unders;
    std::vector<TOutcome> m_outcomes;  // of m_blocks
    std::vector<int> m_blockStarts;  // the first lines of the blocks, each once, in order
    std::vector<int> m_next;  // each run's successor; -2 until it is asked for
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

bool IsLineHeading(QStringView text) { return HeadingOf(text) == THeading::Strict; }

TStatementPlacement PlaceStatement(const TWorkbookSheet& sheet, const TStatementShape& shape)
{
    if (shape.Rows <= 0 || shape.Cols <= 0)
        return {};
    return TPlacer(sheet, shape).Place();
}

}  // namespace Fgn2004
