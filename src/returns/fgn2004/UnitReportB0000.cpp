// Form B (B0000), the annual return of an enterprise taxed on a deemed profit: what its
// description cannot say. A new form takes the declaration's period and the enterprise page's
// four rates (the page pushes them again whenever they change); a B-type enterprise's rate cells
// take the format of the local rate's cell; in the Shenzhen edition the prepaid tax is to match
// the receipts.
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnForms.h"
#include "ReportChecks.h"
#include "ReportEINFO.h"

namespace Fgn2004 {

namespace {
const std::array<int, 4> RateLines = {8, 10, 13, 15};
}

class TReportB0000 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    void AllocData(TQvReportData* data) override
    {
        TFgnFormReport::AllocData(data);
        ApplyRates(data);
    }
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        if (FormData(dest))
            ApplyRates(dest);
    }
    void PeriodChanged(TQvReportData* data) override { StorePeriod(data); }
    void ShowReport(TQvReportData* data) override
    {
        TFgnFormReport::ShowReport(data);
        AddToolbarCommands(data, {26, 0, 23, 0});
    }
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::LoadBook(data, book);
        const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
        if (!book || !info || info->EnterpriseType != u"B")
            return;
        // The enterprise rates show as the local applicable rate does.
        const int column = IsConfirmed(data) ? 6 : 4;
        book->SetSelection(23, column, 23, column);
        const TF1CellFormat format = book->GetCellFormat();
        for (const int row : {18, 20, 25}) {
            book->SetSelection(row, column, row, column);
            book->SetCellFormat(format);
        }
        book->SetSelection(1, 1, 1, 1);
    }
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        if (!checks.Active() || !FormData(data) || GetAreaMode(nullptr, data) != 2 || IsConfirmed(data))
            return;
        const double prepaid = Number(data, 18, DeclaredIndex) + Number(data, 19, DeclaredIndex);
        if (prepaid >= 0.01)
            checks.Hint(PrepaidTaxHint(prepaid));
    }

private:
    void ApplyRates(TQvReportData* data)
    {
        StorePeriod(data);
        StoreRates(data, RateLines, PageRates(data));
    }
};

namespace {
const TFgnFormClass<TReportB0000> Registered("B0000");
}

}  // namespace Fgn2004
