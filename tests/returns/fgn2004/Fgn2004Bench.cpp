// Opening a 2004 declaration that holds every kind of report, one figure of main form A through
// its computation, writing the filing package and the Shenzhen export, and converting data files
// of the previous version, and reading a workbook of statements into the statements of a return.
#include "ExcelWorkbook.h"
#include "FgnFixture.h"
#include "ReportA1001.h"
#include "ReportMainForms.h"
#include "StatementPlacement.h"
#include "UnitReportF0000.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Fgn2004;

namespace {

// A declaration of both classes with branches, related-party and filing records, the schedules
// still held as bytes carrying 2000 bytes each.
TDeclareRec* FullDeclaration(TFgnTest& t)
{
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"), true);
    for (int i = 0; i < 5; ++i) {
        TQvReportData* branch = t.Add(d, QStringLiteral("A1001"));
        TBranchDetails details = BranchDetailsOf(branch);
        details.TaxpayerId = QStringLiteral("31011560011230%1").arg(i);
        SetBranchDetails(branch, details);
    }
    for (const char* code : {"A130A", "A130B"})
        t.Add(d, QLatin1String(code));
    for (int index = ReportIndexOfCode(QStringLiteral("S0001")); index <= ReportIndexOfCode(QStringLiteral("S0015")); ++index)
        t.Add(d, ReportCode(index));
    // The described forms hold their own figures; the schedules kept as bytes get 2000 of them.
    for (TQvReportData* data : *d->ReportDataList) {
        const std::int32_t id = data->Report->GetCode();
        if (id != IdA1001)
            TBlockReport::SetBlockBytes(data, QByteArray(2000, char(id & 0x7F)));
    }
    return d;
}

void BM_OpenFullDeclaration(benchmark::State& state)
{
    TFgnTest t(QStringLiteral("110105"));
    const QByteArray stream = t.Stream(FullDeclaration(t));
    // A declared return keeps every report of its stream.
    TDeclareRec* d = t.NewDecl(2006);
    d->Flags = QvStatusDeclared;
    for (auto _ : state)
        t.Load(d, stream);
    state.counters["reports"] = d->ReportDataList->size();
    state.counters["bytes"] = stream.size();
}
BENCHMARK(BM_OpenFullDeclaration)->Unit(benchmark::kMillisecond);

// One figure typed into main form A (line 3) through the form's computation to line 37, with the
// rates schedule and the quarterly forms around it.
void BM_EntryThroughToLine37(benchmark::State& state)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"));
    TQvReportData* a = t.Kind->FindReportData(d, IdA0000);
    double figure = 1000;
    for (auto _ : state) {
        a->Report->SetFloat(a, 2, 3, figure += 0.01);
        benchmark::DoNotOptimize(a->Report->GetFloat(a, 2, 37));
    }
}
BENCHMARK(BM_EntryThroughToLine37)->Unit(benchmark::kMicrosecond);

void BM_WriteFilingPackage(benchmark::State& state)
{
    TFgnTest t(QStringLiteral("110105"));
    TDeclareRec* d = FullDeclaration(t);
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!t.Kind->WriteFilingPackage(d, dir.filePath(QStringLiteral("p.zip")), &error))
            state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(BM_WriteFilingPackage)->Unit(benchmark::kMillisecond);

void BM_WriteShenzhenExport(benchmark::State& state)
{
    TFgnTest t(QStringLiteral("440305"));
    TDeclareRec* d = FullDeclaration(t);
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!t.Kind->ExportSZFiling(d, dir.filePath(QStringLiteral("sz.zip")), &error))
            state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(BM_WriteShenzhenExport)->Unit(benchmark::kMillisecond);

// Twenty files of ten taxpayers, two years each.
void BM_ImportPreviousVersionFiles(benchmark::State& state)
{
    TFgnTest t;
    QTemporaryDir in, out;
    QStringList files;
    for (int taxpayer = 0; taxpayer < 10; ++taxpayer)
        for (int year : {2004, 2005}) {
            TDeclareRec* d = FullDeclaration(t);
            HeaderOf(d)->TaxpayerId = QStringLiteral("31011560011220%1").arg(taxpayer);
            files << in.filePath(QStringLiteral("%1-%2.etf").arg(taxpayer).arg(year));
            QFile file(files.last());
            if (!file.open(QIODevice::WriteOnly) || file.write(t.Stream(d)) < 0)
                state.SkipWithError("cannot write the old files");
        }
    for (auto _ : state)
        if (!t.Kind->ImportOldData(files.join(u'\n'), out.path() + u'/'))
            state.SkipWithError("nothing converted");
}
BENCHMARK(BM_ImportPreviousVersionFiles)->Unit(benchmark::kMillisecond);

