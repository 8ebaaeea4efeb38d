/*
 * Fills and checks the cover page of a return and turns the declaration's header into bytes and
 * back. WriteCoverFields and ReadCoverFields walk one unlabelled layout in the same order, so a
 * change to one needs the same change in the other. TCoverReport moves values between header and
 * sheet: LoadBook shows name, id and filling date, ReadBook takes back the date, and SaveToStream
 * leaves the bytes to the kind's WriteBlock. CheckReport collects tips and errors through the free
 * functions, whose call order shapes the list, since some tips go in at the head.
 */
#include "CoverPage.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FrameDeclare.h"
#include "NumberFormat.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QDate>
#include <QIODevice>
#include <array>

void ShowCoverWelcome(TQvReportData* data)
{
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window)
        return;
    // The child list hangs on a raw pointer, so it is emptied and deleted before the item is
    // overwritten with a default one; the other way round the pointer would be lost and the list
    // leaked.
    if (TActionItemRec* item = window->GetCellActionItem()) {
        if (item->Children) {
            ClearActionItems(*item->Children, true);
            delete item->Children;
        }
        *item = TActionItemRec();
    }
    window->ShowCellInfo(QStringLiteral("<tr><td height=\"64\" bgcolor=\"#D0D0D0\" align=\"center\">"
                                        "<a style = \"font-size:24\">欢迎使用Korvan软件！</a></td></tr>"));
}

TTypedKinds ShownTypedKinds(const TDeclareRec* decl)
{
    TTypedKinds kinds;
    TF1Book* book = decl && decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr;
    if (!book)
        return kinds;
    // Rows and columns count from 1, and the last of each is included.
    for (int row = 1; row <= book->MaxRow(); ++row)
        for (int col = 1; col <= book->MaxCol(); ++col) {
            const TCellStyle& style = book->CellStyle(row, col);
            // A locked cell cannot be typed into, so its format must not bring up a typing tip.
            if (style.Locked)
                continue;
            // Each flag only goes from false to true, so a single unlocked cell is enough; a
            // format such as 0.00% sets Percents.
            kinds.Dates = kinds.Dates || IsDateFormat(style.NumberFormat);
            kinds.Percents = kinds.Percents || style.NumberFormat.contains(u'%');
        }
    return kinds;
}

void AddCoverTips(TReportChecks& checks, bool active, TTypedKinds typed)
{
    if (active) {
        // Each at the head, so that they end up in the reverse order.
        for (const char16_t* tip : {u"需要修改报表相关的企业基本信息？请通过“企业”按钮进行企业基本信息编辑。",
                                    u"当前申报报表的种类样式、报表所属年度等信息可以通过“属性”功能进行查看和修改。",
                                    u"整套报表的填报时间也可以直接在“属性”功能进行相应修改。",
                                    u"修改本封面上所显示填报时间将可以调整整套报表所有显示的“填报时间”项目。"})
            checks.Tip(QString::fromUtf16(tip));
    }
    // Today serves as the example date. Each arg call fills both places of its marker, and the
    // numbers are not padded: 5 March 2024 reads 2024-3-5 and 2024/3/5.
    const QDate today = QDate::currentDate();
    QStringList tips{QStringLiteral("报表背景颜色较深的表格是不允许直接填写或者修改，修改相应的附表后相应数据会自动更新。"),
                     // A text that is no number or date is refused with a message, never taken as 0.
                     QStringLiteral("请使用英文半角的模式进行整数、金额或日期数据的填写，填录的不是有效数据时，系统会提示你重新输入。")};
    if (typed.Dates)
        tips << QStringLiteral("日期格式的数据除可以通过选择框进行选择外，也可以直接录入。")
             << QStringLiteral("日期格式的数据录入格式为“%1-%2-%3”或“%1/%2/%3”。").arg(today.year()).arg(today.month()).arg(today.day());
    if (typed.Percents)
        tips << QStringLiteral("百分数数据可以录入百分数的数值或者百分数，如“0.3”、“30%”或“30”：带“%”或不小于1的数按百分数读取，小于1的数按数值读取。");
    tips << QStringLiteral("可以通过批量打印功能一次性打印单张或多张当前各种类型的报表。")
         << QStringLiteral("可以通过“锁定固定行列”功能使得报表的标题行和列冻结，便于数据定位录入。")
         << QStringLiteral("在“锁定固定行列”的情况下，位于表格标题行和列的可编辑单元格必须通过“取消锁定固定行列”后才能进行编辑。");
    // Passing false appends, so these tips keep the order of the list.
    for (const QString& tip : std::as_const(tips))
        checks.Tip(tip, false);
}

