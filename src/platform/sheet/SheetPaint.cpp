/*
 * Draws a range of a book's cells with a `QPainter`, at a scale given in device pixels per twip.
 * `TSheetAxis` turns row and column indexes into pixel edges and back, and all the drawing takes
 * its positions from two such axes, so fills, grid, texts and borders meet exactly. `PaintCells`
 * hands the range to a `TCellPainter`, which paints in layers: background, grid, fills, texts,
 * borders. Merged areas are looked up in a `TMergeIndex` built once for the range. Decisions about
 * text are made in twips and only the drawing is in pixels.
 */
#include "SheetPaint.h"

#include "F1Book.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// A point is 20 twips, so 10 pt is 200 twips: 13 pixels at a scale of 1/15, and 200 at a scale of
// 1, where the font measures directly in twips. The font must be sized in points, since
// `pointSizeF` gives -1 for one sized in pixels. Qt rejects a pixel size of 0, hence the minimum
// of 1.
QFont ScaledFont(QFont font, double scale)
{
    font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 20 * scale))));
    return font;
}

int LineTwips(const TF1Book& book, bool columns, int index)
{
    return columns ? book.ColWidthTwips(index) : book.RowHeight(index);
}

// Keeps a pointer to the book, which must outlive the axis because `Edge` still reads sizes from
// it. The stored edges are a snapshot: after a change of row heights or column widths the axis has
// to be built anew.
TSheetAxis::TSheetAxis(const TF1Book& book, bool columns, int first, int last, double origin, double scale)
    : m_book(&book), m_columns(columns), m_scale(scale), m_first(first)
{
    m_edges.clear();
    // One edge more than there are lines, as the last line needs its far edge too. The `max`
    // matters for a reversed range, where a negative count would turn into a huge unsigned size.
    m_edges.reserve(std::max(0, last - first + 2));
    double twips = 0;
    m_edges.push_back(int(std::lround(origin)));
    for (int i = first; i <= last; ++i) {
        // The running total is rounded, not each line, so errors do not add up: three columns of
        // 100 twips at 1/15 give the edges 7, 13 and 20, where rounded widths of 7 would end at
        // 21.
        twips += LineTwips(book, columns, i);
        m_edges.push_back(int(std::lround(origin + twips * scale)));
    }
}

// The leading edge of a line, which is also the far edge of the line before it. Indexes outside
// the stored lines work too, for instance for a merged area that starts before the range, but
// their sizes are added up line by line, so a distant index costs time.
int TSheetAxis::Edge(int index) const
{
    const int count = Count();
    if (index >= m_first && index <= m_first + count)
        return m_edges[index - m_first];
    // Without a book there are no sizes to extend the axis with.
    if (!m_book)
        return m_edges.front();
    double twips = 0;
    if (index < m_first) {
        for (int i = index; i < m_first; ++i)
            twips += LineTwips(*m_book, m_columns, i);
        return m_edges.front() - int(std::lround(twips * m_scale));
    }
    for (int i = m_first + count; i < index; ++i)
        twips += LineTwips(*m_book, m_columns, i);
    return m_edges.back() + int(std::lround(twips * m_scale));
}

// The line under a pixel position: one before the first line when the position lies ahead of the
// axis, one past the last when it lies on or beyond the end.
int TSheetAxis::IndexAt(int position) const
{
    if (position < m_edges.front())
        return m_first - 1;
    const auto it = std::upper_bound(m_edges.begin(), m_edges.end(), position);
    return m_first + int(it - m_edges.begin()) - 1;
}

