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
