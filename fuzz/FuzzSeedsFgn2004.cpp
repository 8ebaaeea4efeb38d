// Writes the seeds of the 2004 return's fuzz targets with its own writer:
// fuzz_seeds_fgn2004 <folder>.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnReports.h"
#include "FuzzKit.h"
#include "PageFixture.h"
#include "ReportA1001.h"
#include "StreamBlocks.h"
#include "ZipArchive.h"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QDir>
#include <QStringEncoder>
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
// in (merged ranges among them, as openpyxl, xlsxwriter and xlwt write them and in MERGEDCELLS
// records split and reaching past the sheet), and a statement's sheet as the program's own export
// writes it, as it comes and with cells a user merged on the grid: the title over the table, a
// caption over two columns, one down over two rows, a line's cells over three columns.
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
        TF1CellFormat merged;
        merged.SetMergeCells(true);
        const std::array<std::array<int, 4>, 4> ranges = {{{1, 1, 1, 6}, {4, 2, 4, 3}, {4, 1, 5, 1}, {9, 3, 9, 5}}};
        for (const auto& [row1, col1, row2, col2] : ranges) {
            book.SetSelection(row1, col1, row2, col2);
            book.SetCellFormat(merged);
        }
        if (book.WriteEx(folder.filePath(QStringLiteral("AFB12-merged.xlsx"))))
            FuzzSeed("fgn2004_workbook", QStringLiteral("export-AFB12-merged.xlsx"),
                     FuzzReadFile(folder.filePath(QStringLiteral("AFB12-merged.xlsx"))));
    }
}

// The parts of the test workbooks' packages, and XML the scan of a part and the XML reader must
// agree on: markup inside a comment, a CDATA section, a processing instruction and a quoted value,
// a namespace declaration spaced around its '=', attributes of one local name under several
// prefixes, and the same in UTF-16, with a byte order mark and without one before a blank.
void PartXmlSeeds()
{
    const QDir workbooks(QStringLiteral(FGN2004_WORKBOOKS));
    for (const QString& name : workbooks.entryList({QStringLiteral("*.xlsx")}, QDir::Files)) {
        const TZipArchive zip = TZipArchive::OpenForReading(workbooks.filePath(name));
        for (qint64 i = 0; i < zip.EntryCount(); ++i) {
            const QString part = zip.EntryName(i);
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            if ((part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels"))) && zip.CopyEntry(i, &out, 256 * 1024))
                FuzzSeed("fgn2004_xml", QStringLiteral("%1-%2").arg(name).arg(i), bytes);
        }
    }
    const QString shapes = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- <!DOCTYPE a> <b c=\"1\"> -->"
                                          "<a xmlns=\"u\" xmlns:p = 'v' xmlns:q=\"v\" p:x=\"a>b=c\"><![CDATA[<e f=\"g\"></e>]]><?pi <h i=\"j\"> ?>"
                                          "<k p:a=\"\" q:a=\"\" a=\"\"/></a>");
    FuzzSeed("fgn2004_xml", QStringLiteral("markup"), shapes.toUtf8());
    FuzzSeed("fgn2004_xml", QStringLiteral("utf16"), QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(shapes));
    FuzzSeed("fgn2004_xml", QStringLiteral("utf16-blank"), QStringEncoder(QStringConverter::Utf16LE).encode(u' ' + shapes));
}

// Every report's block as the return writes it, for a declaration being filled in and for a
// confirmed one. The blocks of the first are also cut short in their middle, at each 0xFFFF a
// list may end with and some way before it, so that lengths and lists that run past the block's
// end are in the seeds.
void Fgn2004BlockSeeds()
{
    using namespace Fgn2004;
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"), true);
    CompletePage(TFgnTest::Page(d));
    TOnePartner investor;
    investor.Name = QStringLiteral("香港精工控股有限公司");
    investor.Amount = 5000000;
    investor.AreaCode = QStringLiteral("344");
    TFgnTest::Page(d).Investors = {investor, investor};
    for (int index = 1; index < ReportCount; ++index)
        if (!t.Kind->FindReportData(d, ReportIdOfIndex(index)))
            t.Kind->FindReport(ReportIdOfIndex(index))->CreateReportData(d);
    for (TQvReportData* data : *d->ReportDataList)
        if (data->Report->GetDataCode(data) == IdA1001) {
            TBranchDetails details = BranchDetailsOf(data);
            details.ProfitHistory = {{2004, -5000, 0.3, 0.3}, {2005, 8000, 0.24, 0.24}};
            details.AuditHistory = details.ProfitHistory;
            SetBranchDetails(data, details);
        }
    for (const int status : {QvStatusUndeclared, QvStatusConfirmed}) {
        d->Flags = status;
        const QByteArray stream = t.Stream(d);
        QMap<int, int> seen;
        for (const auto& [id, block] : StreamBlocks(stream)) {
            const int index = ReportIndexOfId(id);
            if (index < 0)
                continue;
            const QByteArray lead = QByteArray(1, char(status - QvStatusUndeclared)) + char(index);
            const QString name = QStringLiteral("%1-%2-%3").arg(index, 2, 10, QChar(u'0')).arg(status).arg(seen[index]++);
            FuzzSeed("fgn2004_blocks", name, lead + block);
            if (status != QvStatusUndeclared)
                continue;
            QList<qsizetype> cuts;
            cuts.append(block.size() / 2);
            for (qsizetype end = block.indexOf("\xFF\xFF"); end >= 0; end = block.indexOf("\xFF\xFF", end + 2)) {
                cuts.append(end);
                cuts.append(std::max<qsizetype>(0, end - 32));
            }
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            for (const qsizetype cut : std::as_const(cuts))
                FuzzSeed("fgn2004_blocks", QStringLiteral("%1-cut%2").arg(name).arg(cut), lead + block.left(cut));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return FuzzSeedsMain(argc, argv, [] {
        Fgn2004Seeds();
        WorkbookSeeds();
        PartXmlSeeds();
        Fgn2004BlockSeeds();
    });
}
