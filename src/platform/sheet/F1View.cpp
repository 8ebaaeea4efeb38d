// The view's layout, drawing, scrolling, selection and navigation. Editing is in F1ViewEdit.cpp.
#include "F1View.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ResizeGrip = 3;   // pixels either side of a heading's edge that start a resize
// Rows moved for each wheel notch, which Qt reports as an angle delta of 120.
constexpr int WheelRows = 3;

// Any setting other than F1On and F1Off means the bar shows only when its range holds more than
// one value.
Qt::ScrollBarPolicy ScrollPolicy(int show)
{
    return show == F1On ? Qt::ScrollBarAlwaysOn : show == F1Off ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
}

}  // namespace

// Where the rows and columns of the view lie: the headings, then the frozen rows (columns), then
// the scrolled ones from the first scrolled row (column) down to the last one that shows.
struct TF1View::TLayout {
    // Width of the row headings, 0 when they are hidden; the cells begin at this x. HeadH does the
    // same for y.
    int HeadW = 0;
    int HeadH = 0;
    // The two frozen axes mean something only while their HasFrozen flag is set, so test the flag
    // before using either.
    TSheetAxis FrozenRows;
    TSheetAxis FrozenCols;
    TSheetAxis Rows;
    TSheetAxis Cols;
    bool HasFrozenRows = false;
    bool HasFrozenCols = false;

    // A row that lies in neither part gets the scrolled axis too; ask RowShown first where the
    // difference matters.
    const TSheetAxis& RowAxis(int row) const
    {
        return HasFrozenRows && row >= FrozenRows.First() && row <= FrozenRows.Last() ? FrozenRows : Rows;
    }
    const TSheetAxis& ColAxis(int col) const
    {
        return HasFrozenCols && col >= FrozenCols.First() && col <= FrozenCols.Last() ? FrozenCols : Cols;
    }
    // The frozen and scrolled rows need not meet. With rows 1 to 2 frozen and row 10 first in the
    // scrolled part, row 5 is not shown. A row that is only partly visible counts as shown.
    bool RowShown(int row) const
    {
        return (HasFrozenRows && row >= FrozenRows.First() && row <= FrozenRows.Last()) ||
               (row >= Rows.First() && row <= Rows.Last());
    }
    bool ColShown(int col) const
    {
        return (HasFrozenCols && col >= FrozenCols.First() && col <= FrozenCols.Last()) ||
               (col >= Cols.First() && col <= Cols.Last());
    }
};

// A null book is accepted: nothing is connected to it, and the view then paints only a plain
// background.
TF1View::TF1View(TF1Book* book, QWidget* parent) : QAbstractScrollArea(parent), m_book(book)
{
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a heading's edge.
    viewport()->setMouseTracking(true);
    // As a child of the viewport the editor takes the same coordinates as the cell rectangles and
    // is deleted with the viewport.
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
    // textEdited comes only from the user's typing, not from setText, so text put into the editor
    // by code does not come back to the book through here.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_book && m_book->IsEditing())
            m_book->SetEditText(text);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // SyncScrollBars sets range and value itself, which also fires valueChanged. The flag
        // keeps those changes from being written back to the book as if the user had scrolled.
        if (!m_updatingScrollBars && m_book)
            m_book->SetTopRow(value);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingScrollBars && m_book)
            m_book->SetLeftCol(value);
    });
    if (m_book) {
        // While the owner has Repaint off (a bulk fill), changes wait for it to come back on.
        auto refresh = [this] {
            if (!m_book->Repaint())
                return;
            // The bars come first: under the as-needed policy a new range can show or hide a bar
            // and so change the size of the viewport.
            SyncScrollBars();
            PlaceEditor();
            viewport()->update();
        };
        connect(m_book, &TF1Book::ContentsChanged, this, refresh);
        // The scroll bar policies are applied even while Repaint is off; only the redraw waits.
        connect(m_book, &TF1Book::ViewChanged, this, [this, refresh] {
            ApplySettings();
            refresh();
        });
        connect(m_book, &TF1Book::OnTopLeftChanged, this, refresh);
        // A change of selection does not go through refresh: it repaints just the marks, not the
        // whole viewport.
        connect(m_book, &TF1Book::OnSelChange, this, &TF1View::SelectionChanged);
        connect(m_book, &TF1Book::EditStateChanged, this, &TF1View::EditStateChanged);
        ApplySettings();
        SyncScrollBars();
        // Called once by hand, because any signal the book sent before this view was connected has
        // been missed.
        EditStateChanged();
    }
}

TF1View::~TF1View() = default;

// The factor that turns the book's twips into pixels on this screen at the book's zoom; dividing
// by it turns pixels back into twips, as mouseMoveEvent does.
double TF1View::Scale() const
{
    return TwipScale(logicalDpiX(), m_book ? m_book->ViewScale() : 100);
}

int TF1View::HeadingHeight() const
{
    if (!m_book || !m_book->ShowColHeading())
        return 0;
    // The book's height scales with the zoom but never falls below the height of the widget's font
    // plus 2 pixels.
    return std::max(int(std::lround(m_book->HdrHeight() * Scale())), fontMetrics().height() + 2);
}

int TF1View::HeadingWidth() const
{
    if (!m_book || !m_book->ShowRowHeading())
        return 0;
    // Measured on the largest row number in the sheet, not the largest one showing, so the cells
    // do not shift sideways while scrolling.
    const int digits = fontMetrics().horizontalAdvance(QString::number(m_book->MaxRow())) + 8;
    return std::max(int(std::lround(m_book->HdrWidth() * Scale())), digits);
}

