// The plug-in's only export: registers the withholding report with the declaration registry.
#include "HelpArchive.h"
#include "UnitLevyplanNKJ.h"

namespace {
// The cell help archive lives as long as the plug-in is loaded.
struct TPluginResources {
    TPluginResources() { LoadHelpArchive(QStringLiteral("mimefp.nrkj.dat")); }
    ~TPluginResources() { FreeHelpArchive(); }
};
}  // namespace

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    static TPluginResources resources;
    if (!declares)
        return 0;
    declares->Register(new Nonres::TLevyplanDecalre(declares, NonresW::WithholdKind()));
    return 0;
}
