/*
 * Answers questions about one workbook sheet for the placement: which cells stand in a stretch of
 * a column or row, what each text reads as, and how far apart rows and columns are once hidden
 * ones are left out. It works on the sheet's own sorted cell list, and its indexes and readings
 * are positions in that list. The row index and the readings are built on first use inside const
 * methods; the accessors of readings call ReadTexts first, which goes over the whole sheet once.
 * Later lookups are then array accesses or binary searches.
 */
#include "StatementPlacer.h"

#include "FormDescription.h"
#include "SheetNumber.h"

#include <algorithm>
#include <cmath>

namespace Fgn2004::Placing {

QString ColumnName(int col) { return SheetColumnName(col + 1); }
QString CellName(int col, int row) { return TWorkbookSheet::CellName(col, row); }

// Tells cells holding text from the others, so a number cell gives false; LineNumber and
// ShowsAmount therefore test for numbers before they ask this.
bool IsShown(const TCell& cell) { return cell.Kind == TCell::TKind::Shared || cell.Kind == TCell::TKind::Text; }

// The row of the last line that has one. Lines without a row are held as -1 and passed over, and
// -1 comes back when no line has a row.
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

// Only a pointer to the cells is kept, so the sheet must outlive the view and its cells must not
// change meanwhile.
TSheetView::TSheetView(const TWorkbookSheet& sheet) : m_sheet(sheet), m_cells(&sheet.Cells())
{
    // What the sheet hides is still there: a hidden row or column states what it holds. The rows
    // it hides are counted once, so that the rows shown between two are told by two searches.
    const TWorkbookSheet::TSpans& hidden = sheet.HiddenRows();
    // Entry i is the number of rows hidden by the first i ranges: ranges 2-4 and 8-8 give 0, 3, 4.
    // The leading 0 lets HiddenRowsBefore look up a row above all ranges.
    m_hiddenBefore.reserve(hidden.size() + 1);
    m_hiddenBefore.push_back(0);
    for (const auto& [first, last] : hidden)
        m_hiddenBefore.push_back(m_hiddenBefore.back() + (qint64(last) - first + 1));
}

// The cells of a column from top to bottom, both included. Keys sort by column and then by row, so
// they lie side by side and two binary searches find them.
std::span<const TCell> TSheetView::Column(int col, int top, int bottom) const
{
    const TCells& cells = *m_cells;
    const auto key = [](const TCell& cell, quint64 k) { return cell.Key < k; };
    const auto from = std::lower_bound(cells.cbegin(), cells.cend(), TWorkbookSheet::Key(col, std::max(top, 0)), key);
    // At the sheet's last row there is no next row to make a key of, so the end is the start of
    // the next column.
    const auto to = bottom >= SheetRows - 1 ? std::lower_bound(from, cells.cend(), TWorkbookSheet::Key(col + 1, 0), key)
                                             : std::lower_bound(from, cells.cend(), TWorkbookSheet::Key(col, bottom + 1), key);
    // With nothing found, `from` may be the end of the list, which must not be dereferenced.
    if (to <= from)
        return {};
    return {&*from, std::size_t(to - from)};
}

TRowCells TSheetView::RowCells(int row, int left, int right) const
{
    const TCells& cells = *m_cells;
    // Empty means not built yet: once built it holds at least one entry, even for a sheet without
    // cells.
    if (m_rowStarts.empty()) {
        // Counted into place by row: the cells come down each column, left to right, so that each
        // row's keep the order of their columns. Time in proportion to the cells and the rows.
        int rows = 0;
        for (const TCell& cell : cells)
            rows = std::max(rows, TWorkbookSheet::RowOf(cell.Key) + 1);
        // Counts go one place up so that the sums become starts. Cells in rows 0, 2, 0 count as 0,
        // 2, 0, 1 and sum to 0, 2, 2, 3: row 0 has places 0 to 1, row 1 none, row 2 place 2.
        m_rowStarts.assign(std::size_t(rows) + 1, 0);
        for (const TCell& cell : cells)
            ++m_rowStarts[std::size_t(TWorkbookSheet::RowOf(cell.Key)) + 1];
        for (std::size_t i = 1; i < m_rowStarts.size(); ++i)
            m_rowStarts[i] += m_rowStarts[i - 1];
        // A copy moves on as cells are placed, since m_rowStarts must keep the starts.
        std::vector<std::uint32_t> placed(m_rowStarts);
        m_byRow.resize(cells.size());
        for (std::uint32_t i = 0; i < cells.size(); ++i)
            m_byRow[placed[std::size_t(TWorkbookSheet::RowOf(cells[i].Key))]++] = i;
    }
    // The last entry of m_rowStarts is only an end, so a row needs an entry after its own.
    if (row < 0 || std::size_t(row) + 1 >= m_rowStarts.size() || right < left)
        return {&cells, nullptr, nullptr};
    const std::uint32_t* first = m_byRow.data() + m_rowStarts[std::size_t(row)];
    const std::uint32_t* last = m_byRow.data() + m_rowStarts[std::size_t(row) + 1];
    const auto col = [&](std::uint32_t i) { return TWorkbookSheet::ColOf(cells[i].Key); };
    first = std::lower_bound(first, last, left, [&](std::uint32_t i, int c) { return col(i) < c; });
    last = std::upper_bound(first, last, right, [&](int c, std::uint32_t i) { return c < col(i); });
    return {&cells, first, last};
}

// Fills m_readings with the distinct readings, m_readingOf with each cell's reading (-1 for none),
// and the lists of cue cells and number cells, both in the order of the cells.
void TSheetView::ReadTexts() const
{
    if (m_read)
        return;
    // Set before the work, because LineNumber in the last loop comes back here through ReadingIdOf
    // and would otherwise recurse without end.
    m_read = true;
    const TCells& cells = *m_cells;
    m_readingOf.assign(cells.size(), -1);
    QHash<quint32, int> shared;
    QHash<QString, int> texts;
    QHash<int, int> years;
    // Each distinct text is read once, its Traditional characters first as the Simplified: what
    // every classifier, and the placement after them, reads.
    const auto read = [&](const QString& shown) {
        TTextReading reading;
        reading.Text = SimplifiedText(shown);
        const QString& text = reading.Text;
        // An empty text is not Blank. One too long to read is passed in as empty and so still gets
        // a reading of its own.
        reading.Blank = !text.isEmpty() && QStringView(text).trimmed().isEmpty();
        reading.Number = LineNumberOfText(text, Unbounded);
        reading.Amount = !reading.Blank && !text.isEmpty() && StatementAmountOfText(text).has_value();
        reading.Heading = HeadingOf(text);
        // A number written as a text ("7", "2007") is a caption only where a year could be.
        if (reading.Heading == THeading::None && (!reading.Number || YearOfNumber(reading.Number)))
            ReadWords(reading);
        m_readings.push_back(std::move(reading));
        return int(m_readings.size()) - 1;
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TCell& cell = cells[i];
        // A whole number a year could be (2007 over the amounts, as English statements head them)
        // and a date a cell shows (2007-12-31) are read as captions would be; each heads a column
        // only where a header of such stands.
        if (cell.Kind == TCell::TKind::Number) {
            const std::optional<QDate> date = TWorkbookSheet::DateOf(cell);
            const int year = date ? 0 : YearOfNumber(cell.Number);
            if (!date && !year)
                continue;
            // Keyed by the day (a year alone as a negative number), read once.
            const int key = date ? int(date->toJulianDay()) : -year;
            const auto known = years.constFind(key);
            int id = known != years.cend() ? *known : -1;
            if (id < 0) {
                TTextReading reading;
                reading.Caption = CaptionOf(DateText(cell));
                reading.Year = true;
                m_readings.push_back(std::move(reading));
                id = *years.insert(key, int(m_readings.size()) - 1);
            }
            m_readingOf[i] = id;
            if (MayBeCue(m_readings[std::size_t(id)]))
                m_cueCells.push_back(std::uint32_t(i));
            continue;
        }
        if (!IsShown(cell))
            continue;
        // A text longer than any the placement reads is a text too (it says nothing), and a text
        // of blanks none.
        int id = -1;
        // A shared text is known by its index, so it is fetched only the first time; a cell's own
        // text must be fetched before it can be looked up.
        if (cell.Kind == TCell::TKind::Shared) {
            const auto known = shared.constFind(cell.Index);
            if (known != shared.cend()) {
                id = *known;
            } else {
                const QString text = m_sheet.Text(cell);
                id = *shared.insert(cell.Index, read(text.size() <= LongestReadText ? text : QString()));
            }
        } else if (const QString text = m_sheet.Text(cell); !text.isEmpty()) {
            const auto known = texts.constFind(text);
            id = known != texts.cend() ? *known : *texts.insert(text, read(text.size() <= LongestReadText ? text : QString()));
        }
        // A blank text's reading stays in m_readings, but the cell keeps -1 and counts as having
        // none.
        if (id < 0 || (m_readings[std::size_t(id)].Blank))
            continue;
        m_readingOf[i] = id;
        if (MayBeCue(m_readings[std::size_t(id)]))
            m_cueCells.push_back(std::uint32_t(i));
    }
    // Must follow the loop above, as text cells get their number from their reading. The order,
    // down each column and then on to the next, is what AddRuns needs to build its runs.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (const int number = LineNumber(cells[i], Unbounded))
            m_numberCells.emplace_back(std::uint32_t(i), number);
}

// Stems are numbered 0, 1, 2 … as they first appear, so equal stems can be compared by id.
void TSheetView::ReadWords(TTextReading& reading) const
{
    reading.Caption = CaptionOf(reading.Text);
    reading.Unit = UnitOf(reading.Text);
    if (!reading.Caption.Stem.isEmpty()) {
        const auto known = m_stemIds.constFind(reading.Caption.Stem);
        reading.StemId = known != m_stemIds.cend() ? *known : *m_stemIds.insert(reading.Caption.Stem, int(m_stemIds.size()));
    }
}

bool MayBeCue(const TTextReading& reading)
{
    const TCaptionReading& caption = reading.Caption;
    return reading.Heading != THeading::None || reading.Unit.Kind != TUnitReading::TKind::None || (!caption.Empty && !caption.Unread) ||
           caption.Unit >= 0 || caption.UnitUnread;
}

// The whole number itself if it lies from 1990 to 2100, else 0: 2007 gives 2007, 2007.5 and 1989
// give 0. The range is tested before the cast, so that a huge number is never converted.
int YearOfNumber(double number)
{
    constexpr int FirstYear = 1990, LastYear = 2100;
    return number >= FirstYear && number <= LastYear && std::trunc(number) == number ? int(number) : 0;
}

// Looks up without adding: -1 means no caption read on the sheet has this stem.
int TSheetView::StemIdOf(const QString& stem) const
{
    ReadTexts();
    return m_stemIds.value(stem, -1);
}

// Pairs of a cell's index and its number, with no statement's last line applied; the caller drops
// numbers too large for it.
const std::vector<std::pair<std::uint32_t, int>>& TSheetView::NumberCells() const
{
    ReadTexts();
    return m_numberCells;
}

int TSheetView::Readings() const
{
    ReadTexts();
    return int(m_readings.size());
}

// The index comes from the cell's address, so the cell must be an element of the sheet's list; a
// copy of one gives -1.
int TSheetView::ReadingIdOf(const TCell& cell) const
{
    ReadTexts();
    const TCells& cells = *m_cells;
    if (cells.empty() || &cell < cells.data() || &cell >= cells.data() + cells.size())
        return -1;
    return m_readingOf[std::size_t(&cell - cells.data())];
}

const std::vector<std::uint32_t>& TSheetView::CueCells() const
{
    ReadTexts();
    return m_cueCells;
}

const TTextReading& TSheetView::ReadingOf(const TCell& cell) const
{
    static const TTextReading none;
    const int id = ReadingIdOf(cell);
    return id >= 0 ? m_readings[std::size_t(id)] : none;
}

const TCell* TSheetView::At(int col, int row) const
{
    const std::span<const TCell> cells = Column(col, row, row);
    return cells.empty() ? nullptr : &cells.front();
}

// The text as read, in Simplified characters. A cell without a reading falls back to the sheet's
// own text, and a text too long gives an empty one.
QString TSheetView::Text(const TCell* cell) const
{
    if (!cell || !IsShown(*cell))
        return {};
    if (const int id = ReadingIdOf(*cell); id >= 0)
        return m_readings[std::size_t(id)].Text;
    QString text = m_sheet.Text(*cell);
    return text.size() <= LongestReadText ? text : QString();
}

QString TSheetView::DateText(const TCell& cell)
{
    if (const std::optional<QDate> date = TWorkbookSheet::DateOf(cell))
        return date->toString(Qt::ISODate);
    return WorkbookNumberText(cell.Number);
}

const TUnitReading& TSheetView::SheetNameUnit() const
{
    if (!m_nameUnit)
        m_nameUnit = UnitOfSheetName(SimplifiedText(m_sheet.Name));
    return *m_nameUnit;
}

// Unlike Text, this keeps the characters as the sheet has them, not turned into Simplified ones.
QString TSheetView::Shown(int col, int row) const
{
    const TCell* cell = At(col, row);
    if (!cell || !IsShown(*cell))
        return {};
    QString text = m_sheet.Text(*cell);
    return text.size() <= LongestReadText ? text : QString();
}

// 0 means no line number. A number cell must be whole and from 1 to limit: with limit 53, 7 gives
// 7, while 7.5 and 54 give 0.
int TSheetView::LineNumber(const TCell& cell, int limit) const
{
    if (cell.Kind == TCell::TKind::Number)
        return cell.Number >= 1 && cell.Number <= limit && std::trunc(cell.Number) == cell.Number ? int(cell.Number) : 0;
    if (!IsShown(cell))
        return 0;
    const int number = ReadingOf(cell).Number;
    return number <= limit ? number : 0;
}

// Any number cell without a fault counts, one formatted as a date too; a text counts only if it
// reads as an amount.
bool TSheetView::ShowsAmount(const TCell* cell) const
{
    if (!cell || TWorkbookSheet::Fault(*cell))
        return false;
    if (cell->Kind == TCell::TKind::Number)
        return true;
    return IsShown(*cell) && ReadingOf(*cell).Amount;
}

TSpan TSheetView::SpanOf(int col, int row) const
{
    TSpan span{col, row, col, row};
    if (const TWorkbookSheet::TMerge* merge = m_sheet.MergeFrom(col, row)) {
        span.Right = std::max(col, merge->Right);
        // A header's caption spans a few rows at most: one merged further down (over the lines, to
        // the sheet's last row) heads from its first rows only.
        span.Bottom = std::clamp(merge->Bottom, row, row + HeaderReach);
    }
    return span;
}

// Counts hidden rows above `row`, not `row` itself. The sum takes in whole ranges, so the part of
// the last one from `row` on is taken off: with 2-4 hidden, row 4 gives 3 - 1 = 2.
qint64 TSheetView::HiddenRowsBefore(int row) const
{
    const TWorkbookSheet::TSpans& hidden = m_sheet.HiddenRows();
    const auto after = std::lower_bound(hidden.cbegin(), hidden.cend(), row, [](const std::pair<int, int>& s, int r) { return s.first < r; });
    const std::size_t before = std::size_t(after - hidden.cbegin());
    qint64 count = m_hiddenBefore[before];
    if (before > 0 && hidden[before - 1].second >= row)
        count -= qint64(hidden[before - 1].second) - row + 1;
    return count;
}

// Counts strictly between the two rows: with 2-4 hidden, rows 1 and 6 have 4 - 3 = 1 shown between
// them. Rows that touch, or b above a, give 0.
int TSheetView::ShownRowsBetween(int a, int b) const
{
    if (b - a < 2)
        return 0;
    const qint64 rows = qint64(b) - a - 1 - (HiddenRowsBefore(b) - HiddenRowsBefore(a + 1));
    return int(std::max<qint64>(rows, 0));
}

int TSheetView::ShownRowUnder(int row) const
{
    const TWorkbookSheet::TSpans& hidden = m_sheet.HiddenRows();
    int next = row + 1;
    // The range before the first one that starts after `next` is the only one that can hold it.
    const auto after = std::upper_bound(hidden.cbegin(), hidden.cend(), next, [](int r, const std::pair<int, int>& s) { return r < s.first; });
    if (after != hidden.cbegin() && std::prev(after)->second >= next)
        next = std::prev(after)->second + 1;
    return std::min(next, SheetRows);
}

// The n-th shown column right of `col`, n from 1, or SheetColumns if there are too few, which
// callers must test for. With 3-5 hidden, the second one right of column 2 is 7.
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
