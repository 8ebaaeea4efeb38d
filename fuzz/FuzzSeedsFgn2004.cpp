// Writes the seeds of the 2004 return's fuzz targets with its own writer:
// fuzz_seeds_fgn2004 <folder>.
#include "FgnFixture.h"
#include "FuzzKit.h"

namespace {

// Streams of the 2004 return, and the same as data files of the previous version.
void Fgn2004Seeds()
{
    TFgnTest t;
    for (int variant = 0; variant < 3; ++variant) {
        TDeclareRec* d = t.NewDecl(2004 + variant, QStringLiteral("ABC").mid(variant, 1), variant == 1, std::uint8_t(variant));
        if (variant > 0)
            t.Add(d, QStringLiteral("A0100"));
        const QByteArray stream = t.Stream(d);
        FuzzSeed("fgn2004_stream", QStringLiteral("stream-%1").arg(variant), char(variant) + stream);
        FuzzSeed("fgn2004_import", QStringLiteral("file-%1.etf").arg(variant), stream);
    }
}

}  // namespace

int main(int argc, char** argv) { return FuzzSeedsMain(argc, argv, Fgn2004Seeds); }
