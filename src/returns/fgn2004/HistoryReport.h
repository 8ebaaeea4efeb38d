// The report side of the schedules whose records are edited in a history dialog (A09, A12, A14):
// the dialog's declaration command on the report toolbar and as the cell action, a report action
// of index 1 that opens the dialog, and after an OK that changed the records the schedule
// computed again and the shown sheet refreshed when it is the schedule's or main form A's.
#pragma once

#include "FgnForms.h"

namespace Fgn2004 {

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
