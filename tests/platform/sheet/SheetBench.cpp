// Speed of the book: recalculation, a one-cell change, template loading and row insertion.
#include "F1Book.h"
#include "SheetTemplate.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

// A tax-form-like layout: rows of line items, A an amount, B..F formulas reading the row, the
// row above and a running total; five formula cells a row.
void FillFormulaSheet(TF1Book& book, int rows)
{
    book.BeginUpdate();
    for (int r = 1; r <= rows; ++r) {
        book.SetNumberRC(r, 1, r);
        book.SetFormulaRC(r, 2, QStringLiteral("A%1*2").arg(r));
        book.SetFormulaRC(r, 3, r == 1 ? QStringLiteral("B1") : QStringLiteral("C%1+B%2").arg(r - 1).arg(r));
        book.SetFormulaRC(r, 4, QStringLiteral("IF(ISERROR(C%1/A%1),\"-\",ROUND(C%1/A%1,2))").arg(r));
        book.SetFormulaRC(r, 5, QStringLiteral("SUM(A%1:D%1)").arg(r));
        book.SetFormulaRC(r, 6, QStringLiteral("MAX(B%1,C%1)-MIN(B%1,C%1)").arg(r));
    }
    book.EndUpdate();
}

// Full recalculation of 5,000, 100,000 and 200,000 formulas (the argument is the rows).
void FullRecalc(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TF1Book book;
    FillFormulaSheet(book, rows);
    for (auto _ : state)
        book.Recalc();
    state.counters["formulas"] = rows * 5;
    state.counters["E_last"] = book.NumberRC(rows, 5); // rows^2 + 5 rows + 1
}
BENCHMARK(FullRecalc)->Arg(1000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Filling the sheet and its first recalculation, which also orders the formulas.
void FillAndFirstRecalc(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        TF1Book book;
        FillFormulaSheet(book, rows);
        benchmark::DoNotOptimize(book.NumberRC(rows, 5));
    }
}
BENCHMARK(FillAndFirstRecalc)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void OneCellChange(benchmark::State& state)
{
    TF1Book book;
    FillFormulaSheet(book, 1000);
    double v = 0;
    for (auto _ : state)
        book.SetNumberRC(500, 1, ++v); // half the running totals depend on it
    benchmark::DoNotOptimize(book.NumberRC(1000, 3));
}
BENCHMARK(OneCellChange)->Unit(benchmark::kMillisecond);

QByteArray Template300Rows()
{
    QByteArray json = R"({"styles": {"grid": {"border": "thin"}, "money": {"base": "grid", "format": "#,##0.00"},
                          "entry": {"base": "money", "entry": true}}, "columns": {"A": 6, "B": 30, "C:F": 14}, "rows": [)";
    for (int r = 1; r <= 300; ++r) {
        if (r > 1)
            json += ',';
        json += QStringLiteral(R"js({"row": %1, "style": "money", "cells": [%1, "第%1行项目", {"v": %1, "style": "entry"}, {"v": 0, "style": "entry"}, "=C%1+D%1", "=IF(ISERROR(C%1/E%1),\"-\",C%1/E%1)"]})js")
                    .arg(r)
                    .toUtf8();
    }
    json += R"(], "merges": ["A1:B1"], "freeze": {"rows": 3, "cols": 2}})";
    return json;
}

// One entry typed into a 300-row form: its row's two formulas recompute.
void OneEntryChangeOnForm(benchmark::State& state)
{
    TF1Book book;
    QString error;
    if (!LoadTemplate(Template300Rows(), QStringLiteral("bench.json"), book, &error))
        state.SkipWithError(error.toUtf8().constData());
    double v = 0;
    for (auto _ : state)
        book.SetNumberRC(150, 3, ++v);
    benchmark::DoNotOptimize(book.NumberRC(150, 6));
}
BENCHMARK(OneEntryChangeOnForm)->Unit(benchmark::kMicrosecond);

void Load300RowTemplate(benchmark::State& state)
{
    const QByteArray json = Template300Rows();
    TF1Book book;
    for (auto _ : state) {
        QString error;
        if (!LoadTemplate(json, QStringLiteral("bench.json"), book, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(Load300RowTemplate)->Unit(benchmark::kMillisecond);

void Insert100Rows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TF1Book book;
        book.BeginUpdate();
        for (int r = 1; r <= 500; ++r) {
            book.SetNumberRC(r, 1, r);
            book.SetFormulaRC(r, 2, QStringLiteral("A%1*2").arg(r));
        }
        book.EndUpdate();
        book.SetFormulaRC(501, 2, QStringLiteral("SUM(B1:B500)")); // 501 formulas so far
        for (int r = 1; r <= 499; ++r)
            book.SetFormulaRC(r, 3, QStringLiteral("B%1+B%2").arg(r).arg(r + 1));
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i)
            book.InsertRange(250, -1, 250, 0, F1ShiftRows);
        benchmark::DoNotOptimize(book.NumberRC(601, 2));
    }
}
BENCHMARK(Insert100Rows)->Unit(benchmark::kMillisecond);

} // namespace

