// The main form of the A-class return, A0000: what its description cannot say - the foreign
// loss carried from A0600, the income line 23 handed to the loss carry-forward A0400, the
// investment-income cell of public institutions, its toolbar commands and its checks.
#pragma once

#include "UnitFormReport.h"

class TReportA0000 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ShowReport(TQvReportData* data) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    void BeforeCompute(TQvReportData* data) override;
    void AfterCompute(TQvReportData* data) override;
    bool ReadsBack(TQvReportData* data, const TFormCellRef& ref) override;

private:
    // Whether line 9, the investment income, is A0103's (a public institution's return).
    bool FedByA0103(TQvReportData* data);
};
