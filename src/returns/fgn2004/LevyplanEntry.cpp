// The plug-in's only export: registers the 2004 annual return with the declaration registry.
#include "FgnConst.h"
#include "UnitLevyplan.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    if (!declares)
        return 0;
    Fgn2004::LoadVoucherCodes();
    declares->Register(new Fgn2004::TLevyplanDecalre(declares));
    return 0;
}
