// The view of a book: draws its cells with their formats, the headings and the frozen panes,
// lets the user select with mouse and keyboard and edit in the cell. Every change the user makes
// goes through the book's StartEdit and EndEdit, so the owner of the book can refuse or correct
// it. The book is not owned; several views may show one book.
#pragma once

#include "F1Book.h"
#include "SheetPaint.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>
#include <QRect>

class QLineEdit;

class QImage;

class QV_SHEETVIEW_EXPORT TF1View : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TF1View(TF1Book* book, QWidget* parent = nullptr);
    ~TF1View() override;

    TF1Book* Book() const { return m_book; }

    // True when the whole range lies in the visible part of the sheet.
    bool RangeShown(int row1, int col1, int row2, int col2) const;
    // The range's rectangle in the view's client pixels (clipped to nothing when it lies wholly
    // outside the shown part; then the rectangle is empty).
    QRect RangeToPixelsEx(int row1, int col1, int row2, int col2) const;
    // The cell under a point of the client area; nullopt over the headings or beyond the sheet.
    std::optional<TCellPos> CellAt(QPoint point) const;
    // Scrolls so that the cell is visible (frozen cells always are).
    void ShowCell(int row, int col);

    // Puts `text` into every cell of the selection, each through StartEdit/EndEdit (an empty text
    // clears them); cells the owner refuses keep their contents.
    void ReplaceSelection(const QString& text);
    // Copies the selection as tab-separated lines; pastes such lines from the active cell on.
    void Copy() const;
    void Paste();

    // Ends the edit in progress as Enter does, without moving on: true when none was in
    // progress or the cell took what was typed; false when it was refused, the cell still in edit
    // with what was typed and the editor focused (the book's own reason shown here, the owner's
    // by the owner).
    bool CommitEdit();

    // The in-cell editor while editing (for tests and the owner's own keys).
    QLineEdit* CellEditor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Text composed with an input method starts editing like typing does.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Tab and Shift+Tab move between cells, not out of the view.
    bool focusNextPrevChild(bool) override { return false; }

private:
    struct TLayout;
    TLayout Layout() const;
    double Scale() const;
    int HeadingWidth() const;
    int HeadingHeight() const;
    int FirstScrollRow() const;
    int FirstScrollCol() const;
    void SyncScrollBars();
    void ApplySettings();
    void PaintHeadings(QPainter& painter, const TLayout& layout, const QRect& dirty);
    void PaintSelection(QPainter& painter, const TLayout& layout);
    QRect RangeRect(const TLayout& layout, const TF1RangeRef& range) const;
    // What the selection marks on screen: its frames and tints, and the headings it darkens.
    QRegion SelectionMarks(const TLayout& layout) const;
    void SelectionChanged();

    // Selection and navigation.
    void MoveActive(int row, int col, bool extend);
    void SelectTo(int row, int col);
    // Moves the active cell as the key says; false for a key that does not move it. An edit in
    // progress ends first in its own cell, and a refused entry keeps the active cell where it is.
    bool Navigate(QKeyEvent* event);
    TF1RangeRef ActiveArea() const;
    // The first cell after the active area in reading order (row by row, from the end of the
    // sheet on to its start), or before it when `back`, that takes typing, or, without `typing`,
    // any cell that shows and starts its area; nullopt when there is none.
    std::optional<TCellPos> CellInReadingOrder(bool back, bool typing) const;
    // Whether typing into the cell can be taken: in-cell editing is on and the cell is not locked;
    // a cell covered by a merged area, or in a hidden row or column, never takes it.
    bool TakesTyping(int row, int col) const;
    bool IsAreaStart(int row, int col) const;
    // The first cell of the merged area that holds the cell, else the cell itself: where a click
    // or a key that lands anywhere in a merged area puts the cursor.
    TCellPos AreaStartOf(int row, int col) const;

    // Editing.
    bool BeginEdit(bool clear, const QString& typed = QString(), bool arrowsExit = true);
    bool EditCell(int row, int col, const QString& text);
    bool CellProtected(int row, int col) const;
    void EditStateChanged();
    void PlaceEditor();

    // Resizing rows and columns from the headings.
    struct TResize {
        bool Columns = false;
        int Index = 0;
        int Start = 0;
        int StartTwips = 0;
    };
    std::optional<TResize> ResizeHandleAt(QPoint point) const;

    QPointer<TF1Book> m_book;
    QLineEdit* m_editor = nullptr;
    bool m_selecting = false;
    TCellPos m_addedAnchor{1, 1};
    std::optional<TResize> m_resize;
    bool m_updatingScrollBars = false;
    // The selection marks as last painted: a selection change repaints them and the new ones.
    QRegion m_paintedMarks;
};

// The whole sheet (every row and column up to MaxRow and MaxCol, with the headings the book
// shows) as the view draws it, at the book's zoom, for review images.
QV_SHEETVIEW_EXPORT QImage RenderBookImage(TF1Book& book);
