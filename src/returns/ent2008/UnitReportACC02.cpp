/*
 * Carries three yes/no answers between the first bytes of the data block, tick cells on the sheet
 * and the filed XML. Loading draws the ticks from the bytes and reading turns the ticks back into
 * bytes; in between, the sheet alone holds what the user chose. A double-click or a command from
 * the cell's drop-down changes only the ticks and marks the book modified, so a new answer reaches
 * the XML only after ReadBook has run. Each override also runs the base class version: ReadBook
 * calls it last, the others first.
 */
#include "UnitReportACC02.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QCoreApplication>
#include <libxml/tree.h>

namespace {

// The tick cells: "是" in D, "否" in F of the rows 2 (documentation) and 4 (cost sharing); the
// exemption has only D3.
constexpr int YesColumn = 4;
constexpr int NoColumn = 6;
constexpr int FirstQuestionRow = 2;
constexpr int ExemptRow = 3;
constexpr int LastQuestionRow = 4;

// ExecuteAction accepts CmdYes to CmdClear as one range, so these three must stay next to each
// other.
enum : int { CmdChoose = 1, CmdYes = 2, CmdNo = 3, CmdClear = 4 };

}  // namespace

// With no block, or a block too short to hold the byte, the question reads as 0, not answered.
std::uint8_t TReportACC02::Answer(const TQvReportData* data, TQuestion question) const
{
    const TFormReportData* block = FormData(data);
    return block && block->Values.Bytes.size() > question ? std::uint8_t(block->Values.Bytes[question]) : 0;
}

void TReportACC02::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    // Drawing stored answers is not an edit, so the flag is put back afterwards to what it was
    // before the ticks were set.
    const bool modified = book->Modified();
    for (int row = FirstQuestionRow; row <= LastQuestionRow; ++row) {
        // The row gives the question: row 2 is PreparedDocs (0), row 3 DocsExempt (1) and row 4
        // CostSharing (2). ReadBook uses the same offset for the bytes.
        const std::uint8_t answer = Answer(data, TQuestion(row - FirstQuestionRow));
        SetBookCheckCell(book, YesColumn, row, answer == 1);
        if (row != ExemptRow)
            SetBookCheckCell(book, NoColumn, row, answer == 2);
    }
    book->SetModified(modified);
}

void TReportACC02::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    // On a read-only or confirmed report the stored answers stay as they are, whatever the sheet
    // shows.
    if (block && book && !IsReadOnly(data) && !IsConfirmed(data)) {
        for (int row = FirstQuestionRow; row <= LastQuestionRow; ++row) {
            // The tick in D wins; F is looked at only when D is empty. With only F4 ticked,
            // Bytes[2] becomes 2; with only D3 ticked, Bytes[1] becomes 1. The exemption can give
            // just 0 or 1.
            std::uint8_t answer = IsBookCellChecked(book, YesColumn, row) ? 1 : 0;
            if (!answer && row != ExemptRow && IsBookCellChecked(book, NoColumn, row))
                answer = 2;
            block->Values.Bytes[row - FirstQuestionRow] = char(answer);
        }
    }
    // Runs after the bytes are stored, so the base class already finds the new answers in the
    // block.
    TFormReport::ReadBook(data, book);
}

TF1Book* TReportACC02::QuestionBook(TQvReportData* data) const
{
    TF1Book* book = WindowBook(data);
    // The accepted area is wider than the tick cells. ExecuteAction takes only the row from it, so
    // a command works from column A as well as from D.
    return book && data->Active && book->Row() >= FirstQuestionRow && book->Row() <= LastQuestionRow
                   && book->Col() >= 1 && book->Col() <= NoColumn
               ? book
               : nullptr;
}

void TReportACC02::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::StartEdit(data, editString, cancel);
    TF1Book* book = QuestionBook(data);
    if (!book || IsReadOnly(data))
        return;
    const int row = book->Row();
    const int col = book->Col();
    // The tick cells are D2, F2, D3, D4 and F4; F3 is left out because the exemption has no 否.
    const bool tickCell = col == YesColumn || (col == NoColumn && row != ExemptRow);
    if (!tickCell)
        return;
    // A tick cell is never typed into: a double-click ticks or unticks it, and 是 and 否 exclude
    // each other.
    cancel = true;
    // The partner cell takes the old state of the clicked one. With D2 ticked, a double-click on
    // D2 clears it and ticks F2; with both empty, it ticks D2 and leaves F2 empty. A pair thus
    // ends with exactly one tick, and CmdClear is the way back to none.
    const bool was = IsBookCellChecked(book, col, row);
    SetBookCheckCell(book, col, row, !was);
    if (row != ExemptRow)
        SetBookCheckCell(book, col == YesColumn ? NoColumn : YesColumn, row, was);
    book->SetModified(true);
}

