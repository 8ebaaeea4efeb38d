/*
 * Offers a picker of project kinds in the sheet and writes the whole message body of the form. The
 * picker takes three steps that share the command indexes: CreateActions registers the commands,
 * ShowCellHelp hangs them on the selected cell, and ExecuteAction puts the chosen caption into
 * that cell. On export WriteXml reads the project names back and ProjectKindCode turns them into
 * codes. The captions are therefore both what the user sees and the key of the lookup, and must
 * come from the one array.
 */
#include "UnitReportB0000.h"

#include "DeclareIntf.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include "TaxmlFiling.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <libxml/tree.h>

namespace Nonres {

namespace {

const QStringList IncomeSection{"C8", "C11", "C14", "E8", "E11", "E14", "F8", "F9", "F11", "F12", "F14", "F15", "G8:G18"};
const QStringList ExpenditureSection{"B33:B35", "E19:E35", "F19:F37", "G19:G38"};
const QStringList CostSection{"E39", "F39", "F40", "F41", "G39:G42"};

constexpr int LineCount = 42;
int RowOfLine(int line) { return line + 7; }

const TDeemedLayout& FormLayout()
{
    static const TDeemedLayout layout{{{1, {3, 8}}, {4, {3, 11}}, {7, {3, 14}}, {26, {2, 33}}, {27, {2, 34}}, {28, {2, 35}}},
                                      LineCount,
                                      IncomeSection,
                                      ExpenditureSection,
                                      CostSection};
    return layout;
}

// A kind's position fixes its command index, menu letter and exported code: the second entry has
// command 3, letter B and code 103. Inserting or reordering entries would shift the codes of those
// behind.
constexpr const char16_t* ProjectKinds[] = {u"承包工程", u"修理修配", u"交通运输", u"仓储租赁", u"咨询经纪",
                                            u"设计劳务", u"文化体育", u"技术服务", u"教育培训", u"娱乐",
                                            u"旅游",     u"受聘管理", u"来华参展", u"其他"};

// The picker of project kinds: its head, then one command a kind.
constexpr int PickHead = 1;
constexpr int FirstKind = 2;
constexpr int KindCount = int(std::size(ProjectKinds));
constexpr int PickImage = 71;

// Whether a sheet cell holds a project name of the income section (column C, lines 1 to 9).
bool IsProjectNameCell(int row, int column) { return column == 3 && row >= RowOfLine(1) && row <= RowOfLine(9); }

}  // namespace

// Blanks around the name are ignored, but otherwise it must equal a kind exactly; a name typed
// freely by the user is valid input and gives no code.
QString ProjectKindCode(const QString& name)
{
    for (int i = 0; i < int(std::size(ProjectKinds)); ++i)
        if (name.trimmed() == QString::fromUtf16(ProjectKinds[i]))
            return QString::number(102 + i);
    return {};
}

QStringList UnusedCellsOfMethod(int method) { return FormLayout().UnusedCells(method); }

TReportB0000::TReportB0000(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TDeemedFormReport(reports, index, std::move(form), FormLayout())
{
}

void TReportB0000::CreateActions(TQvReportData* data)
{
    TDeemedFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // The head has no menu letter; the fourteen kinds take A to N.
    for (int index = PickHead; index < FirstKind + KindCount; ++index) {
        const QString caption =
            index == PickHead ? QStringLiteral("请选择项目名称") : QString::fromUtf16(ProjectKinds[index - FirstKind]);
        const QChar menuChar = index == PickHead ? QChar() : QChar(u'A' + index - FirstKind);
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(),
                                                   index, PickImage, true, false, index != PickHead, false, menuChar, caption,
                                                   caption, caption);
        // The handler keeps a bare pointer to this report, so the action must not be run after the
        // report is gone.
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    }
}

void TReportB0000::ShowCellHelp(TQvReportData* data)
{
    TDeemedFormReport::ShowCellHelp(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    // Collection kind 1 is the income method, the one whose section holds project names; for
    // another kind, or a read-only sheet, the base's cell help stays as it is.
    if (!info || !window || !book || IsReadOnly(data) || info->BCollectKind != 1 || !IsProjectNameCell(book->Row(), book->Col()))
        return;
    TActionItemRec* item = window->GetCellActionItem();
    TReportAction* head = GetAction(data, PickHead);
    if (!item || !head)
        return;
    const QString current = book->TextRC(book->Row(), book->Col()).trimmed();
    item->Action = head;
    // The cell's item may still own a list from before; it is emptied and deleted here, since the
    // pointer is about to be replaced.
    if (item->Children) {
        ClearActionItems(*item->Children, true);
        delete item->Children;
    }
    item->Children = new TActionItemList;
    item->Children->append(NewActionItem(head, 0));
    item->Children->append(NewActionItem(nullptr, 0));
    for (int index = FirstKind; index < FirstKind + KindCount; ++index) {
        TReportAction* kind = GetAction(data, index);
        if (!kind)
            continue;
        // Set for each kind, so a tick left from another cell is cleared as well. The item itself
        // takes the matching kind as its action and keeps the head when the cell's text is no
        // known kind.
        kind->SetChecked(kind->Caption() == current);
        if (kind->Checked())
            item->Action = kind;
        item->Children->append(NewActionItem(kind, 0));
    }
}

void TReportB0000::ExecuteAction(TReportAction* sender)
{
    TDeemedFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    // The base has already had its turn; only the indexes of the kinds, 2 to 15, go on, which
    // leaves out the head.
    if (!data || !data->Active || sender->ActionIndex < FirstKind || sender->ActionIndex >= FirstKind + KindCount)
        return;
    TF1Book* book = WindowBook(data);
    // The cell is tested again, because the selection at this moment decides where the text goes,
    // not the one the picker was built for.
    if (!book || IsReadOnly(data) || !IsProjectNameCell(book->Row(), book->Col()))
        return;
    const int row = book->Row();
    const int column = book->Col();
    book->SetTextRC(row, column, sender->Caption());
    book->SetModified(true);
    book->SetActiveCell(row + 1, column);
}

// Builds the body from nothing instead of extending the form report's output. Without form data,
// declaration info or a node it returns 1 before touching anything; otherwise it returns 0. The
// elements are appended in the order of the calls, so moving a call moves its element in the
// message.
std::int32_t TReportB0000::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    const TFormReportData* block = FormData(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!block || !info || !node)
        return 1;
    ClearXmlChildren(node);
    const int book = Form().ColumnOfIndex(1);
    const int declared = Form().ColumnOfIndex(2);
    // With a null namespace xmlNewChild lets the child inherit its parent's, so the elements stay
    // in the namespace of the body.
    auto element = [](xmlNode* parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); };
    auto leaf = [&](xmlNode* parent, const char* name, const QString& text) { SetXmlNodeText(element(parent, name), text); };
    auto amount = [&](int line, int column) { return CurrToStr2(Amount(data, line, column)); };
    auto rate = [&](int line) { return FloatToStr4(Value(data, line, declared).AsDouble()); };
    // An item with its book and declared amounts.
    auto both = [&](xmlNode* parent, const char* name, int line) {
        xmlNode* item = element(parent, name);
        leaf(item, "zzje", amount(line, book));
        leaf(item, "yfsbje", amount(line, declared));
    };
    switch (info->BCollectKind) {
    case 1: {
        xmlNode* section = element(node, "ynssdeAsrze");
        for (int project = 0; project < 3; ++project) {
            const int line = 1 + project * 3;
            xmlNode* item = element(section, "srxm");
            leaf(item, "xh", QString::number(project + 1));
            leaf(item, "xmdm", ProjectKindCode(NameText(data, project)));
            leaf(item, "xmmc", NameText(data, project));
            both(item, "sre", line);
            leaf(item, "swjgHdlrl", rate(line + 1));
            leaf(item, "ynssde", amount(line + 2, declared));
        }
        both(section, "srze", 10);
        leaf(section, "ynssdeHj", amount(11, declared));
        break;
    }
    case 3: {
        xmlNode* section = element(node, "ynssdeAjfzc");
        const char* details[] = {"jfzcze", "jfzcGzxj", "jfzcJj",   "jfzcJt",  "jfzcFlf",   "jfzcWpcgf", "jfzcGdzczj",
                                 "jfzcZxf", "jfzcTxf", "jfzcClf", "jfzcFz", "jfzcSbzlf", "jfzcJtf",   "jfzcYwzdf"};
        for (int i = 0; i < 14; ++i)
            both(section, details[i], 12 + i);
        for (int i = 0; i < 3; ++i) {
            const QString name = NameText(data, 3 + i);
            // An item without a name is left out together with its amounts, so fewer than three
            // may follow.
            if (name.isEmpty())
                continue;
            xmlNode* item = element(section, "jfzcQtxm");
            leaf(item, "jfzcmxmc", name);
            both(item, "je", 26 + i);
        }
        leaf(section, "hssre", amount(29, declared));
        leaf(section, "swjgHdlrl", rate(30));
        leaf(section, "ynssde", amount(31, declared));
        break;
    }
    case 2: {
        xmlNode* section = element(node, "ynssdeAcbfy");
        both(section, "cbfyze", 32);
        leaf(section, "hssre", amount(33, declared));
        leaf(section, "swjgHdlrl", rate(34));
        leaf(section, "ynssde", amount(35, declared));
        break;
    }
    // An unknown method writes no section of its own, yet the tax and the amount due below are
    // still written.
    default:
        break;
    }
    xmlNode* tax = element(node, "ynsdseJs");
    leaf(tax, "fdsl", rate(36));
    leaf(tax, "ynsdse", amount(37, declared));
    leaf(tax, "sjzsl", rate(38));
    leaf(tax, "sjYnsdse", amount(39, declared));
    leaf(tax, "jmsdse", amount(40, declared));
    xmlNode* due = element(node, "ybtsdseJs");
    leaf(due, "qnYyjSdse", amount(41, declared));
    leaf(due, "ybtSdse", amount(42, declared));
    WriteRemarks(data, node);
    return 0;
}

}  // namespace Nonres
