// The report blocks of a 2004 data stream as the tests and fuzz targets take it apart and put it
// together: a 128-byte header, then blocks of (32-bit id, 32-bit length, bytes), ended by the id -1.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QtEndian>
#include <cmath>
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

// The registered capital schedule's block (the capital, the list's byte count, then records of six
// doubles, the first the due date as a day serial) as a reader takes it that reads instalments up
// to the first record without a due date and goes on where the byte count ends the list: each
// instalment as "2006-06-30 300000" (due date and amount), and where it goes on.
struct TCapitalEndMarkReading {
    QStringList Instalments;
    qsizetype GoesOnAt = 0;
};
inline TCapitalEndMarkReading ReadCapitalToTheEndMark(const QByteArray& block)
{
    QDataStream in(block);
    in.setByteOrder(QDataStream::LittleEndian);
    double capital = 0;
    qint32 length = 0;
    in >> capital >> length;
    TCapitalEndMarkReading reading;
    reading.GoesOnAt = 12 + qsizetype(length);
    for (qsizetype at = 12; at + 8 <= reading.GoesOnAt && in.status() == QDataStream::Ok; at += 48) {
        double record[6] = {};
        in >> record[0];
        if (std::abs(record[0]) < 0.001)
            break;
        for (int i = 1; i < 6; ++i)
            in >> record[i];
        reading.Instalments << QStringLiteral("%1 %2")
                                   .arg(QDate(1899, 12, 30).addDays(qint64(record[0])).toString(Qt::ISODate))
                                   .arg(record[1], 0, 'f', 0);
    }
    return reading;
}
