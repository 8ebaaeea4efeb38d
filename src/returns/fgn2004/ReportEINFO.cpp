/*
 * Keeps the enterprise's registration data, rates and investors as one record: makes it with
 * defaults, reads and writes it in the layouts of several stream versions, checks it and hands it
 * on to the forms that depend on it. Loading runs ReadEINFOBlock, then takes over the
 * declaration's settings, then calls Recalculate, which fills A15 and the head office's schedules.
 * Forms with rate figures of their own get them through GiveRates instead. The head office's
 * schedules are found by comparing their taxpayer id with the record's, so the ids must change
 * together, as TakeTaxpayerId does.
 */
#include "ReportEINFO.h"

#include "EditWindowIntf.h"
#include "EnterpriseRegDetail.h"
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnForms.h"
#include "QvBinaryStream.h"
#include "QvDate.h"
#include "QvGbk.h"
#include "QvTaxpayerId.h"
#include "RateBook.h"
#include "ReportA1001.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>

namespace Fgn2004 {

namespace {

// This one version holds the area as a single digit, while versions before and after it hold the
// three-character code. The tests on it must therefore stay equalities and not become ranges.
constexpr std::int32_t VersionCodedArea = 0x02000004;
// Characters of the taxpayer id in the block's fixed field; the whole id follows the investors.
constexpr int StoredIdLength = 17;
// Stands where the next investor's index would be, so an index must never reach this value:
// indexes run from 0 to 65534 at most.
constexpr std::uint16_t InvestorListEnd = 0xFFFF;

// The cells of the cover: the name, the id and the declaration time, in column 2.
constexpr int ValueColumn = 2;
constexpr int NameRow = 4;
constexpr int IdRow = 5;
constexpr int DateRow = 6;

// The page's own commands: the taxpayer editor, the rate dialog, the investment composition.
constexpr int ActTaxpayer = 1;
constexpr int ActRates = 2;
constexpr int ActInvestors = 3;
// Declaration commands the page offers.
constexpr int CmdRates = 23;
constexpr int CmdInvestors = 24;
// Goes with check messages alone; the toolbar that ShowReport fills does not offer it.
constexpr int CmdDetails = 25;
constexpr int CmdTaxpayer = 26;

void WriteFlag(QIODevice* s, bool value) { WriteStreamFixedString(s, value ? QStringLiteral("1") : QStringLiteral("0"), 1); }
// Flags are the characters 1 and 0, not binary bytes; whatever is not the character 1 reads as
// false.
bool ReadFlag(QIODevice* s) { return ReadStreamFixedString(s, 1) == QStringLiteral("1"); }
// The field is one character wide, so just the last decimal digit is kept: 3 is stored as "3", but
// 12 would be stored as "2". Values must stay within 0 to 9 to survive a save and a load.
void WriteDigit(QIODevice* s, std::uint8_t value) { WriteStreamFixedString(s, QString::number(value % 10), 1); }
// A character that is not a digit reads as 0, because toUInt gives 0 when it fails.
std::uint8_t ReadDigit(QIODevice* s) { return static_cast<std::uint8_t>(ReadStreamFixedString(s, 1).toUInt()); }

// Used in both directions by the block's writer and reader for VersionCodedArea. An area outside
// the table is written as "0" and comes back as "000", so its own code does not survive that
// version.
const struct {
    const char* Code;
    const char* Coded;
} CodedAreas[] = {{"344", "1"}, {"446", "2"}, {"158", "3"}};

// The investor list: a byte count, then per investor its index and fields, then the end mark.
void WriteInvestors(QIODevice* s, const QList<TOnePartner>& investors)
{
    // The list is built in memory first because its byte count goes before it in the stream and is
    // known only when the last investor is written.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    for (qsizetype i = 0; i < investors.size(); ++i) {
        const TOnePartner& p = investors[i];
        // The reader uses the index solely to tell an investor from the end mark; the order of the
        // list comes from the order in the stream.
        WriteStreamWord(&out, static_cast<std::uint16_t>(i));
        WriteStreamString(&out, p.Name);
        WriteStreamDouble(&out, p.Amount);
        WriteStreamString(&out, p.EconomicNature);
        WriteStreamString(&out, p.CertificateKind);
        WriteStreamString(&out, p.CertificateNumber);
        WriteStreamFixedString(&out, p.AreaCode, 3);
        WriteStreamString(&out, p.PostalAddress);
        WriteFlag(&out, p.NaturalPerson);
        WriteFlag(&out, p.StateInvestment);
        WriteFlag(&out, p.Foreign);
    }
    WriteStreamWord(&out, InvestorListEnd);
    WriteStreamInteger(s, static_cast<std::int32_t>(bytes.size()));
    s->write(bytes);
}

// Reads the investors of the list's bytes alone: an investor cut off by the end of the list is
// dropped, and a list without its end mark ends there.
QList<TOnePartner> ReadInvestors(QByteArray bytes)
{
    QList<TOnePartner> investors;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TQvBinaryReader in(&buffer);
    // Takes the byte through the same throwing reader as the other fields, so that a list ending
    // within the flags is noticed as well; ReadFlag works on a plain device and does not fit here.
    auto flag = [&in] { return in.ReadBytes(1) == "1"; };
    try {
        while (!in.AtEnd()) {
            if (in.ReadUInt16() == InvestorListEnd)
                break;
            TOnePartner p;
            p.Name = ReadBoundedString(in);
            p.Amount = in.ReadDouble();
            p.EconomicNature = ReadBoundedString(in);
            p.CertificateKind = ReadBoundedString(in);
            p.CertificateNumber = ReadBoundedString(in);
            p.AreaCode = GbkDecode(in.ReadBytes(3), true);
            p.PostalAddress = ReadBoundedString(in);
            p.NaturalPerson = flag();
            p.StateInvestment = flag();
            p.Foreign = flag();
            // Appended after the last field has been read: a read that fails earlier jumps to the
            // handler, which leaves the investors completed so far and no half-filled one.
            investors.append(p);
        }
    } catch (const TQvStreamError&) {
    }
    return investors;
}

QString Trimmed(const QString& text) { return text.trimmed(); }
// Counts GBK bytes, not characters, since the minimum lengths in CheckEINFO are byte counts: a
// Chinese character counts 2 and a Latin letter or digit 1.
int Bytes(const QString& text) { return GbkByteLength(text.trimmed()); }

bool IsCodeOf(const QStringList* items, const QString& code)
{
    // A missing list fails the code like an unknown one, and an empty code fails even if the list
    // should hold an empty entry.
    return items && CodeItemIndexOfName(*items, code) >= 0 && !code.isEmpty();
}

bool IsHongKongMacaoOrTaiwan(const QString& area)
{
    // The same three areas as in CodedAreas; CheckEINFO pairs them with the economic types
    // beginning with 2 and keeps them apart from those beginning with 3.
    return area == u"158" || area == u"344" || area == u"446";
}

// January 1 of a year as a day serial.
double YearStart(int year) { return DateToSerial(QDate(year, 1, 1)); }

// The offset of the first profit-making year from the report year by the relief's schedule;
// -1 when the relief follows no schedule counted from that year.
int ReliefOffset(const TRepEINFOData& e)
{
    bool ok = false;
    const int c = e.ReductionCode.toInt(&ok);
    if (!ok)
        return -1;
    // A relief year that is empty or not a digit counts as 0, so the offset is then 0 for type 1
    // and the number of free years for type 2.
    bool digit = false;
    const int d0 = e.ReductionYear.left(1).toInt(&digit);
    const int d = digit ? d0 : 0;
    const int type = e.ReductionType;
    // Example: with a schedule of 2 free and 3 halved years, type 1 in year 1 gives 1, and type 2
    // in year 1 gives 1 + 2 = 3. For report year 2006 the latter makes CheckEINFO accept 2003 or
    // 2004 as the first profit-making year. A schedule without free years gives -1, as does a code
    // outside 10 to 99.
    const TReliefSchedule schedule = ReliefScheduleOfCode(QString::number(c));
    if (c < 10 || c > 99 || schedule.Free == 0)
        return -1;
    // A free year counts from the first profit-making year, a halved one after the free years.
    return type == 1 ? d : type == 2 && schedule.Halved > 0 ? d + schedule.Free : -1;
}

// The page of the declaration takes the declaration's own settings: its collection type,
// consolidation and year. The stream's header does not hold the consolidation: the page carries
// it, so a loaded page gives it back to the declaration. The taxpayer id is the page's own (the
// header keeps only its beginning): it changes by TReportEINFO::TakeTaxpayerId alone.
void TakeDeclarationSettings(TQvReportData* data, TRepEINFOData& info, bool loaded)
{
    TDeclareHeaderRec* header = HeaderOf(data->Declare);
    if (!header)
        return;
    // The direction depends on the caller: after a load the page's mark goes to the header, while
    // a new page or one made from last year's takes the header's. Swapping them would lose the
    // consolidation stored in the page, or let last year's mark overwrite the declaration's.
    if (loaded)
        header->Consolidated = info.Summarized ? 1 : 0;
    else
        info.Summarized = header->Consolidated != 0;
    // Type and year come from the declaration in both cases, so the values just read from a stream
    // or copied from another return are replaced here.
    info.EnterpriseType = header->CollectionType;
    info.Year = GetDeclareYear(data->Declare);
}

// The head office's establishment schedule takes the enterprise's registration data, rate
// setting and rates: the head office's rates are the enterprise's.
void PushToHeadOffice(TQvReportData* record, const TRepEINFOData& e)
{
    // Starts from the schedule's present details and replaces the shared fields, so that whatever
    // else the details hold is written back as it was.
    TBranchDetails d = BranchDetailsOf(record);
    d.ManageCode = e.CollectionCode;
    d.BranchName = e.EnterpriseName;
    d.Address = e.Address;
    d.Postcode = e.PostCode;
    d.Phone = e.Phone;
    d.TradeCode = e.TradeCode;
    d.Bank = e.BankAccount;
    d.OpeningDate = e.OpeningDate;
    d.ProfitYear = e.ProfitYear;
    // The codes go along with the rates and the RateSet mark below, so that the schedule does not
    // show rates beside the codes of an earlier setting.
    CopyRateCodes(e, d);
    d.RateSet = e.RateSet;
    d.TaxRate = e.TaxRate;
    d.ActualTaxRate = e.ActualTaxRate;
    SetBranchDetails(record, d);
}

const char16_t WelcomeRow[] =
    u"<tr><td height=\"64\" bgcolor=\"#D0D0D0\" align=\"center\"><a style = \"font-size:24\">欢迎使用Korvan软件！</a></td></tr>";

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

TRateSetting DefaultRateSetting(std::uint8_t areaMode)
{
    TRateSetting setting;
    // Shenzhen's enterprises are in the special economic zone.
    if (areaMode == 2)
        setting.RateCode = QStringLiteral("201");
    setting.Rates = DefaultRates(areaMode);
    return setting;
}

TRateSetting RateSettingOf(const TRepEINFOData& info)
{
    TRateSetting setting;
    setting.RateCode = info.RateCode;
    setting.ReductionCode = info.ReductionCode;
    setting.ReductionType = info.ReductionType;
    setting.ReductionYear = info.ReductionYear;
    setting.ApprovalText = info.ApprovalText;
    setting.Rates = RatesOf(info);
    return setting;
}

// The counterpart of RateSettingOf: a field added to one must be added to the other, or a pass
// through the rate dialog would drop it.
void TakeRateSetting(TRepEINFOData& info, const TRateSetting& setting)
{
    info.RateCode = setting.RateCode;
    info.ReductionCode = setting.ReductionCode;
    info.ReductionType = setting.ReductionType;
    info.ReductionYear = setting.ReductionYear;
    info.ApprovalText = setting.ApprovalText;
    info.TaxRate = setting.Rates[0];
    info.ActualTaxRate = setting.Rates[1];
    info.LocalTaxRate = setting.Rates[2];
    info.ActualLocalTaxRate = setting.Rates[3];
    // Taking a setting counts as confirming it. Callers that merely fill in defaults, such as
    // AllocData, must clear the mark afterwards, or CheckEINFO would not ask for the rates.
    info.RateSet = true;
}

void WriteEINFOBlock(QIODevice* s, const TRepEINFOData& e, std::int32_t version)
{
    // The field has a fixed width, so an 18-character id is stored here as its first 17
    // characters; the whole id follows at the end of the newest layout.
    WriteStreamFixedString(s, e.TaxpayerId.left(StoredIdLength), StoredIdLength);
    WriteStreamString(s, e.CollectionCode);
    WriteStreamFixedString(s, e.ArchiveCode, 10);
    for (const QString* text : {&e.EnterpriseName, &e.Address, &e.PostCode, &e.Phone, &e.LegalRep, &e.LegalRepPhone,
                                &e.LegalRepMail, &e.FinanceChief, &e.FinanceChiefPhone, &e.FinanceChiefMail})
        WriteStreamString(s, *text);
    WriteStreamFixedString(s, e.EconomicType, 3);
    // In this version, area "344" is written as "1" and an area missing from the table as "0".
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
    // Each later version appends its part behind the earlier ones. The reader finds out by
    // position whether a part is there, so new fields belong at the end under a new version and
    // must not be put between existing ones.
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
        // The list carries its own length, which lets the reader go on to the whole id behind it
        // even when an investor inside cannot be read.
        WriteInvestors(s, e.Investors);
        // Today's ids are longer than the field above: the whole id, which older readers never reach.
        WriteStreamString(s, e.TaxpayerId);
    }
}

