// The quarterly return of a non-resident enterprise taxed on deemed profit: 26 lines on the form
// kit, the names of its three income projects and the remarks kept after the block, the sections
// of the deeming methods not chosen blanked and locked, and the whole body of the B-form message.
#pragma once

#include "UnitDeemedForm.h"

namespace Nonres {

class TReportB0B01 : public TDeemedFormReport {
public:
    TReportB0B01(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    // The body whatever the deeming method: the three methods' sections, the tax, the prepaid
    // tax and the remarks, in this order.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};

}  // namespace Nonres
