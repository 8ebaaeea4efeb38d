// The transaction summary ACC02 of the related-party report set: the detail tables hand in their
// totals, the "other" line is typed here. What its description cannot say: the three yes/no
// questions above the grid, answered by ticks (double-click or the cell's drop-down) and kept in
// the first three bytes of the block, and their element in the body.
#pragma once

#include "UnitFormReport.h"

class TReportACC02 : public TFormReport {
public:
    using TFormReport::TFormReport;

    // The answers: 0 not answered, 1 是, 2 否 (the exemption: 1 ticked, 0 not).
    enum TQuestion { PreparedDocs = 0, DocsExempt = 1, CostSharing = 2 };
    std::uint8_t Answer(const TQvReportData* data, TQuestion question) const;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

private:
    // The shown book when the current cell is one of the question rows (2 .. 4, columns A .. F).
    TF1Book* QuestionBook(TQvReportData* data) const;
};
