// The declaration data stream: the header vector, framing of blocks, refusal of damaged streams.
#include "Ent2008Fixture.h"
#include "TestUtil.h"

#include <QMessageBox>
#include <QtEndian>
#include <gtest/gtest.h>

// Pins the smallest stream there is: a confirmed 2008 return without one schedule must match the
// stored fixture byte for byte. The other tests count their offsets from this layout.
TEST(Ent2008Stream, EmptyConfirmedDeclarationIsTheGoldenVector)
{
    TEnt2008Declaration d(2008, QvStatusConfirmed);
    // Set by hand because nothing is loaded here; a load would derive the lock from the confirmed
    // status.
    d.Header()->LockFlag = 0xFF;
    const QByteArray bytes = d.Stream();
    // 128 bytes of header and the 4-byte terminator, so the first block, when there is one, starts
    // at 128.
    EXPECT_EQ(bytes.size(), 132);
    EXPECT_EQ(bytes, ReadWholeFile(FixturePath(QStringLiteral("returns/ent2008/fixtures/empty_2008.etf"))));
}

TEST(Ent2008Stream, LoadTakesYearFromPeriodAndLockFromStatus)
{
    QByteArray bytes = ReadWholeFile(FixturePath(QStringLiteral("returns/ent2008/fixtures/empty_2008.etf")));
    // An older stream: another year, no lock, a 17-character taxpayer id.
    bytes[12] = char(0xD9);
    // Byte 15 holds the lock flag; cleared here, it must still read 0xFF after the load, since the
    // return is confirmed.
    bytes[15] = 0;
    // 17 bytes replace 17, so every later field keeps its offset. The id expected below equals the
    // first 15 of these characters.
    bytes.replace(16, 17, QByteArray("11010123456789012"));
    TEnt2008Declaration d(2009, QvStatusConfirmed);
    d.Load(bytes);
    EXPECT_EQ(d.Header()->Year, 2009);
    EXPECT_EQ(d.Header()->LockFlag, 0xFF);
    EXPECT_EQ(d.Header()->TaxpayerId, QStringLiteral("110101234567890"));
    EXPECT_EQ(d.Header()->TaxpayerName, QStringLiteral("测试公司"));
    EXPECT_EQ(d.Header()->CollectionType, QStringLiteral("A"));
    EXPECT_EQ(d.Header()->DataVersion, LevyplanDataVersion);
}

TEST(Ent2008Stream, BlocksRoundTripInOrderWithUnknownIdsKept)
{
    TEnt2008Declaration d;
    d.Add("EINFO");
    d.Header()->ReportDate = 39900;
    QByteArray bytes = d.Stream();
    // Two blocks of an id no report claims, then a third of another, before the terminator.
    bytes.chop(4);
    // A block is a 4-byte id, a 4-byte length, both little-endian, then the payload: here id
    // 0x11223344 and 3 bytes.
    bytes += FromHex("44 33 22 11 03 00 00 00 AA BB CC");
    bytes += FromHex("44 33 22 11 02 00 00 00 DD EE");
    // A block of length zero is valid and must survive too. The last four FF bytes put back the
    // terminator chopped off above.
    bytes += FromHex("55 44 33 22 00 00 00 00 FF FF FF FF");

    // A declared return takes the stream as it is (no report set is applied to it).
    TEnt2008Declaration e(2008, QvStatusDeclared);
    e.Load(bytes);
    // The cover and the three added blocks: two blocks with the same id stay separate entries.
    ASSERT_EQ(e.Decl.ReportDataList->size(), 4);
    EXPECT_EQ(e.Header()->ReportDate, 39900);
    const auto id = [&](int i) { return e.Decl.ReportDataList->at(i)->Report->GetDataCode(e.Decl.ReportDataList->at(i)); };
    EXPECT_EQ(id(1), 0x11223344);
    EXPECT_EQ(id(2), 0x11223344);
    EXPECT_EQ(id(3), 0x22334455);
    // Written back byte for byte, in their order.
    EXPECT_EQ(e.Stream(), bytes);
}

// The counterpart of the declared case: d holds no schedule, so the codes found in e can only come
// from the load itself.
TEST(Ent2008Stream, LoadingAnEditableReturnAppliesTheReportSet)
{
    TEnt2008Declaration d;
    QByteArray bytes = d.Stream();
    TEnt2008Declaration e;
    e.Load(bytes);
    EXPECT_TRUE(e.Codes().contains(QStringLiteral("A0000")));
    EXPECT_TRUE(e.Codes().contains(QStringLiteral("HIS_I")));
}

TEST(Ent2008Stream, LoadingKeepsEverySchedulesTheStreamBrought)
{
    TEnt2008Declaration d;
    d.Header()->ACollectKind = 3;
    d.Header()->RelatedParty = 1;
    d.Header()->StatementsKind = 1;
    d.Header()->Consolidation = 1;
    d.ApplyReportSet();
    // Added on top of the report set, so the load must keep a schedule it brought as well as those
    // the header's answers call for.
    d.Add("S0004");
    QStringList saved = d.Codes();
    const QByteArray bytes = d.Stream();
    TEnt2008Declaration e;
    e.Load(bytes);
    QStringList loaded = e.Codes();
    // Sorted because only the membership counts here; a schedule lost or listed twice would still
    // make the lists differ.
    saved.sort();
    loaded.sort();
    EXPECT_EQ(loaded, saved);
}

