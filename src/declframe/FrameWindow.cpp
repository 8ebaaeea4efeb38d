// The declaration in its edit window: the 35 commands' states and dispatch, the menus and
// toolbars, the report panel and the delete command of an added report.
#include "FrameDeclare.h"

#include "DeclareCommands.h"
#include "EditWindowIntf.h"
#include "LossSchedule.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <algorithm>

namespace {

std::int32_t CodeOf(TQvReportData* data) { return data->Report->GetDataCode(data); }

// Runs the show command of a report instance; nothing without one.
void ShowInstance(TQvReportData* data)
{
    // Action 0 of a report is its show command. It runs only when enabled and visible, so a null
    // report, a missing action or a hidden one ends here without effect.
    IReportAction* show = data ? data->Report->GetAction(data, 0) : nullptr;
    if (show && show->Enabled() && show->Visible())
        show->Execute();
}

}  // namespace

TReportAction* TFrameDeclare::GetAction(TDeclareRec* decl, std::int32_t index)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    // Gives null until the declaration's data is loaded; after that CommandAt looks the index up
    // in the list that CreateDeclareActions filled.
    return header ? CommandAt(header->DeclareActions, index) : nullptr;
}

void TFrameDeclare::BuildEditWindow(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!window || !header)
        return;
    // The commands must exist before anything below runs: the images are numbered on them, and the
    // panel and the menus take their items from this same list.
    CreateDeclareActions(decl);
    // The plug-in's own images are numbered from the window's image base.
    NumberCommandImages(header->DeclareActions, window);
    UpdateActionStates(decl);
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList) {
            // No report is shown in the new window yet, so each starts as inactive. CreateActions
            // has to come before BuildReportTree, because AddShowItems leaves out a report that
            // has no show command.
            data->Active = 0;
            data->Report->CreateActions(data);
        }
    window->SetReportListHidden(false);
    BuildReportTree(decl, window->GetReportGroups());
    const TCommandLayout layout = CommandLayout();
    TReportActionList* c = header->DeclareActions;
    FillCommandItems(window->GetSystemMenuItems(), c, layout.SystemMenu);
    FillCommandItems(window->GetEditMenuItems(), c, layout.EditMenu);
    FillCommandItems(window->GetViewMenuItems(), c, {});
    FillCommandItems(window->GetHelpMenuItems(), c, layout.HelpMenu);
    FillCommandItems(window->GetMainToolbarItems(), c, layout.MainToolbar);
    FillCommandItems(window->GetReportToolbarItems(), c, {cmdRefresh, CommandSeparator});
    // Comes after BuildReportTree, which has sorted the reports, so the default choice is the one
    // with the lowest code. A declaration without reports opens with none shown.
    if (TQvReportData* first = FirstShownReport(decl))
        ActivateReport(first);
    RebuildCommandTrees(window);
}

TQvReportData* TFrameDeclare::FirstShownReport(TDeclareRec* decl)
{
    return decl->ReportDataList && !decl->ReportDataList->isEmpty() ? decl->ReportDataList->first() : nullptr;
}

void TFrameDeclare::BuildReportTree(TDeclareRec* decl, TReportGroupList* list)
{
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!list || !header)
        return;
    const QList<TReportGroupDef> defs = ReportGroupDefs();
    QList<TReportGroupRec*> records;
    // The group commands are kept in the header and the group records in the caller's list. The
    // first call makes both; a later call reuses the commands and builds only new records around
    // them, so the commands are not made twice.
    if (!header->ReportGroups) {
        header->ReportGroups = new TReportActionList;
        for (int g = 0; g < defs.size(); ++g) {
            const TReportGroupDef& d = defs[g];
            records.append(NewReportGroup(qApp, header->ReportGroups, g, d.Image, d.MenuChar, d.Short, d.Caption, d.Hint,
                                          true, true));
            // The group's command was just added at the end of the list; it is tied to its
            // declaration here.
            static_cast<TReportAction*>(header->ReportGroups->last())->DeclareData = decl;
        }
    } else {
        // The old records go before new ones are appended, otherwise every group would stand in
        // the panel twice.
        ClearReportGroups(*list);
        for (TCustomReportAction* action : *header->ReportGroups) {
            auto* record = new TReportGroupRec;
            record->Index = action->ActionIndex;
            record->Action = static_cast<TReportAction*>(action);
            record->Items = new TActionItemList;
            records.append(record);
        }
    }
    QList<int> which;
    for (int g = 0; g < records.size(); ++g) {
        // A null entry in the list stands for a line, so places and indexes can differ. With three
        // groups and a line before the third, the list holds 0, 1, null, 2, and group 2 sits at
        // place 3.
        if (g < defs.size() && defs[g].SeparatorBefore)
            list->append(nullptr);
        list->append(records[g]);
        which.append(g);
    }
    RebuildReportGroups(decl, list, which);
}

