#include "StatementPlacement.h"

#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004 {

namespace Placing {

TPlacer::TPlacer(const TSheetView& view, const TStatementShape& shape, int year)
    : m_view(view), m_sheet(view.Sheet()), m_shape(shape), m_year(year),
      m_limit(shape.Extra && shape.Extra->first == shape.Rows ? shape.Rows - 1 : shape.Rows)
{
    m_headingLine.assign(std::size_t(m_limit) + 2, 0);
    for (const int line : shape.HeadingLines)
        if (line >= 1 && line <= m_limit)
            m_headingLine[std::size_t(line)] = 1;
}

// The steps: the sheet's texts read once; the headers that name the statement's amount columns
// and the blocks of lines under them; failing any header, the runs of line numbers alone. Either
// way the tables of the statement's lines on the sheet are weighed, one is taken or the sheet is
// refused, and the table taken is checked (its amounts, its unit) before it is handed on.
TStatementPlacement TPlacer::Place()
{
    if (!m_shape.Marker.isEmpty())
        return PlaceSegments();
    PrepareWords();
    ReadTexts();
    AddRuns();
    FindHeaders();
    if (m_headed)
        return PlaceByHeaders();
    return PlaceRuns();
}

bool TPlacer::IsHeadingLine(int line) const { return line >= 1 && line <= m_limit && m_headingLine[std::size_t(line)]; }

bool TPlacer::Follows(int end, int number) const
{
    if (number <= end)
        return false;
    for (int line = end + 1; line < number; ++line)
        if (!IsHeadingLine(line))
            return false;
    return true;
}

bool TPlacer::Opens(int number) const { return Follows(0, number); }

// The period a caption naming a date or a year stands for in the return's year: the year's end or
// the year itself this year's (the closing balance, or this year's amounts), the year before's end,
// the day after it or the year before the prior one (the opening balance, or last year's amounts);
// any other day or year none.
int DatedYear(const TCaptionReading& caption)
{
    if (caption.Year <= 0)
        return 0;
    if (caption.YearOnly || (caption.Month == 12 && (caption.Day == 31 || caption.Day == 0)))
        return caption.Year;
    if (caption.Month == 1 && caption.Day == 1)
        return caption.Year - 1;
    return 0;
}

TPeriod TPlacer::DatedPeriod(const TCaptionReading& caption) const
{
    const int of = DatedYear(caption);  // the year whose end or course it names
    if (m_year <= 0 || of <= 0)
        return TPeriod::None;
    const auto has = [&](TPeriod p) { return m_periods[std::size_t(p)] >= 0; };
    if (of == m_year)
        return has(TPeriod::Closing) ? TPeriod::Closing : has(TPeriod::ThisYear) ? TPeriod::ThisYear : TPeriod::None;
    if (of == m_year - 1)
        return has(TPeriod::Opening) ? TPeriod::Opening : has(TPeriod::LastYear) ? TPeriod::LastYear : TPeriod::None;
    return TPeriod::None;
}


QString TPlacer::CaptionShown(int k) const
{
    QString caption = k < m_shape.Captions.size() ? m_shape.Captions[k] : QString();
    caption.remove(QChar(0x3000));
    caption.remove(u' ');
    return caption;
}

QString TPlacer::CaptionNames() const
{
    QString names;
    for (int k = 0; k < m_shape.Cols; ++k)
        names += QStringLiteral("“%1”").arg(CaptionShown(k));
    return names;
}

// The stems that name each amount column: the statement's own caption, and the other words of
// its period where no other column has that period; a statement of one amount also takes 金额
// and this year's words.
void TPlacer::PrepareWords()
{
    const auto add = [&](const QString& stem, int k) {
        const auto found = std::find_if(m_words.begin(), m_words.end(), [&](const auto& word) { return word.first == stem; });
        if (found == m_words.end())
            m_words.emplace_back(stem, k);
        else if (found->second != k)
            found->second = -1;  // a word two columns could have: it names neither
    };
    m_periods.fill(-2);
    const auto addPeriod = [&](TPeriod period, int k) {
        int& column = m_periods[std::size_t(period)];
        column = column == -2 || column == k ? k : -1;
    };
    for (int k = 0; k < m_shape.Cols && k < m_shape.Captions.size(); ++k) {
        const TCaptionReading own = k < qsizetype(m_shape.CaptionReadings.size()) ? m_shape.CaptionReadings[std::size_t(k)] : CaptionOf(m_shape.Captions[k]);
        add(own.Stem, k);
        if (own.Period != TPeriod::None)
            addPeriod(own.Period, k);
    }
    if (m_shape.Cols == 1) {
        addPeriod(TPeriod::Amount, 0);
        addPeriod(TPeriod::ThisYear, 0);
    }
    for (const auto& [word, column] : m_words)
        if (const int id = m_view.StemIdOf(word); id >= 0)
            m_wordIds.emplace_back(id, column);
}

// The amount column the statement's own word names (-1: two could have it); -2 for a word not
// the statement's.
int TPlacer::WordColumn(const QString& stem) const
{
    for (const auto& [word, column] : m_words)
        if (word == stem)
            return column;
    return -2;
}

// The statement's amount column a caption names; -1 for none.
int TPlacer::ColumnNamed(const QString& stem) const
{
    if (stem.isEmpty())
        return -1;
    if (const int column = WordColumn(stem); column != -2)
        return column;
    const TCaptionReading reading = CaptionOf(stem);
    const int column = reading.Period == TPeriod::None ? -1 : m_periods[std::size_t(reading.Period)];
    return column >= 0 ? column : -1;
}

TTextKind TPlacer::KindOf(const TTextReading& reading)
{
    TTextKind kind;
    kind.Heading = reading.Heading;
    if (kind.Heading != THeading::None)
        return kind;
    const TCaptionReading& caption = reading.Caption;
    kind.Empty = caption.Empty;
    // A date or a year names the period it is of in the return's year.
    const TPeriod period = caption.Period == TPeriod::Dated ? DatedPeriod(caption) : caption.Period;
    kind.Dated = caption.Period == TPeriod::Dated;
    kind.Year = reading.Year;
    // The statement's own words first, then the period they name.
    int column = -1;
    if (!caption.Empty && !caption.Unread) {
        if (reading.StemId >= 0)
            for (const auto& [id, named] : m_wordIds)
                if (id == reading.StemId)
                    column = named;
        if (column < 0 && period != TPeriod::None)
            column = std::max(m_periods[std::size_t(period)], -1);
    }
    kind.Foreign = column < 0 && period != TPeriod::None && period != TPeriod::Amount && period != TPeriod::Dated;
    kind.Column = column;
    kind.CaptionUnit = caption.Unit;
    kind.CaptionUnitUnread = caption.UnitUnread;
    if (column >= 0) {
        const QString stem = caption.Stem.isEmpty() ? QStringLiteral("#%1").arg(int(period)) : caption.Stem;
        const auto known = m_stemIds.constFind(stem);
        kind.Stem = known != m_stemIds.cend() ? *known : int(m_stems.size());
        if (known == m_stemIds.cend()) {
            m_stemIds.insert(stem, kind.Stem);
            m_stems.push_back(stem);
        }
        return kind;
    }
    // No caption of the statement: a unit it states, in words ("单位：万元") or in brackets over
    // the captions ("金额（万元）").
    kind.Unit = reading.Unit;
    return kind;
}

// One pass over the sheet's texts: the captions of amount columns, the headings of line numbers
// and the units stated. A text the sheet shows in many cells (a shared string, or the same text
// written again) is looked at once.
void TPlacer::ReadTexts()
{
    m_kinds.resize(std::size_t(m_view.Readings()));
    m_kindKnown.assign(m_kinds.size(), 0);
    const TCells& cells = m_view.Cells();
    for (const std::uint32_t at : m_view.CueCells()) {
        const TCell& cell = cells[at];
        const int id = m_view.ReadingIdAt(at);
        if (!m_kindKnown[std::size_t(id)]) {
            m_kinds[std::size_t(id)] = KindOf(m_view.Reading(id));
            m_kindKnown[std::size_t(id)] = 1;
        }
        const TTextKind& kind = m_kinds[std::size_t(id)];
        const int col = TWorkbookSheet::ColOf(cell.Key);
        const int row = TWorkbookSheet::RowOf(cell.Key);
        if (kind.Heading != THeading::None) {
            THeadingCell found;
            static_cast<TSpan&>(found) = m_view.SpanOf(col, row);
            found.Strict = kind.Heading == THeading::Strict;
            m_headings.push_back(found);
            m_headerCells.emplace_back(col, row);
            continue;
        }
        if (kind.Dated)
            m_datedCells.emplace_back(row, col);
        const bool unit = kind.Column < 0 && kind.Unit.Kind != TUnitReading::TKind::None;
        if (!unit && kind.Column < 0 && kind.CaptionUnit < 0 && !kind.CaptionUnitUnread)
            continue;  // a text that says nothing of the statement: most of a sheet's
        const TSpan span = m_view.SpanOf(col, row);
        if (unit) {
            TStatedUnit unit{row, col, span.Right, kind.Unit.Digits, kind.Unit.Kind, kind.Unit.Note};
            if (kind.Unit.Kind == TUnitReading::TKind::Label) {
                // "单位：" (or "金额单位", "币种") and its unit in the next cell of the row that
                // holds a text: a unit, another currency, or the renminbi alone (the yuan after a
                // label of the unit; nothing new after one of the currency).
                unit.Kind = kind.Unit.CurrencyLabel ? TUnitReading::TKind::None : TUnitReading::TKind::Unread;
                for (const TCell* next : m_view.RowCells(row, span.Right + 1, span.Right + 3)) {
                    const QString text = m_view.Text(next);
                    if (QStringView(text).trimmed().isEmpty())
                        continue;
                    const TUnitReading words = UnitWordsOf(text);
                    if (words.Kind == TUnitReading::TKind::Unit || words.Kind == TUnitReading::TKind::Currency) {
                        unit.Kind = words.Kind;
                        unit.Digits = words.Digits;
                    } else if (words.Renminbi) {
                        unit.Kind = kind.Unit.CurrencyLabel ? TUnitReading::TKind::None : TUnitReading::TKind::Unit;
                        unit.Digits = 0;
                    }
                    break;
                }
            }
            if (unit.Kind != TUnitReading::TKind::None)
                m_units.push_back(unit);
        } else if (kind.CaptionUnit >= 0 || kind.CaptionUnitUnread) {
            // A caption's brackets ("年末数（万元）", "金额（万元）" over the captions): the unit of the
            // table whose header it stands in.
            TStatedUnit stated{row, col, span.Right, std::max(kind.CaptionUnit, 0),
                               kind.CaptionUnitUnread ? TUnitReading::TKind::Unread : TUnitReading::TKind::Unit};
            stated.Caption = true;
            m_units.push_back(stated);
        }
        if (kind.Column >= 0) {
            TCaption caption;
            static_cast<TSpan&>(caption) = span;
            caption.Column = kind.Column;
            caption.Stem = kind.Stem;
            caption.Unit = kind.CaptionUnit;
            caption.Dated = kind.Dated;
            caption.Year = kind.Year;
            m_captions.push_back(caption);
            if (!caption.Dated)
                m_headerCells.emplace_back(col, row);
        }
    }
    const auto byPlace = [](const TSpan& a, const TSpan& b) { return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col); };
    std::sort(m_captions.begin(), m_captions.end(), byPlace);
    std::sort(m_headings.begin(), m_headings.end(), byPlace);
    std::sort(m_headerCells.begin(), m_headerCells.end());
    std::sort(m_datedCells.begin(), m_datedCells.end());
    std::sort(m_units.begin(), m_units.end(), [](const TStatedUnit& a, const TStatedUnit& b) { return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col); });
    // The sheet's name may state the unit of every table on it ("F02 利润表(萬元)").
    if (const TUnitReading named = m_view.SheetNameUnit(); named.Kind != TUnitReading::TKind::None) {
        TStatedUnit stated{-1, -1, -1, named.Digits, named.Kind};
        stated.Sheet = true;
        m_units.push_back(stated);
    }
}