// Fields are read in exactly the order WriteEINFOBlock writes them, since nothing in the stream
// names them. The version matters for the area field alone; the later parts are recognised by
// bytes being left before `end`.
void ReadEINFOBlock(QIODevice* s, TRepEINFOData& e, std::int32_t version, qint64 end)
{
    const QString storedId = ReadStreamFixedString(s, StoredIdLength);
    e.TaxpayerId = storedId;
    e.CollectionCode = ReadStreamString(s);
    e.ArchiveCode = ReadStreamFixedString(s, 10);
    for (QString* text : {&e.EnterpriseName, &e.Address, &e.PostCode, &e.Phone, &e.LegalRep, &e.LegalRepPhone,
                          &e.LegalRepMail, &e.FinanceChief, &e.FinanceChiefPhone, &e.FinanceChiefMail})
        *text = ReadStreamString(s);
    e.EconomicType = ReadStreamFixedString(s, 3);
    if (version == VersionCodedArea) {
        const QString coded = ReadStreamFixedString(s, 1);
        // Set before the search, so that "0" or an unknown digit gives "000" and does not leave
        // the record's former area standing.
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
    // A block from before the rates ends here; the record then keeps the rate fields it had before
    // the call, for a new page the defaults AllocData gave it.
    if (s->pos() < end) {
        e.RateSet = ReadFlag(s);
        e.RateCode = ReadStreamFixedString(s, 3);
        e.ReductionCode = ReadStreamFixedString(s, 2);
        e.ReductionType = ReadDigit(s);
        e.ReductionYear = ReadStreamFixedString(s, 1).left(1);
        // The relief year is kept as one digit character, and an empty field becomes "0", the same
        // value a new record starts with.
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
        // Cleared before the length is tested, so a block ending without a list leaves no
        // investors from an earlier content of the record.
        e.Investors.clear();
        if (s->pos() + 4 <= end) {
            const std::int32_t length = ReadStreamInteger(s);
            // The stated length is held within the block: with the position at 1000, `end` at 1100
            // and a length of 500, the list ends at 1100. A negative length counts as 0 and gives
            // an empty list.
            const qint64 listEnd = std::min<qint64>(s->pos() + std::max(length, 0), end);
            e.Investors = ReadInvestors(s->read(listEnd - s->pos()));
            // Goes to the list's end by its length, wherever ReadInvestors stopped, so that the
            // whole id is looked for at its proper place.
            s->seek(listEnd);
        }
        if (s->pos() < end) {
            const QString wholeId = ReadStreamString(s);
            // The id at the end replaces the stored one only as its continuation: 18 characters
            // beginning with the 17 stored are taken, whereas an id of equal length or with
            // another beginning leaves the first field's id in force.
            if (wholeId.size() > storedId.size() && wholeId.startsWith(storedId))
                e.TaxpayerId = wholeId;
        }
    }
}

// Works on the record alone and shows nothing itself, leaving that to CheckReport. Messages come
// out in the order of the calls below, and one record can fail several of them.
QList<TEINFOCheck> CheckEINFO(const TRepEINFOData& e, std::uint8_t areaMode)
{
    const bool shenzhen = areaMode == 2;
    // Kind of the messages about incomplete entries; those with a fixed kind, such as the id,
    // dates and codes, keep it in every area mode.
    const std::uint8_t q = shenzhen ? QvMsgError : QvMsgDoubt;
    const int phone = shenzhen ? 8 : 7;
    QList<TEINFOCheck> checks;
    auto add = [&](bool failed, std::uint8_t kind, const char16_t* text, QList<int> commands) {
        if (failed)
            checks.append({kind, QString::fromUtf16(text), std::move(commands)});
    };
    add(shenzhen && e.Year > 2005 && e.EnterpriseType == u"C", q, u"不允许进行C类企业申报，请重新选择企业类型。", {CmdDetails});
    add(!IsTaxpayerIdLength(Trimmed(e.TaxpayerId).size()), QvMsgError,
        u"纳税人识别号错误，不是标准的15位、18位或者扩展的17位、20位纳税人识别号。", {CmdTaxpayer});
    add(Bytes(e.CollectionCode) < 8, QvMsgDoubt,
        u"征收管理码可能未填写完整，请在征收管理码对应的区域填写税务登记证上的电脑编码。", {CmdTaxpayer});
    add(Bytes(e.EnterpriseName) < 5, q, u"企业名称可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.Address) < 10, q, u"企业地址可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.Phone) < phone, q, u"企业联系电话可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.BankAccount) < 15, q, u"企业银行账号信息可能未填写完整。", {CmdTaxpayer});
    // Four bytes are two Chinese characters, so a two-character name passes and a single character
    // is reported.
    add(Bytes(e.LegalRep) < 4, q, u"企业法人代表姓名可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.LegalRepPhone) < phone, q, u"企业法人代表联系电话可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.FinanceChief) < 4, q, u"企业财务负责人姓名可能未填写完整。", {CmdTaxpayer});
    add(Bytes(e.FinanceChiefPhone) < phone, q, u"企业财务负责人联系电话可能未填写完整。", {CmdTaxpayer});
    const double earliest = YearStart(1970);
    // The first day after the report year, an exclusive limit: for 2006 a date of December 31,
    // 2006 passes and January 1, 2007 fails.
    const double after = YearStart(e.Year + 1);
    add(e.RegisterDate < earliest || e.RegisterDate >= after, QvMsgError,
        u"注册登记时间填写错误。注册时间晚于当前汇算清缴年度或是异常错误。", {CmdTaxpayer});
    // An enterprise in any other preparation state has its opening date left out of the two checks
    // that follow; the registration date is checked regardless.
    const bool operating = e.PreparationState == 0;
    add(operating && (e.OpeningDate < earliest || e.OpeningDate >= after), QvMsgError,
        u"开业时间填写错误。开业时间晚于当前汇算清缴年度或是异常错误。", {CmdTaxpayer});
    add(operating && e.RegisterDate > e.OpeningDate, QvMsgError, u"注册登记时间和开业时间检查错误。开业时间早于注册时间。",
        {CmdTaxpayer});
    // 0 means no profit yet and passes. Otherwise the year must not lie after the report year or
    // end before the opening: with an opening on March 1, 2005, 2004 fails because January 1, 2005
    // is earlier, while 2005 passes.
    add(e.ProfitYear > e.Year || (e.ProfitYear != 0 && YearStart(e.ProfitYear + 1) < e.OpeningDate), QvMsgError,
        u"获利年度填写错误。获利年度大于当前汇算清缴年度或小于开业年度。未获利的企业请填写0。", {CmdTaxpayer, CmdDetails});
    add(!IsCodeOf(GetAreaItems(), e.AreaCode), QvMsgError, u"合资区域填写错误，选择的合资区域不在相应的列表中。", {CmdDetails});
    add(!IsCodeOf(GetTradeItems(), e.TradeCode), QvMsgError, u"经济行业填写错误，选择的经济行业不在标准的行业代码中。",
        {CmdTaxpayer});
    add(!IsCodeOf(GetEconomicItems(), e.EconomicType), QvMsgError,
        u"经济类型填写错误，选择的经济类型不在标准的经济类型代码中。", {CmdTaxpayer});
    add(e.Employees == 0, q, u"没有录入企业当年从业人员人数信息。", {CmdTaxpayer});
    add(!e.RateSet, QvMsgError, u"没有设置相应的税率信息。", {CmdRates});
    // The relief checks rest on a confirmed setting; without one the message above is enough, and
    // the codes would be mere defaults.
    if (e.RateSet) {
        const int offset = ReliefOffset(e);
        // Two neighbouring years are accepted: for report year 2006 and offset 3, 2003 and 2004
        // pass, 2002 and 2005 do not. An offset of -1 skips the check.
        add(offset >= 0 && (e.ProfitYear < e.Year - offset || e.ProfitYear > e.Year - offset + 1), QvMsgError,
            u"通过当前所选的所得税优惠情况，当前的获利年度可能填写错误。", {CmdRates, CmdDetails});
        const int code = e.ReductionCode.toInt();
        // Relief codes 60 to 69 without a countable offset still need a first profit-making year,
        // so 0 is reported here although the general check above accepts it.
        add(offset < 0 && code >= 60 && code <= 69 && e.ProfitYear == 0, QvMsgError,
            u"通过当前所选的所得税优惠情况，当前的获利年度信息填写错误。", {CmdRates, CmdDetails});
        add(e.ReductionType != 0 && Trimmed(e.ApprovalText).isEmpty(), q,
            u"当前选择享受税收优惠，没有录入相关的优惠批文信息。", {CmdRates});
    }
    add(e.EconomicType.startsWith(u'2') && !IsHongKongMacaoOrTaiwan(e.AreaCode), QvMsgError,
        u"当前的外资区域信息和经济类型之间存在不匹配，２××系列的经济类型代码仅仅适用于港澳台企业。", {CmdDetails, CmdTaxpayer});
    add(e.EconomicType.startsWith(u'3') && IsHongKongMacaoOrTaiwan(e.AreaCode), QvMsgError,
        u"当前的外资区域信息和经济类型之间存在不匹配，３××系列的经济类型代码仅仅适用于非港澳台企业。", {CmdDetails, CmdTaxpayer});
    return checks;
}

