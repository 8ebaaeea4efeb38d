// Writes the seeds of the 2004 return's fuzz targets with its own writer:
// fuzz_seeds_fgn2004 <folder>.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnReports.h"
#include "FuzzKit.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Streams of the 2004 return, and the same as data files of the previous version.
void Fgn2004Seeds()
{
    TFgnTest t;
    for (int variant = 0; variant < 3; ++variant) {
        TDeclareRec* d = t.NewDecl(2004 + variant, QStringLiteral("ABC").mid(variant, 1), variant == 1, std::uint8_t(variant));
        if (variant > 0)
            t.Add(d, QStringLiteral("A0100"));
        const QByteArray stream = t.Stream(d);
        FuzzSeed("fgn2004_stream", QStringLiteral("stream-%1").arg(variant), char(variant) + stream);
        FuzzSeed("fgn2004_import", QStringLiteral("file-%1.etf").arg(variant), stream);
    }
}

// Workbooks for the statement import: those of the tests, one for each shape a user's file comes
// in, and a statement's sheet as the program's own export writes it.
void WorkbookSeeds()
{
    const QDir workbooks(QStringLiteral(FGN2004_WORKBOOKS));
    for (const QString& name : workbooks.entryList(QDir::Files))
        FuzzSeed("fgn2004_workbook", name, FuzzReadFile(workbooks.filePath(name)));
    QTemporaryDir folder;
    TF1Book book;
    if (Fgn2004::LoadWorkbookResource(QStringLiteral("F1BOOK"), QStringLiteral("AFB12"), &book)) {
        book.SetNumberRC(6, 3, 1234.56);
        book.SetTextRC(6, 6, QStringLiteral("见附注"));
        if (book.WriteEx(folder.filePath(QStringLiteral("AFB12.xlsx"))))
            FuzzSeed("fgn2004_workbook", QStringLiteral("export-AFB12.xlsx"), FuzzReadFile(folder.filePath(QStringLiteral("AFB12.xlsx"))));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return FuzzSeedsMain(argc, argv, [] {
        Fgn2004Seeds();
        WorkbookSeeds();
    });
}
