// The declaration kind that the returns of this generation with an edit window of their own
// build on (the enterprise annual return and the non-resident returns): the kind's data of one
// declaration (TFrameHeaderRec, which each kind extends with its own fields), its life (made,
// loaded, opened, saved, closed), the caption, the status commands, discarding and backup. Each
// kind keeps its header's own fields, its report set, its commands and its window's layout.
#pragma once

#include "DeclareStream.h"
#include "UnitCustomDeclare.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class TFilingPackage;

// The version of the data the kinds write (that of the stream's header and of the blocks).
inline constexpr std::int32_t FrameDataVersion = 0x02000009;

// What every kind's data of one declaration holds (PluginData of its record, as this type).
struct TFrameHeaderRec {
    virtual ~TFrameHeaderRec() = default;
    std::int32_t DataVersion = FrameDataVersion;
    std::uint16_t Year = 0;
    std::uint8_t LockFlag = 0;
    QString TaxpayerName;
    QString TaxpayerId;  // at most 15 characters in the stream's header
    QString AreaCode;    // the tax office's area; it decides the filing mode
    // The stream header's own fields: the byte after the year (a kind may keep a value there),
    // the state and the free text.
    std::uint8_t Reserved = 0;
    std::uint8_t State = 0;
    QString HeaderText;
    QString CollectionType = QStringLiteral("A");  // "A" actual profit, "B" deemed profit, "C" both
    // Copied from the taxpayer while the declaration may be edited (CopyTaxpayerInfo).
    QString RegisterType;
    QString IndustryCode;
    QString InvestorArea;  // the main foreign investor's country or region
    QString Address;
    QString PostCode;
    QString AddressPhone;
    QString LegalRep;
    QString LegalRepPhone;
    QString FinanceHead;
    QString FinanceHeadPhone;
    QString Preparer;
    QString PreparerPhone;
    QString TaxAgent;
    QString AgentClerk;
    QString AgentCertNo;
    QString BankAccount;
    std::int32_t Employees = 0;
    std::int32_t ForeignEmployees = 0;
    double RegCapital = 0;
    double OpeningDate = 0;
    double TaxRegDate = 0;
    double ProductionDate = 0;
    // Options of the return.
    std::uint8_t BCollectKind = 0;    // 1 .. 3: how the deemed profit is assessed
    std::uint8_t Consolidation = 0;
    std::uint8_t RelatedParty = 0;    // 1: the related-party report set is attached
    std::uint8_t StatementsKind = 0;  // 0 no statements, 1 F0501 .. F0503, 2 F0701 .. F0704
    std::uint8_t TaxOfficeKind = 0;   // 0 the state tax office, 1 the local one
    double ReportDate = 0;            // 0: not set; the filing then takes the current date
    TReportActionList* ReportGroups = nullptr;    // the report panel's group commands
    TReportActionList* DeclareActions = nullptr;  // the declaration's 35 commands
    // Set while the data is written to leave the register (a backup, a filing package): the kind
    // then leaves out the notes that only the register keeps. Never stored.
    bool LeavingRegister = false;
};

// The data of a declaration; null while it is not loaded.
TFrameHeaderRec* FrameHeaderOf(const TDeclareRec* decl);

// While it lives, the declaration's data is written as it leaves the register (LeavingRegister).
class TLeavingRegister {
public:
    explicit TLeavingRegister(const TDeclareRec* decl) : m_header(FrameHeaderOf(decl))
    {
        if (m_header)
            m_header->LeavingRegister = true;
    }
    ~TLeavingRegister()
    {
        if (m_header)
            m_header->LeavingRegister = false;
    }
    TLeavingRegister(const TLeavingRegister&) = delete;
    TLeavingRegister& operator=(const TLeavingRegister&) = delete;

private:
    TFrameHeaderRec* m_header;
};

// What a kind puts into its window's menus and toolbars: the commands of each, CommandSeparator
// between groups. The view menu stays empty, the report toolbar holds the refresh command.
struct TCommandLayout {
    QList<int> SystemMenu;
    QList<int> EditMenu;
    QList<int> HelpMenu;
    QList<int> MainToolbar;
};

// A group of the report panel.
struct TReportGroupDef {
    QString Short;
    QString Caption;
    QString Hint;
    QChar MenuChar;
    int Image = 0;
    bool SeparatorBefore = false;  // a line before the group in the panel
};
// The kind's own header type of a declaration's data; null while it is not loaded.
template <class T>
T* FrameHeaderAs(const TDeclareRec* decl)
{
    return static_cast<T*>(FrameHeaderOf(decl));
}

class TFrameDeclare : public TCustomDeclare {
public:
    // iconFolder: the plug-in's icons of the kind, its declarations and its window's commands.
    TFrameDeclare(IQvDeclares* declares, const QString& contentResource, const QString& iconFolder);
    ~TFrameDeclare() override;

