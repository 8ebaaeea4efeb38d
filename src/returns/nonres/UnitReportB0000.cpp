#include "UnitReportB0000.h"

#include "DeclareIntf.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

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

// The texts after the block: six names (the projects of lines 1, 4, 7 in column C, the further
// items of lines 26 to 28 in column B), then the remarks of lines 1 to 42 in column G.
constexpr int NameCount = 6;
constexpr int LineCount = 42;
constexpr int TextCount = NameCount + LineCount;
constexpr int NameCol = 0;
constexpr int RemarkCol = 3;
constexpr int RemarkColumn = 7;  // G

int RowOfLine(int line) { return line + 7; }

// The slot of a text by Col and line; -1 when none.
int TextSlot(int col, int line)
{
    if (col == NameCol) {
        if (line == 1 || line == 4 || line == 7)
            return (line - 1) / 3;
        if (line >= 26 && line <= 28)
            return 3 + line - 26;
    } else if (col == RemarkCol && line >= 1 && line <= LineCount) {
        return NameCount + line - 1;
    }
    return -1;
}

// The sheet cell (column, row) of a slot.
QPoint CellOfSlot(int slot)
{
    if (slot < 3)
        return {3, RowOfLine(slot * 3 + 1)};
    if (slot < NameCount)
        return {2, RowOfLine(26 + slot - 3)};
    return {RemarkColumn, RowOfLine(slot - NameCount + 1)};
}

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

QString ProjectKindCode(const QString& name)
{
    for (int i = 0; i < int(std::size(ProjectKinds)); ++i)
        if (name.trimmed() == QString::fromUtf16(ProjectKinds[i]))
            return QString::number(102 + i);
    return {};
}

QStringList UnusedCellsOfMethod(int method)
{
    switch (method) {
    case 1: return ExpenditureSection + CostSection;
    case 2: return IncomeSection + ExpenditureSection;
    case 3: return IncomeSection + CostSection;
    default: return {};
    }
}

void TReportB0000::AllocData(TQvReportData* data)
{
    TFormReport::AllocData(data);
    if (TFormReportData* block = FormData(data))
        block->KeptTexts = QStringList(TextCount, QString());
}

std::int32_t TReportB0000::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The form's block, then its texts, all within the stored size; a block that ends before its
    // texts leaves them empty.
    QByteArray bytes = stream->read(std::max(size, 0));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const int blockSize = std::min<int>(static_cast<int>(bytes.size()), Form().BlockSize);
    TFormReport::LoadFromStream(data, &in, blockSize, version);
    in.seek(blockSize);
    block->KeptTexts = QStringList(TextCount, QString());
    for (QString& text : block->KeptTexts)
        if (!in.atEnd())
            text = ReadStreamLongString(&in);
    return static_cast<std::int32_t>(bytes.size());
}

std::int32_t TReportB0000::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    const qint64 start = stream->pos();
    TFormReport::SaveToStream(data, stream, version);
    for (const QString& text : block->KeptTexts)
        WriteStreamLongString(stream, text);
    return static_cast<std::int32_t>(stream->pos() - start);
}

QString TReportB0000::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TFormReportData* block = FormData(data);
    return block ? block->KeptTexts.value(TextSlot(col, row)) : QString();
}

void TReportB0000::SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text)
{
    TFormReportData* block = FormData(data);
    const int slot = TextSlot(col, row);
    if (!block || slot < 0 || slot >= block->KeptTexts.size() || IsReadOnly(data) || IsConfirmed(data))
        return;
    block->KeptTexts[slot] = text;
}

void TReportB0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TFormReportData* block = FormData(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !block || !info)
        return;
    for (int slot = 0; slot < TextCount; ++slot) {
        const QPoint at = CellOfSlot(slot);
        book->SetTextRC(at.y(), at.x(), block->KeptTexts.value(slot));
        SetCellOpen(book, at.y(), at.x(), true);
    }
    // The sections of the methods not chosen: emptied, locked and shaded.
    for (const QString& range : UnusedCellsOfMethod(info->DeemedMethod)) {
        const QPoint from = ParseShortCellName(range.section(u':', 0, 0));
        const QPoint to = range.contains(u':') ? ParseShortCellName(range.section(u':', 1, 1)) : from;
        const bool text = from.x() == 2 || from.x() == 3 || from.x() == RemarkColumn;
        for (int row = from.y(); row <= to.y(); ++row) {
            if (text)
                book->SetTextRC(row, from.x(), QString());
            else
                book->SetNumberRC(row, from.x(), 0);
            SetCellOpen(book, row, from.x(), false);
        }
    }
    book->SetTextRC(6, 7, InvestAreaText(info));
    book->SetSelection(1, 1, 1, 1);
    book->SetModified(false);
}

