// The income tax rates schedule (A15): the four rates of the declaration, not typed here but set
// in the declaration's rate settings and pushed in by the enterprise page. Its accessors take the
// rate itself as the first index (1 declared, 2 provisional) and store whatever the state; each
// store passes the rates on to main form A (the description's pushes) and has the summary of
// establishments A10 recompute. Only the remarks are read back from the grid; a new schedule takes
// the page's rates, a new declaration the previous year's rates and remarks.
#include "FgnConst.h"
#include "FgnForms.h"

namespace Fgn2004 {

class TReportA1500 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    // A new schedule starts from the enterprise page's rates (it passes them on to main form A at
    // once, so zeros would wipe A's rates until the page pushes again).
    void AllocData(TQvReportData* data) override
    {
        TFgnFormReport::AllocData(data);
        StorePageRates(data);
    }
    std::optional<std::array<int, 4>> PageRateLines() const override { return std::array{1, 2, 3, 4}; }
    void AssignData(TQvReportData* source, TQvReportData* dest) override { CopyData(source, dest); }
    void ShowReport(TQvReportData* data) override
    {
        TFgnFormReport::ShowReport(data);
        AddToolbarCommands(data, {CmdRateSettings, 0});
    }
    // Every cell offers the rate settings.
    void ShowCellHelp(TQvReportData* data) override
    {
        TFgnFormReport::ShowCellHelp(data);
        SetCellCommand(data, CmdRateSettings);
    }
    // (1, line) the declared rate, (2, line) the provisional one.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override
    {
        return col == 1 || col == 2 ? Number(data, row, col + 1) : 0.0;
    }
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override
    {
        if ((col == 1 || col == 2) && row >= 1 && row <= 4)
            StoreNumber(data, row, col + 1, value);
        Recalculate(data);
    }

protected:
    bool ComputesAfterReading() const override { return false; }
    void AfterCompute(TQvReportData* data) override
    {
        if (IsReadOnly(data))
            return;
        if (TQvReportData* establishments = FindReportData(data, IdA1000); establishments && establishments->Report)
            establishments->Report->Recalculate(establishments);
    }
};

namespace {
const TFgnFormClass<TReportA1500> Registered("A1500");
}

}  // namespace Fgn2004
