// The declaration's forty commands: where they appear, when they are visible and enabled, and
// what they do.
#include "BranchList.h"
#include "DeclareCommands.h"
#include "DeclareDetail.h"
#include "FinanceReportStyle.h"
#include "EditWindowIntf.h"
#include "FgnCommon.h"
#include "LevyplanDialogs.h"
#include "NewAssociate.h"
#include "QvDialogs.h"
#include "RelatedParties.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>

namespace Fgn2004 {

namespace {

// One command as the table holds it. Image is an image index of its own below 30000, and from
// 30000 on an offset into the images of the edit window, resolved in CreateDeclareActions. An
// empty ShortCut gives an empty key sequence, that is no shortcut.
struct TActionDef {
    int Index;
    const char16_t* ShortCaption;
    const char16_t* Caption;
    const char16_t* Hint;
    const char* ShortCut;
    int Image;
    char MenuChar;
};

// A row's position must equal its Index, without gaps: ActionCaption and ActionHint read the table
// by position, and GetAction finds the created actions the same way. Row 12 has no texts and stays
// hidden, but it keeps 13 and those after it in place. DeclareActionCount must not exceed the
// number of rows, as it is the only bound checked before a row is read.
const TActionDef Actions[] = {
    {0, u"打开", u"打开申报报表", u"打开申报报表进行查看或者编辑", "", -1, 'O'},
    {1, u"保存", u"保存数据", u"保存当前编辑结果", "Ctrl+S", 1, 'S'},
    {2, u"", u"放弃当前编辑", u"放弃当前已经进行的所有编辑", "", 68, 'C'},
    {3, u"申报", u"数据申报...", u"将当前申报数据通过磁盘文件或是网络提交给税务机关", "Ctrl+M", 73, 'D'},
    {4, u"确认", u"确认申报结果...", u"确认当前申报数据申报成功并生效", "", 74, 'A'},
    {5, u"备份", u"备份申报报表数据...", u"将当前申报报表数据进行相应的备份", "Ctrl+B", 2, 'B'},
    {6, u"", u"恢复备份申报数据...", u"从备份数据中恢复当前申报报表数据", "Ctrl+R", 4, 'I'},
    {7, u"设置", u"页面设置...", u"设置当前报表的打印选项", "Ctrl+Alt+T", 24, 'G'},
    {8, u"", u"打印预览...", u"预览当前报表的打印效果", "Ctrl+Alt+P", 25, 'V'},
    {9, u"打印", u"打印", u"直接在默认打印机上打印当前申报报表", "", 26, 'P'},
    {10, u"", u"打印当前申报报表...", u"在指定的打印机上按照指定的设置打印当前申报报表", "Ctrl+P", 26, 'P'},
    {11, u"全部", u"打印全部申报报表...", u"将当前申报中包含的申报报表全部或部分进行打印", "Ctrl+Shift+P", 27, 'M'},
    {12, u"", u"", u"", "", -1, ' '},
    {13, u"", u"默认依法申报金额", u"将当前依法申报金额默认为账载金额", "Ctrl+D", 30000, 'D'},
    {14, u"默认", u"默认所有依法申报金额", u"将当前报表中所有依法申报金额默认为账载金额", "Ctrl+Alt+D", 30001, 'A'},
    {15, u"Excel", u"输出Excel文件...", u"将当前报表输出成为一个Excel电子表格文件", "Ctrl+E", 46, 'E'},
    {16, u"", u"读入Excel数据...", u"从Excel中读取数据", "Ctrl+T", 47, 'I'},
    {17, u"编辑...", u"关联交易数据信息...", u"打开关联交易数据信息进行查看或者编辑", "", 30002, 'E'},
    {18, u"添加", u"添加关联交易报表...", u"添加一个关联交易申报报表", "", 40, 'N'},
    {19, u"删除", u"删除当前关联交易申报表", u"删除当前关联交易申报表", "", 42, 'D'},
    {20, u"添加", u"添加备案报表...", u"添加一张或多张备案申报报表", "", 41, 'N'},
    {21, u"删除", u"删除当前备案报表", u"删除当前备案报表", "", 42, 'D'},
    {22, u"", u"分支机构信息...", u"打开汇总合并申报的分支机构列表信息进行查看或者编辑", "Ctrl+N", 30016, 'B'},
    {23, u"税率", u"企业所得税税率设置...", u"设置申报数据的企业所得税以及地方所得税的税率", "", 30021, 'R'},
    {24, u"", u"企业投资构成情况...", u"打开企业的投资情况进行查阅或编辑", "", 30022, 'T'},
    {25, u"属性", u"当前申报报表信息...", u"打开当前申报基本信息进行查看或者编辑", "Ctrl+U", 30023, 'R'},
    {26, u"企业", u"企业税务登记信息...", u"打开当前申报所属企业税务登记信息进行查看或者编辑", "Ctrl+I", 78, 'I'},
    {27, u"盈亏", u"历史盈亏情况...", u"打开企业历史盈亏情况数据进行查看或者编辑", "", 30003, 'L'},
    {28, u"", u"境外纳税情况...", u"打开企业境外纳税情况数据进行查看或者编辑", "", 30008, 'F'},
    {29, u"", u"往年损益情况...", u"打开企业往年损益情况数据进行查看或者编辑", "", 30012, 'A'},
    {30, u"信息", u"汇总纳税分支机构信息", u"当前汇总纳税分支机构信息", "Ctrl+W", 30016, 'I'},
    {31, u"添加", u"添加汇总合并纳税分支机构...", u"添加一个汇总纳税申报的分支机构", "", 30017, 'N'},
    {32, u"删除", u"删除当前汇总合并分支机构", u"删除当前汇总合并分支机构报表", "", 30018, 'D'},
    {33, u"交际应酬费", u"交际应酬费限额计算...", u"打开交际应酬费限额扣除计算信息进行查看或者编辑", "", 30024, 'Y'},
    {34, u"其他营业费用", u"其他营业费用...", u"打开企业其他营业费用详细条目信息进行查看或者编辑", "", 30025, 'K'},
    {35, u"其他管理费用", u"其他管理费用...", u"打开企业其他管理费用详细条目信息进行查看或者编辑", "", 30025, 'G'},
    {36, u"", u"在报表当前位置添加一行", u"在表格当前行位置添加一个空白行", "", 64, 'R'},
    {37, u"", u"将报表当前行删除", u"将表格当前行删除", "", 65, 'C'},
    {38, u"切换", u"变换财务决算报表样式", u"重新选择财务报表样式", "", 30026, 'H'},
    {39, u"刷新", u"刷新当前报表数据", u"刷新当前报表，系统将会针对报表数据进行整理", "F5", 43, 'R'},
};

// The entries are positions in Actions, in the order the items are to stand; -1 is no position
// there and names no command.
const QList<int> SystemMenu{3, 4, -1, 5, 6, -1, 7, 8, 10, -1, -1, 11, -1};
const QList<int> EditMenu{1, 2, -1, 39, -1, 13, 14, -1, 15, 16, -1};
const QList<int> MainToolbar{3, 4, -1, 1, 2, -1, 9, 8, -1, 11, -1, 25, 26, -1, 13, 14, -1, 15, 16};
const QList<int> ReportToolbar{39, -1};

}  // namespace

QString TLevyplanDecalre::ActionCaption(int index)
{
    return index >= 0 && index < DeclareActionCount ? QString::fromUtf16(Actions[index].Caption) : QString();
}

QString TLevyplanDecalre::ActionHint(int index)
{
    return index >= 0 && index < DeclareActionCount ? QString::fromUtf16(Actions[index].Hint) : QString();
}

// Answers null for a declaration without a header, before CreateDeclareActions has run and for an
// index outside the list, so callers test the result. The cast relies on the list holding
// TReportAction objects, which is what CreateDeclareActions makes.
TReportAction* TLevyplanDecalre::GetAction(TDeclareRec* decl, std::int32_t index)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !header->Actions || index < 0 || index >= header->Actions->size())
        return nullptr;
    return static_cast<TReportAction*>(header->Actions->at(index));
}

