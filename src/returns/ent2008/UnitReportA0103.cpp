#include "UnitReportA0103.h"

namespace {

constexpr int WholeIncome = 1;
constexpr int TaxableIncome = 15;
constexpr int TaxableShare = 16;

}  // namespace

void TReportA0103::AfterCompute(TQvReportData* data)
{
    const TFormCurrency whole = Amount(data, WholeIncome);
    if (whole == 0)
        return;
    // The exact quotient in whole per cent: 1 of 8 is 12.5 %, which gives 12 %.
    const __int128 percent = QuotientTiesToEven(__int128(Amount(data, TaxableIncome)) * 100, whole);
    Store(data, TaxableShare, 0, TFormValue::OfRatio(static_cast<double>(percent) / 100));
}
