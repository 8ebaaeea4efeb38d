// What the cover pages of the annual returns share: the welcome in the cell-help pane, the
// operating tips of the whole return and the check of the registration type against the region
// of the main investor.
#pragma once

#include "DeclareIntf.h"
#include "ReportChecks.h"
#include "UnitReports.h"

#include <initializer_list>
#include <optional>

struct TFrameHeaderRec;
class QIODevice;

// Empties the edit window's cell command and shows the welcome row in its cell-help pane.
void ShowCoverWelcome(TQvReportData* data);
// What the report shown in the edit window lets the user type besides amounts: dates,
// percentages (none while no report is shown).
struct TTypedKinds {
    bool Dates = false;
    bool Percents = false;
};
TTypedKinds ShownTypedKinds(const TDeclareRec* decl);
// The tips on editing the whole return: those on the taxpayer, the properties and the filling
// date at the head when the cover is the shown page, the others appended; those on typing dates
// and percentages only while the shown report has such cells to type.
void AddCoverTips(TReportChecks& checks, bool active, TTypedKinds typed);
// The error when the registration type (its first digit: 1 domestic, 2 Hong Kong, Macao or
// Taiwan, 3 foreign) does not fit the investor's region (156 China; 158, 344, 446).
void CheckInvestorRegion(TReportChecks& checks, const QString& registerType, const QString& investArea);
// The tip on undoing a filing, at the head, for a declared or confirmed declaration.
void AddUndoTip(TReportChecks& checks, const TDeclareRec* decl);

// The cover's block as every kind writes it: the header's enterprise fields, the six option
// bytes the kind keeps after the employees, the dates, the tax office, the bytes the kind keeps
// before the area (`beforeArea`), the area and the whole id (the fixed field at the head keeps 15
// characters of it; older readers never reach the whole one).
void WriteCoverFields(QIODevice* stream, const TFrameHeaderRec& header, std::initializer_list<std::uint8_t> options,
                      std::initializer_list<std::uint8_t> beforeArea);
// Reads them back. A block written before the area existed ends after `beforeArea`: the area
// is then `areaOfTaxpayer`, or stays as it is when there is none.
void ReadCoverFields(QIODevice* stream, TFrameHeaderRec& header, std::initializer_list<std::uint8_t*> options,
                     std::initializer_list<std::uint8_t*> beforeArea, const std::optional<QString>& areaOfTaxpayer);

// The cover page of a return: it has no block of its own (its block is the declaration's header,
// which the kind's cover writes and reads); it shows the taxpayer and the filling date, and the
// welcome in the cell-help pane; its checks are the tips of the whole return, the registration
// type against the investor's region, the kind's own and the tip on undoing a filing.
class TCoverReport : public TCustomReport {
public:
    // Whether the filling date is shown when it is not set (0).
    enum class TUnsetDate { Shown, Left };
    TCoverReport(IQvReports* reports, int index, TUnsetDate unsetDate = TUnsetDate::Shown);

    void FreeData(TQvReportData* data) override { data->Block = nullptr; }
    void CopyData(TQvReportData*, TQvReportData*) override {}
    void ShowCellHelp(TQvReportData* data) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    // The kind's block of the declaration's header.
    virtual void WriteBlock(const TQvReportData* data, QIODevice* stream) = 0;
    // The kind's own checks of the cover.
    virtual void AddKindChecks(TReportChecks& checks, const TQvReportData* data) {}

    // The cells of the cover, in column 2: the name, the id and the filling date.
    static constexpr int ValueColumn = 2;
    static constexpr int NameRow = 4;
    static constexpr int IdRow = 5;
    static constexpr int DateRow = 6;
    // The name and the id of the declaration's header in their cells.
    static void ShowTaxpayer(const TQvReportData* data, TF1Book* book);

private:
    TUnsetDate m_unsetDate;
};
