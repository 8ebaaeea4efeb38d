// The operating cost schedule A02 (A0200): what its description cannot say. With A01 it hands
// main form A the other business profit (line 8).
#include "FgnSchedules.h"

namespace Fgn2004 {

class TReportA0200 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

protected:
    void AfterCompute(TQvReportData* data) override { PushOtherBusinessProfit(*this, data); }
};

namespace {
const TFgnFormClass<TReportA0200> Registered("A0200");
}

}  // namespace Fgn2004