    // IQvDeclare
    std::int32_t OpenDeclare(TDeclareRec* decl) override;
    // The data stream: the 128-byte header, then a framed block per report instance. A stream
    // whose framing does not hold is refused before anything in memory changes; a record
    // stored without data stands for a declaration without reports.
    std::int32_t LoadFromStream(TDeclareRec* decl, QIODevice* stream) override;
    std::int32_t SaveToStream(TDeclareRec* decl, QIODevice* stream) override;
    std::int32_t CloseDeclare(TDeclareRec* decl) override;
    bool SaveDeclare(TDeclareRec* decl) override;
    std::int32_t ConfirmDeclare(TDeclareRec* decl) override;
    // Filing through its dialogs: the checks' errors confirmed, the target chosen, the package
    // written there and the declared status stored.
    std::int32_t Declare(TDeclareRec* decl) override;
    // What a stream says of its return, read as a load reads it: the stream is read into a
    // declaration of its own, so that the id is the cover's whole id where the cover holds it.
    TStreamMadeFor StreamMadeFor(TDeclareRec* decl, QIODevice* stream) override;
    // IQvDeclare2: backup and restore through their dialogs.
    std::int32_t ImportData(TDeclareRec* decl) override;
    std::int32_t ExportData(TDeclareRec* decl) override;
    // A typed cell that was taken marks the declaration modified.
    void EndEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;

    // The data of one declaration: loaded through the store when it is not in memory (`load`).
    bool EnsureDeclareData(TDeclareRec* decl, bool load);
    void AllocDeclareData(TDeclareRec* decl) override;
    void ReleaseDeclareData(TDeclareRec* decl) override;
    // The caption of the declaration (and of its window, with the taxpayer's name and the icon).
    void RefreshDeclareCaption(TDeclareRec* decl) override;

    // The edit window: made on the declaration's data, its menus and toolbars filled as the
    // kind's CommandLayout says, its report panel built and the first report shown.
    void OpenEditWindow(TDeclareRec* decl);
    void BuildEditWindow(TDeclareRec* decl);
    // IQvDeclare2: the declaration's commands, the report panel.
    TReportAction* GetAction(TDeclareRec* decl, std::int32_t index) override;
    void BuildReportTree(TDeclareRec* decl, TReportGroupList* list) override;
    // Refills the panel's groups of the indexes `which` (the reports sorted by id first).
    void RebuildReportGroups(TDeclareRec* decl, TReportGroupList* groups, const QList<int>& which);
    // The declaration's commands, made once; each runs ExecuteReportAction.
    void CreateDeclareActions(TDeclareRec* decl);
    // The commands' states (run on every report activation) and what each command does.
    void UpdateActionStates(TDeclareRec* decl) override;
    void ExecuteReportAction(TReportAction* action);
    // Adds and removes reports as the declaration's options want.
    virtual void ApplyReportSet(TDeclareRec* decl) = 0;
    // The details dialog of the declaration: after OK the report set is applied and the shown
    // report shown again.
    void EditProperties(TDeclareRec* decl);
    // A new declaration's data, once its period is set: the tax office (`stateTax`), the
    // taxpayer's id, the area, the A-class collection and the employees.
    void AllocNewDeclareData(TDeclareRec* decl, const QString& area, bool stateTax);
    // Clears the related-party report set after asking.
    void ClearRelatedParty(TDeclareRec* decl);

    // The status commands and discarding the changes since the last save.
    std::int32_t UndoDeclaredState(TDeclareRec* decl);
    std::int32_t UndoConfirmedState(TDeclareRec* decl);
    void DiscardChanges(TDeclareRec* decl);
    // The taxpayer's register entry, edited through the host.
    void EditTaxpayer(TDeclareRec* decl);
    // Copies the enterprise data from the taxpayer while the declaration may be edited.
    void CopyTaxpayerInfo(TDeclareRec* decl);
    // After the taxpayer changed: the enterprise data copied, the report set applied and the
    // shown report shown again; a declaration open for editing asks first about what the kind
    // follows of the register only with the user's consent (AskTaxpayerChange).
    std::int32_t TaxpayerChanged(TDeclareRec* decl) override;

    // Filing without its dialogs: writes the package to `target` (a ZIP file, or the folder in
    // folder filing). False with the reason in *error, leaving nothing at the target.
    bool WritePackage(TDeclareRec* decl, const QString& target, bool folderMode, QString* error);
    // Filing after the dialogs: the package, then the declared status.
    bool DeclareTo(TDeclareRec* decl, const QString& target, bool folderMode, QString* error);
    // The proposed name of the folder filing's dialog.
    static QString FilingFolderName(const TFrameHeaderRec* header);

    // Backup and restore without their dialogs.
    bool ExportTo(TDeclareRec* decl, const QString& fileName, QString* error);
    bool ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error);
    void AdoptTaxpayer(TDeclareRec* decl) override;
    // The proposed name of the backup dialog.
    static QString BackupFileName(const TFrameHeaderRec* header, const QDateTime& now);

