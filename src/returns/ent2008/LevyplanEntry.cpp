// The plug-in's only export: registers the 2008 annual return with the declaration registry.
#include "HelpArchive.h"
#include "UnitLevyplan.h"

namespace {
// The cell help archive lives as long as the plug-in is loaded.
struct TPluginResources {
    TPluginResources() { LoadHelpArchive(); }
    ~TPluginResources() { FreeHelpArchive(); }
};
}  // namespace

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    static TPluginResources resources;
    if (!declares)
        return 0;
    auto* kind = new TLevyplanDecalre(declares);
    declares->Register(kind);
    return 0;
}
