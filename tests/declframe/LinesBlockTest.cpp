// The lines block: a byte count, the lines each after its lead value, the end value. A reader
// keeps the lines it reads whole and always goes on right after the announced block.
#include "LinesBlock.h"
#include "StreamOperation.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

struct TLine {
    std::uint16_t Lead = 0;
    TQvCurrency Amount = 0;
    QString Name;
    bool operator==(const TLine&) const = default;
};

// A lines block of `lines` followed by a marker integer.
QByteArray Block(const TLinesBlockForm& form, const QList<TLine>& lines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteLinesBlock(&buffer, form, [&](QIODevice* out) {
        for (const TLine& line : lines) {
            WriteLinesBlockLead(out, form, line.Lead);
            WriteStreamCurrency(out, line.Amount);
            WriteStreamString(out, line.Name);
        }
    });
    WriteStreamInteger(&buffer, 0x55AA);
    return buffer.data();
}

// Reads a block from the bytes: the lines, the bytes consumed and the integer after it (-1 when
// the stream ends there).
struct TRead {
    QList<TLine> Lines;
    qint64 Consumed = 0;
    qint32 Next = -1;
};
TRead Read(const TLinesBlockForm& form, QByteArray bytes)
{
    TRead read;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    read.Consumed = ReadLinesBlock(&buffer, form, [&](std::uint16_t lead, TQvBinaryReader& in) {
        TLine line{lead, 0, QString()};
        line.Amount = in.ReadInt64();
        line.Name = ReadBoundedString(in);
        read.Lines.append(line);
    });
    if (buffer.bytesAvailable() >= 4)
        read.Next = ReadStreamInteger(&buffer);
    return read;
}

}  // namespace

TEST(LinesBlock, ReadsWhatIsWholeAndGoesOnAfterTheAnnouncedEnd)
{
    const QList<TLine> lines = {{1, 15000, QStringLiteral("甲公司")}, {2, 7, QString()}, {2008, 1, QStringLiteral("x")}};
    const TLinesBlockForm bytes{1, 0};
    const TLinesBlockForm words{2, 0};
    // Byte leads: 1 + 8 + 7, 1 + 8 + 1, 1 + 8 + 2 (2008 is cut to its low byte 0xD8), the end byte.
    const QByteArray written = Block(bytes, lines);
    ASSERT_EQ(written.size(), 4 + 16 + 10 + 11 + 1 + 4);
    EXPECT_EQ(written.left(4), QByteArray::fromHex("26000000"));

    const auto withCount = [](QByteArray block, quint32 count) {
        block[0] = char(count & 0xFF);
        block[1] = char(count >> 8 & 0xFF);
        return block;
    };
    struct {
        const char* Name;
        TLinesBlockForm Form;
        QByteArray Bytes;
        QList<TLine> Lines;
        qint64 Consumed;
        qint32 Next;
    } const cases[] = {
        {"word leads keep their value", words, Block(words, lines), lines, 4 + 17 + 11 + 12 + 2, 0x55AA},
        {"byte leads", bytes, written, {lines[0], lines[1], {0xD8, 1, QStringLiteral("x")}}, 4 + 38, 0x55AA},
        // The count ends inside the second line: the first is kept, the reader goes on after the
        // count's end, where the rest of the second line stands (zero bytes of its amount).
        {"a block cut inside a line", bytes, withCount(written, 16 + 5), {lines[0]}, 4 + 21, 0x00000000},
        {"a block cut inside a text", bytes, withCount(written, 16 + 10 + 10), {lines[0], lines[1]}, 4 + 36, 0x55AA0078},
        {"a block without its end value", bytes, withCount(written, 37), {lines[0], lines[1], {0xD8, 1, QStringLiteral("x")}}, 4 + 37,
         0x0055AA00},
        {"a count beyond the stream ends with it", bytes, withCount(written, 1000), {lines[0], lines[1], {0xD8, 1, QStringLiteral("x")}},
         written.size(), -1},
        {"an empty block", bytes, QByteArray::fromHex("0100000000aa550000"), {}, 5, 0x55AA},
        {"a count cut short consumes what there is", bytes, QByteArray::fromHex("0100"), {}, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRead read = Read(c.Form, c.Bytes);
        EXPECT_EQ(read.Lines, c.Lines);
        EXPECT_EQ(read.Consumed, c.Consumed);
        EXPECT_EQ(read.Next, c.Next);
    }
}