protected:
    // A new, empty header of the kind's own type.
    virtual TFrameHeaderRec* NewHeaderRec() const = 0;
    // The declaration's caption ("2008年度企业所得税申报表"), and the caption of the kind's return
    // of a year, by which a restore of another year's data names the returns.
    virtual QString DeclareCaption(const TDeclareRec* decl) const = 0;
    QString YearCaption(int year) const override = 0;
    // The messages and statement files of the declaration added to the package; `byArea`: into
    // the subfolders of folder filing. False with the reason in *error.
    virtual bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error) = 0;
    // Whether a ZIP package carries the control manifest.
    virtual bool FilesControlManifest() const { return false; }
    // Whether the declaration is filed into a folder (else as a ZIP archive), and the archive's
    // proposed name.
    virtual bool FilesIntoFolder(const TDeclareRec* decl) const;
    virtual QString FilingArchiveName(const TDeclareRec* decl) const;
    // What the kind keeps of a stored header beyond what every kind keeps (the byte after the
    // year is cleared, the text dropped).
    virtual void TakeStreamHeader(TFrameHeaderRec* header, const TDeclareStreamHeader& stored) {}
    // After loading, before the caption and the taxpayer's data are refreshed; `fromBlocks`: the
    // stream held a header and blocks (else it was empty).
    virtual void StreamLoaded(TDeclareRec* decl, bool fromBlocks) {}
    // What the kind takes from the taxpayer beyond the enterprise data, at every load: before the
    // enterprise data is copied, so that it sees the enterprise data the declaration held.
    virtual void TakeFromTaxpayer(TDeclareRec* decl) {}
    // What the kind follows of the taxpayer only with the user's consent, since it may remove
    // reports holding entries; the kind keeps the answer in the declaration's data. Asked while the
    // declaration is open for editing (when its window opens, and when the taxpayer changes while
    // it is open), never in a load for another purpose (printing, filing, a status command, a
    // reload). True when the report set is to be applied again.
    virtual bool AskTaxpayerChange(TDeclareRec* decl) { return false; }
    // Runs the kind's details dialog; true when closed with OK.
    virtual bool EditDetail(TDeclareRec* decl) = 0;
    // The window's commands, the panel's groups, and the report shown first (the first one).
    virtual TCommandLayout CommandLayout() const = 0;
    virtual QList<TReportGroupDef> ReportGroupDefs() const = 0;
    virtual TQvReportData* FirstShownReport(TDeclareRec* decl);
    // Fills one group of the panel (emptied, the reports sorted by id) and its group command's
    // state; the group states on every report activation.
    virtual void FillReportGroup(TDeclareRec* decl, TReportGroupRec* group) = 0;
    virtual void UpdateGroupStates(TDeclareRec* decl) = 0;
    // The items of a group: a command (CommandSeparator: a line), the show commands of reports
    // (numbered 1..9, 0, A..Z; `separatorBefore` an id that a line sets apart).
    void AddCommandItem(TDeclareRec* decl, TReportGroupRec* group, int command, int level = 0);
    void AddShowItems(TDeclareRec* decl, TReportGroupRec* group, const QList<TQvReportData*>& reports,
                      const std::function<bool(std::int32_t)>& separatorBefore = {});
    // The ids of the loss schedule and of its history page; 0 where the kind has none.
    virtual std::int32_t LossScheduleId() const { return 0; }
    virtual std::int32_t LossHistoryId() const { return 0; }
    // Whether the kind carries out a command it made (every one unless it says otherwise).
    virtual bool CarriesOutCommand(int index) const { return true; }
    // The commands that are the kind's own (the option sets, new reports).
    virtual void RunKindCommand(TDeclareRec* decl, int index) = 0;
    // The delete command of a report instance the user added, on the shown one.
    virtual void DeleteReportInstance(TDeclareRec* decl, TQvReportData* active) = 0;
    // Asks whether to delete the instance (`cancelWord` names the button that keeps it) and frees
    // it on OK: its place in the declaration's list, -1 when it is kept.
    qsizetype FreeInstanceAsked(TQvReportData* data, const QString& cancelWord);
    // The parent of the kind's messages: the host's main window.
    QWidget* AppHandle() const { return m_appHandle; }

private:
    // What the kind takes from the taxpayer and the enterprise data, the change the kind asks
    // about (`ask`), the report set, the caption and the shown report.
    void FollowTaxpayer(TDeclareRec* decl, bool ask);
    // The shown report's grid loaded again from its data, which changed beneath it.
    void ReloadActiveBook(TDeclareRec* decl);
    // The taxpayer the stream's header `stored` names and the blocks after it, into `decl`, as a
    // load reads them.
    void ReadFramedData(TDeclareRec* decl, const TDeclareStreamHeader& stored, QIODevice* stream);
    std::int32_t StatusCommand(TDeclareRec* decl, std::uint8_t required, std::uint8_t next, const QString& question);

    QString m_iconFolder;
    QWidget* m_appHandle = nullptr;
};
