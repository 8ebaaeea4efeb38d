#include "LevyplanForms.h"

#include "UnitFormReport.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanConst.h"

IQvReport* NewLevyplanReport(IQvReports* reports, int index)
{
    const QString code = ReportCode(index);
    if (auto form = LoadFormDescription(QLatin1String(LevyplanFormFolder), code))
        return new TFormReport(reports, index, std::move(form));
    return new TLevyplanReport(reports, index);
}