// The statements of a new 2006 return, and the one shown (the balance sheet).
struct TImportTarget {
    TFgnTest t;
    TQvReportData* Current = nullptr;
    TReportDataList Statements;
    TImportTarget()
    {
        TDeclareRec* d = t.NewDecl(2006);
        Current = t.Kind->FindReportData(d, IdAFF10);
        static_cast<TReportAF000*>(Current->Report)->ListStatements(d, Statements);
    }
    // Reads the workbook for the statements and offers them its sheets, as the import does; the
    // number of statements that took one, -1 when the workbook is refused.
    qsizetype Import(const QString& file)
    {
        QList<TWorkbookSheet> sheets;
        QString error;
        if (!ReadStatementWorkbook(file, Statements, &sheets, &error))
            return -1;
        return ImportStatementSheets(Current, Statements, sheets).Imported.size();
    }
};

// The Excel-style test workbook, whose balance sheet has one number far out at IV65536 and one at
// XFD1048576, read and offered to every statement of a return; the balance sheet beside a journal
// of 34 MB and a sheet of the income statement's form number as large, which are passed over; and
// the balance sheet's package with a picture stored whose bytes hold the signature of a directory
// entry 16,385 times.
void BM_ImportStatementWorkbook(benchmark::State& state, const char* name)
{
    TImportTarget target;
    const qsizetype expected = QLatin1String(name) == QLatin1String("excel.xlsx") ? 2 : 1;
    for (auto _ : state)
        if (target.Import(QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(name)) != expected)
            state.SkipWithError("the statements were not taken");
}
BENCHMARK_CAPTURE(BM_ImportStatementWorkbook, excel, "excel.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportStatementWorkbook, ledger, "ledger.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportStatementWorkbook, signatures, "signatures.xlsx")->Unit(benchmark::kMillisecond);

