// What the cover pages of the annual returns share: the welcome in the cell-help pane, the
// operating tips of the whole return and the check of the registration type against the region
// of the main investor.
#pragma once

#include "DeclareIntf.h"
#include "ReportChecks.h"
#include "UnitReports.h"

// Empties the edit window's cell command and shows the welcome row in its cell-help pane.
void ShowCoverWelcome(TQvReportData* data);
// The tips on editing the whole return: those on the taxpayer, the properties and the filling
// date at the head when the cover is the shown page, the others appended.
void AddCoverTips(TReportChecks& checks, bool active);
// The error when the registration type (its first digit: 1 domestic, 2 Hong Kong, Macao or
// Taiwan, 3 foreign) does not fit the investor's region (156 China; 158, 344, 446).
void CheckInvestorRegion(TReportChecks& checks, const QString& registerType, const QString& investArea);
// The tip on undoing a filing, at the head, for a declared or confirmed declaration.
void AddUndoTip(TReportChecks& checks, const TDeclareRec* decl);

// The cover page of a return: it has no block of its own (its block is the declaration's header,
// which the kind's cover writes and reads); it shows the taxpayer and the filling date, and the
// welcome in the cell-help pane.
class TCoverReport : public TCustomReport {
public:
    TCoverReport(IQvReports* reports, int index);

    void FreeData(TQvReportData* data) override { data->Block = nullptr; }
    void CopyData(TQvReportData*, TQvReportData*) override {}
    void ShowCellHelp(TQvReportData* data) override;

protected:
    // The cells of the cover, in column 2: the name, the id and the filling date.
    static constexpr int ValueColumn = 2;
    static constexpr int NameRow = 4;
    static constexpr int IdRow = 5;
    static constexpr int DateRow = 6;
    // The name and the id of the declaration's header in their cells.
    static void ShowTaxpayer(const TQvReportData* data, TF1Book* book);
};
