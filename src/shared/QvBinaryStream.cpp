#include "QvBinaryStream.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

TQvStreamError::TQvStreamError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

TQvBinaryReader::TQvBinaryReader(QIODevice* device, qint64 limit) : m_device(device)
{
    const qint64 end = device->isSequential() ? -1 : device->size();
    if (limit >= 0) {
        const qint64 wanted = device->pos() + limit;
        m_ends.append(end >= 0 ? qMin(wanted, end) : wanted);
    } else if (end >= 0) {
        m_ends.append(end);
    }
}

qint64 TQvBinaryReader::Position() const { return m_device->pos(); }

qint64 TQvBinaryReader::Remaining() const
{
    if (m_ends.isEmpty())
        return m_device->bytesAvailable();
    return qMax<qint64>(0, m_ends.last() - m_device->pos());
}

void TQvBinaryReader::Need(qint64 count) const
{
    if (count < 0 || count > Remaining())
        throw TQvStreamError(QStringLiteral("数据不完整: 在位置 %1 需要 %2 字节, 只剩 %3 字节。")
                                 .arg(m_device->pos())
                                 .arg(count)
                                 .arg(Remaining()));
}

QByteArray TQvBinaryReader::ReadBytes(qint64 count)
{
    Need(count);
    QByteArray bytes = m_device->read(count);
    if (bytes.size() != count)
        throw TQvStreamError(QStringLiteral("读取数据失败: %1").arg(m_device->errorString()));
    return bytes;
}

void TQvBinaryReader::Skip(qint64 count)
{
    Need(count);
    if (!m_device->isSequential())
        m_device->seek(m_device->pos() + count);
    else
        ReadBytes(count);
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
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TQvBinaryReader::EnterBlock(qint64 length)
{
    Need(length);
    m_ends.append(m_device->pos() + length);
}

void TQvBinaryReader::LeaveBlock()
{
    if (m_ends.isEmpty())
        return;
    const qint64 end = m_ends.takeLast();
    const qint64 pos = m_device->pos();
    if (pos < end) {
        if (!m_device->isSequential())
            m_device->seek(end);
        else
            m_device->read(end - pos);
    }
}

TQvBinaryWriter::TQvBinaryWriter(QIODevice* device) : m_device(device) {}

void TQvBinaryWriter::WriteBytes(const QByteArray& bytes)
{
    if (m_device->write(bytes) != bytes.size())
        throw TQvStreamError(QStringLiteral("写入数据失败: %1").arg(m_device->errorString()));
}

namespace {
template <class T>
QByteArray ToLittle(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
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