// The top row can name a row inside or above the frozen block, and those must not be drawn twice.
// With rows 1 to 2 frozen and a top row of 1, the scrolled part begins at max(1, 3) = 3. Needs a
// book.
int TF1View::FirstScrollRow() const
{
    const int frozenEnd = m_book->FixedRows() > 0 ? m_book->FixedRow() + m_book->FixedRows() : 1;
    return std::max(m_book->TopRow(), frozenEnd);
}

int TF1View::FirstScrollCol() const
{
    const int frozenEnd = m_book->FixedCols() > 0 ? m_book->FixedCol() + m_book->FixedCols() : 1;
    return std::max(m_book->LeftCol(), frozenEnd);
}

// Worked out afresh from the book and the viewport size on each call, with nothing cached, so a
// layout held across a change to the book is out of date. Without a book all its parts are empty.
TF1View::TLayout TF1View::Layout() const
{
    TLayout l;
    if (!m_book)
        return l;
    const double scale = Scale();
    l.HeadW = HeadingWidth();
    l.HeadH = HeadingHeight();
    // The running start of the next part: past the headings at first, then moved on by the extent
    // of the frozen lines.
    int y = l.HeadH, x = l.HeadW;
    if (m_book->FixedRows() > 0) {
        l.HasFrozenRows = true;
        // A frozen block set to run past the end of the sheet is cut at the last row.
        const int last = std::min(m_book->FixedRow() + m_book->FixedRows() - 1, m_book->MaxRow());
        l.FrozenRows = TSheetAxis(*m_book, false, m_book->FixedRow(), last, y, scale);
        y += l.FrozenRows.Extent();
    }
    if (m_book->FixedCols() > 0) {
        l.HasFrozenCols = true;
        const int last = std::min(m_book->FixedCol() + m_book->FixedCols() - 1, m_book->MaxCol());
        l.FrozenCols = TSheetAxis(*m_book, true, m_book->FixedCol(), last, x, scale);
        x += l.FrozenCols.Extent();
    }
    // The scrolled part: as many lines as start inside the viewport.
    auto lastShown = [&](bool columns, int first, int start, int limit, int end) {
        // Summed as a double, so that the rounding of single lines does not add up over a long
        // run.
        double pos = start;
        int i = first;
        // A line counts if it starts before the limit, even if it is then cut off. With lines of
        // 20 pixels, a start of 20 and a limit of 70, lines start at 20, 40 and 60, so three are
        // taken and the third is cut.
        while (i <= end && pos < limit) {
            pos += LineTwips(*m_book, columns, i) * scale;
            ++i;
        }
        // When the headings and frozen lines leave no room, this is first - 1, an empty range.
        return i - 1;
    };
    const int firstRow = FirstScrollRow(), firstCol = FirstScrollCol();
    l.Rows = TSheetAxis(*m_book, false, firstRow,
                        lastShown(false, firstRow, y, viewport()->height(), m_book->MaxRow()), y, scale);
    l.Cols = TSheetAxis(*m_book, true, firstCol,
                        lastShown(true, firstCol, x, viewport()->width(), m_book->MaxCol()), x, scale);
    return l;
}

void TF1View::ApplySettings()
{
    setHorizontalScrollBarPolicy(ScrollPolicy(m_book->ShowHScrollBar()));
    setVerticalScrollBarPolicy(ScrollPolicy(m_book->ShowVScrollBar()));
}

// The bars count in rows and columns, not pixels: a value is the number of the first scrolled
// line. The minimum is the first line after the frozen block.
void TF1View::SyncScrollBars()
{
    if (!m_book)
        return;
    m_updatingScrollBars = true;
    const TLayout l = Layout();
    const int rowMin = m_book->FixedRows() > 0 ? m_book->FixedRow() + m_book->FixedRows() : 1;
    const int colMin = m_book->FixedCols() > 0 ? m_book->FixedCol() + m_book->FixedCols() : 1;
    // One less than the lines counted, as the last is often cut off, but at least 1 so that paging
    // always moves.
    const int rowsShown = std::max(1, l.Rows.Count() - 1);
    const int colsShown = std::max(1, l.Cols.Count() - 1);
    // Everything fits only if the last row is reached, its lower edge lies inside the viewport and
    // nothing is scrolled off the top. The range then shrinks to a single value, and an as-needed
    // bar disappears.
    const bool rowsFit = l.Rows.Last() >= m_book->MaxRow() && l.Rows.Edge(l.Rows.Last() + 1) <= viewport()->height() &&
                         FirstScrollRow() == rowMin;
    const bool colsFit = l.Cols.Last() >= m_book->MaxCol() && l.Cols.Edge(l.Cols.Last() + 1) <= viewport()->width() &&
                         FirstScrollCol() == colMin;
    // With 100 rows, none frozen and 11 counted in the viewport, rowsShown is 10 and the maximum
    // 91, which leaves rows 91 to 100 on the last page.
    verticalScrollBar()->setRange(rowMin, rowsFit ? rowMin : std::max(rowMin, m_book->MaxRow() - rowsShown + 1));
    verticalScrollBar()->setPageStep(rowsShown);
    // QScrollBar clamps a value outside its range. As the flag is still set, the clamped value
    // does not reach the book.
    verticalScrollBar()->setValue(FirstScrollRow());
    horizontalScrollBar()->setRange(colMin, colsFit ? colMin : std::max(colMin, m_book->MaxCol() - colsShown + 1));
    horizontalScrollBar()->setPageStep(colsShown);
    horizontalScrollBar()->setValue(FirstScrollCol());
    m_updatingScrollBars = false;
}

