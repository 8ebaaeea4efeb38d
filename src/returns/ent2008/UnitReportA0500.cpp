#include "UnitReportA0500.h"

#include "ReportChecks.h"
#include "UnitLevyplan.h"

namespace {

constexpr int SmallLowProfitLine = 34;

}  // namespace

void TReportA0500::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const TFormCurrency smallLowProfit = Amount(data, SmallLowProfitLine);
    const double employees = Value(data, EmployeesLine).AsDouble();
    const TFormCurrency assets = CurrencyOfDouble(Value(data, AssetsLine).AsDouble());
    const int industry = static_cast<int>(Value(data, IndustryLine).AsDouble());
    const bool claimed = TReportChecks::Compare(smallLowProfit, 0) > 0;
    // Missing details matter only when an amount above 0 is claimed; an empty form raises no error
    // here.
    if (claimed && (TReportChecks::Compare(assets, 0) == 0 || employees == 0
                    || (industry != IndustrialClass && industry != OtherClass)))
        checks.Error(QStringLiteral("您在附表五中的用于判断是否为小型微利企业的条件没有填写完整，请查看“企业从业人数（全年平均数）”和"
                                    "“资产总额（全年平均数）”是否已填写；“所属行业”是否已选择正确。"));
    if (TQvReportData* main = Sibling(data, QStringLiteral("A0000"))) {
        const TFormCurrency taxable = CurrencyOfDouble(main->Report->GetFloat(main, 0, 25));
        if (TReportChecks::Compare(smallLowProfit, 0) != 0
            && TReportChecks::Compare(MultiplyAmounts(taxable, 500), smallLowProfit) != 0)
            checks.Error(QStringLiteral("附表五中的\"符合条件的小型微利企业\"减按20%的税率征收企业所得税，请检查数据的准确性。"), main);
        // The limits of a small low-profit enterprise: assets, employees and taxable income.
        const auto within = [&](TFormCurrency assetLimit, int employeeLimit) {
            // The limits themselves still qualify: outside industry, assets of 10000000, 80
            // employees and taxable income of 300000 pass, while 81 employees fail.
            return TReportChecks::Compare(assets, assetLimit) <= 0 && employees <= employeeLimit
                && TReportChecks::Compare(taxable, 300000 * CurrencyScale) <= 0;
        };
        const bool qualifies = (industry == OtherClass && within(10000000 * CurrencyScale, 80))
                            || (industry == IndustrialClass && within(30000000 * CurrencyScale, 100));
        if (claimed && !qualifies)
            checks.Error(QStringLiteral("附表五中“所属行业”、“资产总额”、“从业人数”与主表中的“应纳税所得额”不符合属于“小型微利企业”相关条件。"),
                         main);
    }
    checks.Hint(QStringLiteral("在填报《税收优惠明细表》时，报表中部分优惠项目应经过税务机关审批或备案后进行填写。"
                               "如填写了无审批或备案的用户数据，在年度申报时，将无法通过税务机关征管系统的审核与接收。"));
    // The early return above leaves out these inherited checks too.
    TReportB0100::CheckReport(data, messages);
}
