/*
 * Converts between date serials, which are day numbers held as doubles, and text. Reading goes
 * from strict to lenient: a plain number, the exact form that DateTimeText writes, the formats of
 * the system locale, and finally a guess from the digit groups in the text. An empty optional
 * means the text is refused, while 0 means that no year was found in it.
 */
#include "ExchangeDates.h"

#include "QvDate.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// 31 December 9999, the last day a serial may name.
constexpr double LastSerial = 2958465.0;

// The text DateTimeText writes, taken apart without any time zone in between.
std::optional<double> WrittenDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}):(\d{2})(?:\.(\d{3}))?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Groups that took no part in the match are empty and convert to 0, so a date alone means
    // midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     match.captured(7).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return DateTimeToSerial(QDateTime(date, time));
}

std::optional<double> LocaleDateTime(const QString& text)
{
    const QLocale locale = QLocale::system();
    // Date with time is tried before the date alone in each format. The outcome depends on the
    // locale of the machine.
    for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dateTime = locale.toDateTime(text, format);
        if (dateTime.isValid())
            return DateTimeToSerial(dateTime);
        const QDate date = locale.toDate(text, format);
        if (date.isValid())
            return DateToSerial(date);
    }
    return std::nullopt;
}

}  // namespace

QString DateTimeText(double serial)
{
    const QDateTime dateTime = SerialToDateTime(serial);
    const QTime time = dateTime.time();
    QString text = dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight is left out and milliseconds appear only when there are some; WrittenDateTime
    // accepts exactly these three forms.
    if (time.msecsSinceStartOfDay() != 0)
        text += time.toString(time.msec() ? QStringLiteral(" hh:mm:ss.zzz") : QStringLiteral(" hh:mm:ss"));
    return text;
}

std::optional<double> LooseDate(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QList<qint64> numbers;
    for (auto it = digits.globalMatch(text); it.hasNext() && numbers.size() < 3;) {
        bool ok = false;
        const qint64 number = it.next().captured().toLongLong(&ok);
        // A number too long for 64 bits is kept as the largest value, so it counts as a year and
        // is refused below instead of being ignored.
        numbers.append(ok ? number : std::numeric_limits<qint64>::max());
    }
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 1;
    // The last number above 1900 wins; 1900 itself is no year.
    for (const qint64 number : numbers)
        if (number > 1900)
            year = number;
    if (year == 0)
        return 0.0;
    for (const qint64 number : numbers)
        if (number >= 1 && number <= 12 && month == 0)
            month = number;
    if (month == 0) {
        // Without a month the day stays 1 whatever else is there: "2024/25" gives 1 January 2024.
        month = 1;
    } else {
        bool dayFound = false;
        // A number from 13 to 31 can only be a day, so its position does not matter: "15.3.2024"
        // is 15 March. "3/4/2024" has none and becomes 4 March through the branch below.
        for (const qint64 number : numbers)
            if (number >= 13 && number <= 31) {
                day = number;
                dayFound = true;
            }
        // Two numbers up to 12 besides the year: the first is the month, the other the day.
        if (!dayFound) {
            bool monthSeen = false;
            for (const qint64 number : numbers)
                if (number >= 1 && number <= 12) {
                    if (monthSeen)
                        day = number;
                    monthSeen = true;
                }
        }
    }
    if (year > 9999)
        return std::nullopt;
    const QDate date{int(year), int(month), int(day)};
    if (!date.isValid())
        return std::nullopt;
    return DateToSerial(date);
}

std::optional<double> ReadDateTimeText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const double number = QString(trimmed).replace(u',', u'.').toDouble(&isNumber);
    // A bare number is a serial, never a year: "2024" returns 2024. Numbers below 1 go on to the
    // text forms.
    if (isNumber && std::isfinite(number) && number >= 1) {
        // The extra day leaves room for a time on the last day, such as 2958465.75. A larger
        // number is refused at once and not tried as text.
        if (number > LastSerial + 1)
            return std::nullopt;
        return number;
    }
    if (const auto written = WrittenDateTime(trimmed); written && *written >= 1)
        return written;
    if (const auto local = LocaleDateTime(trimmed); local && *local >= 1)
        return local;
    return LooseDate(trimmed);
}
