// The cell help archive read from any bytes, and looked up.
#include "FuzzKit.h"
#include "HelpArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    THelpArchive archive;
    QString error;
    if (!archive.LoadFromData(FuzzBytes(data, size), &error)) {
        FuzzCheck(!archive.IsLoaded() && !error.isEmpty(), "a refused archive is unloaded and says why");
        return 0;
    }
    for (const char* key : {"A0101", "A0101!C5", "!", "index", ""}) {
        archive.GetHelpText(QLatin1String(key));
        archive.ReadHelpEntry(QLatin1String(key));
    }
    return 0;
}
