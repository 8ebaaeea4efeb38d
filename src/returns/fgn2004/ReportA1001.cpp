#include "ReportA1001.h"

#include "RemarkLists.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"

#include <QBuffer>
#include <algorithm>

namespace Fgn2004 {

namespace {

// The period, three times 24 amounts and four rates lead the block; the identity follows.
constexpr qint64 IdentityAt = 2 * 8 + 3 * 24 * 8 + 4 * 8;
constexpr int IdLength = 17;
constexpr std::uint16_t HistoryEnd = 0xFFFF;

}  // namespace

TBranchIdentity ReadBranchIdentity(const QByteArray& block)
{
    TBranchIdentity identity;
    if (block.size() < IdentityAt + 4 + IdLength)
        return identity;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    identity.Start = ReadStreamDouble(&in);
    identity.End = ReadStreamDouble(&in);
    in.seek(IdentityAt + 4);
    identity.TaxpayerId = ReadStreamFixedString(&in, IdLength);
    return identity;
}

bool IsEnterpriseId(const QString& branchId, const QString& enterpriseId)
{
    return branchId == enterpriseId.left(IdLength);
}

namespace {

void WriteIdentity(QIODevice* out, const TBranchDetails& d)
{
    QByteArray identity;
    QBuffer id(&identity);
    id.open(QIODevice::WriteOnly);
    WriteStreamFixedString(&id, d.TaxpayerId, IdLength);
    WriteStreamFixedString(&id, d.ManageCode, 15);
    WriteStreamString(&id, d.BranchName);
    WriteStreamString(&id, d.Address);
    WriteStreamFixedString(&id, d.Postcode, 6);
    WriteStreamString(&id, d.Phone);
    WriteStreamFixedString(&id, d.TradeCode, 6);
    WriteStreamDouble(&id, d.OpeningDate);
    WriteStreamWord(&id, d.ProfitYear);
    WriteStreamString(&id, d.Bank);
    WriteStreamString(&id, d.TaxOffice);
    WriteStreamFixedString(&id, d.RateSet ? QStringLiteral("1") : QStringLiteral("0"), 1);
    WriteStreamFixedString(&id, d.RateCode, 3);
    WriteStreamFixedString(&id, d.ReductionCode, 2);
    WriteStreamFixedString(&id, QString::number(d.ReductionType % 10), 1);
    WriteStreamFixedString(&id, d.ReductionYear.isEmpty() ? QStringLiteral("0") : d.ReductionYear, 1);
    WriteStreamString(&id, d.ApprovalText);
    WriteStreamInteger(out, static_cast<std::int32_t>(identity.size()));
    out->write(identity);
}

void WriteHistory(QIODevice* out, const QList<TBranchProfitYear>& history)
{
    QByteArray bytes;
    QBuffer sub(&bytes);
    sub.open(QIODevice::WriteOnly);
    for (const TBranchProfitYear& year : history) {
        WriteStreamWord(&sub, year.Year);
        WriteStreamDouble(&sub, year.Profit);
        WriteStreamDouble(&sub, year.TaxRate);
        WriteStreamDouble(&sub, year.LevyRate);
    }
    WriteStreamWord(&sub, HistoryEnd);
    WriteStreamInteger(out, static_cast<std::int32_t>(bytes.size()));
    out->write(bytes);
}

// Reads a history sub-block and leaves the stream after it.
QList<TBranchProfitYear> ReadHistory(QIODevice* in)
{
    QList<TBranchProfitYear> history;
    const qint64 length = ReadStreamInteger(in);
    const qint64 end = in->pos() + std::max<qint64>(0, length);
    while (in->pos() + 2 <= end) {
        TBranchProfitYear year;
        year.Year = ReadStreamWord(in);
        if (year.Year == HistoryEnd || in->pos() + 24 > end)
            break;
        year.Profit = ReadStreamDouble(in);
        year.TaxRate = ReadStreamDouble(in);
        year.LevyRate = ReadStreamDouble(in);
        history.append(year);
    }
    in->seek(std::min(end, in->size()));
    return history;
}

// Where the remarks begin: after the identity and both histories.
qint64 HistoriesEnd(QIODevice* in)
{
    in->seek(IdentityAt);
    in->seek(std::min(in->size(), in->pos() + 4 + std::max(0, ReadStreamInteger(in))));
    for (int history = 0; history < 2 && in->pos() + 4 <= in->size(); ++history)
        in->seek(std::min(in->size(), in->pos() + 4 + std::max(0, ReadStreamInteger(in))));
    return in->pos();
}

}  // namespace

QByteArray NewBranchBlock(double start, double end, const QString& taxpayerId, const QString& name)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, start);
    WriteStreamDouble(&out, end);
    while (out.pos() < IdentityAt)
        WriteStreamDouble(&out, 0);
    TBranchDetails details;
    details.TaxpayerId = taxpayerId;
    details.BranchName = name;
    WriteIdentity(&out, details);
    // The profit history and the audited history, both empty.
    WriteHistory(&out, {});
    WriteHistory(&out, {});
    WriteRemarkList(&out, {});
    return bytes;
}

