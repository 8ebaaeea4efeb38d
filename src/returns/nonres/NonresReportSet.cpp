/*
 * Decides which reports an annual declaration contains and creates the object that handles each
 * one. The code table ties a report's index to its code, name and id, and the other functions work
 * from that index. WantedReport turns the collection type and statement set into a wish for each
 * report, while NewNonresReport looks up the code and picks the class. A report without a form
 * description still gets an object, one that merely keeps its data.
 */
#include "NonresReportSet.h"

#include "UnitLevyplanN.h"
#include "UnitReportA0000.h"
#include "UnitReportA0100.h"
#include "UnitReportA0200.h"
#include "UnitReportB0000.h"
#include "UnitReportEINFO.h"
#include "UnitReportF2009.h"

namespace Nonres {

// Built on the first call and shared from then on. A row's position is its report index, so the
// order must match TReportIndex: F0704 is row 11 counted from 0. Moving a row would change the
// ids.
const TReportCodeTable& CodeTable()
{
    static const TReportCodeTable table({
        {u"EINFO", u"企业所得税年度申报封面"},
        {u"A0000", u"非居民企业所得税年度纳税申报表（A类）"},
        {u"A0100", u"附表⒈营业收入及成本费用明细表"},
        {u"A0200", u"附表⒉弥补亏损明细表"},
        {u"B0000", u"非居民企业所得税年度纳税申报表（B类）"},
        {u"F0501", u"表⒈资产负债表"},
        {u"F0502", u"表⒉利润表"},
        {u"F0503", u"表⒊现金流量表"},
        {u"F0701", u"表⒈资产负债表"},
        {u"F0702", u"表⒉利润表"},
        {u"F0703", u"表⒊现金流量表"},
        {u"F0704", u"表⒋所有者权益变动表"},
        {u"HIS_I", u"相关资料：历史盈亏情况数据"},
    }, ReportIdBase);
    return table;
}

bool IsStatementIndex(int index) { return index >= riF0501 && index <= riF0704; }

// Set 1 covers indexes 5 to 7 and set 2 covers 8 to 11. Any other set, 0 included, contains no
// statement.
bool InStatementSet(int index, int set)
{
    switch (set) {
    case 1: return index >= riF0501 && index <= riF0501 + 2;
    case 2: return index >= riF0501 + 3 && index <= riF0704;
    default: return false;
    }
}

// Type C wants what A and B want together. With type C and set 2 the cover, the A forms, the loss
// history, B0000 and indexes 8 to 11 are present, and 5 to 7 absent. An index outside the table is
// left as it is.
TWanted WantedReport(int index, const QString& collectType, int statementSet)
{
    const bool a = collectType == u"A" || collectType == u"C";
    const bool b = collectType == u"B" || collectType == u"C";
    switch (index) {
    case riEINFO: return TWanted::Present;
    case riA0000:
    case riA0100:
    case riA0200:
    case riHIS_I: return a ? TWanted::Present : TWanted::Absent;
    case riB0000: return b ? TWanted::Present : TWanted::Absent;
    default:
        // The statements follow the set in an A-class return; a B-class one keeps what it has.
        if (!IsStatementIndex(index) || !a)
            return TWanted::AsIs;
        return InStatementSet(index, statementSet) ? TWanted::Present : TWanted::Absent;
    }
}

// Returns a newly allocated object. The cover and the loss history are handled first because they
// need no form description.
TCustomReport* NewNonresReport(IQvReports* reports, int index)
{
    const QString code = CodeTable().Code(index);
    if (index == riEINFO)
        return new TReportEINFO(reports, index);
    if (index == riHIS_I)
        return new TLossHistoryPage(reports, index, QStringLiteral("A0200"));
    // The statements are the enterprise return's; this return files them without CRC lists.
    if (const TStatementLayout* statement = IsStatementIndex(index) ? StatementLayout(code) : nullptr) {
        // The source has to be in place before the statement report is created. It reads the
        // header from the declaration each time it is asked, and gives none for a declaration
        // without its record.
        SetStatementSource({[](const TDeclareRec* decl) -> std::optional<TStatementHeader> {
                                const TDeclareInfoRec* info = InfoOf(decl);
                                if (!info)
                                    return std::nullopt;
                                return TStatementHeader{info->TaxpayerId, info->TaxpayerName, info->ReportDate, info->Year};
                            },
                            QStringLiteral(":/nonres/XML/"), false});
        return new TReportF2009(reports, index, *statement);
    }
    // A described form is a form report, with its schedule's own class where it has one; a
    // report whose form is not built yet keeps its block byte for byte.
    auto form = LoadFormDescription(QStringLiteral(":/nonres/forms"), code);
    if (!form)
        return new TKeptBlockReport(reports, index);
    switch (index) {
    case riA0000: return new TReportA0000(reports, index, std::move(form));
    case riA0100: return new TReportA0100(reports, index, std::move(form));
    case riA0200: return new TReportA0200(reports, index, std::move(form));
    case riB0000: return new TReportB0000(reports, index, std::move(form));
    // A form with a description but no class of its own is handled by the general form report.
    default: return new TFormReport(reports, index, std::move(form));
    }
}

}  // namespace Nonres