void TF1View::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many lines fit, and with it both ranges and the page steps.
    SyncScrollBars();
    PlaceEditor();
}

void TF1View::scrollContentsBy(int, int)
{
    // The headings and frozen lines stand still while the rest moves, so the old pixels cannot
    // simply be shifted; the whole viewport is drawn again.
    viewport()->update();
}

bool TF1View::viewportEvent(QEvent* event)
{
    // Returning true marks the event as handled, so the base class does nothing with it.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

// --- drawing -------------------------------------------------------------------------------------

void TF1View::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Whatever the cells do not cover, past the last row and column, keeps this colour.
    painter.fillRect(viewport()->rect(), m_book ? m_book->ExtraColor() : palette().color(QPalette::Window));
    if (!m_book)
        return;
    const TLayout l = Layout();
    const double scale = Scale();
    const QRect dirty = event->rect();
    // Taken from the region, not from its bounding rectangle. If a column heading and a cell in
    // row 40 need repainting, event->rect() spans all the rows between, while this covers row 40
    // alone. It is empty when only headings are touched.
    const QRect dirtyCells =
        (event->region() & QRect(l.HeadW, l.HeadH, viewport()->width(), viewport()->height())).boundingRect();
    TSheetPaintOptions options;
    options.Background = m_book->BackColor();
    // Only the rows the repaint reaches are drawn, with one more on either side for the borders
    // that lie across their edges; every column is, for text running on over its neighbours.
    // Anything drawn beyond the headings' edge is covered by the headings.
    auto dirtyRows = [&](const TSheetAxis& rows) {
        // A repaint that lies wholly in the other pane can give an index outside this axis;
        // clamping keeps the range within the rows the axis holds.
        const int first = std::clamp(rows.IndexAt(dirtyCells.top()), rows.First(), rows.Last());
        const int last = std::clamp(rows.IndexAt(dirtyCells.bottom()), rows.First(), rows.Last());
        return std::pair(std::max(rows.First(), first - 1), std::min(rows.Last(), last + 1));
    };
    auto pane = [&](const TSheetAxis& rows, const TSheetAxis& cols) {
        if (rows.Count() <= 0 || cols.Count() <= 0 || dirtyCells.isEmpty())
            return;
        const auto [first, last] = dirtyRows(rows);
        PaintCells(painter, *m_book, {first, cols.First(), last, cols.Last()}, rows, cols, scale, options);
    };
    // Up to four panes: the frozen corner, the frozen rows beside it, the frozen columns below it
    // and the scrolled cells. Each pairs one row axis with one column axis.
    if (l.HasFrozenRows && l.HasFrozenCols)
        pane(l.FrozenRows, l.FrozenCols);
    if (l.HasFrozenRows)
        pane(l.FrozenRows, l.Cols);
    if (l.HasFrozenCols)
        pane(l.Rows, l.FrozenCols);
    pane(l.Rows, l.Cols);

    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    // Drawn on the last pixel before the first scrolled row, so it takes no room of its own in the
    // layout.
    if (l.HasFrozenRows && l.FrozenRows.Count() > 0)
        painter.drawLine(l.HeadW, l.Rows.Edge(l.Rows.First()) - 1, viewport()->width(), l.Rows.Edge(l.Rows.First()) - 1);
    if (l.HasFrozenCols && l.FrozenCols.Count() > 0)
        painter.drawLine(l.Cols.Edge(l.Cols.First()) - 1, l.HeadH, l.Cols.Edge(l.Cols.First()) - 1, viewport()->height());
    if (m_book->ShowSelections() != F1Off)
        PaintSelection(painter, l);
    PaintHeadings(painter, l, dirty);
    // Kept for SelectionChanged, which has to clear these marks once the selection has moved on.
    m_paintedMarks = SelectionMarks(l);
}

// The region in which the selection shows: its frames and tints, and the marked headings. It must
// cover everything PaintSelection and PaintHeadings draw for the selection; anything outside it
// would stay on the screen when the selection moves.
QRegion TF1View::SelectionMarks(const TLayout& l) const
{
    QRegion marks;
    const QRect cells(l.HeadW, l.HeadH, viewport()->width(), viewport()->height());
    // The frames are drawn with a pen of two pixels centred on the edges.
    auto frame = [&](const TF1RangeRef& range) { marks += RangeRect(l, range).adjusted(-2, -2, 2, 2) & cells; };
    if (m_book->ShowSelections() != F1Off) {
        for (int i = 0; i < m_book->SelectionCount(); ++i)
            frame(m_book->SelectionEx(i));
        frame(ActiveArea());
    }
    // The headings follow the last range only, the same one PaintHeadings marks.
    const TF1RangeRef sel = m_book->SelectionEx(m_book->SelectionCount() - 1);
    const QRect rect = RangeRect(l, sel);
    // The strip of column headings above the range, cut to the heading area so that a range
    // reaching off the viewport adds no more than can be seen.
    if (l.HeadH > 0)
        marks += QRect(QPoint(rect.left(), 0), QPoint(rect.right(), l.HeadH - 1)) & QRect(l.HeadW, 0, viewport()->width(), l.HeadH);
    if (l.HeadW > 0)
        marks += QRect(QPoint(0, rect.top()), QPoint(l.HeadW - 1, rect.bottom())) & QRect(0, l.HeadH, l.HeadW, viewport()->height());
    return marks;
}

