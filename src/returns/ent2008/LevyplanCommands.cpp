// The declaration's 35 commands, their dispatcher and state rules, the window's menus and
// toolbars, the report panel with its five groups and the print-all list.
#include "EditWindowIntf.h"
#include "LevyplanDialogs.h"
#include "QvDialogs.h"
#include "UnitLevyplan.h"
#include "UnitReportA0400.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <algorithm>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TReportAction* TLevyplanDecalre::GetAction(TDeclareRec* decl, std::int32_t index)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !header->DeclareActions || index < 0 || index >= header->DeclareActions->size())
        return nullptr;
    return static_cast<TReportAction*>(header->DeclareActions->at(index));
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
    if (!decl)
        return;
    TQvReportData* active = GetActiveReportData(decl);
    auto runShow = [&](std::int32_t id) {
        TQvReportData* data = FindReportData(decl, id);
        IReportAction* show = data ? data->Report->GetAction(data, 0) : nullptr;
        if (show && show->Enabled() && show->Visible())
            show->Execute();
    };
    TDeclareHeaderRec* header = HeaderOf(decl);
    // Applies the report set after an option was switched on and shows the set's first report.
    auto addSet = [&](TReportPresence presence) {
        ApplyReportSet(decl);
        TReportDataList list;
        for (std::int32_t id : ReportIdsWhere([&](const TLevyplanReportDef& def) { return def.Presence == presence; }))
            if (list.isEmpty())
                GetReportDataList(decl, id, &list);
        if (!list.isEmpty())
            ActivateReport(list.first());
        decl->Modified = 1;
    };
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
    case cmdLossHistory: case cmdLossHistoryData: runShow(HisIReportId); break;
    case cmdLossSchedule: runShow(IdA0400); break;
    case cmdNewForeignInvestment: NewForeignInvestment(decl); break;
    case cmdDeleteForeignInvestment: case cmdDeleteLedger:
        if (active)
            DeleteActiveInstance(decl, active);
        break;
    case cmdAddRelatedParty:
        if (header && IsDeclareEditable(decl)) {
            header->RelatedParty = 1;
            addSet(TReportPresence::RelatedParty);
        }
        break;
    case cmdClearRelatedParty:
        if (header && IsDeclareEditable(decl) && AskYesNo(nullptr, QStringLiteral("你确认要清除现有的企业年度关联业务往来报告表么？"))) {
            header->RelatedParty = 0;
            ApplyReportSet(decl);
            decl->Modified = 1;
        }
        break;
    case cmdAddStatements:
        if (header && IsDeclareEditable(decl)) {
            ChooseUnrecognisedStandard(decl);
            header->StatementsKind = header->NewStandard + 1;
            addSet(TReportPresence::Statements);
        }
        break;
    case cmdClearStatements:
        if (header && IsDeclareEditable(decl) && AskYesNo(nullptr, QStringLiteral("你确认要清除现有的企业年度会计报表么？"))) {
            header->StatementsKind = 0;
            ApplyReportSet(decl);
            decl->Modified = 1;
        }
        break;
    case cmdNewLedger: AddLedgerSchedules(decl); break;
    default: break;
    }
    RefreshDeclareCaption(decl);
}

void TLevyplanDecalre::NewForeignInvestment(TDeclareRec* decl)
{
    if (!IsDeclareEditable(decl))
        return;
    IQvReport* report = FindReport(IdACC08);
    TQvReportData* data = report ? report->CreateReportData(decl) : nullptr;
    decl->Modified = 1;
    if (decl->EditWindow && data) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {TReportPanelGroup::Related});
        ActivateReport(data);
    }
}

void TLevyplanDecalre::DeleteActiveInstance(TDeclareRec* decl, TQvReportData* active)
{
    if (!IsDeclareEditable(decl) || !decl->ReportDataList)
        return;
    const std::int32_t id = active->Report->GetDataCode(active);
    const bool foreign = id == IdACC08;
    const TLevyplanReportDef* def = LevyplanReportDefOfId(id);
    if (!foreign && (!def || def->Presence != TReportPresence::Ledger))
        return;
    const auto answer = AskWarning(nullptr,
                                    QStringLiteral("你确认要删除报表：\r\n") + active->Name + QStringLiteral("\r\n\r\n") +
                                        QStringLiteral("选择〔确定〕将删除该报表；") + QStringLiteral("\r\n") +
                                        QStringLiteral("选择〔取消〕将放弃删除操作。"),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    qsizetype position = decl->ReportDataList->indexOf(active);
    if (active->Active)
        active->Report->HideReport(active);
    active->Report->FreeReportData(active);
    TReportDataList& list = *decl->ReportDataList;
    TQvReportData* next = nullptr;
    if (!list.isEmpty()) {
        position = std::min<qsizetype>(position, list.size() - 1);
        // Not onto the history view, which stands in no group of the panel.
        while (position > 0 && list.at(position)->Report->GetDataCode(list.at(position)) == HisIReportId)
            --position;
        next = list.at(position);
    }
    if (foreign) {
        TQvReportData* firstForeign = FindReportData(decl, IdACC08);
        if (!firstForeign) {
            if (IQvReport* report = FindReport(IdACC08))
                next = report->CreateReportData(decl);
        } else if (!next || next->Report->GetDataCode(next) != IdACC08) {
            next = firstForeign;
        }
        if (decl->EditWindow)
            RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {TReportPanelGroup::Related});
    } else if (decl->EditWindow) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {TReportPanelGroup::Ledgers});
    }
    decl->Modified = 1;
    if (next)
        ActivateReport(next);
}