// Does its work once per declaration: an existing list ends the call, so building the window's
// commands again adds no second set. The image base is therefore the one of the edit window
// present at the first call, or 0 without a window.
void TLevyplanDecalre::CreateDeclareActions(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || header->Actions)
        return;
    header->Actions = new TReportActionList;
    const int imageBase = decl->EditWindow ? decl->EditWindow->GetImageBase() : 0;
    for (const TActionDef& def : Actions) {
        // With an image base of 100, an Image of 30016 becomes 100 + 30016 - 30000 = 116, while 46
        // and -1 are passed on as they are.
        const int image = def.Image >= 30000 ? imageBase + def.Image - 30000 : def.Image;
        TReportAction* action = CreateReportAction(
            QCoreApplication::instance(), header->Actions, decl, nullptr,
            QKeySequence(QString::fromLatin1(def.ShortCut)), def.Index, image, true, false, true, false,
            QChar(def.MenuChar), QString::fromUtf16(def.ShortCaption), QString::fromUtf16(def.Caption),
            QString::fromUtf16(def.Hint));
        // These actions are created with a null report instance, which is how ExecuteDeclareAction
        // tells them from the actions of a report.
        action->OnExecute = [this](TReportAction* sender) { ExecuteDeclareAction(sender); };
    }
}