// Hostile workbooks (written with the test workbooks, in their folder "hostile", and the large ones
// in "large" by the build's target fgn2004_large_workbooks) read, or refused, for the import and
// the sheets read offered to every statement of a return: each in time and memory that follow its
// bytes, never the counts, references or nesting it states.
// - strings.xlsx: three million empty shared strings, the part named by four relationships;
// - cells.xlsx: a sheet of more cells than the limit;
// - names.xlsx: one sheet part named by 4,000 sheets;
// - sheets.xls: 4,000 sheet entries all pointing at one sheet of 55,000 records;
// - nested-value.xlsx, nested-inline.xlsx, nested-shared.xlsx: 100,000 elements nested in a cell's
//   value, an inline string, a shared string;
// - long-string.xlsx: a shared string of 24 MB referenced by 100,000 cells and the amounts of the
//   balance sheet's lines;
// - four-sheets.xlsx: four sheets of 10 MB each once inflated, three read before the fourth would
//   pass the limit of a package;
// - long-name.xlsx: a sheet named by 20,000 characters, 207 of its amounts texts;
// - attributes.xlsx, rels-attributes.xlsx: 100,000 attributes on a row's start tag, on the
//   package's relationship;
// - dtd.xlsx: a DTD of 20,000 attribute defaults before 100,000 elements;
// - namespaces.xlsx: 100 namespace declarations on each of 58 nested elements around 2,000,000
//   elements;
// - long-target.xlsx: a relationship's target of 15,500,000 path segments;
// - namespace-uris.xlsx, rels-namespace-uris.xlsx: 62 namespaces named by 65,400 characters
//   declared around 1,000 elements of 124 attributes of two local names under every prefix, in a
//   sheet and in the package's own relationships;
// - shared-chain.xls: a compound file whose directory, mini stream and workbook stream share one
//   chain of sectors;
// - large/sheets.xls: 5,000,000 sheet entries;
// - large/continues.xls: shared strings followed by 13,000,000 CONTINUE records of a byte each;
// - large/directory.xlsx: a package whose directory lists 1,200,000 entries;
// - large/sheets.xlsx: 300,000 sheets;
// - large/cells.xlsx: a sheet of 1,999,999 numbers, within the limit;
// - large/strings.xls: 2,000,000 shared strings in 60 MB, and large/shared-chain.xls the same whose
//   one chain of sectors serves the directory, the mini stream and the workbook stream;
// - large/strings-cells.xls: 2,000,000 shared strings of 20 characters and a sheet of 2,000,000
//   numbers in MULRK records, both at their bounds (58 MB);
// - large/sheets-given-nothing.xls, .xlsx: 3,800 and 4,096 sheets, each named with the form number
//   of every statement and holding their lines with a text for every amount, offered to every
//   statement and taken by none;
// - large/xml-bounds.xlsx: the XML reader's worst within the bounds of a part's XML, 64 namespace
//   declarations in scope around 31 MB of elements of 128 attributes of two-letter names each;
// - large/namespace-uris.xlsx: the shape of namespace-uris.xlsx filling a package's 32 MB;
// - hostile/distinct-names.xlsx: 100,000 elements each of a name of its own;
// - hostile/entities.xlsx: 100,000 references to undeclared entities, each of a name of its own;
// - large/distinct-names.xlsx: 31 MB of elements of the most different names a part may have;
// - large/undeclared-prefix.xlsx, large/relative-namespaces.xlsx: 5,000,000 elements of a prefix no
//   declaration binds, 2,200,000 each declaring a default namespace that is no absolute URI;
// - large/namespace-names.xlsx: 1,800,000 elements each declaring a namespace named by no URI (a
//   fault the parser formats for each, passed over);
// - large/long-number.xlsx: a cell's value of 31,000,000 digits;
// - large/merges.xls: 1,999,999 merged ranges and a cell, the limit of cells, half the ranges
//   overlapping one kept; large/merges.xlsx: 900,000 merged ranges in 29 MB, half overlapping;
// - large/hidden.xls: 1,999,998 COLINFO and ROW records hiding columns and rows, and a cell;
//   large/hidden.xlsx: 500,000 ranges of hidden columns and a sheet of zero height naming 500,000
//   rows apart;
// - hostile/styles.xlsx: a styles part of 1,000,000 cell formats and 10,000 number formats of the
//   workbook's own (24 MB), read once for the four sheets whose dates name its last formats.
void BM_ReadHostileWorkbook(benchmark::State& state, const char* name)
{
    const QString file = QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(name);
    if (!QFile::exists(file)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    TImportTarget target;
    qsizetype imported = -1;
    for (auto _ : state)
        imported = target.Import(file);
    state.counters["read"] = imported >= 0;
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, strings, "hostile/strings.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, cells, "hostile/cells.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, names, "hostile/names.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, sheets, "hostile/sheets.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_value, "hostile/nested-value.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_inline, "hostile/nested-inline.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_shared, "hostile/nested-shared.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, long_string, "hostile/long-string.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, four_sheets, "hostile/four-sheets.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, long_name, "hostile/long-name.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, attributes, "hostile/attributes.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, rels_attributes, "hostile/rels-attributes.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, dtd, "hostile/dtd.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, namespaces, "hostile/namespaces.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, long_target, "hostile/long-target.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, namespace_uris, "hostile/namespace-uris.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, rels_namespace_uris, "hostile/rels-namespace-uris.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, shared_chain, "hostile/shared-chain.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, sheet_entries, "large/sheets.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, continues, "large/continues.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, directory, "large/directory.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, many_sheets, "large/sheets.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_cells, "large/cells.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_strings, "large/strings.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, large_shared_chain, "large/shared-chain.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, strings_and_cells, "large/strings-cells.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, sheets_given_nothing_xls, "large/sheets-given-nothing.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, sheets_given_nothing_xlsx, "large/sheets-given-nothing.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, xml_bounds, "large/xml-bounds.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, large_namespace_uris, "large/namespace-uris.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, distinct_names, "hostile/distinct-names.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, entities, "hostile/entities.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_distinct_names, "large/distinct-names.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_merges_xls, "large/merges.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_merges_xlsx, "large/merges.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_hidden_xls, "large/hidden.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, most_hidden_xlsx, "large/hidden.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, styles, "hostile/styles.xlsx")->Unit(benchmark::kMillisecond);

// The largest shapes read by the workbook reader alone, every sheet of them: the cost of a part's
// XML (or a sheet's records) without the statements' scans of what was read.
void BM_ReadWorkbookAlone(benchmark::State& state, const char* name)
{
    const QString file = QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(name);
    if (!QFile::exists(file)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    qsizetype cells = -1;
    qsizetype merges = 0;
    for (auto _ : state) {
        QList<TWorkbookSheet> sheets;
        QString error;
        cells = ReadExcelWorkbook(file, &sheets, &error) ? 0 : -1;
        merges = 0;
        for (const TWorkbookSheet& sheet : std::as_const(sheets)) {
            cells += qsizetype(sheet.Cells().size());
            merges += qsizetype(sheet.Merges().size());
        }
    }
    state.counters["cells"] = double(cells);
    state.counters["merges"] = double(merges);
}
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, most_cells, "large/cells.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, xml_bounds, "large/xml-bounds.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, large_namespace_uris, "large/namespace-uris.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, long_target, "hostile/long-target.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, sheets_given_nothing_xlsx, "large/sheets-given-nothing.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, strings_and_cells, "large/strings-cells.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, undeclared_prefix, "large/undeclared-prefix.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, relative_namespaces, "large/relative-namespaces.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, namespace_names, "large/namespace-names.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, long_number, "large/long-number.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, most_merges_xls, "large/merges.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, most_merges_xlsx, "large/merges.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, styles, "hostile/styles.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, most_hidden_xls, "large/hidden.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbookAlone, most_hidden_xlsx, "large/hidden.xlsx")->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The placement of a statement on a sheet (PlaceStatement, StatementPlacement.h) alone, on sheets
// built in memory as the readers hand them over (TSheetCells), each of one thing the placement
// walks, at sizes within the reader's limits; and on every sheet of the test workbooks, read once.

// What the hostile sheets are placed for: the balance sheet (FF01), 104 lines, 年初数 | 年末数.
TStatementShape BalanceSheetShape()
{
    TImportTarget target;
    return static_cast<TReportAF000*>(target.Current->Report)->Shape();
}

enum class THostile {
    // `size` headings 行次 down column A, each with its captions beside it and a line 1 under it.
    Headings,
    // `size` rows each of a heading and 16,383 copies of one caption.
    CaptionRows,
    // `size` numbers in ten columns, lines 1 and 2 in turn: half as many runs.
    Runs,
    // `size` columns each numbering the statement's lines.
    NumberingColumns,
    // `size` rows each with 年初数 in B and again in XFD, the last column, an account code (1001 …)
    // in C and the row's line number (1 to 104 in turn) in XFC: numbers no line has between the two
    // captions of one period, the statement's line numbers only next to the second.
    FarCaptions,
    // A header on row 1 whose captions span B to XFD (年初数 in B, 年末数 in XFD, the captions of
    // other periods in every column between), `size` rows "1 | 2" under it in A and B.
    WideHeader,
    // `size` runs of line 1 alone (105, a line past the statement's last, between them) down
    // columns A and B, each going on in one chain of runs of lines 2 to 104, a line a column, on
    // row 1 further right.
    ConvergingRuns,
    // `size` headers side by side on row 1 (a line number in the column before each), each caption
    // merged down to the sheet's last row.
    TallCaptions,
    // A heading 行次 in A1 over `size` copies of 年初数 down column B.
    RepeatedCaption,
    // `size` line numbers down column A (1 to 104 in turn), each under a row the sheet hides alone.
    HiddenRows,
    // `size` rows of "单位：元" right of the balance sheet's columns and one over them, and `size`
    // captions of its own (年初数) down column B under it: each unit beside the table, and as many
    // other tables, each on neither side.
    ManyUnits,
};

TWorkbookSheet HostilePlacementSheet(THostile shape, int size)
{
    TSheetCells cells;
    switch (shape) {
    case THostile::Headings:
        for (int i = 0; i < size; ++i) {
            cells.SetText(1, 2 * i, QStringLiteral("行次"));
            cells.SetText(2, 2 * i, QStringLiteral("年初数"));
            cells.SetText(3, 2 * i, QStringLiteral("年末数"));
            cells.SetNumber(1, 2 * i + 1, 1);
        }
        break;
    case THostile::CaptionRows:
        for (int row = 0; row < size; ++row) {
            cells.SetText(0, row * 4, QStringLiteral("行次"));
            for (int col = 1; col < SheetColumns; ++col)
                cells.SetText(col, row * 4, QStringLiteral("年初数"));
        }
        break;
    case THostile::Runs:
        for (int i = 0; i < size; ++i)
            cells.SetNumber(i / (size / 10), i % (size / 10), 1 + i % 2);
        break;
    case THostile::NumberingColumns:
        for (int col = 0; col < size; ++col)
            for (int line = 1; line <= 104; ++line)
                cells.SetNumber(col, line, line);
        break;
    case THostile::FarCaptions:
        for (int row = 0; row < size; ++row) {
            cells.SetText(1, row, QStringLiteral("年初数"));
            cells.SetNumber(2, row, 1001 + row);
            cells.SetNumber(SheetColumns - 2, row, 1 + row % 104);
            cells.SetText(SheetColumns - 1, row, QStringLiteral("年初数"));
        }
        break;
    case THostile::WideHeader:
        cells.SetText(1, 0, QStringLiteral("年初数"));
        for (int col = 2; col < SheetColumns - 1; ++col)
            cells.SetText(col, 0, col % 2 ? QStringLiteral("本年累计数") : QStringLiteral("上年同期数"));
        cells.SetText(SheetColumns - 1, 0, QStringLiteral("年末数"));
        for (int row = 1; row <= size; ++row) {
            cells.SetNumber(0, row, 1);
            cells.SetNumber(1, row, 2);
        }
        break;
    case THostile::ConvergingRuns:
        for (int i = 0; i < size; ++i) {
            cells.SetNumber(i % 2, i / 2 * 2, 1);
            cells.SetNumber(i % 2, i / 2 * 2 + 1, 105);
        }
        for (int line = 2; line <= 104; ++line)
            cells.SetNumber(4 + 3 * (line - 2), 0, line);
        break;
    case THostile::TallCaptions:
        for (int i = 0; i < size; ++i) {
            cells.SetNumber(3 * i, 1, 1);
            cells.SetText(3 * i + 1, 0, QStringLiteral("年初数"));
            cells.SetText(3 * i + 2, 0, QStringLiteral("年末数"));
            cells.AddMerge(3 * i + 1, 0, 3 * i + 1, SheetRows - 1);
            cells.AddMerge(3 * i + 2, 0, 3 * i + 2, SheetRows - 1);
        }
        break;
    case THostile::RepeatedCaption:
        cells.SetText(0, 0, QStringLiteral("行次"));
        for (int row = 1; row <= size; ++row)
            cells.SetText(1, row, QStringLiteral("年初数"));
        break;
    case THostile::HiddenRows:
        for (int i = 0; i < size; ++i) {
            cells.SetNumber(0, 2 * i + 1, 1 + i % 104);
            cells.HideRows(2 * i, 2 * i);
        }
        break;
    case THostile::ManyUnits: {
        for (int row = 0; row < size; ++row)
            cells.SetText(12, row, QStringLiteral("单位：元"));
        cells.SetText(8, size - 1, QStringLiteral("单位：元"));
        cells.SetText(7, size, QStringLiteral("行次"));
        cells.SetText(8, size, QStringLiteral("年初数"));
        cells.SetText(9, size, QStringLiteral("年末数"));
        for (int line = 1; line <= 104; ++line) {
            cells.SetNumber(7, size + line, line);
            cells.SetNumber(8, size + line, line * 100.25);
            cells.SetNumber(9, size + line, line * 100.75);
        }
        for (int i = 0; i < size; ++i)
            cells.SetText(1, size + 110 + i, QStringLiteral("年初数"));
        break;
    }
    }
    TWorkbookSheet sheet(QStringLiteral("FF01"));
    cells.MoveInto(&sheet);
    return sheet;
}

void BM_PlaceHostileSheet(benchmark::State& state, THostile shape, int size)
{
    const TStatementShape statement = BalanceSheetShape();
    const TWorkbookSheet sheet = HostilePlacementSheet(shape, size);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceStatement(sheet, statement).State);
    state.counters["cells"] = double(sheet.Cells().size());
}
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, headings, THostile::Headings, 500000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, caption_rows, THostile::CaptionRows, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, runs, THostile::Runs, 2000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, numbering_columns, THostile::NumberingColumns, 15000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, far_captions_5000, THostile::FarCaptions, 5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, far_captions_40000, THostile::FarCaptions, 40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, wide_header_1000, THostile::WideHeader, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, wide_header_400000, THostile::WideHeader, 400000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, converging_runs, THostile::ConvergingRuns, 900000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, tall_captions_100, THostile::TallCaptions, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, tall_captions_5461, THostile::TallCaptions, SheetColumns / 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, repeated_caption, THostile::RepeatedCaption, 1999999)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, hidden_rows, THostile::HiddenRows, 320000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceHostileSheet, many_units, THostile::ManyUnits, 280000)->Unit(benchmark::kMillisecond);

