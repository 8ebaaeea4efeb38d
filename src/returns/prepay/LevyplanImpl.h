// The three declaration kinds of the prepayment plug-in (the monthly and quarterly prepayment
// returns and the withholding report), served by one class. A declaration keeps all its data in
// one XML document, the declaration document:
//
//   <Levyplan Id="3002" Ver="100">
//     <Declare Id="0" CType="1" Branch="0" TransRegional="1" CWBB="1"/>   options
//     <Report Id="1110" init="1">                                         one report
//       <F7>1000</F7> ...                                                 its filled cells
//       <VarRows R1="9" Rows="12"><B9>...</B9> ...</VarRows>              a variable-row region
//     </Report>
//   </Levyplan>
//
// written compactly in GB2312, with empty texts and zero integers left out. Which reports a
// declaration has and how their cells behave come from the definitions file (LevyDefinitions.h).
#pragma once

#include "DeclareIntf.h"
#include "LevyDefinitions.h"
#include "QvlObj.h"
#include "ReportActions.h"
#include "UnitLevyplanCommon.h"
#include "XmlDoc.h"

#include <QIcon>
#include <QSet>
#include <QString>
#include <memory>

class TFilingPackage;

class TF1Book;

namespace Levyplan {

inline constexpr int DeclareCommandCount = 20;
inline constexpr int DocumentVersion = 100;
// A declaration document of a few reports takes some kilobytes; a file the user imports may not
// be larger than this.
inline constexpr qint64 MaxDocumentFileSize = qint64(16) << 20;

// Command numbers of a declaration (its TReportAction's ActionIndex).
enum TDeclareCommand {
    CmdOpen = 0, CmdSave, CmdDiscard, CmdDeclare, CmdConfirm, CmdExport, CmdImport, CmdPageSetup,
    CmdPreview, CmdPrint, CmdPrintDialog, CmdPrintAll, CmdZero, CmdExportExcel, CmdImportExcel,
    CmdProperties, CmdTaxpayer, CmdInsertRow, CmdDeleteRow, CmdRefresh,
};

// The data of one loaded declaration (PluginData of its record).
struct TDeclareDataRec {
    TXmlDocument Document;
    std::unique_ptr<TReportActionList> Actions;  // the 20 commands, made by the first UpdateWindow
    std::unique_ptr<TReportActionList> Groups;   // the report panel's group commands
    ~TDeclareDataRec();
};

// One report of a declaration: the shared record with the plug-in's own fields.
struct TVatReportData : public TQvReportData {
    TXmlNode Data = nullptr;        // the report's element in the declaration document
    TXmlNode Definition = nullptr;  // its definition in the definitions file
    std::uint16_t GroupIndex = 0;   // the report panel group that lists it
    std::uint16_t Code = 0;
    std::uint16_t FreezeCols = 0;
    std::uint16_t FreezeRows = 0;
};

TDeclareDataRec* DataOf(const TDeclareRec* decl);
inline TVatReportData* VatData(TQvReportData* data) { return static_cast<TVatReportData*>(data); }
// The records of a declaration in list order (empty while its data is not loaded).
QList<TVatReportData*> ReportRecords(const TDeclareRec* decl);
// The options element of the declaration document (null while there is none).
TXmlNode DeclareOptions(const TDeclareRec* decl);
// The taxpayer's parameter `name` as text.
QString TaxpayerParam(const TDeclareRec* decl, const QString& name);
// The window that dialogs and messages of the plug-in belong to.
QWidget* DialogParent();

class TCustomDeclare : public TQvInterfacedObject, public IQvDeclare2 {
public:
    TCustomDeclare(IQvDeclares* declares, std::int32_t code, const QString& name, std::uint8_t kind,
                   std::shared_ptr<const TDefinitions> definitions);
    ~TCustomDeclare() override;

    static TCustomDeclare* Of(const TDeclareRec* decl);
    const TDefinitions& Definitions() const { return *m_definitions; }

