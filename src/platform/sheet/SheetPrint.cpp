/*
 * Splits a book's print range into pages and draws them on a preview painter, a printer or a PDF.
 * TSheetPages does the layout once, in its constructor: it picks a cell scale, cuts columns and
 * rows into bands and pairs them into page ranges, which Draw then maps onto a target rectangle.
 * The preview functions call Draw directly, while printing goes FilePrint or PrintToPdf,
 * PrintBook, RunPrintJob, PrintPages, Draw. Layout sizes stay in twips until Draw turns them into
 * device units. RunPrintJob owns the painter and ends it before the PDF is read back.
 */
#include "SheetPrint.h"

#include "PdfTextLayer.h"
#include "QvDialogs.h"
#include "SheetPageSetup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

namespace {

constexpr int TwipsPerInch = 1440;
constexpr int PaperCodeCount = 41;
constexpr int HeadingHeightTwips = 250;

// Room for the row numbers down to `lastRow`.
QFont BookFont(const TF1Book& book, double scale)
{
    QFont font(book.FontName());
    font.setPointSizeF(book.FontSize());
    return ScaledFont(font, scale);
}

// Grows with the digits of the last row so that the widest number fits: row 120 has three digits
// and gives 150 + 330 = 480 twips.
int HeadingWidthTwips(int lastRow) { return 150 + 110 * int(QString::number(lastRow).size()); }

// Rounds to whole twips, so 0.75 inch is 1080. Layout and drawing both convert margins here and so
// agree on the room left.
int InchTwips(double inches) { return int(std::lround(inches * TwipsPerInch)); }

int SumTwips(const TF1Book& book, bool columns, int first, int last)
{
    int sum = 0;
    for (int i = first; i <= last; ++i)
        sum += LineTwips(book, columns, i);
    return sum;
}

// Cuts first..last into runs whose size fits `room` (every run holds at least one line). Sizes
// are whole twips while the room, worked out from the scale, carries the rounding of the
// division: a run that fills its room to within half a twip fits, so a sheet scaled to fit
// exactly does not lose its last column or row to a further page.
std::vector<std::pair<int, int>> Bands(const TF1Book& book, bool columns, int first, int last, double room,
                                       double laterRoom)
{
    // With three lines of 1000 twips and a room of 2000, the third would reach 3000 against a
    // limit of 2000.5, so the runs are 1-2 and 3-3. An empty span (last before first) gives no
    // runs.
    std::vector<std::pair<int, int>> bands;
    int start = first;
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double size = LineTwips(book, columns, i);
        // The first run may be larger than the later ones, which give up space to repeated title
        // rows.
        const double limit = (bands.empty() ? room : laterRoom) + 0.5;
        // The test i > start lets a line larger than the room stand alone in its run; without it
        // an empty run would be emitted.
        if (i > start && used + size > limit) {
            bands.emplace_back(start, i - 1);
            start = i;
            used = 0;
        }
        used += size;
    }
    if (start <= last)
        bands.emplace_back(start, last);
    return bands;
}

// "&L", "&C" and "&R" open the left, centre and right parts; "&P" is the page, "&N" the number
// of pages, "&D" the date, "&T" the time, "&F" the book's title and "&&" an ampersand.
std::array<QString, 3> HeaderParts(const QString& text, int page, int pages, const QString& title)
{
    // Text before any part code lands in the centre. For page 2 of 5, "&LStock&R&P/&N" gives
    // "Stock" on the left and "2/5" on the right.
    std::array<QString, 3> parts;
    int part = 1;
    for (int i = 0; i < text.size(); ++i) {
        // An ampersand at the very end has no code after it and is kept as text.
        if (text[i] != u'&' || i + 1 >= text.size()) {
            parts[part] += text[i];
            continue;
        }
        // Codes work in either case. The index moves past the code letter here, so an unknown code
        // disappears together with its ampersand.
        const QChar code = text[++i].toUpper();
        if (code == u'L')
            part = 0;
        else if (code == u'C')
            part = 1;
        else if (code == u'R')
            part = 2;
        else if (code == u'P')
            parts[part] += QString::number(page);
        else if (code == u'N')
            parts[part] += QString::number(pages);
        else if (code == u'D')
            parts[part] += QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        else if (code == u'T')
            parts[part] += QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
        else if (code == u'F')
            parts[part] += title;
        else if (code == u'&')
            parts[part] += u'&';
    }
    return parts;
}

}  // namespace

