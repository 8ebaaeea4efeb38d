/*
 * Writes and reads numbers and texts in their stored form. Number readers fetch the bytes from the
 * device, pad a short read with zeros and then decode. Text writers encode to GBK and cut at a
 * whole character, and text readers stop at the first zero byte and decode what precedes it.
 * Nothing in the stream marks a value's type or width, so values must be read in the order and
 * with the counterparts of the routines that wrote them.
 */
#include "StreamOperation.h"

#include "QvBinaryStream.h"
#include "QvGbk.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Exactly `count` bytes: what the stream delivers, then zeros.
QByteArray ReadPadded(QIODevice* stream, qint64 count)
{
    QByteArray bytes = stream->read(count);
    // The decoder takes sizeof(T) bytes whatever was delivered, so a short array would be overrun.
    // If just the bytes 01 02 remain for a 32-bit integer, the result is 513.
    if (bytes.size() < count)
        bytes.append(QByteArray(count - bytes.size(), '\0'));
    return bytes;
}

template <class T>
T ReadLittleEndian(QIODevice* stream)
{
    const QByteArray bytes = ReadPadded(stream, sizeof(T));
    return qFromLittleEndian<T>(bytes.constData());
}

// Up to the first zero byte.
QByteArray UpToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    // A fixed field filled to its last byte has no terminator, so then all of it is text.
    return zero < 0 ? bytes : bytes.left(zero);
}

// A stored text as the writers write it back: bytes that are no GBK character (a damaged field,
// half a character cut by the field's end) read as the '?' that writing them gives, so a
// declaration loaded, saved and loaded again holds the same texts.
QString StoredText(const QByteArray& bytes)
{
    QString text = GbkDecode(UpToZero(bytes));
    text.replace(QChar::ReplacementCharacter, u'?');
    return text;
}

// A length-prefixed text: trailing blanks are never written, so they are not read either.
QString StoredTrimmedText(const QByteArray& bytes) { return RightTrimmed(StoredText(bytes)); }

}  // namespace

QString RightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    // Everything up to the space counts as blank, so tabs and line breaks go too, while a
    // full-width space (U+3000) stays.
    while (end > 0 && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.left(end);
}

void WriteStreamInteger(QIODevice* stream, std::int32_t value) { TQvBinaryWriter(stream).WriteInt32(value); }
std::int32_t ReadStreamInteger(QIODevice* stream) { return ReadLittleEndian<std::int32_t>(stream); }
void WriteStreamWord(QIODevice* stream, std::uint16_t value) { TQvBinaryWriter(stream).WriteUInt16(value); }
std::uint16_t ReadStreamWord(QIODevice* stream) { return ReadLittleEndian<std::uint16_t>(stream); }
void WriteStreamByte(QIODevice* stream, std::uint8_t value) { TQvBinaryWriter(stream).WriteUInt8(value); }
std::uint8_t ReadStreamByte(QIODevice* stream) { return ReadLittleEndian<std::uint8_t>(stream); }
void WriteStreamDouble(QIODevice* stream, double value) { TQvBinaryWriter(stream).WriteDouble(value); }

double ReadStreamDouble(QIODevice* stream)
{
    const std::uint64_t bits = ReadLittleEndian<std::uint64_t>(stream);
    double value;
    // Copies the bit pattern; assigning the integer to the double would convert its numeric value
    // instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteStreamCurrency(QIODevice* stream, TQvCurrency value) { TQvBinaryWriter(stream).WriteInt64(value); }
TQvCurrency ReadStreamCurrency(QIODevice* stream) { return ReadLittleEndian<std::int64_t>(stream); }

void WriteStreamString(QIODevice* stream, const QString& text)
{
    // The cut keeps the size within the one length byte. A larger size would wrap in the cast
    // below, and the next read would start in the middle of this text.
    const QByteArray bytes = GbkCut(RightTrimmed(text), StreamStringBytes);
    WriteStreamByte(stream, static_cast<std::uint8_t>(bytes.size()));
    stream->write(bytes);
}

QString ReadStreamString(QIODevice* stream)
{
    const std::uint8_t length = ReadStreamByte(stream);
    if (length == 0)
        return QString();
    // When the stream ends early, the text is made from the bytes that did arrive.
    return StoredTrimmedText(stream->read(length));
}

void WriteStreamLongString(QIODevice* stream, const QString& text)
{
    // 65535 is the largest size the 16-bit prefix can hold.
    const QByteArray bytes = GbkCut(RightTrimmed(text), 65535);
    WriteStreamWord(stream, static_cast<std::uint16_t>(bytes.size()));
    stream->write(bytes);
}

QString ReadStreamLongString(QIODevice* stream)
{
    const std::uint16_t length = ReadStreamWord(stream);
    if (length == 0)
        return QString();
    return StoredTrimmedText(stream->read(length));
}

void WriteStreamFixedBytes(QIODevice* stream, const QByteArray& bytes, std::uint8_t width)
{
    // Cutting first keeps the padding count below from going negative. Three two-byte characters
    // in a width of 5 keep 4 bytes and get one zero.
    QByteArray field = GbkCutBytes(bytes, width);
    field.append(QByteArray(width - field.size(), '\0'));
    stream->write(field);
}

QByteArray ReadStreamFixedBytes(QIODevice* stream, std::uint8_t width)
{
    return UpToZero(stream->read(width));
}

void WriteStreamFixedString(QIODevice* stream, const QString& text, std::uint8_t width)
{
    WriteStreamFixedBytes(stream, GbkEncode(text), width);
}

QString ReadStreamFixedString(QIODevice* stream, std::uint8_t width)
{
    return StoredText(ReadStreamFixedBytes(stream, width));
}

QString ReadBoundedString(TQvBinaryReader& in)
{
    const std::uint8_t length = in.ReadUInt8();
    return StoredTrimmedText(in.ReadBytes(length));
}

QString ReadBoundedLongString(TQvBinaryReader& in)
{
    const std::uint16_t length = in.ReadUInt16();
    return StoredTrimmedText(in.ReadBytes(length));
}

QString ReadBoundedFixedString(TQvBinaryReader& in, std::uint8_t width)
{
    return StoredText(in.ReadBytes(width));
}

QByteArray ReadStoredBlock(QIODevice* stream, std::int32_t size, QByteArray fresh, std::int32_t* read)
{
    // A negative size reads nothing. A stored block of 12 bytes against a layout of 8 reads 8 and
    // leaves 4 in the stream for the caller to pass over.
    const QByteArray stored = stream->read(std::min<qint64>(std::max(size, 0), fresh.size()));
    // Overwrites as many bytes as it inserts, so the result keeps the layout's full length.
    fresh.replace(0, stored.size(), stored);
    if (read)
        *read = static_cast<std::int32_t>(stored.size());
    return fresh;
}

TBlockBuffer::TBlockBuffer(QIODevice* stream, std::int32_t size)
{
    // The data must be set before opening, because QBuffer ignores setData while it is open.
    setData(stream->read(std::max(size, 0)));
    open(QIODevice::ReadOnly);
}
