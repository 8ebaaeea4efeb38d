/*
 * Checks the figures of three schedules against each other and against fixed limits, reporting
 * through TReportChecks and changing no data. A contradiction between figures becomes an error,
 * while an unusual but possible value becomes a doubt for the user to confirm. Each check starts
 * only when the checks are active and the report has its data. The depreciation checks are driven
 * by the tables ahead of them, whose line numbers must match the lines of the form.
 */
#include "UnitReportGrids.h"

#include "ReportChecks.h"
#include "UnitLevyplan.h"

#include <numeric>

void TReportA0800::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    // Only a total below its own part is an error: 100 against 120 is reported, equal amounts
    // pass.
    if (TReportChecks::Compare(Amount(data, 1), Amount(data, 2)) < 0)
        checks.Error(QStringLiteral("附表八中“本年度广告费和业务宣传费支出”不应小于“其中：不允许扣除的广告费和业务宣传费支出”。"));
    // In the unit Amount returns, 15% is 1500. Any other rate, 0 included, raises the doubt.
    if (TReportChecks::Compare(Amount(data, 5), 1500) != 0)
        checks.Doubt(QStringLiteral("当前附表八中“税收规定的扣除率”不为15%，请您进行确认核实。"));
}

namespace {

// A0900's columns.
enum TDepreciationColumn { OriginalBook = 0, OriginalTax = 1, ChargeBook = 4, ChargeTax = 5 };

struct TAsset {
    int Line;
    const char16_t* Name;
};
// The detail lines in the order the checks name them.
constexpr TAsset DepreciatedAssets[] = {
    {2, u"房屋建筑物"}, {3, u"飞机、火车、轮船、机器、机械和其他生产设备"}, {4, u"与生产经营有关的器具工具家具"},
    {5, u"飞机、火车、轮船以外的运输工具"}, {6, u"电子设备"}, {8, u"林木类"}, {9, u"畜类"},
    {11, u"已足额提取折旧的固定资产的改建支出"}, {12, u"租入固定资产的改建支出"}, {13, u"固定资产大修理支出"},
    {14, u"其他长待摊费用"}, {15, u"无形资产"}, {16, u"油气勘探投资"}, {17, u"油气开发投"},
};

// One comparison of a heading with the sum of its details in one column; %1 in the text takes that
// sum.
struct THeadingCheck {
    int Line;
    TDepreciationColumn Column;
    const char16_t* Text;
};
constexpr int FixedAssets = 1;
constexpr int BiologicalAssets = 7;
// Two headings by four columns give the eight checks, reported in this order.
constexpr THeadingCheck HeadingChecks[] = {
    {FixedAssets, OriginalBook, u"附表九中固定资产“账载金额”不能小于各明细项账载金额合计数 %1。"},
    {FixedAssets, OriginalTax, u"附表九中固定资产“计税基础”不能小于各明细项计税基础合计数 %1。"},
    {BiologicalAssets, OriginalBook, u"附表九中生产性生物资产“账载金额”不能小于各明细项账载金额合计数 %1。"},
    {BiologicalAssets, OriginalTax, u"附表九中生产性生物资产“计税基础”不能小于各明细项计税基础合计数 %1。"},
    {FixedAssets, ChargeBook, u"附表九中固定资产“本期折旧、摊销－会计数”不能小于各明细项“本期折旧、摊销－会计”合计数 %1。"},
    {FixedAssets, ChargeTax, u"附表九中固定资产“本期折旧、摊销－税收额”不能小于各明细项“本期折旧、摊销－税收”合计数 %1。"},
    {BiologicalAssets, ChargeBook, u"附表九中生产性生物资产“本期折旧、摊销－会计数”不能小于各明细项“本期折旧、摊销－会计”合计数 %1。"},
    {BiologicalAssets, ChargeTax, u"附表九中生产性生物资产“本期折旧、摊销－税收额”不能小于各明细项“本期折旧、摊销－税收”合计数 %1。"},
};

// The shortest useful life the rules allow, in years, and the name the doubt gives the asset.
struct TUsefulLife {
    int Line;
    int Years;
    const char16_t* Name;
};
constexpr TUsefulLife UsefulLives[] = {
    {2, 20, u"房屋建筑物"}, {3, 10, u"飞机、火车、轮船、机器、机械和其他生产设备"}, {4, 5, u"生产经营有关的器具工具家具"},
    {5, 4, u"飞机、火车、轮船以外的运输工具"}, {6, 3, u"电子设备"}, {8, 10, u"林木类"}, {9, 3, u"畜类"},
    {14, 3, u"其他长期待摊费用"}, {15, 10, u"无形资产"},
};

}  // namespace

