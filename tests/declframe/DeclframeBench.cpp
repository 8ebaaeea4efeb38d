// Speed of the help archive (loaded once per plug-in, looked up on every cell change) and of
// the stream primitives that write and read every report block.
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "StreamOperation.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

// An archive the size of a full return's help: notes for 50 reports, help for 4000 cells.
QByteArray LargeArchive()
{
    QList<THelpArchiveEntry> entries;
    QByteArray index;
    for (int r = 0; r < 50; ++r)
        entries.append({QByteArray("R") + QByteArray::number(r), QByteArray(4000, 'n')});
    for (int c = 0; c < 4000; ++c) {
        const QByteArray name = "h" + QByteArray::number(c);
        entries.append({name, "<p>" + QByteArray(300, 'x') + "</p>"});
        index += "A0101!C" + QByteArray::number(c + 1) + "=" + name + "\n";
    }
    entries.append({"index", index});
    return BuildHelpArchive(entries);
}

void BM_HelpArchiveLoad(benchmark::State& state)
{
    const QByteArray file = LargeArchive();
    for (auto _ : state) {
        THelpArchive archive;
        benchmark::DoNotOptimize(archive.LoadFromData(file));
    }
}
BENCHMARK(BM_HelpArchiveLoad)->Unit(benchmark::kMillisecond);

void BM_HelpArchiveLookup(benchmark::State& state)
{
    THelpArchive archive;
    archive.LoadFromData(LargeArchive());
    int cell = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.GetHelpText(QStringLiteral("A0101!C%1").arg(cell % 4000 + 1)));
        ++cell;
    }
}
BENCHMARK(BM_HelpArchiveLookup)->Unit(benchmark::kMicrosecond);

// A block of 1000 lines of an amount, a short text and a fixed text, written and read back.
void BM_StreamBlockRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        for (int i = 0; i < 1000; ++i) {
            WriteStreamCurrency(&buffer, 123456789 + i);
            WriteStreamString(&buffer, QStringLiteral("关联方名称"));
            WriteStreamFixedString(&buffer, QStringLiteral("440101"), 12);
        }
        buffer.seek(0);
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(ReadStreamCurrency(&buffer));
            benchmark::DoNotOptimize(ReadStreamString(&buffer));
            benchmark::DoNotOptimize(ReadStreamFixedString(&buffer, 12));
        }
    }
}
BENCHMARK(BM_StreamBlockRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

