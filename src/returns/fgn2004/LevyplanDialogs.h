// Dialogs the declaration core opens: the filing-record forms to add. The choice of the
// financial-statement set is FinanceReportStyle.h, the declaration's properties DeclareDetail.h.
#pragma once

#include "QvlIntf.h"

namespace Fgn2004 {

// The filing-record forms to add ("添加备案数据表"): a new record of every ticked form, also of a
// form the declaration holds already, and the declaration marked modified. The last record
// made; null when cancelled.
TQvReportData* ShowNewBA(TDeclareRec* decl);

}  // namespace Fgn2004
