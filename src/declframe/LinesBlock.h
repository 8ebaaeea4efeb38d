// The lines block: how a report keeps a variable list of lines in its stream. A 32-bit byte
// count B, then B bytes holding the lines, each announced by a lead value (one byte, or a
// 16-bit word) that is not the end value and followed by the line's fields, and after the last
// line the end value.
//
// A reader reads only within the B bytes (and within what the stream holds): it stops at the
// end value or at the end of the block, keeps the lines it read whole, drops a line that ends
// early, and always continues right after the block. So a damaged or truncated list never
// takes the reader into what follows it.
#pragma once

#include "QvBinaryStream.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>

class QIODevice;

struct TLinesBlockForm {
    int LeadBytes = 1;      // 1 or 2
    std::uint16_t End = 0;  // the lead value that ends the list
};

// Reads the byte count and hands `readBlock` a reader bounded by the block (a block announcing
// more than the stream holds ends with the stream); what it cannot read (it throws
// TQvStreamError) ends the reading. The stream is then positioned right after the block.
// Answers the bytes consumed; a stream without a whole count consumes what it holds.
qint64 ReadBoundedBlock(QIODevice* stream, const std::function<void(TQvBinaryReader& in)>& readBlock);

// Reads the lines: `readLine` reads one line's fields after its lead value; a line it cannot
// read whole ends the list and is not kept (the caller keeps a line only once it is read).
qint64 ReadLinesBlock(QIODevice* stream, const TLinesBlockForm& form,
                      const std::function<void(std::uint16_t lead, TQvBinaryReader& in)>& readLine);

// Writes a lines block: `writeLines` writes each line, its lead value first, into a memory
// buffer; the count, the lines and the end value follow at the stream's position. Answers the
// bytes written.
qint64 WriteLinesBlock(QIODevice* stream, const TLinesBlockForm& form, const std::function<void(QIODevice* lines)>& writeLines);
// Writes a lead value of the form.
void WriteLinesBlockLead(QIODevice* lines, const TLinesBlockForm& form, std::uint16_t lead);
