// Amounts of the forms: Currency values (signed 64-bit, the amount times 10000) and the rules
// that turn numbers into them and them into texts.
#pragma once

#include <QString>
#include <cstdint>

using TFormCurrency = std::int64_t;
inline constexpr TFormCurrency CurrencyScale = 10000;

// A number as an amount: times 10000, rounded to the nearest unit with ties to even. A value
// that is not finite gives 0; a value beyond the range is held at its end.
TFormCurrency CurrencyOfDouble(double value);
double DoubleOfCurrency(TFormCurrency value);
// A wide result held at the ends of the range of amounts.
TFormCurrency SaturatedAmount(__int128 value);
// The exact quotient rounded to a whole number, ties to even (the divisor is not 0).
__int128 QuotientTiesToEven(__int128 numerator, __int128 divisor);
// The product of two amounts (a rate such as 0.14 is the amount 1400), rounded to the unit with
// ties to even.
TFormCurrency MultiplyAmounts(TFormCurrency a, TFormCurrency b);
// Whole cents, halves away from zero.
TFormCurrency RoundToCents(TFormCurrency value);
// The amount as a message shows it: digits grouped by "," in thousands, "." and two decimals,
// after rounding to whole cents (1234567.891 reads "1,234,567.89").
QString GroupedAmountText(TFormCurrency value);
// The amount's plain decimal text: no grouping, no trailing zeros, at most four decimals
// ("12.5", "-0.0001", "300").
QString PlainAmountText(TFormCurrency value);
// A number's shortest text at 15 significant digits at most, as the 2008 return files its ratios
// and quantities (0.25 reads "0.25", 1/3 "0.333333333333333", 1e20 "1e+20").
QString NumberTextTo15Digits(double value);
// -1 when a is below b by more than the tolerance, 1 when above by more, else 0.
int CompareAmounts(double a, double b, double tolerance = 0.005);