void TReportB0000::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    for (int index = PickHead; index < FirstKind + KindCount; ++index) {
        const QString caption =
            index == PickHead ? QStringLiteral("请选择项目名称") : QString::fromUtf16(ProjectKinds[index - FirstKind]);
        const QChar menuChar = index == PickHead ? QChar() : QChar(u'A' + index - FirstKind);
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(),
                                                   index, PickImage, true, false, index != PickHead, false, menuChar, caption,
                                                   caption, caption);
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    }
}

void TReportB0000::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    if (!info || !window || !book || IsReadOnly(data) || info->DeemedMethod != 1 || !IsProjectNameCell(book->Row(), book->Col()))
        return;
    TActionItemRec* item = window->GetCellActionItem();
    TReportAction* head = GetAction(data, PickHead);
    if (!item || !head)
        return;
    const QString current = book->TextRC(book->Row(), book->Col()).trimmed();
    item->Action = head;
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
        kind->SetChecked(kind->Caption() == current);
        if (kind->Checked())
            item->Action = kind;
        item->Children->append(NewActionItem(kind, 0));
    }
}

void TReportB0000::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || !data->Active || sender->ActionIndex < FirstKind || sender->ActionIndex >= FirstKind + KindCount)
        return;
    TF1Book* book = WindowBook(data);
    if (!book || IsReadOnly(data) || !IsProjectNameCell(book->Row(), book->Col()))
        return;
    const int row = book->Row();
    const int column = book->Col();
    book->SetTextRC(row, column, sender->Caption());
    book->SetModified(true);
    book->SetActiveCell(row + 1, column);
}

void TReportB0000::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    if (book && block && !IsReadOnly(data) && !IsConfirmed(data))
        for (int slot = 0; slot < TextCount && slot < block->KeptTexts.size(); ++slot) {
            const QPoint at = CellOfSlot(slot);
            block->KeptTexts[slot] = book->TextRC(at.y(), at.x()).trimmed();
        }
    TFormReport::ReadBook(data, book);
}

std::int32_t TReportB0000::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    const TFormReportData* block = FormData(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!block || !info || !node)
        return 1;
    while (node->children) {
        xmlNode* child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    const int book = Form().ColumnOfIndex(1);
    const int declared = Form().ColumnOfIndex(2);
    auto element = [](xmlNode* parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); };
    auto leaf = [&](xmlNode* parent, const char* name, const QString& text) { SetXmlNodeText(element(parent, name), text); };
    auto amount = [&](int line, int column) { return CurrToStr2(Amount(data, line, column)); };
    auto rate = [&](int line) { return QString::asprintf("%.4f", Value(data, line, declared).AsDouble()); };
    // An item with its book and declared amounts.
    auto both = [&](xmlNode* parent, const char* name, int line) {
        xmlNode* item = element(parent, name);
        leaf(item, "zzje", amount(line, book));
        leaf(item, "yfsbje", amount(line, declared));
    };
    switch (info->DeemedMethod) {
    case 1: {
        xmlNode* section = element(node, "ynssdeAsrze");
        for (int project = 0; project < 3; ++project) {
            const int line = 1 + project * 3;
            xmlNode* item = element(section, "srxm");
            leaf(item, "xh", QString::number(project + 1));
            leaf(item, "xmdm", ProjectKindCode(block->KeptTexts.value(project)));
            leaf(item, "xmmc", block->KeptTexts.value(project));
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
            const QString name = block->KeptTexts.value(3 + i);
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
    for (int line = 1; line <= LineCount; ++line) {
        const QString remark = block->KeptTexts.value(NameCount + line - 1);
        if (remark.isEmpty())
            continue;
        xmlNode* item = element(node, "bzxx");
        leaf(item, "sbbHh", QString::number(line));
        leaf(item, "beizhu", remark);
    }
    return 0;
}

}  // namespace Nonres
