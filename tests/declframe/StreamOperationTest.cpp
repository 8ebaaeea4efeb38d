/*
 * Checks the bytes that the stream functions write and read, using in-memory QBuffers. Written
 * runs a writer and hands back its bytes, which are compared with hex literals; readers are given
 * literal bytes and checked for the value and often for the position they stop at. Fields carry no
 * tags, so reads must follow the order and the fixed widths of the writes. Two later tests cover
 * damaged texts, which must settle after one save, and ReadStoredBlock, which takes from a default
 * what a short block lacks.
 */
#include "DeclareStream.h"
#include "StreamOperation.h"
#include "TestUtil.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives the callback a fresh write-only buffer and returns a copy of its bytes. The buffer ends
// with the call, so the callback must not keep the pointer.
QByteArray Written(const std::function<void(QIODevice*)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(&buffer);
    return buffer.data();
}

}  // namespace

TEST(StreamOperation, WritesEveryValueByteExact)
{
    struct Case {
        const char* what;
        std::function<void(QIODevice*)> write;
        const char* hex;
    };
    const QString chinese200 = QString(200, QChar(0x4F01));  // 企, two bytes each
    // Numbers go low byte first: 0xBCAD becomes ad bc. Amounts are 64-bit counts of
    // ten-thousandths, so 1.5 is passed as 15000 = 0x3A98 and stored as 98 3a and six zeros.
    // Length prefixes count GBK bytes, not characters: 企业 leads with 04. Prefixed texts lose
    // trailing blanks and controls, fixed ones keep them. In the last case 企 needs two bytes where
    // one is left, so it is dropped whole and a zero fills the place.
    const Case cases[] = {
        {"integer", [](QIODevice* s) { WriteStreamInteger(s, -2); }, "feffffff"},
        {"word", [](QIODevice* s) { WriteStreamWord(s, 0xBCAD); }, "adbc"},
        {"byte", [](QIODevice* s) { WriteStreamByte(s, 0x7F); }, "7f"},
        {"double", [](QIODevice* s) { WriteStreamDouble(s, 1.5); }, "000000000000f83f"},
        {"amount 1.5", [](QIODevice* s) { WriteStreamCurrency(s, 15000); }, "983a000000000000"},
        {"negative amount", [](QIODevice* s) { WriteStreamCurrency(s, -1); }, "ffffffffffffffff"},
        {"trailing blanks dropped", [](QIODevice* s) { WriteStreamString(s, "abc  "); }, "03616263"},
        {"trailing controls dropped", [](QIODevice* s) { WriteStreamString(s, "ab\t\r\n"); }, "026162"},
        {"leading blank kept", [](QIODevice* s) { WriteStreamString(s, " a"); }, "022061"},
        {"empty text", [](QIODevice* s) { WriteStreamString(s, ""); }, "00"},
        {"all blanks", [](QIODevice* s) { WriteStreamString(s, "   "); }, "00"},
        {"GBK text", [](QIODevice* s) { WriteStreamString(s, QStringLiteral("企业")); }, "04c6f3d2b5"},
        {"long text", [](QIODevice* s) { WriteStreamLongString(s, "ab "); }, "02006162"},
        {"fixed padded", [](QIODevice* s) { WriteStreamFixedString(s, "abc", 5); }, "6162630000"},
        {"fixed cut", [](QIODevice* s) { WriteStreamFixedString(s, "abc", 2); }, "6162"},
        {"fixed untrimmed", [](QIODevice* s) { WriteStreamFixedString(s, "a ", 3); }, "612000"},
        {"fixed cut on a character", [](QIODevice* s) { WriteStreamFixedString(s, QStringLiteral("a企"), 2); }, "6100"},
    };
    // Both sides are compared as hex, so a failing case prints readable digits instead of raw
    // bytes.
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write).toHex(), FromHex(c.hex).toHex()) << c.what;
}

