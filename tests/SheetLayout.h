// The texts of a book as the shared painter lays them out, on the screen and on paper alike (both
// draw the same book in twips): which captions their cells cut off.
#pragma once

#include "F1Book.h"
#include "SheetPaint.h"

#include <QFontMetricsF>
#include <QStringList>

namespace SheetLayout {

// The padding the painter keeps at either side of a text, in twips.
inline constexpr int TextPaddingTwips = 30;

inline double ExtentTwips(const TF1Book& book, bool columns, int first, int last)
{
    double twips = 0;
    for (int i = first; i <= last; ++i)
        twips += LineTwips(book, columns, i);
    return twips;
}

inline bool Blank(const TF1Book& book, int row, int col)
{
    return !book.MergedRangeAt(row, col) && book.DisplayTextRC(row, col).isEmpty() && !book.CellStyle(row, col).CheckBox;
}

}  // namespace SheetLayout

// The texts of the shown book that their cells cut off, as "E22 text": a text without wrapping
// wider than its cell and the empty cells it may run on over, a wrapped one taller than its
// rows. Numbers are not captions (a number too wide shows as #).
inline QStringList CutTexts(const TF1Book& book)
{
    using namespace SheetLayout;
    const double scale = TwipScale(96, 100);
    QStringList cut;
    for (int r = 1; r <= book.MaxRow(); ++r)
        for (int c = 1; c <= book.MaxCol(); ++c) {
            const auto merged = book.MergedRangeAt(r, c);
            if (merged && (merged->StartRow != r || merged->StartCol != c))
                continue;
            const QString text = book.DisplayTextRC(r, c);
            if (text.isEmpty() || book.ValueRC(r, c).IsNumber())
                continue;
            const int lastRow = merged ? merged->EndRow : r;
            int firstCol = c;
            int lastCol = merged ? merged->EndCol : c;
            const TCellStyle& style = book.CellStyle(r, c);
            const QFontMetricsF metrics(ScaledFont(book.CellFont(r, c), scale));
            const auto width = [&] { return (ExtentTwips(book, true, firstCol, lastCol) - 2 * TextPaddingTwips) * scale; };
            bool fits;
            if (style.WordWrap) {
                const QRectF needed = metrics.boundingRect(QRectF(0, 0, width(), 1e6), Qt::TextWordWrap, text);
                fits = needed.height() <= ExtentTwips(book, false, r, lastRow) * scale + 1;
            } else {
                // A single cell runs on over blank cells: to its right unless it is right-aligned,
                // to its left unless it is left-aligned (text is left-aligned by default).
                const int align = style.AlignHorizontal;
                const bool left = align == F1HAlignLeft || align == F1HAlignGeneral;
                for (bool grew = true; !merged && grew && metrics.horizontalAdvance(text) > width();) {
                    grew = false;
                    if (align != F1HAlignRight && lastCol < book.MaxCol() && Blank(book, r, lastCol + 1)) {
                        ++lastCol;
                        grew = true;
                    }
                    if (!left && firstCol > 1 && Blank(book, r, firstCol - 1)) {
                        --firstCol;
                        grew = true;
                    }
                }
                fits = metrics.horizontalAdvance(text) <= width();
            }
            if (!fits)
                cut << book.FormatRCNr(r, c) + u' ' + text;
        }
    return cut;
}

// The numbers of the shown book too wide for their cells, as "K8 1234.50000": the painter shows
// them as "#" (it measures a number in twips, as on paper, against its cell less the padding).
inline QStringList HashedNumbers(const TF1Book& book)
{
    using namespace SheetLayout;
    QStringList hashed;
    for (int r = 1; r <= book.MaxRow(); ++r)
        for (int c = 1; c <= book.MaxCol(); ++c) {
            const auto merged = book.MergedRangeAt(r, c);
            if ((merged && (merged->StartRow != r || merged->StartCol != c)) || !book.ValueRC(r, c).IsNumber() ||
                book.CellStyle(r, c).WordWrap)
                continue;
            const QString text = book.DisplayTextRC(r, c);
            const QFontMetricsF metrics(ScaledFont(book.CellFont(r, c), 1));
            if (metrics.horizontalAdvance(text) > ExtentTwips(book, true, c, merged ? merged->EndCol : c) - 2 * TextPaddingTwips)
                hashed << book.FormatRCNr(r, c) + u' ' + text;
        }
    return hashed;
}