void TF1View::SelectionChanged()
{
    if (!m_book)
        return;
    // The old marks have to be wiped and the new ones drawn, so both regions are repainted; the
    // cells between them are left alone.
    viewport()->update(m_paintedMarks.united(SelectionMarks(Layout())));
}

void TF1View::PaintSelection(QPainter& painter, const TLayout& l)
{
    painter.save();
    // Keeps tints and frames off the headings; restore() at the end lifts the clip again for
    // PaintHeadings.
    painter.setClipRect(QRect(l.HeadW, l.HeadH, viewport()->width(), viewport()->height()));
    const QColor tint(0x33, 0x66, 0xCC, 48);
    for (int i = 0; i < m_book->SelectionCount(); ++i) {
        const TF1RangeRef s = m_book->SelectionEx(i);
        // A single cell gets no tint. The tint is translucent, so the cells' text shows through,
        // and ranges that overlap look darker where they do.
        if (s.IsSingleCell())
            continue;
        const QRect rect = RangeToPixelsEx(s.StartRow, s.StartCol, s.EndRow, s.EndCol);
        painter.fillRect(rect, tint);
    }
    const TF1RangeRef active = ActiveArea();
    const QRect activeRect = RangeToPixelsEx(active.StartRow, active.StartCol, active.EndRow, active.EndCol);
    const TF1RangeRef first = m_book->SelectionEx(m_book->SelectionCount() - 1);
    if (!first.IsSingleCell()) {
        painter.fillRect(activeRect, m_book->BackColor());
        painter.setPen(QPen(QColor(0x1F, 0x4E, 0x99), 1));
        painter.drawRect(RangeToPixelsEx(first.StartRow, first.StartCol, first.EndRow, first.EndCol));
    }
    painter.setPen(QPen(QColor(0x1F, 0x4E, 0x99), 2));
    painter.drawRect(activeRect.adjusted(0, 0, 0, 0));
    painter.restore();
}

void TF1View::PaintHeadings(QPainter& painter, const TLayout& l, const QRect& dirty)
{
    if (l.HeadW == 0 && l.HeadH == 0)
        return;
    const QColor face = palette().color(QPalette::Button);
    const QColor line = palette().color(QPalette::Mid);
    const QColor marked = face.darker(115);
    const TF1RangeRef sel = m_book->SelectionEx(m_book->SelectionCount() - 1);
    // Headings use the widget's font family at 9 points, scaled by the same factor as the row
    // heights and column widths.
    QFont font = this->font();
    font.setPointSizeF(9);
    font = ScaledFont(font, Scale());
    painter.setFont(font);
    auto heading = [&](const QRect& rect, const QString& text, bool isMarked) {
        if (!rect.intersects(dirty))
            return;
        painter.fillRect(rect, isMarked ? marked : face);
        painter.setPen(line);
        // Only the right and bottom edges are drawn, so neighbouring headings share one line
        // instead of showing two.
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect, Qt::AlignCenter, text);
    };
    if (l.HeadH > 0) {
        for (const TSheetAxis* axis : {&l.FrozenCols, &l.Cols}) {
            if (axis == &l.FrozenCols && !l.HasFrozenCols)
                continue;
            for (int c = axis->First(); c <= axis->Last(); ++c) {
                const QRect rect(QPoint(axis->Edge(c), 0), QPoint(axis->Edge(c + 1) - 1, l.HeadH - 1));
                // A hidden column has both edges at the same pixel: with 60 and 60 the rectangle
                // runs from 60 to 59, its width is 0 and no heading is drawn.
                if (rect.width() > 0)
                    heading(rect, ColumnName(c), c >= sel.StartCol && c <= sel.EndCol);
            }
        }
    }
    if (l.HeadW > 0) {
        for (const TSheetAxis* axis : {&l.FrozenRows, &l.Rows}) {
            if (axis == &l.FrozenRows && !l.HasFrozenRows)
                continue;
            for (int r = axis->First(); r <= axis->Last(); ++r) {
                const QRect rect(QPoint(0, axis->Edge(r)), QPoint(l.HeadW - 1, axis->Edge(r + 1) - 1));
                if (rect.height() > 0)
                    heading(rect, QString::number(r), r >= sel.StartRow && r <= sel.EndRow);
            }
        }
    }
    // The corner where the two strips meet has no text; a click on it selects the whole sheet.
    if (l.HeadW > 0 && l.HeadH > 0)
        heading(QRect(0, 0, l.HeadW, l.HeadH), QString(), false);
}

// --- geometry ------------------------------------------------------------------------------------

bool TF1View::RangeShown(int row1, int col1, int row2, int col2) const
{
    if (!m_book)
        return false;
    const TF1RangeRef r = TF1RangeRef{row1, col1, row2, col2}.Normalized();
    const TLayout l = Layout();
    // Only the corners are tested. A range that runs from the frozen rows into the scrolled ones
    // counts as shown even if rows between them are scrolled away.
    if (!l.RowShown(r.StartRow) || !l.RowShown(r.EndRow) || !l.ColShown(r.StartCol) || !l.ColShown(r.EndCol))
        return false;
    const QRect rect = RangeToPixelsEx(r.StartRow, r.StartCol, r.EndRow, r.EndCol);
    // Only the far edges can be cut off, since scrolling goes by whole lines. right() and bottom()
    // are the last pixels inside the rectangle, hence the strict comparison.
    return rect.right() < viewport()->width() && rect.bottom() < viewport()->height();
}

