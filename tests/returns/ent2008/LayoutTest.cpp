// The forms as they are shown and printed: the official layout's texts where the official forms
// have them, and no caption cut off by its cell, on screen or on paper (both draw the same book
// with the same painter).
#include "Ent2008Window.h"
#include "LevyplanReportSet.h"
#include "SheetPaint.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// The padding the painter keeps at either side of a text, in twips.
constexpr int TextPaddingTwips = 30;

double ExtentTwips(const TF1Book& book, bool columns, int first, int last)
{
    double twips = 0;
    for (int i = first; i <= last; ++i)
        twips += LineTwips(book, columns, i);
    return twips;
}

bool Blank(const TF1Book& book, int row, int col)
{
    return !book.MergedRangeAt(row, col) && book.DisplayTextRC(row, col).isEmpty() && !book.CellStyle(row, col).CheckBox;
}

// The texts of the shown book that their cells cut off, as "E22 text": a text without wrapping
// wider than its cell and the empty cells it may run on over, a wrapped one taller than its
// rows. Numbers are not captions (a number too wide shows as #).
QStringList CutTexts(const TF1Book& book)
{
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

}  // namespace

TEST(Ent2008Layout, TheCaptionsOfTheAssetAndInvestmentTablesAreNotCutOff)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) {
        h->CollectionType = QStringLiteral("C");
        h->Consolidation = 1;
        h->RelatedParty = 1;
    });
    for (const char* code : {"ACC06", "ACC08"}) {
        TQvReportData* data = d.Data(code);
        d.Kind->ActivateReport(data ? data : d.Add(QLatin1String(code)));
        EXPECT_EQ(CutTexts(d.Book()), QStringList()) << code;
    }
}

TEST(Ent2008Layout, TheFormsCarryTheOfficialLayoutsTexts)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) { h->RelatedParty = 1; });
    const struct {
        const char* Code;
        int Row, Col;
        const char16_t* Text;
    } texts[] = {
        // The main form's block of signatures and stamps.
        {"A0000", 48, 1, u"纳税人公章："},
        {"A0000", 48, 4, u"代理申报中介机构公章："},
        {"A0000", 48, 7, u"主管税务机关受理专用章："},
        {"A0000", 49, 1, u"经办人："},
        {"A0000", 49, 4, u"经办人及执业证件号码："},
        {"A0000", 49, 7, u"受理人："},
        {"A0000", 50, 1, u"申报日期：　　年　　月　　日"},
        {"A0000", 50, 4, u"代理申报日期：　　年　　月　　日"},
        {"A0000", 50, 7, u"受理日期：　　年　　月　　日"},
        // The summary's cells that have no meaning.
        {"ACC02", 16, 2, u"—"}, {"ACC02", 17, 2, u"—"},
        {"ACC02", 16, 4, u"—"}, {"ACC02", 16, 6, u"—"}, {"ACC02", 16, 9, u"—"},
        {"ACC02", 17, 4, u"—"}, {"ACC02", 17, 6, u"—"}, {"ACC02", 17, 9, u"—"},
        {"ACC02", 19, 4, u"—"}, {"ACC02", 19, 6, u"—"}, {"ACC02", 19, 9, u"—"},
        // The first detail line under "17.其他".
        {"ACC09", 23, 1, u"　其中："},
    };
    for (const auto& t : texts) {
        d.Show(t.Code);
        EXPECT_EQ(d.Book().TextRC(t.Row, t.Col), QString::fromUtf16(t.Text)) << t.Code << " row " << t.Row << " col " << t.Col;
    }
}
