// The bases of every declaration kind of the 2008 framework: the declaration (TCustomDeclare),
// its report list (TCustomReports) and the placeholder report that holds the blocks of a data
// stream that no report of the kind claims (TUnknownReport). Also the module-wide table of fixed
// cell texts that the reports write into their books.
#pragma once

#include "DeclareIntf.h"
#include "QvTaxpayerId.h"
#include "QvlObj.h"
#include "ReportActions.h"
#include "ReportCodeTable.h"

#include <QList>
#include <QString>
#include <functional>

class TReportAction;
class QIODevice;
class QWidget;
class IDeclareEditWindow;

// One fixed cell text of a report.
struct TCellContent {
    QString ReportCode;       // the report's code
    std::int32_t Column = 0;  // from 1
    std::int32_t Row = 0;     // from 1
    QString Text;             // line breaks as CR LF
};

// Splits the first field off a line: the line trimmed and cut at its first blank or tab, both
// parts trimmed. False when the line has no blank or tab (no further field).
bool SplitFirstWord(const QString& line, QString& first, QString& rest);
// A cell-text line "code column row 'text'" (blank or tab separated); false when a field is
// missing. The code is not checked; column and row are 0 when they are not numbers.
bool ParseCellTextLine(const QString& line, QString& code, std::int32_t& column, std::int32_t& row,
                       QString& text);

// The module-wide table of fixed cell texts, read from a GBK text resource of the plug-in
// (e.g. ":/ent2008/F1BOOK/CONTENT"). Each declaration object holds it while it lives; a missing
// resource leaves the table empty.
void LoadCellContents(const QString& resourcePath);
void FreeCellContents();
const QList<TCellContent>& CellContents();

class TCustomDeclare : public TQvInterfacedObject, public IQvDeclare2 {
public:
    // contentResource: the plug-in's cell-text resource; empty when the kind has none.
    explicit TCustomDeclare(IQvDeclares* declares, const QString& contentResource = QString());
    ~TCustomDeclare() override;

    // IQvDeclare
    IQvDeclares* GetDeclares() override { return Declares; }
    IQvFramer* GetFramer() override;
    std::int32_t GetCode() override { return Code; }
    QString GetName() override { return Name; }
    std::uint8_t GetKind() override { return PeriodKind; }
    QIcon GetIcon() override { return m_kindIcon; }
    QIcon GetDeclareIcon(TDeclareRec* decl) override;
    std::int32_t CloseDeclare(TDeclareRec* decl) override;
    HRESULT DoAction(std::int32_t reserved, const QVariant& command) override { return E_NOTIMPL; }

    // IQvDeclare2
    IQvReports* GetReports() override { return Reports; }
    IQvReport* FindReport(std::int32_t code) override;
    std::int32_t Reserved26(const QVariant& v) override { return 1; }
    std::int32_t Reserved27(const QVariant& v) override { return 1; }
    std::int32_t Reserved28(const QVariant& a, const QVariant& b) override { return 0; }
    std::int32_t Reserved30(const QVariant& a, const QVariant& b) override { return 1; }
    TQvReportData* FindReportData(TDeclareRec* decl, std::int32_t code) override;
    std::int32_t GetReportDataList(TDeclareRec* decl, std::int32_t code, TReportDataList* list) override;
    TQvReportData* GetActiveReportData(TDeclareRec* decl) override;
    void AddReportNode(TDeclareRec* decl, TReportGroupRec* node) override;
    void SelectionChanged(TDeclareRec* decl) override;
    void CheckDeclare(TDeclareRec* decl, TReportExInfoList* messages) override;
    // Makes the report the current one of its declaration's edit window: the shown one hidden,
    // the commands' states, the report shown, the declaration checked, the report's toolbar and
    // Edit menu, the caption. Nothing without a window.
    void ActivateReport(TQvReportData* data) override;
    void StartEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;
    void EndEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;

    // Prints every report through the edit-window library's print-all dialog.
    virtual void PrintAll(TDeclareRec* decl);
    // The kind's commands' enabled and visible states, and the declaration's caption (with its
    // window's caption and icon); the kinds with an edit window of their own fill them in.
    virtual void UpdateActionStates(TDeclareRec* decl) {}
    virtual void RefreshDeclareCaption(TDeclareRec* decl) {}

