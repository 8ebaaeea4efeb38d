// The tax incentives A0500: what its description cannot say - the employee count kept in step
// with the declaration, the industry (a text in the grid, with its drop-down in the cell button
// and a question for any other text), the defaults of a new schedule and its checks.
#pragma once

#include "UnitFormReport.h"

class TReportA0500 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void AllocData(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;

protected:
    bool ReadsBack(TQvReportData* data, const TFormCellRef& ref) override;
    void AfterCompute(TQvReportData* data) override;
};
