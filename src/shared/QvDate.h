// Day serials: days since 30 December 1899, the fraction being the time of day. Dates before
// the origin count backwards with the time of day added as a positive fraction (-1.25 is
// 29 December 1899 06:00), as the stored values of the system have them.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

double DateToSerial(QDate date);
double DateTimeToSerial(const QDateTime& dateTime);
// The whole-day part of a serial as a date (0 is 30 December 1899). A serial that is no number or
// lies beyond a billion days either way (some 2.7 million years) is no date: the answer is invalid.
QDate SerialToDate(double serial);
QDateTime SerialToDateTime(double serial);
// The current local date and time as a serial.
double NowSerial();

// A date as the user types it: every byte of the GBK text that is not a digit 0-9 counts as a
// date separator (a double-byte character counts twice); the parts are year, month and day in
// that order, or month and day of the current year. Two-digit years fall within the 50 years
// around today. Nothing when the text is no valid date on or after 1899-12-30.
std::optional<QDate> ParseDateEntry(const QString& text);
// The same, and eight digits without separators read as year, month and day ("20050318"), as
// date fields of dialogs take them.
std::optional<QDate> ParseDateFieldEntry(const QString& text);
// The text a valid date is entered and shown with ("2008-12-31").
QString NormalisedDateText(QDate date);
