// The long-term equity investment schedule A1100: what its description cannot say - the
// deducted carried-forward loss answered as Col 0, and the checks of its loss supplement.
#pragma once

#include "UnitFormReport.h"

class TReportA1100 : public TFormReport {
public:
    using TFormReport::TFormReport;

    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};
