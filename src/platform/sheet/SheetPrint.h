// Printing of a book: pages cut from the print area by the page set-up, drawn one by one into
// any painter (preview, printer, PDF). Works from the book alone; no view is needed.
#pragma once

#include "F1Book.h"
#include "SheetPaint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

// The paper of a printer paper code (1 = Letter ... 9 = A4 ... 41 = German legal fanfold); A4
// for a code outside 1..41.
QV_SHEETVIEW_EXPORT QPageSize PaperSizeOfCode(int code);
// The paper code of a paper size; 0 when it has none.
QV_SHEETVIEW_EXPORT int PaperCodeOfSize(const QPageSize& size);
// Paper, orientation and margins of a page set-up.
QV_SHEETVIEW_EXPORT QPageLayout PageLayoutOf(const TF1PageSetup& setup);

// The pages of a book as it prints now.
class QV_SHEETVIEW_EXPORT TSheetPages {
public:
    explicit TSheetPages(const TF1Book& book);

    int Count() const { return int(m_pages.size()); }
    QPageLayout Layout() const { return m_layout; }
    // Rows and columns printed on a page (1-based), title rows not counted.
    TF1RangeRef PageRange(int page) const;
    // Title rows printed above the page's own rows; an empty range when none.
    TF1RangeRef TitleRange(int page) const;
    // Share of the natural size the cells print at (the page set-up's scale or fit).
    double CellScale() const { return m_cellScale; }
    // Draws a page into `target` (device units of the painter), which stands for the whole sheet
    // of paper; the drawing keeps the paper's proportions and sits at the target's top left.
    void Draw(QPainter& painter, int page, const QRectF& target) const;

private:
    void PaintHeaderFooter(QPainter& painter, int page, const QRectF& paper, double scale) const;
    // Row numbers (or column letters) beside the cells when the set-up prints headings.
    void PaintHeadings(QPainter& painter, const TSheetAxis& axis, bool columns, double at, double size,
                       double scale) const;

    const TF1Book& m_book;
    TF1PageSetup m_setup;
    QPageLayout m_layout;
    double m_cellScale = 1;
    std::vector<TF1RangeRef> m_pages;
    TF1RangeRef m_titles{};
    int m_headW = 0; // twips of the printed headings, 0 when none
    int m_headH = 0;
};

// Draws page `page` over the whole device of the painter; for page 1 the result is the number of
// pages (0 when nothing prints), for other pages 1 when drawn and 0 for a page that does not exist.
QV_SHEETVIEW_EXPORT int PrintPreviewDCEx(const TF1Book& book, QPainter& painter, int page);
// Draws page `page` into the rectangle (x, y, width, height) of the painter's device.
QV_SHEETVIEW_EXPORT void PrintPreviewEx(const TF1Book& book, QPainter& painter, int x, int y, int width, int height,
                                        int page);
// One print job on `printer`: `print` draws the pages through the painter, which it begins
// (PrintPages does). A PDF is written to a temporary file beside the chosen one, which it replaces
// only when complete, with its text layer repaired (PdfTextLayer.h); a job that drew nothing
// writes nothing. False when `print` fails or the printer or the file cannot be written.
QV_SHEETVIEW_EXPORT bool RunPrintJob(QPrinter& printer, const std::function<bool(QPainter&)>& print);
// Draws the book's pages within a job: each on the paper and in the orientation of the book's page
// set-up, on a new sheet once `started` (a page of the job is out), beginning the painter when
// it is not yet. False when the printer cannot start.
QV_SHEETVIEW_EXPORT bool PrintPages(const TF1Book& book, QPrinter& printer, QPainter& painter, bool& started);
// Prints every page on a printer made ready by the caller (paper and orientation are set here).
// False when the printer cannot start.
QV_SHEETVIEW_EXPORT bool PrintBook(const TF1Book& book, QPrinter& printer);
// Writes the pages to a PDF file. False, with `error` set, when the file cannot be written.
QV_SHEETVIEW_EXPORT bool PrintToPdf(const TF1Book& book, const QString& fileName, QString* error = nullptr);
// Whether the printer has somewhere to print to: a printer, or a file when it writes PDF (which is
// what a printer falls back to where none is installed).
QV_SHEETVIEW_EXPORT bool HasPrintDestination(const QPrinter& printer);
// Where no printer is installed, printing writes a PDF file: a save dialog asks for it, proposing
// `documentName`, and the printer is set to write it. False when the user cancels.
QV_SHEETVIEW_EXPORT bool ChoosePdfFile(QPrinter& printer, const QString& documentName, QWidget* parent);
// What to tell the user when a job on the printer failed.
QV_SHEETVIEW_EXPORT QString PrintFailureText(const QPrinter& printer);
// Prints on the book's printer (PrintDevNames, else the default one), with the printer dialog
// first when `showDialog`; without any printer, to a PDF file the user chooses. False when the
// user cancels or printing fails (then a message says why).
QV_SHEETVIEW_EXPORT bool FilePrint(TF1Book& book, bool showDialog, QWidget* parent = nullptr);
// The printer of the process, as the print dialog left it: a printer, or a PDF file the user
// chose in its stead. Printing runs that show no dialog of their own (print-all) go there.
QV_SHEETVIEW_EXPORT QPrinter& CurrentPrinter();
// The page set-up dialog (SheetPageSetup.h); what the user chose goes into the book's page set-up
// when the dialog is accepted. True when accepted.
QV_SHEETVIEW_EXPORT bool FilePageSetupDlg(TF1Book& book, QWidget* parent = nullptr);
