// Text for XML documents, whichever library writes them.
#pragma once

#include <QString>

// `text` with every character that XML 1.0 cannot carry, not even as a reference (control
// characters other than tab and line breaks, U+FFFE, U+FFFF, unpaired surrogates), replaced by
// U+FFFD, so that the document stays well-formed and the reader sees where something was.
QString XmlSafeText(const QString& text);
