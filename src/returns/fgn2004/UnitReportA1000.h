// The summary of establishments by tax rate (A10) of a return filed for a head office and its
// branches, and the loss offset between the establishments behind it: from the profit histories
// of all establishments (A1001) an establishment x year matrix is worked out year by year (the
// same year's losses set off against the profits of the nearest rates first, losses carried
// forward five years, a make-up paid back out of the receiver's later profit and taxed at the
// rate of the establishment that gave it); A10 adds up the report year's cells by rate, one
// sheet column per rate, and hands the four tax totals to main form A. When the taxable income is
// distributed by a ratio (A1002) the cells come from the distribution instead.
#pragma once

#include "FgnForms.h"

#include <QList>
#include <QString>
#include <array>

namespace Fgn2004 {

// One history year of one establishment.
struct TBranchsProfit {
    QString Key;  // the establishment's position in the declaration's list of A1001 records, 4 hex digits
    TQvReportData* Report = nullptr;
    int Year = 0;
    double Profit = 0;
    double TaxRate = 0;
    double LevyRate = 0;
};

// A make-up one cell's loss received from another establishment, not yet paid back.
struct TBranchOffset {
    int Payer = 0;  // the matrix row of the establishment whose profit made it up
    double Amount = 0;
    double PayerRate = 0;      // the payer's applicable rate at the time
    double PayerLevyRate = 0;  // and its actual rate
};

// One establishment in one year (a class of establishments of a distribution): what it gives
// each line of A10.
struct TBranchItem {
    QString Key;
    int Year = 0;
    TQvReportData* Report = nullptr;
    double ProfitTotal = 0;       // line 1: A1001 line 21 of the report year
    double Adjustment = 0;        // line 2: A1001 line 22
    double LocalRate = 0;         // line 15
    double LocalLevyRate = 0;     // line 17
    double Profit = 0;            // the year's result from the history (a loss negative)
    double TaxRate = 0;           // line 11, and the column the item belongs to
    double LevyRate = 0;
    double Remaining = 0;         // profit not yet used (positive), loss not yet made up (negative)
    QList<TBranchOffset> Offsets;
    double GivenSameYear = 0;     // line 3
    double ReceivedSameYear = 0;  // line 4
    double UsedForEarlier = 0;    // line 5
    double TechDeduction = 0;     // line 8
    double Taxable = 0;           // line 9
    double DistributedIncome = 0; // line 10
    double PaidBack = 0;          // line 7
    double Returned = 0;          // line 6
    double ReturnedTax = 0;
    double ReturnedLevy = 0;
    double Rest = 0;              // taxable at the establishment's own rates
    double EnterpriseTax = 0;     // line 12
    double EnterpriseLevy = 0;    // line 14
    double LocalTax = 0;          // line 16
    double LocalLevy = 0;         // line 18
};

// The matrix of the histories up to `year`: one item per cell, row by row (establishments in the
// order of their first record) and within a row year by year from the earliest record (never
// later than `year`). `tech` is the technology-development deduction shared out in `year`. The
// four taxes of a cell are taken to the cent. Empty without records.
QList<TBranchItem> ComputeBranchMatrix(int year, const QList<TBranchsProfit>& profits, double tech, double localRate,
                                       double localLevyRate);

// The report year's items of the instance's declaration (the declared figures, or the audited
// ones): of the distribution when A1002's method is in use, else of the matrix of the A1001
// histories; empty when there is neither.
QList<TBranchItem> BuildBranchItems(TQvReportData* data, bool audit);

// A10's lines 1 to 18 of one rate column.
inline constexpr int SummaryLines = 18;
struct TRepA1000Column {
    double Rate = 0;
    std::array<double, SummaryLines> Lines{};
    QList<double> ItemRates;  // the applicable rates of the items it adds up, each once
};

// The data of an instance: nothing is stored, everything is worked out again.
struct TRepA1000Data : TFgnFormData {
    std::array<double, SummaryLines> DeclaredTotals{};
    std::array<double, SummaryLines> AuditTotals{};
    QList<TRepA1000Column> DeclaredColumns;
    QList<TRepA1000Column> AuditColumns;
};

// The summary's data (null for another report's instance).
TRepA1000Data* A1000Of(const TQvReportData* data);

// The columns of items: 30 %, 24 % and 15 % first, then a column for every other rate in the
// order the items bring them (rates of one whole percent share a column).
QList<TRepA1000Column> SummaryColumns(const QList<TBranchItem>& items);

}  // namespace Fgn2004