// 3,800 small sheets, each named with the form number of every statement of the return, so that
// every statement is offered every sheet, each holding no statement: a title, a heading 行次 over
// the captions of every period and lines 1 to 3, their amounts 见附注. Offered as the import offers
// a workbook's sheets.
void BM_ImportSheetsGivenNothing(benchmark::State& state)
{
    TImportTarget target;
    QStringList numbers;
    for (const TQvReportData* statement : std::as_const(target.Statements))
        numbers.append(static_cast<const TReportAF000*>(statement->Report)->FormNumber());
    QList<TWorkbookSheet> sheets;
    for (int i = 1; i <= 3800; ++i) {
        TSheetCells cells;
        cells.SetText(0, 0, QStringLiteral("资产负债表"));
        const QStringList header = {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("年初数"), QStringLiteral("年末数"),
                                    QStringLiteral("本年累计数"), QStringLiteral("上年累计数")};
        for (int col = 0; col < header.size(); ++col)
            cells.SetText(col, 2, header[col]);
        for (int line = 1; line <= 3; ++line) {
            cells.SetNumber(1, 2 + line, line);
            for (int col = 2; col < header.size(); ++col)
                cells.SetText(col, 2 + line, QStringLiteral("见附注"));
        }
        sheets.append(TWorkbookSheet(QStringLiteral("%1 %2").arg(i, 4, 10, QChar(u'0')).arg(numbers.join(u' '))));
        cells.MoveInto(&sheets.last());
    }
    for (auto _ : state)
        if (!ImportStatementSheets(target.Current, target.Statements, sheets).Imported.isEmpty())
            state.SkipWithError("a statement took a sheet");
    state.counters["sheets"] = double(sheets.size());
    state.counters["statements"] = double(target.Statements.size());
}
BENCHMARK(BM_ImportSheetsGivenNothing)->Unit(benchmark::kMillisecond);

