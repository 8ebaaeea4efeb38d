// A non-resident annual return loaded from any stream (its stored data).
#include "FuzzDeclarations.h"
#include "NonresFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDeclarationStream(data, size, [](int status) { return std::make_unique<TNonresDeclaration>(2009, status); });
}
