// Schedule 1 of the B-class return, B0100 (tax incentives): its description holds the 44 lines
// with their sums, the number of employees, the total assets and the industry class. This class
// keeps the employees in step with the declaration, proposes the industry from the taxpayer's
// industry code (and follows the code while the proposal stands), shows and reads the industry as
// its text, and offers the two texts as commands.
#pragma once

#include "UnitFormReport.h"

class TReportB0100 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void AllocData(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;

    // The facts below the incentives, and the two industry classes.
    static constexpr int EmployeesLine = 45;
    static constexpr int AssetsLine = 46;
    static constexpr int IndustryLine = 47;
    static constexpr int IndustrialClass = 1;
    static constexpr int OtherClass = 2;

    // The industry class of an industry code as the taxpayer's parameter holds it (the short
    // code): 1 for mining, manufacturing and the utilities, 2 for any other industry.
    static int IndustryClassOfCode(const QString& shortCode);
    // The industry class follows the taxpayer's industry code (`shortCode`) while the schedule holds
    // the class of the code the declaration held (`heldCode`, the long code of the header): the
    // class the schedule was given, never one the user chose otherwise.
    void FollowIndustry(TQvReportData* data, const QString& heldCode, const QString& shortCode);

protected:
    void AfterCompute(TQvReportData* data) override;
};
