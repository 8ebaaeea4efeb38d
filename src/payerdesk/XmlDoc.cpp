/*
 * Wraps a libxml2 document tree in a move-only owner that frees it. A tree is built from a root
 * name, parsed from a device through read callbacks, or deep-copied from another owner. The QvXml
 * helpers work on bare node pointers that belong to the tree, so a node may be used only while its
 * document lives. Text goes into the library through TUtf8 and comes back through FromXml.
 */
#include "XmlDoc.h"

#include "QvXmlText.h"

#include <QBuffer>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <utility>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

QString FromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The library keeps text as UTF-8 internally.
struct TUtf8 {
    // The bytes are a member because Get() points into them. A temporary TUtf8 in a call lives
    // until that call has returned, and by then libxml2 has made its own copy.
    explicit TUtf8(const QString& text) : Bytes(XmlSafeText(text).toUtf8()) {}
    const xmlChar* Get() const { return X(Bytes.constData()); }
    QByteArray Bytes;
};

}  // namespace

TXmlDocument::~TXmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

TXmlDocument::TXmlDocument(TXmlDocument&& other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}

TXmlDocument& TXmlDocument::operator=(TXmlDocument&& other) noexcept
{
    if (this != &other) {
        // The tree held so far has no other owner and must be freed before the pointer is
        // replaced. The self-assignment test keeps this from freeing the very tree being taken
        // over.
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
    }
    return *this;
}

TXmlDocument TXmlDocument::Create(const char* rootName)
{
    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    xmlDocSetRootElement(doc, xmlNewDocNode(doc, nullptr, X(rootName), nullptr));
    return TXmlDocument(doc);
}

namespace {

void IgnoreMessage(void*, const char*, ...) {}

// Keeps the library's own error printing quiet while it lives: failures are reported by the
// parser's result.
class TQuietErrors {
public:
    // The handler and its context are libxml2's own shared state, not this object's, so both are
    // saved here and put back together by the destructor.
    TQuietErrors() : m_handler(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
    }
    ~TQuietErrors() { xmlSetGenericErrorFunc(m_context, m_handler); }
    TQuietErrors(const TQuietErrors&) = delete;
    TQuietErrors& operator=(const TQuietErrors&) = delete;

private:
    xmlGenericErrorFunc m_handler;
    void* m_context;
};

// The parser pulls the document from the device in pieces, so its length is not bound to the
// library's int sizes.
int ReadFromDevice(void* context, char* buffer, int length)
{
    // libxml2 expects the number of bytes read, 0 at the end and -1 on an error. The count is at
    // most `length`, so narrowing it to int loses nothing.
    const qint64 read = static_cast<QIODevice*>(context)->read(buffer, length);
    return read < 0 ? -1 : int(read);
}

// The device belongs to the caller, so the end of parsing leaves it open.
int CloseNothing(void*) { return 0; }

}  // namespace

TXmlDocument TXmlDocument::Parse(const QByteArray& bytes, const char* encoding, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Parse(&buffer, encoding, error);
}

TXmlDocument TXmlDocument::Parse(QIODevice* device, const char* encoding, QString* error)
{
    const TQuietErrors quiet;
    HoldXmlEncoding(encoding);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        if (error)
            *error = QStringLiteral("out of memory");
        return TXmlDocument();
    }
    xmlDocPtr doc = xmlCtxtReadIO(context, ReadFromDevice, CloseNothing, device, nullptr, encoding,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A tree counts only if the parser also found the text well formed. The last error lives in
    // the context, so its message is copied out before the context is freed below.
    if (!doc || !context->wellFormed) {
        if (error) {
            const xmlError* last = xmlCtxtGetLastError(context);
            *error = last && last->message
                ? QStringLiteral("第 %1 行: %2").arg(last->line).arg(QString::fromUtf8(last->message).trimmed())
                : QStringLiteral("XML 格式错误");
        }
        if (doc)
            xmlFreeDoc(doc);
        doc = nullptr;
    }
    xmlFreeParserCtxt(context);
    return TXmlDocument(doc);
}

TXmlDocument TXmlDocument::Copy() const { return TXmlDocument(m_doc ? xmlCopyDoc(m_doc, 1) : nullptr); }

TXmlNode TXmlDocument::Root() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

QByteArray TXmlDocument::Serialize(const char* encoding) const
{
    if (!m_doc)
        return QByteArray();
    HoldXmlEncoding(encoding);
    xmlChar* memory = nullptr;
    int size = 0;
    // The final 0 turns formatting off, so no whitespace is added between elements. The library
    // allocates the buffer; it is copied into the result and then freed.
    xmlDocDumpFormatMemoryEnc(m_doc, &memory, &size, encoding, 0);
    QByteArray result = memory ? QByteArray(reinterpret_cast<const char*>(memory), size) : QByteArray();
    xmlFree(memory);
    return result;
}

namespace QvXml {

TXmlNode AddChild(TXmlNode parent, const char* name) { return xmlNewChild(parent, nullptr, X(name), nullptr); }

TXmlNode AddTextChild(TXmlNode parent, const char* name, const QString& text)
{
    // xmlNewTextChild escapes the text.
    return xmlNewTextChild(parent, nullptr, X(name), TUtf8(text).Get());
}

void SetAttribute(TXmlNode node, const char* name, const QString& value)
{
    // An attribute of the same name is replaced, so setting a value twice leaves one attribute.
    xmlSetProp(node, X(name), TUtf8(value).Get());
}

QString Name(TXmlNode node) { return node ? FromXml(node->name) : QString(); }

QString Text(TXmlNode node)
{
    xmlChar* content = xmlNodeGetContent(node);
    QString text = FromXml(content);
    xmlFree(content);
    return text;
}

QString Attribute(TXmlNode node, const char* name)
{
    // The value is a copy that has to be freed here. A missing attribute and an empty one both
    // come out as empty text; HasAttribute tells them apart.
    xmlChar* value = xmlGetProp(node, X(name));
    QString text = FromXml(value);
    xmlFree(value);
    return text;
}

bool HasAttribute(TXmlNode node, const char* name) { return xmlHasProp(node, X(name)) != nullptr; }

QList<TXmlNode> Elements(TXmlNode node)
{
    QList<TXmlNode> result;
    // Only direct children are taken, and text or comment nodes between them are skipped: an
    // element holding text, b, a comment and c gives b and c. A null node gives an empty list.
    for (TXmlNode child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            result.append(child);
    return result;
}

bool HasElementChildren(TXmlNode node)
{
    for (TXmlNode child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

}  // namespace QvXml
