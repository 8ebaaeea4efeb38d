// Opening a declaration that holds all fifty reports and writing its filing package.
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
    d.Header()->RelatedParty = 1;
    d.Header()->StatementsKind = 1;
    d.Header()->Consolidation = 1;
    d.ApplyReportSet();
    for (int index = 0; index < ReportCodeCount; ++index) {
        if (!d.Kind->FindReportData(&d.Decl, ReportIdOfIndex(index)))
            d.Add(index);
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
