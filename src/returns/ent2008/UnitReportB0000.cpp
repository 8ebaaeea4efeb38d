#include "UnitReportB0000.h"

#include "ReportChecks.h"
#include "UnitLevyplan.h"

#include <algorithm>
#include <cmath>

namespace {

// A rate counts as filled in beyond half a hundredth of a per cent.
constexpr double RateTolerance = 0.00005;

struct TMethod {
    int Kind;             // BCollectKind of the declaration
    QList<int> Foreign;   // the lines of the other two methods
    const char16_t* Name;
    const char16_t* Lines;
};

const TMethod Methods[] = {
    {1, {4, 5, 7, 8}, u"按收入总额核定", u"4，5，7，8"},
    {2, {1, 2, 7, 8}, u"按成本费用核定", u"1，2，7，8"},
    {3, {1, 2, 4, 5}, u"按经费支出换算", u"1，2，4，5"},
};

}  // namespace

void TReportB0000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active())
        return;
    if (TReportChecks::Compare(Amount(data, 13), Amount(data, 12)) > 0)
        checks.Error(QStringLiteral("B表当中第13行“减免所得税额”应不大于第12行“应纳所得税额”。"));

    // Only the lines of the deeming method the declaration names are filled in.
    const TDeclareHeaderRec* header = HeaderOf(data->Declare);
    const int kind = header ? header->BCollectKind : 0;
    const auto filled = [&](int line) {
        const TFormValue value = Value(data, line);
        return value.Kind == TFormValue::TKind::Ratio ? std::abs(value.Ratio) > RateTolerance
                                                      : TReportChecks::Compare(value.Amount, 0) != 0;
    };
    for (const TMethod& method : Methods)
        if (method.Kind == kind && std::any_of(method.Foreign.cbegin(), method.Foreign.cend(), filled))
            checks.Error(QStringLiteral("当前您所选择的核定征收方式为%1，因此B表当中第%2行不应填写数据")
                             .arg(QString::fromUtf16(method.Name), QString::fromUtf16(method.Lines)));

    // A deemed rate of 100 % leaves the income of its method without a value (it is shown as 0).
    for (int line : {5, 8})
        if (Value(data, line).AsDouble() == 1.0)
            checks.Error(QStringLiteral("B表当中第%1行“税务机关核定的应税所得率”不能为100%，否则无法换算应纳税所得额，请核实后修改。")
                             .arg(line));
}
