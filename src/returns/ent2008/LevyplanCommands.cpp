// The 2008 return in its edit window: the menus and toolbars, the report panel with its five
// groups, the group states, the kind's own commands and the print-all list.
#include "EditWindowIntf.h"
#include "LevyplanDialogs.h"
#include "QvDialogs.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <algorithm>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

void TLevyplanDecalre::RunKindCommand(TDeclareRec* decl, int index)
{
    // May be null, so the cases that use the header test it first; the others leave their checks
    // to the method they call.
    TDeclareHeaderRec* header = HeaderOf(decl);
    // Applies the report set after an option was switched on and shows the set's first report.
    auto addSet = [&](TReportPresence presence) {
        // Works from the header, so the caller sets the option before calling addSet. Only after
        // this step can the lookup below find the reports that the option brought in.
        ApplyReportSet(decl);
        TReportDataList list;
        // Once the list holds something the later ids are passed over, so the first report of the
        // set that has an instance is the one shown.
        for (std::int32_t id : ReportIdsWhere([&](const TLevyplanReportDef& def) { return def.Presence == presence; }))
            if (list.isEmpty())
                GetReportDataList(decl, id, &list);
        if (!list.isEmpty())
            ActivateReport(list.first());
        decl->Modified = 1;
    };
    switch (index) {
    case cmdNewForeignInvestment: NewForeignInvestment(decl); break;
    case cmdAddRelatedParty:
        if (header && IsDeclareEditable(decl)) {
            header->RelatedParty = 1;
            addSet(TReportPresence::RelatedParty);
        }
        break;
    case cmdAddStatements:
        if (header && IsDeclareEditable(decl)) {
            // Must come before the next line, because the answer can decide NewStandard, from
            // which the kind is derived.
            ChooseUnrecognisedStandard(decl);
            // Shifted by one to keep 0 for a return without statements: standard 0 is stored as 1,
            // standard 1 as 2.
            header->StatementsKind = header->NewStandard + 1;
            addSet(TReportPresence::Statements);
        }
        break;
    case cmdClearStatements:
        if (header && IsDeclareEditable(decl) && AskYesNo(nullptr, QStringLiteral("你确认要清除现有的企业年度会计报表么？"))) {
            // With 0 the header asks for no statements, and ApplyReportSet brings the reports into
            // line with it.
            header->StatementsKind = 0;
            ApplyReportSet(decl);
            decl->Modified = 1;
        }
        break;
    case cmdNewLedger: AddLedgerSchedules(decl); break;
    default: break;
    }
}

void TLevyplanDecalre::NewForeignInvestment(TDeclareRec* decl)
{
    if (!IsDeclareEditable(decl))
        return;
    IQvReport* report = FindReport(IdACC08);
    TQvReportData* data = report ? report->CreateReportData(decl) : nullptr;
    decl->Modified = 1;
    // Without an edit window the form is still added to the declaration; there is just nothing to
    // show it in.
    if (decl->EditWindow && data) {
        // Rebuilt before the activation, so that the panel already lists the new form when it is
        // shown.
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {int(TReportPanelGroup::Related)});
        ActivateReport(data);
    }
}

