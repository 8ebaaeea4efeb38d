// The non-resident returns in their edit window: the menus and toolbars, the report panel with
// its groups, the group states, the kind's own commands and the print-all list.
#include "EditWindowIntf.h"
#include "F1Book.h"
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

// The result is a full report id and is compared with ReportIdOfIndex values, not with bare
// indexes.
std::int32_t CodeOf(TQvReportData* data) { return data->Report->GetDataCode(data); }

}  // namespace

TReportAction* TLevyplanDecalre::GetAction(TDeclareRec* decl, std::int32_t index)
{
    // Places 3 and 34 hold no command of their own.
    return index != cmdUnused3 && index != cmdUnused34 ? TFrameDeclare::GetAction(decl, index) : nullptr;
}

// The first three lists are fixed here and the fourth comes from the kind's definition, so a kind
// changes its main toolbar in its TNonresKindDef and not in this method.
TCommandLayout TLevyplanDecalre::CommandLayout() const
{
    constexpr int sep = CommandSeparator;
    return {{cmdOnlineSupport, sep, cmdProperties, sep, cmdDeclare, cmdUndoDeclared, sep, cmdConfirm, cmdUndoConfirmed, sep,
             cmdPageSetup, cmdPrintPreview, cmdPrintDialog, sep, cmdPrintAll, sep},
            {cmdSave, cmdDiscard, sep, cmdRefresh, sep, sep, cmdExportExcel, sep},
            {cmdOnlineSupport, sep},
            m_def.MainToolbar};
}

TQvReportData* TLevyplanDecalre::FirstShownReport(TDeclareRec* decl)
{
    // The report after the cover (EINFO has no entry of its own in the panel).
    if (decl->ReportDataList && decl->ReportDataList->size() > 1)
        return decl->ReportDataList->at(1);
    // A list that holds just the cover, or nothing, is left to the base class.
    return TFrameDeclare::FirstShownReport(decl);
}

// One definition per group of the kind. The last field is worked out before the append, so it is
// false for the first group and true for those after it.
QList<TReportGroupDef> TLevyplanDecalre::ReportGroupDefs() const
{
    QList<TReportGroupDef> defs;
    for (const TNonresKindDef::TGroup& d : m_def.Groups)
        defs.append({d.Short, d.Caption, d.Hint, d.MenuChar, GroupImage, !defs.isEmpty()});
    return defs;
}

// Runs for one group at a time: it sorts the declaration's reports into forms and statements, then
// uses the list that belongs to g->Index. Index 0 is the forms group; other indexes are treated as
// the statements group.
void TLevyplanDecalre::FillReportGroup(TDeclareRec* decl, TReportGroupRec* g)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!decl->ReportDataList)
        return;
    const TReportDataList& reports = *decl->ReportDataList;
    QList<TQvReportData*> forms;
    QList<TQvReportData*> statements;
    // Starts at 1 because entry 0 is the cover, which gets no item.
    for (qsizetype i = 1; i < reports.size(); ++i) {
        const std::int32_t id = CodeOf(reports[i]);
        // A kind with a single group takes its reports as forms without looking at their ids.
        // Otherwise the id range decides: indexes 0 to 4 are forms and 5 to 11 statements, while
        // the loss history, index 12, falls in neither list and is offered through cmdLossHistory
        // instead.
        if (m_def.Groups.size() == 1)
            forms.append(reports[i]);
        else if (id >= ReportIdOfIndex(riEINFO) && id <= ReportIdOfIndex(riB0000))
            forms.append(reports[i]);
        else if (id >= ReportIdOfIndex(riF0501) && id <= ReportIdOfIndex(riF0704))
            statements.append(reports[i]);
    }
    // True for type C as well, since such a return contains an A part.
    const bool notB = info->CollectionType != u"B";
    if (g->Index == 0) {
        AddCommandItem(decl, g, cmdTaxpayer, 0);
        if (m_def.LossHistory)
            AddCommandItem(decl, g, cmdLossHistory, 1);
        AddCommandItem(decl, g, CommandSeparator);
        // The deemed-profit form stands apart from the forms before it.
        AddShowItems(decl, g, forms,
                     [this](std::int32_t id) { return m_def.SeparatorBefore >= 0 && id == ReportId(m_def.SeparatorBefore); });
    } else {
        // Clearing is offered whenever statements exist, even in a B-class return, which may still
        // hold some. Adding is offered only when there are none and the return is not B-class.
        if (!statements.isEmpty()) {
            AddCommandItem(decl, g, cmdClearStatements);
            AddCommandItem(decl, g, CommandSeparator);
        } else if (notB) {
            AddCommandItem(decl, g, cmdAddStatements);
        }
        AddShowItems(decl, g, statements);
        // Once the return is declared, an empty statements group has nothing to show and can no
        // longer be filled, so it is hidden.
        if (g->Action)
            g->Action->SetVisible(notB && (GetDeclareStatus(decl) < QvStatusDeclared || !statements.isEmpty()));
    }
}

// --- states and dispatch ---------------------------------------------------------------------

