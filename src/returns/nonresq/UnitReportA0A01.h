// The quarterly return of a non-resident enterprise that declares its actual profit: a form of
// thirteen lines on the form kit; its own code shows the investor's country in the header and
// adds a `bzxx` element per remark to the body.
#pragma once

#include "UnitFormReport.h"

namespace Nonres {

class TReportA0A01 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};

}  // namespace Nonres
