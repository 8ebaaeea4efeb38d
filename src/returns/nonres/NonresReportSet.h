// The report table of the non-resident annual return: the thirteen reports with their codes,
// names and ids, and the rules by which the collection type and the statement set choose the
// reports of a declaration. Nothing else knows which index a report has.
#pragma once

#include "ReportCodeTable.h"

class TCustomReport;
class IQvReports;

#include <QString>
#include <cstdint>

namespace Nonres {

inline constexpr int ReportCount = 13;
inline constexpr std::int32_t ReportIdBase = 0x20091000;

// Report indexes; the id of each is ReportIdBase + index.
enum TReportIndex : int {
    riEINFO = 0,
    riA0000 = 1,
    riA0100 = 2,
    riA0200 = 3,
    riB0000 = 4,
    riF0501 = 5,
    riF0704 = 11,
    riHIS_I = 12,
};

const TReportCodeTable& CodeTable();
inline std::int32_t ReportIdOfIndex(int index) { return ReportIdBase + index; }
// The index of an id: its low byte.
inline int ReportIndexOfId(std::int32_t id) { return id & 0xFF; }

// The statement sets: 0 none, 1 the three statements F0501-F0503, 2 the four F0701-F0704.
bool InStatementSet(int index, int set);
bool IsStatementIndex(int index);

// What the collection type ("A", "B", "C") and the statement set want of a report.
enum class TWanted { Present, Absent, AsIs };
TWanted WantedReport(int index, const QString& collectType, int statementSet);

// The report object of an index of the table.
TCustomReport* NewNonresReport(IQvReports* reports, int index);

}  // namespace Nonres
