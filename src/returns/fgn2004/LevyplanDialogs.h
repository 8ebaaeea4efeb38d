// Dialogs the declaration core opens: the choice of the financial-statement set and the
// filing-record forms to add. The declaration's properties are DeclareDetail.h.
#pragma once

#include "QvlIntf.h"

namespace Fgn2004 {

// The chosen statement set 1..5; 0 when cancelled.
int SelectFinanceReportStyle(int current);
// The filing-record forms to add ("添加备案数据表"): a new record of every ticked form, also of a
// form the declaration holds already, and the declaration marked modified. The last record
// made; null when cancelled.
TQvReportData* ShowNewBA(TDeclareRec* decl);

}  // namespace Fgn2004