void CheckInvestorRegion(TReportChecks& checks, const QString& registerType, const QString& investArea)
{
    // An empty type gives a null character, which matches none of the digits below and so raises
    // no error; the same holds for any first digit other than 1, 2 or 3.
    const QChar d = registerType.isEmpty() ? QChar() : registerType.at(0);
    const QString& p = investArea;
    // Type 230 with region 344 passes, with 156 it is an error; type 330 with 840 passes, with 344
    // or 156 it is an error. An empty region is an error for 1xx and 2xx but passes for 3xx.
    const bool hmt = p == u"158" || p == u"344" || p == u"446";
    if (d == u'1' && p != u"156")
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配，1**系列的登记注册类型仅适用于内资企业。"));
    else if (d == u'2' && !hmt)
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配，2**系列的登记注册类型仅适用于港澳台企业。"));
    else if (d == u'3' && (hmt || p == u"156"))
        checks.Error(QStringLiteral("当前的投资区域信息与登记注册类型之间存在不匹配。3**系列的登记注册类型仅适用于外商投资企业"));
}

void AddUndoTip(TReportChecks& checks, const TDeclareRec* decl)
{
    // The comparison relies on the status values being ordered, with the confirmed state above the
    // declared one.
    if (decl && GetDeclareStatus(decl) >= QvStatusDeclared)
        checks.Tip(QStringLiteral("你可以通过“撤销”功能来撤销申报或者已确认状态，将报表恢复到可重新编辑的状态。"));
}

namespace {

// Characters of the id in the block's fixed field and of the area.
constexpr int StoredIdLength = 15;
constexpr int AreaCodeWidth = 6;

// A template so that the writer gets const pointers and the reader writable ones from one list.
// The order of the entries is the order in the stream: moving, adding or dropping one makes stored
// blocks unreadable.
template <class Header>
auto ShortTexts(Header& h)
{
    return std::array{&h.AddressPhone, &h.LegalRep,    &h.LegalRepPhone, &h.FinanceHead, &h.FinanceHeadPhone, &h.Preparer,
                      &h.PreparerPhone, &h.TaxAgent, &h.AgentClerk,    &h.AgentCertNo, &h.BankAccount};
}

// RegCapital is no date but is stored as a double at the end of the same run, so its place here is
// part of the layout too.
template <class Header>
auto Dates(Header& h)
{
    return std::array{&h.OpeningDate, &h.TaxRegDate, &h.ProductionDate, &h.ReportDate, &h.RegCapital};
}

}  // namespace

void WriteCoverFields(QIODevice* s, const TFrameHeaderRec& h, std::initializer_list<std::uint8_t> options,
                      std::initializer_list<std::uint8_t> beforeArea)
{
    // An 18-character id loses its last three characters here; the whole id follows at the end of
    // the block.
    WriteStreamFixedString(s, h.TaxpayerId, StoredIdLength);
    WriteStreamFixedString(s, h.CollectionType, 1);
    WriteStreamString(s, h.TaxpayerName);
    WriteStreamFixedString(s, h.RegisterType, 3);
    WriteStreamFixedString(s, h.IndustryCode, 6);
    WriteStreamFixedString(s, h.InvestorArea, 3);
    WriteStreamString(s, h.Address);
    WriteStreamFixedString(s, h.PostCode, 6);
    for (const QString* text : ShortTexts(h))
        WriteStreamString(s, *text);
    WriteStreamInteger(s, h.Employees);
    WriteStreamInteger(s, h.ForeignEmployees);
    // No count is written for the option bytes or for beforeArea, so the reader must be given
    // lists of the same lengths.
    for (const std::uint8_t value : options)
        WriteStreamByte(s, value);
    for (const double* value : Dates(h))
        WriteStreamDouble(s, *value);
    WriteStreamByte(s, h.TaxOfficeKind);
    for (const std::uint8_t value : beforeArea)
        WriteStreamByte(s, value);
    WriteStreamFixedString(s, h.AreaCode, AreaCodeWidth);
    WriteStreamString(s, h.TaxpayerId);
}

