// How long the search for the previous version's data files takes in a large data folder:
// 20,000 entries, of which 1,000 are data files, beside 200 folders. It runs on a worker thread;
// the figure says how long after start the note can come up at the latest.
#include "LegacyFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_FindLegacyFiles(benchmark::State& state)
{
    QTemporaryDir documents;
    const QString folder = LegacyDataFolder(documents.path());
    QDir().mkpath(folder);
    for (int i = 0; i < 20000; ++i) {
        QFile file(folder + QStringLiteral("%1.%2").arg(i).arg(i % 20 == 0 ? "etf" : "txt"));
        file.open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < 200; ++i)
        QDir().mkpath(folder + QStringLiteral("dir%1.etf").arg(i));
    qsizetype found = 0;
    for (auto _ : state)
        found = FindLegacyFiles(documents.path()).size();
    state.counters["files"] = double(found);
}
BENCHMARK(BM_FindLegacyFiles)->Unit(benchmark::kMillisecond);

}  // namespace