void TLevyplanDecalre::DeleteReportInstance(TDeclareRec* decl, TQvReportData* active)
{
    if (!IsDeclareEditable(decl) || !decl->ReportDataList)
        return;
    // Read now, because `active` may be gone after FreeInstanceAsked; the code below uses only
    // `foreign` and `position`.
    const std::int32_t id = active->Report->GetDataCode(active);
    const bool foreign = id == IdACC08;
    const TLevyplanReportDef* def = LevyplanReportDefOfId(id);
    // Only foreign investment forms and ledger schedules can be deleted one at a time. For any
    // other report nothing is asked and nothing happens.
    if (!foreign && (!def || def->Presence != TReportPresence::Ledger))
        return;
    // The place the instance had in the list, or a negative number when nothing was deleted.
    qsizetype position = FreeInstanceAsked(active, QStringLiteral("取消"));
    if (position < 0)
        return;
    TReportDataList& list = *decl->ReportDataList;
    TQvReportData* next = nullptr;
    if (!list.isEmpty()) {
        // The report that moved up into the gap is shown next, or the new last one. Deleting place
        // 4 of five reports leaves four, so place 3 is taken.
        position = std::min<qsizetype>(position, list.size() - 1);
        // Not onto the history view, which stands in no group of the panel.
        while (position > 0 && list.at(position)->Report->GetDataCode(list.at(position)) == HisIReportId)
            --position;
        next = list.at(position);
    }
    if (foreign) {
        TQvReportData* firstForeign = FindReportData(decl, IdACC08);
        if (!firstForeign) {
            // The last foreign investment form is gone: a new one is created in its place at once,
            // so the related-party set keeps such a form.
            if (IQvReport* report = FindReport(IdACC08))
                next = report->CreateReportData(decl);
        } else if (!next || next->Report->GetDataCode(next) != IdACC08) {
            // The neighbour in the list may be a report of another sort; after deleting one
            // foreign investment form the user stays among those that remain.
            next = firstForeign;
        }
        // Follows the creation above, so that a replacement form is in the rebuilt group too.
        if (decl->EditWindow)
            RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {int(TReportPanelGroup::Related)});
    } else if (decl->EditWindow) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {int(TReportPanelGroup::Ledgers)});
    }
    if (next)
        ActivateReport(next);
}

void TLevyplanDecalre::AddLedgerSchedules(TDeclareRec* decl)
{
    if (!IsDeclareEditable(decl))
        return;
    // The cover serves only as the way to the declaration, which is all ShowNewBA takes from it.
    TQvReportData* cover = FindReportData(decl, IdEINFO);
    if (!cover)
        return;
    // Null when the dialog was cancelled or no schedule was created; the declaration then does not
    // count as modified here.
    TQvReportData* last = ShowNewBA(cover);
    if (!last)
        return;
    decl->Modified = 1;
    if (decl->EditWindow) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {int(TReportPanelGroup::Ledgers)});
        ActivateReport(last);
    }
}

void TLevyplanDecalre::UpdateGroupStates(TDeclareRec* decl)
{
    const TDeclareHeaderRec* header = HeaderOf(decl);
    const int s = GetDeclareStatus(decl);
    // False for a return of class B alone, which hides the related-party, statements and ledger
    // groups whatever else holds.
    const bool t = header->CollectionType != u"B";
    const bool f = s == QvStatusUndeclared;
    // Lets a group stay visible for the reports it already has, after the status at which it could
    // still be filled. Reports without a definition count for no group.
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
    // The area code must begin with 44 and must not go on with 03: 440100 passes, 440300 does not.
    const bool ledgerArea = area.startsWith(QStringLiteral("44")) && area.mid(2, 2) != QStringLiteral("03") &&
                            header->TaxOfficeKind == 0;
    // In the order of the panel's groups, as the loop below uses the position as group number. The
    // first two are shown without condition.
    const bool groupVisible[ReportPanelGroupCount] = {
        true, true, t && (f || hasIn(TReportPanelGroup::Related)), t && (s < QvStatusDeclared || header->StatementsKind > 0),
        ledgerArea && t && (f || hasIn(TReportPanelGroup::Ledgers))};
    // Stops at the shorter of the two, so a panel with fewer groups than the table is not overrun.
    for (int g = 0; g < header->ReportGroups->size() && g < ReportPanelGroupCount; ++g) {
        header->ReportGroups->at(g)->SetVisible(groupVisible[g]);
        header->ReportGroups->at(g)->SetEnabled(groupVisible[g]);
    }
}

TCommandLayout TLevyplanDecalre::CommandLayout() const
{
    constexpr int sep = CommandSeparator;
    // The four lists are told apart by position alone, so their order has to stay that of
    // TCommandLayout.
    return {{cmdUnused3, sep, cmdOnlineSupport, sep, cmdProperties, sep, cmdDeclare, cmdUndoDeclared, sep, cmdConfirm,
             cmdUndoConfirmed, sep, cmdPageSetup, cmdPrintPreview, cmdPrintDialog, sep, cmdPrintAll, sep},
            {cmdSave, cmdDiscard, sep, cmdRefresh, sep, cmdInsertRow, cmdDeleteRow, sep, cmdExportExcel, sep},
            {cmdUnused3, sep, cmdOnlineSupport, cmdUnused34, sep},
            {cmdUnused3, sep, cmdOnlineSupport, sep, cmdDeclare, cmdUndoDeclared, cmdConfirm, cmdUndoConfirmed, sep,
             cmdProperties, sep, cmdSave, cmdDiscard, sep, cmdPrint, cmdPrintPreview, sep, cmdPrintAll, sep, cmdTaxpayer,
             cmdLossHistory, sep, cmdInsertRow, cmdDeleteRow, sep, cmdExportExcel}};
}

