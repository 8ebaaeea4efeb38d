#include "UnitReportEINFO.h"

#include "CoverPage.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDate.h"
#include "QvTaxpayerId.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QDate>
#include <QIODevice>

namespace {

// Characters of the id in the block's fixed field; the whole id follows the area.
constexpr int StoredIdLength = 15;

}  // namespace

void TReportEINFO::WriteHeader(const TDeclareHeaderRec& h, QIODevice* s)
{
    WriteStreamFixedString(s, h.TaxpayerId.left(StoredIdLength), 15);
    WriteStreamFixedString(s, h.CollectionType, 1);
    WriteStreamString(s, h.TaxpayerName);
    WriteStreamFixedString(s, h.RegisterType, 3);
    WriteStreamFixedString(s, h.IndustryCode, 6);
    WriteStreamFixedString(s, h.InvestorArea, 3);
    WriteStreamString(s, h.Address);
    WriteStreamFixedString(s, h.PostCode, 6);
    for (const QString* text : {&h.AddressPhone, &h.LegalRep, &h.LegalRepPhone, &h.FinanceHead, &h.FinanceHeadPhone,
                                &h.Preparer, &h.PreparerPhone, &h.TaxAgent, &h.AgentClerk, &h.AgentCertNo,
                                &h.BankAccount})
        WriteStreamString(s, *text);
    WriteStreamInteger(s, h.Employees);
    WriteStreamInteger(s, h.ForeignEmployees);
    for (std::uint8_t value : {h.ACollectKind, h.BCollectKind, h.Consolidation, h.NewStandard, h.RelatedParty,
                               h.StatementsKind})
        WriteStreamByte(s, value);
    for (double value : {h.OpeningDate, h.TaxRegDate, h.ProductionDate, h.ReportDate, h.RegCapital})
        WriteStreamDouble(s, value);
    WriteStreamByte(s, h.TaxOfficeKind);
    WriteStreamFixedString(s, h.AreaCode, 6);
    // Today's ids are longer than the field above: the whole id, which older readers never reach.
    WriteStreamString(s, h.TaxpayerId);
}

void TReportEINFO::ReadHeader(TDeclareHeaderRec& h, QIODevice* s, const TTaxpayerRec* taxpayer)
{
    const QString storedId = ReadStreamFixedString(s, 15);
    h.CollectionType = ReadStreamFixedString(s, 1);
    h.TaxpayerName = ReadStreamString(s);
    h.RegisterType = ReadStreamFixedString(s, 3);
    h.IndustryCode = ReadStreamFixedString(s, 6);
    h.InvestorArea = ReadStreamFixedString(s, 3);
    h.Address = ReadStreamString(s);
    h.PostCode = ReadStreamFixedString(s, 6);
    for (QString* text : {&h.AddressPhone, &h.LegalRep, &h.LegalRepPhone, &h.FinanceHead, &h.FinanceHeadPhone,
                          &h.Preparer, &h.PreparerPhone, &h.TaxAgent, &h.AgentClerk, &h.AgentCertNo, &h.BankAccount})
        *text = ReadStreamString(s);
    h.Employees = ReadStreamInteger(s);
    h.ForeignEmployees = ReadStreamInteger(s);
    for (std::uint8_t* value : {&h.ACollectKind, &h.BCollectKind, &h.Consolidation, &h.NewStandard, &h.RelatedParty,
                                &h.StatementsKind})
        *value = ReadStreamByte(s);
    for (double* value : {&h.OpeningDate, &h.TaxRegDate, &h.ProductionDate, &h.ReportDate, &h.RegCapital})
        *value = ReadStreamDouble(s);
    h.TaxOfficeKind = ReadStreamByte(s);
    // Blocks written before the area existed end here: the area is the taxpayer's.
    if (s->bytesAvailable() >= 6)
        h.AreaCode = ReadStreamFixedString(s, 6);
    else if (taxpayer && taxpayer->Params)
        h.AreaCode = taxpayer->Params->GetValueText(QStringLiteral("SZDQ"));
    QString wholeId = s->bytesAvailable() > 0 ? ReadStreamString(s) : QString();
    h.TaxpayerId = !wholeId.isEmpty() && wholeId.startsWith(storedId) ? wholeId : storedId;
}

std::int32_t TReportEINFO::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!header || !stream)
        return 0;
    // An empty block (kept by an earlier version that held the cover as bytes) leaves the header
    // as the stream's own header gave it.
    if (size <= 0)
        return 0;
    const qint64 start = stream->pos();
    ReadHeader(*header, stream, data->Declare->Taxpayer);
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TReportEINFO::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!header || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteHeader(*header, stream);
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEINFO::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!book || !header)
        return;
    ShowTaxpayer(data, book);
    if (header->ReportDate > 1)
        book->SetNumberRC(DateRow, ValueColumn, header->ReportDate);
    book->SetModified(false);
}

void TReportEINFO::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!book || !header || IsReadOnly(data))
        return;
    header->ReportDate = book->NumberRC(DateRow, ValueColumn);
}

void TReportEINFO::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(nullptr, messages);
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!checks.Active() || !header)
        return;
    AddCoverTips(checks, data->Active);
    // The registration type and the investor's country must agree.
    CheckInvestorRegion(checks, header->RegisterType, header->InvestorArea);
    // The statements follow the taxpayer's accounting standard: a text the return does not know is
    // named with what the return follows.
    if (const QString standard = UnrecognisedStandardMessage(data->Declare); !standard.isEmpty())
        checks.Doubt(standard);
    if (header->RelatedParty == 0 && (header->CollectionType == u"A" || header->CollectionType == u"C"))
        checks.Doubt(QStringLiteral("请确定是否不报送“企业年度业务往来报告表”。"));
    if (SerialToDate(data->Declare->SB) != QDate(GetYear(data), 1, 1))
        checks.Doubt(QStringLiteral("您在当前报表属性中设定的\"所属期起\"不是报表年度的第一天（即报表所属年度的1月1日），"
                                    "请对“所属期起”进行确认。"));
    AddUndoTip(checks, data->Declare);
}
