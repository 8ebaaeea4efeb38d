// Writes the seeds of the non-resident return's fuzz targets with its own writers:
// fuzz_seeds_nonres <folder>.
#include "FuzzKit.h"
#include "NonresFixture.h"

namespace {

// Builds three declarations, for 2009 to 2011 with collection types A, B and C, and seeds each as
// a stream, a plain backup and a zip backup. The stream's first byte is the variant; the backup's
// is 0 for plain and 1 for zip. The targets load them all into a 2009 declaration.
void NonresSeeds()
{
    for (int variant = 0; variant < 3; ++variant) {
        TNonresDeclaration d(2009 + variant);
        d.Info()->CollectionType = QStringLiteral("ABC").mid(variant, 1);
        d.Kind->ApplyReportSet(&d.Decl);
        FuzzSeed("nonres_stream", QStringLiteral("stream-%1").arg(variant), char(variant) + d.Stream());
        FuzzSeed("nonres_backup", QStringLiteral("etf-%1").arg(variant), '\0' + d.Stream());
        const QString archive = FuzzFolder() + QStringLiteral("backup.zip");
        QString error;
        FuzzCheck(d.Kind->ExportTo(&d.Decl, archive, &error), "the backup is written");
        FuzzSeed("nonres_backup", QStringLiteral("zip-%1").arg(variant), '\1' + FuzzReadFile(archive));
    }
}

}  // namespace

int main(int argc, char** argv) { return FuzzSeedsMain(argc, argv, NonresSeeds); }
