// Typed values of the declaration data stream and of every report block: integers
// little-endian, amounts as 64-bit integers holding the amount times 10000, texts as GBK bytes
// with a length prefix or in a fixed width. Each routine works at the stream's position.
//
// Reads never go past the end of the device: a value that the stream cannot deliver in full is
// built from the bytes it did deliver followed by zeros, and the position advances by what was
// read. Callers compare positions with their block lengths (or read from a device that holds
// just the block) and reposition the stream.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;
class TQvBinaryReader;

// An amount: the value times 10000.
using TQvCurrency = std::int64_t;

void WriteStreamInteger(QIODevice* stream, std::int32_t value);
std::int32_t ReadStreamInteger(QIODevice* stream);
void WriteStreamWord(QIODevice* stream, std::uint16_t value);
std::uint16_t ReadStreamWord(QIODevice* stream);
void WriteStreamByte(QIODevice* stream, std::uint8_t value);
std::uint8_t ReadStreamByte(QIODevice* stream);
void WriteStreamDouble(QIODevice* stream, double value);
double ReadStreamDouble(QIODevice* stream);
void WriteStreamCurrency(QIODevice* stream, TQvCurrency value);
TQvCurrency ReadStreamCurrency(QIODevice* stream);

// The text without its trailing blanks and control characters, as the text writers store it.
QString RightTrimmed(const QString& text);

// Short text: one length byte, then the GBK bytes without trailing blanks and control
// characters; a longer text is cut to 255 bytes (StreamStringBytes) on a character boundary.
inline constexpr int StreamStringBytes = 255;
void WriteStreamString(QIODevice* stream, const QString& text);
// The text up to the first zero byte among the announced bytes, without trailing blanks. Every
// text reader reads bytes that are no GBK character as the '?' that writing them back gives, so
// that what a damaged stream loads is what the next save writes.
QString ReadStreamString(QIODevice* stream);
// Long text: the same with a 16-bit length (at most 65535 bytes).
void WriteStreamLongString(QIODevice* stream, const QString& text);
QString ReadStreamLongString(QIODevice* stream);
// Exactly `width` bytes: the text untrimmed, cut on a character boundary or padded with zeros.
void WriteStreamFixedString(QIODevice* stream, const QString& text, std::uint8_t width);
QString ReadStreamFixedString(QIODevice* stream, std::uint8_t width);

// The same texts read through a bounded reader (a lines block, LinesBlock.h): a text the reader
// cannot deliver whole throws TQvStreamError and consumes nothing of it.
QString ReadBoundedString(TQvBinaryReader& in);
QString ReadBoundedLongString(TQvBinaryReader& in);
QString ReadBoundedFixedString(TQvBinaryReader& in, std::uint8_t width);

// The same texts on bytes already in GBK (fields that are carried as they were stored).
void WriteStreamFixedBytes(QIODevice* stream, const QByteArray& bytes, std::uint8_t width);
QByteArray ReadStreamFixedBytes(QIODevice* stream, std::uint8_t width);

// A report's block of a fixed layout read back: at most `size` bytes (the stored block) and never
// more than the layout holds; what a shorter block lacks keeps the bytes of `fresh`, a new block
// of the layout. *read is the number of bytes taken from the stream.
QByteArray ReadStoredBlock(QIODevice* stream, std::int32_t size, QByteArray fresh, std::int32_t* read);

// A report's block read whole from the data stream (`size` bytes, none for a negative size) as a
// device of its own, open for reading: what the report reads stays within its block, and a
// shorter block (an older writer) ends early.
class TBlockBuffer : public QBuffer {
public:
    TBlockBuffer(QIODevice* stream, std::int32_t size);
};
