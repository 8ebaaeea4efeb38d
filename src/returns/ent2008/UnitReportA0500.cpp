#include "UnitReportA0500.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplan.h"

#include <QApplication>

namespace {

// The facts below the incentives that decide a small low-profit enterprise.
constexpr int EmployeesLine = 45;
constexpr int AssetsLine = 46;
constexpr int IndustryLine = 47;
constexpr int SmallLowProfitLine = 34;
constexpr int IndustrialEnterprise = 1;
constexpr int OtherEnterprise = 2;

// The industry's commands: a heading, then the two choices, whose captions are the texts the
// grid shows.
constexpr int CmdIndustryHeading = 1;
constexpr int CmdIndustrial = 2;
constexpr int CmdOther = 3;
constexpr int ImageIndustry = 71;

QString IndustryText(int industry)
{
    switch (industry) {
    case IndustrialEnterprise:
        return QStringLiteral("工业企业");
    case OtherEnterprise:
        return QStringLiteral("其他企业");
    default:
        return QString();
    }
}

// The industry of the grid's text: empty none, the industrial text industrial, any other text
// the other enterprises.
int IndustryOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    return trimmed == IndustryText(IndustrialEnterprise) ? IndustrialEnterprise : OtherEnterprise;
}

// The industry a new schedule proposes: industrial when the taxpayer's industry code lies in the
// sections 02 to 04 (mining, manufacturing, power), the other enterprises otherwise.
int DefaultIndustry(const TQvReportData* data)
{
    IQvParams* params = data->Declare && data->Declare->Taxpayer ? data->Declare->Taxpayer->Params : nullptr;
    if (!params)
        return OtherEnterprise;
    bool ok = false;
    const int section = ChangeShorTradeCodeToLong(params->GetValueText(QStringLiteral("GBHY"))).left(2).toInt(&ok);
    return ok && section >= 2 && section <= 4 ? IndustrialEnterprise : OtherEnterprise;
}

bool AtIndustryCell(const TFormDescription& form, TF1Book* book)
{
    return book && book->Col() == form.Columns[0].SheetColumn && book->Row() == form.SheetRow(IndustryLine);
}

}  // namespace

void TReportA0500::AllocData(TQvReportData* data)
{
    TFormReport::AllocData(data);
    if (!FormData(data))
        return;
    if (const TDeclareHeaderRec* header = HeaderOf(data->Declare))
        Store(data, EmployeesLine, 0, TFormValue::OfAmount(TFormCurrency(header->Employees) * CurrencyScale));
    Store(data, IndustryLine, 0, TFormValue::OfAmount(TFormCurrency(DefaultIndustry(data)) * CurrencyScale));
}

void TReportA0500::AfterCompute(TQvReportData* data)
{
    // The declaration's employee count follows the schedule's.
    if (TDeclareHeaderRec* header = HeaderOf(data->Declare))
        header->Employees = static_cast<std::int32_t>(Value(data, EmployeesLine).AsDouble());
}

bool TReportA0500::ReadsBack(TQvReportData* data, const TFormCellRef& ref)
{
    return ref.Line != IndustryLine && TFormReport::ReadsBack(data, ref);
}

void TReportA0500::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    book->SetTextRC(Form().SheetRow(IndustryLine), Form().Columns[0].SheetColumn,
                    IndustryText(static_cast<int>(Value(data, IndustryLine).AsDouble())));
    book->SetModified(false);
}

void TReportA0500::ReadBook(TQvReportData* data, TF1Book* book)
{
    if (book && FormData(data) && !IsReadOnly(data) && !IsConfirmed(data)) {
        const int industry = IndustryOfText(book->TextRC(Form().SheetRow(IndustryLine), Form().Columns[0].SheetColumn));
        Store(data, IndustryLine, 0, TFormValue::OfAmount(TFormCurrency(industry) * CurrencyScale));
    }
    TFormReport::ReadBook(data, book);
}

QString TReportA0500::GetText(TQvReportData* data, std::int32_t, std::int32_t row)
{
    if (row == EmployeesLine)
        return QString::number(static_cast<qint64>(Value(data, EmployeesLine).AsDouble()));
    if (row == IndustryLine)
        return static_cast<int>(Value(data, IndustryLine).AsDouble()) == IndustrialEnterprise ? QStringLiteral("01")
                                                                                              : QStringLiteral("02");
    return QString();
}

void TReportA0500::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    const auto add = [&](int index, int industry, bool enabled) {
        const QString caption = industry ? IndustryText(industry) : QStringLiteral("请选择所属行业类型");
        CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(), index,
                           ImageIndustry, true, false, enabled, false, QChar(), caption, caption, caption)
            ->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    };
    add(CmdIndustryHeading, 0, false);
    add(CmdIndustrial, IndustrialEnterprise, true);
    add(CmdOther, OtherEnterprise, true);
}

