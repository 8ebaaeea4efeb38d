#include "UnitReportEINFO.h"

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

// The cells of the cover: the name, the id and the filling date, in column 2.
constexpr int ValueColumn = 2;
constexpr int NameRow = 4;
constexpr int IdRow = 5;
constexpr int DateRow = 6;
// Characters of the id in the block's fixed field; the whole id follows the area.
constexpr int StoredIdLength = 15;

}  // namespace

TReportEINFO::TReportEINFO(IQvReports* reports, int index) : TCustomReport(reports)
{
    SetCodeIndex(index);
}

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
    book->SetTextRC(NameRow, ValueColumn, header->TaxpayerName);
    book->SetTextRC(IdRow, ValueColumn, header->TaxpayerId);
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

void TReportEINFO::ShowCellHelp(TQvReportData* data)
{
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window)
        return;
    window->ShowCellInfo(QStringLiteral("<tr><td height=\"64\" bgcolor=\"#D0D0D0\" align=\"center\">"
                                        "<a style = \"font-size:24\">欢迎使用Korvan软件！</a></td></tr>"));
    if (TActionItemRec* item = window->GetCellActionItem()) {
        if (item->Children) {
            ClearActionItems(*item->Children, true);
            delete item->Children;
        }
        *item = TActionItemRec();
    }
}

void TReportEINFO::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(nullptr, messages);
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!checks.Active() || !header)
        return;
    if (data->Active) {
        // At the head, in this order.
        for (const char16_t* tip : {u"需要修改报表相关的企业基本信息？请通过“企业”按钮进行企业基本信息编辑。",
                                    u"当前申报报表的种类样式、报表所属年度等信息可以通过“属性”功能进行查看和修改。",
                                    u"整套报表的填报时间也可以直接在“属性”功能进行相应修改。",
                                    u"修改本封面上所显示填报时间将可以调整整套报表所有显示的“填报时间”项目。"})
            checks.Tip(QString::fromUtf16(tip));
    }
    const QDate today = QDate::currentDate();
    for (const QString& tip :
         {QStringLiteral("报表背景颜色较深的表格是不允许直接填写或者修改，修改相应的附表后相应数据会自动更新。"),
          QStringLiteral("请使用英文半角的模式进行整数、金额或日期数据的填写，否则系统会认为填录的是无效数据。"),
          QStringLiteral("日期格式的数据除可以通过选择框进行选择外，也可以直接录入。"),
          QStringLiteral("日期格式的数据录入格式为“%1-%2-%3”或“%1/%2/%3”。").arg(today.year()).arg(today.month()).arg(today.day()),
          QStringLiteral("百分数数据录入需要直接录入百分数的数值或者完整的百分数数据，如“0.3”或“30%”。"),
          QStringLiteral("可以通过批量打印功能一次性打印单张或多张当前各种类型的报表。"),
          QStringLiteral("可以通过“锁定固定行列”功能使得报表的标题行和列冻结，便于数据定位录入。"),
          QStringLiteral("在“锁定固定行列”的情况下，位于表格标题行和列的可编辑单元格必须通过“取消锁定固定行列”后才能进行编辑。")})
        checks.Tip(tip, false);
    // The registration type and the investor's country must agree.
    const QChar d = header->RegisterType.isEmpty() ? QChar() : header->RegisterType.at(0);
    const QString& p = header->InvestorArea;
    const bool hmt = p == u"158" || p == u"344" || p == u"446";
    if (d == u'1' && p != u"156")
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配，1**系列的登记注册类型仅适用于内资企业。"));
    else if (d == u'2' && !hmt)
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配，2**系列的登记注册类型仅适用于港澳台企业。"));
    else if (d == u'3' && (hmt || p == u"156"))
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配。3**系列的登记注册类型仅适用于外商投资企业"));
    if (header->RelatedParty == 0 && (header->CollectionType == u"A" || header->CollectionType == u"C"))
        checks.Doubt(QStringLiteral("请确定是否不报送“企业年度业务往来报告表”。"));
    if (SerialToDate(data->Declare->SB) != QDate(GetYear(data), 1, 1))
        checks.Doubt(QStringLiteral("您在当前报表属性中设定的\"所属期起\"不是报表年度的第一天（即报表所属年度的1月1日），"
                                    "请对“所属期起”进行确认。"));
    if (GetDeclareStatus(data->Declare) >= QvStatusDeclared)
        checks.Tip(QStringLiteral("你可以通过“撤销”功能来撤销申报或者已确认状态，将报表恢复到可重新编辑的状态。"));
}
