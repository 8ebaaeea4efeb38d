// The forms of the 2004 return on shared machinery: each form is a description
// (forms/<code>.form, formkit) whose amounts are doubles kept unrounded and computed as the
// sheet computes them, laid out in the declaration view (F1BOOK) and the audit view of a
// confirmed return (M1BOOK, with the tax authority's figures). TFgnFormReport is the one report
// class of these forms; a schedule with rules a description cannot say derives from it.
//
// What it does for every described form:
// - the block: the cells the description stores (the period, the book, declared and provisional
//   amounts), then the remark list with the texts the description keeps there; bytes the
//   description gives a data version are streamed only from that version on;
// - the provisional figures follow the declared ones while the return is not confirmed;
// - the book: the template of the view, every stored cell of the view, the enterprise page's
//   header cells; read back are the cells the user types;
// - the accessors: GetFloat(C, L) with C 1 book, 2 declared, 3 provisional and L the line; C 0
//   the period (L 0 start, 1 end); GetText / SetText the remark of line L;
// - the filing file's HEAD, HEAD_AFFIX, BODY (the description's body shapes) and BODY_AFFIX.
#pragma once

#include "FgnReports.h"
#include "FormBlock.h"
#include "FormDescription.h"

#include <array>
#include <memory>
#include <optional>

struct _xmlNode;

namespace Fgn2004 {

struct TRepEINFOData;

// What a report passes as an index of another report's accessors to ask for the declared
// figures or for those of the audit view.
inline constexpr std::int32_t DeclaredColumn = 20100;
inline constexpr std::int32_t AuditColumn = 20101;

// The accessor columns of the amount forms.
inline constexpr int BookIndex = 1;
inline constexpr int DeclaredIndex = 2;
inline constexpr int ProvisionalIndex = 3;
inline constexpr int RemarkIndex = 4;

// The data of an instance of a described form; a schedule that keeps more derives from it
// (TFgnFormReport::NewFormData).
struct TFgnFormData {
    virtual ~TFgnFormData() = default;
    TFormInstance Values;        // the block and the texts
    bool Recalculating = false;  // set while the instance computes (what it pushes may come back)
    bool Changed = false;        // a value was stored while it computed
};

// An amount or a rate as the filing files write it: halves away from zero at `digits` decimals,
// as the sheet shows it, no grouping ("1234.50", "0.3000"); never "-0.00".
QString FilingNumberText(double value, int digits);
// A date of the data (days since 1899-12-30) as "YYYYMMDD"; empty for none.
QString FilingDateText(double serial);
// A date of a schedule's body as "YYYY-MM-DD". A date never entered is day 0, "1899-12-30": the
// office's reader takes every such element as a date, so it is never left empty.
QString FilingDayText(double serial);
// The region class a form shows for the enterprise page's area code (344, 446, 158 or another).
QString RegionClassText(const QString& areaCode);
// The Shenzhen edition's reminder of the annual forms: the prepaid enterprise and local income
// tax (their sum) are to match the receipts.
QString PrepaidTaxHint(double prepaid);

// The BODY the report base wrote into a filing file's node (null when there is none).
_xmlNode* FilingBodyOf(_xmlNode* node);
// The frame of a report's filing file before its BODY: HEAD with the enterprise page's taxpayer
// id, the period from `start` to `end` and today (`annual`: the 18 elements of the annual forms,
// else these four; all empty without the page), and HEAD_AFFIX with the voucher kind's code.
void WriteFilingHead(const TRepEINFOData* info, _xmlNode* node, bool annual, double start, double end);
void WriteFilingHeadAffix(_xmlNode* node, const QString& voucherCode);

// The description of a report code among the plug-in's resources; null when it has none.
std::shared_ptr<const TFormDescription> FgnFormDescription(const QString& code);
// The report of a report index that has a description: its schedule's class, or a plain
// TFgnFormReport; null for a code without a description.
TCustomReport* NewFgnFormReport(IQvReports* reports, int index);

// A schedule with a class of its own registers it under its report code, in its own unit:
//   const TFgnFormClass<TReportB0000> RegisteredB0000("B0000");
using TFgnFormMaker = TCustomReport* (*)(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);
bool RegisterFgnFormClass(const char* code, TFgnFormMaker maker);
template <class T>
struct TFgnFormClass {
    explicit TFgnFormClass(const char* code)
    {
        RegisterFgnFormClass(code, [](IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
                                       -> TCustomReport* { return new T(reports, index, std::move(form)); });
    }
};

class TFgnFormReport : public TCustomReport {
public:
    TFgnFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    const TFormDescription& Form() const { return *m_views[0]; }
    // The form as the instance's view lays it out (the audit view when it is confirmed).
    const TFormDescription& View(const TQvReportData* data) const;
    TFgnFormData* FormData(const TQvReportData* data) const;

    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override;
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override;
    void Recalculate(TQvReportData* data) override;
    // What the user entered against a new form of the same period holding what the return gives
    // it (StoreGiven), by FormHoldsEntries; a schedule that keeps more than its form's cells adds
    // what it keeps.
    bool HoldsEntries(TQvReportData* data) override;

