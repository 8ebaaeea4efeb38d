// What a book holds apart from its view state: cells, merged areas, sizes, the sheet extent,
// the frozen panes and the print set-up. Kept together so a loaded template replaces it whole.
#pragma once

#include "CellStore.h"
#include "F1Book.h"
#include "Recalc.h"

#include <QColor>
#include <QHash>
#include <array>

inline constexpr int DefaultRowHeightTwips = 270;  // 13.5 points
inline constexpr int DefaultColWidthTwips = 960;   // 8.43 characters
inline constexpr int PaletteSize = 56;

struct TBookContent {
    TBookContent() : Engine(Cells) {}

    TCellStore Cells;
    TRecalcEngine Engine;
    std::vector<TF1RangeRef> Merges;
    QHash<int, int> RowHeights; // twips, where not the default
    QHash<int, int> ColWidths;  // twips, where not the default
    int DefaultRowHeight = DefaultRowHeightTwips;
    int DefaultColWidth = DefaultColWidthTwips;
    int MaxRow = 1;
    int MaxCol = 1;
    int FixedRows = 0;
    int FixedCols = 0;
    int FixedRow = 1;
    int FixedCol = 1;
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    QString Title;
    QString PrintArea;
    TF1PageSetup PageSetup;
    std::array<QColor, PaletteSize> Palette;
    bool PrecisionAsDisplayed = false;
    bool Modified = false;
};

inline bool IsValidCell(int row, int col)
{
    return row >= 1 && row <= SheetMaxRows && col >= 1 && col <= SheetMaxCols;
}

// The standard 56 colours of a new book's palette.
std::array<QColor, PaletteSize> DefaultPalette();
