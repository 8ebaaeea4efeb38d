// How long reading and writing a filled parameter set of kind "10" takes: the store reads one
// set for every taxpayer when it opens the register.
#include "QvModules.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

template <class F>
F Export(const char* module, const char* name)
{
    HMODULE handle = LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QLatin1String(module)));
    return ResolveFunction<F>(handle, name);
}

// A set with every parameter of kind "10" holding a value, as a stream.
QByteArray FilledSetDocument()
{
    IQvTaxpayerKinds* kinds = nullptr;
    Export<TQvlGetTaxpayerKinds>("kindbook", "QvlGetTaxpayerKinds")(nullptr, &kinds);
    IQvParams* params = nullptr;
    Export<TQvlNewParams>("params", "QvlNewParams")(&params);
    kinds->FindKind(QStringLiteral("10"))->InitParams(params);
    // Values follow the declared type, so the document holds numbers and dates as well as text.
    // Adding the index makes them differ: a date at index 3 becomes day 40003, where day 40000 is
    // 2009-07-06.
    for (int i = 0; i < params->GetCount(); ++i) {
        TParamItem* item = params->GetItem(i);
        switch (item->DataType) {
        case QvParamInteger: item->Value = 120 + i; break;
        case QvParamFloat: item->Value = 5000000.25 + i; break;
        case QvParamDatetime: item->Value = 40000.0 + i; break;
        default: item->Value = QStringLiteral("北京市海淀区某某路%1号某某大厦").arg(i); break;
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    params->SaveToStream(&buffer);
    params->Free();
    kinds->Free();
    return buffer.data();
}

void BM_LoadFilledSet(benchmark::State& state)
{
    const QByteArray document = FilledSetDocument();
    auto newParams = Export<TQvlNewParams>("params", "QvlNewParams");
    // Creating and freeing the set is timed together with the load, since a reader needs a new set
    // for each document.
    for (auto _ : state) {
        IQvParams* params = nullptr;
        newParams(&params);
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(params->LoadFromStream(&buffer));
        params->Free();
    }
    // Iterations times document size lets the report give bytes per second.
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK(BM_LoadFilledSet);

void BM_SaveFilledSet(benchmark::State& state)
{
    // The set is filled once, before the loop, so the timing covers SaveToStream and its buffer
    // but not the parsing.
    const QByteArray document = FilledSetDocument();
    IQvParams* params = nullptr;
    Export<TQvlNewParams>("params", "QvlNewParams")(&params);
    QBuffer source;
    source.setData(document);
    source.open(QIODevice::ReadOnly);
    params->LoadFromStream(&source);
    for (auto _ : state) {
        // A new buffer on each pass starts empty; a shared one would go on writing behind the
        // previous document.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(params->SaveToStream(&buffer));
    }
    params->Free();
}
BENCHMARK(BM_SaveFilledSet);

}  // namespace
