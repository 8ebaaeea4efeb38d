/*
 * Finds, reads and changes elements in libxml2 trees, mainly for values kept as child elements
 * named by cell. Names are compared without regard to case, and the lookups answer a null node
 * with "nothing found", so they can be nested without checks between them. An empty cell value is
 * stored as the absence of its element. Lookups return pointers into the tree: Remove frees its
 * node and SetOwnText frees the node's children, after which pointers to them must not be used.
 */
#include "LevyXml.h"

#include <QRegularExpression>
#include <libxml/tree.h>

namespace LevyXml {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

bool NameIs(TXmlNode node, const QString& name)
{
    return node && node->type == XML_ELEMENT_NODE && QvXml::Name(node).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

TXmlNode Child(TXmlNode parent, const QString& name)
{
    for (TXmlNode child = parent ? parent->children : nullptr; child; child = child->next)
        if (NameIs(child, name))
            return child;
    return nullptr;
}

QList<TXmlNode> Children(TXmlNode parent, const QString& name)
{
    QList<TXmlNode> result;
    for (TXmlNode child = parent ? parent->children : nullptr; child; child = child->next)
        if (NameIs(child, name))
            result.append(child);
    return result;
}

TXmlNode Descendant(TXmlNode node, const QString& name)
{
    for (TXmlNode child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (NameIs(child, name))
            return child;
        // Searching below a child before going on to its next sibling is what gives document
        // order.
        if (TXmlNode found = Descendant(child, name))
            return found;
    }
    return nullptr;
}

TXmlNode DescendantWith(TXmlNode node, const QString& name, const char* attribute, const QString& value)
{
    for (TXmlNode child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (NameIs(child, name) && QvXml::Attribute(child, attribute).compare(value, Qt::CaseInsensitive) == 0)
            return child;
        // An element with the right name but another attribute value is still searched below, so
        // nested elements of the same name are found.
        if (TXmlNode found = DescendantWith(child, name, attribute, value))
            return found;
    }
    return nullptr;
}

TXmlNode Parent(TXmlNode node)
{
    // The parent of the root element is the document node, which is not an element, so the root
    // yields null.
    return node && node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
}

void SetText(TXmlNode node, const char* name, const QString& value)
{
    if (!node)
        return;
    if (value.isEmpty())
        RemoveAttribute(node, name);
    else
        QvXml::SetAttribute(node, name, value);
}

void SetInteger(TXmlNode node, const char* name, int value)
{
    // A removed 0 reads back as 0 only through Integer's default fallback; a caller passing
    // another fallback gets that instead.
    SetText(node, name, value == 0 ? QString() : QString::number(value));
}

int Integer(TXmlNode node, const char* name, int fallback)
{
    if (!node || !QvXml::HasAttribute(node, name))
        return fallback;
    bool ok = false;
    const int value = QvXml::Attribute(node, name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void RemoveAttribute(TXmlNode node, const char* name)
{
    if (xmlAttrPtr attribute = node ? xmlHasProp(node, X(name)) : nullptr)
        xmlRemoveProp(attribute);
}

void RemoveAttributes(TXmlNode node)
{
    // xmlRemoveProp unlinks and frees the attribute, so the list head moves on until none is left.
    while (node && node->properties)
        xmlRemoveProp(node->properties);
}

QString OwnText(TXmlNode node)
{
    QString text;
    // Text split over several text and CDATA nodes is joined; comments and child elements are
    // passed over.
    for (TXmlNode child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += QvXml::Text(child);
    return text;
}

void SetOwnText(TXmlNode node, const QString& text)
{
    if (!node)
        return;
    // Replaces the children by one text node; the library escapes what it must when saving.
    while (node->children) {
        TXmlNode child = node->children;
        // xmlFreeNode does not take a node out of its tree. Without unlinking first,
        // node->children would still point at freed memory.
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        xmlAddChild(node, xmlNewTextLen(X(utf8.constData()), int(utf8.size())));
    }
}

QString CellValue(TXmlNode parent, const QString& cell) { return OwnText(Child(parent, cell)); }

bool HasCellValue(TXmlNode parent, const QString& cell) { return !CellValue(parent, cell).isEmpty(); }

void SetCellValue(TXmlNode parent, const QString& cell, const QString& value)
{
    if (!parent || cell.isEmpty())
        return;
    if (value.isEmpty()) {
        RemoveCellValue(parent, cell);
        return;
    }
    TXmlNode node = Child(parent, cell);
    // A new cell gets an upper-case name, "b7" becoming "B7"; an existing element keeps the case
    // it has.
    if (!node)
        node = Append(parent, cell.toUpper());
    SetOwnText(node, value);
}

QHash<QString, QString> CellValues(TXmlNode parent)
{
    QHash<QString, QString> values;
    // If a cell occurs twice, the later value replaces the earlier one here, while CellValue
    // returns the first.
    for (TXmlNode child : QvXml::Elements(parent))
        values.insert(QvXml::Name(child).toUpper(), OwnText(child));
    return values;
}

void AppendCellValue(TXmlNode parent, const QString& cell, const QString& value)
{
    // Does not look for an existing cell, which spares a search per value when filling an element;
    // the caller must know the cell is not there yet.
    if (parent && !value.isEmpty())
        SetOwnText(Append(parent, cell.toUpper()), value);
}

void RemoveCellValue(TXmlNode parent, const QString& cell)
{
    // Loops because an element may hold the same cell more than once, and one left behind would
    // show up as the value again.
    while (TXmlNode node = Child(parent, cell))
        Remove(node);
}

TXmlNode Append(TXmlNode parent, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return parent ? QvXml::AddChild(parent, utf8.constData()) : nullptr;
}

TXmlNode AppendCopy(TXmlNode parent, TXmlNode source)
{
    if (!parent || !source)
        return nullptr;
    // The 1 asks for a recursive copy, made for the target's document, so the source stays
    // untouched in its own.
    TXmlNode copy = xmlDocCopyNode(source, parent->doc, 1);
    return copy ? xmlAddChild(parent, copy) : nullptr;
}

void Remove(TXmlNode node)
{
    if (!node)
        return;
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

QByteArray DeclaredEncoding(const QByteArray& bytes)
{
    // The prolog stands at the very start, so a short head is enough. Latin-1 maps each byte to
    // one character, so bytes of any encoding can pass through the pattern.
    const QByteArray head = bytes.left(200);
    if (!head.startsWith("<?xml"))
        return QByteArray();
    static const QRegularExpression pattern(QStringLiteral("^<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9_.:-]+)[\"']"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray WrittenBytes(const TXmlDocument& document) { return document.Serialize("GB2312"); }

TXmlDocument ParseDocument(const QByteArray& bytes, QString* error)
{
    const QByteArray declared = DeclaredEncoding(bytes);
    const char* forced = nullptr;
    if (declared == "gb2312" || declared == "gbk")
        forced = "GBK";
    return TXmlDocument::Parse(bytes, forced, error);
}

}  // namespace LevyXml
