// The new related-party report dialog ("新建关联企业报表") behind the declaration's command
// "添加关联交易报表...": either the related-party information in the new input layout, or a new
// A13(A) (one kind of business) or A13(B) (several kinds) for one named related enterprise. The
// choice of layout is remembered.
#pragma once

#include "QvlIntf.h"

namespace Fgn2004 {

// For the declaration of `data`: the related-party information's result (the A1301 record), or
// the new A13(A) or A13(B) record, the declaration then marked modified; null when cancelled or
// when the declaration may not be changed (no dialog is shown then).
TQvReportData* ShowNewAssociate(TQvReportData* data);

}  // namespace Fgn2004
