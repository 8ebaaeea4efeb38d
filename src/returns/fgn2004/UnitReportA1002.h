// The distribution of the taxable income among head office and branches (A1002): the total and,
// per class of establishments (their applicable rate), the actual rate and the ratios of one of
// five methods, typed into the sheet. The method is the one whose ratios add up to 100 %; each
// class then gets the total times its ratio, and the summary A10 taxes the shares.
#pragma once

#include "FgnForms.h"

#include <QList>
#include <array>

namespace Fgn2004 {

// The five methods: revenue, cost and expenses, assets, employees, payroll (1 .. 5).
inline constexpr int DistributionMethods = 5;
inline constexpr int DistributionRowValues = 2 + 2 * DistributionMethods;

// One class of establishments as typed.
struct TRepA1002Line {
    double RateClass = 0;  // the class's applicable rate
    double LevyRate = 0;   // its actual rate
    double Ratio = 0;      // its share under the method
    double Income = 0;     // worked out: the total times the ratio, to the cent
};

// One set of figures: the declared one, or the tax authority's.
struct TA1002Set {
    double Total = 0;
    // The method whose ratios add up to 100 % (in use), or, while none does, the method the ratios
    // were typed for (0 for none), so that what was typed is kept and shown again.
    std::uint8_t Method = 0;
    bool InUse = false;
    QList<TRepA1002Line> Lines;
    // Worked out: a row of the sheet per line (rate, actual rate, then ratio and amount of each
    // method, only the method's pair filled) and their column totals.
    QList<std::array<double, DistributionRowValues>> Rows;
    std::array<double, DistributionRowValues> ColumnTotals{};
};

struct TRepA1002Data : TFgnFormData {
    TA1002Set Declared;
    TA1002Set Audit;
};

// The distribution's data (null for another report's instance).
TRepA1002Data* A1002Of(const TQvReportData* data);

}  // namespace Fgn2004
