// Opening a declaration that holds all fifty reports, one entry recalculating the chain of
// schedules it feeds, and writing the filing package.
#include "Ent2008Fixture.h"
#include "LevyplanFiling.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_OpenFullDeclaration(benchmark::State& state)
{
    const QByteArray stream = FullDeclarationStream();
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
    const QByteArray stream = FullDeclarationStream();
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
    const QByteArray stream = FullDeclarationStream();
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
    const QByteArray stream = FullDeclarationStream();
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

// The peer of the package: zip (its default level) of the same files, taken out of a package.
void BM_ZipOfThePackageFiles(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        state.SkipWithError("zip or unzip is not installed");
        return;
    }
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Load(FullDeclarationStream());
    d.Decl.Flags = QvStatusUndeclared;
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("p.zip"));
    const QString files = dir.filePath(QStringLiteral("files"));
    QString error;
    if (!d.Kind->WritePackage(&d.Decl, package, false, &error)
        || QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), files}) != 0) {
        state.SkipWithError("the package's files could not be taken out");
        return;
    }
    for (auto _ : state) {
        QFile::remove(dir.filePath(QStringLiteral("peer.zip")));
        QProcess zip;
        zip.setWorkingDirectory(files);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), dir.filePath(QStringLiteral("peer.zip")),
                                          QStringLiteral(".")});
        if (!zip.waitForFinished() || zip.exitCode() != 0)
            state.SkipWithError("zip failed");
    }
}
BENCHMARK(BM_ZipOfThePackageFiles)->Unit(benchmark::kMillisecond);

}  // namespace
