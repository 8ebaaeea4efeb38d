// Helpers of the filing packages around their XML files: node search, compressed base64 text,
// CRC-32 of a file, the CRC list beside each filing file and the control manifest of a folder.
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
// The document's bytes once they are known to read back as XML; empty with the reason (naming
// `fileName`) in *error otherwise.
QByteArray CheckedXmlBytes(_xmlDoc* doc, const char* encoding, const QString& fileName, QString* error);
// Writes the document atomically; false with the reason in *error.
bool SaveXmlDocument(_xmlDoc* doc, const QString& fileName, const char* encoding, QString* error);

// zlib at the default level; empty input gives an empty result.
QByteArray CompressBytes(const QByteArray& source);
// Base64 of the compressed bytes, CR LF after every 76 characters.
QString CompressToBase64(const QByteArray& source);
// Base64 with CR LF after every 76 characters (none at the end unless the text fills its line).
QString Base64Lines(const QByteArray& bytes);

// CRC-32 of the bytes.
std::uint32_t Crc32Of(const QByteArray& bytes);
// CRC-32 of the whole file; 0 when it cannot be read.
std::uint32_t FileCrc32(const QString& fileName);
// The file's name with its first "V10" (any case) replaced by "CRC".
QString CrcFileName(const QString& fileName);
// True for the names a filing folder lists: "*.xml" in any case whose name carries "V10", so
// that the list never names a CRC list or the manifest (whose CRC list would be itself).
bool IsFilingDataFile(const QString& fileName);
// The fixed order of a filing folder's names: case-insensitive, then by case.
bool FilingNameLess(const QString& a, const QString& b);
// The data files of a folder in that order.
QStringList FilingDataFiles(const QString& folder);

// The CRC list of a data file (naming the file and its CRC-32; saved in GBK).
TXmlDocument CrcListDocument(const QString& dataName, std::uint32_t crc);
// The control manifest listing the data files (each with the name of its CRC list).
TXmlDocument ControlManifestDocument(const QStringList& dataNames, const QString& taxpayerId, const QDateTime& now);

// Writes the CRC list of an existing file beside it; false with the reason in *error.
bool WriteCrcFile(const QString& fileName, QString* error);
// Lists the folder's data files, writes the CRC list of each and the control manifest
// "Control_<id>_<yyyyMMddhhmmss>_V10.XML"; false with the reason in *error.
bool WriteControlManifest(const QString& folder, const QString& taxpayerId, const QDateTime& now,
                          QString* error);
// Name of the control manifest.
QString ControlManifestName(const QString& taxpayerId, const QDateTime& now);