// --- a segment statement -----------------------------------------------------------------------

// Its lines in the rows from its marker's down, its amounts right of it.
TStatementPlacement TPlacer::PlaceSegments() const
{
    TStatementPlacement placement;
    const TCells& cells = m_view.Cells();
    const auto at = std::find_if(cells.cbegin(), cells.cend(), [&](const TCell& cell) {
        if (!IsShown(cell))
            return false;
        const QString text = m_sheet.Text(cell);
        return text.size() <= LongestReadText && text.contains(m_shape.Marker);
    });
    if (at == cells.cend())
        return placement;
    const int col = TWorkbookSheet::ColOf(at->Key);
    const int row = TWorkbookSheet::RowOf(at->Key);
    if (row + m_shape.Rows > SheetRows || col + m_shape.Cols >= SheetColumns)
        return TStatementPlacement::Refused(Refusal::MarkerAtEdge(col, row, m_shape.Marker));
    placement.State = TStatementPlacement::TState::Placed;
    placement.Blocks.emplace_back();
    for (int k = 0; k < m_shape.Cols; ++k)
        placement.Blocks[0].push_back(col + 1 + k);
    for (int line = 1; line <= m_shape.Rows; ++line)
        placement.Lines.push_back({row + line - 1, 0});
    return placement;
}

}  // namespace Placing

