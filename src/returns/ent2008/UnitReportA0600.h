// The foreign tax credit schedule A0600: what its description cannot say - the country column
// shown by its names and kept by its codes (typed as either, or picked from the list), and its
// checks against the main form.
#pragma once

#include "UnitFormReport.h"

class TReportA0600 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

protected:
    QString ShownText(int column, const QString& stored) const override;
    QString StoredText(int column, const QString& shown) const override;
    QStringList XmlTexts(int column, const QString& stored) const override;

private:
    // The book when the current cell is the country cell of a line of the shown instance.
    TF1Book* CountryCellBook(TQvReportData* data) const;
};