QRect TF1View::RangeToPixelsEx(int row1, int col1, int row2, int col2) const
{
    if (!m_book)
        return {};
    // Works out a new layout for each call; code that already holds one should call RangeRect.
    return RangeRect(Layout(), {row1, col1, row2, col2});
}

// Each corner is looked up on its own axis, so a range that crosses the freeze line stretches from
// the frozen part into the scrolled one. Edge(i + 1) is where the next line begins and QRect
// corners are inclusive, hence the - 1: edges at 40 and 100 give pixels 40 to 99.
QRect TF1View::RangeRect(const TLayout& l, const TF1RangeRef& range) const
{
    const TF1RangeRef r = range.Normalized();
    return QRect(QPoint(l.ColAxis(r.StartCol).Edge(r.StartCol), l.RowAxis(r.StartRow).Edge(r.StartRow)),
                 QPoint(l.ColAxis(r.EndCol).Edge(r.EndCol + 1) - 1, l.RowAxis(r.EndRow).Edge(r.EndRow + 1) - 1));
}

// Gives no cell for a point on the headings or off the sheet, so callers can use a returned row
// and column without checking them again.
std::optional<TCellPos> TF1View::CellAt(QPoint point) const
{
    if (!m_book)
        return std::nullopt;
    const TLayout l = Layout();
    if (point.x() < l.HeadW || point.y() < l.HeadH)
        return std::nullopt;
    auto index = [](const TSheetAxis& frozen, bool hasFrozen, const TSheetAxis& scrolled, int pos) {
        // Up to its far edge the frozen part takes the point; past it, the scrolled axis does.
        if (hasFrozen && frozen.Count() > 0 && pos < frozen.Edge(frozen.Last() + 1))
            return frozen.IndexAt(pos);
        return scrolled.IndexAt(pos);
    };
    const int row = index(l.FrozenRows, l.HasFrozenRows, l.Rows, point.y());
    const int col = index(l.FrozenCols, l.HasFrozenCols, l.Cols, point.x());
    if (row < 1 || col < 1 || row > m_book->MaxRow() || col > m_book->MaxCol())
        return std::nullopt;
    return TCellPos{row, col};
}

void TF1View::ShowCell(int row, int col)
{
    if (!m_book)
        return;
    const TLayout l = Layout();
    // Frozen lines are always on view, so their direction is not scrolled.
    const bool frozenRow = l.HasFrozenRows && row >= l.FrozenRows.First() && row <= l.FrozenRows.Last();
    const bool frozenCol = l.HasFrozenCols && col >= l.FrozenCols.First() && col <= l.FrozenCols.Last();
    // The first scrolled line that leaves `target` inside the viewport: `target` itself when it
    // lies before the scrolled part, else the current first line moved on until the target's far
    // edge fits.
    const double scale = Scale();
    auto firstToShow = [&](bool columns, const TSheetAxis& axis, int first, int target, int limit) {
        if (target < axis.First())
            return target;
        // Here end becomes the target's far edge, and lines are then dropped from the top until it
        // fits. With rows of 20 pixels, first 5 at y 20, target 10 and limit 100, end is 140;
        // dropping rows 5 and 6 brings it to 100, and 7 is returned.
        double end = axis.Edge(first);
        for (int i = first; i <= target; ++i)
            end += LineTwips(*m_book, columns, i) * scale;
        // Stopping at the target matters when it is larger than the viewport: it then becomes the
        // first line instead of being scrolled past.
        while (end > limit && first < target)
            end -= LineTwips(*m_book, columns, first++) * scale;
        return first;
    };
    if (!frozenRow)
        m_book->SetTopRow(firstToShow(false, l.Rows, FirstScrollRow(), row, viewport()->height()));
    if (!frozenCol)
        m_book->SetLeftCol(firstToShow(true, l.Cols, FirstScrollCol(), col, viewport()->width()));
}

// The merged area around the active cell, or the cell alone. Needs a book.
TF1RangeRef TF1View::ActiveArea() const
{
    const int row = m_book->Row(), col = m_book->Col();
    if (const auto merge = m_book->MergedRangeAt(row, col))
        return *merge;
    return {row, col, row, col};
}

// --- mouse ---------------------------------------------------------------------------------------

std::optional<TF1View::TResize> TF1View::ResizeHandleAt(QPoint point) const
{
    if (!m_book || !m_book->AllowResize())
        return std::nullopt;
    const TLayout l = Layout();
    // Finds the line whose far edge is near the position. 0 can stand for none because rows and
    // columns count from 1. Of several edges within the grip the first wins, so beside a hidden
    // column the one before it is resized.
    auto near = [&](const TSheetAxis& axis, bool has, int pos) -> int {
        if (!has)
            return 0;
        for (int i = axis.First(); i <= axis.Last(); ++i)
            if (std::abs(axis.Edge(i + 1) - pos) <= ResizeGrip)
                return i;
        return 0;
    };
    // Only the column headings count here, without the corner; the rows below work the same way
    // down the left side.
    if (point.y() < l.HeadH && point.x() >= l.HeadW) {
        int col = near(l.FrozenCols, l.HasFrozenCols, point.x());
        if (!col)
            col = near(l.Cols, true, point.x());
        if (col)
            return TResize{true, col, point.x(), m_book->ColWidthTwips(col)};
    }
    if (point.x() < l.HeadW && point.y() >= l.HeadH) {
        int row = near(l.FrozenRows, l.HasFrozenRows, point.y());
        if (!row)
            row = near(l.Rows, true, point.y());
        if (row)
            return TResize{false, row, point.y(), m_book->RowHeight(row)};
    }
    return std::nullopt;
}

