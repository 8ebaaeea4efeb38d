/*
 * Hides the grid class behind plain QWidget pointers that are cast back unchecked, so the view
 * passed in must be a TF1View.
 */
#include "BookViewHost.h"

#include "F1View.h"

QWidget* CreateBookView(TF1Book* book, QWidget* parent) { return new TF1View(book, parent); }

bool CommitBookViewEdit(QWidget* view) { return static_cast<TF1View*>(view)->CommitEdit(); }

QRect BookRangeRect(QWidget* view, int row1, int col1, int row2, int col2)
{
    auto* grid = static_cast<TF1View*>(view);
    if (!grid->RangeShown(row1, col1, row2, col2))
        return QRect();
    const QRect rect = grid->RangeToPixelsEx(row1, col1, row2, col2);
    // With the viewport at (40, 20) in the view, a range at (0, 0) comes out at (40, 20).
    return rect.translated(grid->viewport()->geometry().topLeft());
}
