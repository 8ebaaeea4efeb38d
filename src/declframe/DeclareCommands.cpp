/*
 * Turns one fixed table into a declaration's action list and hands its entries to menus, toolbars
 * and the print list. CreateDeclareCommands walks the table in order, so an action's place in the
 * list is its command number, and CommandAt relies on that to find it again. Images numbered from
 * 30000 are relative to the window's image base, so NumberCommandImages repeats the sum for a list
 * that was made before a window existed. AddPluginImages supplies the images behind those numbers.
 */
#include "DeclareCommands.h"

#include "EditWindowIntf.h"

#include <QApplication>
#include <QKeySequence>
#include <dlfcn.h>

namespace {

// One row of the table. Only null falls back to the caption: an empty text stays empty, so a row
// with u"" as Short gets an empty short caption.
struct TCommandDef {
    const char16_t* Caption;
    const char16_t* Short;  // null: the caption
    const char* ShortCut;
    int Image;
    // 0 becomes a null QChar, which means no menu character.
    char MenuChar;
    const char16_t* Hint;  // null: the caption
};

// A row's position is its command number and has to agree with TLevyplanCommand, so a row put in
// the middle shifts every command after it. The array has a fixed size: a row left out would still
// compile, as an all-zero entry at the end.
const TCommandDef Commands[DeclareCommandCount] = {
    {u"打开申报报表", u"打开", "", -1, 'O', u"打开申报报表进行查看或者编辑"},
    {u"当前申报数据属性...", u"属性", "Ctrl+U", 30023, 'R', u"打开当前申报基本信息进行查看或者编辑"},
    {u"企业税务登记信息...", u"企业", "Ctrl+I", 77, 'I', u"打开当前申报所属企业税务登记信息进行查看或者编辑"},
    {u"", u"", "", -1, 0, u""},
    {u"保存当前编辑结果", u"保存", "Ctrl+S", 1, 'S', u"保存当前编辑结果"},
    {u"放弃当前数据修改", u"", "", 68, 'C', u"放弃当前已经进行的所有编辑"},
    {u"申报当前报表数据...", u"申报", "Ctrl+M", 73, 'D', u"将当前申报数据通过磁盘文件或是网络提交给税务机关"},
    {u"撤销数据申报状态", u"撤销申报", "", 124, 'C', u"撤销当前数据已经申报的状态，报表数据恢复可编辑状态。"},
    {u"确认申报结果...", u"确认", "", 74, 'A', u"确认当前申报数据申报成功并生效"},
    {u"撤销数据申报确认状态", u"撤销确认", "", 124, 'C', u"撤销当前数据确认申报状态，将数据恢复为申报后待确认的状态。"},
    {u"页面设置...", u"设置", "Ctrl+Alt+T", 24, 'G', u"设置当前报表的打印选项"},
    {u"打印预览...", u"", "Ctrl+Alt+P", 25, 'V', u"预览当前报表的打印效果"},
    {u"打印", u"打印", "", 26, 'P', u"直接在默认打印机上打印当前申报报表"},
    {u"打印当前申报报表...", u"", "Ctrl+P", 26, 'P', u"在指定的打印机上按照指定的设置打印当前申报报表"},
    {u"批量打印多张申报报表...", u"批量", "Ctrl+Shift+P", 27, 'M', u"将当前申报中包含的申报报表全部或部分进行打印"},
    {u"刷新当前报表", u"刷新", "F5", 43, 'R', u"刷新当前报表，系统将会针对报表数据进行整理"},
    {u"输出Excel文件...", u"Excel", "Ctrl+E", 46, 'E', u"将当前报表输出成为一个Excel电子表格文件"},
    {u"读入Excel数据...", u"读入", "Ctrl+T", 47, 'I', u"从Excel中读取数据"},
    {u"增加报表行次", u"增加行次", "Ctrl+Shift+Ins", 64, 'A', u"在表格当前行位置添加一个空白行"},
    {u"删除当前报表行", u"", "Ctrl+Shift+Del", 65, 'D', u"将表格当前行删除"},
    {u"变换财务报表样式...", u"变换样式", "", 30026, 'H', u"重新选择财务报表样式"},
    {u"历史盈亏情况", u"盈亏", "", 30003, 'H', u"打开企业历史盈亏情况数据进行查看或者编辑"},
    {u"历史投资损失情况", u"投资损失", "", 30012, 'P', u"打开企业历年投资损益情况数据进行查看或者编辑"},
    {u"新建对外投资情况表", u"新建", "", 41, 'N', u"新建一张关联业务往来的表八——对外投资情况表"},
    {u"删除当前对外投资情况表", u"删除当前报表", "", 42, 'D', u"删除当前显示的对外投资情况表"},
    {u"企业历史盈亏数据情况", nullptr, "", 30003, 'E', nullptr},
    {u"附表四、弥补亏损明细表", nullptr, "", 33, 'V', u"查看附表四、弥补亏损明细表"},
    {u"添加企业年度关联业务往来报告表", nullptr, "", 121, 'N', nullptr},
    {u"清除企业年度关联业务往来报告表", nullptr, "", 123, 'C', nullptr},
    {u"添加附送财务报表", nullptr, "", 121, 'N', nullptr},
    {u"清除附送财务报表", nullptr, "", 123, 'C', nullptr},
    {u"新建附送台账报表", nullptr, "", 41, 'N', nullptr},
    {u"删除当前台账报表", nullptr, "", 42, 'C', nullptr},
    {u"连接到在线支持...", u"在线支持", "Ctrl+F1", 30029, 'I', u"连接到Pellago·企业版在线支持"},
    {u"", u"", "", -1, 0, u""},
};

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// With an image base of 200, 30023 becomes 223; without a window it becomes 23 until
// NumberCommandImages runs. Numbers below 30000, -1 included, pass unchanged.
int ImageOf(IDeclareEditWindow* window, int image)
{
    if (image >= 30000)
        return (window ? window->GetImageBase() : 0) + image - 30000;
    return image;
}

}  // namespace

