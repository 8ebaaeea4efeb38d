// The withholding report's kind: identity, the taxpayers it serves, a new report, its two reports,
// the edit window's panel, toolbar and command states, the refused filing and the print list.
// Everything else is the non-resident annual return's kind, which this one derives from.
#include "UnitLevyplanNKJ.h"

#include "DeclareDialogs.h"
#include "EditWindowIntf.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportEX000.h"
#include "WithholdDialogs.h"
#include "F1Book.h"

#include <QApplication>
#include <algorithm>

namespace NonresW {

using Nonres::InfoOf;
using Nonres::TDeclareInfoRec;

namespace {

QWidget* AppWindow() { return QApplication::activeWindow(); }

std::int32_t CodeOf(TQvReportData* data) { return data->Report->GetDataCode(data); }

constexpr int GroupImage = 31;

}  // namespace

const TReportCodeTable& CodeTable()
{
    static const TReportCodeTable table(QList<TReportCodeEntry>{
        {QStringLiteral("EINFO"), QStringLiteral("扣缴企业所得税报告表封面"), ReportIdOfIndex(riEINFO)},
        {QStringLiteral("EX000"), QStringLiteral("扣缴企业所得税报告表"), ReportIdOfIndex(riEX000)},
    });
    return table;
}

QString NewDeclareQuestion()
{
    return QStringLiteral(
        "请注意：有关Pellago·企业版（扣缴企业所得税报告表模块）更为精准业务需求，我们正在和相关部门进行进一步的核实和确认，"
        "和本模块进行衔接的征管系统也还未正式上线，故本系统暂不提供电子数据申报的功能，你可以先行进行数据填录和报表打印等工作，"
        "我们将在上述情况确认后发布正式的版本提供上述相关功能。\r\n你要继续使用本模块建立申报数据么？\r\n"
        "选择〔是〕继续使用本模块进行数据填录等相关工作；\r\n选择〔否〕暂时放弃使用，待到正式版再说。");
}

QString DeclareRefusal()
{
    return QStringLiteral("本版本暂不提供数据申报的功能，请待本模块升级到正式版本后再行使用本功能");
}

TWithholdDecalre::TWithholdDecalre(IQvDeclares* declares) : Nonres::TLevyplanDecalre(declares)
{
    SetReportTemplateFolder(QStringLiteral(":/nonresw/F1BOOK"));
    if (Reports)
        Reports->Free();
    Reports = TCustomReports::Create<TWithholdReports>(this);
    Code = DeclareCode;
    Name = QStringLiteral("扣缴企业所得税报告表");
    PeriodKind = 4;  // 不定期
}

bool TWithholdDecalre::AcceptsTaxpayer(TTaxpayerRec*) { return true; }

std::int32_t TWithholdDecalre::TaxpayerChanged(TDeclareRec* decl)
{
    if (!decl || !InfoOf(decl))
        return 0;
    // The annual return's kind copies the enterprise information. Its report set and window are
    // not this kind's: it runs without the window and without reports to make (so that its
    // report set finds nothing to add), and this kind's follow.
    IDeclareEditWindow* window = decl->EditWindow;
    IQvReports* reports = Reports;
    decl->EditWindow = nullptr;
    Reports = nullptr;
    Nonres::TLevyplanDecalre::TaxpayerChanged(decl);
    Reports = reports;
    decl->EditWindow = window;
    ApplyCollectType(decl);
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
    return 0;
}

bool TWithholdDecalre::NewDeclare(TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer)
        return false;
    if (!AskYesNo(AppWindow(), NewDeclareQuestion()))
        return false;
    IQvParams* params = decl->Taxpayer->Params;
    const QString area = ParamText(params, QStringLiteral("SZDQ"));
    bool stateTax = true;
    if (!ShowEntAreaConfigure(decl->Taxpayer->NSRSBH, GetDistrictCodeName(area), stateTax))
        return false;
    SetPreviousYearPeriod(decl);
    NewDeclareInfo(decl);
    TDeclareInfoRec* info = InfoOf(decl);
    info->LocalTax = stateTax ? 0 : 1;
    info->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
    info->AreaCode = area;
    info->CollectType = QStringLiteral("A");
    info->NewFlag = 1;
    info->DeemedMethod = 1;
    info->Employees = params ? ParamsValueInteger(params, QStringLiteral("CYRS")) : 0;
    TaxpayerChanged(decl);
    if (!EditWithholdDetail(decl)) {
        CloseDeclare(decl);
        return false;
    }
    SetDeclareStatus(decl, QvStatusUndeclared);
    // Any number of reports may exist for one taxpayer and year: no same-year question.
    ApplyCollectType(decl);
    decl->Modified = 0;
    return true;
}

