// Number formats: the displayed text of a number under a format code such as "#,##0.00",
// "0.00%", "0;-0;\"-\"", "yyyy年m月d日" or "General", and the rounding rules shared with the
// formula functions.
#pragma once

#include "SheetExport.h"

#include <QString>
#include <optional>

// Rounds half away from zero to `digits` decimals (negative digits round to tens, hundreds...),
// reading the value as its 15 significant digits, as spreadsheets do: 2.675 gives 2.68.
QV_SHEET_EXPORT double RoundHalfAway(double value, int digits);
// Rounds towards zero (up = false) or away from zero (up = true) to `digits` decimals.
QV_SHEET_EXPORT double RoundDirected(double value, int digits, bool up);

// The text of a number under a format code.
QV_SHEET_EXPORT QString FormatNumber(double value, const QString& format);
// The number of decimals a format shows for `value` (percent formats count two more); nullopt
// for the general format and for date formats.
QV_SHEET_EXPORT std::optional<int> DisplayedDecimals(double value, const QString& format);
// True when the format shows dates.
QV_SHEET_EXPORT bool IsDateFormat(const QString& format);
// True when the format shows numbers as a percentage: its first section has "%" outside quotes
// ("0.00%"; not "0.00\"%\"").
QV_SHEET_EXPORT bool IsPercentFormat(const QString& format);

// The number a text typed into a cell of `format` reads as, as spreadsheet programs read it:
// full-width forms as ASCII ("１２．５", "１５％"), thousands separators, a sign, "%" with or without
// blanks before it ("15 %", "１５　％") (ParseNumberText).
// In a cell shown as a percentage a number of 1 or more in size is per cent with or without "%",
// one below 1 the fraction it is: "15", "15%" and "0.15" are all 0.15, "-15" is -0.15, "-0.5" is
// -0.5. nullopt for a text that is no number.
QV_SHEET_EXPORT std::optional<double> ParseTypedNumber(const QString& typed, const QString& format);
