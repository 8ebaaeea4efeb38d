// The base of every report (schedule): one object serves all instances of its code, binds a
// shown instance to the edit window's book, writes the fixed cell texts, shows the report's
// notes and the help of the current cell, and reads and writes the single-report file. Three
// variants switch the row and ledger commands of the declaration.
#pragma once

#include "DeclareIntf.h"
#include "QvlObj.h"
#include "ReportActions.h"
#include "ReportCodeTable.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class TF1Book;
struct TTemplateLoad;

// Magic and format value of the single-report file (and magic of the declaration data stream).
inline constexpr std::uint32_t DataStreamMagic = 0xADADBCBC;
inline constexpr std::uint32_t ReportFileFormat = 0x02000001;

// Command numbers of the declaration that the reports act on.
inline constexpr int CmdRefreshReport = 15;
inline constexpr int CmdExportExcel = 16;
inline constexpr int CmdImportExcel = 17;
inline constexpr int CmdInsertRow = 18;
inline constexpr int CmdDeleteRow = 19;
inline constexpr int CmdDeleteLedger = 32;

// The template folder of this plug-in's reports in its resources (e.g. ":/ent2008/F1BOOK").
void SetReportTemplateFolder(const QString& resourceFolder);
QString ReportTemplateFolder();
// The folder of override templates: "F1BOOK" in the program folder.
QString ReportOverrideFolder();

// The fixed settings of every report book (no edit bar, no sheet tabs, headers and colours),
// taking typing on a white ground: a read-only report sets its own after loading its book.
void ApplyReportBookSettings(TF1Book* book);

// Loads the template of a report code into the book (an override file in the program folder's
// template folder first, else the resource) and applies the settings every report book has. A
// broken override file is reported and the built-in template used. False when neither exists;
// the book is then left as it was and no settings are applied.
bool LoadReportWorkbook(const QString& resourceFolder, const QString& code, TF1Book* book);

class IDeclareEditWindow;
// Empties the edit window's cell action item (its children with their items).
void ClearCellActionItem(IDeclareEditWindow* window);

class TCustomReport : public TQvInterfacedObject, public IQvReport {
public:
    explicit TCustomReport(IQvReports* reports) : Reports(reports) {}

    // IQvReport: plain operations of the base.
    IQvReports* GetReports() override { return Reports; }
    IQvFramer* GetFramer() override { return Framer; }
    std::int32_t GetCode() override { return Code; }
    QString GetNotes() override;
    std::uint16_t GetFrozenCols() override { return FrozenCols; }
    std::uint16_t GetFrozenRows() override { return FrozenRows; }
    TQvReportData* CreateReportData(TDeclareRec* decl) override;
    void FreeReportData(TQvReportData* data) override;

    // IQvReport: the virtual operations with their base behaviour.
    void AllocData(TQvReportData* data) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override {}
    std::int32_t LoadFromFile(TQvReportData* data, const QString& fileName) override;
    std::int32_t SaveToFile(TQvReportData* data, const QString& fileName, std::int32_t version) override;
    std::int32_t Reserved20() override { return 1; }
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override { return 1; }
    std::int32_t Reserved22() override { return 0; }
    std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved) override { return 1; }
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    TReportAction* GetAction(TQvReportData* data, std::int32_t index) override;
    std::int32_t GetDataCode(TQvReportData* data) override { return Code; }
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override {}
    void CreateActions(TQvReportData* data) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    // A value the edit window already refused (a date it cannot read) stays refused: nothing of
    // it may reach the report.
    void EndEdit(TQvReportData*, QString&, bool&) override {}
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override {}
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override { return 0; }
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override { return 0.0; }
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override { return QString(); }
    void SetInteger(TQvReportData* data, std::int32_t col, std::int32_t row, std::int32_t value) override {}
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override {}
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override {}
    void Recalculate(TQvReportData* data) override {}
    // FreeData, CopyData, LoadFromStream and SaveToStream belong to each report.

    // Commands that are not in the interface.
    virtual void ExportExcel(TQvReportData* data);
    virtual bool ImportExcel(TQvReportData* data);
    virtual void InsertRow(TQvReportData* data, TF1Book* book) {}
    virtual void DeleteRow(TQvReportData* data, TF1Book* book) {}
    virtual bool ReadExcelFile(const QString& fileName, TQvReportData* data) { return false; }
    // The cell whose help applies: (column, row); the book's current cell in the base.
    virtual QPoint GetHintCell(TQvReportData* data, TF1Book* book);
    // The magic number of the single-report file (the framework's data stream magic).
    virtual std::uint32_t ReportFileMagic() const { return DataStreamMagic; }
    // Whether the instance holds what the user entered, which would be lost with it: the base
    // compares what it writes into the data stream with what a new instance of the report in the
    // same declaration writes; a report that also keeps what it computes there says which of its
    // values are entries.
    virtual bool HoldsEntries(TQvReportData* data);

    // The report's code text and display name: from its return's code table by CodeIndex.
    virtual QString ReportCodeText() const;
    virtual QString ReportDisplayName() const;
    // The code table of the report list the report belongs to; null without one.
    const TReportCodeTable* CodeTable() const;
    // Sets CodeIndex and the id (Code) that the code table gives the index.
    void SetCodeIndex(int index);

    // Support for the subclasses.
    bool IsReadOnly(const TQvReportData* data) const;
    bool IsConfirmed(const TQvReportData* data) const;
    std::uint16_t GetYear(const TQvReportData* data) const;
    TQvReportData* FindReportData(TQvReportData* data, std::int32_t code);
    std::int32_t GetReportDataList(TQvReportData* data, std::int32_t code, TReportDataList* list);
    void ApplyCellTexts(TF1Book* book);
    // The owning declaration kind and one of its commands for the instance's declaration.
    IQvDeclare2* OwnerDeclare() const;
    TReportAction* DeclareAction(TQvReportData* data, int index) const;
    // The instance a report command acts on: the declaration's shown one. An instance's show
    // command activates its instance and leaves nothing more to do (null).
    TQvReportData* CommandTarget(TReportAction* sender);
    // Runs a window command on the shown instance (CmdRefreshReport .. CmdDeleteRow, by these
    // numbers; a kind of other numbers names its command by them).
    void RunWindowCommand(TReportAction* sender, TQvReportData* active, int command);
    // The shown instance's own toolbar items: each command followed by a separator, after the
    // items every report has (HideReport takes them off again). Nothing without an edit window.
    static void AddToolbarCommands(const TQvReportData* data, std::initializer_list<TReportAction*> commands);
    // The edit window's book while the instance's declaration has a window, else null.
    static TF1Book* WindowBook(const TQvReportData* data);

