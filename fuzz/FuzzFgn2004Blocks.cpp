// One report block of the 2004 annual return read by its own report, inside a declaration whose
// stream is otherwise sound: the first byte chooses the declaration's status, the second the
// report (its index in the report table, the information page included), the rest is the block.
// Whatever the block holds, its reader stays inside it: the block after it is kept byte for byte,
// and what was read is written back in a form that loads the same.
#include "FgnFixture.h"
#include "FuzzKit.h"
#include "StreamBlocks.h"

#include <array>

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

    // One declaration kind and two declarations for the whole run (making them reads the report
    // table and templates); loading a stream replaces all a declaration holds. The header and the
    // information page are those of a new declaration of the input's status; the page is
    // replaced when it is the report under test, since a declaration reads one page.
    static TFgnTest t;
    static TDeclareRec* const d = t.NewDecl(2006, QStringLiteral("C"), true);
    static TDeclareRec* const e = t.NewDecl(2006, QStringLiteral("C"), true);
    static const std::array<QByteArray, 3> written = [] {
        std::array<QByteArray, 3> streams;
        for (int i = 0; i < 3; ++i) {
            TDeclareRec* made = t.NewDecl(2006, QStringLiteral("C"), true);
            made->Flags = QvStatusUndeclared + i;
            streams[std::size_t(i)] = t.Stream(made);
        }
        return streams;
    }();
    const QByteArray& head = written[std::size_t(status - QvStatusUndeclared)];
    const std::pair<std::int32_t, QByteArray> tested{Fgn2004::ReportIdOfIndex(index), block};
    TStreamBlocks blocks = index == 0 ? TStreamBlocks{tested} : TStreamBlocks{StreamBlocks(head).value(0), tested};
    blocks.append({FollowingId, Following});
    const QByteArray stream = StreamOfBlocks(head.left(Fgn2004::HeaderSize), blocks);
    d->Flags = status;
    t.Load(d, stream);

    const QByteArray saved = t.Stream(d);
    FuzzCheck(saved.contains(FramedBlock(FollowingId, Following)), "a report's reader leaves the following block alone");
    e->Flags = status;
    t.Load(e, saved);
    FuzzCheck(t.Stream(e) == saved, "what a report read is written back in a form that loads the same");
    return 0;
}
