// The report side of the schedules whose records are edited in a history dialog (A09, A12, A14):
// the dialog's declaration command on the report toolbar and as the cell action, a report action
// of index 1 that opens the dialog, and after an OK that changed the records the schedule
// computed again and the shown sheet refreshed when it is the schedule's or main form A's.
#pragma once

#include "FgnForms.h"
#include "FgnReports.h"
#include "LinesBlock.h"

#include <QBuffer>
#include <utility>

struct _xmlNode;

namespace Fgn2004 {

// The two blocks of a CopyData: the source's and the destination's, which the report allocates
// when the destination has none; both null when either instance has none.
template <class TData>
std::pair<const TData*, TData*> CopyBlocksOf(TFgnFormReport& report, TQvReportData* source, TQvReportData* dest, std::int32_t id)
{
    const TData* from = ScheduleDataOf<TData>(source, id);
    if (!from || !dest)
        return {};
    if (!ScheduleDataOf<TData>(dest, id))
        report.AllocData(dest);
    TData* to = ScheduleDataOf<TData>(dest, id);
    return to ? std::pair<const TData*, TData*>{from, to} : std::pair<const TData*, TData*>{};
}


// The records of a year list in the stream: a lines block whose lines lead with the record's
// year (a word) and end with $FFFF.
inline constexpr TLinesBlockForm YearLines{2, 0xFFFF};

// The stream block of a schedule that keeps its records twice: the declared records' lines block,
// then the audited ones' (the declared ones again until the return is confirmed).
// `writeRecord`(record, stream) writes a record, its year first, or nothing for a record that is
// not kept. Answers the bytes written.
template <class TList, class TWrite>
std::int32_t WriteYearLists(QIODevice* stream, const TList& declared, const TList& audit, bool confirmed, TWrite writeRecord)
{
    qint64 written = 0;
    for (const TList* list : {&declared, confirmed ? &audit : &declared})
        written += WriteLinesBlock(stream, YearLines, [&](QIODevice* lines) {
            for (const auto& record : *list)
                writeRecord(record, lines);
        });
    return static_cast<std::int32_t>(written);
}

// Reads that block from the report's `size` bytes into the two lists, emptied first; nothing is
// read from a block shorter than `least` bytes. `readRecord`(year, in) answers a record read
// after its year. Answers the bytes read.
template <class TList, class TRead>
std::int32_t ReadYearLists(QIODevice* stream, std::int32_t size, std::int32_t least, TList& declared, TList& audit, TRead readRecord)
{
    TBlockDevice in(stream, size);
    declared.clear();
    audit.clear();
    if (size >= least)
        for (TList* list : {&declared, &audit})
            ReadLinesBlock(&in, YearLines, [&](std::uint16_t year, TQvBinaryReader& reader) { list->append(readRecord(year, reader)); });
    return static_cast<std::int32_t>(in.pos());
}

class THistoryReport : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    void ShowReport(TQvReportData* data) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;

protected:
    // A sheet row more for the records: inserted at `row`, one of the prepared rows, so that it
    // has their look and height, the rows below (the total row) moving down.
    static void InsertPreparedRow(TF1Book* book, int row);
    // The declaration command that opens the dialog.
    virtual int DialogCommand() const = 0;
    // The dialog for the instance: true when it closed with OK on a return that may be changed.
    virtual bool ShowDialog(TQvReportData* data) = 0;
};

}  // namespace Fgn2004
