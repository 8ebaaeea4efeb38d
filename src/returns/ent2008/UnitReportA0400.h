// The loss carry-forward schedule A0400 and its history HIS_I. A0400 is a form description
// with two ways of entry: the table typed as it is, or the table computed from the history of
// yearly results (losses made up oldest first, for at most five years), which HIS_I edits year
// by year. This year's result comes from the main form, the amount made up this year goes back
// to it as its line 24.
#pragma once

#include "LossCarryForward.h"
#include "UnitFormReport.h"

#include <optional>

class TReportA0400 : public TFormReport {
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
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;

    // The history of yearly results (what HIS_I shows and edits).
    bool HistoryMode(const TQvReportData* data) const;
    QList<TLossYear> History(const TQvReportData* data) const;
    // The entry of a year, appended when missing: its result (unless left out) and merged loss.
    void SetHistoryYear(TQvReportData* data, int year, std::optional<TQvCurrency> result, TQvCurrency mergedLoss);
    void ClearHistory(TQvReportData* data);

protected:
    void BeforeCompute(TQvReportData* data) override;

private:
    void SetHistoryMode(TQvReportData* data, bool history);
    // The declaration's loss-history commands and this report's switch follow the entry mode.
    void UpdateModeCommands(TQvReportData* data);
    void EnsureThisYear(TQvReportData* data);
    // The history with the six shown years as the book holds them.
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
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // Every earlier year's row has the help of the first of them, also the rows the book adds
    // below the template's for a recent year.
    QPoint GetHintCell(TQvReportData* data, TF1Book* book) override;

private:
    // The loss schedule's instance of the declaration and its report.
    TQvReportData* Losses(TQvReportData* data, TReportA0400** report);
};

// Whether a loss schedule's instance takes its losses from the history (the declaration offers
// its loss-history commands exactly then).
bool IsLossHistoryEntry(const TQvReportData* a0400);