TBranchDetails ReadBranchDetails(const QByteArray& block)
{
    TBranchDetails d;
    if (block.size() < IdentityAt + 4)
        return d;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(IdentityAt - 4 * 8);
    d.TaxRate = ReadStreamDouble(&in);
    d.ActualTaxRate = ReadStreamDouble(&in);
    in.seek(IdentityAt);
    const qint64 length = ReadStreamInteger(&in);
    const qint64 end = in.pos() + std::max<qint64>(0, length);
    d.TaxpayerId = ReadStreamFixedString(&in, IdLength);
    d.ManageCode = ReadStreamFixedString(&in, 15);
    d.BranchName = ReadStreamString(&in);
    d.Address = ReadStreamString(&in);
    d.Postcode = ReadStreamFixedString(&in, 6);
    d.Phone = ReadStreamString(&in);
    d.TradeCode = ReadStreamFixedString(&in, 6);
    d.OpeningDate = ReadStreamDouble(&in);
    d.ProfitYear = ReadStreamWord(&in);
    d.Bank = ReadStreamString(&in);
    // Older records end after the bank.
    if (in.pos() < end) {
        d.TaxOffice = ReadStreamString(&in);
        d.RateSet = ReadStreamFixedString(&in, 1) == QStringLiteral("1");
        d.RateCode = ReadStreamFixedString(&in, 3);
        d.ReductionCode = ReadStreamFixedString(&in, 2);
        bool ok = false;
        const int type = ReadStreamFixedString(&in, 1).toInt(&ok);
        d.ReductionType = ok ? static_cast<std::uint8_t>(type) : 0;
        d.ReductionYear = ReadStreamFixedString(&in, 1);
        if (d.ReductionYear.isEmpty())
            d.ReductionYear = QStringLiteral("0");
        d.ApprovalText = ReadStreamString(&in);
    }
    in.seek(std::min(end, in.size()));
    if (in.pos() + 4 <= in.size())
        d.ProfitHistory = ReadHistory(&in);
    if (in.pos() + 4 <= in.size())
        d.AuditHistory = ReadHistory(&in);
    return d;
}

QByteArray WriteBranchDetails(const QByteArray& block, const TBranchDetails& details)
{
    if (block.size() < IdentityAt + 4)
        return block;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const qint64 rest = HistoriesEnd(&in);
    QByteArray head;
    QBuffer out(&head);
    out.open(QIODevice::WriteOnly);
    // An editable record stores its declared rates in both rate pairs.
    for (double rate : {details.TaxRate, details.ActualTaxRate, details.TaxRate, details.ActualTaxRate})
        WriteStreamDouble(&out, rate);
    WriteIdentity(&out, details);
    WriteHistory(&out, details.ProfitHistory);
    WriteHistory(&out, details.AuditHistory);
    return block.left(IdentityAt - 4 * 8) + head + block.mid(rest);
}

TBranchDetails BranchDetailsOf(const TQvReportData* data)
{
    return ReadBranchDetails(TBlockReport::BlockBytes(data));
}

void SetBranchDetails(TQvReportData* data, const TBranchDetails& details)
{
    TBlockReport::SetBlockBytes(data, WriteBranchDetails(TBlockReport::BlockBytes(data), details));
}

TBranchIdentity BranchIdentityOf(const TQvReportData* data)
{
    return ReadBranchIdentity(TBlockReport::BlockBytes(data));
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

void TBranchReport::ShowReport(TQvReportData* data)
{
    TRemovableReport::ShowReport(data);
    if (TReportAction* info = DeclareAction(data, CmdBranchInfo))
        info->SetEnabled(data->Active != 0);
}

void TBranchReport::HideReport(TQvReportData* data)
{
    if (TReportAction* info = DeclareAction(data, CmdBranchInfo))
        info->SetEnabled(false);
    TRemovableReport::HideReport(data);
}

bool TBranchReport::MayRemove(TQvReportData* data)
{
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    return info && !IsEnterpriseId(ReadBranchIdentity(BlockBytes(data)).TaxpayerId, info->TaxpayerId);
}

}  // namespace Fgn2004
