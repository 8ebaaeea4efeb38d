#include "UnitReportA0000.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "UnitLevyplan.h"

namespace {

// The row of line n, the column of the amounts.
constexpr int AmountColumn = 8;
int RowOfLine(int line) { return line + 5; }
constexpr int InvestmentIncome = 9;

}  // namespace

void TReportA0000::BeforeCompute(TQvReportData* data)
{
    // The foreign income that makes good domestic losses: the total of A0600's column for it.
    TQvReportData* losses = Sibling(data, QStringLiteral("A0400"));
    TQvReportData* foreign = Sibling(data, QStringLiteral("A0600"));
    if (losses && foreign)
        Store(data, 22, 0, TFormValue::OfAmount(CurrencyOfDouble(foreign->Report->GetFloat(foreign, 6, 0))));
}

void TReportA0000::AfterCompute(TQvReportData* data)
{
    // The income after adjustments goes to the loss carry-forward, which hands back line 24;
    // the computation then runs again with it.
    if (TQvReportData* losses = Sibling(data, QStringLiteral("A0400")))
        losses->Report->SetFloat(losses, 1, GetYear(data), Value(data, 23).AsDouble());
}

bool TReportA0000::FedByA0103(TQvReportData* data) { return Sibling(data, QStringLiteral("A0103")) != nullptr; }

void TReportA0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book)
        return;
    // A public institution's investment income comes from its income schedule A0103: the cell
    // shows what A0103 handed over and takes no typing.
    if (FedByA0103(data)) {
        SetCellOpen(book, RowOfLine(InvestmentIncome), AmountColumn, false);
        book->SetSelection(1, 1, 1, 1);
        book->SetModified(false);
    }
}

bool TReportA0000::ReadsBack(TQvReportData* data, const TFormCellRef& ref)
{
    return !(ref.Line == InvestmentIncome && FedByA0103(data)) && TFormReport::ReadsBack(data, ref);
}

void TReportA0000::ShowReport(TQvReportData* data)
{
    TFormReport::ShowReport(data);
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window || !data->Active)
        return;
    // The period is changed in the declaration's properties, the taxpayer in its register.
    AddToolbarCommands(data, {DeclareAction(data, cmdProperties), DeclareAction(data, cmdTaxpayer)});
}

void TReportA0000::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    TF1Book* book = WindowBook(data);
    if (!window || !book || book->Row() >= 4)
        return;
    // On the title, period and name rows the cell button opens the declaration's properties.
    if (TActionItemRec* item = window->GetCellActionItem())
        item->Action = DeclareAction(data, cmdProperties);
}

void TReportA0000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active())
        return;
    const auto line = [&](int n) { return Amount(data, n); };
    TQvReportData* incentives = Sibling(data, QStringLiteral("A0500"));
    if (TReportChecks::Compare(line(28) + line(29), line(27)) > 0)
        checks.Error(QStringLiteral("主表中的减免所得税额为 %1，抵免所得税额为 %2，并超过应纳所得税额 %3，"
                                    "请检查附表五“减免、抵免所得税额”数据的正确性。")
                         .arg(TReportChecks::Amount(line(28)), TReportChecks::Amount(line(29)),
                              TReportChecks::Amount(line(27))),
                     incentives);
    if (TReportChecks::Compare(line(23), 0) < 0 && TReportChecks::Compare(line(21), 0) > 0) {
        if (TReportChecks::Compare(line(23) + line(21), 0) < 0)
            checks.Error(QStringLiteral("附表五第39“创业投资企业抵扣的应纳税所得额”应当为0。"), incentives);
        else if (TReportChecks::Compare(line(21) + line(23), 0) > 0)
            checks.Error(QStringLiteral("附表五第39行“创业投资企业抵扣的应纳税所得额”应当为 %1。")
                             .arg(TReportChecks::Amount(line(21) + line(23))),
                         incentives);
    }
    if (TReportChecks::Compare(line(34), 0) > 0)
        checks.Hint(QStringLiteral("本年累计实际预缴的所得税额应根据季度或月度已预缴确认后的税额进行填写，"
                                   "如果与已预缴税款不一致，在年度申报时，将无法通过税务机关征管系统的审核与接收。"));
    const TDeclareHeaderRec* header = HeaderOf(data->Declare);
    const int consolidation = header ? header->Consolidation : 0;
    const double ratio = Value(data, 38).AsDouble();
    const bool branchLines = line(35) != 0 || line(36) != 0 || line(37) != 0;
    if (consolidation == 0 && (branchLines || line(39) != 0 || ratio > 0.00005))
        checks.Doubt(QStringLiteral("您在属性中选择的是\"非汇总（合并）纳税企业\"，请确认主表中属于汇总（合并）纳税的行次是否应该填入数据。"));
    if (consolidation == 1 && (line(39) != 0 || std::abs(ratio) > 0.005))
        checks.Doubt(QStringLiteral("您在属性中选择的是\"属于汇总纳税企业\"，请确认主表中属于合并纳税的行次是否应该填入数据。"));
    if (consolidation == 2 && branchLines)
        checks.Doubt(QStringLiteral("您在属性中选择的是\"属于合并纳税企业\"，请确认主表中属于汇总纳税的行次是否应该填入数据。"));
    if (data->Active)
        checks.Tip(QStringLiteral("本表所列示的税款所属期可以通过报表“属性”功能进行修改或调整。"));
}
