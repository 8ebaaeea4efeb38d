// The declaration's twenty commands, their states and what each does, the menus and toolbars
// handed to the edit window, the report panel and the print-all list.
#include "LevyplanImpl.h"

#include "DeclareCommands.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "PropFrm.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvModules.h"
#include "Reports.h"
#include "SettingsUnit.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <dlfcn.h>

namespace Levyplan {

namespace {

struct TCommandDef {
    const char16_t* Caption;
    const char16_t* Short;
    char MenuChar;
    // Read as a QKeySequence; an empty text gives an empty sequence and so no shortcut.
    const char* ShortCut;
    int Image;
    const char16_t* Hint;
};

// A row's position is its command number: CreateDeclareActions passes it on as the action's index,
// and the menu layouts in UpdateWindow name commands by it (1 is 保存, 19 is 刷新当前报表). Moving or
// inserting a row therefore means changing those layouts and the Cmd constants too.
const TCommandDef Commands[DeclareCommandCount] = {
    {u"打开申报报表", u"打开", 'O', "", -1, u"打开申报报表进行查看或者编辑"},
    {u"保存", u"保存", 'S', "Ctrl+S", 1, u"保存当前编辑结果"},
    {u"放弃", u"", 'C', "", 68, u"放弃当前已经进行的所有编辑"},
    {u"数据申报...", u"申报", 'D', "Ctrl+M", 73, u"将当前申报数据通过磁盘文件或是网络提交给税务机关"},
    {u"确认申报结果...", u"确认", 'A', "", 74, u"确认当前申报数据申报成功并生效"},
    {u"导出...", u"导出", 'E', "", 3, u"导出当前申报数据"},
    {u"导入...", u"", 'I', "", 4, u"导入数据到当前申报"},
    {u"页面设置...", u"设置", 'G', "Ctrl+Alt+T", 24, u"设置当前报表的打印选项"},
    {u"打印预览...", u"", 'V', "Ctrl+Alt+P", 25, u"预览当前报表的打印效果"},
    {u"打印", u"打印", 'P', "", 26, u"直接在默认打印机上打印当前申报报表"},
    {u"打印当前申报报表...", u"", 'P', "Ctrl+P", 26, u"在指定的打印机上按照指定的设置打印当前申报报表"},
    {u"打印全部申报报表...", u"全部", 'M', "Ctrl+Shift+P", 27, u"将当前申报中包含的申报报表全部或部分进行打印"},
    {u"零申报", u"零申报", 'Z', "Ctrl+Z", 30001, u"将本期申报设置为零申报"},
    {u"输出Excel文件...", u"Excel", 'E', "Ctrl+E", 46, u"将当前报表输出成为一个Excel电子表格文件"},
    {u"读入Excel数据...", u"", 'I', "Ctrl+T", 47, u"从Excel中读取数据"},
    {u"当前申报信息...", u"属性", 'R', "Ctrl+U", 30002, u"打开当前申报基本信息进行查看或者编辑"},
    {u"企业税务登记信息...", u"企业", 'I', "Ctrl+I", 78, u"打开当前申报所属企业税务登记信息进行查看或者编辑"},
    {u"添加行", u"", 'I', "", 64, u"在表格当前位置插入一个空白行"},
    {u"删除行", u"", 'D', "", 65, u"删除当前行"},
    {u"刷新当前报表", u"刷新", 'R', "F5", 43, u"刷新当前报表，系统将会针对报表数据进行整理"},
};

// Image numbers: above 30000 the plug-in's own icons, added to the window after its own images.
int ImageOf(IDeclareEditWindow* window, int image)
{
    // With an image base of 40, 30001 gives 40 and 30002 gives 41, while 43 stays 43. Without a
    // window the base counts as 0.
    return image > 30000 ? (window ? window->GetImageBase() : 0) + image - 30001 : image;
}

// The menu character of a position in a group, over again after 36.
QChar GroupMenuChar(int position)
{
    // Position 0 gives "1", 9 gives "0", 10 gives "A", 35 gives "Z" and 36 starts again at "1".
    static const QString sequence = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return sequence.at(position % sequence.size());
}

// The edit-window library's window factory, looked up in the library the host has loaded; the
// library is never loaded here.
TNewDeclareEditWindow NewDeclareEditWindowEntry()
{
    const QByteArray path = QFile::encodeName(ModuleFileOf(AppPath(), QStringLiteral("sheetdesk")));
    void* library = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<TNewDeclareEditWindow>(dlsym(library, "NewDeclareEditWindow"));
    // A successful dlopen counts a reference even with RTLD_NOLOAD, and this gives it back. The
    // entry stays usable only because the host's own reference keeps the library loaded.
    dlclose(library);
    return entry;
}

}  // namespace

// Moves what was typed into the shown sheet over to its report data. Saving, editing the
// properties and printing all reports call it first, because until then the latest edits may exist
// only in the book. Nothing happens when no book is shown or the declaration cannot be edited.
void TCustomDeclare::CommitActiveBook(TDeclareRec* decl)
{
    TVatReportData* active = VatData(GetActiveReportData(decl));
    TF1Book* book = active ? TCustomReport::WindowBook(active) : nullptr;
    if (!book || !IsDeclareEditable(decl))
        return;
    // A cell entry that cannot be ended is cancelled, so none is still open when the book is read.
    if (!book->EndEdit())
        book->CancelEdit();
    if (book->Modified()) {
        active->Report->ReadBook(active, book);
        // Clearing the book's flag keeps the next commit from reading an unchanged sheet again;
        // from here on the declaration's own flag records the change.
        book->SetModified(false);
        decl->Modified = 1;
    }
}

// --- the window ------------------------------------------------------------------------------

void TCustomDeclare::CreateEditWindow(TDeclareRec* decl)
{
    // A declaration gets at most one window. When the window library is not loaded, EditWindow
    // stays null and the other methods here check for that.
    if (!decl || decl->EditWindow || !DataOf(decl))
        return;
    TNewDeclareEditWindow entry = NewDeclareEditWindowEntry();
    IDeclareEditWindow* window = nullptr;
    if (entry)
        entry(decl, &window);
    if (!window)
        return;
    decl->EditWindow = window;
    // With a single report there is nothing to choose from, so the list is hidden.
    window->SetReportListHidden(decl->ReportDataList && decl->ReportDataList->size() == 1);
    // The order of these two calls matters: ImageOf counts 30001 as the first added image and
    // 30002 as the second.
    window->AddImage(nullptr, QStringLiteral(":/prepay/icons/X30001.svg"));
    window->AddImage(nullptr, QStringLiteral(":/prepay/icons/X30002.svg"));
}

// Brings the window in line with the declaration and may be called repeatedly: title and icon are
// set anew each time, while actions, report tree and menus are filled only when they are still
// empty, so nothing appears twice.
void TCustomDeclare::UpdateWindow(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window || !DataOf(decl))
        return;
    if (auto* component = QvQuery<IQvComponentReference>(window))
        if (QWidget* form = component->GetComponent()) {
            form->setWindowTitle(decl->Caption + QStringLiteral(" - ") + (decl->Taxpayer ? decl->Taxpayer->NSRMC : QString()));
            form->setWindowIcon(GetDeclareIcon(decl));
        }
    // Must come before the menus are filled, since they take their items from the actions created
    // here.
    CreateDeclareActions(decl);
    TReportGroupList* groups = window->GetReportGroups();
    // A filled panel is left as it is; to have it built anew, the groups must be cleared first, as
    // CmdProperties does.
    if (groups && groups->isEmpty())
        BuildReportTree(decl, groups);
    TActionItemList* system = window->GetSystemMenuItems();
    // The system menu stands for all the lists below: they are filled together, so once it has
    // items the others are done as well.
    if (!system || !system->isEmpty())
        return;
    // The window's menus and toolbars by command numbers; -1 is a separator.
    const std::pair<TActionItemList*, QList<int>> layout[] = {
        {system, {3, 4, -1, 5, 6, -1, 7, 8, 10, -1, 11, -1}},
        {window->GetEditMenuItems(), {1, 2, -1, 17, 18, -1, 12, -1, 14, 13, -1, 19}},
        {window->GetViewMenuItems(), {}},
        {window->GetHelpMenuItems(), {}},
        {window->GetMainToolbarItems(), {3, 4, -1, 1, 2, -1, 9, 8, -1, 11, -1, 15, 16, -1, 12, -1, 13, 14, -1, 17, 18}},
        {window->GetReportToolbarItems(), {19, -1}},
    };
    for (const auto& [list, commands] : layout)
        FillCommandItems(list, DataOf(decl)->Actions.get(), commands);
    // Comes last, when the lists are complete.
    RebuildCommandTrees(window);
}

