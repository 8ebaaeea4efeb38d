/*
 * Reads and writes little-endian numbers and raw bytes on a Qt device, and throws TQvStreamError
 * when data is short or the device fails. The reader's number methods go through ReadBytes, which
 * checks the current end with Need and then advances the position. EnterBlock narrows that end to
 * a length-prefixed part, and LeaveBlock skips what is unread and restores the outer end. The
 * reader counts its own position, so the device must not be moved by others meanwhile.
 */
#include "QvBinaryStream.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <limits>

TQvStreamError::TQvStreamError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

TQvBinaryReader::TQvBinaryReader(QIODevice* device, qint64 limit) : m_device(device)
{
    // A sequential device has no position or size, so counting starts at 0 and its end is taken as
    // boundless.
    const bool sequential = device->isSequential();
    m_position = sequential ? 0 : device->pos();
    const qint64 deviceEnd = sequential ? std::numeric_limits<qint64>::max() : device->size();
    // With 100 bytes and the position at 20, a limit of 50 ends at 70 and a limit of 90 at 100.
    // Comparing with the space left avoids an overflow in the sum for a huge limit.
    if (limit >= 0)
        m_end = qMin(deviceEnd, limit > deviceEnd - m_position ? deviceEnd : m_position + limit);
    else if (!sequential)
        m_end = deviceEnd;
}

qint64 TQvBinaryReader::End() const { return m_blocks.isEmpty() ? m_end : m_blocks.last(); }

qint64 TQvBinaryReader::Remaining() const
{
    const qint64 end = End();
    // A negative end means that none is known; what the device has ready at the moment is then the
    // best answer.
    return end < 0 ? m_device->bytesAvailable() : qMax<qint64>(0, end - m_position);
}

void TQvBinaryReader::Short(qint64 count, qint64 left) const
{
    throw TQvStreamError(QStringLiteral("数据不完整: 在位置 %1 需要 %2 字节, 只剩 %3 字节。")
                             .arg(m_position)
                             .arg(count)
                             .arg(left));
}

void TQvBinaryReader::Need(qint64 count) const
{
    const qint64 end = End();
    // The second test keeps the sum in the third from overflowing when damaged data gives a huge
    // count.
    if (count < 0 || count > std::numeric_limits<qint64>::max() - m_position || (end >= 0 && m_position + count > end))
        Short(count, Remaining());
}

QByteArray TQvBinaryReader::ReadBytes(qint64 count)
{
    Need(count);
    // A sequential device may deliver less than asked: what it gave is put back (the
    // transaction), and it is read in pieces, so a count from damaged data allocates nothing
    // the device does not deliver.
    const qint64 piece = m_device->isSequential() ? qint64(1) << 16 : qMax<qint64>(count, 1);
    QByteArray bytes;
    m_device->startTransaction();
    while (bytes.size() < count) {
        const QByteArray read = m_device->read(qMin(count - bytes.size(), piece));
        if (read.isEmpty())
            break;
        bytes += read;
    }
    if (bytes.size() != count) {
        // The rollback puts the bytes back and the position has not moved yet, so the reader still
        // agrees with the device after the exception.
        m_device->rollbackTransaction();
        Short(count, bytes.size());
    }
    m_device->commitTransaction();
    m_position += count;
    return bytes;
}

void TQvBinaryReader::Skip(qint64 count)
{
    // A sequential device cannot seek, so the bytes are read and dropped.
    if (m_device->isSequential()) {
        ReadBytes(count);
        return;
    }
    Need(count);
    if (!m_device->seek(m_position + count))
        throw TQvStreamError(QStringLiteral("读取数据失败: %1").arg(m_device->errorString()));
    m_position += count;
}

namespace {
template <class T>
T FromLittle(const QByteArray& bytes)
{
    return qFromLittleEndian<T>(bytes.constData());
}
}  // namespace

std::uint8_t TQvBinaryReader::ReadUInt8() { return static_cast<std::uint8_t>(ReadBytes(1)[0]); }
std::uint16_t TQvBinaryReader::ReadUInt16() { return FromLittle<std::uint16_t>(ReadBytes(2)); }
std::uint32_t TQvBinaryReader::ReadUInt32() { return FromLittle<std::uint32_t>(ReadBytes(4)); }
std::uint64_t TQvBinaryReader::ReadUInt64() { return FromLittle<std::uint64_t>(ReadBytes(8)); }

double TQvBinaryReader::ReadDouble()
{
    const std::uint64_t bits = ReadUInt64();
    double value;
    // The bits are copied rather than cast, which carries every double over exactly, and reading
    // them as an integer first settles the byte order.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TQvBinaryReader::EnterBlock(qint64 length)
{
    // The check runs against the enclosing end, so an inner block can never reach beyond the outer
    // one.
    Need(length);
    m_blocks.append(m_position + length);
}

void TQvBinaryReader::LeaveBlock()
{
    if (m_blocks.isEmpty())
        throw TQvStreamError(QStringLiteral("没有可结束的数据块。"));
    const qint64 end = m_blocks.last();
    // A block of 20 bytes entered at position 10 ends at 30; after 5 bytes are read, the remaining
    // 15 are skipped. Readers can thus ignore fields they do not know.
    if (m_position < end)
        Skip(end - m_position);
    // The block is removed after the skip, so if the skip throws, the reader is still inside it.
    m_blocks.removeLast();
}

TQvBinaryWriter::TQvBinaryWriter(QIODevice* device) : m_device(device) {}

void TQvBinaryWriter::WriteBytes(const QByteArray& bytes)
{
    // A short write counts as a failure like the -1 of an error, though some bytes may already be
    // on the device.
    if (m_device->write(bytes) != bytes.size())
        throw TQvStreamError(QStringLiteral("写入数据失败: %1").arg(m_device->errorString()));
}

namespace {
template <class T>
QByteArray ToLittle(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    // The low byte goes first whatever the machine's own order: 0x1234 as 16 bits is written as 34
    // 12.
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}
}  // namespace

void TQvBinaryWriter::WriteUInt8(std::uint8_t value) { WriteBytes(QByteArray(1, char(value))); }
void TQvBinaryWriter::WriteUInt16(std::uint16_t value) { WriteBytes(ToLittle(value)); }
void TQvBinaryWriter::WriteUInt32(std::uint32_t value) { WriteBytes(ToLittle(value)); }
void TQvBinaryWriter::WriteUInt64(std::uint64_t value) { WriteBytes(ToLittle(value)); }

void TQvBinaryWriter::WriteDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt64(bits);
}
