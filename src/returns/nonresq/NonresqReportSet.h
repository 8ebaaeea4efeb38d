// The non-resident quarterly return: its three reports (the cover, the actual-profit form A0A01
// and the deemed-profit form B0B01, ids $20091100 + index) and what tells it apart from the
// annual return (TNonresKindDef).
#pragma once

#include "UnitLevyplanN.h"

namespace Nonres {

inline constexpr std::int32_t QuarterDeclareCode = 20090003;
inline constexpr std::int32_t QuarterReportIdBase = 0x20091100;

enum TQuarterReportIndex : int {
    rqEINFO = 0,
    rqA0A01 = 1,
    rqB0B01 = 2,
};

const TNonresKindDef& QuarterKind();

}  // namespace Nonres
