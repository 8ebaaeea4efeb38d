// The cover of the return, EINFO: it has no block of its own; its data is the declaration's
// header record, which it writes into and reads from the data stream, and it shows the name,
// the id and the filling date of the whole return.
#pragma once

#include "CoverPage.h"

class TReportEINFO : public TCoverReport {
public:
    TReportEINFO(IQvReports* reports, int index) : TCoverReport(reports, index, TUnsetDate::Left) {}

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;

protected:
    void WriteBlock(const TQvReportData* data, QIODevice* stream) override;
    void AddKindChecks(TReportChecks& checks, const TQvReportData* data) override;
};
