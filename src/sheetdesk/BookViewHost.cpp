#include "BookViewHost.h"

#include "F1Book.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace {

constexpr double TwipsPerInch = 1440.0;

// Rows of the print area that fit on each page, top to bottom.
QList<QPair<int, int>> PageRows(TF1Book* book, QPrinter& printer)
{
    QList<QPair<int, int>> pages;
    const TF1RangeRef area = book->PrintRange();
    if (area.EndRow < area.StartRow || area.EndCol < area.StartCol)
        return pages;
    const double pageTwips = printer.pageRect(QPrinter::Inch).height() * TwipsPerInch;
    int first = area.StartRow;
    double used = 0;
    for (int row = area.StartRow; row <= area.EndRow; ++row) {
        const double height = book->RowHeight(row);
        if (used + height > pageTwips && row > first) {
            pages.append({first, row - 1});
            first = row;
            used = 0;
        }
        used += height;
    }
    pages.append({first, area.EndRow});
    return pages;
}

}  // namespace

QWidget* CreateBookView(TF1Book* book, QWidget* parent)
{
    Q_UNUSED(book);
    auto* view = new QWidget(parent);
    view->setAutoFillBackground(true);
    return view;
}

QRect BookRangeRect(QWidget* view, int row1, int col1, int row2, int col2)
{
    Q_UNUSED(view);
    Q_UNUSED(row1);
    Q_UNUSED(col1);
    Q_UNUSED(row2);
    Q_UNUSED(col2);
    return QRect();
}

int BookPageCount(TF1Book* book, QPrinter& printer) { return int(PageRows(book, printer).size()); }

void PaintBookPage(TF1Book* book, QPainter& painter, QPrinter& printer, int page)
{
    const QList<QPair<int, int>> pages = PageRows(book, printer);
    if (page < 1 || page > pages.size())
        return;
    const TF1RangeRef area = book->PrintRange();
    const double scale = printer.resolution() / TwipsPerInch;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    double y = 0;
    for (int row = pages[page - 1].first; row <= pages[page - 1].second; ++row) {
        const double height = book->RowHeight(row) * scale;
        double x = 0;
        for (int col = area.StartCol; col <= area.EndCol; ++col) {
            const double width = book->ColWidthTwips(col) * scale;
            const QRectF cell(x, y, width, height);
            painter.setFont(book->CellFont(row, col));
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, book->DisplayTextRC(row, col));
            x += width;
        }
        y += height;
    }
    painter.restore();
}
