// The schedule of operating income, costs and period expenses behind the A-class return: its
// checks of the expense details against their totals, the names of the two items of other
// business income, and the body element of those items.
#pragma once

#include "UnitFormReport.h"

namespace Nonres {

class TReportA0100 : public TFormReport {
public:
    using TFormReport::TFormReport;

    // Col 0 with line 7 or 8: the name of that item of other business income (the column left of
    // the amounts, as the body's cell names count); other cells as the form report answers them.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // The form's body; each item of other business income carries its amounts in `qtywsrJe`.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};

}  // namespace Nonres