void TF1View::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (!m_book || event->button() != Qt::LeftButton)
        return;
    // The assignment is meant: the handle found, or none, becomes the current resize. It comes
    // before CommitEdit, so dragging an edge does not end an edit in progress.
    if ((m_resize = ResizeHandleAt(event->pos())))
        return;
    // A refused entry stays in edit, and the click then changes no selection.
    if (!CommitEdit())
        return;
    const TLayout l = Layout();
    const QPoint p = event->pos();
    // A click on a heading selects the whole column or row.
    if (p.y() < l.HeadH || p.x() < l.HeadW) {
        // CellAt gives nothing on the headings, so the point is first moved to the nearest edge of
        // the cell area; this finds the column below or the row beside the heading.
        const auto cell = CellAt(QPoint(std::max(p.x(), l.HeadW), std::max(p.y(), l.HeadH)));
        if (!cell)
            return;
        if (p.y() < l.HeadH && p.x() >= l.HeadW)
            m_book->SetSelection(1, cell->Col, m_book->MaxRow(), cell->Col);
        else if (p.x() < l.HeadW && p.y() >= l.HeadH)
            m_book->SetSelection(cell->Row, 1, cell->Row, m_book->MaxCol());
        else
            m_book->SetSelection(1, 1, m_book->MaxRow(), m_book->MaxCol());
        // m_selecting stays off, so dragging on from a heading does not change the selection.
        return;
    }
    const auto point = CellAt(p);
    if (!point)
        return;
    // Anywhere in a merged area chooses its first cell, which holds what the area shows: what is
    // typed, the commands over the cell, its help and Delete all go there.
    const TCellPos cell = AreaStartOf(point->Row, point->Col);
    // The clicked cell itself is passed, not the start of its area, as SelectTo widens the range
    // over merged areas.
    if (event->modifiers() & Qt::ShiftModifier) {
        SelectTo(point->Row, point->Col);
    } else if (event->modifiers() & Qt::ControlModifier) {
        const TF1RangeRef area = m_book->MergedRangeAt(cell.Row, cell.Col).value_or(TF1RangeRef{cell.Row, cell.Col, cell.Row, cell.Col});
        m_book->AddSelection(area.StartRow, area.StartCol, area.EndRow, area.EndCol);
        // The fixed corner of the added range, which SelectTo uses for as long as there is more
        // than one range.
        m_addedAnchor = cell;
    } else {
        m_book->SetActiveCell(cell.Row, cell.Col);
    }
    m_selecting = true;
}

void TF1View::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_book)
        return;
    if (m_resize) {
        // Measured from where the drag began and added to the size it began with, so rounding does
        // not pile up from one move to the next. At a scale of 0.1, 30 pixels add 300 twips. A
        // size cannot go below 0, which hides the line.
        const int delta = (m_resize->Columns ? event->pos().x() : event->pos().y()) - m_resize->Start;
        const int twips = std::max(0, m_resize->StartTwips + int(std::lround(delta / Scale())));
        if (m_resize->Columns)
            m_book->SetColWidthTwips(m_resize->Index, twips);
        else
            m_book->SetRowHeight(m_resize->Index, twips);
        return;
    }
    // With no drag under way a move only sets the cursor, to show where a heading can be resized.
    if (!(event->buttons() & Qt::LeftButton) || !m_selecting) {
        const auto handle = ResizeHandleAt(event->pos());
        viewport()->setCursor(!handle ? Qt::ArrowCursor : handle->Columns ? Qt::SplitHCursor : Qt::SplitVCursor);
        return;
    }
    // Off the cells the selection stays as it was last.
    if (const auto cell = CellAt(event->pos()))
        SelectTo(cell->Row, cell->Col);
}

void TF1View::mouseReleaseEvent(QMouseEvent*)
{
    m_selecting = false;
    m_resize.reset();
}

void TF1View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_book || event->button() != Qt::LeftButton)
        return;
    const auto point = CellAt(event->pos());
    if (!point)
        return;
    const TCellPos cell = AreaStartOf(point->Row, point->Col);
    // The signal goes first, because a handler may open the edit itself; the default edit starts
    // only if none is open afterwards.
    emit m_book->OnDblClick(cell.Row, cell.Col);
    if (!m_book->IsEditing())
        BeginEdit(false, QString(), false);
}

void TF1View::wheelEvent(QWheelEvent* event)
{
    if (!m_book)
        return;
    // A positive delta, the wheel turned away from the user, leads to lower rows: from row 20 one
    // notch gives 20 - 3 = 17. Division drops anything short of a whole notch.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Using the bar's own limits keeps the wheel from going further than the bar can.
    const int rowMin = verticalScrollBar()->minimum(), rowMax = verticalScrollBar()->maximum();
    m_book->SetTopRow(std::clamp(FirstScrollRow() - steps * WheelRows, rowMin, rowMax));
    event->accept();
}