QList<TReportGroupDef> TLevyplanDecalre::ReportGroupDefs() const
{
    QList<TReportGroupDef> defs;
    // Appended in the order of the enumeration, because FillReportGroup turns a group's Index
    // straight back into a TReportPanelGroup.
    for (int g = 0; g < ReportPanelGroupCount; ++g) {
        const TReportPanelGroupDef& d = ReportPanelGroupDef(static_cast<TReportPanelGroup>(g));
        defs.append({Text(d.Short), Text(d.Caption), Text(d.Hint), QChar(d.MenuChar), d.Image, g == 1 || g == 2});
    }
    return defs;
}

void TLevyplanDecalre::FillReportGroup(TDeclareRec* decl, TReportGroupRec* g)
{
    const TDeclareHeaderRec* header = HeaderOf(decl);
    const auto group = static_cast<TReportPanelGroup>(g->Index);
    QList<TQvReportData*> reports;
    // Keeps the order of ReportDataList, and leaves out data without a definition or of another
    // group.
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            if (const TLevyplanReportDef* def = LevyplanReportDefOfId(data->Report->GetDataCode(data)); def && def->Group == group)
                reports.append(data);
    const bool t = header->CollectionType != u"B";
    const bool editable = GetDeclareStatus(decl) < QvStatusDeclared;
    auto add = [&](int command, int level = 0) { AddCommandItem(decl, g, command, level); };
    constexpr int sep = CommandSeparator;
    switch (group) {
    case TReportPanelGroup::Enterprise:
        add(cmdTaxpayer, 0);
        add(cmdLossHistory, 1);
        break;
    case TReportPanelGroup::Annual:
        AddShowItems(decl, g, reports, [](std::int32_t id) { return id == IdA0SUB || id == IdB0000; });
        break;
    case TReportPanelGroup::Related:
    case TReportPanelGroup::Statements: {
        // With reports present the group offers to clear them; without any it offers only to add
        // them, and not even that for a return of class B alone.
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
        AddShowItems(decl, g, reports);
        if (g->Action)
            g->Action->SetVisible(t && (editable || has));
        break;
    }
    case TReportPanelGroup::Ledgers:
        add(cmdNewLedger); add(cmdDeleteLedger); add(sep);
        AddShowItems(decl, g, reports);
        if (g->Action)
            g->Action->SetVisible(t && (editable || !reports.isEmpty()));
        break;
    case TReportPanelGroup::None:
        break;
    }
}

void TLevyplanDecalre::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list || !EnsureDeclareData(decl, true))
        return;
    bool first = true;
    const char16_t* heading = nullptr;
    // Goes through the definitions, not ReportDataList, so reports print in the order of the
    // definition table and the instances of one report stay together.
    for (int index = 0; index < ReportCodeCount; ++index) {
        const TLevyplanReportDef& def = LevyplanReportDef(index);
        if (def.Group == TReportPanelGroup::None)
            continue;
        TReportDataList instances;
        GetReportDataList(decl, ReportIdOfIndex(index), &instances);
        if (instances.isEmpty())
            continue;
        // The title waits for the first report that has an instance, so a declaration with nothing
        // to print adds no items.
        if (first) {
            AppendPrintItem(list, 0, QStringLiteral("企业所得税年度申报报表集"), nullptr);
            first = false;
        }
        const char16_t* groupHeading = ReportPanelGroupDef(def.Group).PrintHeading;
        // Compares the pointers, not the texts: reports of one group read the same pointer, so the
        // heading appears once for each unbroken run of them.
        if (groupHeading && groupHeading != heading)
            AppendPrintItem(list, 1, Text(groupHeading), nullptr);
        heading = groupHeading;
        // Under a group heading the reports stand at level 2; without one they move up to level 1,
        // right below the title.
        for (TQvReportData* data : instances)
            AppendPrintItem(list, groupHeading ? 2 : 1, data->Name, data);
    }
}
