// A 2004 annual return loaded from any stream (the first byte chooses its status): a refused
// stream leaves the declaration as it was; an accepted one loads, saved and loaded again, to the
// same header and is saved the same byte for byte.
#include "FgnFixture.h"
#include "FuzzKit.h"
#include "QvDialogs.h"

#include <QApplication>

namespace {

bool SameHeader(const Fgn2004::TDeclareHeaderRec& a, const Fgn2004::TDeclareHeaderRec& b)
{
    return a.TaxpayerId == b.TaxpayerId && a.Sequence == b.Sequence && a.TaxpayerName == b.TaxpayerName &&
           a.CollectionType == b.CollectionType && a.Consolidated == b.Consolidated && a.Reserved26 == b.Reserved26;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    const int status = QvStatusUndeclared + data[0] % 3;
    // One declaration kind and two declarations for the whole run (making them reads the report
    // table and templates); the first is loaded from a new declaration's stream before each input,
    // which replaces all it holds.
    static TFgnTest t;
    static TDeclareRec* const d = t.NewDecl(2005);
    static TDeclareRec* const e = t.NewDecl(2005);
    static const QByteArray fresh = t.Stream(d);
    d->Flags = status;
    t.Load(d, fresh);
    const QByteArray before = t.Stream(d);
    t.Load(d, FuzzBytes(data + 1, size - 1));
    if (!qApp->property(QvShownMessagesProperty).toStringList().isEmpty()) {
        FuzzCheck(t.Stream(d) == before, "a refused stream changes nothing");
        return 0;
    }
    const QByteArray saved = t.Stream(d);
    e->Flags = status;
    t.Load(e, saved);
    FuzzCheck(SameHeader(*Fgn2004::HeaderOf(d), *Fgn2004::HeaderOf(e)), "a saved declaration loads to the same header");
    FuzzCheck(t.Stream(e) == saved, "and is saved the same");
    return 0;
}
