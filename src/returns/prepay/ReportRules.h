// The rules of the main prepayment forms, applied by the generic report object by report code:
// formulas that depend on the options and on the previous period, cells unlocked for a
// consolidated payer, dates filled in, totals, and the plausibility checks of the 2011 forms.
#pragma once

#include "DeclareIntf.h"
#include "XmlDoc.h"

class TF1Book;

namespace Levyplan {

struct TVatReportData;
class TVatReports;

// While the workbook loads, before any value is entered.
void ApplyFormFormulas(TVatReportData* data, TF1Book* book, TXmlNode options);
// The cells to unlock: the definition's list for the method, extended or replaced by the form.
QString FormUnlockCells(TVatReportData* data, TXmlNode options, const QString& list);
// After the values are entered.
void FinishForm(TVatReportData* data, TF1Book* book, TXmlNode options);
// Adds the form's messages to the list.
void CheckFormRules(TVatReportData* data, TReportExInfoList* messages);

// The report objects with rules of their own: the withholding report, the two allocation tables
// and the financial statements.
void RegisterSpecialReports(TVatReports* reports);

}  // namespace Levyplan
