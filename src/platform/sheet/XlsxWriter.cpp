/*
 * Writes the book with libxlsxwriter to a workbook in a work folder, corrects that file with
 * libzip and then hands its bytes to WriteFileAtomically. WriteWorkbook sets sizes and merged
 * areas, then cells, panes and page set-up, and closes the workbook; meanwhile TXlsxExport caches
 * formats and notes the error and logical results it had to write as text. After the close,
 * PatchSheet uses those notes to give the cells their real type. The notes must be in the order of
 * the cells in the sheet's XML. A failure before the last step leaves the target file untouched.
 */
#include "XlsxWriter.h"

#include "F1Book.h"
#include "QvFiles.h"
#include "QvZipErrors.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

lxw_color_t Rgb(const QColor& color)
{
    // QColor::rgb() carries alpha in the top byte, which the mask drops: opaque red 0xFFFF0000
    // becomes 0xFF0000.
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

// Alignments without a case give LXW_ALIGN_NONE, which Format takes as a sign to set nothing,
// leaving the horizontal alignment to the program that opens the file.
uint8_t HAlign(int align)
{
    switch (align) {
    case F1HAlignLeft: return LXW_ALIGN_LEFT;
    case F1HAlignCenter: return LXW_ALIGN_CENTER;
    case F1HAlignRight: return LXW_ALIGN_RIGHT;
    case F1HAlignFill: return LXW_ALIGN_FILL;
    case F1HAlignJustify: return LXW_ALIGN_JUSTIFY;
    case F1HAlignCenterAcrossCells: return LXW_ALIGN_CENTER_ACROSS;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t VAlign(int align)
{
    switch (align) {
    case F1VAlignTop: return LXW_ALIGN_VERTICAL_TOP;
    case F1VAlignCenter: return LXW_ALIGN_VERTICAL_CENTER;
    default: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

uint8_t Border(int style)
{
    switch (style) {
    case F1BorderThin: return LXW_BORDER_THIN;
    case F1BorderMedium: return LXW_BORDER_MEDIUM;
    case F1BorderDashed: return LXW_BORDER_DASHED;
    case F1BorderDotted: return LXW_BORDER_DOTTED;
    case F1BorderThick: return LXW_BORDER_THICK;
    case F1BorderDouble: return LXW_BORDER_DOUBLE;
    case F1BorderHair: return LXW_BORDER_HAIR;
    default: return LXW_BORDER_NONE;
    }
}

// A cell written with a text result that is an error ("e") or a logical ("b"); a constant
// error keeps no formula.
struct TTypedResult {
    QByteArray Cell; // "B5"
    const char* Type;
    bool Constant;
};

// Gives the cached results of the cells their own types in the sheet's XML: a program that
// opens the file without recalculating then shows the error or TRUE/FALSE, not a text.
// libxlsxwriter writes such a cell as <c r="B5" s="1" t="str"><f>...</f><v>#DIV/0!</v></c>.
bool TypeResults(QByteArray& xml, const std::vector<TTypedResult>& cells)
{
    // The result is built in a second buffer and moved into xml only at the end, so a false return
    // leaves xml as it was.
    QByteArray out;
    out.reserve(xml.size());
    qsizetype from = 0;
    for (const TTypedResult& cell : cells) {
        // The search goes forward from the previous cell and does not turn back, so `cells` must
        // be sorted by row, then column, as the sheet's XML is. The closing quote in the pattern
        // keeps "B5" from matching "B50".
        const qsizetype start = xml.indexOf("<c r=\"" + cell.Cell + "\"", from);
        const qsizetype tagEnd = start < 0 ? -1 : xml.indexOf('>', start);
        const qsizetype end = tagEnd < 0 ? -1 : xml.indexOf("</c>", tagEnd);
        if (end < 0)
            return false;
        QByteArray tag = xml.mid(start, tagEnd - start);
        QByteArray body = xml.mid(tagEnd, end - tagEnd);
        // The markup must have exactly the form the edits below rely on; if the library wrote
        // anything else, the export fails rather than producing damaged XML.
        if (!tag.endsWith(" t=\"str\"") || !body.startsWith("><f>") || !body.contains("<v>"))
            return false;
        // Only the type's value is cut, so the tag still ends in t=" and gets e" or b" appended,
        // giving t="e" for an error.
        tag.chop(4); // str"
        tag += cell.Type;
        tag += '"';
        // Removes the formula element between the tag's closing bracket and the value:
        // "><f>#N/A</f><v>#N/A" becomes "><v>#N/A", a plain error cell.
        if (cell.Constant)
            body.remove(1, body.indexOf("<v>") - 1);
        out += xml.mid(from, start - from);
        out += tag;
        out += body;
        // `end` points at "</c>", so the closing tag is copied with the text before the next cell
        // or with the rest of the sheet.
        from = end;
    }
    out += xml.mid(from);
    xml = std::move(out);
    return true;
}

// Rewrites one entry of the written archive.
bool PatchSheet(const QString& path, const std::vector<TTypedResult>& cells, QString* error)
{
    // Without typed results the file is already complete and the archive is not opened again.
    if (cells.empty())
        return true;
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, why);
        return false;
    };
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!zip)
        return fail(QStringLiteral("无法打开写成的工作簿"));
    // The workbook has a single worksheet, which libxlsxwriter stores under this name whatever the
    // sheet's title is.
    const char* entry = "xl/worksheets/sheet1.xml";
    zip_stat_t stat;
    zip_file_t* file = zip_stat(zip, entry, 0, &stat) == 0 ? zip_fopen(zip, entry, 0) : nullptr;
    QByteArray xml;
    if (file) {
        xml.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_fread(file, xml.data(), stat.size);
        zip_fclose(file);
        // A short read clears the buffer, so it ends in the same failure below as a missing entry.
        if (read != zip_int64_t(stat.size))
            xml.clear();
    }
    if (xml.isEmpty() || !TypeResults(xml, cells)) {
        zip_discard(zip);
        return fail(QStringLiteral("工作表的内容与预期不符"));
    }
    // The last argument 0 means that libzip neither copies nor frees the buffer. It reads it in
    // zip_close, so xml must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    if (!source || zip_file_add(zip, entry, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // The archive takes over the source only when zip_file_add succeeds; after a failure it
        // still has to be freed here.
        if (source)
            zip_source_free(source);
        zip_discard(zip);
        return fail(QStringLiteral("无法改写工作表"));
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so the reason is read from it first and
        // zip_discard then releases it.
        const QString why = ZipErrorText(zip);
        zip_discard(zip);
        return fail(why);
    }
    return true;
}

// One workbook being written; formats are made once per distinct cell style.
class TXlsxExport {
public:
    // Keeps a reference to the book and the bare workbook pointer, so both must outlive the calls
    // to Format and WriteCell. The book must not change meanwhile, since the format cache is keyed
    // by the addresses of its styles.
    TXlsxExport(const TF1Book& book, lxw_workbook* workbook) : m_book(book), m_workbook(workbook) {}

    lxw_format* Format(int row, int col)
    {
        // The book keeps each distinct style once, so its address names it.
        const TCellStyle& s = m_book.CellStyle(row, col);
        if (lxw_format* known = m_formats.value(&s))
            return known;
        // A style without a font name or with a size of zero or less takes the book's standard
        // font, so the file does not fall back on the library's default.
        const QString fontName = s.FontName.isEmpty() ? m_book.FontName() : s.FontName;
        const double fontSize = s.FontSize > 0 ? s.FontSize : m_book.FontSize();
        lxw_format* f = workbook_add_format(m_workbook);
        if (s.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            format_set_num_format(f, s.NumberFormat.toUtf8().constData());
        // Cells are locked by default in a workbook, so only the unlocked ones need a setting.
        if (!s.Locked)
            format_set_unlocked(f);
        format_set_font_name(f, fontName.toUtf8().constData());
        format_set_font_size(f, fontSize);
        if (s.FontBold)
            format_set_bold(f);
        if (s.FontItalic)
            format_set_italic(f);
        if (s.FontUnderline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.FontColor != QColor(Qt::black))
            format_set_font_color(f, Rgb(s.FontColor));
        if (s.PatternStyle == F1PatternSolid) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // For a solid fill libxlsxwriter expects the visible colour as the background colour,
            // although the book holds it as the pattern's foreground.
            format_set_bg_color(f, Rgb(s.PatternFG));
        }
        if (const uint8_t h = HAlign(s.AlignHorizontal); h != LXW_ALIGN_NONE)
            format_set_align(f, h);
        // format_set_align tells horizontal from vertical by the value it gets, so this second
        // call does not undo the first.
        format_set_align(f, VAlign(s.AlignVertical));
        if (s.WordWrap)
            format_set_text_wrap(f);
        format_set_top(f, Border(s.Border[F1BorderTop]));
        format_set_left(f, Border(s.Border[F1BorderLeft]));
        format_set_bottom(f, Border(s.Border[F1BorderBottom]));
        format_set_right(f, Border(s.Border[F1BorderRight]));
        format_set_top_color(f, Rgb(s.BorderColor[F1BorderTop]));
        format_set_left_color(f, Rgb(s.BorderColor[F1BorderLeft]));
        format_set_bottom_color(f, Rgb(s.BorderColor[F1BorderBottom]));
        format_set_right_color(f, Rgb(s.BorderColor[F1BorderRight]));
        m_formats.insert(&s, f);
        return f;
    }

    void WriteCell(lxw_worksheet* sheet, int row, int col)
    {
        // The book counts rows and columns from 1 and libxlsxwriter from 0: B5 is row 5, column 2
        // here and 4, 1 there.
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        lxw_format* format = Format(row, col);
        const TSheetValue value = m_book.ValueRC(row, col);
        const QString formula = m_book.FormulaRC(row, col);
        // Formulas come first because such a cell also has a value, which is written as the cached
        // result. An empty result is stored as 0 through NumberOrZero.
        if (!formula.isEmpty()) {
            const QByteArray text = formula.toUtf8();
            if (value.IsText())
                worksheet_write_formula_str(sheet, r, c, text.constData(), format, value.AsText().toUtf8().constData());
            else if (value.IsError() || value.IsLogical())
                WriteTypedResult(sheet, row, col, text, format, value, false);
            else
                worksheet_write_formula_num(sheet, r, c, text.constData(), format, value.NumberOrZero());
            return;
        }
        switch (value.GetKind()) {
        case TSheetValue::Kind::Number:
            worksheet_write_number(sheet, r, c, value.AsNumber(), format);
            break;
        case TSheetValue::Kind::Logical:
            worksheet_write_boolean(sheet, r, c, value.AsLogical(), format);
            break;
        case TSheetValue::Kind::Text: {
            QString text = value.AsText();
            // The text "R" marks a ticked box; other texts give the empty box.
            if (m_book.CellStyle(row, col).CheckBox)
                text = text == QLatin1String("R") ? QStringLiteral("☑") : QStringLiteral("☐");
            worksheet_write_string(sheet, r, c, text.toUtf8().constData(), format);
            break;
        }
        case TSheetValue::Kind::Error:
            WriteTypedResult(sheet, row, col, SheetErrorText(value.AsError()).toUtf8(), format, value, true);
            break;
        case TSheetValue::Kind::Empty:
            // An empty cell with a style of its own is still written, otherwise its borders and
            // fill would be lost; one with the default style is left out to keep the file small.
            if (!(m_book.CellStyle(row, col) == TCellStyle()))
                worksheet_write_blank(sheet, r, c, format);
            break;
        }
    }

    // The cells whose cached results the written sheet must get their own types.
    const std::vector<TTypedResult>& TypedResults() const { return m_typed; }

private:
    // An error or logical result: written as a text result (the library knows no other), and
    // given its own type when the file is finished (TypeResults).
    void WriteTypedResult(lxw_worksheet* sheet, int row, int col, const QByteArray& formula, lxw_format* format,
                          const TSheetValue& value, bool constant)
    {
        const bool logical = value.IsLogical();
        // A logical cell in the XML holds 1 or 0, not TRUE or FALSE, so the cached text already
        // has the form that type "b" needs.
        const QByteArray cached = logical ? QByteArray(value.AsLogical() ? "1" : "0") : SheetErrorText(value.AsError()).toLatin1();
        worksheet_write_formula_str(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), formula.constData(), format, cached.constData());
        // CellName without dollar signs gives the same reference as the r attribute in the XML,
        // which TypeResults searches for.
        m_typed.push_back({CellName(row, col).toLatin1(), logical ? "b" : "e", constant});
    }

    const TF1Book& m_book;
    lxw_workbook* m_workbook;
    // The formats belong to the workbook and are freed by workbook_close, so these pointers must
    // not be used after it.
    QHash<const TCellStyle*, lxw_format*> m_formats;
    std::vector<TTypedResult> m_typed;
};

