// What a user types into an open cell of a report, read by the cell's number format: a cell that
// shows dates takes what ParseDateEntry (QvDate.h) reads, normalised; a cell that shows numbers
// (amounts, rates, counts) takes only a number (full-width digits, thousands separators and a
// leading minus included) below LargestEntryNumber in size, or a formula whose result is such a
// number; any other cell takes any text. A text, a logical or an error value an amount cell held
// would be read as 0 or 1 by the return, so it is refused, never stored.
#pragma once

#include "QvNumbers.h"  // LargestEntryNumber

#include <QString>
#include <optional>

class TF1Book;

// The message that refuses `text` typed into a cell of `numberFormat` of `sheet`, or nothing when
// the cell takes it. A date taken is normalised in `text`; a number is read as the book reads it
// typed into a cell of `numberFormat` ("15" in a percentage cell is 0.15); a formula typed into a
// cell that shows numbers loses the white space before it, is refused when it names a function
// the sheet does not know, and its result is computed on `sheet` as it stands (nothing is
// stored) to be judged as a typed number is. A formula with a fault passes: the book refuses it
// with its own reason.
std::optional<QString> RefusedEntry(const QString& numberFormat, QString& text, const TF1Book& sheet);

// The message for a text that is no date, showing the current date and time as an example.
QString DateEntryErrorText();
// The message for a text that is no number, typed into a cell that holds numbers.
QString NumberEntryErrorText(const QString& typed);
// The message for a formula, typed into a cell that holds numbers, that names `function`, which
// the sheet does not know.
QString UnknownFunctionErrorText(const QString& typed, const QString& function);
// The message for a number, typed into a cell that holds numbers, of LargestEntryNumber or more
// in size.
QString NumberRangeErrorText(const QString& typed);
