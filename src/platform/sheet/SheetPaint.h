// Drawing of cells: one painter shared by the view and the printer, so the screen and the paper
// show the same thing. Positions are laid out in twips and mapped to device units by a scale.
#pragma once

#include "SheetTypes.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <vector>

#define QV_SHEETVIEW_EXPORT __attribute__((visibility("default")))

class QPainter;
class TF1Book;

// Device units per twip: at 96 dots an inch and 100 % a twip is 1/15 of a pixel.
inline double TwipScale(double dotsPerInch, int zoomPercent)
{
    return dotsPerInch / 1440.0 * zoomPercent / 100.0;
}

// The edges of a run of rows (or columns) in device units, from a given origin: Edge(i) is the
// leading edge of the i-th line of the run and Edge(count) its trailing edge. Edges are rounded
// to whole device units so that neighbouring cells share their borders exactly.
class QV_SHEETVIEW_EXPORT TSheetAxis {
public:
    TSheetAxis() = default;
    // Rows `first`..`last` (or columns when `columns`) of the book.
    TSheetAxis(const TF1Book& book, bool columns, int first, int last, double origin, double scale);
    int First() const { return m_first; }
    int Last() const { return m_first + int(m_edges.size()) - 2; }
    int Count() const { return int(m_edges.size()) - 1; }
    // Leading edge of row/column `index`; lines outside the run (a merged area reaching beyond
    // it) are laid out from its ends.
    int Edge(int index) const;
    int Extent() const { return m_edges.empty() ? 0 : m_edges.back() - m_edges.front(); }
    // The row/column under a device position; First()-1 before, Last()+1 after.
    int IndexAt(int position) const;

private:
    const TF1Book* m_book = nullptr;
    bool m_columns = false;
    double m_scale = 1;
    int m_first = 1;
    std::vector<int> m_edges{0};
};

// A font given in points, sized in device units of `scale` (a point is 20 twips).
QV_SHEETVIEW_EXPORT QFont ScaledFont(QFont font, double scale);

// Size of a row or column in twips.
QV_SHEETVIEW_EXPORT int LineTwips(const TF1Book& book, bool columns, int index);

struct TSheetPaintOptions {
    bool GridLines = true;                 // light lines between cells that have no border
    QColor GridColor = QColor(0xC0, 0xC0, 0xC0);
    QColor Background = QColor(Qt::white); // cells without a fill of their own
};

// Draws the cells `range` of the book with the rows and columns laid out by the two axes
// (which must cover the range). Merged areas that cross the range are drawn whole and clipped.
// A locked cell that belongs to the form's grid (it has a border) and has no fill of its own is
// shaded with palette entry 24, the colour the reports give to cells the user cannot fill in.
QV_SHEETVIEW_EXPORT void PaintCells(QPainter& painter, const TF1Book& book, const TF1RangeRef& range,
                                    const TSheetAxis& rows, const TSheetAxis& cols, double scale,
                                    const TSheetPaintOptions& options);

// The palette slot that shades locked cells.
inline constexpr int LockedCellPaletteIndex = 24;
