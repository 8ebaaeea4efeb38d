// The tax incentives A0500: the same form as the B-class return's incentives schedule (the
// employee count kept with the declaration, the industry as a text with its commands, its
// question and its default), with the A-class checks on a small low-profit enterprise.
#pragma once

#include "UnitReportB0100.h"

class TReportA0500 : public TReportB0100 {
public:
    using TReportB0100::TReportB0100;

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};
