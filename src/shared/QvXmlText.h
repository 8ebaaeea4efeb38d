// Text for XML documents, whichever library writes them.
#pragma once

#include <QString>

// `text` with every character that XML 1.0 cannot carry, not even as a reference (control
// characters other than tab and line breaks, U+FFFE, U+FFFF, unpaired surrogates), replaced by
// U+FFFD, so that the document stays well-formed and the reader sees where something was.
QString XmlSafeText(const QString& text);

// Keeps the system's converter for `encoding` (GBK, GB2312...) loaded for the rest of the run.
// The XML library opens and closes a converter for every document it reads or writes, and the
// system loads and unloads the converter's module each time unless one stays open.
void HoldXmlEncoding(const char* encoding);
