#include "UnitReportLedger.h"

#include "F1Book.h"
#include "NumberFormat.h"
#include "ReportActions.h"
#include "SheetNumber.h"

#include <QSignalBlocker>

namespace {

struct TLedgerTitle {
    const char16_t* Code;
    const char16_t* Prefix;
    const char16_t* Suffix;
};

// The ledgers kept per item carry the item in their title.
constexpr TLedgerTitle LedgerTitles[] = {
    {u"S0003", u"表⒊金额较大支出〔", u"〕分期税前扣除明细表"},
    {u"S0008", u"表⒏存货〔", u"〕税法与会计差异明细表"},
    {u"S0009", u"表⒐投资〔", u"〕税法与会计差异明细表"},
    {u"S0010", u"表⒑资产〔", u"〕税法与会计差异明细表"},
    {u"S0011", u"表⒒跌价或减值准备〔", u"〕税法与会计差异明细表"},
    {u"S0012", u"表⒓预提费用、预计负债〔", u"〕税法与会计差异明细表"},
};

}  // namespace

void TLedgerReport::ShowReport(TQvReportData* data)
{
    TFormReport::ShowReport(data);
    ShowLedgerCommand(this, data);
}

void TLedgerReport::HideReport(TQvReportData* data)
{
    TFormReport::HideReport(data);
    HideLedgerCommand(this, data);
}

void TLedgerReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    // The form's own hints (rows, the key column) go before the two that every ledger has.
    AddLedgerHints(data, messages);
    TFormReport::CheckReport(data, messages);
}

TFormCellRef TLedgerReport::ItemCell() const
{
    for (const TFormLine& line : Form().Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (Form().Columns[c].Text && line.Cells[c].Role == TFormRole::Entry)
                return {line.Number, c};
    return {};
}

QString TLedgerReport::InstanceTitle(const QString& item) const
{
    const QString code = ReportCodeText();
    for (const TLedgerTitle& title : LedgerTitles)
        if (code == title.Code && !item.trimmed().isEmpty())
            return QString::fromUtf16(title.Prefix) + item.trimmed() + QString::fromUtf16(title.Suffix);
    return ReportDisplayName();
}

void TLedgerReport::AfterCompute(TQvReportData* data)
{
    const TFormCellRef item = ItemCell();
    const TFormReportData* block = FormData(data);
    if (!block || item.Line == 0)
        return;
    const QString title = InstanceTitle(FormCellText(block->Values, item));
    if (title == data->Name)
        return;
    data->Name = title;
    if (TReportAction* show = GetAction(data, 0))
        show->SetCaption(title);
}

QString TReportS0900::SharesFormat(double value)
{
    return value > 1 || value <= 0.000001 ? QStringLiteral("0.000000") : QStringLiteral("0.000000%");
}

void TReportS0900::LoadBook(TQvReportData* data, TF1Book* book)
{
    TLedgerReport::LoadBook(data, book);
    FormatShares(data, book);
}

void TReportS0900::ShowCellHelp(TQvReportData* data)
{
    TLedgerReport::ShowCellHelp(data);
    FormatShares(data, WindowBook(data));
}

void TReportS0900::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TLedgerReport::EndEdit(data, editString, cancel);
    if (!cancel)
        FormatShares(data, WindowBook(data), &editString);
}

void TReportS0900::FormatShares(TQvReportData* data, TF1Book* book, QString* typed)
{
    const TFormReportData* block = FormData(data);
    const TFormList* list = Form().ShownList();
    if (!book || !block || !list || block->ShownRows.isEmpty())
        return;
    const int column = Form().Columns[Form().ColumnOf(QStringLiteral("d"))].SheetColumn;
    const int first = list->SectionFirstRow(0, block->ShownRows);
    // The formats are set through the selection, which is put back afterwards; the book tells
    // nobody of the moves meanwhile and is shown again once the formats are in place.
    const bool modified = book->Modified();
    const bool repaint = book->Repaint();
    const TF1RangeRef selected = book->SelectionEx(0);
    const int row = book->Row();
    const int col = book->Col();
    {
        const QSignalBlocker quiet(book);
        book->SetRepaint(false);
        for (int r = first; r < first + block->ShownRows[0]; ++r) {
            double value = book->NumberRC(r, column);
            // A number being typed counts by its size as written: the sheet reads it by the format
            // it finds ("2" in a cell shown as a percentage would be 2 %, "1" 1 %), so a ratio goes
            // to the sheet in per cent ("1" as "100%").
            const std::optional<double> number =
                typed && r == row && column == col ? ParseTypedNumber(*typed, QString()) : std::nullopt;
            if (number)
                value = *number;
            const QString format = SharesFormat(value);
            if (number && IsPercentFormat(format))
                *typed = ExactPercentText(*number);
            if (book->CellStyle(r, column).NumberFormat == format)
                continue;
            book->SetSelection(r, column, r, column);
            TF1CellFormat cell = book->GetCellFormat();
            cell.SetNumberFormat(format);
            book->SetCellFormat(cell);
        }
        book->SetActiveCell(row, col);
        book->SetSelection(selected.StartRow, selected.StartCol, selected.EndRow, selected.EndCol);
        book->SetModified(modified);
    }
    book->SetRepaint(repaint);
}
