/*
 * Converts dates and times to day serials and back, and reads dates typed by the user. The
 * conversions count from one shared origin, and both serial readers check the range before they
 * convert. Typed text goes through ParseDateFieldEntry, which handles eight plain digits itself
 * and passes the rest to ParseDateEntry; both refuse dates before the origin.
 */
#include "QvDate.h"

#include "QvGbk.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {
const QDate Origin(1899, 12, 30);
constexpr double MillisecondsPerDay = 86400000.0;
// Far beyond any date of the system, and far within what a day count and QDate can hold.
constexpr double MaxSerialDays = 1.0e9;

// Must be asked before a serial is cast to an integer: casting NaN or a value too large for qint64
// is undefined behaviour.
bool IsDateSerial(double serial) { return std::isfinite(serial) && std::fabs(serial) <= MaxSerialDays; }
}

// An invalid date becomes 0, which reads back as the origin and not as an invalid date.
double DateToSerial(QDate date) { return date.isValid() ? double(Origin.daysTo(date)) : 0.0; }

double DateTimeToSerial(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double days = double(Origin.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / MillisecondsPerDay;
    // Before the origin the fraction is still the time of day, counted away from zero.
    return days < 0 ? days - fraction : days + fraction;
}

QDate SerialToDate(double serial)
{
    if (!IsDateSerial(serial))
        return QDate();
    return Origin.addDays(static_cast<qint64>(std::trunc(serial)));
}

QDateTime SerialToDateTime(double serial)
{
    if (!IsDateSerial(serial))
        return QDateTime();
    // For -2.5 the whole part is -2 and the fraction 0.5, giving 28 December 1899 12:00.
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    qint64 ms = std::llround(fraction * MillisecondsPerDay);
    QDate date = Origin.addDays(static_cast<qint64>(whole));
    if (ms >= qint64(MillisecondsPerDay)) {  // rounding reached midnight
        ms = 0;
        // The carry goes away from zero: -1.9999999999 has whole part -1, rounds to a full day and
        // becomes serial -2 at midnight.
        date = date.addDays(serial < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double NowSerial() { return DateTimeToSerial(QDateTime::currentDateTime()); }

namespace {

constexpr char DateSeparator = '-';

// Goes by the digits typed, not the value, so "0050" stays year 50. In 2025 the window starts at
// 1975: 80 gives 1980, while 74 gives 1974, which is too low and becomes 2074.
int ExpandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    const int low = now - 50;
    int full = low - low % 100 + year;
    if (full < low)
        full += 100;
    return full;
}

std::optional<QDate> DateOnOrAfterOrigin(QDate date)
{
    if (!date.isValid() || date < QDate(1899, 12, 30))
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<QDate> ParseDateEntry(const QString& text)
{
    QByteArray bytes = GbkEncode(text);
    for (char& c : bytes) {
        if (c < '0' || c > '9')
            c = DateSeparator;
    }
    const QList<QByteArray> parts = bytes.split(DateSeparator);
    // Text without a separator is a single part and is refused here.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    for (const QByteArray& part : parts) {
        // Doubled, leading or trailing separators leave an empty part. The length limit keeps
        // toInt within range.
        if (part.isEmpty() || part.size() > 4)
            return std::nullopt;
    }
    int year = QDate::currentDate().year();
    int first = 0;
    if (parts.size() == 3) {
        year = ExpandYear(parts[0].toInt(), int(parts[0].size()));
        first = 1;
    }
    return DateOnOrAfterOrigin(QDate(year, parts[first].toInt(), parts[first + 1].toInt()));
}

std::optional<QDate> ParseDateFieldEntry(const QString& text)
{
    // Trimming matters for ParseDateEntry, where an outer space would count as a separator and
    // leave an empty part.
    const QString trimmed = text.trimmed();
    static const auto allDigits = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (trimmed.size() == 8 && allDigits(trimmed))
        return DateOnOrAfterOrigin(QDate(trimmed.left(4).toInt(), trimmed.mid(4, 2).toInt(), trimmed.right(2).toInt()));
    return ParseDateEntry(trimmed);
}

QString NormalisedDateText(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
