// The checks of the fixed-grid adjustment schedules: advertising expenses carried over (A0800),
// depreciation and amortisation (A0900) and impairment reserves (A1000). Their grids, sums and
// what they hand to A0300 are their descriptions.
#pragma once

#include "UnitFormReport.h"

class TReportA0800 : public TFormReport {
public:
    using TFormReport::TFormReport;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};

class TReportA0900 : public TFormReport {
public:
    using TFormReport::TFormReport;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};

class TReportA1000 : public TFormReport {
public:
    using TFormReport::TFormReport;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};