    // IQvDeclare
    IQvDeclares* GetDeclares() override { return m_declares; }
    IQvFramer* GetFramer() override;
    std::int32_t GetCode() override { return m_code; }
    QString GetName() override { return m_name; }
    std::uint8_t GetKind() override { return m_kind; }
    QIcon GetIcon() override { return m_icons[0]; }
    QIcon GetDeclareIcon(TDeclareRec* decl) override;
    bool AcceptsTaxpayerKind(IQvTaxpayerKind* kind) override;
    bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    std::int32_t TaxpayerChanged(TDeclareRec* decl) override;
    bool NewDeclare(TDeclareRec* decl) override;
    std::int32_t OpenDeclare(TDeclareRec* decl) override;
    std::int32_t CloseDeclare(TDeclareRec* decl) override;
    bool SaveDeclare(TDeclareRec* decl) override;
    std::int32_t LoadFromStream(TDeclareRec* decl, QIODevice* stream) override;
    std::int32_t SaveToStream(TDeclareRec* decl, QIODevice* stream) override;
    std::int32_t Declare(TDeclareRec* decl) override;
    std::int32_t ConfirmDeclare(TDeclareRec* decl) override;
    HRESULT DoAction(std::int32_t reserved, const QVariant& command) override { return E_NOTIMPL; }

    // IQvDeclare2
    IQvReports* GetReports() override { return nullptr; }
    IQvReport* FindReport(std::int32_t code) override { return nullptr; }
    std::int32_t Reserved26(const QVariant& v) override { return E_NOTIMPL; }
    std::int32_t Reserved27(const QVariant& v) override { return E_NOTIMPL; }
    std::int32_t Reserved28(const QVariant& a, const QVariant& b) override { return 0; }
    std::int32_t ImportData(TDeclareRec* decl) override;
    std::int32_t Reserved30(const QVariant& a, const QVariant& b) override { return E_NOTIMPL; }
    std::int32_t ExportData(TDeclareRec* decl) override;
    TReportAction* GetAction(TDeclareRec* decl, std::int32_t index) override;
    TQvReportData* FindReportData(TDeclareRec* decl, std::int32_t code) override { return nullptr; }
    std::int32_t GetReportDataList(TDeclareRec* decl, std::int32_t code, TReportDataList* list) override { return 0; }
    TQvReportData* GetActiveReportData(TDeclareRec* decl) override;
    void ActivateReport(TQvReportData* data) override;
    void BuildReportTree(TDeclareRec* decl, TReportGroupList* list) override;
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override;
    void AddReportNode(TDeclareRec* decl, TReportGroupRec* node) override;
    void SelectionChanged(TDeclareRec* decl) override;
    void CheckDeclare(TDeclareRec* decl, TReportExInfoList* messages) override;
    void StartEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;
    void EndEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;

    // --- the declaration document (LevyplanDocument.cpp) -----------------------------------
    void NewDocument(TDeclareRec* decl);
    void FreeDocument(TDeclareRec* decl);
    bool EnsureDataLoaded(TDeclareRec* decl, bool load);
    // The same for a command of the user, who is told when the stored data cannot be read.
    bool LoadForCommand(TDeclareRec* decl);
    // 2 for the withholding report; else the form variant of the options (0 A form, 1 B form).
    int GetFormKind(const TDeclareRec* decl) const;
    // What chooses a declaration's reports: the form kind (GetFormKind), the year of the period's
    // first day (the 2011 editions after 2011), a head office's allocation table and the
    // statements.
    struct TReportSetChoice {
        int FormKind = 0;
        int Year = 0;
        bool HeadOffice = false;
        bool Statements = false;
    };
    TReportSetChoice ReportSetChoiceOf(const TDeclareRec* decl) const;
    // The definitions of the reports of a choice, in list order.
    QList<TXmlNode> WantedReports(const TDeclareRec* decl, const TReportSetChoice& choice) const;
    // The names of the declaration's reports that a choice leaves out and that hold what the user
    // entered (TCustomReport::HoldsEntries), in list order.
    QStringList RemovedReportsHoldingEntries(const TDeclareRec* decl, const TReportSetChoice& choice) const;
    // Makes the report list agree with the definitions and the declaration's options.
    void BuildReports(TDeclareRec* decl);
    TVatReportData* AddReportData(TDeclareRec* decl, TXmlNode definition, TXmlNode stored);
    void RemoveReportData(TVatReportData* record);
    void InitReportData(TVatReportData* record);
    static void InheritReportData(TXmlNode target, TXmlNode source, TXmlNode inherited);
    void EraseCells(TVatReportData* record);
    void ApplySyncInfo(TVatReportData* record);
    static void UpgradeReportData(TVatReportData* record);
    TVatReportData* FindReportDataByCode(const TDeclareRec* decl, int code) const;