TRepEINFOData* EINFOOf(const TQvReportData* data)
{
    // The report's code is compared before the cast, since the block's type follows from the
    // report. The methods here rely on getting null for another report's instance, or for no
    // instance at all.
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
    // Must come before RateSet is cleared, because taking a setting turns the mark on; a new page
    // thus has usable rates that still wait for confirmation.
    TakeRateSetting(*info, DefaultRateSetting(GetAreaMode(nullptr, data)));
    info->RateSet = false;
    if (data->Declare) {
        info->Year = GetDeclareYear(data->Declare);
        // A new page holds the declaration's id (a loaded one reads its own over it).
        const TDeclareHeaderRec* header = HeaderOf(data->Declare);
        // The header's id goes first; the taxpayer's registered id, normalized, serves when the
        // header has none yet.
        if (header && !header->TaxpayerId.isEmpty())
            info->TaxpayerId = header->TaxpayerId;
        else if (data->Declare->Taxpayer)
            info->TaxpayerId = NormalizedTaxpayerId(data->Declare->Taxpayer->NSRSBH);
        TakeDeclarationSettings(data, *info, false);
    }
    data->Block = info;
}

void TReportEINFO::FreeData(TQvReportData* data)
{
    // The cast gives back the type AllocData created, without which the record's strings and lists
    // would not be released. The pointer is then cleared, so a second call deletes nothing and
    // LoadFromStream knows it must allocate again.
    delete static_cast<TRepEINFOData*>(data->Block);
    data->Block = nullptr;
}