void TFrameDeclare::RebuildReportGroups(TDeclareRec* decl, TReportGroupList* groups, const QList<int>& which)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !groups || !FrameHeaderOf(decl))
        return;
    // Searches by Index and steps over the null entries, since a group's place in the list is not
    // its index. An index without a group gives null and is skipped by both loops.
    auto findGroup = [&](int index) -> TReportGroupRec* {
        for (TReportGroupRec* g : *groups)
            if (g && g->Index == index)
                return g;
        return nullptr;
    };
    // Only the groups named in `which` are emptied and filled again. The others keep their items
    // in the old order, although the sort below reorders the declaration's whole list.
    for (int index : which)
        if (TReportGroupRec* g = findGroup(index); g && g->Items)
            ClearActionItems(*g->Items, false);
    // The sort is stable, so several instances with the same code keep their relative order: codes
    // 30, 10 (a), 10 (b) become 10 (a), 10 (b), 30. Places in the list noted earlier may no longer
    // hold.
    if (decl->ReportDataList)
        std::stable_sort(decl->ReportDataList->begin(), decl->ReportDataList->end(),
                         [](TQvReportData* a, TQvReportData* b) { return CodeOf(a) < CodeOf(b); });
    for (int index : which)
        if (TReportGroupRec* g = findGroup(index); g && g->Items) {
            FillReportGroup(decl, g);
            window->UpdateReportGroup(g);
        }
}

void TFrameDeclare::AddCommandItem(TDeclareRec* decl, TReportGroupRec* group, int command, int level)
{
    // A negative command makes an item without an action, which stands for a line; AddShowItems
    // draws its lines this way too.
    group->Items->append(NewActionItem(command < 0 ? nullptr : GetAction(decl, command), level));
}

void TFrameDeclare::AddShowItems(TDeclareRec* decl, TReportGroupRec* group, const QList<TQvReportData*>& reports,
                                 const std::function<bool(std::int32_t)>& separatorBefore)
{
    int position = 0;
    for (TQvReportData* data : reports) {
        TReportAction* show = OwnAction(data->Report->GetAction(data, 0));
        // A report without a show command takes neither a line nor a number, so the numbering has
        // no gaps.
        if (!show)
            continue;
        if (separatorBefore && separatorBefore(CodeOf(data)))
            AddCommandItem(decl, group, CommandSeparator);
        // The count starts anew with each call and runs on across lines: the first report gets 1,
        // the tenth 0, the eleventh A.
        show->SetMenuChar(GroupMenuChar(position++));
        group->Items->append(NewActionItem(show, 0));
    }
}

void TFrameDeclare::UpdateActionStates(TDeclareRec* decl)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return;
    // Makes sure the commands are there, since the three image changes below use CommandAt's
    // result without testing it.
    CreateDeclareActions(decl);
    TReportActionList* commands = header->DeclareActions;
    const bool w = GetRightsLevel(decl) >= QvRightsReadWrite;
    const bool d = GetRightsLevel(decl) >= QvRightsDeclare;  // may declare and confirm
    // The status decides which status commands show. When declared, the undo of declaring and the
    // confirmation are visible and declaring is hidden; when confirmed, only the undo of
    // confirming remains. The rights in `d` then decide whether they are enabled.
    const int s = GetDeclareStatus(decl);
    const bool p = HasPrinter();
    // The option sets' commands apply to an A-class return being filled in.
    const bool open = header->CollectionType != u"B" && s == QvStatusUndeclared;
    auto set = [&](int index, bool visible, bool enabled) {
        if (TReportAction* a = CommandAt(commands, index)) {
            a->SetVisible(visible);
            a->SetEnabled(enabled);
        }
    };
    for (int i : {cmdOpen, cmdUnused3, cmdInvestmentLosses, cmdOnlineSupport, cmdUnused34})
        set(i, false, false);
    set(cmdProperties, true, true);
    set(cmdTaxpayer, true, true);
    set(cmdSave, true, w);
    set(cmdDiscard, true, w);
    set(cmdDeclare, s < QvStatusDeclared, d && s < QvStatusDeclared);
    set(cmdUndoDeclared, s == QvStatusDeclared, d && s == QvStatusDeclared);
    set(cmdConfirm, s == QvStatusDeclared, d && s == QvStatusDeclared);
    set(cmdUndoConfirmed, s == QvStatusConfirmed, d && s == QvStatusConfirmed);
    // Page set-up, preview and the print dialog (which also writes PDF files) need no printer;
    // the images tell whether one is installed.
    for (int i = cmdPageSetup; i <= cmdPrintAll; ++i)
        set(i, true, w);
    CommandAt(commands, cmdPrint)->SetImageIndex(p ? 26 : 28);
    CommandAt(commands, cmdPrintDialog)->SetImageIndex(p ? 26 : 28);
    CommandAt(commands, cmdPrintAll)->SetImageIndex(p ? 27 : 28);
    set(cmdRefresh, true, w);
    set(cmdExportExcel, true, w);
    // Shown but disabled on every run. Nothing in this method enables them, so a state set
    // elsewhere lasts only until the next update.
    for (int i : {cmdImportExcel, cmdInsertRow, cmdDeleteRow})
        set(i, true, false);
    set(cmdStatementsStyle, open, w && open);
    // The loss-history commands are offered exactly while the loss schedule takes its losses
    // from the history; a kind without the schedule leaves them as they were made.
    if (LossScheduleId() != 0) {
        const bool lossHistory = IsLossHistoryEntry(FindReportData(decl, LossScheduleId()));
        for (int i : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
            set(i, lossHistory, lossHistory);
    }
    // Adding and clearing exclude each other: while `open` holds, RelatedParty 0 shows the add
    // command and 1 the clear command. Once the return is declared or is B-class, both are hidden.
    const bool related = header->RelatedParty == 1;
    set(cmdNewForeignInvestment, open && related, open && related);
    set(cmdDeleteForeignInvestment, open && related, false);
    set(cmdAddRelatedParty, open && !related, w && open && !related);
    set(cmdClearRelatedParty, open && related, w && open && related);
    set(cmdAddStatements, open && header->StatementsKind == 0, w && open && header->StatementsKind == 0);
    set(cmdClearStatements, open && header->StatementsKind != 0, w && open && header->StatementsKind != 0);
    set(cmdNewLedger, open, open);
    set(cmdDeleteLedger, open, false);
    // On the first opening the states are set before the panel exists, so there are no group
    // commands to update yet.
    if (header->ReportGroups)
        UpdateGroupStates(decl);
}

