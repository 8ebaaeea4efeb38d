#include "UnitReportLedger.h"

#include "ReportActions.h"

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
