/*
 * Carries the industry class and the number of employees between the schedule's data, its sheet
 * and the declaration. The data holds the class as a number while the sheet shows a text: LoadBook
 * turns the number into the text and ReadBook turns it back. The commands, the cell's button and
 * EndEdit work on the text alone, so a choice reaches the data only when the book is read.
 * Employees come from the header in AllocData and go back to it in AfterCompute.
 */
#include "UnitReportB0100.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "UnitLevyplan.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The industry cell: row 51, column C.
constexpr int IndustryRow = 51;
constexpr int ValueColumn = 3;

// The report's own commands beside command 0.
constexpr int CmdChooseIndustry = 1;
// The command numbers are not the class numbers: command 2 stands for class 1 and command 3 for
// class 2. The two meet only through the text in the cell.
constexpr int CmdIndustrial = 2;
constexpr int CmdOther = 3;
constexpr int ImageIndustry = 71;

// This text and the next serve as cell content, as command caption and as the key ReadBook and
// EndEdit compare with, so every use has to take them from here.
const QString& IndustrialText()
{
    static const QString text = QStringLiteral("工业企业");
    return text;
}
const QString& OtherText()
{
    static const QString text = QStringLiteral("其他企业");
    return text;
}

// A number that is neither class, such as 0, gives an empty text and so a blank cell, which
// ReadBook turns back into 0.
QString ClassText(int industryClass)
{
    return industryClass == TReportB0100::IndustrialClass ? IndustrialText()
           : industryClass == TReportB0100::OtherClass    ? OtherText()
                                                          : QString();
}

// The industry class of a long industry code (the header's), by its section.
int IndustryClassOfLongCode(const QString& longCode)
{
    // The first two characters decide: a code beginning with "03" is industrial, one beginning
    // with "05" is not. An empty code also falls to the other class, so the result is 1 or 2,
    // never 0.
    const QString section = longCode.left(2);
    return section == u"02" || section == u"03" || section == u"04" ? TReportB0100::IndustrialClass : TReportB0100::OtherClass;
}

}  // namespace

int TReportB0100::IndustryClassOfCode(const QString& shortCode) { return IndustryClassOfLongCode(ChangeShorTradeCodeToLong(shortCode)); }

// The stored class counts as the proposal while it equals the class of the held code. With a held
// code in section "03" a stored 1 is replaced by the class of the new code, while a stored 2
// stays. A stored 0 matches no code and stays too.
void TReportB0100::FollowIndustry(TQvReportData* data, const QString& heldCode, const QString& shortCode)
{
    if (FormData(data) && Value(data, IndustryLine).AsDouble() == IndustryClassOfLongCode(heldCode))
        Store(data, IndustryLine, 0, TFormValue::OfRatio(IndustryClassOfCode(shortCode)));
}

void TReportB0100::AllocData(TQvReportData* data)
{
    TFormReport::AllocData(data);
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!header)
        return;
    // The employees of the declaration and the industry class of the taxpayer's industry code.
    Store(data, EmployeesLine, 0, TFormValue::OfRatio(header->Employees));
    // A missing taxpayer or parameter set is passed on as an empty code.
    const TTaxpayerRec* taxpayer = data->Declare->Taxpayer;
    const QString code = taxpayer && taxpayer->Params ? taxpayer->Params->GetValueText(QStringLiteral("GBHY")) : QString();
    Store(data, IndustryLine, 0, TFormValue::OfRatio(IndustryClassOfCode(code)));
}

void TReportB0100::AfterCompute(TQvReportData* data)
{
    // The header takes whole employees: the cast drops a fraction, so 12.7 becomes 12.
    if (TDeclareHeaderRec* header = HeaderOf(data->Declare))
        header->Employees = static_cast<std::int32_t>(Value(data, EmployeesLine).AsDouble());
}

void TReportB0100::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    // The class text is put in after the base class has filled the sheet. Clearing the modified
    // flag keeps this filling from counting as an edit by the user.
    book->SetTextRC(IndustryRow, ValueColumn, ClassText(static_cast<int>(Value(data, IndustryLine).AsDouble())));
    book->SetModified(false);
}

void TReportB0100::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::ReadBook(data, book);
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data))
        return;
    // Blank gives 0, the industrial text 1 and any other text 2. A read-only or confirmed report
    // returns before this and keeps its stored class.
    const QString text = book->TextRC(IndustryRow, ValueColumn).trimmed();
    Store(data, IndustryLine, 0,
          TFormValue::OfRatio(text.isEmpty() ? 0 : text == IndustrialText() ? IndustrialClass : OtherClass));
}

