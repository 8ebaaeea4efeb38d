// Helpers of the filing package around its XML files.
#include "XmlUtils.h"

#include "QvFiles.h"
#include "QvXmlText.h"
#include "XmlDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <zlib.h>

#include <algorithm>

namespace {
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
QString Q(const xmlChar* text) { return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString(); }
}  // namespace

_xmlNode* FindXmlNode(_xmlNode* node, const QString& nodeName, const QString& attrName, const QString& attrValue)
{
    if (!node)
        return nullptr;
    if (node->type == XML_ELEMENT_NODE) {
        bool match = nodeName.isEmpty() || Q(node->name) == nodeName;
        if (match && !attrName.isEmpty()) {
            const QByteArray name = attrName.toUtf8();
            xmlChar* value = xmlGetProp(node, X(name.constData()));
            match = value != nullptr && (attrValue.isEmpty() || Q(value) == attrValue);
            xmlFree(value);
        }
        if (match)
            return node;
    }
    for (xmlNode* child = node->children; child; child = child->next)
        if (xmlNode* found = FindXmlNode(child, nodeName, attrName, attrValue))
            return found;
    return nullptr;
}

_xmlNode* XmlChild(_xmlNode* parent, const char* name, bool create)
{
    if (!parent)
        return nullptr;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, X(name)) == 0)
            return child;
    return create ? xmlNewChild(parent, nullptr, X(name), nullptr) : nullptr;
}

void SetXmlNodeText(_xmlNode* node, const QString& text)
{
    xmlChar* escaped = xmlEncodeSpecialChars(node->doc, X(XmlSafeText(text).toUtf8().constData()));
    xmlNodeSetContent(node, escaped);
    xmlFree(escaped);
}

void SetXmlChildText(_xmlNode* parent, const char* name, const QString& text)
{
    if (xmlNode* child = XmlChild(parent, name, true))
        SetXmlNodeText(child, text);
}

void StripBlankXmlNodes(_xmlNode* node)
{
    xmlNode* child = node ? node->children : nullptr;
    while (child) {
        xmlNode* next = child->next;
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            StripBlankXmlNodes(child);
        }
        child = next;
    }
}

QByteArray XmlDocumentBytes(_xmlDoc* doc, const char* encoding)
{
    if (!doc)
        return {};
    HoldXmlEncoding(encoding);
    xmlBufferPtr buffer = xmlBufferCreate();
    const char* savedIndent = xmlTreeIndentString;
    xmlTreeIndentString = "\t";
    xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, encoding, XML_SAVE_FORMAT);
    QByteArray bytes;
    if (context) {
        const long written = xmlSaveDoc(context, doc);
        xmlSaveClose(context);
        if (written >= 0)
            bytes = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    }
    xmlTreeIndentString = savedIndent;
    xmlBufferFree(buffer);
    return bytes;
}

bool XmlReadsBack(const QByteArray& bytes, const QString& fileName, QString* error)
{
    // Only read through: no tree is built of the bytes.
    struct TProblem {
        QString Text;
    } problem;
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    // Since libxml2 2.12 the error comes as const.
#if LIBXML_VERSION >= 21200
    sax.serror = [](void* user, const xmlError* found) {
#else
    sax.serror = [](void* user, xmlErrorPtr found) {
#endif
        auto* first = static_cast<TProblem*>(user);
        if (first->Text.isEmpty() && found && found->level >= XML_ERR_ERROR)
            first->Text = found->message ? QString::fromUtf8(found->message).trimmed() : QStringLiteral("?");
    };
    if (xmlSAXUserParseMemory(&sax, &problem, bytes.constData(), static_cast<int>(bytes.size())) == 0
        && problem.Text.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("生成的XML文件%1不是有效的XML文件（%2），未能保存。")
                     .arg(QFileInfo(fileName).fileName(), problem.Text);
    return false;
}

QByteArray CompressBytes(const QByteArray& source)
{
    if (source.isEmpty())
        return {};
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(source.constData()),
                  static_cast<uLong>(source.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QString Base64Lines(const QByteArray& bytes)
{
    const QByteArray text = bytes.toBase64();
    QString out;
    out.reserve(text.size() + text.size() / 38 + 2);
    for (qsizetype at = 0; at < text.size(); at += 76) {
        out += QString::fromLatin1(text.mid(at, 76));
        if (at + 76 <= text.size())
            out += QStringLiteral("\r\n");
    }
    return out;
}

QString CompressToBase64(const QByteArray& source) { return Base64Lines(CompressBytes(source)); }

std::uint32_t Crc32Of(const QByteArray& bytes)
{
    const uLong start = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        crc32_z(start, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<z_size_t>(bytes.size())));
}

QString CrcFileName(const QString& fileName)
{
    QString name = fileName;
    const qsizetype at = name.indexOf(QStringLiteral("V10"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.replace(at, 3, QStringLiteral("CRC"));
    return name;
}

bool IsFilingDataFile(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) &&
           fileName.contains(QStringLiteral("V10"), Qt::CaseInsensitive) &&
           !fileName.startsWith(QStringLiteral("Control_"), Qt::CaseInsensitive);
}

bool FilingNameLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

TXmlDocument CrcListDocument(const QString& dataName, std::uint32_t crc)
{
    TXmlDocument doc = TXmlDocument::Create("CRC");
    xmlNode* file = xmlNewChild(doc.Root(), nullptr, X("FILE"), nullptr);
    xmlNewProp(file, X("NAME"), X(dataName.toUtf8().constData()));
    const QString text = QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    xmlNewProp(file, X("CRCVALUE"), X(text.toLatin1().constData()));
    return doc;
}

QString ControlManifestName(const QString& taxpayerId, const QDateTime& now)
{
    return QStringLiteral("Control_%1_%2_V10.XML").arg(taxpayerId, now.toString(QStringLiteral("yyyyMMddHHmmss")));
}

TXmlDocument ControlManifestDocument(const QStringList& dataNames, const QString& taxpayerId, const QDateTime& now)
{
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    xmlNode* root = doc.Root();
    xmlNode* head = xmlNewChild(root, nullptr, X("HEAD"), nullptr);
    SetXmlChildText(head, "NSRSBH", taxpayerId);
    SetXmlChildText(head, "CSRQ", now.toString(QStringLiteral("yyyyMMdd")));
    xmlNewChild(root, nullptr, X("HEAD_AFFIX"), nullptr);
    xmlNode* body = xmlNewChild(root, nullptr, X("BODY"), nullptr);
    xmlNode* files = xmlNewChild(body, nullptr, X("FILE"), nullptr);
    xmlNewProp(files, X("COUNT"), X(QByteArray::number(dataNames.size()).constData()));
    for (const QString& name : dataNames) {
        xmlNode* item = xmlNewChild(files, nullptr, X("ITEM"), nullptr);
        SetXmlChildText(item, "FILENAME", name);
        SetXmlChildText(item, "CRCNAME", CrcFileName(name));
    }
    xmlNewChild(root, nullptr, X("BODY_AFFIX"), nullptr);
    return doc;
}
