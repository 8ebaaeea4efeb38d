// A small owner of an XML document of the XML library, with the few operations the interchange
// file needs: building a document, saving it in an 8-bit encoding (characters the encoding cannot
// hold are written as character references) and reading one back with a forced encoding.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

struct _xmlDoc;
struct _xmlNode;
using TXmlNode = _xmlNode*;

class TXmlDocument {
public:
    TXmlDocument() = default;
    ~TXmlDocument();
    TXmlDocument(TXmlDocument&& other) noexcept;
    TXmlDocument& operator=(TXmlDocument&& other) noexcept;
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // A new document holding only its root element.
    static TXmlDocument Create(const char* rootName);
    // Parses bytes as text in `encoding`, whatever their declaration says. No network access, no
    // entity substitution. A null document with the reason (and line) in *error on failure.
    static TXmlDocument Parse(const QByteArray& bytes, const char* encoding, QString* error);
    // The same reading a device from its position to its end, of any length.
    static TXmlDocument Parse(QIODevice* device, const char* encoding, QString* error);

    bool IsNull() const { return m_doc == nullptr; }
    // A deep copy (null for a null document).
    TXmlDocument Copy() const;
    TXmlNode Root() const;
    // The document as bytes in `encoding`, compact (no indentation); empty on failure.
    QByteArray Serialize(const char* encoding) const;

private:
    explicit TXmlDocument(_xmlDoc* doc) : m_doc(doc) {}
    _xmlDoc* m_doc = nullptr;
};

// Element helpers. Names are ASCII; texts are Unicode (control characters other than tab and
// line breaks, which XML cannot carry, are written as U+FFFD).
namespace QvXml {
TXmlNode AddChild(TXmlNode parent, const char* name);
TXmlNode AddTextChild(TXmlNode parent, const char* name, const QString& text);
void SetAttribute(TXmlNode node, const char* name, const QString& value);
QString Name(TXmlNode node);
// The text content of an element (of all its descendants).
QString Text(TXmlNode node);
// The attribute's value; empty when missing.
QString Attribute(TXmlNode node, const char* name);
bool HasAttribute(TXmlNode node, const char* name);
// The child elements in document order.
QList<TXmlNode> Elements(TXmlNode node);
bool HasElementChildren(TXmlNode node);
}  // namespace QvXml
