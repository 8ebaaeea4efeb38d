// The tax adjustment items A0300: what its description cannot say - the entry cells of public
// institutions, the entertainment-expense limit the sheet computes from the sales revenue, and
// its checks.
#pragma once

#include "UnitFormReport.h"

class TReportA0300 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    bool ReadsBack(TQvReportData* data, const TFormCellRef& ref) override;
};
