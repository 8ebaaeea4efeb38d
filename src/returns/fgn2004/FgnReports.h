// The report base of the 2004 return. It builds on the framework's report base (instances,
// showing and hiding in the edit window, actions, cell edits, spreadsheet export and import)
// and adds what is the 2004 return's own: its report tables, the workbook templates of the
// declaration and audit views with their override files, cell hints with law articles, the
// filling-notes pages, the declaration commands that act on the shown report, the
// single-report file and the report's filing XML file.
#pragma once

#include "UnitReports.h"

#include <QBuffer>
#include <QList>
#include <QString>

class TFilingPackage;

namespace Fgn2004 {

// Declaration command numbers that the reports act on.
inline constexpr int CmdDefaultAmount = 13;
inline constexpr int CmdAllDefaultAmounts = 14;
inline constexpr int CmdExportExcel = 15;
inline constexpr int CmdImportExcel = 16;
inline constexpr int CmdInsertRow = 36;
inline constexpr int CmdDeleteRow = 37;
inline constexpr int CmdRefresh = 39;
inline constexpr int CmdFinancialStyle = 38;
inline constexpr int CmdBranchInfo = 30;
inline constexpr int CmdRateSettings = 23;
inline constexpr int CmdTaxpayerRegistration = 26;

// One cell-hint line: the cells of the declaration and of the audit view it applies to and its
// texts. A range is first column, last column, first row, last row (all 0 for none).
struct TOneContent {
    std::uint16_t Range[2][4] = {};  // [0] declaration view, [1] audit view
    QString Item;
    QString Nature;
    QString Hint;
    QString Laws;
};
// A hint line of six comma-separated fields; missing fields are empty.
TOneContent ParseCellHintLine(const QString& line);

// One law article or report description, keyed by its first field.
struct TOneTip {
    QString Key;
    QString Title;  // article citation, or the report description
    QString Text;   // article text, or the report's law keys
};
// The shared tables: law articles ("ATIPS") and report descriptions ("ALLTB") of the plug-in's
// resources, loaded once. Tests may install their own.
void SetLawTips(const QList<TOneTip>& laws, const QList<TOneTip>& reports);
// The lines of a table resource (UTF-8, or GBK as the original's), each "key,title,text".
QList<TOneTip> ParseTipLines(const QByteArray& text);
// The article texts of the keys in `refs` (";"-separated) that are not in `skip`, as HTML.
QString ExpandLawTips(const QString& refs, const QString& skip);

// Loads a workbook template into the book: the override file <program folder>/<type><name>.vts
// when it exists, else the plug-in's resource of that type and name (a report code, or a
// dialog's sheet); then the settings of every report book. False (book unchanged) when neither
// exists.
bool LoadWorkbookResource(const QString& resType, const QString& name, TF1Book* book);
// The bytes of a resource of the plug-in (":/fgn2004/…"); empty where there is none.
QByteArray ResourceBytes(const QString& path);
// The lines of a text resource (UTF-8 as the sources are written, or GBK as the original's),
// without the empty ones; the text ends at its first NUL.
QStringList ResourceLines(const QByteArray& bytes);

class TCustomReport : public ::TCustomReport {
public:
    TCustomReport(IQvReports* reports, std::int32_t code, std::uint16_t formVersion, std::uint16_t formRevision,
                  std::uint8_t nameIndex);

    QString ReportCodeText() const override;
    QString ReportDisplayName() const override;
    QString GetNotes() override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ShowCellHelp(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    std::uint32_t ReportFileMagic() const override;
    // Writes the report's filing file (or, `kind` 1, its audit file) as the file `path`: 0 written,
    // 1 the report has none or it could not be written.
    std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t kind) override;
    // Adds the report's filing file (`kind` as above) to the package as `name`; true without
    // adding one when the report has none, false with the reason in *error when it cannot be made.
    bool AddFilingFile(TQvReportData* data, TFilingPackage* package, const QString& name, std::int32_t kind,
                       QString* error);

