#include "UnitReportEINFO.h"

#include "QvDate.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QDate>
#include <QIODevice>

std::int32_t TReportEINFO::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TDeclareHeaderRec* h = data ? HeaderOf(data->Declare) : nullptr;
    if (!h || !stream)
        return 0;
    // An empty block (kept by an earlier version that held the cover as bytes) leaves the header
    // as the stream's own header gave it.
    if (size <= 0)
        return 0;
    const qint64 start = stream->pos();
    const TTaxpayerRec* taxpayer = data->Declare->Taxpayer;
    ReadCoverFields(stream, *h,
                    {&h->ACollectKind, &h->BCollectKind, &h->Consolidation, &h->NewStandard, &h->RelatedParty, &h->StatementsKind},
                    {}, taxpayer && taxpayer->Params ? std::optional(ParamText(taxpayer->Params, QStringLiteral("SZDQ"))) : std::nullopt);
    // The byte after the cover's fields, which blocks without a declined standard lack.
    const std::uint8_t declined = stream->bytesAvailable() > 0 ? ReadStreamByte(stream) : 0;
    h->DeclinedStandard = declined <= 2 ? declined : 0;
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEINFO::WriteBlock(const TQvReportData* data, QIODevice* stream)
{
    const TDeclareHeaderRec& h = *HeaderOf(data->Declare);
    WriteCoverFields(stream, h, {h.ACollectKind, h.BCollectKind, h.Consolidation, h.NewStandard, h.RelatedParty, h.StatementsKind},
                     {});
    // The accounting standard of the taxpayer that the user declined to follow, after the fields
    // that every reader knows (they stop before it): written only when there is one, so that the
    // block of every other return stays as it was. It is the register's own note: a backup or a
    // filing package leaves it out, byte for byte the block of the return without it (a return
    // restored from one simply lacks it and asks again).
    if (h.DeclinedStandard != 0 && !h.LeavingRegister)
        WriteStreamByte(stream, h.DeclinedStandard);
}

void TReportEINFO::AddKindChecks(TReportChecks& checks, const TQvReportData* data)
{
    const TDeclareHeaderRec* header = HeaderOf(data->Declare);
    // The statements follow the taxpayer's accounting standard: a text the return does not know is
    // named with what the return follows.
    if (const QString standard = UnrecognisedStandardMessage(data->Declare); !standard.isEmpty())
        checks.Doubt(standard);
    if (header->RelatedParty == 0 && (header->CollectionType == u"A" || header->CollectionType == u"C"))
        checks.Doubt(QStringLiteral("请确定是否不报送“企业年度业务往来报告表”。"));
    if (SerialToDate(data->Declare->SB) != QDate(GetYear(data), 1, 1))
        checks.Doubt(QStringLiteral("您在当前报表属性中设定的\"所属期起\"不是报表年度的第一天（即报表所属年度的1月1日），"
                                    "请对“所属期起”进行确认。"));
}
