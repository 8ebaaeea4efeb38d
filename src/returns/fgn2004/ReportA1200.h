// The foreign tax credit schedule A12 (外国税额扣除计算表) and its foreign income: one line per
// year and country (domestic and foreign taxable income, foreign tax paid), kept as declared and
// as audited. Per country the credit limit is 33 % of the foreign income; tax above what a year's
// limit leaves is carried into the five following years, the oldest carried tax absorbed first.
#pragma once

#include "FgnForms.h"

#include <QList>
#include <array>

namespace Fgn2004 {

inline constexpr double ForeignCreditRate = 0.33;
inline constexpr int ForeignColumns = 20;  // the sheet's columns B to U

struct TForeignLine {
    int Year = 0;
    QString Nation;
    double DomesticIncome = 0;
    double ForeignIncome = 0;
    double ForeignTax = 0;
    double Credit = 0;  // worked out: the tax credited in its year, as the schedule credits it
};
using TForeignLines = QList<TForeignLine>;

// One country's row of the sheet: the values of columns B to U.
struct TForeignRow {
    QString Nation;
    std::array<double, ForeignColumns> Values{};
};

// The row of `nation` for the report year `year`, worked out from its lines of every year before:
// the carried tax of the five years before, the credit and what is carried on. The Credit of
// every line of that country up to `year` is set as its year credits it (the dialog shows it).
TForeignRow ForeignRowOf(TForeignLines& lines, const QString& nation, int year);

struct TRepA1200Data : TFgnFormData {
    TForeignLines DeclaredLines;
    TForeignLines AuditLines;
    QList<TForeignRow> DeclaredRows;
    QList<TForeignRow> AuditRows;
    std::array<double, ForeignColumns> DeclaredTotal{};
    std::array<double, ForeignColumns> AuditTotal{};
};

TRepA1200Data* A1200Of(const TQvReportData* data);

// The foreign income dialog for the schedule's instance: true when it closed with OK on a return
// that may be changed (the declared lines are then replaced and the declaration marked modified).
bool ShowForeignDialog(TQvReportData* data);

}  // namespace Fgn2004
