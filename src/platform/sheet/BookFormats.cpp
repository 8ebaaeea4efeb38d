// The book's cell formats, fonts, merged areas and palette.
#include "BookContent.h"
#include "F1Book.h"

#include <algorithm>
#include <unordered_set>

// --- formats -----------------------------------------------------------------------------------

const TCellStyle& TF1Book::CellStyle(int row, int col) const
{
    return d->Cells.Style(row, col);
}

// An empty name or a size of 0 in the style means the book's default, so SetFontName and
// SetFontSize also change the look of such cells.
QFont TF1Book::CellFont(int row, int col) const
{
    const TCellStyle& style = CellStyle(row, col);
    QFont font(style.FontName.isEmpty() ? d->FontName : style.FontName);
    font.setPointSizeF(style.FontSize > 0 ? style.FontSize : d->FontSize);
    font.setBold(style.FontBold);
    font.setItalic(style.FontItalic);
    font.setUnderline(style.FontUnderline);
    return font;
}

TF1CellFormat TF1Book::GetCellFormat() const
{
    const TF1RangeRef range = SelectionEx(0);
    // Only the first selected range is examined. It counts as merged when both its corners lie in
    // the merged area that holds its first cell.
    const auto merge = MergedRangeAt(range.StartRow, range.StartCol);
    const bool merged = merge && merge->Contains(range.EndRow, range.EndCol);
    TF1CellFormat format(CellStyle(range.StartRow, range.StartCol), merged);
    // Many runs share a style, so each style number is intersected only once.
    std::unordered_set<std::uint32_t> seen;
    d->Cells.ForEachStyleRun(range, [&](int, int, int, std::uint32_t style) {
        if (seen.insert(style).second)
            format.Intersect(d->Cells.StyleOf(style), merged);
    });
    return format;
}

void TF1Book::SetCellFormat(const TF1CellFormat& format)
{
    for (const TF1RangeRef& selected : m_selection) {
        // Whole rows or columns are formatted as far as the sheet goes.
        TF1RangeRef range = selected;
        // The max with the start keeps the range from turning over: with MaxRow 20 and a selection
        // from row 30 down, the end becomes 30.
        if (range.EndRow == SheetMaxRows)
            range.EndRow = std::max(d->MaxRow, range.StartRow);
        if (range.EndCol == SheetMaxCols)
            range.EndCol = std::max(d->MaxCol, range.StartCol);
        d->Cells.ApplyFormat(range, format);
        if (format.IsDefined(TF1CellFormat::MMergeCells)) {
            // Every merge touching the range goes first, also when the format only unmerges. The
            // new area thus overlaps no other, and MergedRangeAt can return its first match.
            std::erase_if(d->Merges, [&range](const TF1RangeRef& m) { return m.Intersects(range); });
            if (format.MergeCells() && !range.IsSingleCell())
                d->Merges.push_back(range);
        }
    }
    // With precision as displayed, values depend on the number format, so a new format requires a
    // recalculation.
    if (format.IsDefined(TF1CellFormat::MNumberFormat) && d->PrecisionAsDisplayed)
        Recalc();
    Changed();
}

int TF1Book::FontCharSet() const
{
    return CellStyle(m_activeRow, m_activeCol).FontCharSet;
}

void TF1Book::SetFontCharSet(int charSet)
{
    // Only the character set is set in this format. It is applied to the whole selection, while
    // FontCharSet reads the active cell.
    TF1CellFormat format;
    format.SetFontCharSet(charSet);
    SetCellFormat(format);
}

QString TF1Book::FontName() const { return d->FontName; }

void TF1Book::SetFontName(const QString& name)
{
    if (name.isEmpty() || name == d->FontName)
        return;
    d->FontName = name;
    Changed();
}

double TF1Book::FontSize() const { return d->FontSize; }

void TF1Book::SetFontSize(double points)
{
    if (points <= 0 || points == d->FontSize)
        return;
    d->FontSize = points;
    Changed();
}

std::vector<TF1RangeRef> TF1Book::MergedRanges() const { return d->Merges; }

std::optional<TF1RangeRef> TF1Book::MergedRangeAt(int row, int col) const
{
    for (const TF1RangeRef& m : d->Merges)
        if (m.Contains(row, col))
            return m;
    return std::nullopt;
}

QColor TF1Book::PaletteEntry(int index) const
{
    // An index outside the palette gives an invalid QColor.
    return index >= 0 && index < PaletteSize ? d->Palette[index] : QColor();
}

void TF1Book::SetPaletteEntry(int index, const QColor& color)
{
    if (index < 0 || index >= PaletteSize || d->Palette[index] == color)
        return;
    d->Palette[index] = color;
    emit ViewChanged();
}