    // Ends the grid's edit and reads the shown report back into its data, so that what the user
    // typed is in the declaration before anything uses it (saving, filing, printing all, backing
    // up, changing the report set, closing). The book's modified mark moves to the declaration.
    // Nothing without an edit window or a shown report.
    void ReadBackActiveReport(TDeclareRec* decl);
    // The commands every kind with an edit window runs alike: page set-up, preview and printing
    // through the window, printing all, and the shown report's own commands (refresh, Excel,
    // rows). False for any other command.
    bool RunWindowCommand(TDeclareRec* decl, TReportAction* action);
    // The declaration a command of the declaration acts on; a report's own command is run by its
    // report at once (null).
    TDeclareRec* CommandDeclare(TReportAction* action);
    // A declaration as one backup file: its data stream, kept in the archive as `entryName`.
    bool WriteBackupOf(TDeclareRec* decl, const QString& fileName, const QString& taxpayerId,
                       const QString& entryName, QString* error);
    // Reads a backup file into the declaration; false for a damaged file, data the kind refuses
    // (CheckStream, or its LoadFromStream reading nothing), or data the user does not take (the
    // error then empty): another taxpayer's by the one rule (AcceptDataOfTaxpayer), or another
    // period's (another year, or another quarter or month of the year); the declaration is then
    // left as it was. Taken data carry the taxpayer's whole id and name afterwards
    // (AdoptTaxpayer), and the declaration keeps its own period (KeepOwnPeriod); the restored
    // data counts as a change until it is saved.
    bool ReadBackupInto(TDeclareRec* decl, const QString& fileName, QString* error);
    // The period a return is of: its year, and within it its quarter or month where the kind's
    // returns are of one (0 where the kind, or the data, say none).
    struct TReturnPeriod {
        int Year = 0;
        int Quarter = 0;
        int Month = 0;
    };
    // Whether data of the period `data` are of another period than the declaration's `own`: another
    // year, or another quarter or month where both say one. Data that say no year are not.
    static bool IsOtherPeriod(const TReturnPeriod& data, const TReturnPeriod& own);
    // What a data stream of the kind says of the return it holds, read as a load reads it, the
    // stream's position kept: its taxpayer's id and name, and its period. The base reads the
    // stream's header, which keeps the first 15 characters of the id and the year.
    struct TStreamMadeFor {
        TTaxpayerIdentity Taxpayer;
        TReturnPeriod Period;
    };
    virtual TStreamMadeFor StreamMadeFor(TDeclareRec* decl, QIODevice* stream);
    // The declaration's own period; the base gives its year.
    virtual TReturnPeriod DeclarePeriod(const TDeclareRec* decl) const;
    // The caption of the kind's return of `year`, as a restore of another year's data names it.
    virtual QString YearCaption(int year) const;
    // The caption of the kind's return of `period` as a restore of another period's data names it:
    // the year's caption, or the quarter or month of the year before the kind's name.
    QString PeriodCaption(const TReturnPeriod& period) const;
    // After data of another period were read into the declaration: it keeps its own period `own`
    // wherever its data hold the period (the year is the register's already).
    virtual void KeepOwnPeriod(TDeclareRec* decl, const TReturnPeriod& own) {}
    // Whether the kind takes a data stream: its framing holds, and no form of it holds an amount
    // the forms cannot compute with (the stream is read into a declaration of its own to see).
    // False with the message saying why in *error; the stream's position is kept.
    bool CheckStream(TDeclareRec* decl, QIODevice* stream, QString* error);
    // The kind's data of one declaration: made anew (empty, with an empty report list) and
    // released with the report instances. Nothing in a kind without data of its own.
    virtual void AllocDeclareData(TDeclareRec* decl) {}
    virtual void ReleaseDeclareData(TDeclareRec* decl) {}
    // After another taxpayer's backup was read: the kind's header takes this taxpayer's id and name.
    virtual void AdoptTaxpayer(TDeclareRec* decl) {}
    // Hands the declaration to the taxpayer store; false with the reason for the user when the
    // store refuses it (or there is none).
    bool StoreDeclaration(TDeclareRec* decl, QString* why);
    // Saving as a user does it: the grid read back while the declaration may be edited, then
    // stored; a refusal is told the user and false answered (the changes stay, marked unsaved).
    // Nothing for a read-only user.
    bool SaveDeclareData(TDeclareRec* decl);
    // Has the taxpayer store load the declaration's data (the kind's LoadFromStream); false when
    // `load` is not set, there is no store or the store fails. Modified is cleared.
    bool LoadThroughStore(TDeclareRec* decl, bool load);
    // Frees every report instance of the declaration, last first, and the list.
    static void FreeReportDataList(TDeclareRec* decl);
    // Frees the menu, toolbar and report-panel trees the plug-in built into the declaration's edit
    // window (their window items with them; the actions stay the plug-in's).
    static void ClearWindowTrees(TDeclareRec* decl);
    // Adds an instance of the report `id` when the declaration has none; removes all instances of
    // it. Either marks the declaration modified when it changes it.
    void EnsureReportData(TDeclareRec* decl, std::int32_t id);
    void RemoveReportData(TDeclareRec* decl, std::int32_t id);
    // The number of other declarations of this kind of the taxpayer for the same year.
    int SameYearDeclarations(TDeclareRec* decl);
    // A status command's change, stored at once: the shown report hidden, the status (and the
    // kind's lock byte: $FF when confirmed) set and the declaration stored, the report shown
    // again. When the store refuses, the old status stays and the user is told; false then.
    bool ChangeStoredStatus(TDeclareRec* decl, std::uint8_t newStatus, std::uint8_t* lockFlag);
    // After a filing package is in place at `target`: the declared status, stored; when the store
    // refuses, the status stays undeclared and false is answered with the reason in *error. The
    // shown report is shown again either way.
    bool StoreFiledStatus(TDeclareRec* decl, const QString& target, QString* error);

protected:
    void* FindInterface(const QUuid& iid) override;
    // The kind's icon (X20000) and its declarations' icons (X20001 .. X20004: normal, modified,
    // declared, confirmed) from the plug-in's icon folder, e.g. ":/ent2008/icons".
    void LoadKindIcons(const QString& folder);
    // Reads from `stream` into a declaration of its own shaped like `decl` (its taxpayer, period,
    // status and flags), which `read` is handed; then the declaration is released and the stream
    // set back where it was, so that what a file holds is looked at without touching `decl`.
    void ReadIntoTrial(TDeclareRec* decl, QIODevice* stream, const std::function<void(TDeclareRec* trial)>& read);