protected:
    void* FindInterface(const QUuid& iid) override;

    IQvReports* Reports = nullptr;
    IQvFramer* Framer = nullptr;
    std::int32_t Code = 0;
    std::uint16_t FrozenCols = 0;
    std::uint16_t FrozenRows = 0;
    std::uint8_t CodeIndex = 0;
};

// A new instance of a report in a declaration, standing in no report list: what a change would
// put back, to compare an instance with. Freed with the object.
class TNewReportInstance {
public:
    TNewReportInstance(TCustomReport* report, TDeclareRec* decl);
    ~TNewReportInstance();
    TNewReportInstance(const TNewReportInstance&) = delete;
    TNewReportInstance& operator=(const TNewReportInstance&) = delete;
    TQvReportData* Data() { return &m_data; }

private:
    TCustomReport* m_report;
    TQvReportData m_data;
};

// Whether removing the instance would lose what the user entered (HoldsEntries); an instance of a
// report of another kind keeps what it holds.
bool InstanceHoldsEntries(TQvReportData* data);
// The names of the declaration's instances that `removed` picks and that hold what the user
// entered (InstanceHoldsEntries), in list order: what the question before a change that removes
// them names.
QStringList ReportsHoldingEntries(const TDeclareRec* decl, const std::function<bool(TQvReportData*)>& removed);

// A report whose instance block is a `Block` of its own: a new one made (value-initialised) with
// the instance, freed with it and copied whole (onto an instance without one, after making it).
template <class Block, class Base = TCustomReport>
class TBlockDataReport : public Base {
public:
    using Base::Base;

    // The instance's block; null for no instance or none made.
    static Block* DataOf(const TQvReportData* data) { return data ? static_cast<Block*>(data->Block) : nullptr; }

    void AllocData(TQvReportData* data) override
    {
        Base::AllocData(data);
        if (data)
            data->Block = new Block();
    }
    void FreeData(TQvReportData* data) override
    {
        if (!data)
            return;
        delete DataOf(data);
        data->Block = nullptr;
    }
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        const Block* from = DataOf(source);
        if (!from || !dest)
            return;
        if (!DataOf(dest))
            AllocData(dest);
        if (from != DataOf(dest))
            *DataOf(dest) = *from;
    }
};

// The report of a code whose schedule is not built yet: it shows its template and keeps its
// stream block byte for byte, so that stored data pass through unchanged.
class TKeptBlockReport : public TBlockDataReport<QByteArray> {
public:
    // `index` is the report's index in the code table.
    TKeptBlockReport(IQvReports* reports, int index);
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
};

// Reports whose rows the user adds and deletes.
class TCustomRowResizeReport : public TCustomReport {
public:
    using TCustomReport::TCustomReport;
    void ShowReport(TQvReportData* data) override;
};

// Deletes the row after a section's first row `first` from the book, the contents (`columns`) of
// the rows down to the cursor's row `row` first moved up onto it (or the cursor's row moved down),
// so that the row under the cursor is the one that goes.
void DeleteSectionRow(TF1Book* book, int first, int row, const std::vector<int>& columns);

// What a ledger (a report the user adds and deletes as a whole) does, whatever its class: while
// it is shown the declaration's delete command names it (enabled when it may be changed), and
// back to its plain caption, disabled, when it is hidden; while shown, its two operation hints
// head the message list.
void ShowLedgerCommand(TCustomReport* report, TQvReportData* data);
void HideLedgerCommand(TCustomReport* report, TQvReportData* data);
void AddLedgerHints(TQvReportData* data, TReportExInfoList* messages);

// Ledger reports that the user adds and deletes as a whole.
class TCustomSSReport : public TCustomReport {
public:
    using TCustomReport::TCustomReport;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
};

// Ledger reports with rows.
class TCustomSSRowReport : public TCustomSSReport {
public:
    using TCustomSSReport::TCustomSSReport;
    void ShowReport(TQvReportData* data) override;
};

// Enables the row commands of the instance's declaration exactly when it may be edited.
void EnableRowCommands(TCustomReport* report, TQvReportData* data);
