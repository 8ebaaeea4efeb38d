// Numbers as the prepayment returns keep them in texts: the declaration document, the variable
// values of the formula language and the cells read back from a workbook.
#pragma once

#include <QString>

// The general form with up to 15 significant digits: "1234.5", "0.3", "-2", "1E-5", "1.5E20";
// empty for a value that is not finite.
QString FloatToStrGeneral(double value);
// The number a text holds ("." as the decimal point, an exponent allowed, blanks around it
// ignored); `fallback` when it holds none or an infinite value.
double StrToFloatDef(const QString& text, double fallback = 0);
// True when the text holds a finite number.
bool IsNumberText(const QString& text);
// The number rounded to `places` decimals, halves away from zero as its 15 significant digits
// read, without trailing zeros: the "0.##" (places 2) and "0.########" (places 8) formats.
QString FormatFloatPlaces(double value, int places);
