// The intangible assets table ACC05 and the fixed assets table ACC06 of the related-party report
// set: fixed grids whose description holds their cells, sums and pushes; what it cannot say is
// their body, where each item carries its received and transferred amounts in two groups.
#pragma once

#include "UnitFormReport.h"

class TAssetsReport : public TFormReport {
public:
    using TFormReport::TFormReport;

    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};
