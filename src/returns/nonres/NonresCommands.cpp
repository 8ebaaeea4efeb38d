// The declaration in its edit window: the 35 commands, their states and dispatch, the menus and
// toolbars, the report panel with its two groups, the current report, the status commands and
// the print-all list.
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LossSchedule.h"
#include "NonresDialogs.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QApplication>
#include <algorithm>

namespace Nonres {

namespace {

QWidget* AppWindow() { return QApplication::activeWindow(); }

constexpr int GroupImage = 31;

std::int32_t CodeOf(TQvReportData* data) { return data->Report->GetDataCode(data); }

}  // namespace

TReportAction* TLevyplanDecalre::GetAction(TDeclareRec* decl, std::int32_t index)
{
    // Places 3 and 34 hold no command of their own.
    const TDeclareInfoRec* info = InfoOf(decl);
    return info && index != cmdUnused3 && index != cmdUnused34 ? CommandAt(info->DeclareActions, index) : nullptr;
}

void TLevyplanDecalre::BuildEditWindow(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    TDeclareInfoRec* info = InfoOf(decl);
    if (!window || !info)
        return;
    CreateDeclareActions(decl);
    NumberCommandImages(info->DeclareActions, window);
    UpdateActionStates(decl);
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList) {
            data->Active = 0;
            data->Report->CreateActions(data);
        }
    window->SetReportListHidden(false);
    BuildReportTree(decl, window->GetReportGroups());
    constexpr int sep = CommandSeparator;
    TReportActionList* c = info->DeclareActions;
    FillCommandItems(window->GetSystemMenuItems(), c,
                     {cmdOnlineSupport, sep, cmdProperties, sep, cmdDeclare, cmdUndoDeclared, sep, cmdConfirm,
                      cmdUndoConfirmed, sep, cmdPageSetup, cmdPrintPreview, cmdPrintDialog, sep, cmdPrintAll, sep});
    FillCommandItems(window->GetEditMenuItems(), c, {cmdSave, cmdDiscard, sep, cmdRefresh, sep, sep, cmdExportExcel, sep});
    FillCommandItems(window->GetViewMenuItems(), c, {});
    FillCommandItems(window->GetHelpMenuItems(), c, {cmdOnlineSupport, sep});
    FillCommandItems(window->GetMainToolbarItems(), c, m_def.MainToolbar);
    FillCommandItems(window->GetReportToolbarItems(), c, {cmdRefresh, sep});
    // The report after the cover (EINFO has no entry of its own in the panel).
    if (decl->ReportDataList && decl->ReportDataList->size() > 1)
        ActivateReport(decl->ReportDataList->at(1));
    else if (decl->ReportDataList && !decl->ReportDataList->isEmpty())
        ActivateReport(decl->ReportDataList->first());
    window->RebuildEditMenu();
    window->RebuildReportToolbar();
    window->RebuildHelpMenu();
    window->RebuildMainToolbar();
    window->RebuildViewMenu();
    window->RebuildSystemMenu();
}

void TLevyplanDecalre::BuildReportTree(TDeclareRec* decl, TReportGroupList* list)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!list || !info)
        return;
    if (!info->ReportGroups) {
        info->ReportGroups = new TReportActionList;
        for (int g = 0; g < m_def.Groups.size(); ++g) {
            const TNonresKindDef::TGroup& d = m_def.Groups[g];
            TReportGroupRec* record =
                NewReportGroup(qApp, info->ReportGroups, g, GroupImage, d.MenuChar, d.Short, d.Caption, d.Hint, true, true);
            static_cast<TReportAction*>(info->ReportGroups->last())->DeclareData = decl;
            if (g == 1)
                list->append(nullptr);
            list->append(record);
        }
    } else {
        ClearReportGroups(*list);
        for (TCustomReportAction* action : *info->ReportGroups) {
            auto* record = new TReportGroupRec;
            record->Index = action->ActionIndex;
            record->Action = static_cast<TReportAction*>(action);
            record->Items = new TActionItemList;
            list->append(record);
        }
    }
    FillReportGroups(decl, list, {0, 1});
}

