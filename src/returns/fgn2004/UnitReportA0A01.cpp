// The quarterly returns AA1 (A0A01, accounts) and BB1 (B0B01, deemed profit): what their
// descriptions cannot say. A declaration holds four records of each, one per quarter: a record
// made right after another of its report takes the next quarter, any other the first. The quarter
// names the record ("AA1　第三季度所得税申报表") and gives it its dates; a new record takes the
// enterprise page's four rates. Only BB1 is filed: the return files no AA1 (the filling notes say
// so).
#include "FgnConst.h"
#include "FgnForms.h"
#include "QvDate.h"
#include "ReportActions.h"
#include "UnitLevyplanCommon.h"

#include <QDate>

namespace Fgn2004 {

class TQuarterReport : public TFgnFormReport {
public:
    TQuarterReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form,
                   std::array<int, 4> rateLines, const char16_t* nameFormat)
        : TFgnFormReport(reports, index, std::move(form)), m_rateLines(rateLines), m_nameFormat(nameFormat)
    {
    }

    void AllocData(TQvReportData* data) override
    {
        TFgnFormReport::AllocData(data);
        if (!FormData(data))
            return;
        InitQuarter(data);
        ApplyPeriod(data);
    }
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        if (FormData(dest))
            ApplyPeriod(dest);
    }
    // A valid stored quarter keeps its stored dates and rates.
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override
    {
        const std::int32_t read = TFgnFormReport::LoadFromStream(data, stream, size, version);
        if (FormData(data))
            InitQuarter(data);
        return read;
    }
    std::optional<std::array<int, 4>> PageRateLines() const override { return m_rateLines; }
    // The declaration's year changed: the quarter's dates follow it.
    void PeriodChanged(TQvReportData* data) override
    {
        if (FormData(data))
            StoreDates(data);
    }
    void ShowReport(TQvReportData* data) override
    {
        TFgnFormReport::ShowReport(data);
        AddToolbarCommands(data, {CmdTaxpayerRegistration, 0});
    }
    std::int32_t GetInteger(TQvReportData* data, std::int32_t kind, std::int32_t key) override { return Quarter(data); }
    // The quarter (1 to 4, anything else 1), its dates and rates, whatever the return's state.
    void SetInteger(TQvReportData* data, std::int32_t kind, std::int32_t key, std::int32_t value) override
    {
        if (!FormData(data))
            return;
        StoreNamed(data, QStringLiteral("quarter"), value >= 1 && value <= 4 ? value : 1);
        ApplyPeriod(data);
        Recalculate(data);
    }

protected:
    // The record's name tells its quarter; so does its command in the report tree.
    void AfterCompute(TQvReportData* data) override
    {
        data->Name = QString::fromUtf16(m_nameFormat).arg(QuarterOrdinals().value(Quarter(data) - 1));
        if (TReportAction* action = GetAction(data, 0))
            action->SetCaption(data->Name);
    }

private:
    int Quarter(const TQvReportData* data) const { return static_cast<int>(Named(data, QStringLiteral("quarter"))); }

    // A record without a valid quarter takes the one after its predecessor's in the declaration's
    // list when that is a record of this report, else the first.
    void InitQuarter(TQvReportData* data)
    {
        if (Quarter(data) >= 1 && Quarter(data) <= 4)
            return;
        int quarter = 1;
        if (data->Declare && data->Declare->ReportDataList) {
            const TReportDataList& list = *data->Declare->ReportDataList;
            const qsizetype at = list.indexOf(data);
            if (at - 1 >= 1 && list[at - 1]->Report == data->Report)
                quarter = Quarter(list[at - 1]) + 1;
        }
        SetInteger(data, 0, 20001, quarter);
    }
    void ApplyPeriod(TQvReportData* data)
    {
        StorePageRates(data);
        if (Quarter(data) < 1 || Quarter(data) > 4)
            InitQuarter(data);
        StoreDates(data);
    }
    void StoreDates(TQvReportData* data)
    {
        if (GetYear(data) == 0)
            return;  // a working copy without a declaration
        const QDate first(GetYear(data), 3 * Quarter(data) - 2, 1);
        StoreNamed(data, QStringLiteral("start"), DateToSerial(first));
        StoreNamed(data, QStringLiteral("end"), DateToSerial(first.addMonths(3).addDays(-1)));
    }

    std::array<int, 4> m_rateLines;
    const char16_t* m_nameFormat;
};

class TReportA0A01 : public TQuarterReport {
public:
    TReportA0A01(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
        : TQuarterReport(reports, index, std::move(form), {6, 8, 11, 13}, u"AA1　%1季度所得税申报表")
    {
    }
};

class TReportB0B01 : public TQuarterReport {
public:
    TReportB0B01(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
        : TQuarterReport(reports, index, std::move(form), {8, 10, 13, 15}, u"BB1　%1季度所得税申报表")
    {
    }
};

namespace {
const TFgnFormClass<TReportA0A01> RegisteredA0A01("A0A01");
const TFgnFormClass<TReportB0B01> RegisteredB0B01("B0B01");
}  // namespace

}  // namespace Fgn2004
