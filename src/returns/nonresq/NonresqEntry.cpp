// The plug-in's only export: registers the non-resident quarterly return with the declaration
// registry.
#include "NonresqReportSet.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    return Nonres::RegisterNonresKind(declares, Nonres::QuarterKind(), QStringLiteral("mimefp.nrq.dat"));
}
