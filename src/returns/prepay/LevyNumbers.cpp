/*
 * Turns doubles into text and back with "." as the decimal point, treating infinite and NaN values
 * as no number in both directions.
 */
#include "LevyNumbers.h"

#include "QvNumbers.h"

#include <cmath>

QString FloatToStrGeneral(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Negative zero compares equal to 0 as well, so it never prints as "-0".
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::asprintf("%.15G", value);
    // The exponent without "+" and without leading zeros: "1E-05" gives "1E-5", "1E+20" "1E20".
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        if (negative || exponent.startsWith(u'+'))
            exponent.remove(0, 1);
        // Stops at the last digit, so the exponent cannot become empty.
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = text.left(e + 1) + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

double StrToFloatDef(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool IsNumberText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QString FormatFloatPlaces(double value, int places)
{
    QString text = FixedDecimalText(value, places);
    // Zeros are trimmed only behind a point: "2.50" gives "2.5", "3.00" gives "3", but "100" stays
    // whole.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}
