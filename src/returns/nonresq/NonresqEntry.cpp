// The plug-in's only export: registers the non-resident quarterly return with the declaration
// registry.
#include "HelpArchive.h"
#include "NonresqReportSet.h"

namespace {
// The cell help archive lives as long as the plug-in is loaded.
struct TPluginResources {
    TPluginResources() { LoadHelpArchive(QStringLiteral("mimefp.nrq.dat")); }
    ~TPluginResources() { FreeHelpArchive(); }
};
}  // namespace

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    static TPluginResources resources;
    if (!declares)
        return 0;
    declares->Register(new Nonres::TLevyplanDecalre(declares, Nonres::QuarterKind()));
    return 0;
}