void TLevyplanDecalre::FillReportGroups(TDeclareRec* decl, TReportGroupList* groups, const QList<int>& groupIndexes)
{
    TDeclareInfoRec* info = InfoOf(decl);
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !groups || !info || !decl->ReportDataList)
        return;
    auto findGroup = [&](int index) -> TReportGroupRec* {
        for (TReportGroupRec* g : *groups)
            if (g && g->Index == index)
                return g;
        return nullptr;
    };
    for (int index : groupIndexes)
        if (TReportGroupRec* g = findGroup(index); g && g->Items)
            ClearActionItems(*g->Items, false);
    TReportDataList& reports = *decl->ReportDataList;
    std::stable_sort(reports.begin(), reports.end(), [](TQvReportData* a, TQvReportData* b) { return CodeOf(a) < CodeOf(b); });
    QList<TQvReportData*> forms;
    QList<TQvReportData*> statements;
    for (qsizetype i = 1; i < reports.size(); ++i) {
        const std::int32_t id = CodeOf(reports[i]);
        if (m_def.Groups.size() == 1)
            forms.append(reports[i]);
        else if (id >= ReportIdOfIndex(riEINFO) && id <= ReportIdOfIndex(riB0000))
            forms.append(reports[i]);
        else if (id >= ReportIdOfIndex(riF0501) && id <= ReportIdOfIndex(riF0704))
            statements.append(reports[i]);
    }
    const bool notB = info->CollectType != u"B";
    for (int index : groupIndexes) {
        TReportGroupRec* g = findGroup(index);
        if (!g || !g->Items)
            continue;
        auto add = [&](int command, int level = 0) {
            g->Items->append(NewActionItem(command < 0 ? nullptr : GetAction(decl, command), level));
        };
        auto addShows = [&](const QList<TQvReportData*>& list) {
            int position = 0;
            for (TQvReportData* data : list) {
                TReportAction* show = OwnAction(data->Report->GetAction(data, 0));
                if (!show)
                    continue;
                // The deemed-profit form stands apart from the forms before it.
                if (m_def.SeparatorBefore >= 0 && CodeOf(data) == ReportId(m_def.SeparatorBefore))
                    add(CommandSeparator);
                show->SetMenuChar(GroupMenuChar(position++));
                g->Items->append(NewActionItem(show, 0));
            }
        };
        if (index == 0) {
            add(cmdTaxpayer, 0);
            if (m_def.LossHistory)
                add(cmdLossHistory, 1);
            add(CommandSeparator);
            addShows(forms);
        } else {
            if (!statements.isEmpty()) {
                add(cmdClearStatements);
                add(CommandSeparator);
            } else if (notB) {
                add(cmdAddStatements);
            }
            addShows(statements);
            if (g->Action)
                g->Action->SetVisible(notB && (GetDeclareStatus(decl) < QvStatusDeclared || !statements.isEmpty()));
        }
        window->UpdateReportGroup(g);
    }
}

// --- states and dispatch ---------------------------------------------------------------------

