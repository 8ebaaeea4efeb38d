// The declaration data stream: a 128-byte header, one framed block per report instance and a
// terminator. A stream whose framing does not hold is refused before the declaration changes.
#include "UnitLevyplan.h"

#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitReports.h"

#include <QBuffer>
#include <QIODevice>

namespace {
constexpr qint64 HeaderSize = 128;
constexpr std::int32_t Terminator = -1;
// Characters of the taxpayer id that the header's fixed field holds.
constexpr int StoredIdLength = 15;

// The report options are kept in the cover's block. Options its reader left unset are taken
// from the instances the stream holds, so that the report set applied after loading never
// drops a schedule the stream brought.
void TakeOptionsFromInstances(TLevyplanDecalre* kind, TDeclareRec* decl, TDeclareHeaderRec* header)
{
    auto holds = [&](TReportPresence presence, int variant = -1) {
        for (std::int32_t id : ReportIdsWhere([&](const TLevyplanReportDef& def) {
                 return def.Presence == presence && (variant < 0 || def.Variant == variant);
             }))
            if (kind->FindReportData(decl, id))
                return true;
        return false;
    };
    if (header->ACollectKind == 0)
        for (std::uint8_t k = 1; k <= 3; ++k)
            if (holds(TReportPresence::ClassAKind, k))
                header->ACollectKind = k;
    if (header->RelatedParty == 0 && holds(TReportPresence::RelatedParty))
        header->RelatedParty = 1;
    if (header->StatementsKind == 0)
        header->StatementsKind = holds(TReportPresence::Statements, 2)   ? 2
                                 : holds(TReportPresence::Statements, 1) ? 1
                                                                         : 0;
    if (header->Consolidation == 0 && holds(TReportPresence::Consolidated))
        header->Consolidation = 1;
    const bool a = holds(TReportPresence::ClassA) || holds(TReportPresence::ClassAKind);
    const bool b = holds(TReportPresence::ClassB);
    if (a && b)
        header->CollectionType = QStringLiteral("C");
    else if (b && !a)
        header->CollectionType = QStringLiteral("B");
}

// The lock flag follows the status whatever the stream says, so a declaration writes the same
// header whether it was loaded from a stream or from empty stored data.
void TakeLockFromStatus(const TDeclareRec* decl, TDeclareHeaderRec* header)
{
    header->LockFlag = GetDeclareStatus(decl) == QvStatusConfirmed ? 0xFF : 0;
}

// The area code belongs to the cover's block too; a block that ends before it (an older one, or
// none yet) leaves the taxpayer's registered area, as at creation. The filing mode depends on it.
// What the stored data lacks of the taxpayer's identity comes from the taxpayer's record: the
// area when none is stored, and the whole id when only its first 15 characters are (the header's
// id field is 15 characters wide, today's ids have up to 20).
void TakeIdentityFromTaxpayer(TDeclareRec* decl, TDeclareHeaderRec* header)
{
    if (!header || !decl->Taxpayer)
        return;
    if (header->AreaCode.isEmpty() && decl->Taxpayer->Params)
        header->AreaCode = decl->Taxpayer->Params->GetValueText(QStringLiteral("SZDQ"));
    const QString id = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
    if (header->TaxpayerId.size() <= StoredIdLength && id.size() > header->TaxpayerId.size()
        && id.startsWith(header->TaxpayerId))
        header->TaxpayerId = id;
}
}  // namespace

void WriteFramedBlock(QIODevice* stream, TQvReportData* data, std::int32_t version)
{
    WriteStreamInteger(stream, data->Report->GetDataCode(data));
    const qint64 lengthAt = stream->pos();
    WriteStreamInteger(stream, 0);
    // The length is patched for what was written even when the report fails.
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

std::int32_t TLevyplanDecalre::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteStreamInteger(stream, static_cast<std::int32_t>(DataStreamMagic));
    WriteStreamInteger(stream, header->DataVersion);
    WriteStreamInteger(stream, header->State);
    WriteStreamWord(stream, header->Year);
    WriteStreamByte(stream, header->Reserved);
    WriteStreamByte(stream, header->LockFlag);
    WriteStreamFixedString(stream, header->TaxpayerId.left(StoredIdLength), 17);
    WriteStreamFixedString(stream, header->CollectionType, 1);
    WriteStreamFixedString(stream, header->TaxpayerName, 48);
    WriteStreamFixedString(stream, QString(), 26);
    while (stream->pos() < start + HeaderSize)
        WriteStreamByte(stream, 0xFF);
    stream->seek(start + HeaderSize);

    if (decl->ReportDataList) {
        for (TQvReportData* data : *decl->ReportDataList)
            WriteFramedBlock(stream, data, header->DataVersion);
    }
    WriteStreamInteger(stream, Terminator);
    return static_cast<std::int32_t>(stream->pos() - start);
}

