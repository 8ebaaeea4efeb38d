// Opening a declaration with every report filled, showing its largest reports and writing its
// filing package; the formula lines of the definitions evaluated over and over.
#include "ExpressionParsers.h"
#include "F1Book.h"
#include "PrepayFixture.h"
#include "Reports.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Levyplan;

namespace {

// A head office's return with statements, a value in every data cell and 200 branch rows.
TDeclareRec* FullDeclaration(TPrepayWorld& world)
{
    // Set before AddQuarter, which builds the reports, so the parameter is already there at that
    // point.
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    TDeclareRec* decl = world.AddQuarter(2013, 2, {{"Branch", "0"}, {"TransRegional", "1"}, {"CWBB", "1"}});
    for (TVatReportData* record : ReportRecords(decl)) {
        TF1Book book;
        record->Report->LoadBook(record, &book);
        // Locked cells and formula cells keep their content. The number tells where it was put:
        // row 12, column 3 gets 1203.
        for (int row = 1; row <= book.MaxRow(); ++row)
            for (int col = 1; col <= book.MaxCol(); ++col)
                if (!book.CellStyle(row, col).Locked && book.FormulaRC(row, col).isEmpty())
                    book.SetNumberRC(row, col, row * 100 + col);
        record->Report->ReadBook(record, &book);
    }
    TXmlNode rows = StoredRegion(Record(decl, 1211), 9);
    LevyXml::SetInteger(rows, "Rows", 200);
    // Rows 9 to 208 are 200 rows, matching the Rows attribute; change the count and the loop's end
    // together. Each row holds its own number in five columns, 1000 cells in all.
    for (int row = 9; row < 209; ++row)
        for (const char* col : {"B", "C", "D", "E", "F"})
            LevyXml::SetCellValue(rows, QString::fromLatin1(col) + QString::number(row), QString::number(row));
    return decl;
}

// The document is serialised once before the timed loop, and each pass loads those bytes into the
// same declaration again, so building and filling it is not measured.
void BM_OpenDeclaration(benchmark::State& state)
{
    TPrepayWorld world;
    TDeclareRec* decl = FullDeclaration(world);
    const QByteArray bytes = world.Quarterly->DocumentBytes(decl);
    for (auto _ : state) {
        // QBuffer takes a pointer to a non-const array, while bytes is const. The copy shares its
        // data, so it adds almost nothing to the time.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        world.Quarterly->LoadFromStream(decl, &buffer);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_OpenDeclaration)->Unit(benchmark::kMillisecond);

void BM_ShowReport(benchmark::State& state)
{
    TPrepayWorld world;
    TDeclareRec* decl = FullDeclaration(world);
    TVatReportData* record = Record(decl, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TF1Book book;
        record->Report->LoadBook(record, &book);
        // Nothing in the loop edits a cell, so the book is marked as changed by hand before it is
        // read back.
        book.SetModified(true);
        record->Report->ReadBook(record, &book);
    }
}
// Each argument is a report code that reaches the function as state.range(0) and is timed
// separately. It must be a report that FullDeclaration's options bring in, since the record is
// used without a check.
BENCHMARK(BM_ShowReport)->Arg(1110)->Arg(1211)->Arg(7003)->Unit(benchmark::kMillisecond);

void BM_ApplyAllFormulas(benchmark::State& state)
{
    TPrepayWorld world;
    // A 2011 quarter has report 1100, which the built-in lines address; from 2012 the form has
    // 1110 instead and those lines would find no target.
    TDeclareRec* decl = world.AddQuarter(2011, 2, {{"Branch", "0"}});
    for (auto _ : state)
        world.Quarterly->ApplyDeclareFormulas(decl);
}
BENCHMARK(BM_ApplyAllFormulas)->Unit(benchmark::kMicrosecond);

void BM_EvaluateParsedFormula(benchmark::State& state)
{
    // Parsing happens once, outside the loop, so a pass covers only setting one variable and
    // evaluating. DoNotOptimize keeps the unused result from being optimised away.
    TExpParser parser(QStringLiteral("(1100!G15+1100!F20+1100!F22)*0.25+abs(1100!F8-1100!F9)/2^3"));
    for (auto _ : state) {
        parser.SetVariableValue(QStringLiteral("1100!G15"), 1234.5);
        benchmark::DoNotOptimize(parser.Evaluate());
    }
}
BENCHMARK(BM_EvaluateParsedFormula);

void BM_WritePackage(benchmark::State& state)
{
    TPrepayWorld world;
    TDeclareRec* decl = FullDeclaration(world);
    // Every pass writes to the same path, so the folder does not grow with the number of passes,
    // and it is removed when the benchmark returns.
    QTemporaryDir folder;
    QString error;
    for (auto _ : state)
        world.Quarterly->WritePackage(decl, folder.filePath(QStringLiteral("p.zip")), &error);
}
BENCHMARK(BM_WritePackage)->Unit(benchmark::kMillisecond);

}  // namespace