TEST(StreamOperation, TextsTooLongForTheirPrefixAreCutOnACharacter)
{
    // 200 Chinese characters are 400 bytes: cut to 127 characters (254 bytes), never wrapped.
    const QByteArray shortForm = Written([](QIODevice* s) { WriteStreamString(s, QString(200, QChar(0x4F01))); });
    // A length byte could hold 255, but that would keep half of a two-byte character, so the cut
    // falls at 254. The size below adds the length byte itself.
    EXPECT_EQ(quint8(shortForm[0]), 254);
    EXPECT_EQ(shortForm.size(), 255);
    // Single-byte characters can use the whole range of the length byte: 300 letters are cut to
    // 255.
    const QByteArray ascii = Written([](QIODevice* s) { WriteStreamString(s, QString(300, u'x')); });
    EXPECT_EQ(quint8(ascii[0]), 255);
    EXPECT_EQ(ascii.size(), 256);

    const QByteArray longForm = Written([](QIODevice* s) { WriteStreamLongString(s, QString(40000, QChar(0x4F01))); });
    // The low byte of the length comes first. 40000 characters make 80000 bytes; 65535 is odd and
    // would split a character, so 65534 bytes, or 32767 characters, remain.
    EXPECT_EQ(quint8(longForm[0]) | quint8(longForm[1]) << 8, 65534);
    EXPECT_EQ(longForm.size(), 65536);

    // QBuffer needs a modifiable array that outlives it, hence the copy. Reading it back shows
    // that the cut text ends in a whole character.
    QByteArray data = shortForm;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamString(&buffer), QString(127, QChar(0x4F01)));
}

TEST(StreamOperation, ReadsBackWhatWasWritten)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteStreamInteger(&buffer, -123456);
    WriteStreamWord(&buffer, 65535);
    WriteStreamByte(&buffer, 200);
    // -0.1 has no exact binary form; the exact comparison further down holds because the eight
    // bytes of the double are stored as they are.
    WriteStreamDouble(&buffer, -0.1);
    WriteStreamCurrency(&buffer, 123456789012345);
    // The trailing blank is lost on writing, so the text read back is expected without it.
    WriteStreamString(&buffer, QStringLiteral("纳税人 "));
    WriteStreamLongString(&buffer, QStringLiteral("长文本"));
    WriteStreamFixedString(&buffer, QStringLiteral("91440101"), 17);
    // From here the reads must mirror the writes above, call by call; one field skipped would
    // shift all that follow.
    buffer.seek(0);
    EXPECT_EQ(ReadStreamInteger(&buffer), -123456);
    EXPECT_EQ(ReadStreamWord(&buffer), 65535);
    EXPECT_EQ(ReadStreamByte(&buffer), 200);
    EXPECT_EQ(ReadStreamDouble(&buffer), -0.1);
    EXPECT_EQ(ReadStreamCurrency(&buffer), 123456789012345);
    EXPECT_EQ(ReadStreamString(&buffer), QStringLiteral("纳税人"));
    EXPECT_EQ(ReadStreamLongString(&buffer), QStringLiteral("长文本"));
    EXPECT_EQ(ReadStreamFixedString(&buffer, 17), QStringLiteral("91440101"));
    // The readers took exactly the bytes the writers left, including the zeros that pad the eight
    // digits to 17.
    EXPECT_TRUE(buffer.atEnd());
}

TEST(StreamOperation, ReadsStopAtZeroBytesAndAtTheEndOfTheData)
{
    struct Case {
        const char* hex;
        std::function<QString(QIODevice*)> read;
        QString expected;
        qint64 position;
    };
    // The text ends at the first zero byte, but the position moves past the whole announced
    // length: 03 61 00 62 gives "a" and stops at 4, where the next field would begin.
    const Case cases[] = {
        {"03610062", ReadStreamString, "a", 4},
        {"00", ReadStreamString, "", 1},
        {"0500616263", ReadStreamLongString, "abc", 5},
        {"6162", [](QIODevice* s) { return ReadStreamFixedString(s, 2); }, "ab", 2},
        {"61620000", [](QIODevice* s) { return ReadStreamFixedString(s, 4); }, "ab", 4},
        // Announced lengths beyond the data: what is there, and the position stops at the end.
        {"ff6162", ReadStreamString, "ab", 3},
        {"ffff61", ReadStreamLongString, "a", 3},
        {"61", [](QIODevice* s) { return ReadStreamFixedString(s, 9); }, "a", 1},
    };
    for (const Case& c : cases) {
        QByteArray data = FromHex(c.hex);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(c.read(&buffer), c.expected) << c.hex;
        EXPECT_EQ(buffer.pos(), c.position) << c.hex;
    }

    QByteArray cut = FromHex("0102");
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamInteger(&buffer), 0x0201);  // the missing bytes read as zeros
    // The integer used up both bytes, so nothing is left for the amount: it reads as 0 and the
    // position stays at 2.
    EXPECT_EQ(ReadStreamCurrency(&buffer), 0);
    EXPECT_EQ(buffer.pos(), 2);
}

