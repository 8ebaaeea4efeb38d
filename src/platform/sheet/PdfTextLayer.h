// The text layer of the PDF files we write. Qt's PDF writer tells readers which character each
// glyph shows by mapping the glyph back through the font's character map, and takes the lowest
// character that shows it. CJK fonts show a Kangxi or supplementary radical (U+2F00..U+2FDF,
// U+2E80..U+2EFF) with the glyph of its ideograph, so a form printed with 人民 reads ⼈⺠ when it
// is copied, searched or read aloud. Repairing the file's character maps gives the ideographs.
#pragma once

#include <QByteArray>

// Repairs the character maps (ToUnicode) of a PDF written by Qt: a radical that shares its glyph
// with a unified ideograph in the font the map belongs to stands for that ideograph. The file
// keeps its size and every offset, so nothing else changes; a map in another form is left alone.
QByteArray RepairPdfTextLayer(QByteArray pdf);
