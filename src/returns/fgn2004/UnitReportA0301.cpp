// The amortisation schedule A0301: what its description cannot say. Its accessors take the
// historical cost as column 0; the cost totals are computed in every state (once confirmed from
// the stored costs); the checks infer the amortisation period from the historical cost: under
// ten years for an intangible asset is a hint, under five years for the organisation costs an
// error.
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "ReportChecks.h"

namespace Fgn2004 {

namespace {
// The historical cost, the accessors' column 0.
constexpr int CostIndex = 0;
}

class TReportA0301 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override
    {
        return col == CostIndex ? Cost(data, row) : TFgnFormReport::GetFloat(data, col, row);
    }
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override
    {
        if (col != CostIndex) {
            TFgnFormReport::SetFloat(data, col, row, value);
            return;
        }
        TFgnFormData* block = FormData(data);
        if (!block || !Form().Line(row) || IsReadOnly(data))
            return;
        SetFormCellValue(Form(), block->Values, {row, CostColumn()}, TFormValue::OfRatio(value));
        Recalculate(data);
    }
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    // The cost totals follow the costs in every state.
    bool Computes(TQvReportData* data, const TFormCellRef& ref) override
    {
        return ref.Column == CostColumn() || TFgnFormReport::Computes(data, ref);
    }

private:
    int CostColumn() const { return Form().ColumnOf(QStringLiteral("o")); }
    double Cost(const TQvReportData* data, int line) const
    {
        const TFgnFormData* block = FormData(data);
        return block && Form().Line(line) ? FormCellValue(Form(), block->Values, {line, CostColumn()}).AsDouble() : 0.0;
    }
};

void TReportA0301::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto amount = [](double value) { return FilingNumberText(value, 2); };
    const QStringList intangibles = {QStringLiteral("土地使用权"), QStringLiteral("专利权"), QStringLiteral("非专利技术"),
                                     QStringLiteral("商标权"), QStringLiteral("其他无形资产")};
    for (const int index : {DeclaredIndex, ProvisionalIndex}) {
        if (index == ProvisionalIndex && !IsConfirmed(data))
            break;
        const QString& word = AmountKinds()[index - 1];
        for (int line = 2; line <= 6; ++line) {
            const double value = Number(data, line, index);
            const double cost = Cost(data, line);
            if (10 * value - cost > 1)
                checks.Hint(QStringLiteral("当前无形资产摊销中%1本年%2在税前扣除额为%3，根据该项目的原值%4推断计算，摊销期限不足10年。")
                                    .arg(intangibles[line - 2], word, amount(value), amount(cost)));
        }
        const double value = Number(data, 8, index);
        const double cost = Cost(data, 8);
        if (5 * value - cost > 1)
            checks.Error(QStringLiteral("当前摊销中本年筹办费%1在税前扣除额为%2，根据筹办费原值%3推断计算，摊销期限不足5年。")
                                .arg(word, amount(value), amount(cost)));
    }
}

namespace {
const TFgnFormClass<TReportA0301> Registered("A0301");
}

}  // namespace Fgn2004