QString TReportB0100::GetText(TQvReportData* data, std::int32_t, std::int32_t row)
{
    // The column is ignored, and lines other than these two give an empty text. The industry comes
    // out as a two-digit code, "01" for class 1 and "02" for every other value, 0 included.
    if (!FormData(data))
        return QString();
    if (row == EmployeesLine)
        return QString::number(static_cast<std::int64_t>(Value(data, EmployeesLine).AsDouble()));
    if (row == IndustryLine)
        return Value(data, IndustryLine).AsDouble() == IndustrialClass ? QStringLiteral("01") : QStringLiteral("02");
    return QString();
}

void TReportB0100::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    TFormReport::SetFloat(data, col, row, value);
    // A value handed in shows at once in the shown form (a sum line shows its formula).
    TF1Book* book = data && data->Active ? WindowBook(data) : nullptr;
    if (!book || IsReadOnly(data) || IsConfirmed(data))
        return;
    // Writing the cell may mark the book as modified, so the flag is put back to what it was:
    // edits already pending stay marked, and a value handed in adds no mark.
    const bool modified = book->Modified();
    WriteCell(data, book, {row, 0});
    book->SetModified(modified);
}

void TReportB0100::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    // The tip is given only while the schedule is the active report.
    if (checks.Active() && data->Active)
        checks.Tip(QStringLiteral("根据企业基本信息初始化产生本表的所属行业和从业人数不一定准确，你可以重新调整修改。"));
}

void TReportB0100::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // The caption is more than a label: ExecuteAction writes it into the cell and ShowCellHelp
    // compares it with the cell's text. The handler captures this report, which must therefore
    // outlive its actions.
    const auto add = [&](int index, const QString& caption, bool enabled) {
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                                   QKeySequence(), index, ImageIndustry, true, false, enabled, false,
                                                   QChar(), caption, caption, caption);
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    };
    // Created disabled, as it only serves as the prompt in the cell's button; ExecuteAction does
    // nothing of its own for it.
    add(CmdChooseIndustry, QStringLiteral("请选择所属行业类型"), false);
    add(CmdIndustrial, IndustrialText(), true);
    add(CmdOther, OtherText(), true);
}

void TReportB0100::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    if (!sender || (sender->ActionIndex != CmdIndustrial && sender->ActionIndex != CmdOther))
        return;
    TQvReportData* data = sender->ReportData;
    TF1Book* book = data && data->Active ? WindowBook(data) : nullptr;
    if (!book || IsReadOnly(data))
        return;
    // The command names the industry: it goes into the industry cell, whichever cell is current.
    book->SetTextRC(IndustryRow, ValueColumn, sender->Caption());
    // Both commands are set, so that ticking one clears the other.
    for (int index : {CmdIndustrial, CmdOther})
        if (TReportAction* action = GetAction(data, index))
            action->SetChecked(index == sender->ActionIndex);
}

void TReportB0100::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    TF1Book* book = WindowBook(data);
    TActionItemRec* item = window ? window->GetCellActionItem() : nullptr;
    if (!item || !book || book->Row() != IndustryRow || book->Col() != ValueColumn)
        return;
    // The cell's button offers the two industries; the one the cell holds is ticked.
    const QString text = book->TextRC(IndustryRow, ValueColumn).trimmed();
    item->Children = new TActionItemList;
    item->Children->append(NewActionItem(GetAction(data, CmdChooseIndustry), 0));
    item->Children->append(NewActionItem(nullptr, 0));
    // The prompt is the button's action until the loop finds a command whose caption equals the
    // cell's text; with a blank cell it remains.
    item->Action = GetAction(data, CmdChooseIndustry);
    for (int index : {CmdIndustrial, CmdOther}) {
        TReportAction* action = GetAction(data, index);
        if (!action)
            continue;
        item->Children->append(NewActionItem(action, 0));
        action->SetChecked(action->Caption() == text);
        if (action->Caption() == text)
            item->Action = action;
    }
}

// Limits what is typed into the industry cell to the two known texts. Other cells, and an edit the
// base class has cancelled, pass untouched.
void TReportB0100::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::EndEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    if (cancel || !book || book->Row() != IndustryRow || book->Col() != ValueColumn)
        return;
    // Surrounding blanks are tolerated here because ReadBook trims as well. An empty entry matches
    // neither text and brings up the question too.
    const QString entry = editString.trimmed();
    if (entry == IndustrialText() || entry == OtherText())
        return;
    const auto answer = AskWarning(QApplication::activeWindow(),
                                   QStringLiteral("输入的数据无效！\r\n本数据项目仅允许输入“工业企业”或“其他企业”２种数据类型。\r\n\r\n"
                                                  "选择〔是〕系统将自动修改输入内容为“其他企业”；\r\n"
                                                  "选择〔否〕系统将直通修改输入内容为“工业企业”。"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The edit is not cancelled but its text replaced: Yes gives the other class, any other answer
    // the industrial one.
    editString = answer == QMessageBox::Yes ? OtherText() : IndustrialText();
}
