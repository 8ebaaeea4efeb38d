// What the loss carry-forward schedules of the annual returns share (the 2008 return's A0400,
// the non-resident return's A0200): the entry mode in the block's first byte (0 the table typed
// as it is, 1 the table computed from the history of yearly results), the history kept as the
// description's list (one line a year, the year as its lead value), this year's entry always
// present and later years never written, the schedule's commands (why this year's result cannot
// be typed, the history page, the switch of the entry mode) and the declaration's loss commands
// that follow the mode; and the history page (HIS_I) that edits the history year by year.
#pragma once

#include "LossCarryForward.h"
#include "UnitFormReport.h"

#include <optional>

// The schedule's own commands and the declaration's loss commands (the same numbers in the
// returns that have them).
inline constexpr int LossCmdWhyNotEditable = 1;
inline constexpr int LossCmdHistory = 2;
inline constexpr int LossCmdSwitchMode = 3;
inline constexpr int DeclCmdLossHistory = 21;
inline constexpr int DeclCmdLossHistoryData = 25;
inline constexpr int DeclCmdLossSchedule = 26;

// What differs between the schedules.
struct TLossScheduleLayout {
    int ResultColumn = 0;         // description column of a year's result
    int MergedColumn = -1;        // of the loss taken over by mergers, -1 when the form has none
    int FirstRow = 0;             // sheet row of the table's first year
    // The table's form columns 2 .. CarriedColumns are computed in history entry; description
    // column n holds form column n + 1. The carry-forward's table has CarryShift columns more
    // before what the form shows from its column 3 on.
    int CarriedColumns = 0;
    int CarryShift = 0;
    QList<std::pair<int, int>> ModeCells;  // sheet (row, column) typed only in table entry
    QString MainForm;             // code of the main form that gives this year's result
    QString HistoryPage;          // code of the history page
    QString HistoryHint;          // the hint of the history command
    QString HistoryQuestion;      // asked before the history page is shown; empty: shown at once
    QString ToHistoryQuestion;    // asked before switching to history entry
    bool ShowHistoryAfterSwitch = false;  // the history page is shown once history entry is on
    // The sheet columns of the table's cells whose command is the history page (in table entry
    // the switch of the entry mode, where SwitchInTable; else none).
    int CommandFirstColumn = 0;
    int CommandLastColumn = 0;
    bool SwitchInTable = false;
    // The form columns that a typed result previews at once: their typed cells, and their
    // computed ones where PreviewComputed.
    int PreviewFirstColumn = 0;
    int PreviewLastColumn = 0;
    bool PreviewComputed = false;
};

// The hint of the command that explains why this year's result is not typed.
extern const char16_t LossHintWhyNotEditable[];

class TLossScheduleReport : public TFormReport {
public:
    TLossScheduleReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form, TLossScheduleLayout layout);

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    // In history entry the shown years' results (and merged losses) go into the history.
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // The table's cell commands, and the preview of what an edited result makes up.
    void ShowCellHelp(TQvReportData* data) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    // Col 0: the number of history entries.
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // This year's result in the history is the main form's, no entry; in history entry the table
    // follows from the history, whose other results and merged losses are the entries.
    bool HoldsEntries(TQvReportData* data) override;

    bool HistoryMode(const TQvReportData* data) const;
    void SetHistoryMode(TQvReportData* data, bool history);
    // The history of yearly results (what the history page shows and edits).
    QList<TLossYear> History(const TQvReportData* data) const;
    // The entry of a year, appended when missing: its result (unless left out) and merged loss.
    void SetHistoryYear(TQvReportData* data, int year, std::optional<TQvCurrency> result, TQvCurrency mergedLoss = 0);
    // Col 1 a year's result, Col 2 its merged loss (in table entry: what the second year made up
    // of it); Row the year, up to the declaration's.
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    void ClearHistory(TQvReportData* data);
    const TLossScheduleLayout& Layout() const { return m_layout; }

protected:
    void EnsureThisYear(TQvReportData* data);
    // In history entry: the table the history gives (the history sorted by year); else none.
    std::optional<TLossTable> CarriedTable(TQvReportData* data);
    // In history entry the whole table follows from the history.
    void BeforeCompute(TQvReportData* data) override;
    // The results of the earlier shown years as the table holds them, when history entry starts
    // on a page that is not shown (a shown one gives them through its book).
    QList<TLossYear> TypedYears(TQvReportData* data);
    // What the carry-forward's table gives a form column (2 .. CarriedColumns) of a row.
    TQvCurrency CarriedCell(const TLossTable& table, int row, int formColumn) const;
    // The declaration's loss commands and the switch follow the entry mode.
    void UpdateModeCommands(TQvReportData* data);

private:
    // The history with the shown years as the book holds them (this year's result is the main
    // form's).
    QList<TLossYear> HistoryWithBook(TQvReportData* data, TF1Book* book) const;
    void SwitchMode(TQvReportData* data);

    TLossScheduleLayout m_layout;
};

// Runs command 0 of the first instance of a report code in the declaration (shows it).
void ShowReportOfCode(TQvReportData* data, const QString& code);
// The question of the command that explains this year's result: show the main form?
void AskToShowMainForm(TQvReportData* data, const QString& mainForm);

// Whether a loss schedule's instance takes its losses from the history (the declaration offers
// its loss-history commands exactly then).
bool IsLossHistoryEntry(const TQvReportData* losses);

// The history page: a year a row, from the report year (row 4) down to 1949; column 1 the year,
// column 2 the result, and on a form with merged losses column 3 that loss and column 4 their sum.
class TLossHistoryPage : public TCustomReport {
public:
    // `losses` is the code of the loss schedule whose history the page edits.
    TLossHistoryPage(IQvReports* reports, int index, QString losses, QStringList tips = {});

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
    // Every earlier year's row has the help of the first of them, also the rows the book adds
    // below the template's for a recent year.
    QPoint GetHintCell(TQvReportData* data, TF1Book* book) override;
    // The page's tips while it is shown.
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

private:
    TQvReportData* Losses(TQvReportData* data, TLossScheduleReport** report);

    QString m_losses;
    QStringList m_tips;
};
