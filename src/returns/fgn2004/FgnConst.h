// Constants of the 2004 foreign-invested enterprise return: the report table (codes, names and
// ids of the eighty reports), fixed word lists, the filing schema table and the element names
// of the filing files, and the voucher-kind codes of the filing files.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Fgn2004 {

inline constexpr std::int32_t DeclareCode = 2004;
inline constexpr std::uint32_t StreamMagic = 0xADADCECF;
inline constexpr std::int32_t DataVersion = 0x02000008;
inline constexpr std::uint32_t ReportFileMarker = 0x02000001;
inline constexpr int ReportCount = 80;
inline constexpr int HeaderSize = 128;
inline constexpr std::int32_t EndMarker = -1;

// Report ids.
inline constexpr std::int32_t IdEINFO = -2;
inline constexpr std::int32_t IdFirst = 0x20040000;  // index 1
inline constexpr std::int32_t IdA0000 = 0x20040000;
inline constexpr std::int32_t IdA0300 = 0x20040003;
inline constexpr std::int32_t IdA0900 = 0x2004000A;
inline constexpr std::int32_t IdA1000 = 0x2004000B;
inline constexpr std::int32_t IdA1001 = 0x2004000C;
inline constexpr std::int32_t IdA1002 = 0x2004000D;
inline constexpr std::int32_t IdA1200 = 0x2004000F;
inline constexpr std::int32_t IdA130A = 0x20040010;
inline constexpr std::int32_t IdA130B = 0x20040011;
inline constexpr std::int32_t IdA1400 = 0x20040012;
inline constexpr std::int32_t IdA1500 = 0x20040013;
inline constexpr std::int32_t IdA0A01 = 0x20040014;
inline constexpr std::int32_t IdB0000 = 0x20040015;
inline constexpr std::int32_t IdB0B01 = 0x20040016;
inline constexpr std::int32_t IdX4403 = 0x20040017;
inline constexpr std::int32_t IdAFF10 = 0x20040018;
inline constexpr std::int32_t IdA1300 = 0x2004002D;
inline constexpr std::int32_t IdA1301 = 0x2004002E;
inline constexpr std::int32_t IdA1307 = 0x20040034;
inline constexpr std::int32_t IdA1310 = 0x20040037;
inline constexpr std::int32_t IdS0001 = 0x20040038;
inline constexpr std::int32_t IdS0015 = 0x20040046;
inline constexpr std::int32_t IdAFF01 = 0x20040047;
inline constexpr std::int32_t IdAFFF4 = 0x2004004E;

// The id of a report index (0..79) and back; -1 for an id of no report.
std::int32_t ReportIdOfIndex(int index);
int ReportIndexOfId(std::int32_t id);
// The report code ("A0000") and name of an index; empty outside 0..79.
QString ReportCode(int index);
QString ReportName(int index);
int ReportIndexOfCode(const QString& code);

// Fixed word lists.
const QStringList& AmountKinds();
const QStringList& InvestorRegions();  // 非港澳台, 港资企业, 澳资企业, 台资企业
const QStringList& QuarterOrdinals();
// "一" for 1 .. "十" for 10; empty outside.
QString ChineseNumeral(int n);

// One row of the filing schema table (rows 0..22 belong to the ids $20040000 + row).
struct TFilingSchema {
    const char* Name;
    const char* AuditName;
    const char16_t* Caption;
};
const TFilingSchema& FilingSchemaRow(int row);
inline constexpr int FilingSchemaRows = 23;
// The caption of the audit-result variant.
QString AuditCaption(int row);

// Header element names shared by the report files and the Shenzhen export.
const QStringList& AnnualHeadElements();
const QStringList& ScheduleHeadElements();
const QStringList& HeadAffixElements();

// The voucher-kind codes PZZLA1..PZZLB3, read from the settings once when the plug-in loads.
enum class TVoucherKind { A1, A2, A3, B1, B2, B3 };
QString VoucherCode(TVoucherKind kind);
void LoadVoucherCodes();

}  // namespace Fgn2004
