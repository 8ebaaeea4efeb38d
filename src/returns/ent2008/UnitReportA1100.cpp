#include "UnitReportA1100.h"

#include "ReportChecks.h"

namespace {

// The lines of the loss supplement: the five years, then the deducted carried-forward loss.
constexpr int FirstYearLine = 2;
constexpr int LastYearLine = 6;
constexpr int PriorLossLine = 7;

}  // namespace

double TReportA1100::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Col 0 the loss carried forward and deducted this year, Col 1 .. 15 the investees' totals.
    if (col == 0)
        return Value(data, PriorLossLine, Form().ColumnOf(QStringLiteral("h"))).AsDouble();
    return DoubleOfCurrency(ListAmountTotal(data, col));
}

void TReportA1100::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active())
        return;
    const TFormDescription& form = Form();
    const auto cell = [&](int line, const char* column) { return Amount(data, line, form.ColumnOf(QLatin1String(column))); };
    // The loss deducted this year may not exceed this year's equity income and transfer gains.
    TFormCurrency deducted = 0;
    for (int line = FirstYearLine; line <= LastYearLine; ++line)
        deducted += cell(line, "h");
    const TFormCurrency income = ListAmountTotal(data, 7) + ListAmountTotal(data, 8) + ListAmountTotal(data, 14);
    if (TReportChecks::Compare(deducted, 0) > 0 && TReportChecks::Compare(deducted, income) > 0)
        checks.Error(QStringLiteral("纳税年度扣除的股权投资损失 %1，不得超过当年实现的股权投资收益和股权投资转让所得 %2。")
                         .arg(TReportChecks::Amount(deducted), TReportChecks::Amount(income)));
    bool unbalanced = false;
    bool negative = false;
    for (int line = FirstYearLine; line <= LastYearLine; ++line) {
        unbalanced = unbalanced || TReportChecks::Compare(cell(line, "j"), cell(line, "d") - cell(line, "f") - cell(line, "h")) != 0;
        negative = negative || TReportChecks::Compare(cell(line, "j"), 0) < 0;
    }
    if (unbalanced)
        checks.Error(QStringLiteral("附表十一的“投资损失补充资料”中，应满足每一年度“结转以后年度待弥补金额”=“当年度结转金额”-“已弥补金额”-“本年度弥补金额”。"));
    if (negative)
        checks.Error(QStringLiteral("附表十一的“投资损失补充资料”中，任一年度的“结转以后年度待弥补金额”不允许录入负数。"));
}
