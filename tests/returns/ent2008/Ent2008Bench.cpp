// Opening a declaration that holds all fifty reports and writing its filing package.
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
