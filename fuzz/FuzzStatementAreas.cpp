// The cell areas of a financial statement from any text: every cell of an area has an index
// inside the data block and, when the area's first cell names one, a sheet cell; a cell of no
// area has neither.
#include "FuzzKit.h"
#include "UnitReportF2009.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TDataRectList list(QString::fromUtf8(FuzzBytes(data, size)));
    const int entries = list.EntryCount();
    FuzzCheck(entries >= 0, "the count is not negative");
    const auto holds = [](const TDataRect& area, int column, int line) {
        return column >= area.FirstColumn && column <= area.LastColumn && line >= area.FirstLine && line <= area.LastLine;
    };
    int checked = 0;
    for (const TDataRect& area : list.Areas()) {
        // A few cells of each area: its first and last cells and the first column's last line.
        for (const std::pair<int, int>& cell : {std::pair{area.FirstColumn, area.FirstLine}, std::pair{area.LastColumn, area.LastLine},
                                                std::pair{area.FirstColumn, area.LastLine}}) {
            const int column = cell.first, line = cell.second;
            if (!holds(area, column, line))
                continue;
            const int index = list.CellIndex(column, line);
            FuzzCheck(index >= 0 && index < entries - 1, "a cell of an area lies inside the data block");
            // Areas may overlap: the first that holds the cell places it.
            const TDataRect& first = *std::find_if(list.Areas().begin(), list.Areas().end(),
                                                   [&](const TDataRect& a) { return holds(a, column, line); });
            FuzzCheck(first.Origin.isNull() || !list.SheetCell(column, line).isNull(), "and a sheet cell");
            if (++checked > 64)
                return 0;
        }
    }
    if (std::none_of(list.Areas().begin(), list.Areas().end(), [&](const TDataRect& area) { return holds(area, -1, -1); }))
        FuzzCheck(list.CellIndex(-1, -1) == -1 && list.SheetCell(-1, -1).isNull(), "a cell of no area has no index");
    return 0;
}
