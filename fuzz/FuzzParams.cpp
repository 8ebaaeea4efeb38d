// A parameter set (the params module) read from any stream: a stream it accepts is written back
// in a form that reads to the same set, byte for byte.
#include "FuzzKit.h"
#include "QvModules.h"
#include "QvlIntf.h"

#include <QBuffer>

namespace {

TQvlNewParams NewParamsFunction()
{
    static const TQvlNewParams function = ResolveFunction<TQvlNewParams>(
        LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QStringLiteral("params"))), "QvlNewParams");
    FuzzCheck(function != nullptr, "the params module is built");
    return function;
}

bool Load(IQvParams* params, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return params->LoadFromStream(&buffer);
}

QByteArray Save(IQvParams* params)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FuzzCheck(params->SaveToStream(&buffer), "a loaded set is saved");
    return buffer.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    IQvParams* params = nullptr;
    IQvParams* copy = nullptr;
    NewParamsFunction()(&params);
    NewParamsFunction()(&copy);
    if (Load(params, FuzzBytes(data, size))) {
        const QByteArray saved = Save(params);
        FuzzCheck(Load(copy, saved), "a saved set reads back");
        FuzzCheck(Save(copy) == saved, "a set read back saves the same bytes");
    }
    params->Free();
    copy->Free();
    return 0;
}
