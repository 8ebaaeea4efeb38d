#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QPalette>

namespace {

struct TReportCodeEntry {
    const char16_t* Code;
    const char16_t* Name;
};

const TReportCodeEntry ReportCodes[ReportCodeCount] = {
    {u"EINFO", u"企业所得税年度申报封面"},
    {u"A0000", u"企业所得税年度纳税申报表（A类）"},
    {u"A0101", u"附表⒈收入明细表"},
    {u"A0102", u"附表⒈金融企业收入明细表"},
    {u"A0103", u"附表⒈事业单位、社会团体、民办非企业单位收入明细表"},
    {u"A0201", u"附表⒉成本费用明细表"},
    {u"A0202", u"附表⒉金融企业成本费用明细表"},
    {u"A0203", u"附表⒉事业单位、社会团体、民办非企业单位支出明细表"},
    {u"A0300", u"附表⒊纳税调整项目明细表"},
    {u"A0400", u"附表⒋企业所得税弥补亏损明细表"},
    {u"A0500", u"附表⒌税收优惠明细表"},
    {u"A0600", u"附表⒍境外所得税抵免计算明细表"},
    {u"A0700", u"附表⒎以公允价值计量资产纳税调整表"},
    {u"A0800", u"附表⒏广告费和业务宣传费跨年度纳税调整表"},
    {u"A0900", u"附表⒐资产折旧、摊销纳税调整明细表"},
    {u"A1000", u"附表⒑资产减值准备项目调整明细表"},
    {u"A1100", u"附表⒒长期股权投资所得（损失）明细表"},
    {u"A0SUB", u"企业所得税汇总纳税分支机构分配表"},
    {u"B0000", u"企业所得税年度纳税申报表（B类）"},
    {u"B0100", u"附表⒈税收优惠明细表"},
    {u"ACC00", u"企业年度关联业务往来报告表封面"},
    {u"ACC01", u"表⒈关联关系表"},
    {u"ACC02", u"表⒉关联交易汇总表"},
    {u"ACC03", u"表⒊购销表"},
    {u"ACC04", u"表⒋劳务表"},
    {u"ACC05", u"表⒌无形资产表"},
    {u"ACC06", u"表⒍固定资产表"},
    {u"ACC07", u"表⒎融通资金表"},
    {u"ACC08", u"表⒏对外投资情况表"},
    {u"ACC09", u"表⒐对外支付款项情况表"},
    {u"F0501", u"表⒈资产负债表"},
    {u"F0502", u"表⒉利润表"},
    {u"F0503", u"表⒊现金流量表"},
    {u"F0701", u"表⒈资产负债表"},
    {u"F0702", u"表⒉利润表"},
    {u"F0703", u"表⒊现金流量表"},
    {u"F0704", u"表⒋所有者权益变动表"},
    {u"S0001", u"表⒈收入税法与会计时间性差异明细表"},
    {u"S0002", u"表⒉资产转让、债务重组或受赠非货币性资产所得分期计入应税所得明细表"},
    {u"S0003", u"表⒊金额较大支出分期税前扣除明细表"},
    {u"S0004", u"表⒋工效挂钩工资税前扣除明细表"},
    {u"S0005", u"表⒌技术开发费税前抵扣明细表"},
    {u"S0006", u"表⒍广告费分期税前扣除明细表"},
    {u"S0007", u"表⒎开办费分期税前扣除明细表"},
    {u"S0008", u"表⒏存货税法与会计差异明细表"},
    {u"S0009", u"表⒐投资税法与会计差异明细表"},
    {u"S0010", u"表⒑固定资产、无形资产税法与会计差异明细表"},
    {u"S0011", u"表⒒跌价或减值准备税法与会计差异明细表"},
    {u"S0012", u"表⒓预提费用、预计负债税法与会计差异台账"},
    {u"HIS_I", u"相关资料：历史盈亏情况数据"},
};

bool InTable(int index) { return index >= 0 && index < ReportCodeCount; }

}  // namespace

QString ReportCode(int index) { return InTable(index) ? QString::fromUtf16(ReportCodes[index].Code) : QString(); }
QString ReportName(int index) { return InTable(index) ? QString::fromUtf16(ReportCodes[index].Name) : QString(); }

std::int32_t ReportIdOfIndex(int index)
{
    if (index == HisIReportIndex)
        return HisIReportId;
    return InTable(index) ? ReportIdBase + index : 0;
}

int ReportIndexOfCode(const QString& code)
{
    for (int i = 0; i < ReportCodeCount; ++i) {
        if (code == QStringView(ReportCodes[i].Code))
            return i;
    }
    return -1;
}

std::int32_t ReportIdOfCode(const QString& code)
{
    const int index = ReportIndexOfCode(code);
    return index < 0 ? 0 : ReportIdBase + index;
}

QString FlagText(int value) { return value == 1 ? QStringLiteral("Y") : QStringLiteral("N"); }

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }
QColor WindowColor() { return QApplication::palette().color(QPalette::Base); }
QColor ButtonShadowColor() { return QApplication::palette().color(QPalette::Dark); }
QColor InfoBackgroundColor() { return QApplication::palette().color(QPalette::ToolTipBase); }