TReportActionList* CreateDeclareCommands(TDeclareRec* decl, IDeclareEditWindow* window,
                                         const std::function<void(TReportAction*)>& run)
{
    auto* list = new TReportActionList;
    for (int i = 0; i < DeclareCommandCount; ++i) {
        const TCommandDef& c = Commands[i];
        const QString caption = Text(c.Caption);
        TReportAction* action = CreateReportAction(
            qApp, list, decl, nullptr, QKeySequence(QString::fromLatin1(c.ShortCut)), i, ImageOf(window, c.Image), true,
            false, true, false, c.MenuChar ? QChar(c.MenuChar) : QChar(), c.Short ? Text(c.Short) : caption, caption,
            c.Hint ? Text(c.Hint) : caption);
        // All the actions share one handler, which receives the action and can tell the commands
        // apart by it.
        action->OnExecute = run;
    }
    return list;
}

void NumberCommandImages(TReportActionList* commands, IDeclareEditWindow* window)
{
    // The number is worked out from the table, not from the action's present image, so a second
    // call does not add the base twice.
    for (int i = 0; i < DeclareCommandCount; ++i)
        if (Commands[i].Image >= 30000)
            if (TReportAction* action = CommandAt(commands, i))
                action->SetImageIndex(ImageOf(window, Commands[i].Image));
}

TReportAction* CommandAt(TReportActionList* commands, int index)
{
    if (!commands || index < 0 || index >= commands->size())
        return nullptr;
    // The cast is unchecked: the list may hold nothing but TReportAction objects, as
    // CreateDeclareCommands fills it.
    return static_cast<TReportAction*>(commands->at(index));
}

void FillCommandItems(TActionItemList* list, TReportActionList* commands, const QList<int>& items)
{
    if (!list)
        return;
    ClearActionItems(*list, true);
    // A number past the end of the command list also gives a null action, so it is added just as a
    // separator is.
    for (int index : items)
        list->append(NewActionItem(index < 0 ? nullptr : CommandAt(commands, index), 0));
}

// The window must not be null here, unlike in AddPluginImages.
void RebuildCommandTrees(IDeclareEditWindow* window)
{
    window->RebuildEditMenu();
    window->RebuildReportToolbar();
    window->RebuildHelpMenu();
    window->RebuildMainToolbar();
    window->RebuildViewMenu();
    window->RebuildSystemMenu();
}

QChar GroupMenuChar(int position)
{
    // Position 8 gives '9', 9 gives '0', 10 gives 'A' and 35 gives 'Z'; 36 starts again at '1', so
    // characters repeat in a longer group. The position must not be negative.
    const int p = position % 36;
    if (p < 9)
        return QChar(u'1' + p);
    if (p == 9)
        return u'0';
    return QChar(u'A' + (p - 10));
}

void AddPluginImages(IDeclareEditWindow* window, const QString& iconFolder)
{
    if (!window)
        return;
    // The module this framework is linked into (the plug-in) owns the icons.
    Dl_info info{};
    // RTLD_NOLOAD yields a handle only to a module that is already loaded. If the lookup fails the
    // handle stays null, and the images are still added with it.
    HMODULE self = nullptr;
    if (dladdr(reinterpret_cast<void*>(&AddPluginImages), &info))
        self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    // The number is padded to four digits after "X3": 7 gives X30007.svg and 29 gives X30029.svg.
    // They must be added in this order without gaps, because ImageOf reaches an image as base plus
    // offset.
    for (int i = 0; i < 30; ++i)
        window->AddImage(self, QStringLiteral("%1/X3%2.svg").arg(iconFolder).arg(i, 4, 10, QLatin1Char('0')));
    // Gives back the reference taken by dlopen, after the last AddImage that is passed the handle.
    if (self)
        dlclose(self);
}

// Entries stand in the order of the calls, so a heading has to be appended before the lines under
// it.
void AppendPrintItem(TPrintItemList* list, int level, const QString& caption, TQvReportData* data)
{
    auto* item = new TPrintItems;
    item->Level = level;
    item->Caption = caption;
    item->ReportData = data;
    item->Copies = 1;
    list->append(item);
}
