// The non-operating income and expenditure schedule A07 (A0700): a form with items of the user's
// own whose checks name the expenditure that may not be deducted before tax.
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "ReportChecks.h"

namespace Fgn2004 {

// Reads five lines of the schedule and reports those that hold an amount deducted before tax:
// impairment provisions as errors, extraordinary losses and fines as hints. The declared figures
// are examined first, the provisional ones only once the return is confirmed. The rest of the
// form's behaviour comes from the base class.
class TReportA0700 : public TItemFormReport {
public:
    using TItemFormReport::TItemFormReport;

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        if (!checks.Active() || !FormData(data))
            return;
        for (const int index : {DeclaredIndex, ProvisionalIndex}) {
            if (index == ProvisionalIndex && !IsConfirmed(data))
                break;
            const QString& word = AmountKinds()[index - 1];
            const auto check = [&](int line, std::uint8_t kind, const char16_t* item, const char16_t* format) {
                const double value = Number(data, line, index);
                const QString text = QString::fromUtf16(format).arg(QString::fromUtf16(item), word, FilingNumberText(value, 2));
                // An amount under a cent counts as nothing. The size is compared, not the sign, so
                // 0.005 gives no message while -20 gives one.
                if (std::abs(value) >= 0.01)
                    kind == QvMsgError ? checks.Error(text) : checks.Hint(text);
            };
            const char16_t* const notDeducted = u"当前营业外支出中%1本年%2在税前扣除%3，%1不得在税前扣除。";
            check(16, QvMsgError, u"计提的固定资产减值准备", notDeducted);
            check(17, QvMsgError, u"计提的无形资产减值准备", notDeducted);
            check(18, QvMsgError, u"计提的在建工程减值准备", notDeducted);
            check(21, QvMsgHint, u"非常损失", u"当前营业外支出中%1本年%2在税前扣除%3，%1不得在税前扣除需要税务机关审批或备案。");
            check(19, QvMsgHint, u"罚款、滞纳金支出",
                  u"当前营业外支出中%1本年%2列支%3，%1中企业违法经营和各项税收的罚金、罚款及滞纳金，不得在税前扣除。");
        }
    }
};

namespace {
const TFgnFormClass<TReportA0700> Registered("A0700");
}

}  // namespace Fgn2004
