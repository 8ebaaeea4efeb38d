// The ledger schedules (台账): attachments of the return that the user adds through the
// add-ledger dialog, one instance per item and as many as needed, and deletes with the
// declaration's delete command. Each grid is a form description; what they share beyond a form
// report is here: the delete command naming the shown instance, the two ledger hints, and an
// instance titled by its item.
#pragma once

#include "UnitFormReport.h"

class TLedgerReport : public TFormReport {
public:
    using TFormReport::TFormReport;

    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

    // The title of an instance whose item is named `item`: the ledger's name when the item is
    // empty.
    QString InstanceTitle(const QString& item) const;

protected:
    void AfterCompute(TQvReportData* data) override;

private:
    // The item's text cell: the first text entry cell of the form's lines; Line 0 when none.
    TFormCellRef ItemCell() const;
};

// The ledger of one investment, S0009: a line's shares or ratio show as a number when they are
// above 1 or at most 0.000001 (a count of shares), else as a percentage, both to six decimals.
// A number typed counts by its size as written, whatever the cell shows: "2" is two shares, "1"
// the whole holding (100 %), "0.4" and "40%" a ratio of 40 %.
class TReportS0900 : public TLedgerReport {
public:
    using TLedgerReport::TLedgerReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ShowCellHelp(TQvReportData* data) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;

    // The number format of a shares-or-ratio cell holding `value`.
    static QString SharesFormat(double value);

private:
    // Gives each row of the list the format of what its cell holds, or for the cell being edited,
    // of the number `typed` reads as written, before the sheet reads it by that format; a ratio
    // typed is then written in per cent, which that format reads as the same number.
    void FormatShares(TQvReportData* data, TF1Book* book, QString* typed = nullptr);
};
