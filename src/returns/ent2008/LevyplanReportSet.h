// The report set of the 2008 return: one table says, for each report of the code table, its
// code, name and id, the report-panel group it stands in, the rule that puts it into a
// declaration, and where it goes when the declaration is filed. The report-set rules, the stream
// reader, the report panel, the print list and the filing read this table; nothing else knows
// which index a report has.
#pragma once

#include "ReportCodeTable.h"

#include <QString>
#include <cstdint>
#include <functional>

struct TDeclareHeaderRec;

inline constexpr int ReportCodeCount = 50;
inline constexpr std::int32_t ReportIdBase = 0x20090000;
// The loss-history view carries its own id, not the rule value.
inline constexpr int HisIReportIndex = 49;
inline constexpr std::int32_t HisIReportId = 0x20091031;

// The groups of the edit window's report panel, in their order; the history view stands in none.
enum class TReportPanelGroup : std::uint8_t { Enterprise = 0, Annual = 1, Related = 2, Statements = 3, Ledgers = 4, None = 255 };
inline constexpr int ReportPanelGroupCount = 5;

// What puts a report into a declaration (applied while the declaration may be edited).
enum class TReportPresence : std::uint8_t {
    Always,        // every declaration: the cover
    ClassA,        // the A-class return (collection type A or C)
    ClassAKind,    // the A-class income and cost schedules of one kind of enterprise (Variant 1..3)
    Consolidated,  // the A-class return of an enterprise paying tax on a consolidated basis
    ClassB,        // the B-class return (collection type B or C)
    RelatedParty,  // the A-class return with the related-party report
    Statements,    // the A-class return with statements of one standard (Variant 1 old, 2 new)
    Ledger,        // the A-class return; added and deleted by the user
};

struct TLevyplanReportDef {
    const char16_t* Code;
    const char16_t* Name;
    TReportPanelGroup Group;
    TReportPresence Presence;
    std::uint8_t Variant;
    // Statements: the folder of the statement's file when the filing is sorted by area.
    const char16_t* FilingFolder;
};

struct TReportPanelGroupDef {
    const char16_t* Short;
    const char16_t* Caption;
    const char16_t* Hint;
    char MenuChar;
    int Image;
    // The heading of the group's reports in the print list; null: the reports stand at the top.
    const char16_t* PrintHeading;
};

// The definition of report `index` (0..ReportCodeCount-1).
const TLevyplanReportDef& LevyplanReportDef(int index);
const TReportPanelGroupDef& ReportPanelGroupDef(TReportPanelGroup group);
// The definition of the report with that id; null for an id of no report.
const TLevyplanReportDef* LevyplanReportDefOfId(std::int32_t id);
// The code table the report list hands to the framework.
const TReportCodeTable& LevyplanCodeTable();

// Code and display name of report index 0..49; empty outside the table.
QString ReportCode(int index);
QString ReportName(int index);
// The id under which the report of that index is written: ReportIdBase + index, HIS_I apart.
std::int32_t ReportIdOfIndex(int index);
// The index of a code (exact, case-sensitive); -1 when the table has no such code.
int ReportIndexOfCode(const QString& code);
// ReportIdBase + the index of the code (the rule value, also for HIS_I); 0 for an unknown code.
std::int32_t ReportIdOfCode(const QString& code);

// Whether the presence rule wants a report in a declaration with that header: present, absent,
// or left as the user made it (the ledgers of an A-class return).
enum class TPresenceWanted { Present, Absent, AsIs };
TPresenceWanted WantedPresence(const TLevyplanReportDef& def, const TDeclareHeaderRec& header);
// The ids of the reports whose definition matches.
QList<std::int32_t> ReportIdsWhere(const std::function<bool(const TLevyplanReportDef&)>& match);
