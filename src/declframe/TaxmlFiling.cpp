/*
 * Fills an XML filing template from a declaration and handles the steps around saving it. A
 * template is parsed once per resource and handed out as a copy, which the other routines change
 * in place. Body elements are matched to report instances by their id: those without an instance
 * are removed, the others are filled by the report itself or from the cell names the template
 * holds. The heads take the parties and the period. The remaining routines list the errors still
 * open, check the taxpayer id, ask for the target and word the messages.
 */
#include "TaxmlFiling.h"

#include "FilingFolders.h"
#include "FilingPackage.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvNumbers.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "UnitReportF2009.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMutex>

#include <map>
#include <libxml/tree.h>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

QString Attribute(xmlNode* node, const char* name)
{
    // libxml2 allocates the value, so it is copied and then freed here. A missing attribute and an
    // empty one both read as an empty text; HasAttribute tells them apart.
    xmlChar* value = xmlGetProp(node, X(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

bool HasAttribute(xmlNode* node, const char* name) { return xmlHasProp(node, X(name)) != nullptr; }

void RemoveAttributes(xmlNode* node)
{
    // xmlRemoveProp frees the attribute and moves the list head on, so the loop takes the head
    // again each time; stepping through `next` would read freed memory.
    while (node->properties)
        xmlRemoveProp(node->properties);
}

QString NodeText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text;
}

bool HasElementChildren(xmlNode* node)
{
    for (xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

// Walks the template below `element` and replaces each cell name in a leaf with that cell's value.
// Inner elements are descended into with the same base, so cell names at every depth count from
// one origin.
void FillChildren(TQvReportData* data, xmlNode* element, QPoint base)
{
    for (xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (HasElementChildren(child)) {
            // A marked element keeps its content as the template has it: it loses its own
            // attributes and its descendants are not visited.
            if (HasAttribute(child, "skip"))
                RemoveAttributes(child);
            else
                FillChildren(data, child, base);
            continue;
        }
        const QString text = NodeText(child).trimmed();
        if (text.isEmpty())
            continue;
        const QPoint cell = ParseShortCellName(text);
        // A leaf whose text gives no usable cell stays as it is.
        if (cell.x() <= 0 || cell.y() <= 0)
            continue;
        // Turns the template's cell into one relative to the base, which itself becomes column 1,
        // row 1. With a base of (3, 5), the cell (4, 7) reads column 2, row 3.
        const int col = cell.x() - base.x() + 1;
        const int row = cell.y() - base.y() + 1;
        if (Attribute(child, "type").compare(QStringLiteral("string"), Qt::CaseInsensitive) == 0) {
            SetXmlNodeText(child, data->Report->GetText(data, col, row));
            RemoveAttributes(child);
        } else {
            SetXmlNodeText(child, FixedDecimalText(data->Report->GetFloat(data, col, row), 2));
        }
    }
}

QString DeclaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression pattern(QStringLiteral("encoding=\"([A-Za-z0-9_-]+)\""));
    // The declaration has to be read before the encoding is known. Latin-1 maps every byte to a
    // character, so the search works on undecoded bytes. Without a match in the first 200 bytes
    // GBK is assumed.
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("GBK");
}

}  // namespace

void ClearXmlChildren(xmlNode* element)
{
    while (element->children) {
        xmlNode* child = element->children;
        // xmlFreeNode does not detach the node, so without the unlink the parent would still point
        // at freed memory and the loop would use it again.
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

void FillXmlCells(TQvReportData* data, _xmlNode* element)
{
    if (!data || !element)
        return;
    // The `cell` attribute names the origin for all cells below; without a usable one the element
    // stays unfilled.
    const QString cell = Attribute(element, "cell").trimmed();
    if (cell.isEmpty())
        return;
    const QPoint base = ParseShortCellName(cell);
    if (base.x() <= 0 || base.y() <= 0)
        return;
    FillChildren(data, element, base);
}

// Returns the instances that found an element in the body, so the caller can tell which reports
// were placed. With no kind or no body the set is empty and nothing changes.
QSet<TQvReportData*> FillTaxmlBody(IQvDeclare2* kind, TDeclareRec* decl, _xmlNode* body,
                                   const std::function<std::int32_t(const QString& code)>& idOfCode)
{
    QSet<TQvReportData*> placed;
    if (!kind || !body)
        return placed;
    for (xmlNode* element = body->last; element;) {
        // Fetched first, because the element may be freed before the loop moves on.
        xmlNode* previous = element->prev;
        if (element->type == XML_ELEMENT_NODE) {
            // An id of 0 stands for an unknown code: no instance is looked up and the element is
            // removed.
            const std::int32_t id = idOfCode(Attribute(element, "id"));
            TQvReportData* data = id ? kind->FindReportData(decl, id) : nullptr;
            if (data) {
                placed.insert(data);
                // A nonzero result leaves the filling to the cell names. The attributes may go
                // only after that, since FillXmlCells still needs `cell`.
                if (data->Report->WriteXml(data, element, 0) != 0)
                    FillXmlCells(data, element);
                RemoveAttributes(element);
            } else {
                xmlUnlinkNode(element);
                xmlFreeNode(element);
            }
        }
        element = previous;
    }
    return placed;
}

TXmlDocument LoadTaxmlTemplate(const QString& resource, QString* encoding)
{
    // The resources never change while the program runs: each is parsed once and copied for
    // every message made from it.
    struct TParsed {
        TXmlDocument Doc;
        QString Encoding;
    };
    static QMutex lock;
    static std::map<QString, TParsed> parsed;
    // Held until the copy at the end is made, because all callers share the map and the documents
    // in it.
    const QMutexLocker locker(&lock);
    auto it = parsed.find(resource);
    if (it == parsed.end()) {
        QFile file(resource);
        // Leaves before anything is stored, so a resource that cannot be opened is tried again on
        // the next call; `encoding` then keeps its old value.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        TParsed entry{{}, DeclaredEncoding(bytes)};
        entry.Doc = TXmlDocument::Parse(bytes, entry.Encoding.toLatin1().constData(), nullptr);
        if (!entry.Doc.IsNull())
            StripBlankXmlNodes(entry.Doc.Root());
        it = parsed.emplace(resource, std::move(entry)).first;
    }
    if (encoding)
        *encoding = it->second.Encoding;
    return it->second.Doc.Copy();
}

QString CheckErrorList(IQvDeclare2* kind, TDeclareRec* decl, int* count)
{
    TReportExInfoList messages;
    kind->CheckDeclare(decl, &messages);
    QString errors;
    *count = 0;
    // Doubts and hints are passed over, and the numbers count errors alone. Each entry starts with
    // its own line break, so the result can directly follow a heading: two errors read as
    // "\r\n1.first\r\n2.second".
    for (TReportExInfo* info : messages)
        if (info->Kind == QvMsgError)
            errors += QStringLiteral("\r\n%1.%2").arg(++*count).arg(info->Text);
    ClearReportExInfoList(&messages);
    return errors;
}

bool ConfirmFilingDespiteErrors(IQvDeclare2* kind, TDeclareRec* decl)
{
    int number = 0;
    const QString errors = CheckErrorList(kind, decl, &number);
    if (number == 0)
        return true;
    const QString text = QStringLiteral("当前申报数据中还存在如下错误：") + errors + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("申报包含错误数据将会受到税务机关的严厉处理！") + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("你还是确认继续要申报包含上述错误信息的报表数据么？") + QStringLiteral("\r\n") +
                         QStringLiteral("选择〔是〕将继续进行数据申报的工作；") + QStringLiteral("\r\n") +
                         QStringLiteral("选择〔否〕将终止当前申报过程，返回报表进行数据检查、核实修正。");
    // No is passed as the default button, and any answer but Yes counts as a refusal.
    return AskQuestion(nullptr, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool IsPlainTaxpayerId(const QString& id)
{
    // An empty id fails too, since the pattern wants at least one character.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z]{1,20}$"));
    return pattern.match(id).hasMatch();
}

QString UnsafeTaxpayerIdMessage(const QString& id)
{
    return QStringLiteral("纳税人识别号“%1”含有不能用于文件名的字符（只能是字母和数字），请在纳税人信息中修正后再进行操作。").arg(id);
}

bool AddStatementFilingFiles(TQvReportData* data, TFilingPackage* package, const QString& folder, QString* error)
{
    // The cast gives null for a report of any other class, which then counts as a failure like a
    // statement that could not add its files.
    auto* statement = dynamic_cast<TReportF2009*>(data->Report);
    QString reason;
    if (statement && statement->AddFilingFiles(data, package, folder, &reason))
        return true;
    if (error)
        *error = QStringLiteral("附送的财务报表“%1”的申报文件未能生成：%2").arg(data->Name, reason);
    return false;
}

bool ChooseFilingTarget(bool folderMode, const QString& folderName, const QString& proposedZip, QString* target)
{
    if (folderMode) {
        QString folder;
        if (!BrowseForFolder(QStringLiteral("将申报数据文件保存到"), folder))
            return false;
        // Trailing slashes go so that the join below adds just one; the size test keeps a bare "/"
        // from becoming empty.
        while (folder.endsWith(u'/') && folder.size() > 1)
            folder.chop(1);
        *target = folder.contains(folderName) ? folder : folder + u'/' + folderName;
        return true;
    }
    *target = ChooseFileToSave(QStringLiteral("将申报数据文件保存为"), proposedZip,
                               QStringLiteral("压缩数据文件(*.zip);;所有文件(*)"), QStringLiteral("ZIP"));
    // An empty path means that no file was chosen. `target` has been overwritten by then, whereas
    // a cancelled folder choice leaves it alone.
    return !target->isEmpty();
}

QString FilingDoneMessage(const QString& target, bool folderMode)
{
    return QStringLiteral("保存申报文件成功：\r\n") + QDir::toNativeSeparators(target) + QStringLiteral("\r\n\r\n") +
           (folderMode ? QStringLiteral("请把该文件夹完整复制到税务机关进行申报。") : QStringLiteral("请按税务机关指定的方式提交该申报文件。"));
}

QString SerialText(double serial, const char* format)
{
    return SerialToDateTime(serial).toString(QString::fromLatin1(format));
}

void FillTaxmlHeads(xmlNode* root, const TDeclareRec* decl, const TTaxmlParties& parties, const QDateTime& fillDate)
{
    // Each head is filled only if the template has it, so one routine serves templates with
    // either, both or neither.
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("publicHead"))) {
        SetXmlChildText(head, "nsrsbh", parties.TaxpayerId);
        SetXmlChildText(head, "nsrmc", parties.TaxpayerName);
        SetXmlChildText(head, "tbrq", fillDate.toString(QStringLiteral("yyyyMMdd")));
        xmlNode* period = XmlChild(head, "sssq", true);
        // The period's bounds are stored as date serials and go through SerialText, while the
        // filling date arrives as a QDateTime and is formatted directly.
        SetXmlChildText(period, "rqQ", SerialText(decl->SB, "yyyyMMdd"));
        SetXmlChildText(period, "rqZ", SerialText(decl->SE, "yyyyMMdd"));
    }
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("privateHead"))) {
        SetXmlChildText(head, "fddbr", parties.LegalRep);
        // The preparer is written only where the template already holds this element; the other
        // fields are set without such a test.
        if (XmlChild(head, "jbr", false))
            SetXmlChildText(head, "jbr", parties.Preparer);
        SetXmlChildText(head, "dlsbZjjg", parties.TaxAgent);
        SetXmlChildText(head, "dlsbZjjgJbr", parties.AgentClerk);
        SetXmlChildText(head, "dlsbZjjgJbrZyzjhm", parties.AgentCertNo);
    }
}