void TF1View::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // While a cell is in edit the keys belong to its editor, so focus given to the view is handed
    // on.
    if (m_book && m_book->IsEditing())
        m_editor->setFocus();
}

// --- selection and keys --------------------------------------------------------------------------

void TF1View::SelectTo(int row, int col)
{
    // Read before the selection is changed below, because the active cell is set back to these
    // values.
    const int activeRow = m_book->Row(), activeCol = m_book->Col();
    // The active cell is the fixed corner of the selection; of a range added with Ctrl, the
    // cell clicked first.
    const bool added = m_book->SelectionCount() > 1;
    const TCellPos anchor = added ? m_addedAnchor : TCellPos{activeRow, activeCol};
    TF1RangeRef range = TF1RangeRef{anchor.Row, anchor.Col, row, col}.Normalized();
    // A selection that touches a merged area takes the whole area.
    for (bool grown = true; grown;) {
        grown = false;
        for (const TF1RangeRef& m : m_book->MergedRanges()) {
            if (!m.Intersects(range))
                continue;
            const TF1RangeRef wider{std::min(range.StartRow, m.StartRow), std::min(range.StartCol, m.StartCol),
                                    std::max(range.EndRow, m.EndRow), std::max(range.EndCol, m.EndCol)};
            if (wider != range) {
                range = wider;
                grown = true;
            }
        }
    }
    if (added) {
        // Ctrl+click then drag: the last range grows.
        std::vector<TF1RangeRef> ranges;
        // Copied before SetSelection replaces them all. There are at least two ranges here, so the
        // list holds at least one and front() is valid.
        for (int i = 0; i < m_book->SelectionCount() - 1; ++i)
            ranges.push_back(m_book->SelectionEx(i));
        m_book->SetSelection(ranges.front().StartRow, ranges.front().StartCol, ranges.front().EndRow,
                             ranges.front().EndCol);
        for (size_t i = 1; i < ranges.size(); ++i)
            m_book->AddSelection(ranges[i].StartRow, ranges[i].StartCol, ranges[i].EndRow, ranges[i].EndCol);
        m_book->AddSelection(range.StartRow, range.StartCol, range.EndRow, range.EndCol);
        return;
    }
    // SetActiveCell is also how a plain click selects one cell, so it comes before the range is
    // set, not after.
    m_book->SetActiveCell(activeRow, activeCol);
    m_book->SetSelection(range.StartRow, range.StartCol, range.EndRow, range.EndCol);
    ShowCell(row, col);
}

void TF1View::MoveActive(int row, int col, bool extend)
{
    // Callers may step off the sheet: row 0 becomes 1, and a row past the end becomes the last.
    row = std::clamp(row, 1, m_book->MaxRow());
    col = std::clamp(col, 1, m_book->MaxCol());
    if (extend) {
        SelectTo(row, col);
        return;
    }
    // A key that moves into a merged area lands on its first cell.
    const TCellPos cell = AreaStartOf(row, col);
    m_book->SetActiveCell(cell.Row, cell.Col);
    ShowCell(cell.Row, cell.Col);
}

// Returns true when the key has been dealt with, including when a refused entry stopped the move,
// and false when the caller should try something else with it.
bool TF1View::Navigate(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const TF1RangeRef area = ActiveArea();
    // With Shift the far corner of the selection moves; otherwise the active cell does.
    const TF1RangeRef sel = m_book->SelectionEx(0);
    // The far corner is whichever side the active cell is not on. With row 5 active and rows 3 to
    // 5 selected it is 3, so Shift+Up goes on to 2; with rows 5 to 8 selected it is 8, and
    // Shift+Up shrinks the range to 7.
    int row = shift ? (sel.StartRow == m_book->Row() ? sel.EndRow : sel.StartRow) : m_book->Row();
    int col = shift ? (sel.StartCol == m_book->Col() ? sel.EndCol : sel.StartCol) : m_book->Col();
    const int pageRows = std::max(1, verticalScrollBar()->pageStep());
    switch (event->key()) {
    // A plain arrow leaves from the edge of the merged area. In one over rows 3 to 5, Down goes to
    // 6; going to 4 would land on row 3 again.
    case Qt::Key_Up: row = ctrl ? 1 : (shift ? row : area.StartRow) - 1; break;
    case Qt::Key_Down: row = ctrl ? m_book->MaxRow() : (shift ? row : area.EndRow) + 1; break;
    case Qt::Key_Left: col = ctrl ? 1 : (shift ? col : area.StartCol) - 1; break;
    case Qt::Key_Right: col = ctrl ? m_book->MaxCol() : (shift ? col : area.EndCol) + 1; break;
    case Qt::Key_PageUp: row -= pageRows; break;
    case Qt::Key_PageDown: row += pageRows; break;
    case Qt::Key_Home:
        col = 1;
        if (ctrl)
            row = 1;
        break;
    case Qt::Key_End:
        // Plain End is not used here, and returning before CommitEdit leaves an open edit as it
        // is.
        if (!ctrl)
            return false;
        row = m_book->MaxRow();
        col = m_book->MaxCol();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!CommitEdit())
            return true;
        // On to the next cell that takes typing, so that what is typed next is neither dropped by
        // a locked cell nor written over the value just entered; back with Shift.
        const bool back = shift || event->key() == Qt::Key_Backtab;
        const auto next = CellInReadingOrder(back, true);
        // If no cell takes typing, the second search settles for any visible cell that is not
        // covered by a merged area. If that finds none either, the active cell stays where it is.
        if (const auto cell = next ? next : CellInReadingOrder(back, false))
            MoveActive(cell->Row, cell->Col, false);
        return true;
    }
    default: return false;
    }
    // What is being typed goes into the cell where it began, as Tab ends it; a refused entry keeps
    // the cell in edit and the active cell where it is.
    if (!CommitEdit())
        return true;
    MoveActive(row, col, shift);
    return true;
}

