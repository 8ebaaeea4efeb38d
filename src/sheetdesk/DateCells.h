// Date cells of a report: what a user types into a cell whose number format shows a date.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The date typed: every byte of the GBK text that is not a digit 0-9 counts as a date
// separator (a double-byte character counts twice); the parts are year, month and day in
// that order, or month and day of the current year. Two-digit years fall within the 50 years
// around today. Nothing when the text is no valid date on or after 1899-12-30.
std::optional<QDate> ParseDateEntry(const QString& text);
// The text a valid date is entered with ("2008-12-31").
QString NormalisedDateText(QDate date);
// The message for a text that is no date, showing the current date and time as an example.
QString DateEntryErrorText();
