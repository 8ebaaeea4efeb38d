#include "LevyplanForms.h"

#include "UnitFormReport.h"
#include "UnitLevyplan.h"
#include "UnitReportA0000.h"
#include "UnitReportEINFO.h"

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
    if (auto form = LoadFormDescription(QLatin1String(LevyplanFormFolder), code)) {
        const auto own = OwnClasses().find(code);
        return own != OwnClasses().end() ? own->second(reports, index, std::move(form))
                                         : new TFormReport(reports, index, std::move(form));
    }
    return new TLevyplanReport(reports, index);
}
