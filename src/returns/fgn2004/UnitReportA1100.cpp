// The other taxable items schedule A11 (A1100): a form with items of the user's own whose line 1
// claims the additional deduction of the technology development costs. The default of the
// declared deduction is half the booked costs; the checks ask for the deduction to be put on
// record and keep it within the costs of the expense schedule A03 (line 9, both sides).
#include "F1Book.h"
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "ReportChecks.h"

namespace Fgn2004 {

namespace {
// The row and the declared column of line 1 on the sheet (both views).
constexpr int DevelopmentRow = 6;
constexpr int DeclaredSheetColumn = 4;
}

class TReportA1100 : public TItemFormReport {
public:
    using TItemFormReport::TItemFormReport;

    void ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book) override
    {
        TItemFormReport::ApplyAllDefaultAmounts(data, book);
        if (book && !IsReadOnly(data))
            book->SetNumberRC(DevelopmentRow, DeclaredSheetColumn, book->NumberRC(DevelopmentRow, DeclaredSheetColumn) / 2);
    }
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};

void TReportA1100::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TQvReportData* expenses = Sibling(data, QStringLiteral("A0300"));
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data) || !expenses || !expenses->Report)
        return;
    for (const int index : {BookIndex, DeclaredIndex, ProvisionalIndex}) {
        if (index == ProvisionalIndex && !IsConfirmed(data))
            break;
        // A03's technology development costs of both sides (its columns 4 to 6 the management side).
        const double costs = expenses->Report->GetFloat(expenses, index, 9) + expenses->Report->GetFloat(expenses, index + 3, 9);
        const double claimed = Number(data, 1, index);
        if (claimed < 0.01)
            continue;
        const QString& word = AmountKinds()[index - 1];
        const QString text = FilingNumberText(claimed, 2);
        if (index != BookIndex)
            checks.Hint(QStringLiteral("享受技术开发费加成扣除优惠，%1加成扣除%2，享受该项优惠需要进行相应的备案并提供相关资料。").arg(word, text));
        // The booked costs may be twice A03's: the deduction is half of them.
        const double deduction = index == BookIndex ? claimed / 2 : claimed;
        if (deduction - costs >= 0.01)
            TReportChecks::Offer(checks.Error(QStringLiteral("当前A11表技术开发费%1加成扣除数据超标，%1加成扣除%2，A03表填列的技术开发费%1当年合计为%3，加成扣除超过限额。")
                                             .arg(word, text, FilingNumberText(costs, 2))),
                         expenses->Report->GetAction(expenses, 0));
    }
}

namespace {
const TFgnFormClass<TReportA1100> Registered("A1100");
}

}  // namespace Fgn2004
