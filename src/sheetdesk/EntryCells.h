// What a user types into an open cell of a report, read by the cell's number format: a cell that
// shows dates takes what ParseDateEntry (QvDate.h) reads, normalised; a cell that shows numbers
// (amounts, rates, counts) takes only a text that reads as a number (full-width digits, thousands
// separators and a leading minus included) or a formula; any other cell takes any text. A text
// an amount cell held would be read as 0 by the return, so it is refused, never stored.
#pragma once

#include <QString>
#include <optional>

// The message that refuses `text` typed into a cell of `numberFormat`, or nothing when the cell
// takes it; a date taken is normalised in `text`.
std::optional<QString> RefusedEntry(const QString& numberFormat, QString& text);

// The message for a text that is no date, showing the current date and time as an example.
QString DateEntryErrorText();
// The message for a text that is no number, typed into a cell that holds numbers.
QString NumberEntryErrorText(const QString& typed);