std::int32_t TWithholdDecalre::OpenDeclare(TDeclareRec* decl)
{
    if (!decl)
        return 0;
    if (!decl->EditWindow && EnsureDeclareLoaded(decl, true)) {
        IDeclareEditWindow* window = nullptr;
        if (TNewDeclareEditWindowEntry entry = BindNewDeclareEditWindow())
            entry(decl, &window);
        decl->EditWindow = window;
        if (window) {
            AddPluginImages(window, QStringLiteral(":/nonres/icons"));
            BuildEditWindow(decl);
        }
    }
    RefreshDeclareCaption(decl);
    if (auto* component = QvQuery<IQvComponentReference>(decl->EditWindow))
        if (QWidget* form = component->GetComponent())
            form->show();
    return 0;
}

std::int32_t TWithholdDecalre::Declare(TDeclareRec*)
{
    ShowInfoMessage(AppWindow(), DeclareRefusal());
    return 0;
}

void TWithholdDecalre::RefreshDeclareCaption(TDeclareRec* decl)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    decl->Caption = QStringLiteral("%1年度扣缴企业所得税报告表").arg(GetDeclareYear(decl));
    auto* component = QvQuery<IQvComponentReference>(decl->EditWindow);
    if (QWidget* form = component ? component->GetComponent() : nullptr) {
        form->setWindowTitle(decl->Caption + u'-' + info->TaxpayerName);
        form->setWindowIcon(GetDeclareIcon(decl));
    }
}

void TWithholdDecalre::ApplyCollectType(TDeclareRec* decl)
{
    if (!InfoOf(decl))
        return;
    ReadBackActiveReport(decl);
    if (GetRightsLevel(decl) > 1 && GetDeclareStatus(decl) < QvStatusDeclared) {
        for (int index = 0; index < ReportCount; ++index)
            EnsureReportData(decl, ReportIdOfIndex(index));
        for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
            data->Report->Recalculate(data);
    }
    if (decl->EditWindow)
        BuildEditWindow(decl);
}

// --- the edit window -------------------------------------------------------------------------

void TWithholdDecalre::CreateDeclareActions(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || info->DeclareActions)
        return;
    info->DeclareActions =
        CreateDeclareCommands(decl, decl->EditWindow, [this](TReportAction* sender) { ExecuteReportAction(sender); });
}

void TWithholdDecalre::BuildEditWindow(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    TDeclareInfoRec* info = InfoOf(decl);
    if (!window || !info)
        return;
    // The commands are made here first, so that they run this kind's handler; the annual
    // return's window follows (its menus, this kind's panel, the form after the cover), with a
    // main toolbar that has no loss-history command.
    CreateDeclareActions(decl);
    Nonres::TLevyplanDecalre::BuildEditWindow(decl);
    constexpr int sep = CommandSeparator;
    FillCommandItems(window->GetMainToolbarItems(), info->DeclareActions,
                     {cmdOnlineSupport, sep, cmdDeclare, cmdUndoDeclared, cmdConfirm, cmdUndoConfirmed, sep, cmdProperties,
                      sep, cmdSave, cmdDiscard, sep, cmdPrint, cmdPrintPreview, sep, cmdPrintAll, sep, cmdTaxpayer, sep,
                      sep, cmdExportExcel});
    window->RebuildMainToolbar();
}

