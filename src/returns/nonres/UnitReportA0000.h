// The A-class annual return of a non-resident enterprise that declares its actual profit: what its
// description cannot say - the income before loss offset handed to the loss carry-forward, the
// investor's country in the header, its toolbar commands, its checks and the remarks in the body.
#pragma once

#include "UnitFormReport.h"

namespace Nonres {

class TReportA0000 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ShowReport(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // The body's lines, then a `bzxx` element per line that has a remark.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

protected:
    void AfterCompute(TQvReportData* data) override;
};

// Appends to a body element, for every line 1 .. `lines` whose remark (`GetText` of `col`) is not
// empty, the element `bzxx` with the line number (`sbbHh`) and the remark (`beizhu`).
void AppendRemarkElements(TQvReportData* data, _xmlNode* node, int lines, int col);

}  // namespace Nonres