    IQvReports* Reports = nullptr;  // made by the kind's constructor; freed with this object
    IQvDeclares* Declares = nullptr;
    std::int32_t Code = 0;
    QString Name;
    std::uint8_t PeriodKind = 0;

private:
    bool m_holdsCellContents = false;
    QIcon m_kindIcon;
    QIcon m_declareIcons[4];
};

// The icon of a declaration among four (normal, modified, declared, confirmed).
QIcon DeclareStatusIcon(const TDeclareRec* decl, const QIcon (&icons)[4]);
// A new annual declaration covers the previous calendar year: created and changed now, the
// period 1 January to 31 December, the period key the day number of its last day.
void SetPreviousYearPeriod(TDeclareRec* decl);
// The question before the changes since the last save are dropped; true on OK.
bool AskDiscardChanges(QWidget* parent);
// The question asked when a taxpayer already has `count` annual returns of the year.
QString SameYearDeclarationQuestion(int count, const QString& taxpayer, int year);

// The edit-window library's window factory, looked up in the already loaded library (never
// loaded here); null when the library or its export is missing.
using TNewDeclareEditWindowEntry = void (*)(TDeclareRec* decl, IDeclareEditWindow** window);
TNewDeclareEditWindowEntry BindNewDeclareEditWindow();

// Shows the print-all dialog of the already loaded edit-window library (never loaded here);
// false when the library or its export is missing.
bool CallShowPrintAllDialog(TPrintItemList* list);

// Image numbers of the report commands set by the check pass.
inline constexpr int ImageReportPlain = 33;
inline constexpr int ImageReportHints = 34;
inline constexpr int ImageReportDoubts = 35;
inline constexpr int ImageReportErrors = 36;
inline constexpr int ImageReportActive = 39;
inline constexpr int ImageDeclareDeclared = 38;
inline constexpr int ImageDeclareConfirmed = 37;

// The report list of a kind; item 0 is always the placeholder. Make it with Create<T>(owner),
// which runs LoadReports once the object is complete; kinds override LoadReports, calling the
// base first and then appending their reports in index order.
class TCustomReports : public TQvInterfacedObject, public IQvReports {
public:
    template <class T = TCustomReports>
    static T* Create(IQvDeclare2* owner)
    {
        T* list = new T(owner);
        list->LoadReports();
        return list;
    }
    ~TCustomReports() override;

