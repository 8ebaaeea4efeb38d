/*
 * Describes the quarterly return as a single TNonresKindDef, which carries the table of reports,
 * the factory and the rule of presence as function pointers beside captions and message names. The
 * report index ties them together: it selects the table entry, the class to create and the answer
 * about presence.
 */
#include "NonresqReportSet.h"

#include "UnitReportA0A01.h"
#include "UnitReportB0B01.h"
#include "NonresDialogs.h"
#include "UnitReportEINFO.h"

namespace Nonres {

namespace {

const TReportCodeTable& QuarterTable()
{
    // The entries must stand in the order of TQuarterReportIndex, since the factory looks up a
    // form's code by its index.
    static const TReportCodeTable table({
        {u"EINFO", u"非居民企业所得税季度申报封面"},
        {u"A0A01", u"非居民企业所得税季度纳税申报表（A类）"},
        {u"B0B01", u"非居民企业所得税季度纳税申报表（B类）"},
    }, QuarterReportIdBase);
    return table;
}

// The cover always; A0A01 with collection type A or C, B0B01 with B or C.
TWanted WantedQuarterReport(int index, const QString& collectType, int)
{
    switch (index) {
    case rqEINFO: return TWanted::Present;
    case rqA0A01: return collectType == u"A" || collectType == u"C" ? TWanted::Present : TWanted::Absent;
    case rqB0B01: return collectType == u"B" || collectType == u"C" ? TWanted::Present : TWanted::Absent;
    default: return TWanted::AsIs;
    }
}

TCustomReport* NewQuarterReport(IQvReports* reports, int index)
{
    // The cover is made without a form description, so it is settled before one is looked up.
    if (index == rqEINFO)
        return new TReportEINFO(reports, index);
    auto form = LoadFormDescription(QStringLiteral(":/nonres/forms"), QuarterTable().Code(index));
    // Without a description a TKeptBlockReport takes the form's place, so the factory still
    // returns a report.
    if (!form)
        return new TKeptBlockReport(reports, index);
    if (index == rqA0A01)
        return new TReportA0A01(reports, index, std::move(form));
    return new TReportB0B01(reports, index, std::move(form));
}

}  // namespace

const TNonresKindDef& QuarterKind()
{
    // Built on the first call and shared by later ones.
    static const TNonresKindDef def = [] {
        TNonresKindDef d;
        d.Code = QuarterDeclareCode;
        d.Name = QStringLiteral("非居民企业所得税季度申报表");
        d.PeriodKind = 2;
        d.Quarterly = true;
        d.IdBase = QuarterReportIdBase;
        d.Table = &QuarterTable;
        d.NewReport = &NewQuarterReport;
        d.Wanted = &WantedQuarterReport;
        d.CaptionFormat = QStringLiteral("%1年度非居民企业所得税季度申报表");
        d.PrintTitle = QStringLiteral("非居民企业所得税季度申报报表集");
        d.PrintIndexes = {rqA0A01, rqB0B01};
        d.Messages = {{u'A', QStringLiteral("A0A01"), QStringLiteral("sbbQysds2008FjmJdA")},
                      {u'B', QStringLiteral("B0B01"), QStringLiteral("sbbQysds2008FjmJdB")}};
        d.EditDetail = &RunDetailDialog<TfrmDeclareDetail>;
        d.MainToolbar = MainToolbarCommands(false);
        d.Groups = {{QStringLiteral("季报"), QStringLiteral("季度申报报表"), QStringLiteral("季度所得税申报报表列表息"), u'T'}};
        d.SeparatorBefore = 2;
        // The cover reads this flag for both loading and saving, so its block here goes without
        // RepOffice and Consolidation in both directions.
        d.OfficeFlags = false;
        return d;
    }();
    return def;
}

}  // namespace Nonres
