/*
 * Rounds a double on its decimal digit string instead of by arithmetic on the value. Fifteen
 * significant digits are printed, cut after the last wanted place, rounded by the digit that
 * follows, then padded and given their point and sign.
 */
#include "QvNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

QString FixedDecimalText(double value, int places)
{
    places = std::clamp(places, 0, 15);
    if (!std::isfinite(value))
        value = 0;
    // The 15 significant digits d0 d1 .. d14 and the exponent: |value| = d0.d1..d14 x 10^exponent.
    char text[40];
    // 2.675 with 2 places prints as 2.67500000000000e+00: exponent 0, keep 3, so 267 is kept and
    // the next digit, 5, raises it to 268, giving 2.68.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::string digits(1, text[0]);
    digits.append(text + 2, 14);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // The digits down to the last place kept, as the integer |value| x 10^places; the next digit
    // decides the rounding.
    const int keep = exponent + 1 + places;
    std::string scaled;
    // With keep below 0 the value is too small to round up and scaled stays empty; keep 0 still
    // can, as 0.005 with 2 places gives 0.01.
    if (keep >= 0) {
        if (static_cast<int>(digits.size()) < keep + 1)
            digits.append(static_cast<std::size_t>(keep + 1 - static_cast<int>(digits.size())), '0');
        scaled = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && scaled[static_cast<std::size_t>(i)] == '9'; --i)
                scaled[static_cast<std::size_t>(i)] = '0';
            // A carry that runs past the first digit needs a new leading 1: 9.995 goes from 999 to
            // 1000, giving 10.00.
            if (i >= 0)
                ++scaled[static_cast<std::size_t>(i)];
            else
                scaled.insert(scaled.begin(), '1');
        }
    }
    const std::size_t first = scaled.find_first_not_of('0');
    scaled = first == std::string::npos ? std::string() : scaled.substr(first);
    const bool negative = value < 0 && !scaled.empty();
    if (static_cast<int>(scaled.size()) < places + 1)
        scaled.insert(0, static_cast<std::size_t>(places + 1 - static_cast<int>(scaled.size())), '0');
    std::string result = negative ? "-" : "";
    result += scaled.substr(0, scaled.size() - static_cast<std::size_t>(places));
    if (places > 0)
        result += '.' + scaled.substr(scaled.size() - static_cast<std::size_t>(places));
    return QString::fromLatin1(result.data(), static_cast<qsizetype>(result.size()));
}
