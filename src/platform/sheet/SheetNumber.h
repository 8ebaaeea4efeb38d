// The arithmetic rules that make the engine agree with spreadsheets on binary noise: numbers
// are compared at 15 significant digits (whole numbers, which hold no noise, exactly), a sum or
// difference that is zero to 15 significant digits is 0, and texts that read as numbers ("1,234", "50%") convert. Every place that
// compares, rounds or converts numbers goes through these.
#pragma once

#include "SheetExport.h"

#include <QString>
#include <optional>

// The value rounded to 15 significant digits (the nearest double to that decimal).
double RoundTo15Digits(double value);
// Equal when both read the same at 15 significant digits; two whole numbers only when they are
// the same number.
bool EqualTo15Digits(double a, double b);
// -1, 0 or 1 as `a` is less than, equal to (at 15 significant digits) or greater than `b`.
QV_SHEET_EXPORT int CompareNumbers(double a, double b);
// a + b, or 0 when a and -b are equal at 15 significant digits.
QV_SHEET_EXPORT double AddNumbers(double a, double b);

// Whether the value's 15 significant digits reach below its units (it is below 10^14): only
// there can binary noise beyond them move a value to another integer. From 10^14 on, a
// fraction is part of the value itself (123456789012345.67 is no noisy 123456789012346).
bool HasDecimalsAt15Digits(double value);

// The largest integer not above `value` read at 15 significant digits: 28.999999999999996
// (0.29 * 100) gives 29. A whole number, and any value from 10^14 on, is floored exactly.
double FloorTo15Digits(double value);

// A sum of many numbers without the drift of adding them one by one: positive and negative
// parts are summed separately with compensation and met once at the end, where they cancel
// to 0 when equal at 15 significant digits.
class QV_SHEET_EXPORT TNumberSum {
public:
    void Add(double value);
    double Result() const;

private:
    struct TPart {
        double Sum = 0;
        double Compensation = 0;
        void Add(double value);
        double Value() const { return Sum + Compensation; }
    };
    TPart m_positive;
    TPart m_negative;
};

// A text that reads as a number: an optional sign, digits with or without thousands
// separators ("1,234,567"), a decimal point, an exponent and one trailing percent sign (blanks
// may stand before it: "15 %"), with spaces around. Nothing else reads as a number ("inf",
// "0x10", "1,23" do not); neither does a number beyond the range of doubles. "7.5%" is the
// number "0.075" is.
QV_SHEET_EXPORT std::optional<double> ParseNumberText(const QString& text);

// A formula's number literal (digits, point, exponent; no sign). Beyond the range of doubles
// it is nullopt; too small to hold it is 0. *outOfRange tells either.
std::optional<double> ParseNumberLiteral(QStringView text, bool* outOfRange = nullptr);

// What is typed with the full-width forms of ASCII digits, letters and signs (as Chinese input
// methods give them, "１２．５") and the ideographic space, in ASCII ("12.5").
QV_SHEET_EXPORT QString FoldFullWidthForms(const QString& text);
QV_SHEET_EXPORT QChar FoldFullWidthForm(QChar c);

// The shortest text that reads back as exactly the same number ("1.4999999999999998", "0.1",
// "1E+20").
QV_SHEET_EXPORT QString ExactNumberText(double value);
// The same in per cent, which ParseNumberText reads back as exactly the same number: 0.24 is
// "24%", 0.125 "12.5%", 1.4999999999999998 "149.99999999999998%", 1E-20 "1E-18%".
QV_SHEET_EXPORT QString ExactPercentText(double value);