void TWithholdDecalre::BuildReportTree(TDeclareRec* decl, TReportGroupList* list)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!list || !info)
        return;
    if (!info->ReportGroups) {
        info->ReportGroups = new TReportActionList;
        TReportGroupRec* record = NewReportGroup(qApp, info->ReportGroups, 0, GroupImage, QChar(u'T'), QStringLiteral("扣缴"),
                                                 QStringLiteral("扣缴所得税报表"), QStringLiteral("扣缴企业所得税报告表列表"), true, true);
        static_cast<TReportAction*>(info->ReportGroups->last())->DeclareData = decl;
        list->append(record);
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
    FillReportGroups(decl, list);
}

void TWithholdDecalre::FillReportGroups(TDeclareRec* decl, TReportGroupList* groups)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !groups || !InfoOf(decl) || !decl->ReportDataList)
        return;
    TReportGroupRec* group = nullptr;
    for (TReportGroupRec* g : *groups)
        if (g && g->Index == 0)
            group = g;
    if (!group || !group->Items)
        return;
    ClearActionItems(*group->Items, false);
    TReportDataList& reports = *decl->ReportDataList;
    std::stable_sort(reports.begin(), reports.end(), [](TQvReportData* a, TQvReportData* b) { return CodeOf(a) < CodeOf(b); });
    group->Items->append(NewActionItem(GetAction(decl, cmdTaxpayer), 0));
    group->Items->append(NewActionItem(nullptr, 0));
    // The cover (the lowest code) has no entry of its own.
    int position = 0;
    for (qsizetype i = 1; i < reports.size(); ++i)
        if (TReportAction* show = OwnAction(reports[i]->Report->GetAction(reports[i], 0))) {
            show->SetMenuChar(GroupMenuChar(position++));
            group->Items->append(NewActionItem(show, 0));
        }
    window->UpdateReportGroup(group);
}

void TWithholdDecalre::UpdateActionStates(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    CreateDeclareActions(decl);
    // The annual return's table; of its groups this return has only the first, always shown.
    Nonres::TLevyplanDecalre::UpdateActionStates(decl);
    if (info->ReportGroups)
        for (TCustomReportAction* group : *info->ReportGroups) {
            group->SetVisible(group->ActionIndex < 2);
            group->SetEnabled(group->ActionIndex < 2);
        }
}

void TWithholdDecalre::ExecuteReportAction(TReportAction* action)
{
    if (!action)
        return;
    TDeclareRec* decl = action->DeclareData;
    if (!action->ReportData && decl) {
        switch (action->ActionIndex) {
        case cmdProperties:
            EditDeclareProperties(decl);
            RefreshDeclareCaption(decl);
            return;
        case cmdDeclare:
            Declare(decl);
            return;
        // The annual return's schedules, statements and related-party forms are not here.
        case cmdStatementsStyle: case cmdLossHistory: case cmdInvestmentLosses: case cmdNewForeignInvestment:
        case cmdDeleteForeignInvestment: case cmdLossHistoryData: case cmdLossSchedule: case cmdAddRelatedParty:
        case cmdClearRelatedParty: case cmdAddStatements: case cmdClearStatements: case cmdNewLedger:
        case cmdDeleteLedger:
            return;
        default:
            break;
        }
    }
    Nonres::TLevyplanDecalre::ExecuteReportAction(action);
}

void TWithholdDecalre::EditDeclareProperties(TDeclareRec* decl)
{
    ReadBackActiveReport(decl);
    if (!EditWithholdDetail(decl))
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

void TWithholdDecalre::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list || !EnsureDeclareLoaded(decl, true))
        return;
    TReportDataList instances;
    GetReportDataList(decl, ReportIdOfIndex(riEX000), &instances);
    if (instances.isEmpty())
        return;
    auto line = [&](int level, const QString& caption, TQvReportData* data) {
        auto* item = new TPrintItems;
        item->Level = level;
        item->Caption = caption;
        item->ReportData = data;
        item->Copies = 1;
        list->append(item);
    };
    line(0, QStringLiteral("扣缴企业所得税报告表"), nullptr);
    for (TQvReportData* data : instances)
        line(1, data->Name, data);
}

// --- report list -----------------------------------------------------------------------------

std::int32_t TWithholdReports::LoadReports()
{
    TCustomReports::LoadReports();
    Items.append(new TReportWithholdEINFO(this, riEINFO));
    Items.append(new TReportEX000(this, riEX000));
    return GetCount();
}

}  // namespace NonresW