void TReportEINFO::CopyData(TQvReportData* source, TQvReportData* dest)
{
    // Copies the whole record, id and RateSet mark included. The source is checked to be this
    // page; the destination must be one too, as its block is taken for the same type unchecked.
    if (EINFOOf(source) && dest && dest->Block)
        *static_cast<TRepEINFOData*>(dest->Block) = *EINFOOf(source);
}

void TReportEINFO::AssignData(TQvReportData* source, TQvReportData* dest)
{
    CopyData(source, dest);
    // The rates are to be confirmed again; the declaration's own settings stay its own. The id
    // stays last year's with the head office's schedules carried with it, until the register's
    // id reaches them all (TakeRegisterData).
    if (auto* info = static_cast<TRepEINFOData*>(dest ? dest->Block : nullptr)) {
        // Cleared after the copy, which would otherwise bring last year's confirmation along.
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
    // Positions are absolute in the stream: `size` counts from here, so start + size is the limit
    // the block's reader compares with, and the difference at the end is the number of bytes
    // consumed.
    const qint64 start = stream->pos();
    auto* info = static_cast<TRepEINFOData*>(data->Block);
    ReadEINFOBlock(stream, *info, version, start + size);
    if (data->Declare) {
        // Comes before Recalculate, so that the dependent forms are filled from a record that
        // already agrees with the declaration. On a read-only return Recalculate changes nothing
        // and the forms keep what they loaded.
        TakeDeclarationSettings(data, *info, true);
        Recalculate(data);
    }
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TReportEINFO::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const qint64 start = stream->pos();
    if (auto* info = static_cast<TRepEINFOData*>(data->Block))
        WriteEINFOBlock(stream, *info, version);
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEINFO::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TActionItemList* toolbar = window && data->Active ? window->GetReportToolbarItems() : nullptr;
    if (!toolbar)
        return;
    // A 0 in the list adds an item without an action. The toolbar is filled only for the active
    // instance in an edit window.
    for (int command : {CmdTaxpayer, 0, CmdInvestors, CmdRates, 0})
        toolbar->append(NewActionItem(command ? DeclareAction(data, command) : nullptr, 0));
}

void TReportEINFO::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TRepEINFOData* info = EINFOOf(data);
    if (!book || !info)
        return;
    book->SetTextRC(NameRow, ValueColumn, info->EnterpriseName);
    book->SetTextRC(IdRow, ValueColumn, info->TaxpayerId);
    // The date is written only once the status is past undeclared; before that the cell stays as
    // the sheet has it.
    if (GetDeclareStatus(data->Declare) > QvStatusUndeclared)
        book->SetNumberRC(DateRow, ValueColumn, data->Declare->DT);
}

