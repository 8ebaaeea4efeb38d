// Where the edit window meets the grid: the view of its book, the place of a cell range in that
// view, and the printed pages of a book.
#pragma once

#include <QRect>

class TF1Book;
class QPainter;
class QPrinter;
class QWidget;

QWidget* CreateBookView(TF1Book* book, QWidget* parent);
// The range's rectangle in the view's coordinates; an invalid rectangle when it is not in view.
QRect BookRangeRect(QWidget* view, int row1, int col1, int row2, int col2);

// The number of pages the book prints on the printer (at least 1 for a book with cells).
int BookPageCount(TF1Book* book, QPrinter& printer);
// Paints one printed page (1-based) with a painter begun on the printer.
void PaintBookPage(TF1Book* book, QPainter& painter, QPrinter& printer, int page);
