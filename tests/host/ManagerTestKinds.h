// What the taxpayer manager's test plug-ins and its tests share.
#pragma once

#include <cstdint>

// The start of the next new declaration of the test kinds (a QDate).
inline constexpr char ManagerNextPeriodProperty[] = "managerNextPeriod";
// How many notes the test notes provider posts (an int; 1 without it).
inline constexpr char ManagerNoteCountProperty[] = "managerNoteCount";

struct TManagerKindDef {
    std::int32_t Code;
    std::uint8_t PeriodKind;
    const char16_t* Name;
};
// The kinds in registration order.
inline constexpr TManagerKindDef ManagerKinds[] = {
    {2008, 0, u"企业所得税年度纳税申报表"},
    {3002, 2, u"企业所得税季度预缴申报表"},
    {3001, 1, u"企业所得税半年度申报表"},
};
