/*
 * Holds the table of the return's 50 reports and answers every lookup from it. A report's position
 * in the table is its index, and its id is derived from that index, so code, name, id and
 * definition all lead back to one row. Lookups by id go through the code table, which is built
 * from the same rows in the same order. WantedPresence combines a row's rule with the options in a
 * declaration's header to say whether the report belongs there. The tables are constant and no
 * function changes shared state.
 */
#include "LevyplanReportSet.h"

#include "UnitLevyplan.h"

namespace {

using G = TReportPanelGroup;
using P = TReportPresence;

// The order of the rows fixes the ids: F0701 at index 33 has the id 0x20090021. Inserting or
// moving a row would change the ids of those after it and break the reading of stored data, and
// HIS_I must stay at HisIReportIndex.
const TLevyplanReportDef Reports[ReportCodeCount] = {
    {u"EINFO", u"企业所得税年度申报封面", G::Annual, P::Always, 0, nullptr},
    {u"A0000", u"企业所得税年度纳税申报表（A类）", G::Annual, P::ClassA, 0, nullptr},
    {u"A0101", u"附表⒈收入明细表", G::Annual, P::ClassAKind, 1, nullptr},
    {u"A0102", u"附表⒈金融企业收入明细表", G::Annual, P::ClassAKind, 2, nullptr},
    {u"A0103", u"附表⒈事业单位、社会团体、民办非企业单位收入明细表", G::Annual, P::ClassAKind, 3, nullptr},
    {u"A0201", u"附表⒉成本费用明细表", G::Annual, P::ClassAKind, 1, nullptr},
    {u"A0202", u"附表⒉金融企业成本费用明细表", G::Annual, P::ClassAKind, 2, nullptr},
    {u"A0203", u"附表⒉事业单位、社会团体、民办非企业单位支出明细表", G::Annual, P::ClassAKind, 3, nullptr},
    {u"A0300", u"附表⒊纳税调整项目明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0400", u"附表⒋企业所得税弥补亏损明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0500", u"附表⒌税收优惠明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0600", u"附表⒍境外所得税抵免计算明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0700", u"附表⒎以公允价值计量资产纳税调整表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0800", u"附表⒏广告费和业务宣传费跨年度纳税调整表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0900", u"附表⒐资产折旧、摊销纳税调整明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A1000", u"附表⒑资产减值准备项目调整明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A1100", u"附表⒒长期股权投资所得（损失）明细表", G::Annual, P::ClassA, 0, nullptr},
    {u"A0SUB", u"企业所得税汇总纳税分支机构分配表", G::Annual, P::Consolidated, 0, nullptr},
    {u"B0000", u"企业所得税年度纳税申报表（B类）", G::Annual, P::ClassB, 0, nullptr},
    {u"B0100", u"附表⒈税收优惠明细表", G::Annual, P::ClassB, 0, nullptr},
    {u"ACC00", u"企业年度关联业务往来报告表封面", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC01", u"表⒈关联关系表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC02", u"表⒉关联交易汇总表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC03", u"表⒊购销表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC04", u"表⒋劳务表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC05", u"表⒌无形资产表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC06", u"表⒍固定资产表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC07", u"表⒎融通资金表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC08", u"表⒏对外投资情况表", G::Related, P::RelatedParty, 0, nullptr},
    {u"ACC09", u"表⒐对外支付款项情况表", G::Related, P::RelatedParty, 0, nullptr},
    {u"F0501", u"表⒈资产负债表", G::Statements, P::Statements, 1, u"资产负债表2005版"},
    {u"F0502", u"表⒉利润表", G::Statements, P::Statements, 1, u"利润表2005版"},
    {u"F0503", u"表⒊现金流量表", G::Statements, P::Statements, 1, u"现金流量表2005版"},
    {u"F0701", u"表⒈资产负债表", G::Statements, P::Statements, 2, u"资产负债表2007版"},
    {u"F0702", u"表⒉利润表", G::Statements, P::Statements, 2, u"利润表2007版"},
    {u"F0703", u"表⒊现金流量表", G::Statements, P::Statements, 2, u"现金流量表2007版"},
    {u"F0704", u"表⒋所有者权益变动表", G::Statements, P::Statements, 2, u"所有者权益变动表2007版"},
    {u"S0001", u"表⒈收入税法与会计时间性差异明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0002", u"表⒉资产转让、债务重组或受赠非货币性资产所得分期计入应税所得明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0003", u"表⒊金额较大支出分期税前扣除明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0004", u"表⒋工效挂钩工资税前扣除明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0005", u"表⒌技术开发费税前抵扣明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0006", u"表⒍广告费分期税前扣除明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0007", u"表⒎开办费分期税前扣除明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0008", u"表⒏存货税法与会计差异明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0009", u"表⒐投资税法与会计差异明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0010", u"表⒑固定资产、无形资产税法与会计差异明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0011", u"表⒒跌价或减值准备税法与会计差异明细表", G::Ledgers, P::Ledger, 0, nullptr},
    {u"S0012", u"表⒓预提费用、预计负债税法与会计差异台账", G::Ledgers, P::Ledger, 0, nullptr},
    {u"HIS_I", u"相关资料：历史盈亏情况数据", G::None, P::ClassA, 0, nullptr},
};

// Rows are picked by the numeric value of TReportPanelGroup, so they must keep the order of that
// enum.
const TReportPanelGroupDef PanelGroups[ReportPanelGroupCount] = {
    {u"企业", u"企业基本情况", u"纳税人各项基本信息", 'T', 77, nullptr},
    {u"年报", u"年度申报报表", u"年度所得税申报报表列表", 'Y', 31, nullptr},
    {u"关联", u"关联业务往来报告表", u"年度申报附送关联业务往来报告表列表", 'A', 31, u"附送年度关联业务往来报告表"},
    {u"财务", u"附送财务报表", u"年度申报附送财务报表列表", 'F', 31, u"附送财务报表"},
    {u"台账", u"附送台账报表", u"年度申报附送台账报表列表", 'L', 31, u"附送台账报表"},
};

bool InTable(int index) { return index >= 0 && index < ReportCodeCount; }

}  // namespace

// An index outside the table gives the first row, the cover, so a caller that needs to know must
// check the index itself.
const TLevyplanReportDef& LevyplanReportDef(int index) { return Reports[InTable(index) ? index : 0]; }

const TReportPanelGroupDef& ReportPanelGroupDef(TReportPanelGroup group)
{
    const int g = static_cast<int>(group);
    // None has the value 255 and so falls back to the first group; callers have to test for None
    // beforehand.
    return PanelGroups[g < ReportPanelGroupCount ? g : 0];
}

const TLevyplanReportDef* LevyplanReportDefOfId(std::int32_t id)
{
    // The position found in the code table is used directly as an index into Reports, which holds
    // because both have the same order.
    const int index = LevyplanCodeTable().IndexOfId(id);
    return index < 0 ? nullptr : &Reports[index];
}

const TReportCodeTable& LevyplanCodeTable()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const TReportCodeTable table = [] {
        QList<TReportCodeEntry> entries;
        for (int i = 0; i < ReportCodeCount; ++i)
            entries.append({QString::fromUtf16(Reports[i].Code), QString::fromUtf16(Reports[i].Name), ReportIdOfIndex(i)});
        return TReportCodeTable(std::move(entries));
    }();
    return table;
}

