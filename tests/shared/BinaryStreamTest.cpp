/*
 * Pins down the byte layout and the bounds checks of TQvBinaryWriter and TQvBinaryReader. One test
 * writes values and reads them back; the others feed the reader hand-made bytes whose counts or
 * reads reach past a block, the data or the caller's limit. Blocks nest like a stack: EnterBlock
 * narrows what may be read, and LeaveBlock moves to the block's end and restores the outer bound.
 * A refused read throws TQvStreamError and leaves the position alone, so the tests go on using the
 * same reader.
 */
#include "QvBinaryStream.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(BinaryStream, WritesLittleEndianAndReadsBack)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TQvBinaryWriter writer(&buffer);
    writer.WriteUInt8(0xAB);
    writer.WriteInt16(-2);
    writer.WriteUInt32(0xADADBCBC);
    writer.WriteInt64(123456700);
    writer.WriteDouble(1.5);
    writer.WriteBytes("xyz");
    // Low byte first: -2 is fe ff, and 123456700 is 0x075BCCBC, so it starts bc cc 5b 07. The
    // bytes "xyz" follow without a length prefix, which is why ReadBytes must be told 3.
    EXPECT_EQ(buffer.data(), FromHex("ab feff bcbcadad bccc5b0700000000 000000000000f83f 78797a"));

    buffer.seek(0);
    TQvBinaryReader reader(&buffer);
    EXPECT_EQ(reader.ReadUInt8(), 0xAB);
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadUInt32(), 0xADADBCBCu);
    EXPECT_EQ(reader.ReadInt64(), 123456700);
    EXPECT_EQ(reader.ReadDouble(), 1.5);
    EXPECT_EQ(reader.ReadBytes(3), QByteArray("xyz"));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_THROW(reader.ReadUInt8(), TQvStreamError);
}

TEST(BinaryStream, ReadsStopAtTheBlockEnd)
{
    QByteArray data = FromHex("03000000 010203 04 0500");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TQvBinaryReader reader(&buffer);
    const qint32 length = reader.ReadInt32();
    reader.EnterBlock(length);
    EXPECT_EQ(reader.ReadUInt16(), 0x0201);
    EXPECT_THROW(reader.ReadUInt16(), TQvStreamError);  // one byte left in the block
    EXPECT_EQ(reader.Position(), 6);                    // a failed read consumes nothing
    // Skips the unread 03 at offset 6, so the next byte is the 04 at offset 7.
    reader.LeaveBlock();                                // continues right after the block
    EXPECT_EQ(reader.ReadUInt8(), 4);
    EXPECT_EQ(reader.Remaining(), 2);
}

TEST(BinaryStream, CountsFromDamagedDataAreRefused)
{
    struct Case {
        const char* hex;
        qint64 limit;
    };
    // A block or byte count that reaches past the data, or past the given limit.
    const Case cases[] = {
        {"ff000000 0102", -1},
        {"ffffff7f", -1},
        {"feffffff 01", -1},  // negative length
        {"04000000 01020304", 6},
    };
    // Reading the prefix moves to offset 4. In the last case four bytes do follow, but the limit
    // of 6 leaves only two of them. The count 0x7fffffff would overflow 32 bits if it were added
    // to that offset.
    for (const Case& c : cases) {
        QByteArray data = FromHex(c.hex);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TQvBinaryReader reader(&buffer, c.limit);
        const qint32 length = reader.ReadInt32();
        EXPECT_THROW(reader.EnterBlock(length), TQvStreamError) << c.hex;
        EXPECT_THROW(reader.ReadBytes(length), TQvStreamError) << c.hex;
    }
}

TEST(BinaryStream, NestedBlocksCannotOutgrowTheirParent)
{
    QByteArray data = FromHex("0102030405060708");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TQvBinaryReader reader(&buffer);
    reader.EnterBlock(4);
    EXPECT_THROW(reader.EnterBlock(5), TQvStreamError);
    // Covers bytes 01 02 and reads neither, so leaving it must land on 03. Leaving the outer block
    // then skips 04.
    reader.EnterBlock(2);
    reader.LeaveBlock();
    EXPECT_EQ(reader.ReadUInt8(), 3);
    reader.LeaveBlock();
    EXPECT_EQ(reader.ReadUInt8(), 5);
}

TEST(BinaryStream, LimitsHoldOnASequentialDevice)
{
    // A pipe knows no position and no size: the reader counts what it consumed itself.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const QByteArray data = FromHex("0102 0304 0506 0708");
    // The write end is closed next, so reading past these eight bytes meets the end of the data
    // instead of waiting for more.
    ASSERT_EQ(::write(ends[1], data.constData(), std::size_t(data.size())), data.size());
    ::close(ends[1]);
    QFile pipe;
    ASSERT_TRUE(pipe.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    ASSERT_TRUE(pipe.isSequential());

    TQvBinaryReader reader(&pipe, 6);
    EXPECT_EQ(reader.ReadUInt16(), 0x0201);
    EXPECT_EQ(reader.Position(), 2);
    EXPECT_EQ(reader.Remaining(), 4);
    // Six bytes are still in the pipe, but only four lie within the limit.
    EXPECT_THROW(reader.ReadUInt64(), TQvStreamError);  // past the limit
    reader.EnterBlock(2);
    reader.LeaveBlock();
    EXPECT_EQ(reader.ReadUInt16(), 0x0605);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_THROW(reader.Skip(1), TQvStreamError);

    // Without a limit a count beyond what the pipe holds fails and consumes nothing.
    TQvBinaryReader rest(&pipe);
    EXPECT_THROW(rest.ReadBytes(3), TQvStreamError);
    EXPECT_THROW(rest.ReadBytes(qint64(1) << 40), TQvStreamError);
    // The last two bytes reach a second reader on the same device, so the first one must not have
    // taken more than its six.
    EXPECT_EQ(rest.ReadBytes(2), FromHex("0708"));
}

TEST(BinaryStream, LeavingABlockNeverLiftsTheCallersLimit)
{
    QByteArray data = FromHex("0102030405060708");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TQvBinaryReader reader(&buffer, 4);
    reader.EnterBlock(2);
    reader.LeaveBlock();
    EXPECT_THROW(reader.LeaveBlock(), TQvStreamError);  // one more than was entered
    // The refused LeaveBlock must change neither the position, 2, nor the limit, 4.
    EXPECT_EQ(reader.Remaining(), 2);
    EXPECT_THROW(reader.ReadUInt32(), TQvStreamError);
    EXPECT_EQ(reader.ReadUInt16(), 0x0403);
}
