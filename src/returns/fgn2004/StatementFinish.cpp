// The checks of the table a statement takes, before it is handed on: its extra line, a last line
// that is a note's number, amount columns whose captions stand over other figures, the header a
// table read by position must not have, and the unit its amounts are in.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

namespace {

// Whether a text over a table read by position says what the table is, not what its columns
// hold: the statement's title ("资产负债表", "Balance Sheet"), the enterprise's name, the form's
// number ("会外年企01表"). (A date over an amount column heads it: which period it is cannot be told.)
bool IsTitleText(const QString& text)
{
    const QString folded = FoldedText(text);
    for (const QStringView word : {u"表", u"编制单位", u"纳税人", u"企业名称", u"公司", u"企业", u"集团", u"有限"})
        if (folded.contains(word))
            return true;
    const QString lower = folded.toLower();
    for (const QStringView word : {u"statement", u"balancesheet", u"preparedby", u"company", u"co.,ltd", u"ltd", u"asat", u"fortheyear"})
        if (lower.contains(word))
            return true;
    return false;
}

}  // namespace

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
            bool texts = false, numbers = false, amounts = false;
            for (const TCell* cell : cells) {
                if (m_view.LineNumber(*cell, Unbounded))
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
            if (amounts || (numbers && texts))
                break;
            ++looked;
            if (numbers)
                continue;
            for (const TCell* cell : cells) {
                const QString text = m_view.Text(cell);
                if (!IsShown(*cell) || text.trimmed().isEmpty())
                    continue;
                const int col = TWorkbookSheet::ColOf(cell->Key);
                const TSpan span = m_view.SpanOf(col, row);
                if (col <= run.Col && span.Right >= right)
                    continue;  // over the whole table: a title
                if (UnitOf(text).Kind != TUnitReading::TKind::None || IsTitleText(text))
                    continue;
                if (col == run.Col) {
                    if (HeadingOf(text) == THeading::None)
                        return Refusal::UnreadHeading(col, row, text);
                    continue;
                }
                return Refusal::UnreadCaption(col, row, text);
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
    for (const TCaption& caption : m_captions)
        tables.push_back({caption.Row, caption.Row, caption.Col, caption.Right});
    return tables;  // a run's columns: its line numbers' only
}

// The unit of the placed statement, from every place a sheet states one for a table: its title
// rows (those above it, below the table above it; where they state none, the nearest above, which a
// title over several tables states for them all), its header's rows (a caption's brackets, a
// unit right of the captions, a sub-caption), and a note under it (or any unit under the last
// table of a sheet). A note between two tables is the one above's; any other unit there the
// title of the one below. Two units, or a unit that cannot be converted, refuse the sheet.
TStatementPlacement TPlacer::WithUnit(TStatementPlacement placement, const std::vector<TPlacedBlock>& blocks,
                                      const std::vector<TBand>& bands, std::vector<int> captionUnits) const
{
    int top = Unbounded, bottom = -1, left = SheetColumns, right = -1;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        top = std::min(top, blocks[b].Top);
        bottom = std::max(bottom, blocks[b].LastRow);
        left = std::min(left, blocks[b].LineCol - 1);
        right = std::max(right, blocks[b].LineCol);
        for (const int col : placement.Blocks[b])
            right = std::max(right, col);
    }
    const std::vector<TBand> others = OtherTables();
    int above = -1, below = Unbounded;
    for (const TBand& other : others) {
        if (other.Bottom < top)
            above = std::max(above, other.Bottom);
        if (other.Top > bottom)
            below = std::min(below, other.Top);
    }
    // A title's unit over another table beside this one is that table's where this one states a
    // unit of its own (each statement of a sheet with its own title); a unit stated once over
    // several tables is each one's.
    const auto overUs = [&](const TStatedUnit& unit) { return unit.Right >= left - 1 && unit.Col <= right + 2; };
    const auto overThem = [&](const TStatedUnit& unit) {
        if (overUs(unit))
            return false;
        return std::any_of(others.cbegin(), others.cend(), [&](const TBand& other) {
            const bool leftOfUs = other.Right < left && unit.Col < left;
            const bool rightOfUs = other.Left > right && unit.Right > right;
            return other.Top > unit.Row && other.Top <= bottom && (leftOfUs || rightOfUs);
        });
    };
    // On a header's rows (or the row above or under them), over its columns or right beside them.
    const auto inBand = [&](const TStatedUnit& unit) {
        return std::any_of(bands.cbegin(), bands.cend(), [&](const TBand& band) {
            return unit.Row >= band.Top - 1 && unit.Row <= band.Bottom + 1 && unit.Right >= band.Left && unit.Col <= band.Right + 2;
        });
    };
    // The units stated for the table: its title's (those above it, below the table above it; where
    // they state none, the nearest above), its header's, a note under it.
    std::vector<const TStatedUnit*> stated;
    bool titled = false;
    for (const TStatedUnit& unit : m_units) {
        if (unit.Caption) {
            if (inBand(unit))
                stated.push_back(&unit);
        } else if (unit.Row < top && unit.Row > above) {
            if (!unit.Note || above < 0) {
                stated.push_back(&unit);
                titled = true;
            }
        } else if (inBand(unit)) {
            stated.push_back(&unit);
        } else if (unit.Row > bottom && unit.Row < below && (unit.Note || below == Unbounded)) {
            stated.push_back(&unit);
        }
    }
    if (!titled) {
        int nearest = -1;
        for (const TStatedUnit& unit : m_units)
            if (unit.Row < top && unit.Row <= above && !unit.Note && !unit.Caption)
                nearest = std::max(nearest, unit.Row);
        for (const TStatedUnit& unit : m_units)
            if (unit.Row == nearest && !unit.Note && !unit.Caption)
                stated.push_back(&unit);
    }
    if (std::any_of(stated.cbegin(), stated.cend(), [&](const TStatedUnit* unit) { return overUs(*unit); }))
        std::erase_if(stated, [&](const TStatedUnit* unit) { return overThem(*unit); });
    for (const TStatedUnit* unit : stated)
        if (unit->Unread)
            return TStatementPlacement::Refused(Refusal::UnreadUnit(unit->Col, unit->Row, m_view.TextAt(unit->Col, unit->Row)));
    std::vector<std::pair<int, QString>> units;  // digits, where
    for (const TStatedUnit* unit : stated)
        units.emplace_back(unit->Digits, CellName(unit->Col, unit->Row));
    for (const int digits : captionUnits)
        units.emplace_back(digits, QStringLiteral("栏目名称"));
    for (const auto& [digits, where] : units)
        if (digits != units.front().first)
            return TStatementPlacement::Refused(Refusal::TwoUnits(units.front().second, units.front().first, where, digits));
    if (!units.empty() && units.front().first > 0) {
        placement.UnitDigits = units.front().first;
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