// Builds from the inside out: first the actions, then the report tree and the menu and toolbar
// items that refer to them, then the first report is activated, and at the end the window's
// command trees are rebuilt from the filled items.
void TLevyplanDecalre::BuildEditWindowCommands(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !HeaderOf(decl))
        return;
    CreateDeclareActions(decl);
    if (decl->ReportDataList)
        for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
            // Active marks an instance whose sheet is shown, as DeleteReportData reads it. It is
            // cleared for each one here, and the first report is activated further down.
            data->Active = 0;
            data->Report->CreateActions(data);
        }
    window->SetReportListHidden(false);
    BuildReportTree(decl, window->GetReportGroups());
    // Fetched only now, because CreateDeclareActions may just have made the list.
    TReportActionList* commands = HeaderOf(decl)->Actions;
    FillCommandItems(window->GetSystemMenuItems(), commands, SystemMenu);
    FillCommandItems(window->GetEditMenuItems(), commands, EditMenu);
    FillCommandItems(window->GetViewMenuItems(), commands, {});
    FillCommandItems(window->GetHelpMenuItems(), commands, {});
    FillCommandItems(window->GetMainToolbarItems(), commands, MainToolbar);
    FillCommandItems(window->GetReportToolbarItems(), commands, ReportToolbar);
    if (decl->ReportDataList && !decl->ReportDataList->isEmpty())
        ActivateReport(decl->ReportDataList->first());
    RebuildCommandTrees(window);
}

