#include "SheetNumber.h"

#include "SheetValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Two numbers that read the same at 15 significant digits differ by less than one unit of the
// 15th digit, which is at most 1e-14 of the larger magnitude: anything further apart is
// decided without converting to decimal.
constexpr double Digits15Span = 1e-14;

// The 15 significant digits of a finite, non-zero magnitude ("300000000000000") and its decimal
// exponent (-1 for 0.3), rounded as spreadsheets round: half away from zero. (to_chars rounds a
// tie to even; a tie is a magnitude that is exactly 15 digits and a 5.)
struct TDigits15 {
    char Digits[15];
    int Exponent = 0;
};

// Splits "d.ddd...de+XX" into its digits and exponent.
template <size_t N>
void SplitScientific(const char* text, const char* end, char (&digits)[N], int& exponent)
{
    digits[0] = text[0];
    for (size_t i = 1; i < N; ++i)
        digits[i] = text[i + 1];
    const char* e = text + N + 2; // past the digits, the point and the 'e'
    std::from_chars(e + (*e == '+' ? 1 : 0), end, exponent);
}

TDigits15 Digits15(double magnitude)
{
    TDigits15 result;
    char buffer[40];
    char digits16[16];
    int exponent16 = 0;
    const auto end16 = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15).ptr;
    SplitScientific(buffer, end16, digits16, exponent16);
    double exact16 = 0;
    if (digits16[15] == '5' && std::from_chars(buffer, end16, exact16).ec == std::errc() && exact16 == magnitude) {
        // A tie: the first 15 digits, one up.
        std::copy(digits16, digits16 + 15, result.Digits);
        result.Exponent = exponent16;
        int i = 14;
        while (i >= 0 && result.Digits[i] == '9')
            result.Digits[i--] = '0';
        if (i >= 0) {
            ++result.Digits[i];
        } else {
            result.Digits[0] = '1';
            ++result.Exponent;
        }
        return result;
    }
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14).ptr;
    SplitScientific(buffer, end, result.Digits, result.Exponent);
    return result;
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double RoundTo15Digits(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value;
    const TDigits15 d = Digits15(std::fabs(value));
    char buffer[32];
    char* p = buffer;
    *p++ = value < 0 ? '-' : '+';
    *p++ = d.Digits[0];
    *p++ = '.';
    p = std::copy(d.Digits + 1, d.Digits + 15, p);
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, d.Exponent).ptr;
    double rounded = value;
    std::from_chars(buffer + (value < 0 ? 0 : 1), p, rounded); // beyond the largest double it stays
    return rounded;
}

bool EqualTo15Digits(double a, double b)
{
    if (a == b)
        return true;
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    // Whole numbers hold no binary noise: two different ones differ, however many digits they have.
    if (std::trunc(a) == a && std::trunc(b) == b)
        return false;
    if (std::fabs(a - b) > std::max(std::fabs(a), std::fabs(b)) * Digits15Span)
        return false;
    return RoundTo15Digits(a) == RoundTo15Digits(b);
}

int CompareNumbers(double a, double b)
{
    if (EqualTo15Digits(a, b))
        return 0;
    return a < b ? -1 : 1;
}

double AddNumbers(double a, double b)
{
    return EqualTo15Digits(a, -b) ? 0.0 : a + b;
}

bool HasDecimalsAt15Digits(double value)
{
    return std::fabs(value) < 1e14;
}

double FloorTo15Digits(double value)
{
    const double floor = std::floor(value);
    // Only a value just below the next integer can reach it at 15 digits, and only where its 15
    // digits reach below the units: from 10^14 on, any fraction is the value's own.
    if (floor == value || !HasDecimalsAt15Digits(value) || floor + 1 - value > std::fabs(value) * Digits15Span)
        return floor;
    return std::floor(RoundTo15Digits(value));
}

void TNumberSum::TPart::Add(double value)
{
    const double sum = Sum + value;
    Compensation += std::fabs(Sum) >= std::fabs(value) ? (Sum - sum) + value : (value - sum) + Sum;
    Sum = sum;
}

void TNumberSum::Add(double value)
{
    (value < 0 ? m_negative : m_positive).Add(value);
}

double TNumberSum::Result() const
{
    return AddNumbers(m_positive.Value(), m_negative.Value());
}

std::optional<double> ParseNumberLiteral(QStringView text, bool* outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (end != ascii.data() + ascii.size())
        return std::nullopt;
    if (error != std::errc::result_out_of_range)
        return error == std::errc() ? std::optional(value) : std::nullopt;
    if (outOfRange)
        *outOfRange = true;
    // Out of range: too large, or too small to hold (which is 0). The decimal magnitude is the
    // place of the first significant digit plus the exponent.
    const size_t e = ascii.find_first_of("eE");
    const std::string mantissa = ascii.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const char* first = ascii.data() + e + 1;
        const bool negative = *first == '-';
        first += (*first == '-' || *first == '+') ? 1 : 0;
        // A huge exponent saturates, which decides the side all the same.
        if (std::from_chars(first, ascii.data() + ascii.size(), exponent).ec == std::errc::result_out_of_range)
            exponent = 1'000'000'000;
        exponent = negative ? -exponent : exponent;
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t significant = mantissa.find_first_of("123456789");
    if (significant == std::string::npos)
        return 0.0;
    const long long place = significant < point ? (long long)(point - significant) : -(long long)(significant - point) + 1;
    if (place + exponent > 0)
        return std::nullopt;
    return 0.0;
}