// --- commands --------------------------------------------------------------------------------

void TCustomDeclare::CreateDeclareActions(TDeclareRec* decl)
{
    TDeclareDataRec* data = DataOf(decl);
    if (!data || data->Actions)
        return;
    data->Actions = std::make_unique<TReportActionList>();
    for (int i = 0; i < DeclareCommandCount; ++i) {
        const TCommandDef& c = Commands[i];
        TReportAction* action = CreateReportAction(
            QCoreApplication::instance(), data->Actions.get(), decl, nullptr, QKeySequence(QString::fromLatin1(c.ShortCut)), i,
            ImageOf(decl->EditWindow, c.Image), true, false, true, false, QChar(c.MenuChar), QString::fromUtf16(c.Short),
            QString::fromUtf16(c.Caption), QString::fromUtf16(c.Hint));
        // Every command runs through one handler that tells them apart by index. The lambda keeps
        // a plain pointer to this object, which must outlive the actions.
        action->OnExecute = [this](TReportAction* sender) { ExecuteDeclareAction(sender); };
    }
}

void TCustomDeclare::SetActionState(TDeclareRec* decl, int index, bool enabled, bool visible)
{
    if (TReportAction* action = GetAction(decl, index)) {
        action->SetEnabled(enabled);
        action->SetVisible(visible);
    }
}