void TReportEINFO::CreateActions(TQvReportData* data)
{
    TCustomReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    for (int index : {ActTaxpayer, ActRates, ActInvestors}) {
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                                   QKeySequence(), index, -1, true, false, true, false, QChar(),
                                                   QString(), QString(), QString());
        // The handler holds this report by pointer, so the report must live as long as the
        // actions.
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    }
}

void TReportEINFO::ExecuteAction(TReportAction* sender)
{
    TCustomReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data)
        return;
    switch (sender->ActionIndex) {
    case ActTaxpayer:
        // The taxpayer editor belongs to the declaration, so the page's action passes the call on
        // to that command, and does nothing where the declaration does not offer it.
        if (TReportAction* edit = DeclareAction(data, CmdTaxpayer))
            edit->Execute();
        break;
    case ActRates:
        ConfigureRates(data);
        break;
    case ActInvestors:
        ShowEnterpriseRegDetail(data);
        break;
    default:
        break;
    }
}

void TReportEINFO::ConfigureRates(TQvReportData* data)
{
    TRepEINFOData* info = EINFOOf(data);
    if (!info)
        return;
    const bool editable = !IsReadOnly(data);
    TRateSetting setting = RateSettingOf(*info);
    // The dialog edits a copy, so closing it without OK leaves the record untouched. The qualified
    // name is needed because the method of the same name hides the namespace's function. The
    // read-only state is asked again after the dialog before anything is written.
    if (!Fgn2004::ConfigureRates(setting, editable, 1) || IsReadOnly(data))
        return;
    const TRepEINFOData before = *info;
    TakeRateSetting(*info, setting);
    // Compared with the record as it was before the setting was taken. Confirming unaltered
    // defaults for the first time counts as a change too, because RateSet goes from false to true
    // and has to be saved.
    const bool changed = RateSettingText(RateSettingOf(before)) != RateSettingText(setting) ||
                         RatesOf(before) != setting.Rates || !before.RateSet;
    Recalculate(data);
    // New rates reach the forms that hold a copy of them.
    if (RatesOf(before) != setting.Rates)
        GiveRates(data);
    // The command shows the new rates on the shown form (TLevyplanDecalre::ShowChangedForms).
    if (changed)
        data->Declare->Modified = 1;
}

