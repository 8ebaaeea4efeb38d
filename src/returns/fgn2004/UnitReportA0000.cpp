// Main form A (A0000): what its description cannot say beyond an annual form's period and rates
// (TAnnualFormReport). The loss schedule A09 answers lines 11 + 12 with line 13 (the sheet shows
// its formula of the open losses); with the summary of establishments A10 the four tax lines 18,
// 20, 23 and 25 are A10's and the enterprise rates are not used. Checks: the policy credit to be put on record, the tax
// year's dates, and in the Shenzhen edition the prepaid tax to be matched with the receipts.
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnForms.h"
#include "QvDate.h"
#include "ReportChecks.h"
#include "UnitLevyplanCommon.h"

#include <QDate>

namespace Fgn2004 {

namespace {

// The sheet row of a line and the columns of the two views.
int RowOf(int line) { return line + 10; }
constexpr int DeclaredSheetColumn = 4;
constexpr int ProvisionalSheetColumn = 6;

// The tax lines A10 computes when the return has establishments, and the rate lines it leaves
// unused.
const int EstablishmentTaxLines[] = {18, 20, 23, 25};
const int EnterpriseRateLines[] = {17, 19};
const std::array<int, 4> RateLines = {17, 19, 22, 24};

}  // namespace

class TReportA0000 : public TAnnualFormReport {
public:
    TReportA0000(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
        : TAnnualFormReport(reports, index, std::move(form), RateLines)
    {
    }

    void ShowCellHelp(TQvReportData* data) override
    {
        TAnnualFormReport::ShowCellHelp(data);
        // The taxpayer's lines above the form lead to the taxpayer's registration.
        if (TF1Book* book = WindowBook(data); book && book->Row() < 10)
            SetCellCommand(data, CmdTaxpayerRegistration);
    }
    void ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book) override
    {
        TAnnualFormReport::ApplyAllDefaultAmounts(data, book);
        ReadBook(data, book);
    }
    // (0, 0) and (0, 1) set the period without a computation.
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override
    {
        if (col != 0) {
            TAnnualFormReport::SetFloat(data, col, row, value);
            return;
        }
        if (!IsReadOnly(data) && (row == 0 || row == 1))
            StoreNamed(data, row == 0 ? QStringLiteral("start") : QStringLiteral("end"), value);
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    // Nothing is computed on a read-only return; A10's tax lines are A10's.
    bool Computes(TQvReportData* data, const TFormCellRef& ref) override
    {
        if (IsReadOnly(data))
            return false;
        if (HasEstablishments(data) && std::find(std::begin(EstablishmentTaxLines), std::end(EstablishmentTaxLines), ref.Line)
                                           != std::end(EstablishmentTaxLines))
            return false;
        return TAnnualFormReport::Computes(data, ref);
    }
    // Line 13 is the sheet's formula of A09's open losses outside the audit view.
    bool WritesCell(TQvReportData* data, const TFormCellRef& ref) override
    {
        return !(ref.Line == 13 && ref.Column == Form().AmountColumn(DeclaredIndex) && !IsConfirmed(data));
    }
    // The loss schedule takes this year's result and answers with line 13.
    void AfterCompute(TQvReportData* data) override
    {
        if (IsReadOnly(data))
            return;
        if (TQvReportData* losses = FindReportData(data, IdA0900); losses && losses->Report)
            losses->Report->SetFloat(losses, GetYear(data), DeclaredColumn,
                                     Number(data, 11, DeclaredIndex) + Number(data, 12, DeclaredIndex));
    }

private:
    bool HasEstablishments(TQvReportData* data) { return FindReportData(data, IdA1000) != nullptr; }
};

void TReportA0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TAnnualFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    const bool audit = IsConfirmed(data);
    // With establishments A10's tax figures stand in place of the rate products, and the two
    // enterprise rates are not used.
    if (HasEstablishments(data)) {
        for (const int line : EstablishmentTaxLines) {
            book->SetNumberRC(RowOf(line), DeclaredSheetColumn, Number(data, line, DeclaredIndex));
            if (audit)
                book->SetNumberRC(RowOf(line), ProvisionalSheetColumn, Number(data, line, ProvisionalIndex));
        }
        for (const int line : EnterpriseRateLines) {
            book->SetTextRC(RowOf(line), DeclaredSheetColumn, QStringLiteral("-"));
            if (audit)
                book->SetTextRC(RowOf(line), ProvisionalSheetColumn, QStringLiteral("-"));
        }
    }
    TQvReportData* losses = FindReportData(data, IdA0900);
    if (!losses || !losses->Report)
        return;
    book->SetNumberRC(RowOf(13), DeclaredSheetColumn, Number(data, 13, DeclaredIndex));
    if (audit)
        book->SetNumberRC(RowOf(13), ProvisionalSheetColumn, Number(data, 13, ProvisionalIndex));
    if (IsReadOnly(data))
        return;
    // The losses still open (0 or negative) make up this year's profit as far as it goes.
    const QString open = QString::number(losses->Report->GetFloat(losses, -1, DeclaredColumn), 'f', 2);
    book->SetFormulaRC(RowOf(13), DeclaredSheetColumn,
                       QStringLiteral("IF((D21+D22)<=0,0,IF((D21+D22+%1)>=0,-%1,D21+D22))").arg(open));
}

void TReportA0000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const bool audit = IsConfirmed(data);
    for (const int index : {DeclaredIndex, ProvisionalIndex}) {
        if (index == ProvisionalIndex && !audit)
            break;
        const double credit = Number(data, 30, index);
        if (credit >= 0.001)
            checks.Hint(QStringLiteral("当前%1政策性抵免所得税额%2，政策性抵免所得税额需要在主管税务机关进行备案。")
                            .arg(AmountKinds()[index - 1], FilingNumberText(credit, 2)));
    }
    const int year = GetYear(data);
    if (audit || year == 0)
        return;
    const double start = Named(data, QStringLiteral("start"));
    const double end = Named(data, QStringLiteral("end"));
    if (start < DateToSerial(QDate(year - 1, 6, 1)) || start > DateToSerial(QDate(year, 7, 1)) || start > end)
        checks.Error(QStringLiteral("年度报表纳税年度开始时间错误，时间不在年度范围或是开始时间超过截止时间。"));
    if (end < DateToSerial(QDate(year, 6, 1)) || end > DateToSerial(QDate(year + 1, 7, 1)) || end < start)
        checks.Error(QStringLiteral("年度报表纳税年度截止时间错误，时间不在年度范围或是截止时间提前于开始时间。"));
    const double prepaid = Number(data, 32, DeclaredIndex) + Number(data, 33, DeclaredIndex);
    if (GetAreaMode(nullptr, data) == 2 && prepaid >= 0.01)
        checks.Hint(PrepaidTaxHint(prepaid));
}

namespace {
const TFgnFormClass<TReportA0000> Registered("A0000");
}

}  // namespace Fgn2004