void TLevyplanDecalre::AddLedgerSchedules(TDeclareRec* decl)
{
    if (!IsDeclareEditable(decl))
        return;
    TQvReportData* cover = FindReportData(decl, IdEINFO);
    if (!cover)
        return;
    TQvReportData* last = ShowNewBA(cover);
    if (!last)
        return;
    decl->Modified = 1;
    if (decl->EditWindow) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {TReportPanelGroup::Ledgers});
        ActivateReport(last);
    }
}

void TLevyplanDecalre::UpdateActionStates(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    CreateDeclareActions(decl);
    const int r = GetRightsLevel(decl);
    const bool w = r >= QvRightsReadWrite;
    const bool d = r >= QvRightsDeclare;  // may declare and confirm
    const int s = GetDeclareStatus(decl);
    const bool p = HasPrinter();
    const bool t = header->CollectionType != u"B";
    const bool f = s == QvStatusUndeclared;
    auto set = [&](int index, bool visible, bool enabled) {
        if (TReportAction* a = GetAction(decl, index)) {
            a->SetVisible(visible);
            a->SetEnabled(enabled);
        }
    };
    set(cmdOpen, false, false);
    set(cmdProperties, true, true);
    set(cmdTaxpayer, true, true);
    for (int i : {cmdUnused3, cmdInvestmentLosses, cmdOnlineSupport, cmdUnused34})
        set(i, false, false);
    set(cmdSave, true, w);
    set(cmdDiscard, true, w);
    set(cmdDeclare, s < QvStatusDeclared, w && s < QvStatusDeclared && d);
    set(cmdUndoDeclared, s == QvStatusDeclared, w && d && s == QvStatusDeclared);
    set(cmdConfirm, s == QvStatusDeclared, w && d && s == QvStatusDeclared);
    set(cmdUndoConfirmed, s == QvStatusConfirmed, w && d && s == QvStatusConfirmed);
    // Page set-up, preview and the print dialog (which also writes PDF files) need no printer;
    // printing straight to paper says so when there is none.
    for (int i = cmdPageSetup; i <= cmdPrintAll; ++i)
        set(i, true, w);
    GetAction(decl, cmdPrint)->SetImageIndex(p ? 26 : 28);
    GetAction(decl, cmdPrintDialog)->SetImageIndex(p ? 26 : 28);
    GetAction(decl, cmdPrintAll)->SetImageIndex(p ? 27 : 28);
    set(cmdRefresh, true, w);
    set(cmdExportExcel, true, w);
    for (int i : {cmdImportExcel, cmdInsertRow, cmdDeleteRow})
        set(i, true, false);
    set(cmdStatementsStyle, t && f, w && t && f);
    // The loss-history commands are offered exactly while the loss schedule takes its losses
    // from the history.
    const bool lossHistory = IsLossHistoryEntry(FindReportData(decl, IdA0400));
    for (int i : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        set(i, lossHistory, lossHistory);
    const bool related = header->RelatedParty == 1;
    set(cmdNewForeignInvestment, t && f && related, t && f && related);
    set(cmdDeleteForeignInvestment, t && f && related, false);
    set(cmdAddRelatedParty, t && f && !related, w && t && f && !related);
    set(cmdClearRelatedParty, t && f && related, w && t && f && related);
    set(cmdAddStatements, t && f && header->StatementsKind == 0, w && t && f && header->StatementsKind == 0);
    set(cmdClearStatements, t && f && header->StatementsKind != 0, w && t && f && header->StatementsKind != 0);
    set(cmdNewLedger, t && f, t && f);
    set(cmdDeleteLedger, t && f, false);

    if (!header->ReportGroups)
        return;
    auto hasIn = [&](TReportPanelGroup group) {
        if (decl->ReportDataList)
            for (TQvReportData* data : *decl->ReportDataList) {
                const TLevyplanReportDef* def = LevyplanReportDefOfId(data->Report->GetDataCode(data));
                if (def && def->Group == group)
                    return true;
            }
        return false;
    };
    const QString area = header->AreaCode;
    const bool ledgerArea = area.startsWith(QStringLiteral("44")) && area.mid(2, 2) != QStringLiteral("03") &&
                            header->TaxOfficeKind == 0;
    const bool groupVisible[ReportPanelGroupCount] = {
        true, true, t && (f || hasIn(TReportPanelGroup::Related)), t && (s < QvStatusDeclared || header->StatementsKind > 0),
        ledgerArea && t && (f || hasIn(TReportPanelGroup::Ledgers))};
    for (int g = 0; g < header->ReportGroups->size() && g < ReportPanelGroupCount; ++g) {
        header->ReportGroups->at(g)->SetVisible(groupVisible[g]);
        header->ReportGroups->at(g)->SetEnabled(groupVisible[g]);
    }
}

void TLevyplanDecalre::BuildEditWindow(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !HeaderOf(decl))
        return;
    CreateDeclareActions(decl);
    // The plug-in's own images are numbered from the window's image base.
    NumberCommandImages(HeaderOf(decl)->DeclareActions, window);
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList) {
            data->Active = 0;
            data->Report->CreateActions(data);
        }
    window->SetReportListHidden(false);
    BuildReportTree(decl, window->GetReportGroups());
    auto fill = [&](TActionItemList* list, std::initializer_list<int> items) {
        FillCommandItems(list, HeaderOf(decl)->DeclareActions, items);
    };
    constexpr int sep = -1;
    fill(window->GetSystemMenuItems(),
         {cmdUnused3, sep, cmdOnlineSupport, sep, cmdProperties, sep, cmdDeclare, cmdUndoDeclared, sep, cmdConfirm,
          cmdUndoConfirmed, sep, cmdPageSetup, cmdPrintPreview, cmdPrintDialog, sep, cmdPrintAll, sep});
    fill(window->GetEditMenuItems(),
         {cmdSave, cmdDiscard, sep, cmdRefresh, sep, cmdInsertRow, cmdDeleteRow, sep, cmdExportExcel, sep});
    fill(window->GetViewMenuItems(), {});
    fill(window->GetHelpMenuItems(), {cmdUnused3, sep, cmdOnlineSupport, cmdUnused34, sep});
    fill(window->GetMainToolbarItems(),
         {cmdUnused3, sep, cmdOnlineSupport, sep, cmdDeclare, cmdUndoDeclared, cmdConfirm, cmdUndoConfirmed, sep,
          cmdProperties, sep, cmdSave, cmdDiscard, sep, cmdPrint, cmdPrintPreview, sep, cmdPrintAll, sep,
          cmdTaxpayer, cmdLossHistory, sep, cmdInsertRow, cmdDeleteRow, sep, cmdExportExcel});
    fill(window->GetReportToolbarItems(), {cmdRefresh, sep});
    if (decl->ReportDataList && !decl->ReportDataList->isEmpty())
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
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!list || !header)
        return;
    auto arrange = [](TReportGroupList* target, const QList<TReportGroupRec*>& groups) {
        target->append(groups[0]);
        target->append(nullptr);
        target->append(groups[1]);
        target->append(nullptr);
        for (int g = 2; g < groups.size(); ++g)
            target->append(groups[g]);
    };
    QList<TReportGroupRec*> records;
    if (!header->ReportGroups) {
        header->ReportGroups = new TReportActionList;
        for (int g = 0; g < ReportPanelGroupCount; ++g) {
            const TReportPanelGroupDef& d = ReportPanelGroupDef(static_cast<TReportPanelGroup>(g));
            records.append(NewReportGroup(qApp, header->ReportGroups, g, d.Image, QChar(d.MenuChar), Text(d.Short),
                                          Text(d.Caption), Text(d.Hint), true, true));
            if (TCustomReportAction* action = header->ReportGroups->last())
                static_cast<TReportAction*>(action)->DeclareData = decl;
        }
    } else {
        ClearReportGroups(*list);
        for (TCustomReportAction* action : *header->ReportGroups) {
            auto* record = new TReportGroupRec;
            record->Index = action->ActionIndex;
            record->Action = static_cast<TReportAction*>(action);
            record->Items = new TActionItemList;
            records.append(record);
        }
    }
    arrange(list, records);
    RebuildReportGroups(decl, list,
                        {TReportPanelGroup::Enterprise, TReportPanelGroup::Annual, TReportPanelGroup::Related,
                         TReportPanelGroup::Statements, TReportPanelGroup::Ledgers});
}

