// The 2008 return's restore of a backup against every relation of the backup's taxpayer to the
// return's own (tests/declframe/RestoredTaxpayerCases.h).
#include "Ent2008Fixture.h"
#include "RestoredTaxpayerCases.h"

TEST(Ent2008Backup, ABackupIsTheReturnsOwnTaxpayersByTheWholeIdItsCoverHolds)
{
    RestoredTaxpayer::ExpectTheTable<TEnt2008Declaration>(QStringLiteral("2008 return, restore of a backup"), 2008, [](int year, const QString& id, const QString& name) {
        auto d = std::make_unique<TEnt2008Declaration>(year);
        d->Taxpayer.NSRSBH = id;
        d->Taxpayer.NSRMC = name;
        d->Params.Values[QStringLiteral("NSRMC")] = name;
        d->Header()->TaxpayerId = id;
        d->Header()->TaxpayerName = name;
        d->Add("EINFO");
        return d;
    });
}
