#include "UnitReportEINFO.h"

#include "CoverPage.h"
#include "F1Book.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QBuffer>
#include <QIODevice>

namespace Nonres {

namespace {

QList<QString TDeclareInfoRec::*> ShortTexts()
{
    return {&TDeclareInfoRec::LegalRep,   &TDeclareInfoRec::LegalRepPhone, &TDeclareInfoRec::FinanceHead,
            &TDeclareInfoRec::FinanceHeadPhone, &TDeclareInfoRec::Preparer, &TDeclareInfoRec::PreparerPhone,
            &TDeclareInfoRec::TaxAgent,   &TDeclareInfoRec::AgentClerk,  &TDeclareInfoRec::AgentCertNo,
            &TDeclareInfoRec::BankAccount};
}

QList<std::uint8_t TDeclareInfoRec::*> OptionBytes()
{
    return {&TDeclareInfoRec::NewFlag,     &TDeclareInfoRec::BCollectKind, &TDeclareInfoRec::CoverReserved,
            &TDeclareInfoRec::StatementStyle, &TDeclareInfoRec::RelatedParty, &TDeclareInfoRec::StatementsKind};
}

QList<double TDeclareInfoRec::*> Dates()
{
    return {&TDeclareInfoRec::OpeningDate, &TDeclareInfoRec::TaxRegDate, &TDeclareInfoRec::ProductionDate,
            &TDeclareInfoRec::ReportDate, &TDeclareInfoRec::RegCapital};
}

constexpr int AreaCodeWidth = 6;

bool HasOfficeFlags(const TQvReportData* data)
{
    const TLevyplanDecalre* kind = data ? TLevyplanDecalre::Instance(data->Declare) : nullptr;
    return !kind || kind->Def().OfficeFlags;
}

}  // namespace

void WriteCoverBlock(const TDeclareInfoRec& info, QIODevice* s, bool officeFlags)
{
    WriteStreamFixedString(s, info.TaxpayerId, 15);
    WriteStreamFixedString(s, info.CollectionType, 1);
    WriteStreamString(s, info.TaxpayerName);
    WriteStreamFixedString(s, info.RegisterType, 3);
    WriteStreamFixedString(s, info.IndustryCode, 6);
    WriteStreamFixedString(s, info.InvestorArea, 3);
    WriteStreamString(s, info.Address);
    WriteStreamFixedString(s, info.PostCode, 6);
    WriteStreamString(s, info.AddressPhone);
    for (QString TDeclareInfoRec::*text : ShortTexts())
        WriteStreamString(s, info.*text);
    WriteStreamInteger(s, info.Employees);
    WriteStreamInteger(s, info.ForeignEmployees);
    for (std::uint8_t TDeclareInfoRec::*value : OptionBytes())
        WriteStreamByte(s, info.*value);
    for (double TDeclareInfoRec::*value : Dates())
        WriteStreamDouble(s, info.*value);
    WriteStreamByte(s, info.TaxOfficeKind);
    if (officeFlags) {
        WriteStreamByte(s, info.RepOffice);
        WriteStreamByte(s, info.Consolidation);
    }
    WriteStreamFixedString(s, info.AreaCode, AreaCodeWidth);
    // Today's ids are longer than the field above: the whole id, which older readers never reach.
    WriteStreamString(s, info.TaxpayerId);
}

namespace {

void ReadCoverFields(TDeclareInfoRec& info, const QByteArray& block, const QString& areaOfTaxpayer, bool officeFlags)
{
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QIODevice* s = &in;
    const QString storedId = ReadStreamFixedString(s, 15);
    info.CollectionType = ReadStreamFixedString(s, 1);
    info.TaxpayerName = ReadStreamString(s);
    info.RegisterType = ReadStreamFixedString(s, 3);
    info.IndustryCode = ReadStreamFixedString(s, 6);
    info.InvestorArea = ReadStreamFixedString(s, 3);
    info.Address = ReadStreamString(s);
    info.PostCode = ReadStreamFixedString(s, 6);
    info.AddressPhone = ReadStreamString(s);
    for (QString TDeclareInfoRec::*text : ShortTexts())
        info.*text = ReadStreamString(s);
    info.Employees = ReadStreamInteger(s);
    info.ForeignEmployees = ReadStreamInteger(s);
    for (std::uint8_t TDeclareInfoRec::*value : OptionBytes())
        info.*value = ReadStreamByte(s);
    for (double TDeclareInfoRec::*value : Dates())
        info.*value = ReadStreamDouble(s);
    info.TaxOfficeKind = ReadStreamByte(s);
    if (officeFlags) {
        info.RepOffice = ReadStreamByte(s);
        info.Consolidation = ReadStreamByte(s);
    }
    // Blocks of older versions end here: the area is the taxpayer's.
    info.AreaCode = in.bytesAvailable() >= AreaCodeWidth ? ReadStreamFixedString(s, AreaCodeWidth) : areaOfTaxpayer;
    const QString wholeId = in.bytesAvailable() > 0 ? ReadStreamString(s) : QString();
    info.TaxpayerId = !wholeId.isEmpty() && wholeId.startsWith(storedId) ? wholeId : storedId;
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
    ReadCoverFields(info, block, areaOfTaxpayer, officeFlags);
    // A damaged block may hold what a save does not keep (texts ending in blanks or control
    // characters, bytes that are no GBK text, texts cut inside a character): the record is taken
    // as the next save stores it, so that loading that save gives this record again. A text only
    // grows shorter each round, so a few rounds settle it.
    QByteArray read = block;
    for (int round = 0; round < 4; ++round) {
        const QByteArray stored = CoverBytes(info, officeFlags);
        if (stored == read)
            break;
        ReadCoverFields(info, stored, areaOfTaxpayer, officeFlags);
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

std::int32_t TReportEINFO::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!info || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteCoverBlock(*info, stream, HasOfficeFlags(data));
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEINFO::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !info)
        return;
    ShowTaxpayer(data, book);
    book->SetNumberRC(DateRow, ValueColumn, info->ReportDate);
    book->SetModified(false);
}

void TReportEINFO::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    if (TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr; info && book)
        info->ReportDate = book->NumberRC(DateRow, ValueColumn);
}

void TReportEINFO::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(nullptr, messages);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!checks.Active() || !info)
        return;
    AddCoverTips(checks, data->Active);
    CheckInvestorRegion(checks, info->RegisterType, info->InvestorArea);
    AddUndoTip(checks, data->Declare);
}

}  // namespace Nonres
