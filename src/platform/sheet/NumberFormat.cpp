#include "NumberFormat.h"

#include "QvDate.h"
#include "SheetNumber.h"
#include "SheetValue.h"

#include <QStringList>
#include <cmath>

namespace {

// The value times 10 to the power `exponent`. A negative power divides by the positive one:
// powers of ten up to 10^22 are exact doubles, so that rounds once where multiplying by an
// inexact 0.01 would round twice (201 * 0.01 is 2.0100000000000002). Two steps where one power
// would leave the range of doubles.
double ScaleBy10(double value, int exponent)
{
    const int magnitude = std::abs(exponent);
    if (magnitude > 300) {
        const int half = exponent / 2;
        return ScaleBy10(ScaleBy10(value, half), exponent - half);
    }
    const double power = std::pow(10.0, magnitude);
    return exponent >= 0 ? value * power : value / power;
}

// Rounds to `digits` decimals with `toInteger` applied to the scaled value as it reads at 15
// significant digits. `nearDecision` tells whether a scaled value lies so close to where
// `toInteger` changes its answer that the binary noise beyond 15 digits could decide it.
template <typename TToInteger, typename TNear>
double RoundAt(double value, int digits, TToInteger toInteger, TNear nearDecision)
{
    if (value == 0 || !std::isfinite(value) || (digits >= 0 && std::trunc(value) == value))
        return value; // a whole number holds no noise and no decimals to round
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    if (digits > 15 - exponent) // finer than the 15 digits a number holds
        return RoundTo15Digits(value);
    if (-digits > exponent + 1) { // coarser than the value: it rounds to 0 or one unit
        const double units = toInteger(std::copysign(0.01, value));
        return units == 0 ? 0.0 : units * ScaleBy10(1, -digits);
    }
    double x = ScaleBy10(value, digits);
    if (nearDecision(x) && HasDecimalsAt15Digits(x))
        x = RoundTo15Digits(x);
    return ScaleBy10(toInteger(x), -digits);
}

// Within this fraction of its magnitude a scaled value may read differently at 15 digits.
bool Near(double x, double mark)
{
    return std::fabs(x - mark) <= std::fabs(x) * 1e-14;
}

} // namespace

double RoundHalfAway(double value, int digits)
{
    return RoundAt(
        value, digits, [](double x) { return std::round(x); }, // std::round is half away from zero
        [](double x) { return Near(std::fabs(x), std::trunc(std::fabs(x)) + 0.5); });
}

double RoundDirected(double value, int digits, bool up)
{
    return RoundAt(
        value, digits, [up](double x) { return up ? (x < 0 ? std::floor(x) : std::ceil(x)) : std::trunc(x); },
        [](double x) { return Near(x, std::round(x)); });
}

namespace {

// Splits a format code into its ';' sections, keeping quoted texts whole.
QStringList Sections(const QString& format)
{
    QStringList result;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u'\\' && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            result << current;
            current.clear();
            continue;
        }
        current += c;
    }
    result << current;
    return result;
}

// One section taken apart: literal text before and after the digits, the digit pattern.
struct TSection {
    QString Prefix;
    QString Suffix;
    bool HasDigits = false;
    bool Grouping = false;
    bool Percent = false;
    int MinInt = 0;     // '0' placeholders before the point
    int MinDec = 0;     // '0' placeholders after the point
    int MaxDec = 0;     // all placeholders after the point
    bool IsDate = false;
    QString Raw;        // the section without colour tags (for dates)
};

bool IsDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == u'y' || l == u'd' || l == u'm' || l == u'h' || l == u's';
}

TSection ParseSection(const QString& text)
{
    TSection s;
    bool inNumber = false;
    bool afterPoint = false;
    bool numberDone = false;
    bool dateLetters = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QString literal;
        if (c == u'[') { // colour or condition tag
            const qsizetype end = text.indexOf(u']', i);
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            literal = text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1);
            s.Raw += text.mid(i, (end < 0 ? text.size() : end + 1) - i);
            i = end < 0 ? text.size() : end;
        } else if (c == u'\\' && i + 1 < text.size()) {
            literal = text[++i];
            s.Raw += u'"' + literal + u'"';
        } else if (c == u'_' && i + 1 < text.size()) {
            ++i;
            literal = QStringLiteral(" ");
        } else if (c == u'*' && i + 1 < text.size()) {
            ++i;
            continue;
        } else if (!numberDone && (c == u'0' || c == u'#' || c == u'?' || (inNumber && (c == u',' || c == u'.')) || (c == u'.' && i + 1 < text.size() && (text[i + 1] == u'0' || text[i + 1] == u'#')))) {
            inNumber = true;
            s.HasDigits = true;
            if (c == u'.')
                afterPoint = true;
            else if (c == u',')
                s.Grouping = true;
            else if (afterPoint) {
                ++s.MaxDec;
                if (c == u'0')
                    ++s.MinDec;
            } else if (c == u'0')
                ++s.MinInt;
            s.Raw += c;
            continue;
        } else {
            if (c == u'%')
                s.Percent = true;
            if (IsDateLetter(c))
                dateLetters = true;
            literal = c;
            s.Raw += c;
        }
        if (inNumber)
            numberDone = true;
        (numberDone ? s.Suffix : s.Prefix) += literal;
    }
    s.IsDate = dateLetters && !s.HasDigits;
    return s;
}

