// Any bytes restored as the backup of one non-resident declaration, as a ".etf" data file or a
// ZIP file: a refused file leaves the declaration as it was and says why.
#include "FuzzKit.h"
#include "NonresFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    // The first byte chooses the kind of file.
    const QString fileName = FuzzFolder() + (data[0] & 1 ? QStringLiteral("backup.ZIP") : QStringLiteral("backup.etf"));
    FuzzWriteFile(fileName, FuzzBytes(data + 1, size - 1));
    TNonresDeclaration d;
    const QByteArray before = d.Stream();
    QString error;
    if (!d.Kind->ImportFrom(&d.Decl, fileName, &error)) {
        FuzzCheck(!error.isEmpty(), "a refusal says why");
        FuzzCheck(d.Stream() == before && d.Decl.Modified == 0, "a refused file changes nothing");
    }
    return 0;
}
