#include "UnitReportA0300.h"

#include "F1Book.h"
#include "ReportChecks.h"
#include "UnitLevyplan.h"

namespace {

enum TColumn { Book = 0, Tax = 1, Increase = 2, Decrease = 3 };

// The cells a public institution types itself (their amounts come from no schedule of its set):
// line 2 increase, line 21 decrease and the tax amount of line 26.
constexpr TFormCellRef InstitutionEntries[] = {{2, Increase}, {21, Decrease}, {26, Tax}};
// The non-taxable income that a public institution's income schedule fills.
constexpr TFormCellRef InstitutionIncome = {14, Decrease};

// The cell beside the form that holds 5‰ of the sales revenue: the limit of the deductible
// entertainment expense, read by the sheet's formula of line 26's tax amount.
constexpr int WorkingRow = 6;
constexpr int WorkingColumn = 8;
constexpr TFormCurrency RevenueShare = 50;  // 0.005

// The share of a line's tax amount that the rules allow, as the checks print it.
struct TLimit {
    int Line;
    TFormCurrency Rate;  // of the wages' tax amount (line 22)
    const char16_t* Name;
};
constexpr TLimit WageLimits[] = {
    {23, 1400, u"职工福利费支出项目"},
    {24, 250, u"职工教育经费支出项目"},
    {25, 200, u"工会经费支出项目"},
};

}  // namespace

bool TReportA0300::ReadsBack(TQvReportData* data, const TFormCellRef& ref)
{
    if (Sibling(data, QStringLiteral("A0103"))) {
        if (ref == InstitutionIncome)
            return false;
        for (const TFormCellRef& entry : InstitutionEntries)
            if (ref == entry)
                return true;
    }
    return TFormReport::ReadsBack(data, ref);
}

void TReportA0300::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    const auto sheetRow = [this](const TFormCellRef& ref) { return Form().SheetRow(ref.Line); };
    const auto sheetColumn = [this](const TFormCellRef& ref) { return Form().Columns[ref.Column].SheetColumn; };
    if (Sibling(data, QStringLiteral("A0103"))) {
        for (const TFormCellRef& ref : InstitutionEntries) {
            SetCellOpen(book, sheetRow(ref), sheetColumn(ref), true);
            book->SetNumberRC(sheetRow(ref), sheetColumn(ref), Value(data, ref.Line, ref.Column).AsDouble());
        }
        SetCellOpen(book, sheetRow(InstitutionIncome), sheetColumn(InstitutionIncome), false);
        book->SetSelection(1, 1, 1, 1);
    }
    // The sales revenue of the income schedule sets the entertainment-expense limit.
    TFormCurrency revenue = 0;
    bool known = false;
    if (TQvReportData* income = Sibling(data, QStringLiteral("A0101"))) {
        revenue = CurrencyOfDouble(income->Report->GetFloat(income, 0, 1));
        known = true;
    }
    if (TQvReportData* income = Sibling(data, QStringLiteral("A0102"))) {
        revenue = CurrencyOfDouble(income->Report->GetFloat(income, 0, 1)) +
                  CurrencyOfDouble(income->Report->GetFloat(income, 0, 38));
        known = true;
    }
    if (known)
        book->SetNumberRC(WorkingRow, WorkingColumn, DoubleOfCurrency(MultiplyAmounts(revenue, RevenueShare)));
    book->SetModified(false);
}

void TReportA0300::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int line, TColumn column) { return Amount(data, line, column); };
    if (TReportChecks::Compare(cell(4, Book), cell(4, Tax)) < 0)
        checks.Doubt(QStringLiteral("附表三中“不符合税收规定的销售折扣和折让”原则上“账载金额”应该大于等于“税收金额”。"));
    for (const TLimit& limit : WageLimits) {
        const TFormCurrency allowed = RoundToCents(MultiplyAmounts(cell(22, Tax), limit.Rate));
        const TFormCurrency amount = cell(limit.Line, Tax);
        if (TReportChecks::Compare(amount, allowed) > 0)
            checks.Error(QStringLiteral("附表三中“%1”的税收金额 %2，超过规定的扣除限额 %3，请检查数据的正确性。")
                             .arg(QString::fromUtf16(limit.Name), TReportChecks::Amount(amount), TReportChecks::Amount(allowed)));
    }
    const TDeclareHeaderRec* header = HeaderOf(data->Declare);
    const bool newStandard = header && header->NewStandard == 1;
    const auto filled = [&](int line, std::initializer_list<TColumn> columns) {
        for (TColumn column : columns)
            if (TReportChecks::Compare(cell(line, column), 0) != 0)
                return true;
        return false;
    };
    const QString notNew = QStringLiteral("您在企业基本信息中没有选择“新企业会计准则”，因此附表三中");
    if (newStandard && filled(3, {Tax, Increase}))
        checks.Error(QStringLiteral("您在企业基本信息中选择“新企业会计准则”，因此附表三中“接受捐赠收入”下的“税收金额”和“调增金额”不应填写数据。"));
    if (!newStandard) {
        if (filled(5, {Book, Tax}))
            checks.Error(notNew + QStringLiteral("“未按权责发生制原则确认的收入”下的“账载金额”和“税收金额”不应填写数据。"));
        if (filled(6, {Decrease}))
            checks.Error(notNew + QStringLiteral("“按权益法核算长期股权投资对初始投资成本调整确认收益”下的“调减金额”不应填写数据。"));
        for (const auto& [line, name] : {std::pair{8, u"特殊重组"}, std::pair{9, u"一般重组"}})
            if (filled(line, {Book, Tax, Increase, Decrease}))
                checks.Error(notNew + QStringLiteral("“%1”下的“账载金额”、“税收金额”、“调增金额”、“调减金额”不应填写数据。")
                                          .arg(QString::fromUtf16(name)));
        if (filled(10, {Increase, Decrease}))
            checks.Error(notNew + QStringLiteral("“公允价值变动净收益”下的“调增金额”和“调减金额”不应填写数据。"),
                         Sibling(data, QStringLiteral("A0700")));
    }
}
