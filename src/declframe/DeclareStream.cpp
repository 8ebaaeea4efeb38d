/*
 * Stores a declaration as a fixed-size header followed by id, length and data blocks, and reads
 * the same layout back. Loading has a set order: the framing check walks the lengths and restores
 * the position, then the header is read, then the blocks, whose reader relies on lengths already
 * checked. The contents of a block belong to the report objects; the code here handles ids and
 * lengths. The stream must be seekable, since lengths are patched afterwards and positions
 * restored.
 */
#include "DeclareStream.h"

#include "StreamOperation.h"
#include "UnitReports.h"

#include <QBuffer>
#include <QIODevice>

void WriteDeclareStreamHeader(QIODevice* stream, const TDeclareStreamHeader& header)
{
    const qint64 start = stream->pos();
    WriteStreamInteger(stream, static_cast<std::int32_t>(DataStreamMagic));
    WriteStreamInteger(stream, header.DataVersion);
    WriteStreamInteger(stream, header.State);
    WriteStreamWord(stream, header.Year);
    WriteStreamByte(stream, header.Reserved);
    WriteStreamByte(stream, header.LockFlag);
    WriteStreamFixedString(stream, header.TaxpayerId.left(DeclareStreamIdLength), 17);
    WriteStreamFixedString(stream, header.CollectionType, 1);
    WriteStreamFixedString(stream, header.TaxpayerName, DeclareStreamNameBytes);
    WriteStreamFixedString(stream, header.Text, 26);
    // The filler makes the blocks begin exactly 128 bytes after start, where the reader and the
    // framing check expect them.
    while (stream->pos() < start + DeclareStreamHeaderSize)
        WriteStreamByte(stream, 0xFF);
    stream->seek(start + DeclareStreamHeaderSize);
}

TDeclareStreamHeader ReadDeclareStreamHeader(QIODevice* stream)
{
    const qint64 start = stream->pos();
    TDeclareStreamHeader header;
    ReadStreamInteger(stream);
    header.DataVersion = ReadStreamInteger(stream);
    // The state takes four bytes in the stream but one in the record, so the low eight bits are
    // kept: 0x0102 would give 2.
    header.State = static_cast<std::uint8_t>(ReadStreamInteger(stream));
    header.Year = ReadStreamWord(stream);
    header.Reserved = ReadStreamByte(stream);
    header.LockFlag = ReadStreamByte(stream);
    header.TaxpayerId = ReadStreamFixedString(stream, 17).left(DeclareStreamIdLength);
    header.CollectionType = ReadStreamFixedString(stream, 1);
    header.TaxpayerName = ReadStreamFixedString(stream, DeclareStreamNameBytes);
    header.Text = ReadStreamFixedString(stream, 26);
    stream->seek(start + DeclareStreamHeaderSize);
    return header;
}

void WriteFramedBlock(QIODevice* stream, TQvReportData* data, std::int32_t version)
{
    WriteStreamInteger(stream, data->Report->GetDataCode(data));
    const qint64 lengthAt = stream->pos();
    WriteStreamInteger(stream, 0);
    // The length is known only after the report has written, so a zero holds its place and the
    // destructor fills it in, even when SaveToStream throws. With the length field at 132 and the
    // end at 146, it writes 146 - 132 - 4 = 10, then returns to the end for the next block.
    struct TPatch {
        QIODevice* Stream;
        qint64 At;
        ~TPatch()
        {
            const qint64 end = Stream->pos();
            Stream->seek(At);
            WriteStreamInteger(Stream, static_cast<std::int32_t>(end - At - 4));
            Stream->seek(end);
        }
    } patch{stream, lengthAt};
    data->Report->SaveToStream(data, stream, version);
}

void WriteFramedBlocks(QIODevice* stream, TDeclareRec* decl, std::int32_t version)
{
    if (decl && decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            WriteFramedBlock(stream, data, version);
    WriteStreamInteger(stream, DeclareStreamTerminator);
}

bool CheckDeclareStreamFraming(QIODevice* stream, QString* error)
{
    const qint64 start = stream->pos();
    const qint64 end = stream->size();
    auto fail = [&](const QString& reason) {
        stream->seek(start);
        if (error)
            *error = reason;
        return false;
    };
    if (end - start < DeclareStreamHeaderSize)
        return fail(QStringLiteral("数据长度不足%1字节，不是有效的申报数据。").arg(DeclareStreamHeaderSize));
    qint64 pos = start + DeclareStreamHeaderSize;
    int blocks = 0;
    // A stream that stops without a terminator passes too: fewer than four bytes left means no
    // further id.
    while (pos + 4 <= end) {
        stream->seek(pos);
        const std::int32_t id = ReadStreamInteger(stream);
        pos += 4;
        if (id == DeclareStreamTerminator)
            break;
        if (pos + 4 > end)
            return fail(QStringLiteral("第%1个报表数据块的长度不完整。").arg(blocks + 1));
        const std::int32_t length = ReadStreamInteger(stream);
        pos += 4;
        // pos is now at the block's data, so end - pos is the most it may hold: at 136 in a stream
        // of 150 bytes, 14 passes and 15 fails.
        if (length < 0 || length > end - pos)
            return fail(QStringLiteral("第%1个报表数据块（%2）声明的长度%3超出了数据的结尾。")
                            .arg(blocks + 1)
                            .arg(QString::number(static_cast<std::uint32_t>(id), 16).toUpper())
                            .arg(length));
        pos += length;
        ++blocks;
    }
    stream->seek(start);
    return true;
}

void ReadFramedBlocks(IQvDeclare2* kind, TDeclareRec* decl, QIODevice* stream, std::int32_t version)
{
    const qint64 end = stream->size();
    std::int32_t id = stream->pos() + 4 <= end ? ReadStreamInteger(stream) : DeclareStreamTerminator;
    while (id != DeclareStreamTerminator) {
        const std::int32_t length = ReadStreamInteger(stream);
        const qint64 next = stream->pos() + length;
        if (IQvReport* report = kind->FindReport(id)) {
            TQvReportData* data = report->CreateReportData(decl);
            // Code 0 is the placeholder; it is given the foreign id so that the block can be
            // written back under it.
            if (report->GetCode() == 0)
                report->SetInteger(data, 0, 0, id);
            // Each report reads a copy of its block alone, so that no reader can pass its end.
            QByteArray bytes = stream->read(length);
            QBuffer block(&bytes);
            block.open(QIODevice::ReadOnly);
            report->LoadFromStream(data, &block, length, version);
        }
        // Needed when FindReport gave null and nothing was read: the next id still starts right
        // after this block.
        stream->seek(next);
        id = stream->pos() + 4 <= end ? ReadStreamInteger(stream) : DeclareStreamTerminator;
    }
}
