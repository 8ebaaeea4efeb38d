// The plug-in's only export: registers the non-resident annual return with the declaration
// registry.
#include "UnitLevyplanN.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    if (!declares)
        return 0;
    declares->Register(new Nonres::TLevyplanDecalre(declares));
    return 0;
}
