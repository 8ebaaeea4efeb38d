// The declaration data stream: a 128-byte header, one framed block per report instance and a
// terminator. A stream whose framing does not hold is refused before the declaration changes.
#include "UnitLevyplan.h"

#include "DeclareStream.h"
#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "StreamOperation.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"
#include "UnitReports.h"

#include <QBuffer>
#include <QIODevice>

namespace {
constexpr int StoredIdLength = DeclareStreamIdLength;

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

// A text as a short text of the stream keeps it (trailing blanks and control characters go,
// what GBK lacks is replaced, at most 255 bytes): the name and the id are held so once loaded,
// as the cover's block writes them, so the header's own fields write what reading gives back.
QString StoredShortText(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    WriteStreamString(&buffer, text);
    buffer.seek(0);
    return ReadStreamString(&buffer);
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

std::int32_t TLevyplanDecalre::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteDeclareStreamHeader(stream, {header->DataVersion, header->State, header->Year, header->Reserved, header->LockFlag,
                                      header->TaxpayerId, header->CollectionType, header->TaxpayerName, QString()});
    WriteFramedBlocks(stream, decl, header->DataVersion);
    return static_cast<std::int32_t>(stream->pos() - start);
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
    if (!CheckStream(decl, stream, &problem)) {
        ShowErrorMessage(nullptr, problem);
        return 0;
    }

    AllocDeclareData(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    const TDeclareStreamHeader stored = ReadDeclareStreamHeader(stream);
    header->DataVersion = stored.DataVersion;
    header->State = stored.State;
    header->Year = GetDeclareYear(decl);
    header->Reserved = 0;
    TakeLockFromStatus(decl, header);
    header->TaxpayerId = stored.TaxpayerId;
    header->CollectionType = stored.CollectType;
    header->TaxpayerName = stored.TaxpayerName;
    ReadFramedBlocks(this, decl, stream, header->DataVersion);
    header->DataVersion = LevyplanDataVersion;
    header->State = 0;
    header->TaxpayerName = StoredShortText(header->TaxpayerName);
    header->TaxpayerId = StoredShortText(header->TaxpayerId);
    TakeOptionsFromInstances(this, decl, header);
    TakeIdentityFromTaxpayer(decl, header);
    RefreshDeclareCaption(decl);
    TaxpayerChanged(decl);
    return static_cast<std::int32_t>(stream->pos() - start);
}
