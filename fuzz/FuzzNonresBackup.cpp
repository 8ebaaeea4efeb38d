// Any bytes restored as the backup of one non-resident annual return.
#include "FuzzDeclarations.h"
#include "NonresFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDeclarationBackup(data, size, [](int status) { return std::make_unique<TNonresDeclaration>(2009, status); });
}