    // The hint texts of a cell; the base looks them up in the report's hint lines.
    virtual void GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                             QString& annotation, QString& references);
    // The help of a cell as the edit window's cell pane shows it (its hints, law articles and the
    // report's description under a heading row); empty when there is none.
    QString CellHelpHtml(TQvReportData* data, int col, int row);
    // The declaration's period was changed in its details: a report that holds the period
    // takes the new one.
    virtual void PeriodChanged(TQvReportData* data) {}
    virtual void ApplyDefaultAmount(TQvReportData* data, TF1Book* book) {}
    virtual void ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book) {}

    // The enterprise information page of the instance's declaration.
    TQvReportData* FindInfoReportData(TQvReportData* data);
    // Shows the declaration's command 14 (all declared amounts from the book amounts), enabled
    // while the return may be changed: what every report whose declared amounts default to its
    // book amounts does when it is shown.
    void OfferAllDefaultAmounts(TQvReportData* data);
    // Replaces the report's hint lines (they come from its "CELLHINT" resource).
    void SetCellHints(const QList<TOneContent>& hints) { CellHints = hints; }

protected:
    // Appends the declaration's commands to the report toolbar of the shown instance (0: a
    // separator).
    void AddToolbarCommands(TQvReportData* data, std::initializer_list<int> commands);
    // The declaration's command the edit window offers for the current cell.
    void SetCellCommand(TQvReportData* data, int command);
    // The declaration's delete command of a kind of record the user removes: the shown record
    // offers it, enabled when `enabled` and captioned "删除 " with the record's name; hiding the
    // record gives the command its own caption back.
    void OfferRemoveCommand(TQvReportData* data, int command, bool enabled);
    void WithdrawRemoveCommand(TQvReportData* data, int command);

    QList<TOneContent> CellHints;
};

// Reports whose declared amounts can be filled from the book amounts: showing one offers the
// declaration's command 14.
class TCustomHadDefaultReport : public TCustomReport {
public:
    using TCustomReport::TCustomReport;
    void ShowReport(TQvReportData* data) override;
};

// A report whose schedule is not built yet: it shows its template and keeps its block byte for
// byte, so that nothing of a declaration is lost. It takes nothing over from the previous year:
// what a schedule carries forward is the schedule's own rule.
class TBlockReport : public TCustomReport {
public:
    using TCustomReport::TCustomReport;
    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    // A block of nothing but zero bytes holds nothing.
    bool HoldsEntries(TQvReportData* data) override;
    // The block's bytes (empty for an instance without data, or of a report not kept as bytes);
    // setting them does nothing to another report's instance.
    static QByteArray BlockBytes(const TQvReportData* data);
    static void SetBlockBytes(TQvReportData* data, const QByteArray& bytes);
};

// A report kept as its block of which a declaration holds records that the user adds and
// removes: a shown record enables the declaration's delete command of its kind, captioned with
// the record's name; hiding it gives the command its own caption back.
class TRemovableReport : public TBlockReport {
public:
    TRemovableReport(IQvReports* reports, std::int32_t code, std::uint8_t nameIndex, int deleteCommand,
                     std::uint16_t formVersion = 0, std::uint16_t formRevision = 0)
        : TBlockReport(reports, code, formVersion, formRevision, nameIndex), m_deleteCommand(deleteCommand)
    {
    }
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    // Whether the record may be removed at all; the edit rights aside.
    virtual bool MayRemove(TQvReportData* data) { return true; }

private:
    int m_deleteCommand;
};

// Reads up to `size` bytes of a block; fewer when the stream ends first.
QByteArray ReadBlockBytes(QIODevice* stream, std::int32_t size);
// A report's block of the data stream as a device of its own, open for reading: the bytes
// ReadBlockBytes gives, so that no reader passes the block's end.
class TBlockDevice : public QBuffer {
public:
    TBlockDevice(QIODevice* stream, std::int32_t size);
};

}  // namespace Fgn2004