void TReportEINFO::ShowCellHelp(TQvReportData* data)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = window ? window->GetReportBook() : nullptr;
    if (!book)
        return;
    // The cover greets the user; a cell with a hint of its own adds it below.
    window->ShowCellInfo(QString::fromUtf16(WelcomeRow) + CellHelpHtml(data, book->Col(), book->Row()));
    ClearCellActionItem(window);
}

void TReportEINFO::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    const TRepEINFOData* info = EINFOOf(data);
    if (!info || !messages)
        return;
    // Each failed check is reported twice: by AddReportMessage for this instance and as an entry
    // of the caller's list, where it carries the commands that lead to the entry. A command the
    // declaration does not offer is left out, and the message remains.
    for (const TEINFOCheck& check : CheckEINFO(*info, GetAreaMode(nullptr, data))) {
        TReportExInfo* message = NewReportExInfo(nullptr, check.Kind, check.Text);
        AddReportMessage(data, check.Kind, check.Text);
        for (int command : check.Commands)
            if (TReportAction* action = DeclareAction(data, command))
                message->Actions.append(action);
        messages->append(message);
    }
}

void TReportEINFO::Recalculate(TQvReportData* data)
{
    TRepEINFOData* info = EINFOOf(data);
    if (!info || IsReadOnly(data))
        return;
    const std::array<double, 4> rates = RatesOf(*info);
    if (TQvReportData* a15 = FindReportData(data, IdA1500))
        for (int line = 1; line <= 4; ++line)
            a15->Report->SetFloat(a15, IsConfirmed(data) ? 2 : 1, line, rates[static_cast<size_t>(line - 1)]);
    // Each schedule gets its data first and is computed afterwards, so its results rest on the new
    // rates.
    for (TQvReportData* record : HeadOfficeRecords(data)) {
        PushToHeadOffice(record, *info);
        record->Report->Recalculate(record);
    }
}