QPageSize PaperSizeOfCode(int code)
{
    if (code >= 1 && code <= PaperCodeCount) {
        // Qt answers Custom for a code it has no paper for; such codes, like those out of range,
        // fall back to A4.
        const QPageSize::PageSizeId id = QPageSize::id(code);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    return QPageSize(QPageSize::A4);
}

int PaperCodeOfSize(const QPageSize& size)
{
    // 0 stands for a size without a usable code; PaperSizeOfCode turns it back into A4.
    const int code = size.windowsId();
    return code >= 1 && code <= PaperCodeCount ? code : 0;
}

QPageLayout PageLayoutOf(const TF1PageSetup& setup)
{
    // The setup holds margins in inches and the layout takes points, 72 to the inch: 0.75 becomes
    // 54.
    return QPageLayout(PaperSizeOfCode(setup.PaperSize),
                       setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(setup.MarginLeft, setup.MarginTop, setup.MarginRight, setup.MarginBottom) * 72.0,
                       QPageLayout::Point);
}

// m_layout is computed from m_setup, so m_setup must stay declared before it in the class: members
// are initialised in declaration order, not in the order written here.
TSheetPages::TSheetPages(const TF1Book& book)
    : m_book(book), m_setup(book.GetPageSetup()), m_layout(PageLayoutOf(m_setup))
{
    const TF1RangeRef area = book.PrintRange().Normalized();
    const QSizeF paper = m_layout.fullRect(QPageLayout::Inch).size();
    const double roomW = InchTwips(paper.width()) - InchTwips(m_setup.MarginLeft) - InchTwips(m_setup.MarginRight);
    const double roomH = InchTwips(paper.height()) - InchTwips(m_setup.MarginTop) - InchTwips(m_setup.MarginBottom);
    // Margins that use up the paper, or a print range without a valid start, leave the page list
    // empty, and nothing is drawn.
    if (roomW <= 0 || roomH <= 0 || area.StartRow < 1 || area.StartCol < 1)
        return;

    // Provisional: the rows are dropped again below if they turn out too tall to repeat.
    if (m_setup.TitleRowFirst > 0 && m_setup.TitleRowLast >= m_setup.TitleRowFirst)
        m_titles = {m_setup.TitleRowFirst, area.StartCol, m_setup.TitleRowLast, area.EndCol};

    // The width follows the last printed row, so the cells start at the same offset on pages with
    // short and long row numbers.
    if (m_setup.PrintHeadings) {
        m_headW = HeadingWidthTwips(area.EndRow);
        m_headH = HeadingHeightTwips;
    }
    // Fitting scales every page's content, the printed headings included, into its room.
    const double totalW = SumTwips(book, true, area.StartCol, area.EndCol);
    const double totalH = SumTwips(book, false, area.StartRow, area.EndRow);
    if (m_setup.FitWidth > 0 || m_setup.FitHeight > 0) {
        // Starting from 1, fitting can shrink the sheet but not enlarge it, and the tighter of the
        // two directions wins.
        double k = 1;
        // The heading is counted once per page across. With a room of 10000, a heading of 480, a
        // total of 39040 and two pages, k = 20000 / (39040 + 960) = 0.5. Each page then holds
        // 10000 / 0.5 - 480 = 19520 twips of columns, half the total.
        if (m_setup.FitWidth > 0 && totalW > 0)
            k = std::min(k, m_setup.FitWidth * roomW / (totalW + m_setup.FitWidth * double(m_headW)));
        if (m_setup.FitHeight > 0 && totalH > 0)
            k = std::min(k, m_setup.FitHeight * roomH / (totalH + m_setup.FitHeight * double(m_headH)));
        m_cellScale = std::max(0.1, k);
    } else {
        // The fixed percentage counts only when no fitting is asked for, and is held between 10
        // and 400.
        m_cellScale = std::clamp(m_setup.Scale, 10, 400) / 100.0;
    }

    const double titleH = m_titles.StartRow > 0 ? SumTwips(book, false, m_titles.StartRow, m_titles.EndRow) : 0;
    // Bands measures columns at their unscaled size, so the room is divided by the scale instead.
    // The heading comes off after the division because it shrinks along with the cells.
    const double cellRoomW = roomW / m_cellScale - m_headW;
    const auto colBands = Bands(book, true, area.StartCol, area.EndCol, cellRoomW, cellRoomW);
    // Rows after the title rows print below a copy of them.
    const double cellRoomH = roomH / m_cellScale - m_headH;
    // Titles repeat only if they take less than half of the room, which leaves the larger part of
    // a later page to its own rows.
    const bool titlesRepeat = titleH > 0 && titleH < cellRoomH / 2;
    const double laterRoom = cellRoomH - (titlesRepeat ? titleH : 0);
    const auto rowBands = Bands(book, false, area.StartRow, area.EndRow, cellRoomH, laterRoom);
    // Clearing the range makes TitleRange answer empty for all pages, in step with the bands,
    // which reserved no space.
    if (!titlesRepeat)
        m_titles = {};
    // Pages run down first, then across: with two column bands and three row bands, pages 1-3 show
    // the left columns and 4-6 the right ones.
    for (const auto& [c1, c2] : colBands)
        for (const auto& [r1, r2] : rowBands)
            m_pages.push_back({r1, c1, r2, c2});
}

TF1RangeRef TSheetPages::PageRange(int page) const
{
    // Pages count from 1. Any other number yields a default range, which Draw takes as nothing to
    // do when its StartRow is 0.
    return page >= 1 && page <= Count() ? m_pages[page - 1] : TF1RangeRef{};
}

TF1RangeRef TSheetPages::TitleRange(int page) const
{
    const TF1RangeRef r = PageRange(page);
    // A page that starts within or above the title rows gets no copy, since it would show them
    // twice. With titles 1-2, the page starting at row 1 has none and one starting at row 41
    // repeats both, cut to its own columns.
    if (m_titles.StartRow == 0 || r.StartRow <= m_titles.EndRow)
        return {};
    return {m_titles.StartRow, r.StartCol, m_titles.EndRow, r.EndCol};
}

void TSheetPages::Draw(QPainter& painter, int page, const QRectF& target) const
{
    const TF1RangeRef range = PageRange(page);
    if (range.StartRow == 0)
        return;
    const QSizeF paperInches = m_layout.fullRect(QPageLayout::Inch).size();
    const double paperW = paperInches.width() * TwipsPerInch, paperH = paperInches.height() * TwipsPerInch;
    // The smaller ratio keeps the paper's proportions: 12240 by 15840 twips in a target of 1224 by
    // 2000 gives 0.1, not 0.126. The paper sits at the target's top left and the rest stays
    // unpainted.
    const double scale = std::min(target.width() / paperW, target.height() / paperH);
    const QRectF paper(target.topLeft(), QSizeF(paperW * scale, paperH * scale));
    // Two scales are in play from here: margins, header and footer follow the paper's scale, while
    // cells, titles and headings also carry the print scale.
    const double cellScale = scale * m_cellScale;

    const TF1RangeRef titles = TitleRange(page);
    const double titleH = titles.StartRow ? SumTwips(m_book, false, titles.StartRow, titles.EndRow) * cellScale : 0;
    const double headW = m_headW * cellScale, headH = m_headH * cellScale;
    const double contentW = headW + SumTwips(m_book, true, range.StartCol, range.EndCol) * cellScale;
    const double contentH = headH + titleH + SumTwips(m_book, false, range.StartRow, range.EndRow) * cellScale;
    const double roomW = paperW * scale - (InchTwips(m_setup.MarginLeft) + InchTwips(m_setup.MarginRight)) * scale;
    const double roomH = paperH * scale - (InchTwips(m_setup.MarginTop) + InchTwips(m_setup.MarginBottom)) * scale;
    double x = paper.left() + InchTwips(m_setup.MarginLeft) * scale;
    double y = paper.top() + InchTwips(m_setup.MarginTop) * scale;
    // Content larger than the room would give a negative shift; the limit of 0 keeps it starting
    // at the margin.
    if (m_setup.CenterHoriz)
        x += std::max(0.0, (roomW - contentW) / 2);
    if (m_setup.CenterVert)
        y += std::max(0.0, (roomH - contentH) / 2);

    TSheetPaintOptions options;
    options.GridLines = m_setup.PrintGridLines;
    options.GridColor = Qt::black;
    // One column axis serves the titles, the cells and the column headings, so their rounded edges
    // line up exactly.
    const TSheetAxis cols(m_book, true, range.StartCol, range.EndCol, x + headW, cellScale);
    painter.save();
    // From here y is the top of the cells, below the column headings; the headings at the end
    // subtract headH to get back.
    y += headH;
    if (titles.StartRow) {
        const TSheetAxis titleRows(m_book, false, titles.StartRow, titles.EndRow, y, cellScale);
        PaintCells(painter, m_book, titles, titleRows, cols, cellScale, options);
        if (m_setup.PrintHeadings)
            PaintHeadings(painter, titleRows, false, x, headW, cellScale);
    }
    const TSheetAxis rows(m_book, false, range.StartRow, range.EndRow, y + titleH, cellScale);
    PaintCells(painter, m_book, range, rows, cols, cellScale, options);
    if (m_setup.PrintHeadings) {
        PaintHeadings(painter, rows, false, x, headW, cellScale);
        PaintHeadings(painter, cols, true, y - headH, headH, cellScale);
    }
    // Takes the paper's scale, so header and footer text keeps its size when the sheet is shrunk
    // to fit.
    PaintHeaderFooter(painter, page, paper, scale);
    painter.restore();
}

void TSheetPages::PaintHeadings(QPainter& painter, const TSheetAxis& axis, bool columns, double at, double size,
                                double scale) const
{
    // `at` and `size` give the strip's place and thickness across the axis, while the axis
    // supplies the edges along it.
    painter.setFont(BookFont(m_book, scale));
    // The line is 15 twips wide but at least one device unit, so it does not thin out to nothing
    // in a small preview.
    painter.setPen(QPen(Qt::black, std::max(1, int(std::lround(15 * scale)))));
    for (int i = axis.First(); i <= axis.Last(); ++i) {
        const int a = axis.Edge(i), b = axis.Edge(i + 1);
        // A row or column without any extent on the device gets neither a box nor a number.
        if (b <= a)
            continue;
        const QRectF rect = columns ? QRectF(a, at, b - a, size) : QRectF(at, a, size, b - a);
        painter.fillRect(rect, QColor(0xE0, 0xE0, 0xE0));
        painter.drawRect(rect);
        painter.drawText(rect, Qt::AlignCenter, columns ? ColumnName(i) : QString::number(i));
    }
}

void TSheetPages::PaintHeaderFooter(QPainter& painter, int page, const QRectF& paper, double scale) const
{
    painter.setFont(BookFont(m_book, scale));
    painter.setPen(Qt::black);
    const double left = paper.left() + InchTwips(m_setup.MarginLeft) * scale;
    const double right = paper.right() - InchTwips(m_setup.MarginRight) * scale;
    const double lineH = QFontMetricsF(painter.font()).height();
    // The three parts share one full-width line and differ only in alignment, so long texts can
    // run into each other.
    auto paint = [&](const QString& text, double top) {
        const auto parts = HeaderParts(text, page, Count(), m_book.Title());
        const QRectF line(left, top, right - left, lineH);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, parts[0]);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, parts[1]);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, parts[2]);
    };
    if (!m_setup.Header.isEmpty())
        paint(m_setup.Header, paper.top() + InchTwips(m_setup.MarginHeader) * scale);
    // The footer's margin is measured from the paper's edge to the bottom of the line, hence the
    // line height taken off.
    if (!m_setup.Footer.isEmpty())
        paint(m_setup.Footer, paper.bottom() - InchTwips(m_setup.MarginFooter) * scale - lineH);
}

