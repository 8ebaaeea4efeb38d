// The plug-in's only export: registers the withholding report with the declaration registry.
#include "UnitLevyplanNKJ.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    return Nonres::RegisterNonresKind(declares, NonresW::WithholdKind(), QStringLiteral("mimefp.nrkj.dat"));
}
