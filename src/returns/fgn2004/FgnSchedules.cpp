/*
 * Works out one main-form line from two schedules found through the calling report, reaches item
 * names by translating an item number into a form line, and converts amounts between edits and
 * numbers. ItemLine serves both text accessors, so reading and writing a name always reach the
 * same cell. Remarks bypass it, their row being a form line already.
 */
#include "FgnSchedules.h"

#include "FgnConst.h"
#include "UnitLevyplanCommon.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace Fgn2004 {

namespace {

TQvReportData* FormOf(TFgnFormReport& report, TQvReportData* data, const char* code)
{
    return report.FindReportData(data, ReportIdOfIndex(ReportIndexOfCode(QLatin1String(code))));
}

double FigureOf(TQvReportData* data, int index, int line)
{
    return data && data->Report ? data->Report->GetFloat(data, index, line) : 0.0;
}

}  // namespace

void PushOtherBusinessProfit(TFgnFormReport& report, TQvReportData* data)
{
    if (report.IsReadOnly(data))
        return;
    TQvReportData* main = report.FindReportData(data, IdA0000);
    if (!main || !main->Report)
        return;
    TQvReportData* income = FormOf(report, data, "A0100");
    TQvReportData* cost = FormOf(report, data, "A0200");
    // With income 500 and expenditure 120 the line becomes 380; a larger expenditure gives a
    // negative profit.
    for (const int index : {BookIndex, DeclaredIndex})
        main->Report->SetFloat(main, index, 8, FigureOf(income, index, 3) - FigureOf(cost, index, 77));
}

// --- items of the user's own ------------------------------------------------------------------

int TItemFormReport::ItemLine(int item) const
{
    const int names = Form().ColumnOf(QStringLiteral("n"));
    int count = 0;
    // Only lines whose name cell is an entry are counted, so item 2 is the second such line
    // whatever its line number. An item below 1, or a form without the column, falls through to 0.
    for (const TFormLine& line : Form().Lines)
        if (names >= 0 && line.Cells[names].Role == TFormRole::Entry && ++count == item)
            return line.Number;
    return 0;
}

QString TItemFormReport::GetText(TQvReportData* data, std::int32_t kind, std::int32_t row)
{
    if (kind == 1)
        return Remark(data, row);
    const TFgnFormData* block = FormData(data);
    const int line = kind == 0 ? ItemLine(row) : 0;
    return block && line > 0 ? FormCellText(block->Values, {line, Form().ColumnOf(QStringLiteral("n"))}) : QString();
}

void TItemFormReport::SetText(TQvReportData* data, std::int32_t kind, std::int32_t row, const QString& text)
{
    if (kind == 1) {
        TFgnFormReport::SetText(data, kind, row, text);
        return;
    }
    TFgnFormData* block = FormData(data);
    const int line = kind == 0 ? ItemLine(row) : 0;
    if (block && line > 0 && !IsReadOnly(data))
        SetFormCellText(block->Values, {line, Form().ColumnOf(QStringLiteral("n"))}, text);
}

// --- the dialogs' amount edits ---------------------------------------------------------------------

QLineEdit* NewAmountEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,15}(\\.\\d{0,2})?")), edit));
    return edit;
}

double AmountOf(const QLineEdit* edit) { return edit->text().toDouble(); }

QString AmountEditText(double value)
{
    QString text = FilingNumberText(value, 2);
    // The test for a point protects the zeros of whole numbers: 100.00 shrinks to 100 and stops
    // there, 12.50 becomes 12.5, and 0.00 becomes 0, which is then shown as nothing.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text == u"0" ? QString() : text;
}

}  // namespace Fgn2004
