// Date-time columns of the interchange file as text: how a backup writes them and the three
// rules by which a restore reads whatever a writer put there.
#pragma once

#include <QString>
#include <optional>

// The text a backup writes for a day serial: "yyyy-MM-dd hh:mm:ss", with ".zzz" when there are
// milliseconds and without the time at midnight; 0 (not set) is "1899-12-30", read back as 0.
QString DateTimeText(double serial);

// Reads a date-time text: first as a day count (a comma counts as the decimal point); when that
// is below 1, as the text DateTimeText writes or the user's locale writes; when that too is
// below 1, by the loose rule (LooseDate). Nothing when the text names a day that does not exist.
std::optional<double> ReadDateTimeText(const QString& text);

// The loose rule: the first three runs of digits; the year is the last number above 1900 (none:
// 0, no date); the month the number from 1 to 12 (none: month and day are 1); the day the last
// number from 13 to 31 (default 1); midnight of that day. Nothing when that day does not exist.
std::optional<double> LooseDate(const QString& text);
