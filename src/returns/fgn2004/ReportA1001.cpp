#include "ReportA1001.h"

#include "RemarkLists.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"

#include <QBuffer>

namespace Fgn2004 {

namespace {

// The period, three times 24 amounts and four rates lead the block; the identity follows.
constexpr qint64 IdentityAt = 2 * 8 + 3 * 24 * 8 + 4 * 8;
constexpr std::uint16_t HistoryEnd = 0xFFFF;

}  // namespace

TBranchIdentity ReadBranchIdentity(const QByteArray& block)
{
    TBranchIdentity identity;
    if (block.size() < IdentityAt + 4 + 17)
        return identity;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    identity.Start = ReadStreamDouble(&in);
    identity.End = ReadStreamDouble(&in);
    in.seek(IdentityAt + 4);
    identity.TaxpayerId = ReadStreamFixedString(&in, 17);
    return identity;
}

QByteArray NewBranchBlock(double start, double end, const QString& taxpayerId, const QString& name)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, start);
    WriteStreamDouble(&out, end);
    while (out.pos() < IdentityAt)
        WriteStreamDouble(&out, 0);
    // The identity, each sub-block with its length in front.
    QByteArray identity;
    QBuffer id(&identity);
    id.open(QIODevice::WriteOnly);
    WriteStreamFixedString(&id, taxpayerId, 17);
    WriteStreamFixedString(&id, QString(), 15);
    WriteStreamString(&id, name);
    WriteStreamString(&id, QString());
    WriteStreamFixedString(&id, QString(), 6);
    WriteStreamString(&id, QString());
    WriteStreamFixedString(&id, QString(), 6);
    WriteStreamDouble(&id, 0);
    WriteStreamWord(&id, 0);
    WriteStreamString(&id, QString());
    WriteStreamString(&id, QString());
    WriteStreamFixedString(&id, QStringLiteral("0"), 1);
    WriteStreamFixedString(&id, QStringLiteral("000"), 3);
    WriteStreamFixedString(&id, QStringLiteral("00"), 2);
    WriteStreamFixedString(&id, QStringLiteral("0"), 1);
    WriteStreamFixedString(&id, QStringLiteral("0"), 1);
    WriteStreamString(&id, QString());
    WriteStreamInteger(&out, static_cast<std::int32_t>(identity.size()));
    out.write(identity);
    // The profit history and the audited history, both empty.
    for (int history = 0; history < 2; ++history) {
        WriteStreamInteger(&out, 2);
        WriteStreamWord(&out, HistoryEnd);
    }
    WriteRemarkList(&out, {});
    return bytes;
}

void TBranchReport::AllocData(TQvReportData* data)
{
    TRemovableReport::AllocData(data);
    TDeclareRec* decl = data->Declare;
    if (!decl)
        return;
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    const TDeclareHeaderRec* header = HeaderOf(decl);
    SetBlockBytes(data, NewBranchBlock(decl->SB, decl->SE, header ? header->TaxpayerId : QString(),
                                       info ? info->EnterpriseName : QString()));
}

void TBranchReport::PeriodChanged(TQvReportData* data)
{
    QByteArray block = BlockBytes(data);
    if (!data->Declare || block.size() < 16)
        return;
    QByteArray period;
    QBuffer out(&period);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, data->Declare->SB);
    WriteStreamDouble(&out, data->Declare->SE);
    block.replace(0, period.size(), period);
    SetBlockBytes(data, block);
}

bool TBranchReport::MayRemove(TQvReportData* data)
{
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    return info && ReadBranchIdentity(BlockBytes(data)).TaxpayerId != info->TaxpayerId;
}

}  // namespace Fgn2004
