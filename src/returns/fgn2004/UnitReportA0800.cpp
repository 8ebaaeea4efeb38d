// The other gains and losses schedule A08 (A0800): what its description cannot say. A block read
// from the data stream is shown as it was stored, totals and provisional figures included, until
// the schedule next computes; its check rejects the provisions deducted before tax.
#include "F1Book.h"
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "ReportChecks.h"

namespace Fgn2004 {

class TReportA0800 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::ReadBook(data, book);
        if (book && !IsReadOnly(data))
            Recalculate(data);
    }
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        if (!checks.Active() || !FormData(data))
            return;
        const QStringList items = {QStringLiteral("短期投资跌价准备"), QStringLiteral("长期投资减值准备"),
                                   QStringLiteral("委托贷款减值准备")};
        for (const int index : {DeclaredIndex, ProvisionalIndex}) {
            if (index == ProvisionalIndex && !IsConfirmed(data))
                break;
            for (int line = 4; line <= 6; ++line) {
                const double value = Number(data, line, index);
                if (std::abs(value) >= 0.01)
                    checks.Error(QStringLiteral("当前其他损益中%1本年%2在税前扣除额%3，%1不允许在税前扣除。")
                                        .arg(items[line - 4], AmountKinds()[index - 1], FilingNumberText(value, 2)));
            }
        }
    }

protected:
    bool ComputesAfterReading() const override { return false; }
};

namespace {
const TFgnFormClass<TReportA0800> Registered("A0800");
}

}  // namespace Fgn2004
