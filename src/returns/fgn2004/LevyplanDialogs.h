// The dialogs the declaration core opens: the declaration details ("申报报表属性": the report
// year, the collection type, consolidated filing with branches and the number of the annual
// declaration), the choice of the financial-statement set and the filing-record forms to add.
#pragma once

#include "QvlIntf.h"

namespace Fgn2004 {

// True when the user confirmed; the period, collection type, consolidation flag and sequence
// number of the declaration and the related page fields are then set and it is marked modified.
bool ShowDeclareDetail(TDeclareRec* decl);
// The chosen statement set 1..5; 0 when cancelled.
int SelectFinanceReportStyle(int current);
// The filing-record forms to add ("添加备案数据表"): a new record of every ticked form, also of a
// form the declaration holds already, and the declaration marked modified. The last record
// made; null when cancelled.
TQvReportData* ShowNewBA(TDeclareRec* decl);

}  // namespace Fgn2004
