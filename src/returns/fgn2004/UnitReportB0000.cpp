// Form B (B0000), the annual return of an enterprise taxed on a deemed profit: what its
// description cannot say beyond an annual form's period and rates (TAnnualFormReport; the rates
// are the form's own figures once typed: a new rate setting of the enterprise page applies the
// page's rates again, loading keeps the stored ones): a B-type enterprise's rate cells take the
// format of the local rate's cell; in the Shenzhen edition the prepaid tax is to match the
// receipts.
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnForms.h"
#include "ReportChecks.h"
#include "ReportEINFO.h"

namespace Fgn2004 {

namespace {
const std::array<int, 4> RateLines = {8, 10, 13, 15};
}

class TReportB0000 : public TAnnualFormReport {
public:
    TReportB0000(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
        : TAnnualFormReport(reports, index, std::move(form), RateLines)
    {
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TAnnualFormReport::LoadBook(data, book);
        const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
        if (!book || !info || info->EnterpriseType != u"B")
            return;
        // The enterprise rates show as the local applicable rate does. Each rate cell is the
        // merged cell of its row's figure columns, which it stays: the format goes to the whole
        // merged cell (applied to one of its cells it would split the merge).
        const int column = IsConfirmed(data) ? 6 : 4;
        const auto selectCell = [book, column](int row) {
            const std::optional<TF1RangeRef> merged = book->MergedRangeAt(row, column);
            book->SetSelection(row, column, merged ? merged->EndRow : row, merged ? merged->EndCol : column);
        };
        selectCell(23);
        const TF1CellFormat format = book->GetCellFormat();
        for (const int row : {18, 20, 25}) {
            selectCell(row);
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
};

namespace {
const TFgnFormClass<TReportB0000> Registered("B0000");
}

}  // namespace Fgn2004