// Derives the command states from status, rights level and form kind. With rights 3 and status 0,
// for example, saving and declaring are enabled but importing, which needs rights 4, is not. At
// status 2 saving goes off, the declare command disappears and the confirm command takes its
// place, while exporting stays enabled.
void TCustomDeclare::UpdateActionStates(TVatReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    if (!DataOf(decl))
        return;
    // The states can be asked for before UpdateWindow has run; without actions the calls below
    // would have nothing to set.
    CreateDeclareActions(decl);
    const int status = GetDeclareStatus(decl);
    const int rights = GetRightsLevel(decl);
    const bool editable = rights > 1 && status < 2;
    const bool printer = HasPrinter();
    for (int i : {CmdSave, CmdDiscard, CmdRefresh})
        SetActionState(decl, i, editable, true);
    SetActionState(decl, CmdDeclare, editable && rights > 2, status < 2);
    SetActionState(decl, CmdConfirm, rights > 2 && status == 2, status == 2);
    for (int i : {CmdExport, CmdExportExcel})
        SetActionState(decl, i, rights > 1, true);
    SetActionState(decl, CmdImport, editable && rights == 4, true);
    // Page set-up, preview and the print dialog (which also writes PDF files) need no printer;
    // printing straight to paper says so when there is none.
    for (int i : {CmdPageSetup, CmdPreview, CmdPrint, CmdPrintDialog})
        SetActionState(decl, i, rights > 1, true);
    SetActionState(decl, CmdPrintAll, rights > 1, GetFormKind(decl) == 0);
    for (int i : {CmdZero, CmdImportExcel})
        SetActionState(decl, i, false, false);
    SetActionState(decl, CmdProperties, true, true);
    SetActionState(decl, CmdTaxpayer, true, true);
    // A missing printer changes only the picture, from 26 or 27 to 28; the commands keep the
    // states set above.
    for (int i : {CmdPrint, CmdPrintDialog})
        if (TReportAction* action = GetAction(decl, i))
            action->SetImageIndex(printer ? 26 : 28);
    if (TReportAction* action = GetAction(decl, CmdPrintAll))
        action->SetImageIndex(printer ? 27 : 28);
    UpdateRowActions(data);
}

// Kept apart from the other states because these two also depend on the current row of the sheet.
// Without an open book or the right to edit, both stay visible but disabled.
void TCustomDeclare::UpdateRowActions(TVatReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    TF1Book* book = TCustomReport::WindowBook(data);
    bool insert = false, remove = false;
    if (book && IsDeclareEditable(decl))
        TCustomReport::RowCommandsAllowed(data, book->Row(), insert, remove);
    SetActionState(decl, CmdInsertRow, insert, true);
    SetActionState(decl, CmdDeleteRow, remove, true);
}