void TLevyplanDecalre::UpdateGroupStates(TDeclareRec* decl)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    // With one group defined, the group actions with ActionIndex 0 and 1 stay visible and the
    // later ones are hidden and disabled.
    if (m_def.Groups.size() == 1) {
        for (TCustomReportAction* group : *info->ReportGroups) {
            group->SetVisible(group->ActionIndex < 2);
            group->SetEnabled(group->ActionIndex < 2);
        }
    } else if (info->ReportGroups->size() == 2) {
        // Nearly the same rule as in FillReportGroup, but it reads StatementsKind from the record
        // instead of looking through the report list. The two have to agree, so StatementsKind
        // must be kept in step with the statements present.
        const bool statements =
            info->CollectionType != u"B" && (GetDeclareStatus(decl) < QvStatusDeclared || info->StatementsKind != 0);
        info->ReportGroups->at(0)->SetVisible(true);
        info->ReportGroups->at(0)->SetEnabled(true);
        info->ReportGroups->at(1)->SetVisible(statements);
        info->ReportGroups->at(1)->SetEnabled(statements);
    }
}

// The quarterly return has neither a loss schedule nor a loss history. It answers 0, which no id
// of the annual table can equal, as those start at ReportIdBase.
std::int32_t TLevyplanDecalre::LossScheduleId() const { return m_def.Quarterly ? 0 : ReportIdOfIndex(riA0200); }

std::int32_t TLevyplanDecalre::LossHistoryId() const { return m_def.Quarterly ? 0 : ReportIdOfIndex(riHIS_I); }

bool TLevyplanDecalre::CarriesOutCommand(int index) const { return !m_def.NoCommands.contains(index); }

// Only the related-party command is checked here; AddStatements and ClearStatements make the same
// checks themselves. Other indexes do nothing.
void TLevyplanDecalre::RunKindCommand(TDeclareRec* decl, int index)
{
    TDeclareInfoRec* info = InfoOf(decl);
    switch (index) {
    case cmdAddRelatedParty:
        if (info && IsDeclareEditable(decl)) {
            // The flag goes in before ApplyReportSet so that the report set is worked out with the
            // new value.
            info->RelatedParty = 1;
            ApplyReportSet(decl);
            decl->Modified = 1;
        }
        break;
    case cmdAddStatements: AddStatements(decl); break;
    case cmdClearStatements: ClearStatements(decl); break;
    default: break;
    }
}

void TLevyplanDecalre::DeleteReportInstance(TDeclareRec* decl, TQvReportData* active)
{
    if (!decl->ReportDataList || !IsDeclareEditable(decl))
        return;
    // A negative position means that nothing was freed, and the active report then stays as it is.
    const qsizetype position = FreeInstanceAsked(active, QStringLiteral("放弃"));
    TReportDataList& list = *decl->ReportDataList;
    // The report that moved into the freed place is shown, or the last one if the end was freed:
    // position 4 with 4 reports left gives min(4, 3) = 3.
    if (position >= 0 && !list.isEmpty())
        ActivateReport(list.at(std::min<qsizetype>(position, list.size() - 1)));
}

void TLevyplanDecalre::AddStatements(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl))
        return;
    // Turns the style into a statement set as InStatementSet knows it: style 0 gives set 1 (F0501
    // to F0503), style 1 or higher gives set 2 (F0701 to F0704).
    info->StatementsKind = static_cast<std::uint8_t>(std::min<int>(info->StatementStyle, 1) + 1);
    ApplyReportSet(decl);
    // Shows the first statement present in index order, which is F0501 when set 1 was added and
    // F0701 when set 2 was. Nothing is activated if no statement is found.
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
    // Asked only after the editable check, so a locked return never brings up the question.
    if (!AskYesNo(AppWindow(), QStringLiteral("你确认要清除现有的企业年度会计报表么？")))
        return;
    // Set to 0 before ApplyReportSet runs; with the old set still recorded, WantedReport would go
    // on asking for the statements in an A-class return.
    info->StatementsKind = 0;
    // The statements of an A-class return follow the set; one of a B-class return goes here.
    for (int index = riF0501; index <= riF0704; ++index)
        RemoveReportData(decl, ReportIdOfIndex(index));
    ApplyReportSet(decl);
    decl->Modified = 1;
}

// --- print-all list --------------------------------------------------------------------------

void TLevyplanDecalre::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list || !EnsureDeclareData(decl, true))
        return;
    // The title line is added only when the first report with data turns up, so a declaration with
    // nothing to print leaves the list untouched instead of showing a bare title.
    bool first = true;
    // The order of PrintIndexes is the order of the list. A report with several instances gets one
    // line for each, at level 1 under the title.
    for (int index : m_def.PrintIndexes) {
        TReportDataList instances;
        GetReportDataList(decl, ReportId(index), &instances);
        if (instances.isEmpty())
            continue;
        if (first)
            AppendPrintItem(list, 0, m_def.PrintTitle, nullptr);
        first = false;
        for (TQvReportData* data : instances)
            AppendPrintItem(list, 1, data->Name, data);
    }
}

}  // namespace Nonres