void TLevyplanDecalre::RebuildReportGroups(TDeclareRec* decl, TReportGroupList* groups,
                                           const QList<TReportPanelGroup>& which)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !groups || !header)
        return;
    auto findGroup = [&](TReportPanelGroup group) -> TReportGroupRec* {
        for (TReportGroupRec* g : *groups)
            if (g && g->Index == static_cast<int>(group))
                return g;
        return nullptr;
    };
    for (TReportPanelGroup group : which)
        if (TReportGroupRec* g = findGroup(group); g && g->Items)
            ClearActionItems(*g->Items, false);
    if (decl->ReportDataList)
        std::stable_sort(decl->ReportDataList->begin(), decl->ReportDataList->end(), [](TQvReportData* a, TQvReportData* b) {
            return a->Report->GetDataCode(a) < b->Report->GetDataCode(b);
        });
    QList<TQvReportData*> members[ReportPanelGroupCount];
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            if (const TLevyplanReportDef* def = LevyplanReportDefOfId(data->Report->GetDataCode(data)))
                if (def->Group != TReportPanelGroup::None)
                    members[static_cast<int>(def->Group)].append(data);
    const bool t = header->CollectionType != u"B";
    const bool editable = GetDeclareStatus(decl) < QvStatusDeclared;
    constexpr int sep = -1;
    for (TReportPanelGroup group : which) {
        TReportGroupRec* g = findGroup(group);
        if (!g || !g->Items)
            continue;
        const QList<TQvReportData*>& reports = members[static_cast<int>(group)];
        auto add = [&](int command, int level = 0) { g->Items->append(NewActionItem(command < 0 ? nullptr : GetAction(decl, command), level)); };
        auto addInstances = [&](bool separatorsBeforeSubAndB) {
            int position = 0;
            for (TQvReportData* data : reports) {
                TReportAction* show = OwnAction(data->Report->GetAction(data, 0));
                if (!show)
                    continue;
                const std::int32_t id = data->Report->GetDataCode(data);
                if (separatorsBeforeSubAndB && (id == IdA0SUB || id == IdB0000))
                    add(sep);
                show->SetMenuChar(GroupMenuChar(position++));
                g->Items->append(NewActionItem(show, 0));
            }
        };
        switch (group) {
        case TReportPanelGroup::Enterprise:
            add(cmdTaxpayer, 0);
            add(cmdLossHistory, 1);
            break;
        case TReportPanelGroup::Annual:
            addInstances(true);
            break;
        case TReportPanelGroup::Related:
        case TReportPanelGroup::Statements: {
            const bool has = !reports.isEmpty();
            if (has) {
                if (group == TReportPanelGroup::Related) {
                    add(cmdClearRelatedParty); add(sep); add(cmdNewForeignInvestment); add(cmdDeleteForeignInvestment); add(sep);
                } else {
                    add(cmdClearStatements); add(sep);
                }
            } else if (t) {
                add(group == TReportPanelGroup::Related ? cmdAddRelatedParty : cmdAddStatements);
            }
            addInstances(false);
            if (g->Action)
                g->Action->SetVisible(t && (editable || has));
            break;
        }
        case TReportPanelGroup::Ledgers:
            add(cmdNewLedger); add(cmdDeleteLedger); add(sep);
            addInstances(false);
            if (g->Action)
                g->Action->SetVisible(t && (editable || !reports.isEmpty()));
            break;
        case TReportPanelGroup::None:
            break;
        }
        window->UpdateReportGroup(g);
    }
}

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
    const char16_t* heading = nullptr;
    for (int index = 0; index < ReportCodeCount; ++index) {
        const TLevyplanReportDef& def = LevyplanReportDef(index);
        if (def.Group == TReportPanelGroup::None)
            continue;
        TReportDataList instances;
        GetReportDataList(decl, ReportIdOfIndex(index), &instances);
        if (instances.isEmpty())
            continue;
        if (first) {
            line(0, QStringLiteral("企业所得税年度申报报表集"), nullptr);
            first = false;
        }
        const char16_t* groupHeading = ReportPanelGroupDef(def.Group).PrintHeading;
        if (groupHeading && groupHeading != heading)
            line(1, Text(groupHeading), nullptr);
        heading = groupHeading;
        for (TQvReportData* data : instances)
            line(groupHeading ? 2 : 1, data->Name, data);
    }
}