void TReportEINFO::GiveRates(TQvReportData* data)
{
    if (!EINFOOf(data) || IsReadOnly(data) || !data->Declare || !data->Declare->ReportDataList)
        return;
    // Walks over a list of its own, and the cast picks out the reports derived from
    // TFgnFormReport; whether a form has rates to take is left to its TakePageRates.
    for (TQvReportData* record : TReportDataList(*data->Declare->ReportDataList))
        if (auto* form = dynamic_cast<TFgnFormReport*>(record->Report))
            form->TakePageRates(record);
}

namespace {

TQvReportData* PageOf(TDeclareRec* decl)
{
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    return kind ? kind->FindReportData(decl, IdEINFO) : nullptr;
}

}  // namespace

void TReportEINFO::TakeTaxpayerId(TQvReportData* data, const QString& id)
{
    TRepEINFOData* info = EINFOOf(data);
    if (!info)
        return;
    if (info->TaxpayerId != id) {
        // The schedules must be changed first: HeadOfficeRecords finds them by the page's old id,
        // and once the page held the new one none of them would match any more.
        for (TQvReportData* record : HeadOfficeRecords(data))
            SetBranchTaxpayerId(record, id);
        info->TaxpayerId = id;
    }
    // Done even when the page already has the id, since the header may still hold a shorter or an
    // older one.
    if (TDeclareHeaderRec* header = HeaderOf(data->Declare))
        header->TaxpayerId = id;
}

