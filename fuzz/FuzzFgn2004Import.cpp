// A data file of the previous version converted from any bytes: a file that is converted gives an
// interchange pair that the register's restore reads, holding the file whole.
#include "ExchangePair.h"
#include "FgnFixture.h"
#include "FuzzKit.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    const QString folder = FuzzFolder();
    const QString file = folder + QStringLiteral("old.etf");
    const QByteArray bytes = FuzzBytes(data, size);
    FuzzWriteFile(file, bytes);
    const QString out = folder + QStringLiteral("out/");
    QDir().mkpath(out);
    // One declaration kind for the whole run: making one reads the report table and templates.
    static TFgnTest t;
    if (t.Kind->DoAction(0, QVariantList{QStringLiteral("Import"), file, out}) != 0)
        return 0;
    TExchangeData pair;
    QString error;
    FuzzCheck(ReadExchangePair(out, &pair, &error), "a converted file gives a pair the restore reads");
    FuzzCheck(pair.Kinds.size() == 1 && pair.Kinds[0].Taxpayers.size() == 1, "with its taxpayer");
    const QList<TExchangeRecord>& declarations = pair.Kinds[0].Taxpayers[0].Declarations;
    FuzzCheck(declarations.size() == 1, "and one declaration");
    const TExchangeField* blob = declarations[0].Field(ColumnIndex(DeclareColumns(), QStringLiteral("DS")));
    FuzzCheck(blob && FuzzReadFile(out + QLatin1String(ExchangeDatName)).mid(blob->Data, blob->Size) == bytes,
              "that holds the file whole");
    return 0;
}
