#include "ReportEINFO.h"

#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "QvDate.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QDateTime>
#include <QIODevice>

namespace Fgn2004 {

namespace {

constexpr std::int32_t VersionCodedArea = 0x02000004;

void WriteFlag(QIODevice* s, bool value) { WriteStreamFixedString(s, value ? QStringLiteral("1") : QStringLiteral("0"), 1); }
bool ReadFlag(QIODevice* s) { return ReadStreamFixedString(s, 1) == QStringLiteral("1"); }
void WriteDigit(QIODevice* s, std::uint8_t value) { WriteStreamFixedString(s, QString::number(value % 10), 1); }
std::uint8_t ReadDigit(QIODevice* s) { return static_cast<std::uint8_t>(ReadStreamFixedString(s, 1).toUInt()); }

const struct {
    const char* Code;
    const char* Coded;
} CodedAreas[] = {{"344", "1"}, {"446", "2"}, {"158", "3"}};

}  // namespace

std::array<double, 4> DefaultRates(std::uint8_t areaMode)
{
    if (areaMode == 2)
        return {0.15, 0.15, 0.03, 0};
    return {0.30, 0.30, 0.03, 0.03};
}

std::array<double, 4> RatesOf(const TRepEINFOData& info)
{
    return {info.TaxRate, info.ActualTaxRate, info.LocalTaxRate, info.ActualLocalTaxRate};
}

void WriteEINFOBlock(QIODevice* s, const TRepEINFOData& e, std::int32_t version)
{
    WriteStreamFixedString(s, e.TaxpayerId, 17);
    WriteStreamString(s, e.CollectionCode);
    WriteStreamFixedString(s, e.ArchiveCode, 10);
    for (const QString* text : {&e.EnterpriseName, &e.Address, &e.PostCode, &e.Phone, &e.LegalRep, &e.LegalRepPhone,
                                &e.LegalRepMail, &e.FinanceChief, &e.FinanceChiefPhone, &e.FinanceChiefMail})
        WriteStreamString(s, *text);
    WriteStreamFixedString(s, e.EconomicType, 3);
    if (version == VersionCodedArea) {
        QString coded = QStringLiteral("0");
        for (const auto& area : CodedAreas)
            if (e.AreaCode == QLatin1String(area.Code))
                coded = QString::fromLatin1(area.Coded);
        WriteStreamFixedString(s, coded, 1);
    } else {
        WriteStreamFixedString(s, e.AreaCode, 3);
    }
    WriteStreamFixedString(s, e.TradeCode, 6);
    WriteStreamDouble(s, e.RegisterDate);
    WriteStreamDouble(s, e.OpeningDate);
    WriteStreamWord(s, e.ProfitYear);
    WriteStreamString(s, e.BankAccount);
    WriteStreamFixedString(s, e.EnterpriseType, 1);
    WriteFlag(s, e.Summarized);
    WriteDigit(s, e.PreparationState);
    WriteFlag(s, e.IsBranch);
    WriteFlag(s, e.RepOffice);
    WriteStreamWord(s, e.Reserved);
    WriteStreamWord(s, e.Year);
    if (version >= 0x02000005) {
        WriteFlag(s, e.RateSet);
        WriteStreamFixedString(s, e.RateCode, 3);
        WriteStreamFixedString(s, e.ReductionCode, 2);
        WriteDigit(s, e.ReductionType);
        WriteStreamFixedString(s, e.ReductionYear, 1);
        for (double rate : {e.TaxRate, e.ActualTaxRate, e.LocalTaxRate, e.ActualLocalTaxRate})
            WriteStreamDouble(s, rate);
    }
    if (version >= 0x02000006) {
        WriteStreamDouble(s, e.RegisteredCapital);
        WriteStreamInteger(s, e.Employees);
        WriteStreamByte(s, e.BCollectMethod);
        WriteStreamString(s, e.ApprovalText);
    }
    if (version >= 0x02000007) {
        WriteStreamInteger(s, e.ForeignEmployees);
        WriteStreamString(s, e.OperatingPeriod);
        WriteFlag(s, e.Converted);
        WriteStreamWord(s, e.ConvertYear);
        for (const QString* text : {&e.FilerName, &e.FilerPhone, &e.FilerMail})
            WriteStreamString(s, *text);
        WriteStreamByte(s, e.ListingKind);
        for (const QString* text : {&e.ApprovingAuthority, &e.ApprovalNumber, &e.BusinessScope, &e.AccountingSystem})
            WriteStreamString(s, *text);
        WriteStreamByte(s, e.NonIndependent ? 1 : 0);
        WriteStreamDouble(s, e.ReservedAmount);
        if (e.Investors.size() >= 4) {
            s->write(e.Investors);
        } else {
            WriteStreamInteger(s, 2);
            WriteStreamWord(s, 0xFFFF);
        }
    }
}

void ReadEINFOBlock(QIODevice* s, TRepEINFOData& e, std::int32_t version, qint64 end)
{
    e.TaxpayerId = ReadStreamFixedString(s, 17);
    e.CollectionCode = ReadStreamString(s);
    e.ArchiveCode = ReadStreamFixedString(s, 10);
    for (QString* text : {&e.EnterpriseName, &e.Address, &e.PostCode, &e.Phone, &e.LegalRep, &e.LegalRepPhone,
                          &e.LegalRepMail, &e.FinanceChief, &e.FinanceChiefPhone, &e.FinanceChiefMail})
        *text = ReadStreamString(s);
    e.EconomicType = ReadStreamFixedString(s, 3);
    if (version == VersionCodedArea) {
        const QString coded = ReadStreamFixedString(s, 1);
        e.AreaCode = QStringLiteral("000");
        for (const auto& area : CodedAreas)
            if (coded == QLatin1String(area.Coded))
                e.AreaCode = QString::fromLatin1(area.Code);
    } else {
        e.AreaCode = ReadStreamFixedString(s, 3);
    }
    e.TradeCode = ReadStreamFixedString(s, 6);
    e.RegisterDate = ReadStreamDouble(s);
    e.OpeningDate = ReadStreamDouble(s);
    e.ProfitYear = ReadStreamWord(s);
    e.BankAccount = ReadStreamString(s);
    e.EnterpriseType = ReadStreamFixedString(s, 1);
    e.Summarized = ReadFlag(s);
    e.PreparationState = ReadDigit(s);
    e.IsBranch = ReadFlag(s);
    e.RepOffice = ReadFlag(s);
    e.Reserved = ReadStreamWord(s);
    e.Year = ReadStreamWord(s);
    if (s->pos() < end) {
        e.RateSet = ReadFlag(s);
        e.RateCode = ReadStreamFixedString(s, 3);
        e.ReductionCode = ReadStreamFixedString(s, 2);
        e.ReductionType = ReadDigit(s);
        e.ReductionYear = ReadStreamFixedString(s, 1).left(1);
        if (e.ReductionYear.isEmpty())
            e.ReductionYear = QStringLiteral("0");
        for (double* rate : {&e.TaxRate, &e.ActualTaxRate, &e.LocalTaxRate, &e.ActualLocalTaxRate})
            *rate = ReadStreamDouble(s);
    }
    if (s->pos() < end) {
        e.RegisteredCapital = ReadStreamDouble(s);
        e.Employees = ReadStreamInteger(s);
        e.BCollectMethod = ReadStreamByte(s);
        e.ApprovalText = ReadStreamString(s);
    }
    if (s->pos() < end) {
        e.ForeignEmployees = ReadStreamInteger(s);
        e.OperatingPeriod = ReadStreamString(s);
        e.Converted = ReadFlag(s);
        e.ConvertYear = ReadStreamWord(s);
        for (QString* text : {&e.FilerName, &e.FilerPhone, &e.FilerMail})
            *text = ReadStreamString(s);
        e.ListingKind = ReadStreamByte(s);
        for (QString* text : {&e.ApprovingAuthority, &e.ApprovalNumber, &e.BusinessScope, &e.AccountingSystem})
            *text = ReadStreamString(s);
        e.NonIndependent = ReadStreamByte(s) != 0;
        e.ReservedAmount = ReadStreamDouble(s);
        if (s->pos() + 4 <= end) {
            const qint64 at = s->pos();
            const std::int32_t length = ReadStreamInteger(s);
            const qint64 listEnd = std::min<qint64>(at + 4 + std::max(length, 0), end);
            s->seek(at);
            e.Investors = s->read(listEnd - at);
        }
    }
}

namespace {

// The page takes the declaration's own settings: its collection type, consolidation, taxpayer id
// and year. The declaration's stream header does not hold the consolidation: the page carries
// it, so a loaded page gives it back to the declaration.
void TakeDeclarationSettings(TQvReportData* data, TRepEINFOData& info, bool loaded)
{
    TDeclareHeaderRec* header = HeaderOf(data->Declare);
    if (!header)
        return;
    if (loaded)
        header->Consolidated = info.Summarized ? 1 : 0;
    else
        info.Summarized = header->Consolidated != 0;
    info.EnterpriseType = header->CollectionType;
    if (!header->TaxpayerId.isEmpty())
        info.TaxpayerId = header->TaxpayerId;
    info.Year = GetDeclareYear(data->Declare);
}

}  // namespace

TRepEINFOData* EINFOOf(const TQvReportData* data)
{
    return data && data->Report && data->Report->GetCode() == IdEINFO ? static_cast<TRepEINFOData*>(data->Block)
                                                                      : nullptr;
}

TReportEINFO::TReportEINFO(IQvReports* reports) : TCustomReport(reports, IdEINFO, 0, 0, 0) {}

void TReportEINFO::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    auto* info = new TRepEINFOData;
    const QDateTime yearAgo = QDateTime::currentDateTime().addDays(-365);
    info->RegisterDate = info->OpeningDate = DateTimeToSerial(yearAgo);
    const std::uint8_t area = GetAreaMode(nullptr, data);
    if (area == 2)
        info->RateCode = QStringLiteral("201");
    const std::array<double, 4> rates = DefaultRates(area);
    info->TaxRate = rates[0];
    info->ActualTaxRate = rates[1];
    info->LocalTaxRate = rates[2];
    info->ActualLocalTaxRate = rates[3];
    if (data->Declare) {
        info->Year = GetDeclareYear(data->Declare);
        if (data->Declare->Taxpayer)
            info->TaxpayerId = data->Declare->Taxpayer->NSRSBH;
        TakeDeclarationSettings(data, *info, false);
    }
    data->Block = info;
}

