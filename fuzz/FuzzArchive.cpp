// Any bytes as a register backup archive: only the two entries of the pair are taken, under
// their own names, each within what an entry may expand to.
#include "ArchiveZip.h"
#include "ExchangePair.h"
#include "FuzzKit.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = FuzzFolder();
    const QString archive = folder + QStringLiteral("backup.zip");
    FuzzWriteFile(archive, FuzzBytes(data, size));
    const QString out = folder + QStringLiteral("out/");
    QDir().mkpath(out);
    QString error;
    const TExtractResult result = ExtractNamedEntries(
        archive, out, {QLatin1String(ExchangeXmlName), QLatin1String(ExchangeDatName)}, &error);
    FuzzCheck(result != TExtractResult::Failed || !error.isEmpty(), "a failure says why");
    const QStringList names = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        FuzzCheck(name == QLatin1String(ExchangeXmlName) || name == QLatin1String(ExchangeDatName), "only the pair is taken");
        FuzzCheck(QFileInfo(out + name).size() <= MaxExtractedEntrySize, "an entry stays within its limit");
    }
    FuzzCheck(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() == 2,
              "nothing lands beside the folder");
    return 0;
}