QString SheetName(const QString& title)
{
    QString name = title;
    if (name.endsWith(QLatin1String(".Report")))
        name.chop(7);
    // Strips the characters Excel forbids in sheet names, and apostrophes. This comes before the
    // cut to Excel's limit of 31 characters, so removed ones do not count: "Sales/Q1.Report"
    // becomes "SalesQ1".
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\']")));
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

void WritePageSetup(const TF1Book& book, lxw_worksheet* sheet)
{
    const TF1PageSetup s = book.GetPageSetup();
    if (s.Landscape)
        worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, uint8_t(s.PaperSize));
    worksheet_set_margins(sheet, s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom);
    if (!s.Header.isEmpty()) {
        lxw_header_footer_options options{s.MarginHeader, nullptr, nullptr, nullptr};
        // Excel allows at most 255 characters in a header or footer; longer text is cut so that
        // the library does not reject it as a whole.
        worksheet_set_header_opt(sheet, s.Header.left(255).toUtf8().constData(), &options);
    }
    if (!s.Footer.isEmpty()) {
        lxw_header_footer_options options{s.MarginFooter, nullptr, nullptr, nullptr};
        worksheet_set_footer_opt(sheet, s.Footer.left(255).toUtf8().constData(), &options);
    }
    if (s.CenterHoriz)
        worksheet_center_horizontally(sheet);
    if (s.CenterVert)
        worksheet_center_vertically(sheet);
    if (s.PrintGridLines)
        worksheet_gridlines(sheet, LXW_SHOW_PRINT_GRIDLINES);
    if (s.PrintHeadings)
        worksheet_print_row_col_headers(sheet);
    // Fitting to pages takes precedence over the scale. A 0 in one direction leaves it free: width
    // 1 and height 0 give one page across and as many down as needed.
    if (s.FitWidth > 0 || s.FitHeight > 0)
        worksheet_fit_to_pages(sheet, uint16_t(s.FitWidth), uint16_t(s.FitHeight));
    else if (s.Scale != 100)
        worksheet_set_print_scale(sheet, uint16_t(s.Scale));
    // Title rows are 1-based with both ends included, and a first row of 0 means none: rows 1 to 3
    // become 0 to 2.
    if (s.TitleRowFirst > 0)
        worksheet_repeat_rows(sheet, lxw_row_t(s.TitleRowFirst - 1), lxw_row_t(s.TitleRowLast - 1));
    if (!book.PrintArea().isEmpty()) {
        const TF1RangeRef area = book.PrintRange();
        worksheet_print_area(sheet, lxw_row_t(area.StartRow - 1), lxw_col_t(area.StartCol - 1),
                             lxw_row_t(area.EndRow - 1), lxw_col_t(area.EndCol - 1));
    }
}

