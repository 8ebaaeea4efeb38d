// qvsheetviewer: renders a report template as the edit window shows it (PNG) and as it prints
// (PDF), for reviewing templates without the program.
//
//   qvsheetviewer <template.json> <image.png> [<pages.pdf>]
#include "F1Book.h"
#include "F1View.h"
#include "SheetPrint.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: qvsheetviewer <template.json> <image.png> [<pages.pdf>]\n");
        return 2;
    }
    TF1Book book;
    if (!book.ReadEx(args[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(book.LastError()));
        return 1;
    }
    // The look of a report book: locked cells of the form shaded in the button face colour,
    // zero values hidden.
    const QColor face = QApplication::palette().color(QPalette::Button);
    book.SetPaletteEntry(LockedCellPaletteIndex, face);
    book.SetExtraColor(face);
    book.SetShowZeroValues(false);
    book.SetShowSelections(F1Off);
    if (!RenderBookImage(book).save(args[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    QString error;
    if (args.size() == 4 && !PrintToPdf(book, args[3], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
