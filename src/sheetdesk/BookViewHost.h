// Where the edit window meets the grid: the view of its book and the place of a cell range in
// that view.
#pragma once

#include <QRect>

class TF1Book;
class QWidget;

QWidget* CreateBookView(TF1Book* book, QWidget* parent);
// Ends the view's edit in progress as Enter does, without moving on; false when it was refused
// (the cell stays in edit with what was typed and its message shown).
bool CommitBookViewEdit(QWidget* view);
// The range's rectangle in the view widget's coordinates; an invalid rectangle when the range
// is not wholly in view.
QRect BookRangeRect(QWidget* view, int row1, int col1, int row2, int col2);
