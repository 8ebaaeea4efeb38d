// One report block of the 2004 annual return read by its own report, inside a declaration whose
// stream is otherwise sound: the first byte chooses the declaration's status, the second the
// report (its index in the report table, the information page included), the rest is the block.
// Whatever the block holds, its reader stays inside it: the block after it is kept byte for byte,
// and what was read is written back in a form that loads the same.
#include "FgnFixture.h"
#include "FuzzKit.h"
#include "StreamBlocks.h"

namespace {

// A block of an id no report carries: the placeholder keeps it as it is.
constexpr std::int32_t FollowingId = 0x2004FF01;
const QByteArray Following = QByteArrayLiteral("the block after the report's\x01\x02\xFF\xFF");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    if (size < 2)
        return 0;
    const int status = QvStatusUndeclared + data[0] % 3;
    const int index = data[1] % Fgn2004::ReportCount;
    const QByteArray block = FuzzBytes(data + 2, size - 2);

    // One declaration kind for the whole run (making one reads the report table and templates);
    // the declarations of an input are closed at its end.
    static TFgnTest t;
    struct TClose {
        ~TClose()
        {
            for (const auto& decl : t.Decls)
                t.Kind->CloseDeclare(decl.get());
            t.Decls.clear();
            t.Taxpayer.Declarations->clear();
        }
    } close;
    const auto declaration = [&] {
        TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"), true);
        d->Flags = status;
        return d;
    };
    TDeclareRec* d = declaration();
    // The header and the information page as written; the page is replaced when it is the report
    // under test, since a declaration reads one page.
    const QByteArray written = t.Stream(d);
    const std::pair<std::int32_t, QByteArray> tested{Fgn2004::ReportIdOfIndex(index), block};
    TStreamBlocks blocks = index == 0 ? TStreamBlocks{tested} : TStreamBlocks{StreamBlocks(written).value(0), tested};
    blocks.append({FollowingId, Following});
    const QByteArray stream = StreamOfBlocks(written.left(Fgn2004::HeaderSize), blocks);
    t.Load(d, stream);

    const QByteArray saved = t.Stream(d);
    FuzzCheck(saved.contains(FramedBlock(FollowingId, Following)), "a report's reader leaves the following block alone");
    TDeclareRec* e = declaration();
    t.Load(e, saved);
    FuzzCheck(t.Stream(e) == saved, "what a report read is written back in a form that loads the same");
    return 0;
}
