// Day serials: days since 30 December 1899, the fraction being the time of day. Dates before
// the origin count backwards with the time of day added as a positive fraction (-1.25 is
// 29 December 1899 06:00), as the stored values of the system have them.
#pragma once

#include <QDate>
#include <QDateTime>

double DateToSerial(QDate date);
double DateTimeToSerial(const QDateTime& dateTime);
// The whole-day part of a serial as a date (0 is 30 December 1899). A serial that is no number or
// lies beyond a billion days either way (some 2.7 million years) is no date: the answer is invalid.
QDate SerialToDate(double serial);
QDateTime SerialToDateTime(double serial);
// The current local date and time as a serial.
double NowSerial();
