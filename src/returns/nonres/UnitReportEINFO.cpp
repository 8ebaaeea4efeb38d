#include "UnitReportEINFO.h"

#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QBuffer>
#include <QIODevice>

namespace Nonres {

namespace {

bool HasOfficeFlags(const TQvReportData* data)
{
    const TLevyplanDecalre* kind = data ? TLevyplanDecalre::Instance(data->Declare) : nullptr;
    return !kind || kind->Def().OfficeFlags;
}

}  // namespace

void WriteCoverBlock(const TDeclareInfoRec& info, QIODevice* s, bool officeFlags)
{
    const std::initializer_list<std::uint8_t> options = {info.NewFlag,        info.BCollectKind, info.CoverReserved,
                                                         info.StatementStyle, info.RelatedParty, info.StatementsKind};
    if (officeFlags)
        WriteCoverFields(s, info, options, {info.RepOffice, info.Consolidation});
    else
        WriteCoverFields(s, info, options, {});
}

namespace {

void ReadBlockFields(TDeclareInfoRec& info, const QByteArray& block, const QString& areaOfTaxpayer, bool officeFlags)
{
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const std::initializer_list<std::uint8_t*> options = {&info.NewFlag,        &info.BCollectKind, &info.CoverReserved,
                                                          &info.StatementStyle, &info.RelatedParty, &info.StatementsKind};
    if (officeFlags)
        ReadCoverFields(&in, info, options, {&info.RepOffice, &info.Consolidation}, areaOfTaxpayer);
    else
        ReadCoverFields(&in, info, options, {}, areaOfTaxpayer);
}

QByteArray CoverBytes(const TDeclareInfoRec& info, bool officeFlags)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteCoverBlock(info, &out, officeFlags);
    return bytes;
}

}  // namespace

void ReadCoverBlock(TDeclareInfoRec& info, const QByteArray& block, const QString& areaOfTaxpayer, bool officeFlags)
{
    ReadBlockFields(info, block, areaOfTaxpayer, officeFlags);
    // A damaged block may hold what a save does not keep (texts ending in blanks or control
    // characters, bytes that are no GBK text, texts cut inside a character): the record is taken
    // as the next save stores it, so that loading that save gives this record again. A text only
    // grows shorter each round, so a few rounds settle it.
    QByteArray read = block;
    for (int round = 0; round < 4; ++round) {
        const QByteArray stored = CoverBytes(info, officeFlags);
        if (stored == read)
            break;
        ReadBlockFields(info, stored, areaOfTaxpayer, officeFlags);
        read = stored;
    }
}

std::int32_t TReportEINFO::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!info || !stream)
        return 0;
    // An empty block (kept by an earlier version that held the cover as bytes) leaves the record
    // as the stream's header gave it; so does a second cover of a damaged stream, which the
    // declaration lets go (the record is the first cover's).
    const QByteArray block = stream->read(std::max(size, 0));
    if (block.isEmpty() || IsRepeatedPage(data))
        return 0;
    const TTaxpayerRec* taxpayer = data->Declare->Taxpayer;
    ReadCoverBlock(*info, block, taxpayer ? ParamText(taxpayer->Params, QStringLiteral("SZDQ")) : QString(),
                   HasOfficeFlags(data));
    return static_cast<std::int32_t>(block.size());
}

void TReportEINFO::WriteBlock(const TQvReportData* data, QIODevice* stream)
{
    WriteCoverBlock(*InfoOf(data->Declare), stream, HasOfficeFlags(data));
}

}  // namespace Nonres