QString ReportCode(int index) { return InTable(index) ? QString::fromUtf16(Reports[index].Code) : QString(); }
QString ReportName(int index) { return InTable(index) ? QString::fromUtf16(Reports[index].Name) : QString(); }

std::int32_t ReportIdOfIndex(int index)
{
    // HIS_I departs from the rule: base plus 49 would be 0x20090031, but its id is 0x20091031.
    if (index == HisIReportIndex)
        return HisIReportId;
    return InTable(index) ? ReportIdBase + index : 0;
}

int ReportIndexOfCode(const QString& code)
{
    for (int i = 0; i < ReportCodeCount; ++i)
        if (code == QStringView(Reports[i].Code))
            return i;
    return -1;
}

std::int32_t ReportIdOfCode(const QString& code)
{
    const int index = ReportIndexOfCode(code);
    // No exception for HIS_I here: its code gives 0x20090031, while ReportIdOfIndex(49) gives
    // 0x20091031. The two functions are not interchangeable for that report.
    return index < 0 ? 0 : ReportIdBase + index;
}

TPresenceWanted WantedPresence(const TLevyplanReportDef& def, const TDeclareHeaderRec& header)
{
    const QString& type = header.CollectionType;
    // Type C satisfies both classes. A type other than A, B or C satisfies neither, and then only
    // the cover is wanted.
    const bool a = type == u"A" || type == u"C";
    const bool b = type == u"B" || type == u"C";
    auto wanted = [](bool present) { return present ? TPresenceWanted::Present : TPresenceWanted::Absent; };
    switch (def.Presence) {
    case P::Always:
        return TPresenceWanted::Present;
    case P::ClassA:
        return wanted(a);
    case P::ClassAKind:
        // For type A and kind 2, A0102 and A0202 are present and the other four schedules of this
        // rule absent. Kind 0 matches no variant, so none is wanted.
        return wanted(a && def.Variant == header.ACollectKind);
    case P::Consolidated:
        return wanted(a && header.Consolidation == 1);
    case P::ClassB:
        return wanted(b);
    case P::RelatedParty:
        return wanted(a && header.RelatedParty == 1);
    case P::Statements:
        // NewStandard counts from 0 and Variant from 1: 0 selects the F05 statements, 1 the F07
        // ones. StatementsKind is only tested for being non-zero.
        return wanted(a && header.StatementsKind != 0 && def.Variant == header.NewStandard + 1);
    case P::Ledger:
        // Ledgers are the user's choice, so an A-class return neither adds nor removes them;
        // without class A they go.
        return a ? TPresenceWanted::AsIs : TPresenceWanted::Absent;
    }
    // Reached only by a value outside the enum; the report is then left alone.
    return TPresenceWanted::AsIs;
}

QList<std::int32_t> ReportIdsWhere(const std::function<bool(const TLevyplanReportDef&)>& match)
{
    // The ids come in table order. Matching ClassAKind with variant 2 gives 0x20090003 and
    // 0x20090006, and matching ClassA includes HIS_I under its own id.
    QList<std::int32_t> ids;
    for (int i = 0; i < ReportCodeCount; ++i)
        if (match(Reports[i]))
            ids.append(ReportIdOfIndex(i));
    return ids;
}
