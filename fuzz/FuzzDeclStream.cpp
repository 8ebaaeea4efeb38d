// A 2008 annual return loaded from any stream (its stored data).
#include "FuzzDeclarations.h"
#include "FuzzEnt2008.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDeclarationStream(data, size, FuzzEnt2008Declaration);
}