// Carries out a declaration command. The window and the active report may both be null, so each
// case that needs one checks it and otherwise does nothing.
void TCustomDeclare::ExecuteDeclareAction(TReportAction* sender)
{
    TDeclareRec* decl = sender ? sender->DeclareData : nullptr;
    if (!DataOf(decl))
        return;
    IDeclareEditWindow* window = decl->EditWindow;
    TVatReportData* active = VatData(GetActiveReportData(decl));
    switch (sender->ActionIndex) {
    case CmdOpen: OpenDeclare(decl); break;
    case CmdSave:
        if (IsDeclareEditable(decl)) {
            // The store saves the declaration's data, not the sheet, so the sheet's edits have to
            // be taken over first.
            CommitActiveBook(decl);
            IQvFramer* framer = GetFramer();
            if (IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr)
                store->SaveDeclaration(decl);
        }
        break;
    case CmdDiscard: DiscardChanges(decl); break;
    case CmdDeclare: Declare(decl); break;
    case CmdConfirm: ConfirmDeclare(decl); break;
    case CmdExport: ExportData(decl); break;
    case CmdImport: ImportData(decl); break;
    case CmdPageSetup: if (window) window->BookCommand(); break;
    case CmdPreview: if (window) window->PrintPreview(); break;
    case CmdPrint: if (window) window->BookCommandFlag(false); break;
    case CmdPrintDialog: if (window) window->BookCommandFlag(true); break;
    case CmdPrintAll: PrintAll(decl); break;
    case CmdExportExcel:
        if (TF1Book* book = active ? TCustomReport::WindowBook(active) : nullptr) {
            const QString file = QFileDialog::getSaveFileName(DialogParent(), QStringLiteral("将") + active->Name + QStringLiteral("保存为"),
                                                              active->Name + QStringLiteral(".xlsx"),
                                                              QStringLiteral("Excel 文件(*.xlsx)"));
            // A cancelled dialog gives an empty name and nothing is written. The ending is added
            // only when missing: "a" becomes "a.xlsx", while "a.XLSX" stays as it is.
            if (!file.isEmpty() && !book->WriteEx(file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".xlsx")))
                ShowErrorMessage(DialogParent(), book->LastError());
        }
        break;
    case CmdImportExcel:
        if (active)
            active->Report->ExecuteAction(sender);
        break;
    case CmdProperties:
        // The sheet's edits go into the data before the properties change and the reports are
        // built again.
        CommitActiveBook(decl);
        if (EditProperties(decl)) {
            // The order counts: the reports are rebuilt, then the old groups cleared, and only
            // then can UpdateWindow fill the empty panel from the new reports.
            BuildReports(decl);
            if (window && window->GetReportGroups())
                ClearReportGroups(*window->GetReportGroups());
            UpdateWindow(decl);
            // Asked for again instead of using "active", which was fetched before the reports were
            // rebuilt. When no report is active, the first one is shown.
            TQvReportData* show = GetActiveReportData(decl);
            if (!show && decl->ReportDataList && !decl->ReportDataList->isEmpty())
                show = decl->ReportDataList->first();
            if (show)
                ActivateReport(show);
        }
        break;
    case CmdRefresh:
        // The shown report takes its sheet back and shows it again, its checks made anew.
        if (active && IsDeclareEditable(decl))
            ActivateReport(active);
        break;
    case CmdTaxpayer:
        if (IQvFramer* framer = GetFramer())
            framer->EditTaxpayer(decl->Taxpayer);
        break;
    case CmdInsertRow:
    case CmdDeleteRow:
        if (TF1Book* book = active && IsDeclareEditable(decl) ? TCustomReport::WindowBook(active) : nullptr) {
            // 1 inserts a row and -1 deletes one.
            TCustomReport::ChangeRows(active, book, sender->ActionIndex == CmdInsertRow ? 1 : -1);
            // The rows have changed, so what is allowed at the current one is worked out again.
            UpdateRowActions(active);
            // Only the change that first marks the declaration as modified refreshes the window;
            // later ones find the mark already set.
            if (!decl->Modified) {
                decl->Modified = 1;
                UpdateWindow(decl);
            }
        }
        break;
    default:
        break;
    }
}

