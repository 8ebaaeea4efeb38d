// The report objects with computations and commands of their own: the withholding report (3100),
// the branch allocation tables of the 2008 (1201) and 2011 (1211) editions, and the financial
// statements (5001-5003, 7001-7003), whose filing files follow their own templates.
#pragma once

#include "Reports.h"
#include "StreamOperation.h"

namespace Levyplan {

// The product of two amounts (times 10000) rounded to the nearest 1/10000, ties to even.
TQvCurrency MulCurrency(TQvCurrency a, TQvCurrency b);

// A report whose cells offer commands (pickers, automatic computation) in the window's cell
// toolbar; the commands are the report object's, lent to the current cell.
class TCommandReport : public TCustomReport {
public:
    TCommandReport(IQvReports* reports, int code);
    ~TCommandReport() override;

protected:
    // The window's book of a report that may be changed; null otherwise.
    static TF1Book* EditableBook(TQvReportData* data);
    TReportAction* Command(int index) const;
    // Makes a command the current cell's action (with the given children), lent to `data`.
    void OfferCommand(TVatReportData* data, int index, const QList<int>& children = {});
    void AddCommand(int index, const QString& caption, const QString& hint);

    TReportActionList m_commands;
};

class TsbbQysdsKj : public TCommandReport {
public:
    explicit TsbbQysdsKj(IQvReports* reports);
    void ShowCellHelp(TQvReportData* data) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ExecuteAction(TReportAction* sender) override;
    void WriteDetailXml(TVatReportData* data, TXmlNode root) override;

    // The filing code of an income item ("股息" "01" ... "其他" "99", anything else "06").
    static QString IncomeItemCode(const QString& item);
    // Recomputes the current row after an entry in its current cell (the rate of column K is
    // kept with five decimals and remembered for the currency of column I).
    static void ComputeRow(TF1Book* book, QString& editString);

private:
    // The picker column of a cell (3 C, 4 D, 9 I), 0 outside the detail rows.
    static int PickerColumn(TF1Book* book);
};

class TsbbQysdsHzns : public TCommandReport {
public:
    explicit TsbbQysdsHzns(IQvReports* reports, int code = 1201);
    void ShowCellHelp(TQvReportData* data) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ExecuteAction(TReportAction* sender) override;
    void WriteDetailXml(TVatReportData* data, TXmlNode root) override;

    // Computes each branch's share from its income, wages and assets; the current cell's value
    // is `entered`, every other value the book's.
    void Allocate(TF1Book* book, const QString& entered);

protected:
    // The branch rows of the filing file; the element that holds them (null without any).
    static TXmlNode WriteBranchRows(TVatReportData* data, TXmlNode root);

private:
    bool m_fixedPoint;  // the 2008 table's amounts of four decimals
};

class TsbbQysdsHzns2011 : public TsbbQysdsHzns {
public:
    explicit TsbbQysdsHzns2011(IQvReports* reports);
    void ShowCellHelp(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void WriteDetailXml(TVatReportData* data, TXmlNode root) override;

private:
    // Takes the tax to allocate from the A form of the declaration.
    void TransferFromAForm(TVatReportData* data);
};

class TCwbbReport : public TCustomReport {
public:
    TCwbbReport(IQvReports* reports, int code) : TCustomReport(reports, code) {}
    bool AddFilingFiles(TQvReportData* data, TFilingPackage* package, QString* error) override;
};

}  // namespace Levyplan
