// Any bytes restored as the backup of one 2008 annual return.
#include "FuzzDeclarations.h"
#include "FuzzEnt2008.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDeclarationBackup(data, size, FuzzEnt2008Declaration);
}
