// Date cells of a report: what a user types into a cell whose number format shows a date is read
// by ParseDateEntry (QvDate.h); a text that is no date gets this message.
#pragma once

#include <QString>

// The message for a text that is no date, showing the current date and time as an example.
QString DateEntryErrorText();
