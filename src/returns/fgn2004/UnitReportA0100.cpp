// The operating income schedule A01 (A0100): what its description cannot say. With A02 it hands
// main form A the other business profit (line 8); its checks compare the export income with the
// main business income and the production and other income with the total, and from 2005 on,
// where the rates were set with a production or export relief, the shares the relief asks for.
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "ReportChecks.h"
#include "ReportEINFO.h"
#include "UnitLevyplanCommon.h"

namespace Fgn2004 {

class TReportA0100 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    void AfterCompute(TQvReportData* data) override { PushOtherBusinessProfit(*this, data); }
};

void TReportA0100::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto amount = [](double value) { return FilingNumberText(value, 2); };
    TQvReportData* page = FindInfoReportData(data);
    const TRepEINFOData* info = EINFOOf(page);
    const bool relief = GetYear(data) >= 2005 && info && info->RateSet;
    for (const int index : {BookIndex, DeclaredIndex, ProvisionalIndex}) {
        if (index == ProvisionalIndex && !IsConfirmed(data))
            break;
        const QString& word = AmountKinds()[index - 1];
        const auto line = [&](int n) { return Number(data, n, index); };
        if (line(1) >= 0.01 && line(2) - line(1) >= 0.01)
            checks.Error(QStringLiteral("%1中的出口收入大于主营业务收入。主营业务金额为%2，而出口金额为%3。")
                                .arg(word, amount(line(1)), amount(line(2))));
        if (line(4) >= 0.01 && line(5) + line(6) - line(4) >= 0.01)
            checks.Error(QStringLiteral("%1的生产性收入和非生产性收入合计大于营业收入合计。生产性收入为%2，非生产性收入为%3，而营业收入合计为%4。")
                                .arg(word, amount(line(5)), amount(line(6)), amount(line(4))));
        if (!relief || index == BookIndex)
            continue;
        // A relief that rests on a share of the income: said here and on the enterprise page,
        // with the rate settings at hand.
        const auto reliefMessage = [&](std::uint8_t kind, const QString& text) {
            TReportChecks::Offer(kind == QvMsgError ? checks.Error(text) : checks.Doubt(text), DeclareAction(data, CmdRateSettings));
            AddReportMessage(page, kind, text);
        };
        if (line(4) >= 0.01 && info->ReductionCode == u"11") {
            const double share = std::abs(line(5) + line(6)) >= 0.01 ? line(5) / (line(5) + line(6)) : 0.0;
            if (share < 0.5)
                reliefMessage(QvMsgError,
                              QStringLiteral("选择了享受生产性企业的税收优惠政策。当前%1数据中，生产性收入为%2，非生产性收入为%3，生产性收入比重仅仅为%4%。")
                                  .arg(word, amount(line(5)), amount(line(6)), amount(share * 100)));
        }
        if (line(1) >= 0.01 && info->ReductionCode == u"61") {
            const double share = std::abs(line(1)) >= 0.01 ? line(2) / line(1) : 0.0;
            if (share < 0.7)
                reliefMessage(QvMsgDoubt,
                              QStringLiteral("选择了享受产品出口性企业的税收优惠政策。当前%1数据中，主营业务收入为%2，包含出口收入为%3，主营业务的出口收入比重仅仅为%4%。")
                                  .arg(word, amount(line(1)), amount(line(2)), amount(share * 100)));
        }
    }
}

namespace {
const TFgnFormClass<TReportA0100> Registered("A0100");
}

}  // namespace Fgn2004
