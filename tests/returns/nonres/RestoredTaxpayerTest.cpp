// The non-resident return's restore of a backup against every relation of the backup's taxpayer
// to the return's own (tests/declframe/RestoredTaxpayerCases.h).
#include "NonresWindow.h"
#include "RestoredTaxpayerCases.h"

namespace {

// A return of `year` whose report set holds the cover, as a stored one brings it.
struct TNonresReturn : TNonresDeclaration {
    TKeepingStore Keeping;

    explicit TNonresReturn(int year) : TNonresDeclaration(year)
    {
        Keeping.Kind = Kind;
        Framer.Taxpayers = &Keeping;
        Info()->InvestorArea = QStringLiteral("840");
        Kind->ApplyReportSet(&Decl);
        Decl.Modified = 0;
    }
};

}  // namespace

TEST(NonresBackup, ABackupIsTheReturnsOwnTaxpayersByTheWholeIdItsCoverHolds)
{
    RestoredTaxpayer::ExpectTheTable<TNonresReturn>(QStringLiteral("non-resident return, restore of a backup"), 2009, [](int year, const QString& id, const QString& name) {
        auto d = std::make_unique<TNonresReturn>(year);
        d->Taxpayer.NSRSBH = id;
        d->Taxpayer.NSRMC = name;
        d->Params.Values[QStringLiteral("NSRMC")] = name;
        d->Info()->TaxpayerId = id;
        d->Info()->TaxpayerName = name;
        return d;
    });
}