void TLevyplanDecalre::UpdateActionStates(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    CreateDeclareActions(decl);
    const int r = GetRightsLevel(decl);
    const bool ro = IsReadOnlyUser(decl);
    const bool w = r >= QvRightsReadWrite && !ro;
    const bool d = r >= QvRightsDeclare;
    const int s = GetDeclareStatus(decl);
    const bool p = HasPrinter();
    // The statement and related-party commands apply to an A-class return being filled in.
    const bool t = info->CollectType != u"B" && s == QvStatusUndeclared;
    auto set = [&](int index, bool visible, bool enabled) {
        if (TReportAction* a = GetAction(decl, index)) {
            a->SetVisible(visible);
            a->SetEnabled(visible && enabled);
        }
    };
    auto setFree = [&](int index, bool visible, bool enabled) {
        if (TReportAction* a = GetAction(decl, index)) {
            a->SetVisible(visible);
            a->SetEnabled(enabled);
        }
    };
    for (int i : {cmdOpen, cmdInvestmentLosses, cmdOnlineSupport})
        set(i, false, false);
    for (int i : {cmdUnused3, cmdUnused34})
        if (TReportAction* a = CommandAt(info->DeclareActions, i)) {
            a->SetVisible(false);
            a->SetEnabled(false);
        }
    set(cmdProperties, true, true);
    set(cmdTaxpayer, true, true);
    set(cmdSave, true, w);
    set(cmdDiscard, true, w);
    set(cmdDeclare, s < QvStatusDeclared, d);
    set(cmdUndoDeclared, s == QvStatusDeclared, d);
    set(cmdConfirm, s == QvStatusDeclared, d);
    set(cmdUndoConfirmed, s == QvStatusConfirmed, d);
    // Page set-up, preview and the print dialog (which also writes PDF files) need no printer;
    // the images tell whether one is installed.
    for (int i = cmdPageSetup; i <= cmdPrintAll; ++i)
        set(i, true, w);
    GetAction(decl, cmdPrint)->SetImageIndex(p ? 26 : 28);
    GetAction(decl, cmdPrintDialog)->SetImageIndex(p ? 26 : 28);
    GetAction(decl, cmdPrintAll)->SetImageIndex(p ? 27 : 28);
    set(cmdRefresh, true, w);
    set(cmdExportExcel, true, w);
    for (int i : {cmdImportExcel, cmdInsertRow, cmdDeleteRow})
        setFree(i, true, false);
    set(cmdStatementsStyle, t, w);
    // The loss-history commands are offered while the loss schedule takes its losses from the
    // history; the quarterly return has neither and leaves them as they were made.
    if (!m_def.Quarterly) {
        const bool lossHistory = IsLossHistoryEntry(FindReportData(decl, ReportIdOfIndex(riA0200)));
        for (int i : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
            set(i, lossHistory, true);
    }
    const bool related = info->RelatedFlag == 1;
    set(cmdNewForeignInvestment, t && related, true);
    setFree(cmdDeleteForeignInvestment, t && related, false);
    set(cmdAddRelatedParty, t && !related, w);
    set(cmdClearRelatedParty, t && related, w);
    set(cmdAddStatements, t && info->StatementSet == 0, w);
    set(cmdClearStatements, t && info->StatementSet != 0, w);
    set(cmdNewLedger, t, true);
    setFree(cmdDeleteLedger, t, false);

    if (info->ReportGroups && m_def.Groups.size() == 1) {
        for (TCustomReportAction* group : *info->ReportGroups) {
            group->SetVisible(group->ActionIndex < 2);
            group->SetEnabled(group->ActionIndex < 2);
        }
    } else if (info->ReportGroups && info->ReportGroups->size() == 2) {
        const bool statements =
            info->CollectType != u"B" && (s < QvStatusDeclared || info->StatementSet != 0);
        info->ReportGroups->at(0)->SetVisible(true);
        info->ReportGroups->at(0)->SetEnabled(true);
        info->ReportGroups->at(1)->SetVisible(statements);
        info->ReportGroups->at(1)->SetEnabled(statements);
    }
}

void TLevyplanDecalre::ExecuteReportAction(TReportAction* action)
{
    if (!action)
        return;
    if (action->ReportData) {
        action->ReportData->Report->ExecuteAction(action);
        return;
    }
    TDeclareRec* decl = action->DeclareData;
    if (!decl || m_def.NoCommands.contains(action->ActionIndex))
        return;
    TQvReportData* active = GetActiveReportData(decl);
    if (RunWindowCommand(decl, action)) {
        RefreshDeclareCaption(decl);
        return;
    }
    switch (action->ActionIndex) {
    case cmdOpen: OpenDeclare(decl); break;
    case cmdProperties: EditDeclareProperties(decl); break;
    case cmdTaxpayer: EditTaxpayer(decl); break;
    case cmdSave: SaveDeclare(decl); break;
    case cmdDiscard: DiscardChanges(decl); break;
    case cmdDeclare: Declare(decl); break;
    case cmdUndoDeclared: UndoDeclaredState(decl); break;
    case cmdConfirm: ConfirmDeclare(decl); break;
    case cmdUndoConfirmed: UndoConfirmedState(decl); break;
    case cmdLossHistory: case cmdLossHistoryData:
        if (!m_def.Quarterly)
            ExecuteReportDataAction(FindReportData(decl, ReportIdOfIndex(riHIS_I)), 0);
        break;
    case cmdLossSchedule:
        if (!m_def.Quarterly)
            ExecuteReportDataAction(FindReportData(decl, ReportIdOfIndex(riA0200)), 0);
        break;
    case cmdDeleteForeignInvestment: case cmdDeleteLedger:
        if (active)
            DeleteReportData(active);
        break;
    case cmdAddRelatedParty: SetRelatedFlag(decl, true); break;
    case cmdClearRelatedParty: SetRelatedFlag(decl, false); break;
    case cmdAddStatements: AddStatements(decl); break;
    case cmdClearStatements: ClearStatements(decl); break;
    default: break;
    }
    RefreshDeclareCaption(decl);
}

void TLevyplanDecalre::ExecuteReportDataAction(TQvReportData* data, int index)
{
    if (!data)
        return;
    IReportAction* action = data->Report->GetAction(data, index);
    if (action && action->Enabled() && action->Visible())
        action->Execute();
}

void TLevyplanDecalre::DeleteReportData(TQvReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    if (!decl || !decl->ReportDataList || !IsDeclareEditable(decl))
        return;
    const auto answer = AskWarning(AppWindow(),
                                    QStringLiteral("你确认要删除报表：\r\n") + data->Name + QStringLiteral("\r\n\r\n") +
                                        QStringLiteral("选择〔确定〕将删除该报表；") + QStringLiteral("\r\n") +
                                        QStringLiteral("选择〔放弃〕将放弃删除操作。"),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    qsizetype position = decl->ReportDataList->indexOf(data);
    if (data->Active)
        data->Report->HideReport(data);
    data->Report->FreeReportData(data);
    decl->Modified = 1;
    TReportDataList& list = *decl->ReportDataList;
    if (!list.isEmpty())
        ActivateReport(list.at(std::min<qsizetype>(position, list.size() - 1)));
}

void TLevyplanDecalre::SetRelatedFlag(TDeclareRec* decl, bool value)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl))
        return;
    if (!value && !AskYesNo(AppWindow(), QStringLiteral("你确认要清除现有的企业年度关联业务往来报告表么？")))
        return;
    info->RelatedFlag = value ? 1 : 0;
    ApplyCollectType(decl);
    decl->Modified = 1;
}