void ReadCoverFields(QIODevice* s, TFrameHeaderRec& h, std::initializer_list<std::uint8_t*> options,
                     std::initializer_list<std::uint8_t*> beforeArea, const std::optional<QString>& areaOfTaxpayer)
{
    // Held back until the end of the block, where the whole id may replace it.
    const QString storedId = ReadStreamFixedString(s, StoredIdLength);
    h.CollectionType = ReadStreamFixedString(s, 1);
    h.TaxpayerName = ReadStreamString(s);
    h.RegisterType = ReadStreamFixedString(s, 3);
    h.IndustryCode = ReadStreamFixedString(s, 6);
    h.InvestorArea = ReadStreamFixedString(s, 3);
    h.Address = ReadStreamString(s);
    h.PostCode = ReadStreamFixedString(s, 6);
    for (QString* text : ShortTexts(h))
        *text = ReadStreamString(s);
    h.Employees = ReadStreamInteger(s);
    h.ForeignEmployees = ReadStreamInteger(s);
    for (std::uint8_t* value : options)
        *value = ReadStreamByte(s);
    for (double* value : Dates(h))
        *value = ReadStreamDouble(s);
    h.TaxOfficeKind = ReadStreamByte(s);
    for (std::uint8_t* value : beforeArea)
        *value = ReadStreamByte(s);
    // The bytes left are counted to the end of the stream, so the stream must end with this block;
    // anything behind an old block would be read as its area.
    if (s->bytesAvailable() >= AreaCodeWidth)
        h.AreaCode = ReadStreamFixedString(s, AreaCodeWidth);
    else if (areaOfTaxpayer)
        h.AreaCode = *areaOfTaxpayer;
    const QString wholeId = s->bytesAvailable() > 0 ? ReadStreamString(s) : QString();
    // The whole id counts only when it continues the fixed field: 123456789012345 followed by
    // 123456789012345678 gives the 18 characters, while a missing or different text leaves the 15.
    h.TaxpayerId = !wholeId.isEmpty() && wholeId.startsWith(storedId) ? wholeId : storedId;
}

TCoverReport::TCoverReport(IQvReports* reports, int index, TUnsetDate unsetDate) : TCustomReport(reports), m_unsetDate(unsetDate)
{
    SetCodeIndex(index);
}

// The result is the number of bytes written, taken from the stream's position before and after, or
// 0 when there is nothing to write. The version argument is ignored.
std::int32_t TCoverReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    if (!data || !FrameHeaderOf(data->Declare) || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteBlock(data, stream);
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TCoverReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TFrameHeaderRec* header = data ? FrameHeaderOf(data->Declare) : nullptr;
    if (!book || !header)
        return;
    ShowTaxpayer(data, book);
    // Dates up to 1 count as not set. Under TUnsetDate::Left the cell then keeps what the loaded
    // sheet holds.
    if (header->ReportDate > 1 || m_unsetDate == TUnsetDate::Shown)
        book->SetNumberRC(DateRow, ValueColumn, header->ReportDate);
    // Comes after the cells are filled, so that showing the page does not pass for an edit by the
    // user.
    book->SetModified(false);
}

// Of the three cells only the date is taken back here; text typed over the name or the id does not
// reach the header. A read-only declaration keeps its date.
void TCoverReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TFrameHeaderRec* header = data ? FrameHeaderOf(data->Declare) : nullptr;
    if (book && header && !IsReadOnly(data))
        header->ReportDate = book->NumberRC(DateRow, ValueColumn);
}

void TCoverReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(nullptr, messages);
    const TFrameHeaderRec* header = data ? FrameHeaderOf(data->Declare) : nullptr;
    if (!checks.Active() || !header)
        return;
    // The typing tips follow the report shown in the edit window, which need not be this cover.
    AddCoverTips(checks, data->Active, ShownTypedKinds(data->Declare));
    // The registration type and the investor's country must agree.
    CheckInvestorRegion(checks, header->RegisterType, header->InvestorArea);
    AddKindChecks(checks, data);
    // Called last because its tip goes in at the head and so lands above the tips added before it.
    AddUndoTip(checks, data->Declare);
}

void TCoverReport::ShowCellHelp(TQvReportData* data) { ShowCoverWelcome(data); }

// The book must not be null; LoadBook has tested it before calling.
void TCoverReport::ShowTaxpayer(const TQvReportData* data, TF1Book* book)
{
    if (const TFrameHeaderRec* header = data ? FrameHeaderOf(data->Declare) : nullptr) {
        book->SetTextRC(NameRow, ValueColumn, header->TaxpayerName);
        book->SetTextRC(IdRow, ValueColumn, header->TaxpayerId);
    }
}
