/*
 * Does fixed-point arithmetic on amounts counted in units of 1/10000 and turns them into text.
 * Results that may outgrow 64 bits are worked out in 128-bit or extended precision and then held
 * at the range's ends, so they saturate instead of wrapping. Two rounding rules live side by side:
 * conversion and multiplication send ties to even, while cents send halves away from zero, which
 * is also what the grouped text shows.
 */
#include "FormAmounts.h"

#include <cmath>
#include <limits>

TFormCurrency CurrencyOfDouble(double value)
{
    if (!std::isfinite(value))
        return 0;
    // In extended precision, so that the decimal a number was typed as scales exactly.
    const long double rounded = std::nearbyintl(static_cast<long double>(value) * CurrencyScale);
    // The limit lies just inside the 64-bit range, so the cast below cannot overflow; amounts
    // between it and the true end also become the end.
    constexpr long double limit = 9.2e18L;
    if (rounded >= limit)
        return std::numeric_limits<TFormCurrency>::max();
    if (rounded <= -limit)
        return std::numeric_limits<TFormCurrency>::min();
    return static_cast<TFormCurrency>(rounded);
}

TFormCurrency SaturatedAmount(__int128 value)
{
    if (value > std::numeric_limits<TFormCurrency>::max())
        return std::numeric_limits<TFormCurrency>::max();
    if (value < std::numeric_limits<TFormCurrency>::min())
        return std::numeric_limits<TFormCurrency>::min();
    return static_cast<TFormCurrency>(value);
}

__int128 QuotientTiesToEven(__int128 numerator, __int128 divisor)
{
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    __int128 q = numerator / divisor;
    __int128 r = numerator % divisor;
    // C++ division truncates towards zero, so a negative remainder is moved to the floor: -7 / 2
    // gives q = -4 and r = 1, a tie that stays at the even -4.
    if (r < 0) {
        r += divisor;
        --q;
    }
    if (2 * r > divisor || (2 * r == divisor && (q % 2 != 0)))
        ++q;
    return q;
}

TFormCurrency MultiplyAmounts(TFormCurrency a, TFormCurrency b)
{
    // a * b / 10000 to the nearest unit, ties to even.
    return SaturatedAmount(QuotientTiesToEven(__int128(a) * b, CurrencyScale));
}

double DoubleOfCurrency(TFormCurrency value) { return static_cast<double>(value) / CurrencyScale; }

TFormCurrency RoundToCents(TFormCurrency value)
{
    TFormCurrency cents = value / 100;  // truncated towards zero
    const TFormCurrency rest = value < 0 ? -(value % 100) : value % 100;
    if (rest >= 50)
        cents += value < 0 ? -1 : 1;
    return cents * 100;
}

QString GroupedAmountText(TFormCurrency value)
{
    const TFormCurrency cents = RoundToCents(value) / 100;
    // Negating in unsigned arithmetic is defined for every value, unlike negating the lowest
    // signed one.
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u',');
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

int CompareAmounts(double a, double b, double tolerance)
{
    if (a < b && b - a > tolerance)
        return -1;
    if (a > b && a - b > tolerance)
        return 1;
    return 0;
}

QString PlainAmountText(TFormCurrency value)
{
    QString text = QString::number(value / CurrencyScale);
    const TFormCurrency fraction = value % CurrencyScale;
    // The whole part of -0.5 prints as "0", so the sign would be lost without this.
    if (value < 0 && value > -CurrencyScale)
        text.prepend(u'-');
    if (fraction != 0) {
        QString digits = QString::number(fraction < 0 ? -fraction : fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return text;
}

QString NumberTextTo15Digits(double value) { return QString::number(value, 'g', 15); }