namespace {

// The gap on each side of a text; `TextRoom` therefore takes it off twice.
constexpr int CellPaddingTwips = 30;

struct TBorderPen {
    int Twips;
    Qt::PenStyle Style;
};

// Widths are in twips: 15 is one pixel at a scale of 1/15. The default case also supplies the pen
// for each of the two lines of a double border.
TBorderPen BorderPen(int style)
{
    switch (style) {
    case F1BorderMedium: return {30, Qt::SolidLine};
    case F1BorderDashed: return {15, Qt::DashLine};
    case F1BorderDotted: return {15, Qt::DotLine};
    case F1BorderThick: return {45, Qt::SolidLine};
    case F1BorderHair: return {8, Qt::DotLine};
    default: return {15, Qt::SolidLine};
    }
}

void DrawBorderLine(QPainter& p, int style, const QColor& color, QPoint a, QPoint b, double scale)
{
    // Has to come first, as `BorderPen` would give a plain solid pen for this style.
    if (style == F1BorderNone)
        return;
    const TBorderPen pen = BorderPen(style);
    // At least one pixel, so thin borders do not vanish at small scales.
    const int width = std::max(1, int(std::lround(pen.Twips * scale)));
    QPen qpen(color, width, pen.Style, Qt::SquareCap);
    p.setPen(qpen);
    if (style != F1BorderDouble) {
        p.drawLine(a, b);
        return;
    }
    // A double border is one line on each side of the edge, moved across its direction. At 1/15
    // both are one pixel wide and lie one pixel off the edge, which leaves a one-pixel gap.
    const int gap = std::max(1, int(std::lround(15 * scale)));
    const bool horizontal = a.y() == b.y();
    const QPoint shift = horizontal ? QPoint(0, gap) : QPoint(gap, 0);
    p.drawLine(a - shift, b - shift);
    p.drawLine(a + shift, b + shift);
}

// Merged areas that touch the range, indexed by every cell they cover inside it.
class TMergeIndex {
public:
    // Only cells inside the range are entered, so a merge over very many rows costs no more than
    // its part in the range. The map holds positions in `m_merges` rather than pointers, because
    // the vector may move its elements while it grows.
    TMergeIndex(const TF1Book& book, const TF1RangeRef& range)
    {
        for (const TF1RangeRef& m : book.MergedRanges()) {
            if (!m.Intersects(range))
                continue;
            m_merges.push_back(m);
            for (int r = std::max(m.StartRow, range.StartRow); r <= std::min(m.EndRow, range.EndRow); ++r)
                for (int c = std::max(m.StartCol, range.StartCol); c <= std::min(m.EndCol, range.EndCol); ++c)
                    m_at.insert(TCellPos{r, c}.Key(), int(m_merges.size()) - 1);
        }
    }
    const TF1RangeRef* At(int row, int col) const
    {
        const auto it = m_at.constFind(TCellPos{row, col}.Key());
        return it == m_at.cend() ? nullptr : &m_merges[*it];
    }
    const std::vector<TF1RangeRef>& All() const { return m_merges; }

private:
    std::vector<TF1RangeRef> m_merges;
    QHash<std::uint64_t, int> m_at;
};

// The corners of a `QRect` are inclusive, so the far corner is one pixel before the next line's
// edge. A hidden row or column thus gives an empty rectangle.
QRect AreaRect(const TSheetAxis& rows, const TSheetAxis& cols, const TF1RangeRef& a)
{
    return QRect(QPoint(cols.Edge(a.StartCol), rows.Edge(a.StartRow)),
                 QPoint(cols.Edge(a.EndCol + 1) - 1, rows.Edge(a.EndRow + 1) - 1));
}

// A pattern of whatever style is painted as its plain foreground colour and comes before the
// colour for locked cells. That one applies only to locked cells with at least one border. An
// invalid colour means that nothing is filled.
QColor FillOf(const TF1Book& book, const TCellStyle& style)
{
    if (style.PatternStyle != F1PatternNone)
        return style.PatternFG;
    const bool inGrid = std::any_of(style.Border.begin(), style.Border.end(), [](int b) { return b != F1BorderNone; });
    if (style.Locked && inGrid)
        return book.PaletteEntry(LockedCellPaletteIndex);
    return QColor();
}

void DrawCheckBox(QPainter& p, const QRect& cell, const TCellStyle& style, bool ticked, double scale)
{
    // 180 twips, which is 12 pixels at 1/15, but two pixels less than the cell's height when that
    // is smaller, and never under 6: a cell 10 pixels high gets a box of 8.
    const int side = std::max(6, std::min(int(std::lround(180 * scale)), cell.height() - 2));
    int x = cell.center().x() - side / 2;
    const int pad = int(std::lround(CellPaddingTwips * scale));
    if (style.AlignHorizontal == F1HAlignLeft)
        x = cell.left() + pad;
    else if (style.AlignHorizontal == F1HAlignRight)
        x = cell.right() - pad - side;
    int y = cell.center().y() - side / 2;
    if (style.AlignVertical == F1VAlignTop)
        y = cell.top() + 1;
    else if (style.AlignVertical == F1VAlignBottom)
        y = cell.bottom() - side - 1;
    const QRect box(x, y, side, side);
    p.setPen(QPen(style.FontColor, std::max(1, int(std::lround(15 * scale)))));
    p.setBrush(Qt::white);
    p.drawRect(box);
    // The tick is drawn as a path, and a path is filled with the current brush; a white one would
    // fill the corner of the tick.
    p.setBrush(Qt::NoBrush);
    if (!ticked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.5);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.75);
    tick.lineTo(box.left() + side * 0.8, box.top() + side * 0.25);
    p.setPen(QPen(style.FontColor, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

// An explicit alignment wins; without one the kind of value decides. The result also tells
// `OverflowRect` which way a long text may run on.
int HorizontalAlign(const TCellStyle& style, const TSheetValue& value)
{
    switch (style.AlignHorizontal) {
    case F1HAlignLeft:
    case F1HAlignFill:
    case F1HAlignJustify: return Qt::AlignLeft;
    case F1HAlignCenter:
    case F1HAlignCenterAcrossCells: return Qt::AlignHCenter;
    case F1HAlignRight: return Qt::AlignRight;
    default:
        if (value.IsNumber())
            return Qt::AlignRight;
        if (value.IsLogical() || value.IsError())
            return Qt::AlignHCenter;
        return Qt::AlignLeft;
    }
}

// The lines a text wraps into within `width` in the font's units, as the paper and the screen at
// every zoom break it.
QString WrappedLines(const QString& text, const QFont& font, double width)
{
    QString body = text;
    // `QTextLayout` breaks at the line separator, not at a newline. One character replaces one, so
    // the positions of the lines still fit `body`.
    body.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(body, font);
    QTextOption option;
    // Breaks only between words: a single word wider than the cell stays whole and is cut by the
    // cell's clip when drawn.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = body.mid(line.textStart(), line.textLength());
        // Drops the blanks at the break, and the line separator where there is one, since they
        // would push centred and right-aligned lines out of place.
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines.join(u'\n');
}

int VerticalAlign(const TCellStyle& style)
{
    switch (style.AlignVertical) {
    case F1VAlignTop: return Qt::AlignTop;
    case F1VAlignBottom: return Qt::AlignBottom;
    default: return Qt::AlignVCenter;
    }
}

// Does the work of one `PaintCells` call. It keeps references to the painter, the book, the axes
// and the options, so it must not outlive that call.
class TCellPainter {
public:
    TCellPainter(QPainter& p, const TF1Book& book, const TF1RangeRef& range, const TSheetAxis& rows,
                 const TSheetAxis& cols, double scale, const TSheetPaintOptions& options)
        : p(p), book(book), range(range), rows(rows), cols(cols), scale(scale), options(options),
          merges(book, range)
    {
    }

    void Paint()
    {
        // The order of the layers matters: fills cover the grid lines of filled cells, and borders
        // come last because they lie half over the neighbouring cell, whose fill would otherwise
        // hide that half.
        p.save();
        const QRect whole = AreaRect(rows, cols, range);
        // Borders on the outer edges are centred on them: leave room for the widest.
        const int spill = 1 + int(std::ceil(40 * scale));
        // Intersecting keeps a clip the caller has already set. At 1/15 the spill is 1 + 3 = 4
        // pixels.
        p.setClipRect(whole.adjusted(-spill, -spill, spill, spill), Qt::IntersectClip);
        p.fillRect(whole, options.Background);
        if (options.GridLines)
            PaintGrid();
        PaintFills();
        PaintTexts();
        PaintBorders();
        p.restore();
    }

private:
    // The area a cell is drawn in: its merged area, or the cell; nullopt for a covered cell of a
    // merge (drawn with its area's top-left cell).
    std::optional<TF1RangeRef> AreaOf(int r, int c) const
    {
        if (const TF1RangeRef* m = merges.At(r, c)) {
            // A merge may begin outside the range, so the first of its cells inside the range
            // stands for it. If rows 1 to 4 are merged and the range starts at row 3, row 3 draws
            // the area. The whole area is returned all the same, so contents are placed as on the
            // full sheet and the clip cuts them.
            const int anchorRow = std::max(m->StartRow, range.StartRow);
            const int anchorCol = std::max(m->StartCol, range.StartCol);
            if (r != anchorRow || c != anchorCol)
                return std::nullopt;
            return *m;
        }
        return TF1RangeRef{r, c, r, c};
    }

    void PaintGrid()
    {
        p.setPen(QPen(options.GridColor, 1));
        for (int r = range.StartRow; r <= range.EndRow; ++r) {
            for (int c = range.StartCol; c <= range.EndCol; ++c) {
                const TF1RangeRef* m = merges.At(r, c);
                // Grid lines take the last pixel column and row within the cell, the same pixels
                // `AreaRect` includes, which is why a fill covers them. Inside a merged area only
                // the last column and row draw one.
                const int x1 = cols.Edge(c + 1) - 1, y1 = rows.Edge(r + 1) - 1;
                if (!m || c == m->EndCol)
                    p.drawLine(x1, rows.Edge(r), x1, y1);
                if (!m || r == m->EndRow)
                    p.drawLine(cols.Edge(c), y1, x1, y1);
            }
        }
    }

    void PaintFills()
    {
        for (int r = range.StartRow; r <= range.EndRow; ++r)
            for (int c = range.StartCol; c <= range.EndCol; ++c)
                if (const auto area = AreaOf(r, c)) {
                    // A merged area takes its fill from its own top-left cell, even when that lies
                    // outside the range.
                    const QColor fill = FillOf(book, book.CellStyle(area->StartRow, area->StartCol));
                    if (fill.isValid())
                        p.fillRect(AreaRect(rows, cols, *area), fill);
                }
    }

    bool IsBlank(int r, int c) const
    {
        // Tells whether a neighbour's text may run over this cell. A merged cell or a check box
        // blocks it even without text; a formula that displays nothing does not.
        return !merges.At(r, c) && book.DisplayTextRC(r, c).isEmpty() && !book.CellStyle(r, c).CheckBox;
    }

    // The room for text across columns first..last in twips: their width less the padding.
    int TextRoom(int first, int last) const
    {
        int twips = 0;
        for (int c = first; c <= last; ++c)
            twips += LineTwips(book, true, c);
        // May be negative for very narrow columns.
        return twips - 2 * CellPaddingTwips;
    }

    // Left-aligned text runs on over empty cells to its right, right-aligned text to its left
    // (`textWidth` in twips).
    QRect OverflowRect(QRect rect, int r, int c, int align, double textWidth)
    {
        int left = c, right = c;
        // Widens by one column a round until the text fits. Centred text tries both sides in each
        // round and goes on with one when the other is blocked. For columns of 1000 twips and a
        // text of 2500, the room of 940 becomes 2940 after one centred round, while left-aligned
        // text needs two rounds to get there. A cell that is not blank or the end of the range
        // stops the growth.
        while (TextRoom(left, right) < textWidth) {
            const bool grewRight = align != Qt::AlignRight && right < range.EndCol && IsBlank(r, right + 1);
            if (grewRight)
                ++right;
            const bool grewLeft = align != Qt::AlignLeft && left > range.StartCol && IsBlank(r, left - 1);
            if (grewLeft)
                --left;
            if (!grewRight && !grewLeft)
                break;
        }
        rect.setLeft(cols.Edge(left));
        rect.setRight(cols.Edge(right + 1) - 1);
        return rect;
    }

    void PaintTexts()
    {
        for (int r = range.StartRow; r <= range.EndRow; ++r) {
            for (int c = range.StartCol; c <= range.EndCol; ++c) {
                const auto area = AreaOf(r, c);
                if (!area)
                    continue;
                // Contents come from the area's top-left cell, which need not be the cell the loop
                // stands on.
                const int ar = area->StartRow, ac = area->StartCol;
                const TCellStyle& style = book.CellStyle(ar, ac);
                QRect rect = AreaRect(rows, cols, *area);
                if (style.CheckBox) {
                    // The stored text "R" means ticked and anything else unticked; the text itself
                    // is not drawn.
                    DrawCheckBox(p, rect, style, book.TextRC(ar, ac) == QLatin1String("R"), scale);
                    continue;
                }
                QString text = book.DisplayTextRC(ar, ac);
                if (text.isEmpty())
                    continue;
                const QFont font = book.CellFont(ar, ac);
                p.setFont(ScaledFont(font, scale));
                // Whether text fits and where it wraps is decided on the layout in twips (a font
                // sized in twips measures it), never on the rounded sizes of a device: the paper
                // and the screen at every zoom show the same lines and the same run-on.
                const QFont twipsFont = ScaledFont(font, 1);
                const QFontMetricsF fm(twipsFont);
                const TSheetValue value = book.ValueRC(ar, ac);
                const int halign = HorizontalAlign(style, value);
                const int pad = int(std::lround(CellPaddingTwips * scale));
                const int flags = halign | VerticalAlign(style);
                const double textWidth = fm.horizontalAdvance(text);
                const int room = TextRoom(area->StartCol, area->EndCol);
                // Wrapping goes first, for numbers too. The breaks found here are final: the
                // drawing flags do not ask for word wrap, so the device font cannot break the
                // lines differently.
                if (style.WordWrap) {
                    text = WrappedLines(text, twipsFont, room);
                } else if (value.IsNumber() && !IsFormulaShown(ar, ac)) {
                    // A number cut off at the cell's edge would read as another number, so it is
                    // replaced by as many # as fit, at least one: a room of 940 with a # of 110
                    // gives 8.
                    if (textWidth > room)
                        text = QString(std::max(1, int(room / fm.horizontalAdvance(u'#'))), u'#');
                } else if (area->IsSingleCell() && textWidth > room) {
                    rect = OverflowRect(rect, r, c, halign, textWidth);
                }
                p.setPen(style.FontColor);
                // A device's font may be a little wider than the layout (sizes round to whole
                // pixels): a line that fills its room may reach into the padding, never past the
                // cell.
                p.save();
                // The clip can only shrink, so it is set inside its own save and restore;
                // otherwise the next cell would have nothing left to draw in.
                p.setClipRect(rect, Qt::IntersectClip);
                p.drawText(rect.adjusted(pad, 0, -pad, 0), flags | Qt::TextDontClip, text);
                p.restore();
            }
        }
    }

    // While formulas are shown, a formula cell displays its formula and not its number, so it may
    // run on as text does instead of turning into #.
    bool IsFormulaShown(int r, int c) const { return book.ShowFormulas() && !book.FormulaRC(r, c).isEmpty(); }

    void PaintBorders()
    {
        for (int r = range.StartRow; r <= range.EndRow; ++r) {
            for (int c = range.StartCol; c <= range.EndCol; ++c) {
                const TF1RangeRef* m = merges.At(r, c);
                const TCellStyle& own = book.CellStyle(r, c);
                const TCellStyle& anchor = m ? book.CellStyle(m->StartRow, m->StartCol) : own;
                // Within a merged area a cell's own border wins, and a side it lacks comes from
                // the area's top-left cell. A right border set only on that cell thus still
                // appears at the area's last column.
                auto side = [&](int s) {
                    return own.Border[s] != F1BorderNone ? std::pair(own.Border[s], own.BorderColor[s])
                                                         : std::pair(anchor.Border[s], anchor.BorderColor[s]);
                };
                // Borders lie on the edges themselves, which neighbouring cells share. When both
                // set one there, the cell painted later, to the right or below, draws over the
                // earlier; a side without a border erases nothing.
                const int x0 = cols.Edge(c), x1 = cols.Edge(c + 1), y0 = rows.Edge(r), y1 = rows.Edge(r + 1);
                if (!m || r == m->StartRow) {
                    const auto [s, color] = side(F1BorderTop);
                    DrawBorderLine(p, s, color, {x0, y0}, {x1, y0}, scale);
                }
                if (!m || r == m->EndRow) {
                    const auto [s, color] = side(F1BorderBottom);
                    DrawBorderLine(p, s, color, {x0, y1}, {x1, y1}, scale);
                }
                if (!m || c == m->StartCol) {
                    const auto [s, color] = side(F1BorderLeft);
                    DrawBorderLine(p, s, color, {x0, y0}, {x0, y1}, scale);
                }
                if (!m || c == m->EndCol) {
                    const auto [s, color] = side(F1BorderRight);
                    DrawBorderLine(p, s, color, {x1, y0}, {x1, y1}, scale);
                }
            }
        }
    }

    QPainter& p;
    const TF1Book& book;
    TF1RangeRef range;
    const TSheetAxis& rows;
    const TSheetAxis& cols;
    double scale;
    const TSheetPaintOptions& options;
    TMergeIndex merges;
};

}  // namespace

void PaintCells(QPainter& painter, const TF1Book& book, const TF1RangeRef& range, const TSheetAxis& rows,
                const TSheetAxis& cols, double scale, const TSheetPaintOptions& options)
{
    // An empty range leaves the painter untouched, without even a background.
    if (range.StartRow > range.EndRow || range.StartCol > range.EndCol)
        return;
    TCellPainter(painter, book, range, rows, cols, scale, options).Paint();
}