TStatementPlacement TStatementPlacement::Refused(const QString& problem)
{
    TStatementPlacement placement;
    placement.State = TState::Refused;
    placement.Problem = problem;
    return placement;
}

std::vector<int> TStatementPlacement::Missing() const
{
    std::vector<int> missing;
    if (State == TState::Placed)
        for (std::size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].Row < 0 && std::find(Unnumbered.cbegin(), Unnumbered.cend(), int(i) + 1) == Unnumbered.cend())
                missing.push_back(int(i) + 1);
    return missing;
}

bool IsLineHeading(QStringView text) { return HeadingOf(text) == THeading::Strict; }

TPlacementSheet::TPlacementSheet(const TWorkbookSheet& sheet) : m_view(std::make_unique<Placing::TSheetView>(sheet)) {}

TPlacementSheet::~TPlacementSheet() = default;

TStatementPlacement PlaceStatement(const TPlacementSheet& sheet, const TStatementShape& shape, int year)
{
    if (shape.Rows <= 0 || shape.Cols <= 0)
        return {};
    return Placing::TPlacer(*sheet.m_view, shape, year).Place();
}

TStatementPlacement PlaceStatement(const TWorkbookSheet& sheet, const TStatementShape& shape, int year)
{
    return PlaceStatement(TPlacementSheet(sheet), shape, year);
}

}  // namespace Fgn2004