    std::int32_t LoadReports() override;
    std::int32_t FreeReports() override;
    IQvFramer* GetFramer() override;
    std::int32_t GetCount() override { return static_cast<std::int32_t>(Items.size()); }
    IQvDeclare2* GetDeclare() override { return Owner; }
    // Null for an index outside the list.
    IQvReport* GetItem(std::int32_t index) override;
    // The return's code table, by which the reports find their codes, names and ids.
    virtual const TReportCodeTable* CodeTable() const { return nullptr; }

protected:
    explicit TCustomReports(IQvDeclare2* owner) : Owner(owner) {}
    void* FindInterface(const QUuid& iid) override;

    QList<IQvReport*> Items;  // owned; freed last first
    IQvDeclare2* Owner = nullptr;
};

// The block that the placeholder keeps: the bytes of an unclaimed stream block, unchanged.
struct TUnknownReportBlock {
    std::int32_t BlockId = 0;
    std::int32_t Size = 0;  // bytes held (less than announced when the stream was cut short)
    QByteArray Buffer;
};

inline constexpr char16_t UnknownReportNotes[] = u"不识别报表数据";
inline constexpr char16_t UnknownReportName[] = u"不识别的报表数据";

// Stands for any block whose id no report of the kind claims; shows a blank sheet. Its
// instances join the declaration, so the blocks they hold are written back when it is saved
// and released with it.
class TUnknownReport : public TQvInterfacedObject, public IQvReport {
public:
    explicit TUnknownReport(IQvReports* reports) : Reports(reports) {}

    IQvReports* GetReports() override { return Reports; }
    IQvFramer* GetFramer() override;
    std::int32_t GetCode() override { return 0; }
    QString GetNotes() override { return QString::fromUtf16(UnknownReportNotes); }
    std::uint16_t GetFrozenCols() override { return 0; }
    std::uint16_t GetFrozenRows() override { return 0; }
    TQvReportData* CreateReportData(TDeclareRec* decl) override;
    void AllocData(TQvReportData* data) override;
    void FreeReportData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override {}
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    std::int32_t LoadFromFile(TQvReportData* data, const QString& fileName) override { return 1; }
    std::int32_t SaveToFile(TQvReportData* data, const QString& fileName, std::int32_t version) override { return 1; }
    std::int32_t Reserved20() override { return 1; }
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override { return 1; }
    std::int32_t Reserved22() override { return 1; }
    std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved) override { return 1; }
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override {}
    TReportAction* GetAction(TQvReportData* data, std::int32_t index) override;
    std::int32_t GetDataCode(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override {}
    void ReadBook(TQvReportData* data, TF1Book* book) override {}
    void CreateActions(TQvReportData* data) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override { cancel = true; }
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override { cancel = true; }
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override {}
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override {}
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override { return 0; }
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override { return 0.0; }
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override { return QString(); }
    // Records the stream id of the held block.
    void SetInteger(TQvReportData* data, std::int32_t col, std::int32_t row, std::int32_t value) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override {}
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override {}
    void Recalculate(TQvReportData* data) override {}

protected:
    void* FindInterface(const QUuid& iid) override;

    IQvReports* Reports = nullptr;
};

class IDeclareEditWindow;
// The open edit window of the instance's declaration; null when there is none.
IDeclareEditWindow* EditWindowOf(const TQvReportData* data);
// When some instance of the declaration is shown, hands the showing of `data` to the declaration
// (which hides that one first) and answers true.
bool ActivateThroughDeclaration(IQvReports* reports, TQvReportData* data);
// Joins an instance to its declaration (the list is made when the declaration has none yet).
void AttachReportData(TQvReportData* data, TDeclareRec* decl);
// Removes an instance from its declaration's list and releases its commands (helper of the
// reports' FreeReportData).
void DetachReportData(TQvReportData* data);
// The instance's command `index`, building the commands through the report on first use; null
// outside the list.
TReportAction* InstanceAction(IQvReport* report, TQvReportData* data, std::int32_t index);
// Empties (or makes) the instance's command list and adds command 0, which shows the instance
// and runs `handler`.
TReportAction* ResetInstanceActions(TQvReportData* data, std::int32_t imageIndex, QChar menuChar,
                                    const std::function<void(TReportAction*)>& handler);
