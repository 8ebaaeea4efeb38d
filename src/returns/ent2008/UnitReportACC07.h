// The financing table ACC07 of the related-party report set: term financing with foreign and
// with domestic related parties, line by line, with their "other" totals typed directly. What its
// description cannot say: countries and currencies kept by code and shown by name (typed as
// either, or picked), the related party picked from the relations table, the check that a line
// does not both borrow and lend, the grand totals by kind, and the body.
#pragma once

#include "UnitFormReport.h"

class TReportACC07 : public TFormReport {
public:
    TReportACC07(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    // Col 0 the ratio of debt to equity investment; Col 1 .. 5 the grand totals of borrowed,
    // lent, interest expense, interest income and guarantee fee; Row is not used.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

protected:
    QString ShownText(int column, const QString& stored) const override;
    QString StoredText(int column, const QString& shown) const override;

private:
    // The book when the current cell of the shown instance is in `column` of a line row.
    TF1Book* LineCellBook(TQvReportData* data, int column) const;
    int Column(const char* name) const { return Form().ColumnOf(QLatin1String(name)); }
};