// Sets all forty commands anew from the status, the rights, the kind of return and the printer.
// Commands 19, 21, 30 and 32 come out disabled even where they are visible, so a call also takes
// back what a shown schedule had enabled, and that has to be applied again afterwards.
void TLevyplanDecalre::UpdateActionStates(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !header->Actions)
        return;
    // With status 1 and rights level 2, for example, saving (1) is enabled, declaring (3) is
    // visible but disabled as it needs level 3, confirming (4) is hidden until the status is 2,
    // and restoring a backup (6) is visible but disabled below level 4.
    const int s = GetDeclareStatus(decl);
    const int r = GetRightsLevel(decl);
    const bool w = r >= 2;
    const bool notB = header->CollectionType != QStringLiteral("B");
    const bool p = HasPrinter();
    const bool b = header->Consolidated != 0;
    const int area = GetAreaMode(decl);
    // A hidden command is disabled too, whatever `enabled` says, so it cannot stay executable out
    // of sight. An index without an action is passed over.
    auto set = [&](int index, bool visible, bool enabled) {
        if (TReportAction* action = GetAction(decl, index)) {
            action->SetVisible(visible);
            action->SetEnabled(visible && enabled);
        }
    };
    set(0, false, false);
    for (int i : {1, 2, 5})
        set(i, true, w);
    set(3, s < 2, r >= 3 && s < 2);
    set(4, s == 2, r >= 3 && s == 2);
    set(6, true, r == 4);
    // Page set-up, preview and the print dialog (which also writes PDF files) need no printer;
    // printing straight to paper says so when there is none.
    for (int i : {7, 8, 9, 10, 11})
        set(i, true, w);
    // Only the picture tells that no printer was found: image 28 instead of 27 for command 11 and
    // of 26 for the other two. Visibility and enabling stay as set above.
    for (int i : {9, 10, 11})
        if (TReportAction* action = GetAction(decl, i))
            action->SetImageIndex(p ? (i == 11 ? 27 : 26) : 28);
    set(12, false, false);
    set(13, false, false);
    set(14, true, w && s == 1);
    set(15, true, w);
    set(16, false, false);
    // Enabled without regard to rights or status, since these also serve to look at the records;
    // the history editor behind 27 to 29 has a read-only state for that.
    for (int i : {27, 28, 29, 33, 34, 35})
        set(i, notB, true);
    set(17, notB, true);
    set(18, notB && s == 1, w);
    set(19, notB && s == 1, false);
    set(20, area == 1 && notB && s == 1, w);
    set(21, area == 1 && notB && s == 1, false);
    set(22, notB && b, true);
    for (int i : {23, 24, 25, 26})
        set(i, true, true);
    set(30, true, false);
    set(31, s == 1 && b, w);
    set(32, s == 1 && b, false);
    set(36, false, false);
    set(37, false, false);
    set(38, notB && s == 1 && GetDeclareYear(decl) < 2007, w);
    set(39, true, w);
    // The group numbers are those RefreshReportGroups is called with. Groups 4 and 6 show while
    // they hold a report, and at status 1 even when empty, so that a first one can be added: at
    // status 2 group 4 disappears without related reports and stays with one. Groups other than 3
    // to 6 are always visible.
    if (header->GroupActions) {
        for (TCustomReportAction* group : std::as_const(*header->GroupActions)) {
            bool visible = true;
            switch (group->ActionIndex) {
            case 3:
                visible = notB && b;
                break;
            case 4:
                visible = notB && (CountRelatedReports(decl) > 0 || s == 1);
                break;
            case 5:
                visible = notB && (s < 2 || GetFinancialStyle(decl) > 0);
                break;
            case 6:
                visible = area == 1 && (CountFilingRecords(decl) > 0 || s == 1);
                break;
            default:
                break;
            }
            group->SetVisible(visible);
            group->SetEnabled(visible);
        }
    }
}