bool TF1View::TakesTyping(int row, int col) const
{
    // The reports refuse locked cells themselves, with the book's protection off.
    return m_book->AllowInCellEditing() && !m_book->CellStyle(row, col).Locked && IsAreaStart(row, col);
}

bool TF1View::IsAreaStart(int row, int col) const
{
    // A hidden row or column cannot be a stop for Tab or Return.
    if (m_book->RowHeight(row) <= 0 || m_book->ColWidthTwips(col) <= 0)
        return false;
    const auto merge = m_book->MergedRangeAt(row, col);
    // Of a merged area only the first cell counts, so moving through the sheet stops there once.
    return !merge || (merge->StartRow == row && merge->StartCol == col);
}

TCellPos TF1View::AreaStartOf(int row, int col) const
{
    if (const auto merge = m_book->MergedRangeAt(row, col))
        return {merge->StartRow, merge->StartCol};
    return {row, col};
}

std::optional<TCellPos> TF1View::CellInReadingOrder(bool back, bool typing) const
{
    // 64-bit, because rows times columns can go past the range of an int on a large sheet.
    const long long cols = m_book->MaxCol();
    const long long count = m_book->MaxRow() * cols;
    const TF1RangeRef area = ActiveArea();
    // The cells are numbered from 0 along the rows. With 5 columns, row 2 and column 3 give 5 + 2
    // = 7; the next, 8, is row 2, column 4. Going forward starts at the area's right side, so its
    // own cells in that row are passed over.
    const long long from = (area.StartRow - 1LL) * cols + (back ? area.StartCol : area.EndCol) - 1;
    for (long long step = 1; step <= count; ++step) {
        // Wraps round at both ends: one step back from 0 gives count - 1, the last cell. The count
        // is added before the second % because in C++ the remainder of a negative number is not
        // positive. The last step comes back to the starting cell.
        const long long at = ((back ? from - step : from + step) % count + count) % count;
        const int row = int(at / cols) + 1, col = int(at % cols) + 1;
        if (typing ? TakesTyping(row, col) : IsAreaStart(row, col))
            return TCellPos{row, col};
    }
    return std::nullopt;
}

void TF1View::keyPressEvent(QKeyEvent* event)
{
    if (!m_book)
        return;
    if (m_book->IsEditing()) {
        // A key the cell's editor leaves to the grid: one that moves the active cell moves it once
        // the edit has ended in its own cell; any other waits for the edit to end.
        Navigate(event);
        return;
    }
    // The shortcuts are tested before Navigate and before typing, so they act only while no cell
    // is in edit.
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        Copy();
        ReplaceSelection(QString());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        m_book->SetSelection(1, 1, m_book->MaxRow(), m_book->MaxCol());
        return;
    }
    switch (event->key()) {
    case Qt::Key_F2: BeginEdit(false, QString(), false); return;
    case Qt::Key_Delete: ReplaceSelection(QString()); return;
    case Qt::Key_Backspace: BeginEdit(true); return;
    default: break;
    }
    // Navigate has to come before the typing test, as it claims the keys that move or end an
    // entry.
    if (Navigate(event))
        return;
    const QString text = event->text();
    // A printable character starts an edit with that character; with Ctrl or Alt held the key is
    // taken as a command, not as text.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        BeginEdit(true, text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// --- review images -------------------------------------------------------------------------------

QImage RenderBookImage(TF1Book& book)
{
    TF1View view(&book);
    // Set after the constructor, which applies the book's own policies, so that no bar takes room
    // in the image.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int topRow = book.TopRow(), leftCol = book.LeftCol();
    const bool modified = book.Modified();
    // While blocked, the book's signals do not reach this view, where ViewChanged would bring the
    // bars' policies back, nor any other view, which would otherwise scroll along. The block ends
    // when the function returns, after the position is restored.
    const QSignalBlocker blocker(&book);
    book.SetTopRow(1);
    book.SetLeftCol(1);
    const double scale = TwipScale(view.logicalDpiX(), book.ViewScale());
    double width = 0, height = 0;
    for (int c = 1; c <= book.MaxCol(); ++c)
        width += LineTwips(book, true, c) * scale;
    for (int r = 1; r <= book.MaxRow(); ++r)
        height += LineTwips(book, false, r) * scale;
    // A first size with room to spare for the headings, so that the layout reaches the last row
    // and column and their true edges can be measured.
    view.resize(int(std::ceil(width)) + 200, int(std::ceil(height)) + 200);
    const QRect sheet = view.RangeToPixelsEx(1, 1, book.MaxRow(), book.MaxCol());
    // right() is the last pixel of the sheet, so + 1 would fit it exactly; the other pixel leaves
    // room for the border on the edge. With right() at 499 the width is 501.
    view.resize(sheet.right() + 2, sheet.bottom() + 2);
    const QImage image = view.grab().toImage();
    book.SetTopRow(topRow);
    book.SetLeftCol(leftCol);
    // Comes after the top row and left column are put back, so that drawing an image leaves the
    // modified flag as it was found.
    book.SetModified(modified);
    return image;
}
