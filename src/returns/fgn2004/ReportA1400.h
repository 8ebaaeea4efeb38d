// The prior-year adjustments schedule A14 (以前年度损益调整应纳所得税申报表): one record per earlier
// tax year with the adjustment found this year and the tax it makes payable or refundable, kept
// as declared and as audited. Only years before the report year count: they are shown, totalled,
// saved and filed; the totals of the two balances go to lines 35 and 36 of main form A.
#pragma once

#include "FgnForms.h"

#include <QList>
#include <array>

namespace Fgn2004 {

inline constexpr int AdjustAmounts = 18;
// The amounts of a record in the form's order (its columns 1 to 18, less one).
enum TAdjustAmount {
    AdjYQNDSYTZE, AdjYNSSDE, AdjQYSJZSL, AdjBND_YJQYSDS, AdjDFSJZSL, AdjBND_YJDFSDS, AdjKMBKSE, AdjTZH_YNSSDE,
    AdjTZH_QYSYSL, AdjTZH_QYSJZSL, AdjSJYJQYSDS, AdjYJQYSDS, AdjYBTQYSDS, AdjTZH_DFSYSL, AdjTZH_DFSJZSL, AdjSJYJDFSDS,
    AdjYJDFSDS, AdjYBTDFSDS
};

struct TAdjustYear {
    int Year = 0;
    std::array<double, AdjustAmounts> Values{};
};
using TAdjustList = QList<TAdjustYear>;

// Whether the amount is a rate (filed with four decimals, never totalled).
bool IsAdjustRate(int amount);
// Works out the five computed amounts of a record from its entries.
void ComputeAdjustYear(TAdjustYear& record);
// The column totals of the records before `year` (rates stay 0), each record computed first.
std::array<double, AdjustAmounts> TotalAdjustments(TAdjustList& list, int year);

struct TRepA1400Data : TFgnFormData {
    TAdjustList Declared;
    TAdjustList Audit;
    std::array<double, AdjustAmounts> DeclaredTotal{};
    std::array<double, AdjustAmounts> AuditTotal{};
};

TRepA1400Data* A1400Of(const TQvReportData* data);

// The prior-year adjustments dialog for the schedule's instance: true when it closed with OK on
// a return that may be changed (the declared records are then replaced and the declaration
// marked modified).
bool ShowAdjustDialog(TQvReportData* data);

}  // namespace Fgn2004
