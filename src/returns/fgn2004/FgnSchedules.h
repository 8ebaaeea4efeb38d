// What the schedules that feed main form A share beyond the forms' kit: the other business
// profit that A01 and A02 hand on together, the items of the user's own of A05, A07 and A11, and
// the amount edits of A03's dialogs.
#pragma once

#include "FgnForms.h"

class QLineEdit;
class QWidget;

namespace Fgn2004 {

// Main form A's line 8, the other business profit: A01's other business income (line 3) less
// A02's other business expenditure (line 77), book and declared figures, a missing schedule
// counting as 0. A01 and A02 both hand it on, so whichever computes last leaves the same value;
// nothing on a read-only return.
void PushOtherBusinessProfit(TFgnFormReport& report, TQvReportData* data);

// A schedule with items of the user's own (A05, A07, A11): their names are typed into the text
// column "n" of their lines and kept in the remark list. The text accessors take a kind: 0 the
// name of item `row` (counted from 1 in line order), 1 the remark of line `row`.
class TItemFormReport : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;
    QString GetText(TQvReportData* data, std::int32_t kind, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t kind, std::int32_t row, const QString& text) override;

private:
    // The line of item `item` (from 1); 0 when there is none.
    int ItemLine(int item) const;
};

// The amount edits of the schedules' dialogs: a signed amount of at most two decimals, shown as
// "#.##" shows it (no trailing zeros, nothing for 0); an empty edit is 0.
QLineEdit* NewAmountEdit(QWidget* parent, const char* name);
double AmountOf(const QLineEdit* edit);
QString AmountEditText(double value);

}  // namespace Fgn2004
