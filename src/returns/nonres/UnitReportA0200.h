// The loss carry-forward of the A-class return, A0200, and its history HIS_I. A0200 is a form
// description with two ways of entry: the table typed as it is, or the table computed from the
// history of yearly results (losses made up oldest first, for at most five years, by the
// framework's carry-forward), which HIS_I edits year by year; the framework's loss schedule does
// what the loss schedules share. This year's result comes from the main form, the amount made up
// this year goes back to it as its line 12.
#pragma once

#include "LossSchedule.h"

namespace Nonres {

class TReportA0200 : public TLossScheduleReport {
public:
    TReportA0200(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // Col 2 .. 9 (the form's columns) of rows 1 .. 6; row 7 column 9: the total to carry forward.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // Col 1 of rows 1 .. 6: the row's year.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
};

}  // namespace Nonres
