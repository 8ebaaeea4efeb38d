// The checks of the table a statement takes, before it is handed on: its extra line, a last line
// that is a note's number, amount columns whose captions stand over other figures, the header a
// table read by position must not have, and the unit its amounts are in.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {


// The extra line kept without a number of its own: the row under its line, where that row holds
// no line number.
void TPlacer::PlaceExtra(TStatementPlacement& placement, const std::vector<TPlacedBlock>& blocks) const
{
    if (!m_shape.Extra)
        return;
    const TStatementPlacement::TLine above = placement.Lines[std::size_t(m_shape.Extra->second - 1)];
    if (above.Row < 0)
        return;
    // The row under it as the user sees it: a row the sheet hides between is none of its lines
    // (where it hides the line itself, the row right under it).
    const int row = m_view.HidesRow(above.Row) ? above.Row + 1 : m_view.ShownRowUnder(above.Row);
    if (row >= SheetRows)
        return;
    const TCell* under = m_view.At(blocks[std::size_t(above.Block)].LineCol, row);
    if (under && m_view.LineNumber(*under, Unbounded))
        return;
    const bool taken = std::any_of(placement.Lines.cbegin(), placement.Lines.cend(), [&](const TStatementPlacement::TLine& line) {
        return line.Row == row && line.Block == above.Block;
    });
    if (!taken)
        placement.Lines[std::size_t(m_shape.Extra->first - 1)] = {row, above.Block};
}

// An amount column that holds no amount on any of the statement's lines, beside a column of no
// caption that holds them, is not where the amounts are: the caption stands over another
// column than its figures.
QString TPlacer::EmptyColumns(const TStatementPlacement& placement, const std::vector<TPlacedBlock>& blocks) const
{
    for (std::size_t b = 0; b < placement.Blocks.size(); ++b) {
        const std::vector<int>& cols = placement.Blocks[b];
        for (int k = 0; k < m_shape.Cols; ++k) {
            const int col = cols[std::size_t(k)];
            const int right = m_view.ShownRightOf(col, 1);
            if (right >= SheetColumns || std::find(cols.cbegin(), cols.cend(), right) != cols.cend() || right == blocks[b].LineCol)
                continue;
            int here = 0, there = 0;
            for (const TStatementPlacement::TLine& line : placement.Lines)
                if (line.Row >= 0 && line.Block == int(b)) {
                    here += m_view.ShowsAmount(m_view.At(col, line.Row));
                    there += m_view.ShowsAmount(m_view.At(right, line.Row));
                }
            if (here == 0 && there > 0)
                return Refusal::EmptyColumn(col, CaptionShown(k), right);
        }
    }
    return {};
}

// A table read by position has no header: the row (or two) right above its first line, a row of
// the columns' numbers aside, holds nothing over its line numbers and amounts but a title, a
// unit or the heading of the line numbers. A text there the placement cannot read is a header it
// does not understand: reading by position would pass it over, so the sheet is refused naming it.
QString TPlacer::HeaderOverRuns(const std::vector<int>& chain) const
{
    for (const int r : chain) {
        const TRun& run = m_runs[std::size_t(r)];
        const std::vector<int> cols = RunColumns(run);
        const int right = std::min(cols.back(), SheetColumns - 1);
        int looked = 0;
        for (int row = run.Top - 1; row >= 0 && row >= run.Top - 1 - HeaderReach && looked < 2; --row) {
            const TRowCells cells = m_view.RowCells(row, run.Col, right);
            // A number a year could be and a date a cell shows are read as the texts are.
            const auto dated = [&](const TCell* cell) { return cell->Kind == TCell::TKind::Number && m_view.ReadingIdOf(*cell) >= 0; };
            // A caption of a period over the amounts makes the row a header, whatever stands
            // beside it (a dash or a 0 where 行次 would stand).
            bool texts = false, numbers = false, amounts = false, captions = false;
            for (const TCell* cell : cells) {
                if (const int id = m_view.ReadingIdOf(*cell); id >= 0 && TWorkbookSheet::ColOf(cell->Key) != run.Col) {
                    const TCaptionReading& caption = m_view.Reading(id).Caption;
                    captions = captions || (!caption.Empty && !caption.Unread && caption.Period != TPeriod::None && caption.Period != TPeriod::Dated);
                }
                if (dated(cell))
                    texts = true;
                else if (m_view.LineNumber(*cell, Unbounded))
                    numbers = true;
                else if (m_view.ShowsAmount(cell))
                    amounts = true;
                else if (IsShown(*cell) && !m_view.Text(cell).trimmed().isEmpty())
                    texts = true;
            }
            if (!texts && !numbers && !amounts) {
                if (looked > 0)
                    break;  // a blank row above the header: the title's
                continue;
            }
            // A row of the columns' numbers (栏次) is passed over; a row of amounts is another
            // table's line: nothing above it is this table's header.
            if (!captions && (amounts || (numbers && texts)))
                break;
            ++looked;
            if (numbers && !captions)
                continue;
            for (const TCell* cell : cells) {
                const bool date = dated(cell);
                const QString text = m_view.Text(cell);
                if (!date && (!IsShown(*cell) || text.trimmed().isEmpty()))
                    continue;
                if (!date && cell->Kind == TCell::TKind::Number)
                    continue;
                const int col = TWorkbookSheet::ColOf(cell->Key);
                const TSpan span = m_view.SpanOf(col, row);
                if (col <= run.Col && span.Right >= right)
                    continue;  // over the whole table: a title
                const TTextReading& reading = m_view.ReadingOf(*cell);
                if (reading.Unit.Kind != TUnitReading::TKind::None)
                    continue;
                // A date or a year over the table is its own, where it is of the return's year;
                // one of another year says the table is another year's. A title, a page's number
                // say what the table is, never what a column holds; a caption of a period does.
                const TCaptionReading& caption = reading.Caption;
                if (caption.Period == TPeriod::Dated || (caption.Year > 0 && caption.Period == TPeriod::None)) {
                    if (const int of = DatedYear(caption); m_year > 0 && of != m_year && of != m_year - 1)
                        return Refusal::OtherYear(col, row, date ? m_view.DateText(*cell) : m_view.Shown(col, row), m_year);
                    continue;
                }
                const bool period = !caption.Empty && !caption.Unread && caption.Period != TPeriod::None;
                if (!period && (IsTitleText(text) || IsPageText(text)))
                    continue;
                if (!period && m_view.ShowsAmount(cell))
                    continue;  // a dash, a 0 where 行次 would stand
                // A period the statement has not: another statement's, or another year's, column.
                if (period && caption.Period != TPeriod::Amount && m_periods[std::size_t(caption.Period)] < 0)
                    return Refusal::ForeignCaption(col, row, m_view.Shown(col, row), CaptionNames());
                if (col == run.Col) {
                    if (reading.Heading == THeading::None)
                        return Refusal::UnreadHeading(col, row, m_view.Shown(col, row));
                    continue;
                }
                return Refusal::UnreadCaption(col, row, m_view.Shown(col, row));
            }
        }
    }
    return {};
}