bool TCustomDeclare::EditProperties(TDeclareRec* decl)
{
    // Codes up to 3100 open the first form, 3101 and above the second.
    return m_code < 3101 ? EditVatProperties(decl) : EditVatwProperties(decl);
}

// Does not commit the active book, because the edits in the sheet are meant to be lost with the
// rest. Without an OK or without a store nothing is changed.
void TCustomDeclare::DiscardChanges(TDeclareRec* decl)
{
    const auto answer = AskQuestion(DialogParent(),
                                    QStringLiteral("确实要放弃所有的修改吗？\r\n\r\n选择〔确定〕将放弃当前的所有修改并将重新读入数据；\r\n"
                                                   "选择〔取消〕将返回编辑界面继续操作。"),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    IQvFramer* framer = GetFramer();
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    if (answer != QMessageBox::Ok || !store)
        return;
    store->LoadDeclarationData(decl);
    // Shows a report again after the reload, so that the window presents the reloaded data and not
    // the old sheet.
    if (decl->ReportDataList && !decl->ReportDataList->isEmpty())
        ActivateReport(decl->ReportDataList->first());
}

// --- the report panel and printing -------------------------------------------------------------

void TCustomDeclare::BuildReportTree(TDeclareRec* decl, TReportGroupList* list)
{
    TDeclareDataRec* data = DataOf(decl);
    if (!data || !list)
        return;
    // The actions of an earlier tree are freed before the list that holds them is replaced.
    if (data->Groups)
        FreeObjects(*data->Groups);
    data->Groups = std::make_unique<TReportActionList>();
    list->append(NewReportGroup(QCoreApplication::instance(), data->Groups.get(), 0, 31, u'R', QStringLiteral("报表"),
                                QStringLiteral("申报报表"), QStringLiteral("申报报表"), true, true));
    // An empty index list means every group.
    FillReportGroups(decl, list, {});
}

// Refills the groups whose Index is in "indexes", or all of them when it is empty. Each group
// receives the reports whose GroupIndex matches its own, in the order of ReportRecords.
void TCustomDeclare::FillReportGroups(TDeclareRec* decl, TReportGroupList* list, const QList<int>& indexes)
{
    if (!list)
        return;
    for (TReportGroupRec* group : std::as_const(*list)) {
        if (!group || !group->Items || (!indexes.isEmpty() && !indexes.contains(group->Index)))
            continue;
        // Emptied first, so that filling a group again does not list its reports twice.
        ClearActionItems(*group->Items, false);
        int position = 0;
        for (TVatReportData* record : ReportRecords(decl)) {
            // A report without actions has nothing to offer in the panel. It is skipped before the
            // position advances, so the menu characters run on without a gap.
            if (record->GroupIndex != group->Index || !record->Actions || record->Actions->isEmpty())
                continue;
            TCustomReportAction* show = record->Actions->first();
            show->SetMenuChar(GroupMenuChar(position++));
            group->Items->append(NewActionItem(show, 0));
        }
        AddReportNode(decl, group);
    }
}

// Appends a heading without a report, then one entry per report. The entries are created with new
// and belong to the caller, who must delete them.
void TCustomDeclare::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list)
        return;
    list->append(new TPrintItems{0, QStringLiteral("所有所得税申报报表"), nullptr, 1});
    for (TVatReportData* record : ReportRecords(decl))
        list->append(new TPrintItems{1, record->Name, record, record->Code == 1000 ? 0 : 1});
}

void TCustomDeclare::PrintAll(TDeclareRec* decl)
{
    if (!DataOf(decl))
        return;
    // Takes over the edits in the shown sheet, so that the print list is built from current data.
    CommitActiveBook(decl);
    TPrintItemList list;
    GetPrintItems(decl, &list);
    if (!list.isEmpty())
        CallShowPrintAllDialog(&list);
    // Frees the entries made by GetPrintItems. The dialog must have finished with them when its
    // call returns.
    qDeleteAll(list);
}

}  // namespace Levyplan
