#include "RemarkLists.h"

#include "StreamOperation.h"

#include <QBuffer>

namespace Fgn2004 {

namespace {
constexpr std::uint16_t RemarkEnd = 0xFFFF;
}

void WriteRemarkList(QIODevice* stream, const TRemarkList& list)
{
    if (!stream)
        return;
    QByteArray bytes;
    QBuffer block(&bytes);
    block.open(QIODevice::WriteOnly);
    for (const TOneRemark& remark : list) {
        WriteStreamWord(&block, static_cast<std::uint16_t>(remark.Index));
        WriteStreamString(&block, remark.Text);
    }
    WriteStreamInteger(&block, RemarkEnd);
    WriteStreamInteger(stream, static_cast<std::int32_t>(bytes.size()));
    stream->write(bytes);
}

TRemarkList ReadRemarkList(QIODevice* stream)
{
    TRemarkList list;
    if (!stream)
        return list;
    const std::int32_t length = ReadStreamInteger(stream);
    const qint64 blockEnd = stream->pos() + std::max<std::int32_t>(length, 0);
    if (blockEnd <= stream->size()) {
        // The notes are read from the block alone, so a damaged note never reads past it.
        QByteArray bytes = stream->read(blockEnd - stream->pos());
        QBuffer block(&bytes);
        block.open(QIODevice::ReadOnly);
        while (block.pos() + 2 <= block.size()) {
            const std::uint16_t index = ReadStreamWord(&block);
            if (index == RemarkEnd)
                break;
            list.append({index, ReadStreamString(&block)});
        }
    }
    // A stated end beyond the stream leaves the position at the stream's end.
    stream->seek(std::min(blockEnd, stream->size()));
    return list;
}

}  // namespace Fgn2004
