/*
 * Reads and writes blocks that start with their byte count, so that a damaged list cannot shift
 * the data after it. The readers nest: ReadLinesBlock passes its loop over the lines to
 * ReadBoundedBlock, which sets the bounds, catches the read error and moves on behind the block.
 * Writing goes through a memory buffer, since the byte count stands before the lines and is known
 * only once they are written.
 */
#include "LinesBlock.h"

#include "StreamOperation.h"

#include <QBuffer>
#include <QIODevice>

qint64 ReadBoundedBlock(QIODevice* stream, const std::function<void(TQvBinaryReader& in)>& readBlock)
{
    if (!stream)
        return 0;
    TQvBinaryReader in(stream);
    const qint64 start = in.Position();
    try {
        const std::uint32_t count = in.ReadUInt32();
        in.EnterBlock(std::min<qint64>(count, in.Remaining()));
    } catch (const TQvStreamError&) {
        in.Skip(in.Remaining());
        return in.Position() - start;
    }
    try {
        readBlock(in);
    } catch (const TQvStreamError&) {
        // What was read whole is kept; the rest of the block is passed over.
    }
    // Runs after a whole read as well as a broken one; it is what takes the stream to the end of
    // the block.
    in.LeaveBlock();
    return in.Position() - start;
}

qint64 ReadLinesBlock(QIODevice* stream, const TLinesBlockForm& form,
                      const std::function<void(std::uint16_t lead, TQvBinaryReader& in)>& readLine)
{
    return ReadBoundedBlock(stream, [&](TQvBinaryReader& in) {
        while (!in.AtEnd()) {
            const std::uint16_t lead = form.LeadBytes == 2 ? in.ReadUInt16() : in.ReadUInt8();
            if (lead == form.End)
                break;
            readLine(lead, in);
        }
    });
}

void WriteLinesBlockLead(QIODevice* lines, const TLinesBlockForm& form, std::uint16_t lead)
{
    if (form.LeadBytes == 2)
        WriteStreamWord(lines, lead);
    else
        WriteStreamByte(lines, static_cast<std::uint8_t>(lead));
}

qint64 WriteLinesBlock(QIODevice* stream, const TLinesBlockForm& form, const std::function<void(QIODevice* lines)>& writeLines)
{
    if (!stream)
        return 0;
    QByteArray bytes;
    QBuffer lines(&bytes);
    lines.open(QIODevice::WriteOnly);
    writeLines(&lines);
    WriteLinesBlockLead(&lines, form, form.End);
    WriteStreamInteger(stream, static_cast<std::int32_t>(bytes.size()));
    stream->write(bytes);
    return 4 + bytes.size();
}
