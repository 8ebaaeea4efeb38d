// The loss carry-forward schedule A09 (年度亏损弥补情况表) and its profit history: one result per
// calendar year (a loss negative), kept twice, as the enterprise declared it and as the tax
// authority audited it. The grid of the five years before the report year and the report year
// is worked out from the history by the five-year rule (LossCarryForward.h); what the report
// year may make up goes to line 13 of main form A, which hands the report year's result back.
#pragma once

#include "FgnForms.h"

#include <QList>

namespace Fgn2004 {

// One year of a profit history; Used and MadeUp are worked out, never stored.
struct TProfitYear {
    int Year = 0;
    double Amount = 0;  // the year's profit (loss negative): profit total plus taxable adjustments
    double Used = 0;    // of its profit, used to make up earlier losses
    double MadeUp = 0;  // of its loss, made up by later profits (0 or positive)
};
using TProfitHistory = QList<TProfitYear>;

// The first record of `year`; with `create` a new one is appended when there is none, else null.
TProfitYear* FindProfitYear(TProfitHistory& history, int year, bool create);
// Sorts the history by year (records of one year keep their order) and works out Used and
// MadeUp of every record up to `lastYear` by the five-year rule.
void CarryProfits(TProfitHistory& history, int lastYear);

// The data of an instance: the form's values hold the declared grid, Audit the audit grid.
struct TRepA0900Data : TFgnFormData {
    TFormInstance Audit;
    TProfitHistory DeclaredHistory;
    TProfitHistory AuditHistory;
};

// The histories of the schedule's instance (null for another report's).
TRepA0900Data* A0900Of(const TQvReportData* data);

// The prior-years profit dialog for the schedule's instance: true when it closed with OK on a
// return that may be changed (the declared history is then replaced and the declaration marked
// modified). An instance of another report raises the dialog's error and gives false.
bool ShowProfitDialog(TQvReportData* data);

}  // namespace Fgn2004