int PrintPreviewDCEx(const TF1Book& book, QPainter& painter, int page)
{
    const TSheetPages pages(book);
    // The result has two meanings: page 1 returns the number of pages, any later valid page
    // returns 1, and a page out of range returns 0. A book of five pages thus answers 5, then 1
    // for pages 2 to 5. The painter must already be active, as its device gives the size.
    if (page < 1 || page > pages.Count())
        return 0;
    const QPaintDevice* device = painter.device();
    pages.Draw(painter, page, QRectF(0, 0, device->width(), device->height()));
    return page == 1 ? pages.Count() : 1;
}

void PrintPreviewEx(const TF1Book& book, QPainter& painter, int x, int y, int width, int height, int page)
{
    TSheetPages(book).Draw(painter, page, QRectF(x, y, width, height));
}

bool RunPrintJob(QPrinter& printer, const std::function<bool(QPainter&)>& print)
{
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = printer.outputFileName();
    if (pdf && target.isEmpty())
        return false;
    // The temporary file lies beside the target under a name with a leading dot. It is created
    // only by open(), so a job that is not a PDF leaves nothing on disk.
    QTemporaryFile part(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target).fileName())));
    if (pdf) {
        if (!part.open())
            return false;
        // Only the reserved name is needed; the printer opens the file itself.
        part.close();
        printer.setOutputFileName(part.fileName());
    }
    QPainter painter;
    bool ok = print(painter);
    // The callback begins the painter. Ending it here completes the output, which must happen
    // before the PDF is read back below.
    const bool drawn = painter.isActive();
    if (drawn)
        ok = painter.end() && ok;
    if (!pdf)
        return ok;
    // Restored before the later returns, so that the caller's printer and PrintFailureText name
    // the real target and not the temporary file.
    printer.setOutputFileName(target);
    if (!ok || !drawn)
        return ok;
    QFile written(part.fileName());
    QSaveFile file(target);
    if (!written.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return false;
    // The target is replaced only by commit(), after the whole repaired text is written; a failure
    // before that leaves an existing file as it was.
    const QByteArray repaired = RepairPdfTextLayer(written.readAll());
    return file.write(repaired) == repaired.size() && file.commit();
}

