// The element operations the declaration document and the definitions file need beyond the
// shared XML wrapper (XmlDoc.h): lookups that ignore case, attributes that are not written while
// they hold their default, cell values stored as child elements, removing and copying elements.
#pragma once

#include "XmlDoc.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace LevyXml {

// The first child element of that name (case ignored); null when none.
TXmlNode Child(TXmlNode parent, const QString& name);
// Every child element of that name (case ignored), in document order.
QList<TXmlNode> Children(TXmlNode parent, const QString& name);
// The first element of that name at any depth below `node` (document order, case ignored).
TXmlNode Descendant(TXmlNode node, const QString& name);
// The first element of that name at any depth below `node` whose attribute has that value
// (both compared without regard to case).
TXmlNode DescendantWith(TXmlNode node, const QString& name, const char* attribute, const QString& value);
TXmlNode Parent(TXmlNode node);

// A text attribute; an empty value removes it (defaults are not written).
void SetText(TXmlNode node, const char* name, const QString& value);
// An integer attribute; 0 removes it.
void SetInteger(TXmlNode node, const char* name, int value);
// The attribute as an integer; `fallback` when missing or not a number.
int Integer(TXmlNode node, const char* name, int fallback = 0);
void RemoveAttribute(TXmlNode node, const char* name);
void RemoveAttributes(TXmlNode node);

// The text of an element (its own text, not that of child elements).
QString OwnText(TXmlNode node);
// Replaces the whole content of an element by a text.
void SetOwnText(TXmlNode node, const QString& text);

// A value stored as a child element named by the cell address: empty when not stored.
QString CellValue(TXmlNode parent, const QString& cell);
bool HasCellValue(TXmlNode parent, const QString& cell);
// Stores a value; an empty value removes the cell.
void SetCellValue(TXmlNode parent, const QString& cell, const QString& value);
// Every stored value by its cell (upper case), for reading many cells of one element.
QHash<QString, QString> CellValues(TXmlNode parent);
// Appends a cell the element does not hold yet (nothing for an empty value).
void AppendCellValue(TXmlNode parent, const QString& cell, const QString& value);
void RemoveCellValue(TXmlNode parent, const QString& cell);

// Appends a new child element.
TXmlNode Append(TXmlNode parent, const QString& name);
// Appends a deep copy of `source` (from any document) to `parent`.
TXmlNode AppendCopy(TXmlNode parent, TXmlNode source);
// Unlinks an element and frees it with everything below it.
void Remove(TXmlNode node);

// The declared encoding of an XML text's prolog, lower case; empty when none is declared.
QByteArray DeclaredEncoding(const QByteArray& bytes);
// A declaration document as it is stored and exported: GB2312, compact.
QByteArray WrittenBytes(const TXmlDocument& document);
// Parses a document: a text declared GB2312 or GBK is read as GBK (the superset in which the
// program has always written it), any other by its declaration.
TXmlDocument ParseDocument(const QByteArray& bytes, QString* error);

}  // namespace LevyXml