void TFrameDeclare::ExecuteReportAction(TReportAction* action)
{
    TDeclareRec* decl = CommandDeclare(action);
    if (!decl || !CarriesOutCommand(action->ActionIndex))
        return;
    // The window's commands get the first chance; one that is carried out there never reaches the
    // switch.
    if (RunWindowCommand(decl, action)) {
        RefreshDeclareCaption(decl);
        return;
    }
    switch (action->ActionIndex) {
    case cmdOpen: OpenDeclare(decl); break;
    case cmdProperties: EditProperties(decl); break;
    case cmdTaxpayer: EditTaxpayer(decl); break;
    case cmdSave: SaveDeclare(decl); break;
    case cmdDiscard: DiscardChanges(decl); break;
    case cmdDeclare: Declare(decl); break;
    case cmdUndoDeclared: UndoDeclaredState(decl); break;
    case cmdConfirm: ConfirmDeclare(decl); break;
    case cmdUndoConfirmed: UndoConfirmedState(decl); break;
    // Both commands show the same history page. The id 0 means the kind has none, so it is not
    // looked up.
    case cmdLossHistory: case cmdLossHistoryData:
        if (LossHistoryId() != 0)
            ShowInstance(FindReportData(decl, LossHistoryId()));
        break;
    case cmdLossSchedule:
        if (LossScheduleId() != 0)
            ShowInstance(FindReportData(decl, LossScheduleId()));
        break;
    // Both commands act on the shown report, and the kind is not told which one was chosen; it has
    // to judge by the report itself. Without a shown report nothing happens.
    case cmdDeleteForeignInvestment: case cmdDeleteLedger:
        if (TQvReportData* active = GetActiveReportData(decl))
            DeleteReportInstance(decl, active);
        break;
    case cmdClearRelatedParty: ClearRelatedParty(decl); break;
    default: RunKindCommand(decl, action->ActionIndex); break;
    }
    RefreshDeclareCaption(decl);
}

void TFrameDeclare::ClearRelatedParty(TDeclareRec* decl)
{
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    // Editability is tested before the question, so the user is not asked about a change that
    // cannot be made.
    if (!header || !IsDeclareEditable(decl) ||
        !AskYesNo(m_appHandle, QStringLiteral("你确认要清除现有的企业年度关联业务往来报告表么？")))
        return;
    // The option is cleared first because ApplyReportSet adds and removes reports by the options
    // as they stand.
    header->RelatedParty = 0;
    ApplyReportSet(decl);
    decl->Modified = 1;
}

qsizetype TFrameDeclare::FreeInstanceAsked(TQvReportData* data, const QString& cancelWord)
{
    // Taken now, because `data` is gone by the time the declaration is marked modified.
    TDeclareRec* decl = data->Declare;
    const auto answer = AskWarning(m_appHandle,
                                   QStringLiteral("你确认要删除报表：\r\n") + data->Name + QStringLiteral("\r\n\r\n") +
                                       QStringLiteral("选择〔确定〕将删除该报表；") + QStringLiteral("\r\n") +
                                       QStringLiteral("选择〔%1〕将放弃删除操作。").arg(cancelWord),
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // Cancel is the preset button, and any answer other than OK keeps the report and leaves the
    // declaration unmodified.
    if (answer != QMessageBox::Ok)
        return -1;
    // The place must be read while the report still exists. 0 is a valid result, so callers have
    // to compare with -1 to see whether it was kept.
    const qsizetype position = decl->ReportDataList->indexOf(data);
    // A shown report is hidden before it is freed, so that the window does not go on showing data
    // that no longer exists.
    if (data->Active)
        data->Report->HideReport(data);
    data->Report->FreeReportData(data);
    decl->Modified = 1;
    return position;
}
