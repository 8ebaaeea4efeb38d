// The declaration kind that the returns of this generation with an edit window of their own
// build on (the enterprise annual return and the non-resident returns): the kind's data of one
// declaration (TFrameHeaderRec, which each kind extends with its own fields), its life (made,
// loaded, opened, saved, closed), the caption, the status commands, discarding and backup. Each
// kind keeps its header's own fields, its report set, its commands and its window's layout.
#pragma once

#include "UnitCustomDeclare.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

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
    TReportActionList* ReportGroups = nullptr;    // the report panel's group commands
    TReportActionList* DeclareActions = nullptr;  // the declaration's 35 commands
};

// The data of a declaration; null while it is not loaded.
TFrameHeaderRec* FrameHeaderOf(const TDeclareRec* decl);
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
    std::int32_t CloseDeclare(TDeclareRec* decl) override;
    bool SaveDeclare(TDeclareRec* decl) override;
    std::int32_t ConfirmDeclare(TDeclareRec* decl) override;
    // Filing through its dialogs: the checks' errors confirmed, the target chosen, the package
    // written there and the declared status stored.
    std::int32_t Declare(TDeclareRec* decl) override;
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

    // The edit window: made on the declaration's data, then built by the kind.
    void OpenEditWindow(TDeclareRec* decl);
    virtual void BuildEditWindow(TDeclareRec* decl) = 0;
    // The declaration's commands, made once; each runs ExecuteReportAction.
    void CreateDeclareActions(TDeclareRec* decl);
    virtual void ExecuteReportAction(TReportAction* action) = 0;

    // The status commands and discarding the changes since the last save.
    std::int32_t UndoDeclaredState(TDeclareRec* decl);
    std::int32_t UndoConfirmedState(TDeclareRec* decl);
    void DiscardChanges(TDeclareRec* decl);
    // The taxpayer's register entry, edited through the host.
    void EditTaxpayer(TDeclareRec* decl);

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
    // The declaration's caption ("2008年度企业所得税申报表").
    virtual QString DeclareCaption(const TDeclareRec* decl) const = 0;
    // The messages and statement files of the declaration added to the package; `byArea`: into
    // the subfolders of folder filing. False with the reason in *error.
    virtual bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error) = 0;
    // Whether a ZIP package carries the control manifest.
    virtual bool FilesControlManifest() const { return false; }
    // Whether the declaration is filed into a folder (else as a ZIP archive), and the archive's
    // proposed name.
    virtual bool FilesIntoFolder(const TDeclareRec* decl) const;
    virtual QString FilingArchiveName(const TDeclareRec* decl) const;
    // The parent of the kind's messages: the host's main window.
    QWidget* AppHandle() const { return m_appHandle; }

private:
    std::int32_t StatusCommand(TDeclareRec* decl, std::uint8_t required, std::uint8_t next, const QString& question);

    QString m_iconFolder;
    QWidget* m_appHandle = nullptr;
};