void TReportA0500::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    if (!sender || (sender->ActionIndex != CmdIndustrial && sender->ActionIndex != CmdOther))
        return;
    TQvReportData* data = sender->ReportData;
    TF1Book* book = data && data->Active ? WindowBook(data) : nullptr;
    if (book && !IsReadOnly(data) && !IsConfirmed(data))
        book->SetTextRC(book->Row(), book->Col(), sender->Caption());
}

void TReportA0500::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    cancel = false;
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || !AtIndustryCell(Form(), window->GetReportBook()))
        return;
    const QString text = editString.trimmed();
    if (text == IndustryText(IndustrialEnterprise) || text == IndustryText(OtherEnterprise))
        return;
    const QMessageBox::StandardButton answer =
        AskWarning(QApplication::activeWindow(),
                   QStringLiteral("输入的数据无效！\r\n本数据项目仅允许输入“工业企业”或“其他企业”２种数据类型。\r\n\r\n"
                                  "选择〔是〕系统将自动修改输入内容为“其他企业”；\r\n选择〔否〕系统将直通修改输入内容为“工业企业”。"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    editString = IndustryText(answer == QMessageBox::Yes ? OtherEnterprise : IndustrialEnterprise);
}

void TReportA0500::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = window ? window->GetReportBook() : nullptr;
    TActionItemRec* item = window ? window->GetCellActionItem() : nullptr;
    if (!item || !AtIndustryCell(Form(), book) || !FormData(data))
        return;
    // The industry's drop-down: the heading, a line, the two choices; the current one checked
    // and offered by the button itself.
    const QString current = book->TextRC(book->Row(), book->Col()).trimmed();
    TReportAction* heading = GetAction(data, CmdIndustryHeading);
    if (!heading)
        return;
    item->Action = heading;
    item->Children = new TActionItemList;
    item->Children->append(NewActionItem(heading, 0));
    item->Children->append(NewActionItem(nullptr, 0));
    for (int index : {CmdIndustrial, CmdOther}) {
        TReportAction* choice = GetAction(data, index);
        if (!choice)
            continue;
        choice->SetChecked(choice->Caption() == current);
        if (choice->Checked())
            item->Action = choice;
        item->Children->append(NewActionItem(choice, 0));
    }
}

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
    if (claimed && (TReportChecks::Compare(assets, 0) == 0 || employees == 0
                    || (industry != IndustrialEnterprise && industry != OtherEnterprise)))
        checks.Error(QStringLiteral("您在附表五中的用于判断是否为小型微利企业的条件没有填写完整，请查看“企业从业人数（全年平均数）”和"
                                    "“资产总额（全年平均数）”是否已填写；“所属行业”是否已选择正确。"));
    if (TQvReportData* main = Sibling(data, QStringLiteral("A0000"))) {
        const TFormCurrency taxable = CurrencyOfDouble(main->Report->GetFloat(main, 0, 25));
        if (TReportChecks::Compare(smallLowProfit, 0) != 0
            && TReportChecks::Compare(MultiplyAmounts(taxable, 500), smallLowProfit) != 0)
            checks.Error(QStringLiteral("附表五中的\"符合条件的小型微利企业\"减按20%的税率征收企业所得税，请检查数据的准确性。"), main);
        // The limits of a small low-profit enterprise: assets, employees and taxable income.
        const auto within = [&](TFormCurrency assetLimit, int employeeLimit) {
            return TReportChecks::Compare(assets, assetLimit) <= 0 && employees <= employeeLimit
                && TReportChecks::Compare(taxable, 300000 * CurrencyScale) <= 0;
        };
        const bool qualifies = (industry == OtherEnterprise && within(10000000 * CurrencyScale, 80))
                            || (industry == IndustrialEnterprise && within(30000000 * CurrencyScale, 100));
        if (claimed && !qualifies)
            checks.Error(QStringLiteral("附表五中“所属行业”、“资产总额”、“从业人数”与主表中的“应纳税所得额”不符合属于“小型微利企业”相关条件。"),
                         main);
    }
    checks.Hint(QStringLiteral("在填报《税收优惠明细表》时，报表中部分优惠项目应经过税务机关审批或备案后进行填写。"
                               "如填写了无审批或备案的用户数据，在年度申报时，将无法通过税务机关征管系统的审核与接收。"));
    if (data->Active)
        checks.Tip(QStringLiteral("根据企业基本信息初始化产生本表的所属行业和从业人数不一定准确，你可以重新调整修改。"));
}
