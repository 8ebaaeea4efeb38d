/*
 * Holds the fixed tables of the return's reports, filing schemas, form words and element names,
 * and converts between a report's index, id and code. The position in the report table is the
 * central key: ids are computed from it and codes and names are read by it. Lookups outside a
 * table give -1, an empty string or a blank schema row instead of failing. Voucher codes are the
 * one changeable state: LoadVoucherCodes has to run before VoucherCode returns anything but empty
 * strings.
 */
#include "FgnConst.h"

#include "QvConst.h"

namespace Fgn2004 {

namespace {

// Code is converted as Latin-1 and Name as UTF-16, so a code must stay plain ASCII while a name
// may hold Chinese text.
struct TReportRow {
    const char* Code;
    const char16_t* Name;
};

// A row's position is its report index, and ReportIdOfIndex derives the id from it, so inserting
// or moving a row changes the ids of the rows after it. The cover comes first because index 0 is
// treated apart. More rows than ReportCount do not compile, while fewer would leave null entries
// at the end.
const TReportRow Reports[ReportCount] = {
    {"EINFO", u"COVER年度申报报表封面（供打印）"},
    {"A0000", u"A　　外商投资企业和外国企业所得税年度申报表（A类）"},
    {"A0100", u"A01　营业收入表"},
    {"A0200", u"A02　营业成本（支出）明细表"},
    {"A0300", u"A03　管理费用、营业费用明细表"},
    {"A0301", u"A0301无形资产、长期待摊费用、其他长期资产摊销情况表"},
    {"A0400", u"A04　固定资产折旧情况表"},
    {"A0500", u"A05　财务费用情况表"},
    {"A0600", u"A06　注册资本到位情况表"},
    {"A0700", u"A07　营业外收支情况表"},
    {"A0800", u"A08　其他损益明细表"},
    {"A0900", u"A09　年度亏损弥补情况表"},
    {"A1000", u"A10　总、分支机构或营业机构应纳税情况调整汇总表"},
    {"A1001", u"A1001总、分支机构或营业机构年度所得税情况表"},
    {"A1002", u"A1002总、分支机构或营业机构应纳税所得额分配情况表"},
    {"A1100", u"A11　其他应税项目调整明细表"},
    {"A1200", u"A12　外国税额扣除计算表"},
    {"A130A", u"A13-A外商投资企业和外国企业与其关联企业业务往来情况年度申报表"},
    {"A130B", u"A13-B外商投资企业和外国企业与其关联企业业务往来情况年度申报表"},
    {"A1400", u"A14　以前年度损益调整应纳所得税申报表"},
    {"A1500", u"A15　所得税税率情况表"},
    {"A0A01", u"AA1　外商投资企业和外国企业所得税季度申报表（A类AA1）"},
    {"B0000", u"B　　外商投资企业和外国企业所得税年度申报表（B类）"},
    {"B0B01", u"BB1　外商投资企业和外国企业所得税季度申报表（B类BB1）"},
    {"X4403", u"A16　财务情况数据表"},
    {"AFF10", u"FF01  资产负债表（非金融类）"},
    {"AFF11", u"FF0101资产减值准备明细表（非金融类）"},
    {"AFF12", u"FF0102所有者权益（或股东权益）增减变动表（非金融类）"},
    {"AFF13", u"FF0103应交增值税明细表（非金融类）"},
    {"AFF20", u"FF02  利润及利润分配表（非金融类）"},
    {"AFF21", u"FF0201分部报表（业务分部）"},
    {"AFF22", u"FF0202分部报表（地区分部）"},
    {"AFY10", u"FY01  资产负债表（银行类）"},
    {"AFY11", u"FY0101资产减值准备（呆账准备）明细表（银行类）"},
    {"AFY12", u"FY0102所有者权益（或股东权益）增减变动表（银行类）"},
    {"AFY20", u"FY02  利润及利润分配表（银行类）"},
    {"AFZ10", u"FZ01  资产负债表（证券类）"},
    {"AFZ11", u"FZ0101资产减值准备明细表（证券类）"},
    {"AFZ12", u"FZ0102所有者权益（或股东权益）增减变动表（证券类）"},
    {"AFZ20", u"FZ02  利润及利润分配表（证券类）"},
    {"AFB10", u"FB01  资产负债表（保险类）"},
    {"AFB11", u"FB0101资产减值准备明细表（保险类）"},
    {"AFB12", u"FB0102所有者权益（或股东权益）增减变动表（保险类）"},
    {"AFB20", u"FB02  利润及利润分配表（保险类）"},
    {"AFT30", u"FT03  现金流量表"},
    {"AFT40", u"FT04  财务指标补充资料表"},
    {"A1300", u"A13  关联交易信息列表"},
    {"A1301", u"A1301关联关系及汇总情况表"},
    {"A1302", u"A1302购（销）商品（产品）情况表"},
    {"A1303", u"A1303提供劳务情况表"},
    {"A1304", u"A1304融通资金情况表"},
    {"A1305", u"A1305有形资产转让情况表"},
    {"A1306", u"A1306无形资产转让情况表"},
    {"A1307", u"A1307其他交易情况表"},
    {"A1308", u"A1308企业各项费用情况表"},
    {"A1309", u"A1309企业产品（商品）内外销售情况表"},
    {"A1310", u"A1310企业主要产品生产成本、销售收入和销售成本表"},
    {"S0001", u"S01 工资、福利费支付标准备案表"},
    {"S0002", u"S02 产品出口型企业当年享受减半缴纳所得税优惠情况备案表"},
    {"S0003", u"S03 非货币资产投资收益处理情况备案表"},
    {"S0004", u"S04 接受捐赠的大额非货币资产处理情况备案表"},
    {"S0005", u"S05 技术开发费抵扣应纳税所得额备案表"},
    {"S0006", u"S06 财产损失（坏帐损失）税前扣除年度备案表"},
    {"S0007", u"S07 （金融、租赁业）坏帐准备金计提情况表"},
    {"S0008", u"S08 借款利息支付情况备案表"},
    {"S0009", u"S09 外国银行境内分行分摊管理费情况备案表"},
    {"S0010", u"S10 中外合作企业固定资产加速折旧情况备案表"},
    {"S0011", u"S11 固定资产少留或不留残值情况备案表"},
    {"S0012", u"S12 已使用的固定资产按尚可使用年限计提折旧备案表"},
    {"S0013", u"S13 无形资产缩短摊销年限情况备案表"},
    {"S0014", u"S14 集成电路企业固定资产缩短折旧年限情况备案表"},
    {"S0015", u"S15 固定资产按直线法计提折旧与改变折旧方法后计提折旧情况备案表"},
    {"AFF01", u"F01 资产负债表"},
    {"AFF02", u"F02 利润表"},
    {"AFF03", u"F03 现金流量表"},
    {"AFF04", u"F04 所有者权益变动表"},
    {"AFFF1", u"FF1 应上交应弥补款项表"},
    {"AFFF2", u"FF2 资产减值准备情况表"},
    {"AFFF3", u"FF3 基本情况表"},
    {"AFFF4", u"FF4 企业办社会职能情况表"},
};

// Rows follow the report table from its second entry on, so row r belongs to report index r + 1:
// row 5 is schedule A04, which is index 6 there. Row 19 corresponds to A1500 and is left blank to
// keep the later rows in step; it also serves as the answer for a row out of range.
const TFilingSchema Schemas[FilingSchemaRows] = {
    {"WZSDSSBBA", "WZSDSSBSHBA", u"外商投资企业和外国企业所得税年度申报表（A类）"},
    {"WZSDSSBBA01YYSRB", "WZSDSSBSHBA01YYSRB", u"外资附表（A01）营业收入表"},
    {"WZSDSSBBA02YYCBMXB", "WZSDSSBSHBA02YYCBMXB", u"外资附表（A02）营业成本（支出）明细表"},
    {"WZSDSSBBA03GLFYYYFYMXB", "WZSDSSBSHBA03GLFYYYFYMXB", u"外资附表（A03）管理费用、营业费用明细表"},
    {"WZSDSSBBA0301TXQKB", "WZSDSSBSHBA0301TXQKB", u"外资附表（A0301）无形资产、长期待摊费用、其他长期资产摊销情况表"},
    {"WZSDSSBBA04GDZCZJQKB", "WZSDSSBSHBA04GDZCZJQKB", u"外资附表（A04）固定资产折旧情况表"},
    {"WZSDSSBBA05CWFYQKB", "WZSDSSBSHBA05CWFYQKB", u"外资附表（A05）财务费用情况表"},
    {"WZSDSSBBA06ZCZBDWQKB", "WZSDSSBSHBA06ZCZBDWQKB", u"外资附表（A06）注册资本到位情况表"},
    {"WZSDSSBBA07YYWSZQKB", "WZSDSSBSHBA07YYWSZQKB", u"外资附表（A07）营业外收支情况表"},
    {"WZSDSSBBA08QTSYMXB", "WZSDSSBSHBA08QTSYMXB", u"外资附表（A08）其它损益明细表"},
    {"WZSDSSBBA09NDKSMBQKB", "WZSDSSBSHBA09NDKSMBQKB", u"外资附表（A09）年度亏损弥补情况表"},
    {"WZSDSSBBA10ZFZJGYNSQKTZHZB", "WZSDSSBSHBA10ZFZJGYNSQKTZHZB", u"外资附表（A10）总、分支机构或营业机构应纳税情况调整汇总表"},
    {"WZSDSSBBA1001ZFZJGNDSDSQKB", "WZSDSSBSHBA1001ZFZJGNDSDSQKB", u"外资附表（A1001）总、分支机构或营业机构年度所得税情况表"},
    {"WZSDSSBBA1002ZFZJGYNSSDEFPQK", "WZSDSSBSHBA1002ZFZJGYNSSDEFPQK", u"外资附表（A1002）总、分支机构或营业机构应纳税所得额分配情况表"},
    {"WZSDSSBBA11QTYSXMTZMXB", "WZSDSSBSHBA11QTYSXMTZMXB", u"外资附表（A11）其他应税项目调整明细表"},
    {"WZSDSSBBA12WGSEKCJSB", "WZSDSSBSHBA12WGSEKCJSB", u"外资附表（A12）外国税额扣除计算表"},
    {"WZSDSSBBA13AGLQYWLQKB", "WZSDSSBSHBA13AGLQYWLQKB", u"外资附表（A13-A）外商投资企业和外国企业与其关联企业业务往来情况年度申报表"},
    {"WZSDSSBBA13BGLQYWLQKB", "WZSDSSBSHBA13BGLQYWLQKB", u"外资附表（A13-B）外商投资企业和外国企业与其关联企业业务往来情况年度申报表"},
    {"WZSDSSBBA14YQNDSYTZYNSDSQKB", "WZSDSSBSHBA14YQNDSYTZYNSDSQKB", u"外资附表(A14)以前年度损益调整应纳所得税情况表"},
    {"", "", u""},
    {"WZSDSSBBAA1", "WZSDSSBSHBAA1", u"外商投资企业和外国企业所得税季度申报表（A类AA1）"},
    {"WZSDSSBBB", "WZSDSSBSHBB", u"外商投资企业和外国企业所得税年度申报表（B类）"},
    {"WZSDSSBBBB1", "WZSDSSBBSHBB1", u"外商投资企业和外国企业所得税季度申报表(B类BB1)"},
};

// Filled by LoadVoucherCodes in the order A1, A2, A3, B1, B2, B3, and indexed by the numeric value
// of TVoucherKind.
QString g_voucherCodes[6];

}  // namespace

// The cover has an id of its own; the other reports are numbered without gaps from IdFirst, so
// index 1 gives IdFirst and index 5 gives IdFirst + 4.
std::int32_t ReportIdOfIndex(int index)
{
    if (index == 0)
        return IdEINFO;
    return index > 0 && index < ReportCount ? IdFirst + index - 1 : -1;
}

// The inverse of ReportIdOfIndex; -1 marks an id that belongs to no report.
int ReportIndexOfId(std::int32_t id)
{
    if (id == IdEINFO)
        return 0;
    // The subtraction is done in 64 bits because an id near the lower limit of 32 bits could
    // overflow.
    const std::int64_t index = static_cast<std::int64_t>(id) - IdFirst + 1;
    // The lower bound is 1, not 0: the id just below IdFirst computes to 0 and would otherwise be
    // taken for the cover.
    return index >= 1 && index < ReportCount ? static_cast<int>(index) : -1;
}

// An index of -1 from a failed lookup may be passed straight in and gives an empty string, as it
// does in ReportName.
QString ReportCode(int index)
{
    return index >= 0 && index < ReportCount ? QString::fromLatin1(Reports[index].Code) : QString();
}

QString ReportName(int index)
{
    return index >= 0 && index < ReportCount ? QString::fromUtf16(Reports[index].Name) : QString();
}

// Letter case is ignored, so "a0100" finds index 2. An empty or unknown code gives -1.
int ReportIndexOfCode(const QString& code)
{
    for (int i = 0; i < ReportCount; ++i)
        if (code.compare(QLatin1String(Reports[i].Code), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The list is built on the first call and kept, so the returned reference stays valid afterwards;
// the other word and element lists here work the same way.
const QStringList& AmountKinds()
{
    static const QStringList words{QStringLiteral("账载金额"), QStringLiteral("依法申报金额"),
                                   QStringLiteral("税务机关核定金额")};
    return words;
}

const QStringList& InvestorRegions()
{
    static const QStringList words{QStringLiteral("非港澳台"), QStringLiteral("港资企业"), QStringLiteral("澳资企业"),
                                   QStringLiteral("台资企业")};
    return words;
}

// Quarter q stands at position q - 1.
const QStringList& QuarterOrdinals()
{
    static const QStringList words{QStringLiteral("第一"), QStringLiteral("第二"), QStringLiteral("第三"),
                                   QStringLiteral("第四")};
    return words;
}

// Each numeral from 1 to 10 is a single character, so n picks it directly: 3 gives 三 and 10 gives
// 十. Larger numbers would need two characters and give an empty string, as do zero and negative
// ones.
QString ChineseNumeral(int n)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    return n >= 1 && n <= 10 ? QString(digits[n - 1]) : QString();
}

// The 19 is the blank row of Schemas, which lets a reference be returned for every argument. If
// rows are added or removed before it, this number must move along.
const TFilingSchema& FilingSchemaRow(int row) { return Schemas[row >= 0 && row < FilingSchemaRows ? row : 19]; }

QString AuditCaption(int row)
{
    const QString caption = QString::fromUtf16(FilingSchemaRow(row).Caption);
    // A blank caption stays blank, so a row without a schema does not yield the bare suffix.
    return caption.isEmpty() ? caption : caption + QStringLiteral("审核结果");
}

const QStringList& AnnualHeadElements()
{
    static const QStringList names{"NSRSBH", "SSSQ_Q",    "SSSQ_Z",       "TBRQ",    "ZSGLM",  "QYMC",
                                   "GAT",    "YZBM",      "DHHM",         "DZ",      "KSSCJYRQ", "JYLXDMJMC_DM",
                                   "HYMX_DM", "KSHLND",   "YHMCJZH",      "SMR",     "KJZGR",  "DLSBR"};
    return names;
}

// These are the first four of AnnualHeadElements, in the same order.
const QStringList& ScheduleHeadElements()
{
    static const QStringList names{"NSRSBH", "SSSQ_Q", "SSSQ_Z", "TBRQ"};
    return names;
}

const QStringList& HeadAffixElements()
{
    static const QStringList names{"SBFS_DM", "ZSXM_DM", "PZZL_DM"};
    return names;
}

void LoadVoucherCodes()
{
    // Names and defaults are paired by position, and that position is also the slot VoucherCode
    // reads, so the three orders must change together. PZZLB1, for example, has the default "137"
    // and fills slot 3.
    const char* names[6] = {"PZZLA1", "PZZLA2", "PZZLA3", "PZZLB1", "PZZLB2", "PZZLB3"};
    const char* defaults[6] = {"130", "194", "124", "137", "195", "140"};
    for (int i = 0; i < 6; ++i)
        g_voucherCodes[i] = ReadRegString(QString::fromLatin1(names[i]), QString::fromLatin1(defaults[i]));
}

// The kind is used as an index without a range check, so its values must stay within 0 to 5.
QString VoucherCode(TVoucherKind kind) { return g_voucherCodes[static_cast<int>(kind)]; }

}  // namespace Fgn2004
