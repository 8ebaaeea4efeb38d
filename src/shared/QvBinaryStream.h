// Little-endian binary reading and writing over a QIODevice.
//
// The reader never reads past the end of the device, nor past the limit it was given, nor past
// the end of the innermost block it was told about (EnterBlock): such a read throws
// TQvStreamError and consumes nothing, so a count or offset read from damaged data can never
// make it read garbage. It counts what it consumed itself, so the limits hold on sequential
// devices (pipes, sockets) too, where the device knows no position.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;

class TQvStreamError : public std::runtime_error {
public:
    explicit TQvStreamError(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

class TQvBinaryReader {
public:
    // limit: the number of bytes that may be read from the current position; -1 for the rest
    // of the device.
    explicit TQvBinaryReader(QIODevice* device, qint64 limit = -1);

    std::uint8_t ReadUInt8();
    std::int8_t ReadInt8() { return static_cast<std::int8_t>(ReadUInt8()); }
    std::uint16_t ReadUInt16();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint64_t ReadUInt64();
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadUInt64()); }
    double ReadDouble();
    QByteArray ReadBytes(qint64 count);
    void Skip(qint64 count);

    // Bytes that may still be read (up to the innermost block end); on a sequential device
    // without a limit, what it has delivered so far.
    qint64 Remaining() const;
    bool AtEnd() const { return Remaining() == 0; }
    // The position in the device: where the reader started plus what it consumed.
    qint64 Position() const { return m_position; }

    // Starts a block of `length` bytes at the current position; fails when the block would
    // reach past the enclosing one. LeaveBlock continues right after the innermost block,
    // whatever was read of it; without a block to leave it throws and the limit given to the
    // constructor stays.
    void EnterBlock(qint64 length);
    void LeaveBlock();

    QIODevice* Device() const { return m_device; }

private:
    qint64 End() const;
    void Need(qint64 count) const;
    [[noreturn]] void Short(qint64 count, qint64 left) const;
    QIODevice* m_device;
    qint64 m_position = 0;
    qint64 m_end = -1;       // the limit given (absolute); -1 on a sequential device without one
    QList<qint64> m_blocks;  // absolute end positions of the entered blocks, outermost first
};

class TQvBinaryWriter {
public:
    explicit TQvBinaryWriter(QIODevice* device);

    void WriteUInt8(std::uint8_t value);
    void WriteInt8(std::int8_t value) { WriteUInt8(static_cast<std::uint8_t>(value)); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt16(std::int16_t value) { WriteUInt16(static_cast<std::uint16_t>(value)); }
    void WriteUInt32(std::uint32_t value);
    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteUInt64(std::uint64_t value);
    void WriteInt64(std::int64_t value) { WriteUInt64(static_cast<std::uint64_t>(value)); }
    void WriteDouble(double value);
    void WriteBytes(const QByteArray& bytes);

    QIODevice* Device() const { return m_device; }

private:
    QIODevice* m_device;
};