void TReportA0900::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int line, TDepreciationColumn column) { return Amount(data, line, column); };
    // Questions an asset with a positive book value but no book charge for the period, one doubt
    // per line.
    for (const TAsset& asset : DepreciatedAssets)
        if (TReportChecks::Compare(cell(asset.Line, OriginalBook), 0) > 0 && TReportChecks::Compare(cell(asset.Line, ChargeBook), 0) == 0)
            checks.Doubt(QStringLiteral("附表九下，“%1”的“资产原值”中的“账载金额”为 %2，您是否确认“本期折旧、摊销额”中的“会计”值为空。")
                             .arg(QString::fromUtf16(asset.Name), TReportChecks::Amount(cell(asset.Line, OriginalBook))));
    for (const THeadingCheck& heading : HeadingChecks) {
        const int first = heading.Line + 1;
        const int last = heading.Line == FixedAssets ? 6 : 9;
        TFormCurrency details = 0;
        for (int line = first; line <= last; ++line)
            details += cell(line, heading.Column);
        // The heading may exceed its details but not fall below them: with details of 300 and 200,
        // a heading of 450 is an error and 600 passes.
        if (TReportChecks::Compare(cell(heading.Line, heading.Column), details) < 0)
            checks.Error(QString::fromUtf16(heading.Text).arg(TReportChecks::Amount(details)));
    }
    for (const TUsefulLife& life : UsefulLives) {
        const TFormCurrency base = cell(life.Line, OriginalTax);
        const TFormCurrency charge = cell(life.Line, ChargeTax);
        // Without a base or a charge no life can be worked out, and skipping a zero charge also
        // keeps the division below from dividing by zero.
        if (TReportChecks::Compare(base, 0) == 0 || TReportChecks::Compare(charge, 0) == 0)
            continue;
        // The years the tax base lasts at this year's charge, compared with the half-cent tolerance.
        const double years = static_cast<double>(base) / static_cast<double>(charge);
        if (CompareAmounts(years, life.Years) < 0)
            checks.Doubt(QStringLiteral("当前资产折旧、摊销中，本期“%1”的折旧、摊销额为 %2，根据“%1”资产原值 %3推断计算，“折旧、摊销年限”不足%4年。")
                             .arg(QString::fromUtf16(life.Name), TReportChecks::Amount(charge), TReportChecks::Amount(base))
                             .arg(life.Years));
    }
}

void TReportA1000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    // A line counts as filled as soon as one of its columns is not zero, a negative amount
    // included.
    const auto filled = [&](int line) {
        for (int column = 0; column < Form().Columns.size(); ++column)
            if (TReportChecks::Compare(Amount(data, line, column), 0) != 0)
                return true;
        return false;
    };
    const TDeclareHeaderRec* header = HeaderOf(data->Declare);
    if (header && header->NewStandard == 1) {
        if (filled(6))
            checks.Doubt(QStringLiteral("您在企业基本信息中选择了“执行新企业会计准则”，请确认附表十中 “短期投资跌价准备”是否应填写数据。"));
        return;
    }
    const std::pair<int, const char16_t*> newStandardLines[] = {
        {3, u"其中:消耗性生物资产减值准备"}, {4, u"持有至到期投资减值准备"}, {5, u"可供出售金融资产减值"},
        {8, u"投资性房地产减值准备"}, {11, u"生产性生物资产减值准备"}};
    // Each filled line gets a doubt of its own, so up to five can appear.
    for (const auto& [line, name] : newStandardLines)
        if (filled(line))
            checks.Doubt(QStringLiteral("您在企业基本信息中没有选择“新企业会计准则”，请确认附表十中 “%1”是否应填写数据。")
                             .arg(QString::fromUtf16(name)));
}
