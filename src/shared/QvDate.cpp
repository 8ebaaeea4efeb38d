#include "QvDate.h"

#include <cmath>

namespace {
const QDate Origin(1899, 12, 30);
constexpr double MillisecondsPerDay = 86400000.0;
// Far beyond any date of the system, and far within what a day count and QDate can hold.
constexpr double MaxSerialDays = 1.0e9;

bool IsDateSerial(double serial) { return std::isfinite(serial) && std::fabs(serial) <= MaxSerialDays; }
}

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
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    qint64 ms = std::llround(fraction * MillisecondsPerDay);
    QDate date = Origin.addDays(static_cast<qint64>(whole));
    if (ms >= qint64(MillisecondsPerDay)) {  // rounding reached midnight
        ms = 0;
        date = date.addDays(serial < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double NowSerial() { return DateTimeToSerial(QDateTime::currentDateTime()); }
