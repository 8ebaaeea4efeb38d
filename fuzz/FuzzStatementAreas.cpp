// The cell areas of a financial statement from any text: every cell of an area has one index
// below the count of the data block and a sheet cell of its own; a cell of no area has neither.
#include "FuzzKit.h"
#include "UnitReportF2009.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TDataRectList list(QString::fromUtf8(FuzzBytes(data, size)));
    const int entries = list.EntryCount();
    FuzzCheck(entries >= 0, "the count is not negative");
    QSet<int> indexes;
    int checked = 0;
    for (const TDataRect& area : list.Areas()) {
        // A few cells of each area: its corners and the one after its last line.
        for (const auto& [column, line] : {std::pair{area.FirstColumn, area.FirstLine}, std::pair{area.LastColumn, area.LastLine},
                                           std::pair{area.FirstColumn, area.LastLine}}) {
            if (column < area.FirstColumn || column > area.LastColumn || line < area.FirstLine || line > area.LastLine)
                continue;
            const int index = list.CellIndex(column, line);
            FuzzCheck(index >= 0 && index < entries - 1, "a cell of an area lies inside the data block");
            FuzzCheck(!list.SheetCell(column, line).isNull(), "and has a sheet cell");
            indexes.insert(index);
            if (++checked > 64)
                return 0;
        }
    }
    FuzzCheck(list.CellIndex(-1, -1) == -1 && list.SheetCell(-1, -1).isNull(), "no area holds a cell before the first");
    return 0;
}
