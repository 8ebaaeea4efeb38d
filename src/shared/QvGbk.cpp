/*
 * Converts between QString and GBK bytes and cuts GBK text to a byte limit. The length, cut and
 * field functions all go through GbkEncode, so they agree on how many bytes a text takes.
 */
#include "QvGbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Setting up a converter is far dearer than converting a short text, so each thread keeps one.
QByteArray GbkEncode(const QString& text)
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    encoder.resetState();
    return encoder.encode(text);
}

QString GbkDecode(const QByteArray& bytes, bool zeroTerminated)
{
    QByteArray input = bytes;
    if (zeroTerminated) {
        const qsizetype zero = input.indexOf('\0');
        if (zero >= 0)
            input.truncate(zero);
    }
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
    if (!decoder.isValid())
        return QString::fromLatin1(input);
    // The decoder outlives the call; without the reset, half a character at the end of one input
    // would join the start of the next.
    decoder.resetState();
    return decoder.decode(input);
}

QString Utf8OrGbkDecode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? GbkDecode(bytes) : text;
}

int GbkByteLength(const QString& text) { return int(GbkEncode(text).size()); }

QByteArray GbkCutBytes(const QByteArray& bytes, int maxBytes)
{
    if (maxBytes <= 0)
        return QByteArray();
    if (bytes.size() <= maxBytes)
        return bytes;
    // Walks from the start because a second byte can also lie in the lead range, so a boundary
    // cannot be told from the end. One ASCII letter and two Chinese characters (5 bytes) cut to 4:
    // end goes 1, 3, and 5 is too far, so 3 bytes stay.
    int end = 0;
    while (end < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[end]);
        const int width = (lead >= 0x81 && lead <= 0xFE && end + 1 < bytes.size()) ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return bytes.left(end);
}

QByteArray GbkCut(const QString& text, int maxBytes) { return GbkCutBytes(GbkEncode(text), maxBytes); }

QString GbkFieldText(const QString& text, int maxBytes) { return GbkDecode(GbkCut(text, maxBytes)); }
