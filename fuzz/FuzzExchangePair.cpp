// The interchange pair's listing read from any bytes beside a .dat of 64 bytes: every blob it
// accepts lies inside the .dat.
#include "ExchangePair.h"
#include "FuzzKit.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = FuzzFolder();
    constexpr qint64 DatSize = 64;
    FuzzWriteFile(folder + QLatin1String(ExchangeXmlName), FuzzBytes(data, size));
    FuzzWriteFile(folder + QLatin1String(ExchangeDatName), QByteArray(DatSize, 'd'));
    TExchangeData pair;
    QString error;
    if (!ReadExchangePair(folder, &pair, &error)) {
        FuzzCheck(!error.isEmpty(), "a refusal says why");
        return 0;
    }
    const auto check = [](const TExchangeRecord& record) {
        for (const TExchangeField& field : record.Fields)
            FuzzCheck(field.Size == 0 || (field.Data >= 0 && field.Size >= 0 && field.Data + field.Size <= DatSize),
                      "a blob lies inside the .dat");
    };
    for (const TExchangeKind& kind : pair.Kinds)
        for (const TExchangeTaxpayer& taxpayer : kind.Taxpayers) {
            check(taxpayer);
            for (const TExchangeRecord& declaration : taxpayer.Declarations)
                check(declaration);
        }
    return 0;
}