// The entry point of the declaration's commands. An action that carries a report instance goes
// straight to that report, and the switch below deals with the rest. Every case leaves by `break`
// so that the caption is refreshed at the end, which also means that `decl` must still exist after
// each command.
void TLevyplanDecalre::ExecuteDeclareAction(TReportAction* action)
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
    IDeclareEditWindow* window = decl->EditWindow;
    TQvReportData* active = GetActiveReportData(decl);
    // Does nothing when the return lacks the schedule, because RunReportAction ignores a null
    // instance.
    auto runOf = [&](std::int32_t id, int index) { RunReportAction(FindReportData(decl, id), index); };
    switch (action->ActionIndex) {
    case 0:
        OpenDeclare(decl);
        break;
    case 1:
        SaveDeclare(decl);
        break;
    case 2:
        DiscardChanges(decl);
        break;
    case 3:
        Declare(decl);
        break;
    case 4:
        ConfirmDeclare(decl);
        break;
    case 5:
        ExportData(decl);
        break;
    case 6:
        ImportData(decl);
        break;
    case 7:
        if (window)
            window->BookCommand();
        break;
    case 8:
        if (window)
            window->PrintPreview();
        break;
    case 9:
    case 10:
        if (window)
            window->BookCommandFlag(action->ActionIndex == 10);
        break;
    case 11:
        PrintAll(decl);
        break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 36:
    case 37:
    case 39:
        // The action is handed on with its null ReportData. That keeps command indexes apart from
        // a report's own: THistoryReport::ExecuteAction, for instance, opens its dialog only for
        // index 1 of an action that carries an instance.
        if (active)
            active->Report->ExecuteAction(action);
        break;
    case 19:
    case 21:
    case 32:
        // One routine serves all three commands: it tells the kind of report by its code, not by
        // the command, and accepts a null instance when no sheet is active.
        DeleteReportData(active);
        break;
    case 17:
        ShowRelatedPartyInfo(decl);
        break;
    case 18:
        AddRelatedReport(decl);
        break;
    case 20:
        AddFilingRecord(decl);
        break;
    case 23: {
        // The rate setting may change the shown form's rates: what was typed into it counts.
        const TShownForm shown = ReadBackShownForm(decl);
        runOf(IdEINFO, 2);
        ShowChangedForms(decl, shown);
        break;
    }
    case 24:
        runOf(IdEINFO, 3);
        break;
    case 25:
        ShowDeclarationDetails(decl);
        break;
    case 26:
        if (IQvFramer* framer = GetFramer())
            framer->EditTaxpayer(decl->Taxpayer);
        break;
    case 27:
        // Index 1 is the action THistoryReport::CreateActions makes, so the dialog, the
        // recalculation and the refresh all run in the schedule.
        runOf(IdA0900, 1);
        break;
    case 28:
        runOf(IdA1200, 1);
        break;
    case 29:
        runOf(IdA1400, 1);
        break;
    // The branch list; a shown establishment schedule enables 30 and 32.
    case 22:
    case 30:
    case 31: {
        // Only 31 adds a branch, and it checks rights and status once more. Commands 22 and 30 go
        // on without that check, as they may be used just for looking.
        const bool addNew = action->ActionIndex == 31;
        if (addNew && (GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared))
            break;
        // The list replaces the establishments' records: what was typed into one counts.
        const TShownForm shown = ReadBackShownForm(decl);
        // For 22 and 30 the list starts from the establishment record being shown, if there is
        // one; adding, or any other active sheet, starts from the EINFO report.
        TQvReportData* target =
            !addNew && active && active->Report->GetCode() == IdA1001 ? active : FindReportData(decl, IdEINFO);
        TQvReportData* chosen = nullptr;
        if (ShowBranchList(target, addNew, &chosen)) {
            decl->Modified = 1;
            if (window)
                RefreshReportGroups(decl, window->GetReportGroups(), {3});
            // The head office's rates may have reached the shown form.
            ShowChangedForms(decl, shown, chosen);
        }
        break;
    }
    // Subtracting 32 maps the commands to the schedule's own action indexes: 33 to 1, 34 to 2 and
    // 35 to 3.
    case 33:
    case 34:
    case 35:
        // The expense schedule's limit figures and lists; a return without it says so.
        if (TQvReportData* expenses = FindReportData(decl, IdA0300))
            RunReportAction(expenses, action->ActionIndex - 32);
        else
            ShowWarningMessage(QApplication::activeWindow(), QStringLiteral("异常错误！未能发现相关报表数据。"));
        break;
    case 38:
        ChangeFinancialStyle(decl);
        break;
    default:
        break;
    }
    RefreshCaption(decl);
}

// Respects the state the report gave its action, so a declaration command cannot run something the
// report itself has disabled or hidden. A missing instance or action is passed over silently.
void TLevyplanDecalre::RunReportAction(TQvReportData* data, int index)
{
    if (!data)
        return;
    if (IReportAction* action = data->Report->GetAction(data, index))
        if (action->Enabled() && action->Visible())
            action->Execute();
}