void TReportEINFO::CompleteHeadOfficeId(TQvReportData* data)
{
    const TRepEINFOData* info = EINFOOf(data);
    TReportDataList records;
    if (!info || GetReportDataList(data, IdA1001, &records) == 0)
        return;
    // HeadOfficeRecords asks for equal ids and would miss these schedules, so every establishment
    // schedule is looked at here. With the whole id set, that search finds them again and
    // Recalculate reaches them. There is deliberately no read-only test, as the id is completed on
    // any return.
    for (TQvReportData* record : std::as_const(records))
        if (IsEnterpriseIdCut(BranchIdentityOf(record).TaxpayerId, info->TaxpayerId))
            SetBranchTaxpayerId(record, info->TaxpayerId);
}

std::array<double, 4> EnterpriseRates(TDeclareRec* decl)
{
    // Without a page the null passes through EINFOOf, and the defaults for the declaration's area
    // mode are returned.
    TQvReportData* page = PageOf(decl);
    const TRepEINFOData* info = EINFOOf(page);
    return info ? RatesOf(*info) : DefaultRates(GetAreaMode(decl));
}

void GiveEnterpriseRates(TDeclareRec* decl)
{
    TQvReportData* page = PageOf(decl);
    if (auto* report = page ? dynamic_cast<TReportEINFO*>(page->Report) : nullptr)
        report->GiveRates(page);
}

TReportDataList TReportEINFO::HeadOfficeRecords(TQvReportData* data)
{
    TReportDataList records;
    const TRepEINFOData* info = EINFOOf(data);
    GetReportDataList(data, IdA1001, &records);
    // Keeps the schedules whose id equals the page's exactly; the other branches drop out. Without
    // a page record the result is empty, so callers can loop over it without a test.
    records.removeIf([info](TQvReportData* record) {
        return !info || BranchIdentityOf(record).TaxpayerId != info->TaxpayerId;
    });
    return records;
}

}  // namespace Fgn2004