void TReportEINFO::FreeData(TQvReportData* data)
{
    delete static_cast<TRepEINFOData*>(data->Block);
    data->Block = nullptr;
}

void TReportEINFO::CopyData(TQvReportData* source, TQvReportData* dest)
{
    if (EINFOOf(source) && dest && dest->Block)
        *static_cast<TRepEINFOData*>(dest->Block) = *EINFOOf(source);
}

void TReportEINFO::AssignData(TQvReportData* source, TQvReportData* dest)
{
    CopyData(source, dest);
    // The rates are to be confirmed again; the declaration's own settings stay its own.
    if (auto* info = static_cast<TRepEINFOData*>(dest ? dest->Block : nullptr)) {
        info->RateSet = false;
        if (dest->Declare)
            TakeDeclarationSettings(dest, *info, false);
    }
}

std::int32_t TReportEINFO::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                          std::int32_t version)
{
    if (!data->Block)
        AllocData(data);
    const qint64 start = stream->pos();
    auto* info = static_cast<TRepEINFOData*>(data->Block);
    ReadEINFOBlock(stream, *info, version, start + size);
    if (data->Declare)
        TakeDeclarationSettings(data, *info, true);
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TReportEINFO::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const qint64 start = stream->pos();
    if (auto* info = static_cast<TRepEINFOData*>(data->Block))
        WriteEINFOBlock(stream, *info, version);
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEINFO::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    if (const TRepEINFOData* info = EINFOOf(data)) {
        book->SetTextRC(4, 2, info->EnterpriseName);
        book->SetTextRC(5, 2, info->TaxpayerId);
    }
}

}  // namespace Fgn2004
