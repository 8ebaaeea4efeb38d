/*
 * Numbers the prompts and choices of all groups in one running sequence and works back from such a
 * number to its group. CreateActions lays the commands out in that order; Offer finds a group's
 * commands by it, and Choose recognises by it what was picked. The commands must exist before a
 * group can be offered, otherwise Offer leaves the cell's action item as it is.
 */
#include "CellPickList.h"

#include "DeclareIntf.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "UnitCustomDeclare.h"

#include <QCoreApplication>

namespace Fgn2004 {

namespace {
constexpr int PickImage = 71;
}  // namespace

// An earlier group takes one index for its prompt and one per choice: with groups of 3 and 2
// choices the prompts are 1 and 5, and a third group's would be 8.
int TCellPickList::PromptIndex(int group) const
{
    int index = 1;
    for (int g = 0; g < group; ++g)
        index += 1 + m_groups[g].Choices.size();
    return index;
}

int TCellPickList::GroupOfAction(int index) const
{
    for (int g = 0; g < m_groups.size(); ++g) {
        const int prompt = PromptIndex(g);
        if (index >= prompt && index <= prompt + m_groups[g].Choices.size())
            return g;
    }
    return -1;
}

void TCellPickList::CreateActions(TQvReportData* data, const std::function<void(TReportAction*)>& handler) const
{
    if (!data || !data->Actions)
        return;
    int index = 1;
    for (const TPickListGroup& group : m_groups) {
        QStringList texts{group.Prompt};
        texts += group.Choices;
        // The index runs on across the groups and has to stay in step with PromptIndex.
        for (int i = 0; i < texts.size(); ++i, ++index) {
            TReportAction* action =
                CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(), index,
                                   PickImage, true, false, i > 0, false, QChar(), texts[i], texts[i], texts[i]);
            action->OnExecute = handler;
        }
    }
}

void TCellPickList::Offer(TQvReportData* data, int group, const QString& current) const
{
    IDeclareEditWindow* window = EditWindowOf(data);
    TActionItemRec* item = window ? window->GetCellActionItem() : nullptr;
    if (!item || group < 0 || group >= m_groups.size() || !data->Actions)
        return;
    const auto action = [&](int index) -> TReportAction* {
        return index < data->Actions->size() ? static_cast<TReportAction*>(data->Actions->at(index)) : nullptr;
    };
    const int prompt = PromptIndex(group);
    if (!action(prompt))
        return;
    // The children of an earlier offer go first, or they would leak when the new list replaces
    // them.
    if (item->Children) {
        ClearActionItems(*item->Children, true);
        delete item->Children;
    }
    item->Children = new TActionItemList;
    // The prompt stands for the cell until a choice equal to its text is found below.
    item->Action = action(prompt);
    item->Children->append(NewActionItem(action(prompt), 0));
    item->Children->append(NewActionItem(nullptr, 0));
    for (int i = 1; i <= m_groups[group].Choices.size(); ++i) {
        TReportAction* choice = action(prompt + i);
        if (!choice)
            continue;
        choice->SetChecked(choice->Caption() == current);
        if (choice->Checked())
            item->Action = choice;
        item->Children->append(NewActionItem(choice, 0));
    }
}

bool TCellPickList::Choose(TReportAction* sender, TF1Book* book, int cellGroup) const
{
    if (!sender || !book)
        return false;
    const int group = GroupOfAction(sender->ActionIndex);
    // The prompt writes nothing, and a choice only goes into a cell of its own list.
    if (group < 0 || sender->ActionIndex == PromptIndex(group) || group != cellGroup)
        return false;
    const int row = book->Row();
    book->SetTextRC(row, book->Col(), sender->Caption());
    book->SetActiveCell(row + 1, book->Col());
    return true;
}

}  // namespace Fgn2004