bool PrintPages(const TF1Book& book, QPrinter& printer, QPainter& painter, bool& started)
{
    const TSheetPages pages(book);
    QPageLayout layout = pages.Layout();
    // Draw applies the book's margins itself, so the printer gets none and works on the full page;
    // otherwise they would count twice.
    layout.setMargins(QMarginsF());
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    // An already active painter is reused, which lets a callback send several books into one job.
    if (!painter.isActive() && !painter.begin(&printer))
        return false;
    for (int page = 1; page <= pages.Count(); ++page) {
        // `started` belongs to the caller and outlives this call: a new page is opened before
        // every page but the job's first, also across books.
        if (started)
            printer.newPage();
        started = true;
        pages.Draw(painter, page, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())));
    }
    return true;
}

bool PrintBook(const TF1Book& book, QPrinter& printer)
{
    if (printer.docName().isEmpty())
        printer.setDocName(book.Title());
    bool started = false;
    return RunPrintJob(printer, [&](QPainter& painter) { return PrintPages(book, printer, painter, started); });
}

bool PrintToPdf(const TF1Book& book, const QString& fileName, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setCreator(QStringLiteral("qvsheetview"));
    if (PrintBook(book, printer))
        return true;
    // `error` may be null and is written only on failure.
    if (error)
        *error = PrintFailureText(printer);
    return false;
}