// Removes a report after a question and then shows a neighbour of the same kind. Rights, status
// and kind are checked before anything is touched, so a refusal leaves the sheet on the screen.
void TLevyplanDecalre::DeleteReportData(TQvReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    if (!decl || GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared)
        return;
    const std::int32_t id = data->Report->GetCode();
    const bool related = id == IdA130A || id == IdA130B || (id >= IdA1301 && id <= IdA1307);
    const bool filing = GetAreaMode(decl) <= 1 && id >= IdS0001 && id <= IdS0015;
    // Its own rule decides over a record of a kind that stays at times: the detail forms of the
    // related-party information outside the general edition and from 2007 on, the head office's
    // own establishment record.
    auto* removable = dynamic_cast<TRemovableReport*>(data->Report);
    // A report that is not a TRemovableReport has no rule of its own and passes on its kind alone.
    if (!(related || filing || id == IdA1001) || (removable && !removable->MayRemove(data)) ||
        (id == IdA1001 && IsHeadOfficeRecord(data)))
        return;
    // Remembered before HideReport, because both the way back after a refusal and the hiding
    // itself depend on the state found here.
    const bool shown = data->Active != 0;
    if (shown)
        data->Report->HideReport(data);
    if (AskWarning(QApplication::activeWindow(),
                   QStringLiteral("你确认要删除报表：\r\n") + data->Name +
                       QStringLiteral("\r\n\r\n选择〔确定〕将删除该报表；\r\n选择〔放弃〕将放弃删除操作。"),
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok) {
        // Kept: it is shown again as it was.
        if (shown)
            ActivateReport(data);
        return;
    }
    TReportDataList& list = *decl->ReportDataList;
    // Taken before the instance is freed, since it cannot be looked up afterwards; the code in
    // `id` was read earlier for the same reason.
    qsizetype at = list.indexOf(data);
    data->Report->FreeReportData(data);
    auto walkBack = [&](const std::function<bool(std::int32_t)>& stop) -> TQvReportData* {
        // Starts at the removed report's old place, limited to the list as it is now: if the last
        // of six was removed, `at` is 5 and the size 5, so the walk begins at 4. Without a match
        // going backwards the first report is taken, and null from an empty list.
        for (qsizetype i = std::min(at, list.size() - 1); i >= 0; --i)
            if (stop(list[i]->Report->GetCode()))
                return list[i];
        return list.isEmpty() ? nullptr : list.first();
    };
    TQvReportData* next = nullptr;
    int group = -1;
    if (id == IdA1001) {
        // The summary is computed again without the removed establishment before any sheet is
        // shown.
        if (TQvReportData* summary = FindReportData(decl, IdA1000))
            summary->Report->Recalculate(summary);
        next = walkBack([](std::int32_t c) { return c == IdA1001; });
        group = 3;
    } else if (related) {
        // The detail forms IdA1301 to IdA1307 are no stops and are walked over; with neither
        // IdA130A nor IdA130B before the old place, the walk ends at main form A.
        next = walkBack([](std::int32_t c) { return c == IdA130A || c == IdA130B || c == IdA0000; });
        group = 4;
    } else {
        next = walkBack([](std::int32_t c) { return c >= IdS0001 && c <= IdS0015; });
        group = 6;
    }
    // After the freeing, so that the group is rebuilt without the removed report, and before the
    // neighbour is activated.
    if (decl->EditWindow)
        RefreshReportGroups(decl, decl->EditWindow->GetReportGroups(), {group});
    decl->Modified = 1;
    if (next)
        ActivateReport(next);
}

void TLevyplanDecalre::AddFilingRecord(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared)
        return;
    // Null means that nothing was added, and the declaration then stays unmodified. Without an
    // edit window the record still counts as a change, but there is no group or sheet to update.
    TQvReportData* added = ShowNewBA(decl);
    if (!added)
        return;
    decl->Modified = 1;
    if (decl->EditWindow) {
        RefreshReportGroups(decl, decl->EditWindow->GetReportGroups(), {6});
        ActivateReport(added);
    }
}

