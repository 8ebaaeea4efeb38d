// The schedules of the 2008 return: each report of the code table is made from its form
// description when it has one (with the class of its own rules where it needs one), else it is
// held byte for byte until its schedule is described.
#pragma once

#include "DeclareIntf.h"

// The folder of the plug-in's form descriptions among its resources.
inline constexpr char LevyplanFormFolder[] = ":/ent2008/forms";

// The report object of the code table's `index`.
IQvReport* NewLevyplanReport(IQvReports* reports, int index);
