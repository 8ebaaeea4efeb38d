/*
 * Replaces characters XML cannot carry one for one, so the text keeps its length, and holds one
 * open iconv converter per encoding name in a table that all callers share under a lock.
 */
#include "QvXmlText.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <iconv.h>

QString XmlSafeText(const QString& text)
{
    QString safe = text;
    const qsizetype size = safe.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = safe.at(i).unicode();
        bool allowed = u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r';
        if (u == 0xFFFE || u == 0xFFFF)
            allowed = false;
        // Surrogates pass the 0x20 test above, so their pairing is checked apart: 0xD83D 0xDE00 is
        // stepped over as a whole, while 0xD83D before "A" becomes U+FFFD.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < size && QChar::isLowSurrogate(safe.at(i + 1).unicode())) {
                ++i;  // a whole pair
                continue;
            }
            allowed = false;
        } else if (QChar::isLowSurrogate(u)) {
            allowed = false;
        }
        if (!allowed)
            safe[i] = QChar(0xFFFD);
    }
    return safe;
}

void HoldXmlEncoding(const char* encoding)
{
    if (!encoding || !*encoding)
        return;
    // The open converters are what keeps the modules loaded; they close when the program ends.
    struct THeld {
        QMutex Lock;
        QHash<QByteArray, iconv_t> Converters;
        ~THeld()
        {
            for (iconv_t converter : std::as_const(Converters))
                if (converter != iconv_t(-1))
                    iconv_close(converter);
        }
    };
    static THeld held;
    const QMutexLocker locker(&held.Lock);
    const QByteArray name = QByteArray(encoding).toUpper();
    // A failed open is stored too, as iconv_t(-1), so that name is not tried again; the
    // upper-casing makes "gbk" and "GBK" one entry.
    if (!held.Converters.contains(name))
        held.Converters.insert(name, iconv_open("UTF-8", name.constData()));
}