void TLevyplanDecalre::AddRelatedReport(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared)
        return;
    TQvReportData* added = ShowNewAssociate(FindReportData(decl, IdEINFO));
    if (!added)
        return;
    decl->Modified = 1;
    if (!decl->EditWindow)
        return;
    RefreshReportGroups(decl, decl->EditWindow->GetReportGroups(), {4});
    // IdA1300 is not shown itself when it is the report added: its form IdA1301 is activated in
    // its place.
    ActivateReport(added->Report->GetCode() == IdA1300 ? FindReportData(decl, IdA1301) : added);
}

// Also for a declaration that may only be looked at: the dialog then shows the data read-only.
void TLevyplanDecalre::ShowRelatedPartyInfo(TDeclareRec* decl)
{
    // The dialog comes before the check of rights and status, unlike in the two methods above,
    // because viewing is open to all; the check only keeps a viewed declaration from being marked
    // as modified.
    TQvReportData* shown = ShowRelating(FindReportData(decl, IdEINFO));
    if (!shown || GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared)
        return;
    decl->Modified = 1;
    if (!decl->EditWindow)
        return;
    RefreshReportGroups(decl, decl->EditWindow->GetReportGroups(), {4});
    // A detail form that is already active stays the active one and is activated again after the
    // dialog; from any other sheet the view moves to the report the dialog answered.
    TQvReportData* active = GetActiveReportData(decl);
    const std::int32_t id = active ? active->Report->GetCode() : 0;
    if (id >= IdA1301 && id <= IdA1307)
        ActivateReport(active);
    else
        ActivateReport(shown);
}

// A change that would remove statements holding the user's figures asks first, naming those;
// the 2007 statements of a declaration from 2007 on stay.
void TLevyplanDecalre::ChangeFinancialStyle(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared || GetDeclareYear(decl) >= 2007)
        return;
    const int present = GetFinancialStyle(decl);
    const int style = SelectFinanceReportStyle(present);
    // Style 0 is no choice, and the present style is no change; both end here before any data is
    // read back or removed.
    if (style == 0 || style == present)
        return;
    // Has to precede the search for entries, which would otherwise miss figures typed into the
    // active sheet and let its statement go without a question.
    ReadBackActiveReport(decl);
    const TReportDataList outside = StatementsOutsideStyle(decl, style);
    const QStringList removed = ReportsHoldingEntries(decl, [&outside](TQvReportData* data) { return outside.contains(data); });
    if (!removed.isEmpty() && !AskRemovingReports(QApplication::activeWindow(), QStringLiteral("变换财务决算报表样式"), removed))
        return;
    SetFinancialStyle(decl, style);
}

// Everyone may look at the properties; the dialog lets change them only who may edit the
// declaration, and a confirmation without a change leaves the declaration as it was. What was
// typed into the shown sheet counts; the form shown stays on the screen with the change (its
// period, its rates) while it is part of the return. A filed return set back to entry meets the
// register as a load meets an editable one: it takes the register's id and data at once.
void TLevyplanDecalre::ShowDeclarationDetails(TDeclareRec* decl)
{
    const TShownForm shown = ReadBackShownForm(decl);
    // Noted before the dialog, which may change the status; the comparison below needs the state
    // from both sides.
    const bool filed = GetDeclareStatus(decl) >= QvStatusDeclared;
    bool changed = false;
    if (!ShowDeclareDetail(decl, &changed) || !changed)
        return;
    if (filed && GetDeclareStatus(decl) < QvStatusDeclared)
        TakeRegisterData(decl);
    // The dialog asked before its change removed reports holding what the user entered.
    RefreshReportSet(decl, true);
    decl->Modified = 1;
    RefreshCaption(decl);
    // Comes last, when the set of reports is final, since the change may have taken the form shown
    // before out of the return.
    ShowChangedForms(decl, shown);
}

}  // namespace Fgn2004