    // --- formulas (LevyplanFormulas.cpp) ----------------------------------------------------
    // Evaluates the formula lines: all of them without a changed name, else those that use the
    // changed cell and, in turn, those that use their targets. Results go into the document
    // when `writeToData` or the target report is not shown, else into the shown book.
    void ApplyDeclareFormulas(TDeclareRec* decl, const QString& changedName = QString(),
                              const QString& changedValue = QString(), bool writeToData = true);
    // The value of a cell of the declaration of the previous period ("1100!G7"); 0 without one.
    double PreviousPeriodValue(TDeclareRec* decl, const QString& reference);
    // The cells of the report `code` that the declaration's formula lines compute ("F24"): they
    // take no typing, which the next application of the lines would replace.
    QSet<QString> ComputedCells(TDeclareRec* decl, int code) const;

    // --- the edit window and commands (LevyplanCommands.cpp) -----------------------------------
    void CreateEditWindow(TDeclareRec* decl);
    void UpdateWindow(TDeclareRec* decl);
    void CreateDeclareActions(TDeclareRec* decl);
    void ExecuteDeclareAction(TReportAction* sender);
    void UpdateActionStates(TVatReportData* data);
    void UpdateRowActions(TVatReportData* data);
    void SetActionState(TDeclareRec* decl, int index, bool enabled, bool visible);
    void FillReportGroups(TDeclareRec* decl, TReportGroupList* list, const QList<int>& indexes);
    void PrintAll(TDeclareRec* decl);
    // The shown report takes the book's values back, so that what follows sees them.
    void CommitActiveBook(TDeclareRec* decl);
    bool EditProperties(TDeclareRec* decl);
    void DiscardChanges(TDeclareRec* decl);

    // --- filing and exchange (LevyplanFiling.cpp) ---------------------------------------------
    bool FileDeclaration(TDeclareRec* decl);
    // Every report's filing files into the package; false with the reason in *error.
    bool AddReportFiles(TDeclareRec* decl, TFilingPackage* package, QString* error);
    // The package as a ZIP file: the filing files with their CRC lists and the control manifest.
    bool WritePackage(TDeclareRec* decl, const QString& zipFile, QString* error);
    QString FilingTitle(const TDeclareRec* decl) const;
    bool ExportTo(TDeclareRec* decl, const QString& fileName, QString* error);
    // Replaces the declaration's document by the file's; false with the reason (nothing changed).
    bool ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error);

    // The document as written: GB2312, compact.
    QByteArray DocumentBytes(const TDeclareRec* decl) const;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    // Loads a document's bytes as the declaration's data; false (nothing changed, the reason in
    // *error) when they do not hold a declaration document that can be saved and read again.
    bool LoadDocument(TDeclareRec* decl, const QByteArray& bytes, QString* error = nullptr);

    IQvDeclares* m_declares = nullptr;
    std::int32_t m_code = 0;
    QString m_name;
    std::uint8_t m_kind = 0;
    QIcon m_icons[5];
    std::shared_ptr<const TDefinitions> m_definitions;
};

}  // namespace Levyplan