// Every statement of both editions placed on every sheet of the test workbooks of one folder (the
// target fgn2004_workbooks writes them): "shapes" the workbooks at its top (each shape a user's
// file comes in), "layouts" the balance sheets numbered as accounting programs number them,
// "hostile" the reader's worst. Each workbook is read once, every sheet of it, before the loop;
// one that the reader refuses is counted and left out; each sheet is readied once for the
// statements (TPlacementSheet), as the import readies it. tools/measure-placement.sh counts the
// placement's instructions here with callgrind, the readying included.
void BM_PlaceTestWorkbooks(benchmark::State& state, const char* folder)
{
    TFgnTest t;
    std::vector<TStatementShape> statements;
    for (int index = 0; index < ReportCount; ++index)
        if (IsStatementId(ReportIdOfIndex(index)))
            if (auto* report = dynamic_cast<TReportAF000*>(t.Kind->FindReport(ReportIdOfIndex(index))))
                statements.push_back(report->Shape());
    const QDir dir(QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(folder));
    QList<TWorkbookSheet> sheets;
    int workbooks = 0, refused = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.xls")}, QDir::Files, QDir::Name)) {
        QList<TWorkbookSheet> read;
        QString error;
        ++workbooks;
        if (ReadExcelWorkbook(dir.filePath(name), &read, &error))
            sheets.append(read);
        else
            ++refused;
    }
    if (workbooks == 0) {
        state.SkipWithError("the workbooks were not written");
        return;
    }
    qsizetype cells = 0;
    for (const TWorkbookSheet& sheet : std::as_const(sheets))
        cells += qsizetype(sheet.Cells().size());
    int placed = 0, refusedSheets = 0;
    for (auto _ : state) {
        placed = refusedSheets = 0;
        for (const TWorkbookSheet& sheet : std::as_const(sheets)) {
            // Readied once for all the statements, as the import readies a sheet it offers.
            const TPlacementSheet readied(sheet);
            for (const TStatementShape& statement : statements) {
                const TStatementPlacement::TState placement = PlaceStatement(readied, statement).State;
                placed += placement == TStatementPlacement::TState::Placed;
                refusedSheets += placement == TStatementPlacement::TState::Refused;
            }
        }
    }
    state.counters["workbooks"] = workbooks;
    state.counters["unread"] = refused;
    state.counters["sheets"] = double(sheets.size());
    state.counters["cells"] = double(cells);
    state.counters["statements"] = double(statements.size());
    state.counters["placed"] = placed;
    state.counters["refused"] = refusedSheets;
}
BENCHMARK_CAPTURE(BM_PlaceTestWorkbooks, shapes, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceTestWorkbooks, layouts, "layouts")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceTestWorkbooks, hostile, "hostile")->Unit(benchmark::kMillisecond);

}  // namespace
