// The main form of the B-class return, B0000: its description computes the deemed income by the
// three methods and the tax; this class adds the checks of the form.
#pragma once

#include "UnitFormReport.h"

class TReportB0000 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};
