// The loss carry-forward of the A-class return, A0200, and its history HIS_I. A0200 is a form
// description with two ways of entry: the table typed as it is, or the table computed from the
// history of yearly results (losses made up oldest first, for at most five years, by the
// framework's carry-forward), which HIS_I edits year by year. This year's result comes from the
// main form, the amount made up this year goes back to it as its line 12.
#pragma once

#include "LossCarryForward.h"
#include "UnitFormReport.h"

namespace Nonres {

class TReportA0200 : public TFormReport {
public:
    using TFormReport::TFormReport;

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // Col 0: the number of history entries.
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // Col 2 .. 9 (the form's columns) of rows 1 .. 6; row 7 column 9: the total to carry forward.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // Col 1 of rows 1 .. 6: the row's year.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // Row is a year up to the declaration's: Col 1 its result, Col 2 (typed table) what the
    // second year made up of it.
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;

    bool HistoryMode(const TQvReportData* data) const;
    void SetHistoryMode(TQvReportData* data, bool history);
    QList<TLossYear> History(const TQvReportData* data) const;
    // The entry of a year, appended when missing, with its result.
    void SetHistoryYear(TQvReportData* data, int year, TQvCurrency result);
    void ClearHistory(TQvReportData* data);

protected:
    void BeforeCompute(TQvReportData* data) override;

private:
    void UpdateModeCommands(TQvReportData* data);
    void EnsureThisYear(TQvReportData* data);
    QList<TLossYear> HistoryWithBook(TQvReportData* data, TF1Book* book) const;
    void SwitchMode(TQvReportData* data);
};

class TReportHIS_I : public TCustomReport {
public:
    TReportHIS_I(IQvReports* reports, int index);

    void FreeData(TQvReportData* data) override {}
    void CopyData(TQvReportData* source, TQvReportData* dest) override {}
    std::int32_t LoadFromStream(TQvReportData*, QIODevice*, std::int32_t, std::int32_t) override { return 0; }
    std::int32_t SaveToStream(TQvReportData*, QIODevice*, std::int32_t) override { return 0; }
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;

private:
    TQvReportData* Losses(TQvReportData* data, TReportA0200** report);
};

}  // namespace Nonres