std::optional<double> ParseNumberText(const QString& text)
{
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    QString literal;
    // Integer digits, in groups of three after a first group of one to three when separated.
    qsizetype group = 0;
    bool grouped = false;
    while (i < n && (IsAsciiDigit(s[i].unicode()) || s[i] == u',')) {
        if (s[i] == u',') {
            if (group == 0 || (grouped && group != 3) || (!grouped && group > 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            literal += s[i];
            ++group;
        }
        ++i;
    }
    if (grouped && group != 3)
        return std::nullopt;
    if (i < n && s[i] == u'.') {
        literal += u'.';
        ++i;
        while (i < n && IsAsciiDigit(s[i].unicode()))
            literal += s[i++];
    }
    if (!std::any_of(literal.begin(), literal.end(), [](QChar c) { return IsAsciiDigit(c.unicode()); }))
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        const bool negativeExponent = i < n && s[i] == u'-';
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        if (i >= n || !IsAsciiDigit(s[i].unicode()))
            return std::nullopt;
        // A huge exponent saturates, which decides the side of the range all the same.
        for (; i < n && IsAsciiDigit(s[i].unicode()); ++i)
            exponent = std::min(exponent * 10 + (s[i].unicode() - u'0'), 1'000'000'000LL);
        exponent = negativeExponent ? -exponent : exponent;
    }
    // Per cent is the decimal itself two places down ("7%" reads as "0.07" does), not a quotient
    // that would round a second time. Blanks may stand before the sign ("15 %").
    qsizetype sign = i;
    while (sign < n && s[sign].isSpace())
        ++sign;
    if (sign < n && s[sign] == u'%') {
        exponent -= 2;
        i = sign + 1;
    }
    if (i != n)
        return std::nullopt;
    if (literal.startsWith(u'.'))
        literal.prepend(u'0');
    if (exponent != 0)
        literal += u'e' + QString::number(exponent);
    const auto value = ParseNumberLiteral(literal);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

QChar FoldFullWidthForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFEE0));
    return u == 0x3000 ? QChar(u' ') : c;
}

QString FoldFullWidthForms(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        c = FoldFullWidthForm(c);
    return folded;
}

QString ExactNumberText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    return text.replace(u'e', u'E');
}

QString ExactPercentText(double value)
{
    if (!std::isfinite(value))
        return ExactNumberText(value);
    if (value == 0)
        return ExactNumberText(value) + u'%'; // "0%", "-0%"
    // The shortest digits that read back as the value ("-7.5e-02"), their point moved two places
    // on: the same decimal, so the text reads back as the same number.
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, size_t(end - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    exponent += 2; // the place of the first digit, in per cent
    QString percent = negative ? QStringLiteral("-") : QString();
    if (exponent < -9 || exponent > 20) {
        percent += QChar(digits.front());
        if (digits.size() > 1)
            percent += u'.' + QString::fromLatin1(digits.substr(1));
        return percent + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(std::abs(exponent)) + u'%';
    }
    if (exponent < 0)
        return percent + QStringLiteral("0.") + QString(-exponent - 1, u'0') + QString::fromLatin1(digits) + u'%';
    const size_t whole = size_t(exponent) + 1;
    if (digits.size() <= whole)
        return percent + QString::fromLatin1(digits) + QString(qsizetype(whole - digits.size()), u'0') + u'%';
    return percent + QString::fromLatin1(digits.substr(0, whole)) + u'.' + QString::fromLatin1(digits.substr(whole)) + u'%';
}

QString GeneralNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Whole numbers print in full as far as doubles hold every integer.
    if (magnitude < 9007199254740992.0 && std::trunc(magnitude) == magnitude)
        return sign + QString::number(qint64(magnitude));
    const TDigits15 d = Digits15(magnitude);
    int last = 14;
    while (last > 0 && d.Digits[last] == '0')
        --last;
    const QString digits = QString::fromLatin1(d.Digits, last + 1);
    if (d.Exponent > 15 || d.Exponent < -9) {
        QString text = sign + digits.left(1);
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        const QString exponent = QString::number(std::abs(d.Exponent)).rightJustified(2, u'0');
        return text + (d.Exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + exponent;
    }
    if (d.Exponent < 0)
        return sign + QStringLiteral("0.") + QString(-d.Exponent - 1, u'0') + digits;
    const QString whole = digits.left(d.Exponent + 1).leftJustified(d.Exponent + 1, u'0');
    const QString fraction = digits.mid(d.Exponent + 1);
    return sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}