bool TLevyplanDecalre::CheckStreamFraming(QIODevice* stream, QString* error)
{
    const qint64 start = stream->pos();
    const qint64 end = stream->size();
    auto fail = [&](const QString& reason) {
        stream->seek(start);
        if (error)
            *error = reason;
        return false;
    };
    if (end - start < HeaderSize)
        return fail(QStringLiteral("数据长度不足%1字节，不是有效的申报数据。").arg(HeaderSize));
    qint64 pos = start + HeaderSize;
    int blocks = 0;
    while (pos + 4 <= end) {
        stream->seek(pos);
        const std::int32_t id = ReadStreamInteger(stream);
        pos += 4;
        if (id == Terminator)
            break;
        if (pos + 4 > end)
            return fail(QStringLiteral("第%1个报表数据块的长度不完整。").arg(blocks + 1));
        const std::int32_t length = ReadStreamInteger(stream);
        pos += 4;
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

std::int32_t TLevyplanDecalre::LoadFromStream(TDeclareRec* decl, QIODevice* stream)
{
    if (!decl || !stream)
        return 0;
    const qint64 start = stream->pos();
    // The framing is checked first, so that a damaged stream leaves the data in memory as it is.
    // A record stored without data stands for a declaration without reports.
    if (stream->size() == start) {
        AllocDeclareData(decl);
        TakeLockFromStatus(decl, HeaderOf(decl));
        TakeIdentityFromTaxpayer(decl, HeaderOf(decl));
        TaxpayerChanged(decl);
        return 0;
    }
    QString problem;
    if (!CheckStreamFraming(stream, &problem)) {
        ShowErrorMessage(nullptr, QStringLiteral("申报数据已损坏，未能读入：\r\n") + problem);
        return 0;
    }

    AllocDeclareData(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    ReadStreamInteger(stream);
    header->DataVersion = ReadStreamInteger(stream);
    header->State = static_cast<std::uint8_t>(ReadStreamInteger(stream));
    ReadStreamWord(stream);
    header->Year = GetDeclareYear(decl);
    ReadStreamByte(stream);
    header->Reserved = 0;
    ReadStreamByte(stream);
    TakeLockFromStatus(decl, header);
    header->TaxpayerId = ReadStreamFixedString(stream, 17).left(StoredIdLength);
    header->CollectionType = ReadStreamFixedString(stream, 1);
    header->TaxpayerName = ReadStreamFixedString(stream, 48);
    ReadStreamFixedString(stream, 26);

    const qint64 end = stream->size();
    stream->seek(start + HeaderSize);
    std::int32_t id = stream->pos() + 4 <= end ? ReadStreamInteger(stream) : Terminator;
    while (id != Terminator) {
        const std::int32_t length = ReadStreamInteger(stream);
        const qint64 next = stream->pos() + length;
        IQvReport* report = FindReport(id);
        if (report) {
            TQvReportData* data = report->CreateReportData(decl);
            if (report->GetCode() == 0)
                report->SetInteger(data, 0, 0, id);
            // Each report reads a copy of its block alone, so that no reader can pass its end.
            QByteArray bytes = stream->read(length);
            QBuffer block(&bytes);
            block.open(QIODevice::ReadOnly);
            report->LoadFromStream(data, &block, length, header->DataVersion);
        }
        stream->seek(next);
        id = stream->pos() + 4 <= end ? ReadStreamInteger(stream) : Terminator;
    }
    header->DataVersion = LevyplanDataVersion;
    header->State = 0;
    TakeOptionsFromInstances(this, decl, header);
    TakeIdentityFromTaxpayer(decl, header);
    RefreshDeclareCaption(decl);
    TaxpayerChanged(decl);
    return static_cast<std::int32_t>(stream->pos() - start);
}

QString TLevyplanDecalre::StreamTaxpayerId(QIODevice* stream)
{
    // After the magic, the version, the state (4 bytes each), the year (2) and two flag bytes.
    constexpr qint64 IdOffset = 16;
    const qint64 start = stream->pos();
    if (stream->size() - start < HeaderSize)
        return {};
    stream->seek(start + IdOffset);
    const QString id = ReadStreamFixedString(stream, 17).left(StoredIdLength);
    stream->seek(start);
    return id;
}
