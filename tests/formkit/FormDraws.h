// The values the tests draw for the cells of a form when they compare the sheet's computation with
// the form's own: amounts in cents and rates of four decimals, two in three of them taken from
// pairs whose product lies on or next to half a cent, where rounding the exact product once, and
// holding it to four decimals first, give different cents (10 002.17 × 11.75 % = 1 175.254975,
// 7 810.34 × 11.75 % = 917.71495, 104.02 × 25 % = 26.005, and the same below zero).
#pragma once

#include "FormExpr.h"

#include <QRandomGenerator>

inline TFormValue DrawFormAmount(QRandomGenerator& random)
{
    static const double amounts[] = {10002.17, 7810.34, -7810.34, 104.02};
    if (random.bounded(3) < 2)
        return TFormValue::OfAmount(CurrencyOfDouble(amounts[random.bounded(4)]));
    return TFormValue::OfAmount((static_cast<qint64>(random.bounded(2000000001)) - 1000000000) * 100);
}

inline TFormValue DrawFormRate(QRandomGenerator& random)
{
    static const double rates[] = {0.1175, 0.25};
    if (random.bounded(3) < 2)
        return TFormValue::OfRatio(rates[random.bounded(2)]);
    return TFormValue::OfRatio(random.bounded(10001) / 10000.0);
}
