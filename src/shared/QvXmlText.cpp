#include "QvXmlText.h"

QString XmlSafeText(const QString& text)
{
    QString safe = text;
    const qsizetype size = safe.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = safe.at(i).unicode();
        bool allowed = u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r';
        if (u == 0xFFFE || u == 0xFFFF)
            allowed = false;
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