QString GroupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString FormatDigits(double magnitude, const TSection& s)
{
    const double rounded = RoundHalfAway(magnitude, s.MaxDec);
    QString text = QString::number(rounded, 'f', s.MaxDec);
    QString intPart = text;
    QString decPart;
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        intPart = text.left(point);
        decPart = text.mid(point + 1);
    }
    while (decPart.size() > s.MinDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && s.MinInt == 0)
        intPart.clear();
    while (intPart.size() < s.MinInt)
        intPart.prepend(u'0');
    if (s.Grouping)
        intPart = GroupThousands(intPart);
    return decPart.isEmpty() && s.MaxDec == 0 ? intPart
           : decPart.isEmpty()                ? intPart + u'.'
                                              : intPart + u'.' + decPart;
}

// Day serials as far as any calendar reaches; beyond them a number is no date (and would not
// fit the day count).
constexpr double MaxDateSerial = 1e12;

QString FormatDate(double serial, const QString& raw)
{
    const QDate date = std::fabs(serial) < MaxDateSerial ? SerialToDate(serial) : QDate();
    if (!date.isValid())
        return QStringLiteral("#######");
    QString out;
    for (qsizetype i = 0; i < raw.size();) {
        const QChar c = raw[i];
        const QChar l = c.toLower();
        if (c == u'"') {
            const qsizetype end = raw.indexOf(u'"', i + 1);
            out += raw.mid(i + 1, (end < 0 ? raw.size() : end) - i - 1);
            i = end < 0 ? raw.size() : end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < raw.size() && raw[i + run].toLower() == l)
            ++run;
        if (l == u'y')
            out += run <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0') : QString::number(date.year());
        else if (l == u'm')
            out += run >= 2 ? QString::number(date.month()).rightJustified(2, u'0') : QString::number(date.month());
        else if (l == u'd')
            out += run >= 2 ? QString::number(date.day()).rightJustified(2, u'0') : QString::number(date.day());
        else if (l == u'h' || l == u's')
            out += QString(run, u'0');
        else
            out += raw.mid(i, run);
        i += run;
    }
    return out;
}

bool IsGeneral(const QString& format)
{
    return format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || format == QLatin1String("@");
}

// The section that formats `value`, and whether the sign is already shown by it.
const QString& SectionFor(const QStringList& sections, double value, bool& signShown)
{
    signShown = false;
    if (value < 0 && sections.size() >= 2) {
        signShown = true;
        return sections[1];
    }
    if (value == 0 && sections.size() >= 3)
        return sections[2];
    return sections[0];
}

} // namespace

QString FormatNumber(double value, const QString& format)
{
    if (IsGeneral(format))
        return GeneralNumberText(value);
    const QStringList sections = Sections(format);
    bool signShown = false;
    const TSection s = ParseSection(SectionFor(sections, value, signShown));
    if (s.IsDate)
        return FormatDate(value, s.Raw);
    if (!s.HasDigits)
        return s.Prefix + s.Suffix;
    double magnitude = std::fabs(value);
    if (s.Percent)
        magnitude *= 100;
    const QString digits = FormatDigits(magnitude, s);
    const bool negative = value < 0 && !signShown && RoundHalfAway(magnitude, s.MaxDec) != 0;
    return (negative ? QStringLiteral("-") : QString()) + s.Prefix + digits + s.Suffix;
}

std::optional<int> DisplayedDecimals(double value, const QString& format)
{
    if (IsGeneral(format))
        return std::nullopt;
    bool signShown = false;
    const TSection s = ParseSection(SectionFor(Sections(format), value, signShown));
    if (s.IsDate || !s.HasDigits)
        return std::nullopt;
    return s.MaxDec + (s.Percent ? 2 : 0);
}

bool IsDateFormat(const QString& format)
{
    return !IsGeneral(format) && ParseSection(Sections(format).first()).IsDate;
}

bool IsPercentFormat(const QString& format)
{
    return !IsGeneral(format) && ParseSection(Sections(format).first()).Percent;
}

std::optional<double> ParseTypedNumber(const QString& typed, const QString& format)
{
    const QString text = FoldFullWidthForms(typed).trimmed();
    const std::optional<double> number = ParseNumberText(text);
    if (number && std::fabs(*number) >= 1 && !text.endsWith(u'%') && IsPercentFormat(format))
        return ParseNumberText(text + u'%');
    return number;
}
