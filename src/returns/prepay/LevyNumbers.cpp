#include "LevyNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

QString FloatToStrGeneral(double value)
{
    if (!std::isfinite(value))
        return QString();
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
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // The 15 significant digits d1..d15 and the exponent: value = d1.d2..d15 x 10^exponent.
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::string digits(1, text[0]);
    digits.append(text + 2, 14);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // Keep the digits down to the last place; the next one decides the rounding.
    const int keep = exponent + 1 + places;
    if (keep < 0)
        return QStringLiteral("0");
    if (static_cast<int>(digits.size()) < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    // The digits are the value times 10^places.
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? std::string("0") : digits.substr(first);
    if (static_cast<int>(digits.size()) < places + 1)
        digits.insert(0, places + 1 - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (integer == "0" && fraction.empty())
        return QStringLiteral("0");
    QString result = QString::fromLatin1(integer.c_str());
    if (!fraction.empty())
        result += u'.' + QString::fromLatin1(fraction.c_str());
    return value < 0 ? u'-' + result : result;
}