bool WriteWorkbook(const TF1Book& book, const QString& path, QString* error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(nativePath.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, SheetName(book.Title()).toUtf8().constData());
    // If the name made from the title is refused, the library chooses its own.
    if (!sheet)
        sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        // workbook_close is also what frees the workbook, so it is called on this failure path
        // too.
        workbook_close(workbook);
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        return false;
    }
    TXlsxExport exporter(book, workbook);
    const int maxRow = book.MaxRow();
    const int maxCol = book.MaxCol();
    // Twips become character widths, the unit of column widths in a workbook: 960 twips are 64
    // pixels, so (64 - 5) / 7 is about 8.43 characters.
    for (int col = 1; col <= maxCol; ++col)
        worksheet_set_column(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), ColumnTwipsToChars(book.ColWidthTwips(col)), nullptr);
    // Row heights are in twips and the library wants points, 20 twips each: 300 becomes 15.
    for (int row = 1; row <= maxRow; ++row)
        worksheet_set_row(sheet, lxw_row_t(row - 1), book.RowHeight(row) / 20.0, nullptr);
    // Merging must come before the cells, because worksheet_merge_range writes an empty text into
    // the first cell and blanks into the others and would wipe out values already written. Areas
    // reaching past the last used row or column are left out.
    for (const TF1RangeRef& m : book.MergedRanges())
        if (m.EndRow <= maxRow && m.EndCol <= maxCol)
            worksheet_merge_range(sheet, lxw_row_t(m.StartRow - 1), lxw_col_t(m.StartCol - 1), lxw_row_t(m.EndRow - 1),
                                  lxw_col_t(m.EndCol - 1), "", exporter.Format(m.StartRow, m.StartCol));
    // Going row by row, and by column within a row, puts the typed results in the order
    // TypeResults depends on.
    for (int row = 1; row <= maxRow; ++row)
        for (int col = 1; col <= maxCol; ++col)
            exporter.WriteCell(sheet, row, col);
    // The library wants the first cell that scrolls, counted from 0, which equals the number of
    // fixed rows or columns: with 2 fixed rows it is index 2, the third row.
    if (book.FixedRows() > 0 || book.FixedCols() > 0)
        worksheet_freeze_panes(sheet, lxw_row_t(book.FixedRows()), lxw_col_t(book.FixedCols()));
    WritePageSetup(book, sheet);
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // The archive exists on disk only after workbook_close, so the patch has to come last. The
    // typed results are the exporter's own copies and remain valid after the workbook is freed.
    return PatchSheet(path, exporter.TypedResults(), error);
}

} // namespace

bool WriteXlsx(const TF1Book& book, const QString& fileName, QString* error)
{
    TQvWorkFolder work;
    if (!work.IsValid()) {
        if (error)
            *error = QStringLiteral("无法创建临时文件夹");
        return false;
    }
    const QString temporary = work.FilePath(QStringLiteral("book.xlsx"));
    if (!WriteWorkbook(book, temporary, error))
        return false;
    // The finished file is read back whole into memory, so the target is written in one step from
    // bytes that are already complete.
    QFile written(temporary);
    if (!written.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取临时文件 %1").arg(temporary);
        return false;
    }
    return WriteFileAtomically(fileName, written.readAll(), error);
}