    // A cell's number (0 for no cell) and storing one (no computation follows). `index` is the
    // accessor column (BookIndex ...).
    double Number(const TQvReportData* data, int line, int index) const;
    void StoreNumber(TQvReportData* data, int line, int index, double value);
    double Named(const TQvReportData* data, const QString& name) const;
    void StoreNamed(TQvReportData* data, const QString& name, double value);
    QString Remark(const TQvReportData* data, int line) const;
    // The four rates of the enterprise page, or the defaults of the taxpayer's edition without it.
    std::array<double, 4> PageRates(TQvReportData* data);
    // The period of the form from its declaration.
    void StorePeriod(TQvReportData* data);
    // The lines whose declared and provisional figures hold the enterprise page's four rates
    // (enterprise applicable and actual, local applicable and actual); none for most forms.
    virtual std::optional<std::array<int, 4>> PageRateLines() const { return std::nullopt; }
    // Stores the page's rates into the rate lines, without a computation: what a form made
    // holds. A form whose rate lines take typing holds them as figures of its own, which the
    // user may type over; rates another form hands in are not the form's own.
    void StorePageRates(TQvReportData* data);
    // The page's rates changed (TReportEINFO::GiveRates, the one step by which they reach the
    // forms): a form holding them as figures of its own takes them and computes; the others do
    // nothing.
    void TakePageRates(TQvReportData* data);

protected:
    // A new instance's data: a schedule that keeps more than its form's cells makes its own.
    virtual TFgnFormData* NewFormData() const { return new TFgnFormData; }
    // Which computed cells the report computes now; the base: while the return is not confirmed
    // every one but the provisional figures' (which then follow the declared ones), once it is
    // confirmed only the provisional figures'.
    virtual bool Computes(TQvReportData* data, const TFormCellRef& ref);
    // After the computed cells and the pushes: the schedule's own rules. A value it stores into
    // another form may come back; the instance then computes again.
    virtual void AfterCompute(TQvReportData* data) {}
    // Whether LoadBook writes a cell the view shows (computed cells never).
    virtual bool WritesCell(TQvReportData* data, const TFormCellRef& ref) { return true; }
    // Whether the accessor SetFloat may store into a cell; the base: not on a read-only return.
    virtual bool MayStore(TQvReportData* data, int index) { return !IsReadOnly(data); }
    // Whether reading the block from the stream or the grid ends with a computation (most forms:
    // yes).
    virtual bool ComputesAfterReading() const { return true; }
    // Stores into a new instance of the form what the return gives this instance rather than the
    // user: the base, the page's rates into the rate lines.
    virtual void StoreGiven(TQvReportData* data, TFormInstance& fresh);
    // The first instance of the report with `code` in the instance's declaration.
    TQvReportData* Sibling(TQvReportData* data, const QString& code);
    // The remark list of the instance's texts, and taking the texts from a remark list (a
    // schedule that streams more than its form's block places the list itself).
    QByteArray RemarkListBytes(const TQvReportData* data) const;
    void TakeRemarks(TQvReportData* data, QIODevice* stream);

private:
    void StoreRates(TFormInstance& values, const std::array<int, 4>& lines, const std::array<double, 4>& rates) const;
    void WriteHeaderFields(TQvReportData* data, TF1Book* book, const TFormDescription& view);
    void WriteHead(TQvReportData* data, _xmlNode* node);
    void WriteBodies(TQvReportData* data, _xmlNode* body, std::int32_t kind);
    QString LeafText(TQvReportData* data, const TFormBodyLeaf& leaf, int line, int kind) const;
    std::array<std::shared_ptr<const TFormDescription>, 2> m_views;  // declaration view, audit view
};

// An annual main form (A, B): a new form, and the form of a declaration made from the previous
// year's, takes the declaration's period and the enterprise page's four rates into its rate
// lines (nothing of the previous year's form is carried over); a new period reaches it; shown,
// it offers the taxpayer's registration and the rate settings on the report toolbar.
class TAnnualFormReport : public TFgnFormReport {
public:
    TAnnualFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form,
                      std::array<int, 4> rateLines)
        : TFgnFormReport(reports, index, std::move(form)), m_rateLines(rateLines)
    {
    }
    void AllocData(TQvReportData* data) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    void PeriodChanged(TQvReportData* data) override { StorePeriod(data); }
    void ShowReport(TQvReportData* data) override;
    std::optional<std::array<int, 4>> PageRateLines() const override { return m_rateLines; }

private:
    std::array<int, 4> m_rateLines;
};

// The schedule's own data of an instance of the report `id` (null for another report's instance
// or one without data).
template <class TData>
TData* ScheduleDataOf(const TQvReportData* data, std::int32_t id)
{
    return data && data->Report && data->Report->GetCode() == id && data->Block
               ? static_cast<TData*>(static_cast<TFgnFormData*>(data->Block))
               : nullptr;
}

}  // namespace Fgn2004
