// Opening a declaration that holds all fifty reports, one entry recalculating the chain of
// schedules it feeds, and writing the filing package.
#include "Ent2008Fixture.h"
#include "LevyplanFiling.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray FullStream()
{
    TEnt2008Declaration d;
    d.Header()->CollectionType = QStringLiteral("C");
    d.Header()->ACollectKind = 1;
    d.Header()->RelatedParty = 1;
    d.Header()->StatementsKind = 1;
    d.Header()->Consolidation = 1;
    d.ApplyReportSet();
    for (int index = 0; index < LevyplanCodeTable().Count(); ++index) {
        if (!d.Kind->FindReportData(&d.Decl, LevyplanCodeTable().Id(index)))
            d.Add(LevyplanCodeTable().Code(index));
    }
    // The schedules still held as bytes get a block of 2000 bytes each.
    for (TQvReportData* data : *d.Decl.ReportDataList)
        if (dynamic_cast<TLevyplanReport*>(data->Report))
            BlockBytes(data) = QByteArray(2000, char(data->Report->GetDataCode(data) & 0x7F));
    return d.Stream();
}

void BM_OpenFullDeclaration(benchmark::State& state)
{
    const QByteArray stream = FullStream();
    // A declared return keeps every report of its stream.
    TEnt2008Declaration d(2008, QvStatusDeclared);
    for (auto _ : state)
        d.Load(stream);
    state.counters["reports"] = d.Decl.ReportDataList->size();
}
BENCHMARK(BM_OpenFullDeclaration)->Unit(benchmark::kMillisecond);

// An editable return applies its report set and recalculates every schedule when it opens.
void BM_OpenEditableDeclaration(benchmark::State& state)
{
    const QByteArray stream = FullStream();
    TEnt2008Declaration d(2008, QvStatusUndeclared);
    for (auto _ : state)
        d.Load(stream);
    state.counters["reports"] = d.Decl.ReportDataList->size();
}
BENCHMARK(BM_OpenEditableDeclaration)->Unit(benchmark::kMillisecond);

// An entry in the income schedule: the schedule recalculates and pushes its totals into the
// main form and the other receivers, which recalculate in turn.
void BM_OneEntryRecalculatesTheChain(benchmark::State& state)
{
    const QByteArray stream = FullStream();
    TEnt2008Declaration d(2008, QvStatusUndeclared);
    d.Load(stream);
    TQvReportData* income = d.Kind->FindReportData(&d.Decl, ReportIdOfCode(QStringLiteral("A0101")));
    TQvReportData* main = d.Kind->FindReportData(&d.Decl, ReportIdOfCode(QStringLiteral("A0000")));
    if (!income || !main) {
        state.SkipWithError("the declaration lacks A0101 or A0000");
        return;
    }
    double amount = 100000.0;
    for (auto _ : state) {
        amount += 0.01;
        income->Report->SetFloat(income, 0, 4, amount);
        income->Report->Recalculate(income);
    }
    if (main->Report->GetFloat(main, 0, 1) != income->Report->GetFloat(income, 0, 1))
        state.SkipWithError("the main form did not take the income");
}
BENCHMARK(BM_OneEntryRecalculatesTheChain)->Unit(benchmark::kMicrosecond);

void BM_WriteFullPackage(benchmark::State& state)
{
    const QByteArray stream = FullStream();
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Load(stream);
    d.Decl.Flags = QvStatusUndeclared;
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!d.Kind->WritePackage(&d.Decl, dir.filePath(QStringLiteral("p.zip")), false, &error))
            state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(BM_WriteFullPackage)->Unit(benchmark::kMillisecond);

}  // namespace
