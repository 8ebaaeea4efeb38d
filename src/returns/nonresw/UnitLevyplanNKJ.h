// The withholding agent's report on income paid to a non-resident enterprise: a kind of the
// non-resident declaration class (the same declaration data, stream, commands and status
// handling) with its own two reports, panel, toolbar, caption, details dialog and print list, and
// without filing.
#pragma once

#include "UnitLevyplanN.h"

namespace NonresW {

inline constexpr std::int32_t DeclareCode = 20090004;
inline constexpr std::int32_t ReportIdBase = 0x20091200;
inline constexpr int ReportCount = 2;
enum TReportIndex : int { riEINFO = 0, riEX000 = 1 };

const TReportCodeTable& CodeTable();
inline std::int32_t ReportIdOfIndex(int index) { return ReportIdBase + index; }

// The question asked before a report is created; the message of the declare command.
QString NewDeclareQuestion();
QString DeclareRefusal();

// The withholding report's kind definition.
const Nonres::TNonresKindDef& WithholdKind();

}  // namespace NonresW
