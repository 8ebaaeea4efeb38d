// Cell addresses, ranges and the A1 notation of the spreadsheet component. Rows and columns
// are 1-based everywhere.
#pragma once

#include "SheetExport.h"

#include <QString>
#include <cstdint>
#include <optional>

inline constexpr int SheetMaxRows = 65536;
inline constexpr int SheetMaxCols = 256;

struct QV_SHEET_EXPORT TCellPos {
    int Row = 0;
    int Col = 0;
    bool operator==(const TCellPos&) const = default;
    // A key ordered by row, then column.
    std::uint64_t Key() const { return (std::uint64_t(std::uint32_t(Row)) << 32) | std::uint32_t(Col); }
    static TCellPos FromKey(std::uint64_t key) { return {int(key >> 32), int(key & 0xffffffffu)}; }
};

// A rectangle of cells (corners included).
struct QV_SHEET_EXPORT TF1RangeRef {
    int StartRow = 0;
    int StartCol = 0;
    int EndRow = 0;
    int EndCol = 0;
    bool operator==(const TF1RangeRef&) const = default;
    bool Contains(int row, int col) const
    {
        return row >= StartRow && row <= EndRow && col >= StartCol && col <= EndCol;
    }
    bool Intersects(const TF1RangeRef& o) const
    {
        return StartRow <= o.EndRow && o.StartRow <= EndRow && StartCol <= o.EndCol && o.StartCol <= EndCol;
    }
    bool IsSingleCell() const { return StartRow == EndRow && StartCol == EndCol; }
    // The same range with its corners ordered.
    TF1RangeRef Normalized() const;
};

// Column widths: a width of n characters of the standard font is n * 7 + 5 pixels at 96 dpi,
// 15 twips a pixel.
inline int ColumnCharsToTwips(double chars)
{
    return chars <= 0 ? 0 : int((chars * 7 + 5) * 15 + 0.5);
}
inline double ColumnTwipsToChars(int twips)
{
    return twips <= 75 ? 0 : (twips / 15.0 - 5) / 7;
}

// "A", "Z", "AA", ... for 1, 26, 27, ...
QV_SHEET_EXPORT QString ColumnName(int col);
// "D12" or "$D$12".
QV_SHEET_EXPORT QString CellName(int row, int col, bool absolute = false);
// "A1:D4" (a single cell gives "A1").
QV_SHEET_EXPORT QString RangeName(const TF1RangeRef& range);
// Parses "D12", "$D$12", "$A1"; nullopt when the text is not a cell name inside the sheet.
QV_SHEET_EXPORT std::optional<TCellPos> ParseCellName(const QString& text);
// Parses "A1:D4" or a single cell name (corners are ordered).
QV_SHEET_EXPORT std::optional<TF1RangeRef> ParseRangeName(const QString& text);