std::vector<TBand> TPlacer::OtherTables() const
{
    std::vector<TBand> tables;
    for (const TRun& run : m_runs)
        if (run.Length() >= RunOfLines)
            tables.push_back({run.Top, run.Bottom, run.Col, run.Col});
    for (const TBlock& block : m_blocks)
        if (!block.Rows.empty())
            tables.push_back({block.BandTop, block.LastRow(), std::min(block.Left, block.LineCol), block.Right()});
    // A caption of the statement's columns heads another table's, but a date or a year alone is
    // a table's title.
    for (const TCaption& caption : m_captions)
        if (!caption.Dated)
            tables.push_back({caption.Row, caption.Row, caption.Col, caption.Right});
    return tables;  // a run's columns: its line numbers' only
}

// The unit of the placed statement (StatementUnits.cpp says from where).
TStatementPlacement TPlacer::WithUnit(TStatementPlacement placement, const std::vector<TPlacedBlock>& blocks,
                                      const std::vector<TBand>& bands, std::vector<int> captionUnits) const
{
    TTableExtent table{Unbounded, -1, SheetColumns, -1, bands};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        table.Top = std::min(table.Top, blocks[b].Top);
        table.Bottom = std::max(table.Bottom, blocks[b].LastRow);
        // The names left of the line numbers or of the amounts, whichever stand first.
        table.Left = std::min(table.Left, blocks[b].LineCol - 1);
        table.Right = std::max(table.Right, blocks[b].LineCol);
        for (const int col : placement.Blocks[b]) {
            table.Left = std::min(table.Left, col - 1);
            table.Right = std::max(table.Right, col);
        }
    }
    const TUnitFinding found = UnitOfTable(m_view, m_units, table, OtherTables(), captionUnits);
    if (!found.Problem.isEmpty())
        return TStatementPlacement::Refused(found.Problem);
    if (found.Digits > 0) {
        placement.UnitDigits = found.Digits;
        placement.Unit = UnitName(placement.UnitDigits);
    }
    return placement;
}

// The last line of a table that is a note's number under it: after a row without a line, with
// no name beside it where the table's other lines are named. It is left out (and named as a line
// the sheet does not hold).
static void DropNoteUnderTable(TStatementPlacement& placement, int last, const std::vector<TPlacedBlock>& blocks,
                               const std::function<QString(int row, const TPlacedBlock&)>& nameOf, const TSheetView& view)
{
    if (last < 2 || std::size_t(last) > placement.Lines.size())
        return;
    const TStatementPlacement::TLine line = placement.Lines[std::size_t(last - 1)];
    const TStatementPlacement::TLine before = placement.Lines[std::size_t(last - 2)];
    if (line.Row < 0 || before.Row < 0 || line.Block != before.Block || view.ShownRowsBetween(before.Row, line.Row) < 1)
        return;
    int lines = 0, named = 0;
    for (std::size_t i = 0; i + 1 < std::size_t(last); ++i)
        if (const TStatementPlacement::TLine l = placement.Lines[i]; l.Row >= 0) {
            ++lines;
            named += !nameOf(l.Row, blocks[std::size_t(l.Block)]).isEmpty();
        }
    if (lines >= RunOfTable && named * 10 >= lines * 9 && nameOf(line.Row, blocks[std::size_t(line.Block)]).isEmpty())
        placement.Lines[std::size_t(last - 1)] = {};
}

TStatementPlacement TPlacer::Finished(TStatementPlacement placement, const std::vector<TPlacedBlock>& blocks,
                                      const std::vector<TBand>& bands, std::vector<int> captionUnits) const
{
    DropNoteUnderTable(placement, m_limit, blocks, [&](int row, const TPlacedBlock& block) { return ItemText(row, block.NameFrom, block.NameTo, block.LineCol); },
                       m_view);
    PlaceExtra(placement, blocks);
    if (!bands.empty())
        if (const QString problem = EmptyColumns(placement, blocks); !problem.isEmpty())
            return TStatementPlacement::Refused(problem);
    return WithUnit(std::move(placement), blocks, bands, std::move(captionUnits));
}

}  // namespace Fgn2004::Placing
