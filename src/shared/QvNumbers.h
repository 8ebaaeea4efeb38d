// Number texts of the files written for the tax authority and of the printed forms, and the
// largest amount a report takes.
#pragma once

#include <QString>

// The number with `places` decimals and a point, no grouping, rounded half away from zero on its
// decimal digits as far as a double holds them (15 significant digits): 0.125 and 2.675 give
// "0.13" and "2.68", -0.125 gives "-0.13". Every filed amount, ratio and rate is written by it,
// so a value that reads x.xx5 rounds the way the forms on screen and on paper round it. A value
// that rounds to zero has no sign; a value that is no number gives zero.
QString FixedDecimalText(double value, int places);

// The smallest size refused in a cell that shows numbers (10^13): below it a double keeps every
// cent, the amounts of the returns hold it, and the text the cell gives when it is edited again
// reads back as the same number.
inline constexpr double LargestEntryNumber = 1e13;
