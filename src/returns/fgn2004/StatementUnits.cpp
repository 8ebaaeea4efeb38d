// The unit a table's amounts are in: every cell of the sheet that states a unit counts (above the
// table, in its header, beside its lines, under it, hidden or shown, a title over several tables,
// the sheet's name), each is given to the table it stands for, and one unit is applied; two that
// differ over one table, a unit whose table cannot be told, a unit that cannot be converted and a
// currency other than the renminbi refuse the sheet naming the cell.
#include "StatementPlacer.h"
#include "StatementRefusals.h"

#include <algorithm>

namespace Fgn2004::Placing {

namespace {

// The tops of the other tables beside the table, left of it and right of it, each sorted: whether
// one begins in a range of rows is two searches.
struct TBesideTops {
    std::vector<int> Left, Right;
    static bool Within(const std::vector<int>& tops, int above, int bottom)
    {
        const auto at = std::upper_bound(tops.cbegin(), tops.cend(), above);
        return at != tops.cend() && *at <= bottom;
    }
};

}  // namespace

TUnitFinding UnitOfTable(const TSheetView& view, const std::vector<TStatedUnit>& units, const TTableExtent& table,
                         const std::vector<TBand>& others, const std::vector<int>& captionUnits)
{
    const int top = table.Top, bottom = table.Bottom, left = table.Left, right = table.Right;
    int above = -1, below = Unbounded;
    TBesideTops beside;
    // The rows of the other tables beside this one, by row: a unit in the margin between two
    // tables side by side is neither's for certain.
    std::vector<std::pair<int, int>> besideRows;
    // The columns of the tables beside this one, merged into ranges below: a note under them is theirs.
    std::vector<std::pair<int, int>> besideCols;
    for (const TBand& other : others) {
        if (other.Bottom < top)
            above = std::max(above, other.Bottom);
        if (other.Top > bottom)
            below = std::min(below, other.Top);
        if (other.Right < left)
            beside.Left.push_back(other.Top);
        else if (other.Left > right)
            beside.Right.push_back(other.Top);
        if (other.Top <= bottom && other.Bottom >= top && (other.Right < left || other.Left > right)) {
            besideRows.emplace_back(other.Top, other.Bottom);
            besideCols.emplace_back(other.Left, other.Right);
        }
    }
    std::sort(beside.Left.begin(), beside.Left.end());
    std::sort(beside.Right.begin(), beside.Right.end());
    std::sort(besideCols.begin(), besideCols.end());
    std::vector<std::pair<int, int>> ranges;
    for (const auto& [from, to] : besideCols)
        if (!ranges.empty() && from <= ranges.back().second + 1)
            ranges.back().second = std::max(ranges.back().second, to);
        else
            ranges.emplace_back(from, to);
    const auto underOthers = [&](const TStatedUnit& unit) {
        if (unit.Right >= left && unit.Col <= right)
            return false;  // under this table's columns
        const auto at = std::upper_bound(ranges.cbegin(), ranges.cend(), std::pair(unit.Col, Unbounded));
        return at != ranges.cbegin() && std::prev(at)->second >= unit.Col;
    };
    // A title's unit over another table beside this one is that table's where this one states a
    // unit of its own (each statement of a sheet with its own title); a unit stated once over
    // several tables is each one's.
    const auto overUs = [&](const TStatedUnit& unit) { return unit.Right >= left - 1 && unit.Col <= right + 2; };
    const auto overThem = [&](const TStatedUnit& unit) {
        if (overUs(unit))
            return false;
        return (unit.Col < left && TBesideTops::Within(beside.Left, unit.Row, bottom)) ||
               (unit.Right > right && TBesideTops::Within(beside.Right, unit.Row, bottom));
    };
    // On a header's rows (or the row above or under them), over its columns or right beside them.
    const auto inBand = [&](const TStatedUnit& unit) {
        return std::any_of(table.Bands.cbegin(), table.Bands.cend(), [&](const TBand& band) {
            return unit.Row >= band.Top - 1 && unit.Row <= band.Bottom + 1 && unit.Right >= band.Left && unit.Col <= band.Right + 2;
        });
    };
    // Beside the table's lines, in the margin left or right of it (or among them): its own, unless
    // another table stands beside it on that row (or a note stands under another's columns).
    const auto besideLines = [&](const TStatedUnit& unit) {
        if (unit.Row < top || unit.Row > bottom)
            return false;
        return std::none_of(besideRows.cbegin(), besideRows.cend(), [&](const std::pair<int, int>& rows) {
            return unit.Row >= rows.first && unit.Row <= rows.second;
        });
    };
    // The units stated for the table: its title's (those above it, below the table above it; where
    // they state none, the nearest above), its header's, those beside its lines, a note under it
    // (any unit under the last table of a sheet), not under another table beside it, the sheet's
    // name's.
    // The first of the units (sorted by row) on a row or under it.
    const auto fromRow = [](auto from, auto to, int row) {
        return std::lower_bound(from, to, row, [](const TStatedUnit& u, int r) { return u.Row < r; });
    };
    std::vector<const TStatedUnit*> stated;
    bool titled = false;
    const auto first = fromRow(units.cbegin(), units.cend(), above + 1);
    for (auto at = first; at != units.cend() && (at->Row < below || below == Unbounded); ++at) {
        const TStatedUnit& unit = *at;
        if (unit.Sheet)
            continue;
        if (unit.Caption) {
            if (inBand(unit))
                stated.push_back(&unit);
        } else if (unit.Row < top) {
            if (!unit.Note || above < 0) {
                stated.push_back(&unit);
                titled = true;
            }
        } else if (inBand(unit) || (besideLines(unit) && !(unit.Note && underOthers(unit)))) {
            stated.push_back(&unit);
        } else if (unit.Row > bottom && (unit.Note || below == Unbounded) && !underOthers(unit)) {
            stated.push_back(&unit);
        }
    }
    if (!titled) {
        // The nearest row above that states a unit, of a title over the tables above too.
        int nearest = -1;
        const auto end = first;
        for (auto at = end; at != units.cbegin();) {
            --at;
            if (!at->Note && !at->Caption && !at->Sheet) {
                nearest = at->Row;
                break;
            }
        }
        for (auto at = fromRow(units.cbegin(), end, nearest);
             nearest >= 0 && at != end && at->Row == nearest; ++at)
            if (!at->Note && !at->Caption && !at->Sheet)
                stated.push_back(&*at);
    }
    if (std::any_of(stated.cbegin(), stated.cend(), [&](const TStatedUnit* unit) { return overUs(*unit); }))
        std::erase_if(stated, [&](const TStatedUnit* unit) { return overThem(*unit); });
    for (const TStatedUnit& unit : units)
        if (unit.Sheet)
            stated.push_back(&unit);
    TUnitFinding found;
    for (const TStatedUnit* unit : stated) {
        const QString text = unit->Sheet ? view.Sheet().Name : view.Shown(unit->Col, unit->Row);
        const QString where = unit->Sheet ? Refusal::SheetNamePlace() : CellName(unit->Col, unit->Row);
        if (unit->Kind == TUnitReading::TKind::Currency) {
            found.Problem = Refusal::OtherCurrency(where, text);
            return found;
        }
        if (unit->Kind != TUnitReading::TKind::Unit) {
            found.Problem = Refusal::UnreadUnit(where, text);
            return found;
        }
    }
    std::vector<std::pair<int, QString>> digits;  // digits, where
    for (const TStatedUnit* unit : stated)
        digits.emplace_back(unit->Digits, unit->Sheet ? Refusal::SheetNamePlace() : CellName(unit->Col, unit->Row));
    for (const int d : captionUnits)
        digits.emplace_back(d, QStringLiteral("栏目名称"));
    for (const auto& [d, where] : digits)
        if (d != digits.front().first) {
            found.Problem = Refusal::TwoUnits(digits.front().second, digits.front().first, where, d);
            return found;
        }
    found.Digits = digits.empty() ? 0 : digits.front().first;
    return found;
}

}  // namespace Fgn2004::Placing
