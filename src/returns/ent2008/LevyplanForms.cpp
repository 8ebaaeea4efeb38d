#include "LevyplanForms.h"

#include "LevyplanReportSet.h"
#include "UnitFormReport.h"
#include "UnitLevyplan.h"
#include "UnitReportA0000.h"
#include "UnitReportA0103.h"
#include "UnitReportA0300.h"
#include "UnitReportA0400.h"
#include "UnitReportA0500.h"
#include "UnitReportA0600.h"
#include "UnitReportA1100.h"
#include "UnitReportACC00.h"
#include "UnitReportACC01.h"
#include "UnitReportACC02.h"
#include "UnitReportACC03.h"
#include "UnitReportACC05.h"
#include "UnitReportACC07.h"
#include "UnitReportACC08.h"
#include "UnitReportACC09.h"
#include "UnitReportB0000.h"
#include "UnitReportB0100.h"
#include "UnitReportEINFO.h"
#include "UnitReportF2009.h"
#include "UnitReportGrids.h"
#include "UnitReportLedger.h"

#include <functional>
#include <map>

namespace {

using TFormReportFactory =
    std::function<IQvReport*(IQvReports*, int, std::shared_ptr<const TFormDescription>)>;

template <class T>
TFormReportFactory Make()
{
    return [](IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form) {
        return new T(reports, index, std::move(form));
    };
}

// The schedules with rules of their own; every other described form is a plain form report.
const std::map<QString, TFormReportFactory>& OwnClasses()
{
    static const std::map<QString, TFormReportFactory> classes = {
        {QStringLiteral("A0000"), Make<TReportA0000>()},
        {QStringLiteral("A0103"), Make<TReportA0103>()},
        {QStringLiteral("A0300"), Make<TReportA0300>()},
        {QStringLiteral("A0400"), Make<TReportA0400>()},
        {QStringLiteral("A0500"), Make<TReportA0500>()},
        {QStringLiteral("A0600"), Make<TReportA0600>()},
        {QStringLiteral("A0800"), Make<TReportA0800>()},
        {QStringLiteral("A0900"), Make<TReportA0900>()},
        {QStringLiteral("A1000"), Make<TReportA1000>()},
        {QStringLiteral("A1100"), Make<TReportA1100>()},
        {QStringLiteral("ACC00"), Make<TReportACC00>()},
        {QStringLiteral("ACC01"), Make<TReportACC01>()},
        {QStringLiteral("ACC02"), Make<TReportACC02>()},
        {QStringLiteral("ACC03"), Make<TReportACC03>()},
        {QStringLiteral("ACC04"), Make<TReportACC04>()},
        {QStringLiteral("ACC05"), Make<TAssetsReport>()},
        {QStringLiteral("ACC06"), Make<TAssetsReport>()},
        {QStringLiteral("ACC07"), Make<TReportACC07>()},
        {QStringLiteral("ACC09"), Make<TReportACC09>()},
        {QStringLiteral("B0000"), Make<TReportB0000>()},
        {QStringLiteral("B0100"), Make<TReportB0100>()},
        {QStringLiteral("S0009"), Make<TReportS0900>()},
    };
    return classes;
}

}  // namespace

IQvReport* NewLevyplanReport(IQvReports* reports, int index)
{
    const QString code = ReportCode(index);
    // The cover has no grid of amounts: its data is the declaration's header.
    if (code == u"EINFO")
        return new TReportEINFO(reports, index);
    // The loss history has no data of its own: it shows and edits the loss schedule's history.
    if (code == u"HIS_I")
        return new TReportHIS_I(reports, index);
    // An outward investment table: two growing row areas and three lists of its own.
    if (code == u"ACC08")
        return new TReportACC08(reports, index);
    // The financial statements: one class for all, by their table.
    if (const TStatementLayout* statement = StatementLayout(code))
        return new TReportF2009(reports, index, *statement);
    if (auto form = LoadFormDescription(QLatin1String(LevyplanFormFolder), code)) {
        const auto own = OwnClasses().find(code);
        if (own != OwnClasses().end())
            return own->second(reports, index, std::move(form));
        // The ledgers share their behaviour as attachments; their grids are descriptions.
        if (LevyplanReportDef(index).Presence == TReportPresence::Ledger)
            return new TLedgerReport(reports, index, std::move(form));
        return new TFormReport(reports, index, std::move(form));
    }
    return new TLevyplanReport(reports, index);
}