QPrinter& CurrentPrinter()
{
    // Created on first use and kept for the process; callers get a reference, so their changes are
    // seen by later ones.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool HasPrintDestination(const QPrinter& printer)
{
    // A native printer needs a name, any other format a file to write to.
    return printer.outputFormat() == QPrinter::NativeFormat ? !printer.printerName().isEmpty()
                                                             : !printer.outputFileName().isEmpty();
}

bool ChoosePdfFile(QPrinter& printer, const QString& documentName, QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("没有可以使用的打印机，请选择保存打印内容的PDF文件"));
    dialog.setObjectName(QStringLiteral("PdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PDF 文件(*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The document's name without the ".Report" kind of ending, as a file name.
    static const QRegularExpression ending(QStringLiteral("\\.[A-Za-z]+$")), unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    // The ending goes first, then characters not allowed in file names become underscores:
    // "A/B.Report" is offered as "A_B.pdf". An ending with digits, as in "Plan.2", stays.
    QString name = documentName.trimmed().remove(ending).replace(unsafe, QStringLiteral("_"));
    dialog.selectFile((name.isEmpty() ? QStringLiteral("打印") : name) + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The printer is switched to PDF only after a file was chosen; cancelling leaves it unchanged.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dialog.selectedFiles().constFirst());
    return true;
}

QString PrintFailureText(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(printer.outputFileName()));
    return QStringLiteral("打印机“%1”不能开始打印。").arg(printer.printerName());
}

bool FilePrint(TF1Book& book, bool showDialog, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!book.PrintDevNames().isEmpty())
        printer.setPrinterName(book.PrintDevNames());
    // Set before the dialog opens, so that it starts from the book's own paper and orientation.
    printer.setPageLayout(PageLayoutOf(book.GetPageSetup()));
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        book.SetPrintDevNames(printer.printerName());
        // The choice holds for the process, like the system's current printer.
        QPrinter& current = CurrentPrinter();
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            current.setOutputFileName(printer.outputFileName());
        } else {
            // An empty file name turns off printing to a file, so a PDF chosen earlier does not
            // catch later jobs.
            current.setOutputFileName(QString());
            current.setPrinterName(printer.printerName());
        }
    }
    // Reached with or without the dialog. Cancelling the file choice returns false without a
    // warning, which is kept for jobs that failed.
    if (!HasPrintDestination(printer) && !ChoosePdfFile(printer, book.Title(), parent))
        return false;
    if (PrintBook(book, printer))
        return true;
    ShowWarningMessage(parent, PrintFailureText(printer));
    return false;
}

bool FilePageSetupDlg(TF1Book& book, QWidget* parent)
{
    TSheetPageSetupDialog dialog(book.GetPageSetup(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The book changes only on acceptance. Pages are laid out anew from its setup for each preview
    // or print, so the next one follows the change.
    book.SetPageSetup(dialog.Setup());
    return true;
}
