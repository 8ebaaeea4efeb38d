// A formula (the spreadsheet component's parser and evaluation, through the book's public API)
// from any text: evaluated over a few cells, and the text the book gives for it reads back.
#include "F1Book.h"
#include "FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    TF1Book book;
    book.SetNumberRC(1, 1, 1.5);
    book.SetNumberRC(2, 1, -2);
    book.SetTextRC(3, 1, QStringLiteral("甲"));
    book.SetFormulaRC(4, 1, QStringLiteral("1/0"));
    if (!book.SetFormulaRC(5, 5, text))
        return 0;
    book.Recalc();
    book.ValueRC(5, 5);
    book.DisplayTextRC(5, 5);
    const QString written = book.FormulaRC(5, 5);
    FuzzCheck(book.SetFormulaRC(6, 6, written), "the formula text the book gives reads back");
    FuzzCheck(book.FormulaRC(6, 6) == written, "and gives the same text");
    return 0;
}
