// The report blocks of a 2004 data stream as the tests and fuzz targets take it apart and put it
// together: a 128-byte header, then blocks of (32-bit id, 32-bit length, bytes), ended by the id -1.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cstdint>
#include <utility>

using TStreamBlocks = QList<std::pair<std::int32_t, QByteArray>>;

// The blocks after the header, in order, up to the end mark or the last whole frame.
inline TStreamBlocks StreamBlocks(const QByteArray& stream)
{
    TStreamBlocks blocks;
    for (qsizetype at = 128; at + 8 <= stream.size();) {
        const auto id = qFromLittleEndian<std::int32_t>(stream.constData() + at);
        const auto length = qFromLittleEndian<std::int32_t>(stream.constData() + at + 4);
        if (id == -1)
            break;
        blocks.append({id, stream.mid(at + 8, length)});
        at += 8 + length;
    }
    return blocks;
}

// One block with its frame.
inline QByteArray FramedBlock(std::int32_t id, const QByteArray& bytes)
{
    char frame[8];
    qToLittleEndian<std::int32_t>(id, frame);
    qToLittleEndian<std::int32_t>(std::int32_t(bytes.size()), frame + 4);
    return QByteArray(frame, 8) + bytes;
}

// The stream of a header and blocks, with its end mark.
inline QByteArray StreamOfBlocks(const QByteArray& header, const TStreamBlocks& blocks)
{
    QByteArray stream = header;
    for (const auto& [id, bytes] : blocks)
        stream += FramedBlock(id, bytes);
    return stream + QByteArray(4, '\xFF');
}