TEST(Ent2008Stream, EmptyStoredDataGivesAnEmptyDeclaration)
{
    // Declared, so that no report set refills the list and it can be checked as empty.
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Header()->TaxpayerName = QStringLiteral("旧名称");
    d.Add("EINFO");
    d.Load(QByteArray());
    ASSERT_NE(d.Header(), nullptr);
    EXPECT_TRUE(d.Codes().isEmpty());
    EXPECT_EQ(d.Header()->Year, 2008);
}

// The end of the data at a block boundary closes the list just as the terminator does; an end
// inside a block is refused, as the damaged streams show.
TEST(Ent2008Stream, StreamWithoutTerminatorIsReadToItsEnd)
{
    TEnt2008Declaration d;
    d.Add("EINFO");
    QByteArray bytes = d.Stream();
    bytes.chop(4);
    TEnt2008Declaration e(2008, QvStatusDeclared);
    e.Load(bytes);
    EXPECT_EQ(e.Codes(), QStringList{QStringLiteral("EINFO")});
}

TEST(Ent2008Stream, DamagedStreamsAreRefusedAndChangeNothing)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TEnt2008Declaration good;
    good.Add("EINFO");
    const QByteArray sound = good.Stream();

    QByteArray pastEnd = sound;
    pastEnd[132] = char(0x7F);  // block length 0x7F.. past the end
    QByteArray negative = sound;
    // Little-endian 0x80FFFFFF, which is below zero as a signed 32-bit length.
    negative.replace(132, 4, FromHex("FF FF FF 80"));
    // The cut at 100 ends inside the 128-byte header, the one at 134 two bytes into the first
    // block's length-and-id prefix.
    const QList<QByteArray> hostile = {pastEnd, negative, sound.left(100), sound.left(134), StreamWithLowestAmount()};
    for (const QByteArray& bytes : hostile) {
        TEnt2008Declaration d;
        // A schedule the damaged streams don't bring, so that a load which clears or replaces the
        // list before refusing shows up in the comparison.
        d.Add("A0300");
        const QByteArray before = d.Stream();
        d.Decl.Modified = 1;
        // Cleared on each pass, so the single message counted below belongs to this stream.
        ClearShownMessages();
        d.Load(bytes);
        EXPECT_EQ(d.Stream(), before) << bytes.size();
        EXPECT_EQ(d.Decl.Modified, 1);
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("申报数据已损坏")));
    }
}

// Empty data must leave a confirmed return in the same state as its own saved stream does, lock
// included; otherwise saving and reopening would change the bytes.
TEST(Ent2008Stream, AConfirmedDeclarationWritesTheSameBytesWhetherLoadedFromEmptyDataOrReloaded)
{
    TEnt2008Declaration d(2008, QvStatusConfirmed);
    d.Load(QByteArray());
    const QByteArray saved = d.Stream();
    ASSERT_GE(saved.size(), 16);
    EXPECT_EQ(std::uint8_t(saved[15]), 0xFF) << "the lock flag of a confirmed declaration";
    TEnt2008Declaration e(2008, QvStatusConfirmed);
    e.Load(saved);
    EXPECT_EQ(e.Stream(), saved);
}

namespace {

// The stream of a declared return with its cover, the cover's name given `tail` (bytes the
// writer would never leave there), and a sound cover page after it (`sound` 1) or before it (2).
QByteArray StreamWithOddCover(const QByteArray& tail, int sound = 0)
{
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Add(QStringLiteral("EINFO"));
    QByteArray bytes = d.Stream();
    // Copied before the name is altered, so it stays sound; 8 is the id and length in front of the
    // payload.
    const QByteArray page = bytes.mid(128, 8 + qFromLittleEndian<qint32>(bytes.constData() + 132));
    // The name follows the id (15 bytes) and the collection type (1) as a short text.
    constexpr int NameAt = 128 + 8 + 16;
    // The short text starts with one length byte, so name and tail together must stay within 255
    // bytes.
    const int length = std::uint8_t(bytes[NameAt]);
    bytes.insert(NameAt + 1 + length, tail);
    bytes[NameAt] = char(length + tail.size());
    // The block's length must grow with the name, or the reader would look for the next block
    // tail.size() bytes too early.
    qToLittleEndian<qint32>(qFromLittleEndian<qint32>(bytes.constData() + 132) + tail.size(), bytes.data() + 132);
    if (sound == 1)
        bytes.insert(128 + 8 + qFromLittleEndian<qint32>(bytes.constData() + 132), page);
    else if (sound == 2)
        bytes.insert(128, page);
    return bytes;
}

}  // namespace

// The first load may tidy the odd name, so its save is not compared with the bytes given; what
// must hold is that this save loads and saves again unchanged.
TEST(Ent2008Stream, AnOddCoverLoadsAsWhatItsSaveLoadsAgain)
{
    AutoAnswerMessages(QMessageBox::Ok);
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"a name ending in a control character", StreamWithOddCover("\x16")},
        {"a name ending in a lone GBK lead byte", StreamWithOddCover("\x81")},
        {"the odd cover before a second, sound one", StreamWithOddCover("\x16", 1)},
        {"the odd cover after a sound one", StreamWithOddCover("\x16", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TEnt2008Declaration first(2008, QvStatusDeclared);
        ClearShownMessages();
        first.Load(c.Bytes);
        // A refused load changes nothing, so without this check two untouched declarations would
        // agree and the case would pass without testing the cover.
        ASSERT_TRUE(ShownMessages().isEmpty());
        const QByteArray saved = first.Stream();
        TEnt2008Declaration again(2008, QvStatusDeclared);
        again.Load(saved);
        EXPECT_EQ(again.Header()->TaxpayerName, first.Header()->TaxpayerName);
        EXPECT_EQ(again.Stream(), saved);
    }
}
