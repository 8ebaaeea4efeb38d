// The loss carry-forward schedule A0400 and its history HIS_I. A0400 is a form description
// with two ways of entry: the table typed as it is, or the table computed from the history of
// yearly results and merged losses (losses made up oldest first, for at most five years), which
// HIS_I edits year by year; the framework's loss schedule does what the loss schedules share.
// This year's result comes from the main form, the amount made up this year goes back to it as
// its line 24.
#pragma once

#include "LossSchedule.h"

class TReportA0400 : public TLossScheduleReport {
public:
    TReportA0400(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
};

// The history page of A0400.
class TReportHIS_I : public TLossHistoryPage {
public:
    TReportHIS_I(IQvReports* reports, int index);
};
