// Damaged 2004 data streams: what a load takes from them is what the next save writes, so that
// loading, saving and loading again gives the same declaration and the same bytes.
#include "FgnFixture.h"
#include "QvGbk.h"
#include "StreamBlocks.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// The stream, saved and loaded into a fresh declaration of a read-only user (so that nothing
// refreshes what was read), saved again: both saves, and both headers.
struct TRoundTrip {
    QByteArray First, Second;
    TDeclareHeaderRec Loaded, Reloaded;
};

TRoundTrip RoundTrip(TFgnTest& t, const QByteArray& stream)
{
    TRoundTrip result;
    t.Taxpayer.Rights = 1;
    TDeclareRec* d = t.NewDecl(2005);
    t.Load(d, stream);
    result.Loaded = *HeaderOf(d);
    result.First = t.Stream(d);
    TDeclareRec* e = t.NewDecl(2005);
    t.Load(e, result.First);
    result.Reloaded = *HeaderOf(e);
    result.Second = t.Stream(e);
    t.Taxpayer.Rights = 4;
    return result;
}


}  // namespace

TEST(FgnDamagedStream, OddHeaderFieldsLoadAsTheyAreSaved)
{
    TFgnTest t;
    const QByteArray good = t.Stream(t.NewDecl(2005));
    const struct {
        const char* what;
        int offset;
        QByteArray bytes;
        QString id, name;
        int sequence;
    } cases[] = {
        {"an id of 16 characters", 16, "1101012345678901", "110101234567890", {}, 0},
        {"an id with bytes GBK cannot read", 16, "\x81" "0123", "?0123", {}, 0},
        {"an id whose 17th character is no digit", 16, "110101234567890-X", "110101234567890", {}, 1},
        {"a name with bytes GBK cannot read", 34, GbkEncode(QStringLiteral("名称")) + "\x81" "0", {}, QStringLiteral("名称?0"), 0},
    };
    for (const auto& c : cases) {
        QByteArray stream = good;
        const int width = c.offset == 16 ? 17 : 48;
        stream.replace(c.offset, width, c.bytes.leftJustified(width, '\0'));
        const TRoundTrip trip = RoundTrip(t, stream);
        if (!c.id.isEmpty()) {
            EXPECT_EQ(trip.Loaded.TaxpayerId, c.id) << c.what;
        }
        if (!c.name.isEmpty()) {
            EXPECT_EQ(trip.Loaded.TaxpayerName, c.name) << c.what;
        }
        EXPECT_EQ(trip.Loaded.Sequence, c.sequence) << c.what;
        EXPECT_EQ(trip.Reloaded.TaxpayerId, trip.Loaded.TaxpayerId) << c.what;
        EXPECT_EQ(trip.Reloaded.TaxpayerName, trip.Loaded.TaxpayerName) << c.what;
        EXPECT_EQ(trip.Reloaded.Sequence, trip.Loaded.Sequence) << c.what;
        EXPECT_EQ(trip.Second, trip.First) << c.what;
    }
}

// A declaration has one information page. A second one in a damaged stream is kept as it is,
// like a block of no report: the page the return uses stays the first.
TEST(FgnDamagedStream, ASecondInformationPageIsKeptAsItIs)
{
    TFgnTest t;
    TDeclareRec* source = t.NewDecl(2005);
    QByteArray stream = t.Stream(source);
    ASSERT_EQ(StreamBlocks(stream).value(0).first, IdEINFO);
    QByteArray second = StreamBlocks(stream).value(0).second;
    second.replace(0, 15, "999999999999999");
    stream.chop(4);
    stream += FromHex("FE FF FF FF") + QByteArray(4, '\0') + second + FromHex("FF FF FF FF");
    qToLittleEndian<std::int32_t>(std::int32_t(second.size()), stream.data() + stream.size() - 8 - second.size());

    // Read and written by a user who may edit: the page is refreshed from the taxpayer.
    TDeclareRec* d = t.NewDecl(2005);
    t.Load(d, stream);
    const QByteArray saved = t.Stream(d);
    QList<QByteArray> pages;
    for (const auto& [id, bytes] : StreamBlocks(saved))
        if (id == IdEINFO)
            pages.append(bytes);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1], second) << "the second page, byte for byte";
    EXPECT_EQ(TFgnTest::Page(d).TaxpayerId, t.Taxpayer.NSRSBH) << "the first page is the one in use";
    TDeclareRec* e = t.NewDecl(2005);
    t.Load(e, saved);
    EXPECT_EQ(t.Stream(e), saved);
    EXPECT_EQ(RoundTrip(t, stream).Second, RoundTrip(t, stream).First);
}
