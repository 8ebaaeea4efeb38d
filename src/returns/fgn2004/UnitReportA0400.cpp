// The fixed-asset depreciation schedule (A04): what its description cannot say. The category
// column shows the form's own category where the user wrote none; a new declaration made from
// last year's takes last year's closing cost as its opening cost, and last year's categories;
// the check compares the declared depreciation with the average cost (the composite rate).
#include "F1Book.h"
#include "FgnForms.h"
#include "ReportChecks.h"

namespace Fgn2004 {

namespace {

const QString OpeningCost = QStringLiteral("c");
const QString ClosingCost = QStringLiteral("f");
const QString DeclaredDepreciation = QStringLiteral("h");
constexpr int TotalLine = 11;

}  // namespace

class TReportA0400 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    // Written categories replace the form's; an empty one leaves the form's caption in view (and
    // reading the grid back keeps what is shown).
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::LoadBook(data, book);
        const TFgnFormData* block = FormData(data);
        if (!book || !block)
            return;
        const TFormDescription& view = View(data);
        const int category = view.ColumnOf(QStringLiteral("n"));
        for (const TFormLine& line : view.Lines)
            if (view.Cell({line.Number, category}) && view.Cell({line.Number, category})->Role == TFormRole::Entry
                && FormCellText(block->Values, {line.Number, category}).trimmed().isEmpty())
                book->SetTextRC(line.Row, view.SheetColumnOf({line.Number, category}), line.Caption);
    }

    // A category that shows the form's own caption, as the sheet does for one the user left
    // empty, is none the user typed.
    bool HoldsEntries(TQvReportData* data) override
    {
        TFgnFormData* block = FormData(data);
        if (!block)
            return false;
        const TFormInstance kept = block->Values;
        const TFormDescription& form = Form();
        const int category = form.ColumnOf(QStringLiteral("n"));
        for (const TFormLine& line : form.Lines)
            if (FormCellText(block->Values, {line.Number, category}).trimmed() == line.Caption.trimmed())
                SetFormCellText(block->Values, {line.Number, category}, QString());
        const bool holds = TFgnFormReport::HoldsEntries(data);
        block->Values = kept;
        return holds;
    }

    // Last year's closing cost is this year's opening cost; the categories come along.
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        const TFgnFormData* from = FormData(source);
        TFgnFormData* to = FormData(dest);
        if (!from || !to || source->Report != dest->Report)
            return;
        const TFormDescription& form = Form();
        const int opening = form.ColumnOf(OpeningCost);
        const int closing = form.ColumnOf(ClosingCost);
        const int category = form.ColumnOf(QStringLiteral("n"));
        for (const TFormLine& line : form.Lines) {
            SetFormCellValue(form, to->Values, {line.Number, opening}, FormCellValue(form, from->Values, {line.Number, closing}));
            if (form.Cell({line.Number, category}) && form.Cell({line.Number, category})->Role == TFormRole::Entry)
                SetFormCellText(to->Values, {line.Number, category}, FormCellText(from->Values, {line.Number, category}));
        }
        Recalculate(dest);
    }

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        const TFgnFormData* block = FormData(data);
        if (!checks.Active() || !block)
            return;
        const TFormDescription& form = Form();
        const auto total = [&](const QString& column) {
            return FormCellValue(form, block->Values, {TotalLine, form.ColumnOf(column)}).AsDouble();
        };
        double sum = 0;
        for (const QString& column : {QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                                      QStringLiteral("g"), QStringLiteral("h")})
            sum += total(column);
        if (std::abs(sum) < 0.01) {
            checks.Doubt(QStringLiteral("未填列相应的固定资产折旧情况数据。"));
            return;
        }
        const double average = (total(OpeningCost) + total(ClosingCost)) / 2;
        if (std::abs(average) < 0.01)
            return;
        const double rate = total(DeclaredDepreciation) / average * 100;
        const QString text = QString::asprintf("当前固定资产综合折旧率为%0.2f％。", rate);
        if (rate >= 50)
            checks.Error(text + QStringLiteral("折旧率偏大。"));
        else if (rate >= 20)
            checks.Doubt(text + QStringLiteral("折旧率较大，请确认数据是否正确。"));
        else if (IsConfirmed(data))
            checks.Hint(text);
    }
};

namespace {
const TFgnFormClass<TReportA0400> Registered("A0400");
}

}  // namespace Fgn2004
