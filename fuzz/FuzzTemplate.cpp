// A workbook template (the spreadsheet component's loader, through its public API) read from
// any bytes: a refused template leaves the book as it was and says why.
#include "F1Book.h"
#include "FuzzKit.h"
#include "SheetTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    TF1Book book;
    book.SetNumberRC(1, 1, 42);
    QString error;
    if (!LoadTemplate(FuzzBytes(data, size), QStringLiteral("fuzz.json"), book, &error)) {
        FuzzCheck(!error.isEmpty() && book.NumberRC(1, 1) == 42, "a refused template changes nothing and says why");
        return 0;
    }
    book.Recalc();
    return 0;
}
