// The plug-in's only export: registers the non-resident annual return with the declaration
// registry.
#include "UnitLevyplanN.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    return Nonres::RegisterNonresKind(declares, Nonres::AnnualKind(), QStringLiteral("mimefp.nr.dat"));
}
