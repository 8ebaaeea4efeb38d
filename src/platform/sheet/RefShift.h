// Reference shifting: the one place that says how a position, a range and a formula's
// references follow inserted or deleted rows and columns.
#pragma once

#include "SheetExport.h"
#include "SheetTypes.h"

#include <climits>
#include <optional>
#include <utility>

class TFormula;

enum class TShiftAxis { Rows, Cols };

// Count rows (or columns) inserted before `At`, or deleted from `At` on. Band limits the shift to
// the cells between BandFirst and BandLast across the axis (cells shifted down or right); whole
// rows and columns use the full band.
struct TShift {
    TShiftAxis Axis = TShiftAxis::Rows;
    int At = 1;
    int Count = 1;
    bool Insert = true;
    int BandFirst = 1;
    int BandLast = INT_MAX;
};

// A coordinate after the shift; nullopt when it was deleted.
QV_SHEET_EXPORT std::optional<int> ShiftCoord(int coord, int at, int count, bool insert);
// A span [first, last] after the shift: an insertion inside the span widens it, a deletion
// narrows it; nullopt when the whole span was deleted.
QV_SHEET_EXPORT std::optional<std::pair<int, int>> ShiftSpan(int first, int last, int at, int count, bool insert);

// A cell after the shift; nullopt when it was deleted.
std::optional<TCellPos> ShiftCell(TCellPos cell, const TShift& shift);
// A range after the shift (ranges that only partly lie in the band stay as they are); nullopt
// when all of it was deleted.
std::optional<TF1RangeRef> ShiftRange(const TF1RangeRef& range, const TShift& shift);
// Adjusts every reference of a formula; references to deleted cells become #REF!.
void ShiftFormula(TFormula& formula, const TShift& shift);