// A damaged header (odd bytes in the id and name fields) and damaged texts in a block load as
// what the next save writes: loaded, saved and loaded again, nothing changes.
TEST(StreamOperation, DamagedTextsLoadAsTheNextSaveWritesThem)
{
    // Header fields at 16 (id, 17 bytes) and 34 (name, 48 bytes).
    const struct {
        const char* name;
        QByteArray id, taxpayerName;
    } headers[] = {
        {"bytes that are no GBK character", QByteArray("1101\xff\x80\xfe\x01", 8), QByteArray("\xd6\xd0\xff\xff\xb9\xfa")},
        {"a character cut by the field's end", QByteArray("1234567890123456\xd6", 17),
         QByteArray(47, 'A') + QByteArray("\xd6")},
        {"seventeen characters without an end", QByteArray("12345678901234567"), QByteArray(48, 'B')},
        {"a lead byte before a blank", QByteArray("\xb1 \xb1", 3), QByteArray("\x81\x20\xd6\xd0")},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.name);
        QByteArray stored(DeclareStreamHeaderSize, '\0');
        // As many bytes go out as come in, so the header keeps its size and the name field stays
        // at 34.
        stored.replace(16, h.id.size(), h.id);
        stored.replace(34, h.taxpayerName.size(), h.taxpayerName);
        const auto load = [](QByteArray bytes) {
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            return ReadDeclareStreamHeader(&in);
        };
        const auto save = [](const TDeclareStreamHeader& header) {
            return Written([&](QIODevice* s) { WriteDeclareStreamHeader(s, header); });
        };
        // The comparison is between the first load and the load after a save, not with the stored
        // bytes, since damaged bytes need not survive loading.
        const TDeclareStreamHeader first = load(stored);
        const TDeclareStreamHeader again = load(save(first));
        EXPECT_EQ(again.TaxpayerId, first.TaxpayerId);
        EXPECT_EQ(again.TaxpayerName, first.TaxpayerName);
        EXPECT_FALSE(first.TaxpayerName.contains(QChar::ReplacementCharacter));
        // Equal fields are not enough: the two saves must also agree byte for byte.
        EXPECT_EQ(save(again), save(first));
    }

    // Texts of a block: length-prefixed with damaged bytes and trailing blanks, and fixed.
    const QByteArray block = FromHex("05d6d0ff2020" "0400b9fa8120" "d6d0ff");
    const auto read = [](QByteArray bytes) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        // A braced list is evaluated from left to right, so the three reads take the fields in
        // their stored order. As arguments of an ordinary call their order would not be fixed.
        return QStringList{ReadStreamString(&in), ReadStreamLongString(&in), ReadStreamFixedString(&in, 3)};
    };
    const QStringList first = read(block);
    const QByteArray saved = Written([&](QIODevice* s) {
        WriteStreamString(s, first[0]);
        WriteStreamLongString(s, first[1]);
        WriteStreamFixedString(s, first[2], 3);
    });
    EXPECT_EQ(read(saved), first);
    EXPECT_FALSE(first.join(QString()).contains(QChar::ReplacementCharacter)) << first.join(u'|').toStdString();
}

TEST(StreamOperation, AStoredBlockIsReadWithinItsSizeAndTheLayout)
{
    const struct {
        // The announced size is limited by the four bytes of the default. Size 2 gives "ab" and
        // then "ZZ" from the default; 9 is held to 4; 0 and -5 read nothing and leave the default
        // whole.
        std::int32_t Size;
        const char* Expected;
        std::int32_t Read;
    } cases[] = {{4, "abcd", 4}, {2, "abZZ", 2}, {9, "abcd", 4}, {0, "ZZZZ", 0}, {-5, "ZZZZ", 0}};
    for (const auto& c : cases) {
        QByteArray bytes("abcdef");
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // Starts at -1 so that a call which never sets the count cannot pass for the 0 expected in
        // the last two cases.
        std::int32_t read = -1;
        EXPECT_EQ(ReadStoredBlock(&stream, c.Size, QByteArray("ZZZZ"), &read), QByteArray(c.Expected)) << c.Size;
        EXPECT_EQ(read, c.Read) << c.Size;
        EXPECT_EQ(stream.pos(), c.Read) << "nothing beyond the block is consumed";
    }
}
