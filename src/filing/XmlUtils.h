// Helpers of the filing packages around their XML files: node search, compressed base64 text,
// CRC-32, the CRC list of a filing file and the control manifest of a package.
#pragma once

#include "XmlDoc.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

struct _xmlNode;
struct _xmlDoc;

// The first node, depth first from `node` itself, whose name (when given) and attribute (when
// given, with the value when given) match; null when none does.
_xmlNode* FindXmlNode(_xmlNode* node, const QString& nodeName, const QString& attrName = QString(),
                      const QString& attrValue = QString());
// The first child element of that name; created (appended) when `create` and missing.
_xmlNode* XmlChild(_xmlNode* parent, const char* name, bool create);
// Sets the text of an element; characters XML cannot carry are replaced (QvXmlText.h).
void SetXmlNodeText(_xmlNode* node, const QString& text);
// Sets the text of the named child element, creating it when missing.
void SetXmlChildText(_xmlNode* parent, const char* name, const QString& text);
// Removes the text nodes that hold only white space, so that saving indents the document anew.
void StripBlankXmlNodes(_xmlNode* node);
// The document as bytes in its declared encoding, one element a line indented by tabs.
QByteArray XmlDocumentBytes(_xmlDoc* doc, const char* encoding);
// True when the bytes read back as well-formed XML; false with the reason (naming `fileName`) in
// *error otherwise.
bool XmlReadsBack(const QByteArray& bytes, const QString& fileName, QString* error);

// zlib at the default level; empty input gives an empty result.
QByteArray CompressBytes(const QByteArray& source);
// Base64 of the compressed bytes, CR LF after every 76 characters.
QString CompressToBase64(const QByteArray& source);
// Base64 with CR LF after every 76 characters (none at the end unless the text fills its line).
QString Base64Lines(const QByteArray& bytes);

// CRC-32 of the bytes.
std::uint32_t Crc32Of(const QByteArray& bytes);
// The file's name with its first "V10" (any case) replaced by "CRC".
QString CrcFileName(const QString& fileName);
// True for the names a filing folder lists: "*.xml" in any case whose name carries "V10", so
// that the list never names a CRC list or the manifest (whose CRC list would be itself).
bool IsFilingDataFile(const QString& fileName);
// The fixed order of a filing folder's names: case-insensitive, then by case.
bool FilingNameLess(const QString& a, const QString& b);

// The CRC list of a data file (naming the file and its CRC-32; saved in GBK).
TXmlDocument CrcListDocument(const QString& dataName, std::uint32_t crc);
// The control manifest listing the data files (each with the name of its CRC list).
TXmlDocument ControlManifestDocument(const QStringList& dataNames, const QString& taxpayerId, const QDateTime& now);

// Name of the control manifest: "Control_<id>_<yyyyMMddhhmmss>_V10.XML".
QString ControlManifestName(const QString& taxpayerId, const QDateTime& now);
