// Cell addresses and cell lists of the definitions, and the loading of a report's workbook.
#pragma once

#include <QList>
#include <QString>

class TF1Book;

namespace Levyplan {

struct TCellPos {
    int Col = 0;
    int Row = 0;
};

// A rectangle of cells; Right and Bottom are inclusive.
struct TCellRange {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    // At least one cell, all on the sheet.
    bool IsValid() const { return Left >= 1 && Top >= 1 && Right >= Left && Bottom >= Top; }
    bool Spans() const { return Right > Left || Bottom > Top; }
};

// "AB12" gives column 28, row 12: the leading capitals as a column (A = 1, Z = 26, AA = 27), the
// digits after them as the row; column 0 without a leading capital, row 0 without digits.
TCellPos ParseCell(const QString& text);
// "A1:C5" (blanks allowed around the parts); a single cell without ":".
TCellRange ParseRange(const QString& text);
// "AA10" for (27, 10); empty for a column or row below 1.
QString CellAddress(int col, int row);
// The ranges of a list separated by commas or line breaks; empty items and ranges that are not
// valid (a row or column below 1, a last row above the first) are left out.
QList<TCellRange> ParseCellList(const QString& text);

// Loads the template of a report code into the book: the file F1BOOK/<code>.json of the plug-in's
// folder when it exists and is sound, else the plug-in's own; then the caption overlay and the
// settings of a report book. False, leaving the book as it was, when there is no template.
bool LoadBookResource(TF1Book* book, int code);
// Applies a caption overlay: lines "row,column=text" ("\R" a line break); lines whose row or
// column is not a positive number are skipped. The active cell is kept.
void ApplyCaptionOverlay(TF1Book* book, const QString& overlay);

}  // namespace Levyplan
