// A prepayment declaration loaded from any document (its stored data, or a file the user
// imports; the first byte chooses the kind): a refused document leaves the declaration as it
// was; an accepted one is saved in a form that loads again, the same byte for byte.
#include "FuzzKit.h"
#include "PrepayFixture.h"

namespace {

QByteArray Saved(TDeclareRec* decl)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    decl->Declare->SaveToStream(decl, &buffer);
    return buffer.data();
}

bool Load(TDeclareRec* decl, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decl->Declare->LoadFromStream(decl, &buffer) > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    // The definitions are read once: the fuzzer varies the documents.
    static const std::shared_ptr<const Levyplan::TDefinitions> definitions =
        Levyplan::TDefinitions::Load(DefinitionsFile(), nullptr);
    FuzzCheck(definitions != nullptr, "the definitions file of the source tree loads");
    TPrepayWorld world(definitions);
    TDeclareRec* decl = nullptr;
    switch (data[0] % 3) {
    case 0: decl = world.AddQuarter(2012, 2, {{"Branch", "0"}}); break;
    case 1: decl = world.Add(world.Monthly, QDate(2011, 3, 1), QDate(2011, 3, 31)); break;
    default: decl = world.Add(world.Withholding, QDate(2012, 5, 31), QDate(2012, 5, 31)); break;
    }
    const QByteArray before = Saved(decl);
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    if (!Load(decl, bytes)) {
        FuzzCheck(Saved(decl) == before, "a refused document changes nothing");
        return 0;
    }
    const QByteArray saved = Saved(decl);
    FuzzCheck(Load(decl, saved), "an accepted document is saved in a form that loads again");
    FuzzCheck(Saved(decl) == saved, "and is saved the same");
    return 0;
}
