// The income schedule of public institutions, social organisations and private non-enterprise
// units, A0103: what its description cannot say - the share of the taxable income in the whole
// income (line 16), rounded to whole per cent with ties to even and kept as it was while the
// whole income is 0.
#pragma once

#include "UnitFormReport.h"

class TReportA0103 : public TFormReport {
public:
    using TFormReport::TFormReport;

protected:
    void AfterCompute(TQvReportData* data) override;
};
