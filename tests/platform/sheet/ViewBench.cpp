// Speed of drawing: painting a 300 x 20 sheet as the view does, and cutting it into pages and
// writing them to PDF.
#include "F1Book.h"
#include "SheetPaint.h"
#include "SheetPrint.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Times two ways of drawing the same 300 by 20 sheet: painting it into an image, and paginating it
// and writing a PDF. Both benchmarks fill the book before their timed loop, so the measured time
// is drawing work and not the cost of entering cells.
void FillSheet(TF1Book& book)
{
    book.BeginUpdate();
    // The loop below needs the border side constants to be consecutive from top to right.
    TF1CellFormat grid;
    for (int side = F1BorderTop; side <= F1BorderRight; ++side)
        grid.SetBorderStyle(side, F1BorderThin);
    grid.SetNumberFormat(QStringLiteral("#,##0.00"));
    book.SetSelection(1, 1, 300, 20);
    book.SetCellFormat(grid);
    for (int r = 1; r <= 300; ++r) {
        book.SetTextRC(r, 1, QStringLiteral("第%1行项目").arg(r));
        for (int c = 2; c <= 20; ++c)
            book.SetNumberRC(r, c, r * 1000.25 + c);
    }
    book.SetActiveCell(1, 1);
    book.EndUpdate();
}

void PaintSheet300x20(benchmark::State& state)
{
    TF1Book book;
    FillSheet(book);
    const double scale = TwipScale(96, 100);
    const TSheetAxis rows(book, false, 1, 300, 0, scale);
    const TSheetAxis cols(book, true, 1, 20, 0, scale);
    QImage image(cols.Extent() + 1, rows.Extent() + 1, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintCells(painter, book, {1, 1, 300, 20}, rows, cols, scale, TSheetPaintOptions());
    }
}
BENCHMARK(PaintSheet300x20)->Unit(benchmark::kMillisecond);

void PaginateAndPrintToPdf300x20(benchmark::State& state)
{
    TF1Book book;
    FillSheet(book);
    const QString pdf = QDir::temp().filePath(QStringLiteral("qvsheetview-bench.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Counting the pages is part of the timed work; the counter reports the last pass.
        pages = TSheetPages(book).Count();
        PrintToPdf(book, pdf);
    }
    state.counters["pages"] = pages;
    // Each pass writes to the same path, so one removal clears up after the run.
    QFile::remove(pdf);
}
BENCHMARK(PaginateAndPrintToPdf300x20)->Unit(benchmark::kMillisecond);

}  // namespace