void TLevyplanDecalre::AddStatements(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl))
        return;
    info->StatementSet = static_cast<std::uint8_t>(std::min<int>(info->StatementStyle, 1) + 1);
    ApplyCollectType(decl);
    for (int index = riF0501; index <= riF0704; ++index)
        if (TQvReportData* data = FindReportData(decl, ReportIdOfIndex(index))) {
            ActivateReport(data);
            break;
        }
    decl->Modified = 1;
}

void TLevyplanDecalre::ClearStatements(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl))
        return;
    if (!AskYesNo(AppWindow(), QStringLiteral("你确认要清除现有的企业年度会计报表么？")))
        return;
    info->StatementSet = 0;
    // The statements of an A-class return follow the set; one of a B-class return goes here.
    for (int index = riF0501; index <= riF0704; ++index)
        RemoveReportData(decl, ReportIdOfIndex(index));
    ApplyCollectType(decl);
    decl->Modified = 1;
}

void TLevyplanDecalre::EditDeclareProperties(TDeclareRec* decl)
{
    ReadBackActiveReport(decl);
    if (!m_def.EditDetail(decl))
        return;
    // The grid shows the data as the dialog left it before anything reads it back.
    if (TQvReportData* active = GetActiveReportData(decl))
        if (TF1Book* book = decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr) {
            active->Report->LoadBook(active, book);
            book->SetModified(false);
        }
    ApplyCollectType(decl);
    decl->Modified = 1;
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
}

// --- print-all list --------------------------------------------------------------------------

void TLevyplanDecalre::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list || !EnsureDeclareData(decl, true))
        return;
    auto line = [&](int level, const QString& caption, TQvReportData* data) {
        auto* item = new TPrintItems;
        item->Level = level;
        item->Caption = caption;
        item->ReportData = data;
        item->Copies = 1;
        list->append(item);
    };
    bool first = true;
    for (int index : m_def.PrintIndexes) {
        TReportDataList instances;
        GetReportDataList(decl, ReportId(index), &instances);
        if (instances.isEmpty())
            continue;
        if (first)
            line(0, m_def.PrintTitle, nullptr);
        first = false;
        for (TQvReportData* data : instances)
            line(1, data->Name, data);
    }
}

}  // namespace Nonres
