// Opening a 2004 declaration that holds every kind of report, one figure of main form A through
// its computation, writing the filing package and the Shenzhen export, and converting data files
// of the previous version, and reading a workbook of statements into the statements of a return.
#include "ExcelWorkbook.h"
#include "FgnFixture.h"
#include "ReportA1001.h"
#include "ReportMainForms.h"
#include "UnitReportF0000.h"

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

// The Excel-style test workbook, whose balance sheet has one number far out at IV65536 and one at
// XFD1048576, read and offered to every statement of a return.
void BM_ImportStatementWorkbook(benchmark::State& state)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* current = t.Kind->FindReportData(d, IdAFF10);
    TReportDataList statements;
    static_cast<TReportAF000*>(current->Report)->ListStatements(d, statements);
    for (auto _ : state) {
        QList<TWorkbookSheet> sheets;
        QString error;
        if (!ReadExcelWorkbook(QStringLiteral(FGN2004_WORKBOOKS "/excel.xlsx"), &sheets, &error))
            state.SkipWithError(qPrintable(error));
        else if (ImportStatementSheets(current, statements, sheets).Imported.size() != 2)
            state.SkipWithError("the two statements were not taken");
    }
}
BENCHMARK(BM_ImportStatementWorkbook)->Unit(benchmark::kMillisecond);

// Small hostile workbooks (written with the test workbooks, in their folder "hostile") read, or
// refused, for the import and the sheets read offered to every statement of a return: each in time
// and memory that follow its bytes, never the counts, references or nesting it states.
// - strings.xlsx: three million empty shared strings, the part named by four relationships;
// - cells.xlsx: a sheet of more cells than the limit;
// - names.xlsx: one sheet part named by 100,000 sheets;
// - sheets.xls: 16,000 sheet entries all pointing at one sheet of 55,000 records;
// - nested-value.xlsx, nested-inline.xlsx, nested-shared.xlsx: 100,000 elements nested in a cell's
//   value, an inline string, a shared string;
// - long-string.xlsx: a shared string of 24 MB referenced by 100,000 cells and the amounts of the
//   balance sheet's lines;
// - four-sheets.xlsx: four sheets of 10 MB each once inflated, three read before the fourth passes
//   the limit of a package.
void BM_ReadHostileWorkbook(benchmark::State& state, const char* name)
{
    const QString file = QStringLiteral(FGN2004_WORKBOOKS "/hostile/") + QLatin1String(name);
    if (!QFile::exists(file)) {
        state.SkipWithError("the hostile workbooks were not written");
        return;
    }
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* current = t.Kind->FindReportData(d, IdAFF10);
    TReportDataList statements;
    static_cast<TReportAF000*>(current->Report)->ListStatements(d, statements);
    bool read = false;
    for (auto _ : state) {
        QList<TWorkbookSheet> sheets;
        QString error;
        read = ReadExcelWorkbook(file, &sheets, &error);
        if (read)
            benchmark::DoNotOptimize(ImportStatementSheets(current, statements, sheets));
    }
    state.counters["read"] = read;
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, strings, "strings.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, cells, "cells.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, names, "names.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, sheets, "sheets.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_value, "nested-value.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_inline, "nested-inline.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, nested_shared, "nested-shared.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, long_string, "long-string.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileWorkbook, four_sheets, "four-sheets.xlsx")->Unit(benchmark::kMillisecond);

}  // namespace