void TReportACC02::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // The first entry is disabled and has no letter: it serves as the heading of the drop-down and
    // as the cell's action while nothing is answered.
    const struct {
        int Index;
        const char16_t* Text;
        char16_t Letter;
        int Image;
        bool Enabled;
    } commands[] = {{CmdChoose, u"请选择", 0, 13, false},
                    {CmdYes, u"是", u'Y', 122, true},
                    {CmdNo, u"否", u'N', 124, true},
                    {CmdClear, u"清除", u'C', 123, true}};
    for (const auto& c : commands) {
        const QString text = QString::fromUtf16(c.Text);
        AddOwnAction(data, c.Index, text, text, c.Image, c.Enabled, c.Letter ? QChar(c.Letter) : QChar());
    }
}

void TReportACC02::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || sender->ActionIndex < CmdYes || sender->ActionIndex > CmdClear || IsReadOnly(data))
        return;
    TF1Book* book = QuestionBook(data);
    if (!book)
        return;
    const int row = book->Row();
    const bool pair = row != ExemptRow;
    // One comparison per cell covers all three commands: CmdClear equals neither CmdYes nor CmdNo,
    // so both ticks go. In the exemption row CmdNo and CmdClear do the same, as there is only D3
    // to untick.
    SetBookCheckCell(book, YesColumn, row, sender->ActionIndex == CmdYes);
    if (pair)
        SetBookCheckCell(book, NoColumn, row, sender->ActionIndex == CmdNo);
    book->SetModified(true);
    book->SetActiveCell(row + 1, book->Col());
}

void TReportACC02::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TActionItemRec* item = window && !IsReadOnly(data) && QuestionBook(data) ? window->GetCellActionItem() : nullptr;
    if (!item)
        return;
    TF1Book* book = WindowBook(data);
    const int row = book->Row();
    const bool yes = IsBookCellChecked(book, YesColumn, row);
    // The exemption has no unanswered state: an unticked D3 is shown as 否.
    const bool no = row == ExemptRow ? !yes : IsBookCellChecked(book, NoColumn, row);
    TReportAction* choose = GetAction(data, CmdChoose);
    TReportAction* yesAction = GetAction(data, CmdYes);
    TReportAction* noAction = GetAction(data, CmdNo);
    yesAction->SetChecked(yes);
    noAction->SetChecked(no);
    item->Children = new QList<TActionItemRec*>;
    item->Children->append(NewActionItem(choose, 0));
    item->Children->append(NewActionItem(nullptr, 0));
    item->Children->append(NewActionItem(yesAction, 0));
    item->Children->append(NewActionItem(noAction, 0));
    // Clearing is offered only for a pair that has a tick; in the exemption row 否 already does it.
    if (row != ExemptRow && (yes || no)) {
        item->Children->append(NewActionItem(nullptr, 0));
        item->Children->append(NewActionItem(GetAction(data, CmdClear), 0));
    }
    // The cell's own action shows the current answer, and the heading stands in when there is
    // none.
    item->Action = no ? noAction : yes ? yesAction : choose;
}

std::int32_t TReportACC02::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    const std::int32_t result = TFormReport::WriteXml(data, node, reserved);
    if (!node || !FormData(data))
        return result;
    // The answers stand before the lines; an unanswered question is filed as 否.
    xmlNode* answers = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("szxx"));
    // An empty element has no first child to stand before, so the new node is then simply added.
    if (node->children)
        xmlAddPrevSibling(node->children, answers);
    else
        xmlAddChild(node, answers);
    const auto yesNo = [&](TQuestion q) { return Answer(data, q) == 1 ? QStringLiteral("Y") : QStringLiteral("N"); };
    SetXmlChildText(answers, "bndSfzbtqzl", yesNo(PreparedDocs));
    SetXmlChildText(answers, "bndMczbtqzl", yesNo(DocsExempt));
    SetXmlChildText(answers, "bndSfqdcbftxy", yesNo(CostSharing));
    return result;
}
