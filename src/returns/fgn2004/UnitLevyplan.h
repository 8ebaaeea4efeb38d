// The annual return of foreign-invested enterprises and foreign enterprises on the 2004 forms:
// the declaration kind 2004 (TLevyplanDecalre), its report list (TLevyplanReports) and the kind's
// own data of one declaration (TDeclareHeaderRec).
#pragma once

#include "DeclareBackup.h"
#include "FgnConst.h"
#include "ReportActions.h"
#include "SheetTypes.h"
#include "UnitCustomDeclare.h"

#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Fgn2004 {

struct TRepEINFOData;

inline constexpr int DeclareActionCount = 40;
// The highest number of a return among several of its year (the ninth return).
inline constexpr int MaxSequence = 8;
inline constexpr int ReportGroupCount = 7;

// The kind's data of one loaded declaration (PluginData of its record).
struct TDeclareHeaderRec {
    std::uint32_t DataVersion = Fgn2004::DataVersion;
    std::uint16_t Year = 0;
    std::uint8_t Reserved = 0;
    std::uint8_t LockFlag = 0;
    std::uint8_t State = 0;
    QString TaxpayerName;
    QString TaxpayerId;
    QString CollectionType = QStringLiteral("A");
    std::uint8_t Consolidated = 0;
    QByteArray Reserved26;
    TReportActionList* GroupActions = nullptr;
    TReportActionList* Actions = nullptr;
    std::uint8_t Sequence = 0;
    // Set while the declaration is read from its stream: the summary of establishments (A10),
    // which every establishment's schedule has compute again, is worked out once at the end.
    bool Loading = false;
    // The taxpayer's edition (GetAreaMode + 1) for which the user chose to keep the reports that
    // the report set no longer has but that hold what the user entered; 0 while none are kept.
    // The register's copy of the data stream keeps it after the end marker.
    std::uint8_t KeptForEdition = 0;
    // The fields of the declaration record that the properties change, as the register holds
    // them: the register's data read again (changes discarded) brings them back with the reports.
    struct TStoredRecord {
        double SB = 0, SE = 0, DT = 0, AT = 0;
        std::int32_t ST = 0, Flags = 0;
    };
    std::optional<TStoredRecord> Stored;
};

TDeclareHeaderRec* HeaderOf(const TDeclareRec* decl);

// The taxpayer id as the data stream's header stores it: its first 15 characters, within 15
// bytes, so that the hyphen and the sequence number after it always fit the field. The id whole
// is the enterprise page's.
QString StoredTaxpayerId(const QString& id);
// The id and the number of the header's id field as it was read: a field of 17 bytes holds the
// id in its first 15 and the number in its last (1 when that is no digit); any other field is the
// id alone.
std::pair<QString, std::uint8_t> SplitTaxpayerIdField(const QString& text);
// The return's id as a load takes it from the header's field and the enterprise page: the page's
// whole id where the field keeps what it stores of it, else the field's own (a page naming another
// id is damaged).
QString LoadedTaxpayerId(const QString& fieldId, const QString& pageId);
// What a data stream (its framing checked) says of the return it holds, read as a load reads it:
// the one reader of a return file's header and enterprise page, for the return's restore and
// audit result, the register's restore and the previous version's files.
struct TStreamReturn {
    std::int32_t Version = 0;
    int Year = 0;              // the header's
    std::uint8_t Sequence = 0; // the number among the year's returns
    QString FieldId;           // the id as the header's field keeps it
    QString TaxpayerId;        // the whole id (LoadedTaxpayerId)
    QString CollectionType;
    QString TaxpayerName;      // the header's
    std::shared_ptr<const TRepEINFOData> Page;  // the enterprise page; null where the stream has none
    // The taxpayer the return was made for, as the one rule compares it: the whole id, and the
    // header's name (the page's where the header has none).
    TTaxpayerIdentity Taxpayer() const;
    // Whether the id is the page's, so that it is not only what the header's field keeps of it.
    bool PageCarriesId() const;
};
TStreamReturn StreamReturnOf(const QByteArray& stream);
// The enterprise page among a data stream's blocks, read with the stream at its first block;
// false where the stream holds none.
bool ReadStreamPage(QIODevice* in, std::int32_t version, TRepEINFOData* page);
// The data stream with the number `sequence` in its header, the stored id and all else as they
// were.
QByteArray StreamWithSequence(QByteArray stream, std::uint8_t sequence);

// The report list: the placeholder and the eighty reports in table order.
class TLevyplanReports : public TCustomReports {
public:
    explicit TLevyplanReports(IQvDeclare2* owner) : TCustomReports(owner) {}
    std::int32_t LoadReports() override;
};

class TLevyplanDecalre : public TCustomDeclare {
public:
    explicit TLevyplanDecalre(IQvDeclares* declares);
    ~TLevyplanDecalre() override;

    // IQvDeclare
    bool AcceptsTaxpayerKind(IQvTaxpayerKind* kind) override;
    bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) override;
    // The return is offered to enterprises invested from Hong Kong, Macao or Taiwan (registration
    // types 2xx) and to foreign-invested ones (3xx).
    static bool OffersRegisterType(const QString& type);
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
    HRESULT DoAction(std::int32_t reserved, const QVariant& command) override;

    // IQvDeclare2
    std::int32_t ImportData(TDeclareRec* decl) override;
    std::int32_t ExportData(TDeclareRec* decl) override;
    TReportAction* GetAction(TDeclareRec* decl, std::int32_t index) override;
    void ActivateReport(TQvReportData* data) override;
    void BuildReportTree(TDeclareRec* decl, TReportGroupList* list) override;
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override;
    void EndEdit(TDeclareRec* decl, QString& editString, bool& cancel) override;

    // Loaded data of a declaration.
    bool EnsureDeclareData(TDeclareRec* decl, bool load);
    void InitDeclareHeader(TDeclareRec* decl);
    void FreeDeclareData(TDeclareRec* decl);
    void RefreshCaption(TDeclareRec* decl);
    void DiscardChanges(TDeclareRec* decl);
    // A stream that is no declaration of this kind, or whose blocks run past its end, is refused
    // with the reason before anything is released.
    static bool CheckStream(QIODevice* stream, QString* error);

    // Report set and report panel. The reports a declaration has follow its type, consolidation
    // and year (and its taxpayer's edition): RefreshReportSet makes and removes them, in the
    // order of ReportSetSteps; ReportsRemovedBy tells beforehand which of its reports a new type,
    // consolidation or year would remove. A report that holds what the user entered goes only
    // when the user agreed: the properties ask before their change; any other change (the
    // register's, data read in) keeps it (KeptReports) until the declaration is open for editing,
    // where SettleKeptReports asks, once for each edition of the taxpayer.
    struct TReportSetKey {
        QString Type;  // "A", "B" or "C"
        bool Consolidated = false;
        int Year = 0;
        std::optional<int> Area;  // the taxpayer's edition (GetAreaMode) when not given
    };
    struct TReportSetStep {
        int Index;
        bool Present;
    };
    QList<TReportSetStep> ReportSetSteps(TDeclareRec* decl, const TReportSetKey& key);
    static TReportSetKey ReportSetKeyOf(TDeclareRec* decl);
    // The reports the change to `key` removes whatever the taxpayer's edition.
    TReportDataList ReportsRemovedBy(TDeclareRec* decl, const TReportSetKey& key);
    TReportDataList KeptReports(TDeclareRec* decl);
    // `agreed`: the user agreed to the removal of what ReportsRemovedBy names. The caller read
    // the shown sheet back before its change (a sheet read here could be older than the data).
    void RefreshReportSet(TDeclareRec* decl, bool agreed = false);
    void SettleKeptReports(TDeclareRec* decl);
    void EnsureReport(TDeclareRec* decl, int index);
    // Removes the records of the report that `goes` names (all by default).
    void RemoveReport(TDeclareRec* decl, int index, const std::function<bool(TQvReportData*)>& goes = [](TQvReportData*) { return true; });
    void RebuildWindowCommands(TDeclareRec* decl);
    int GetFinancialStyle(TDeclareRec* decl);
    void SetFinancialStyle(TDeclareRec* decl, int style);
    // The declaration's statements that applying `style` removes.
    TReportDataList StatementsOutsideStyle(TDeclareRec* decl, int style);
    static int CountRelatedReports(TDeclareRec* decl);
    static int CountFilingRecords(TDeclareRec* decl);
    void RefreshReportGroups(TDeclareRec* decl, TReportGroupList* groups, const QList<int>& numbers);

    // Commands.
    static QString ActionCaption(int index);
    static QString ActionHint(int index);
    void CreateDeclareActions(TDeclareRec* decl);
    void BuildEditWindowCommands(TDeclareRec* decl);
    void UpdateActionStates(TDeclareRec* decl);
    void ExecuteDeclareAction(TReportAction* action);
    void RunReportAction(TQvReportData* data, int index);
    void DeleteReportData(TQvReportData* data);
    void AddFilingRecord(TDeclareRec* decl);
    void AddRelatedReport(TDeclareRec* decl);
    void ShowRelatedPartyInfo(TDeclareRec* decl);
    void ChangeFinancialStyle(TDeclareRec* decl);
    void ShowDeclarationDetails(TDeclareRec* decl);
    // The form on the screen as a dialog's command begins, what was typed into it read back,
    // and the user's place on it: the active cell, the selected ranges, the first row and column
    // in view and the heading rows and columns frozen above and left of them.
    struct TShownForm {
        TQvReportData* Report = nullptr;
        int Row = 1, Col = 1, TopRow = 1, LeftCol = 1, FixedRows = 0, FixedCols = 0;
        std::vector<TF1RangeRef> Selection;
    };
    TShownForm ReadBackShownForm(TDeclareRec* decl);
    // The one step by which what a dialog changed in the forms (the enterprise's rates, the
    // period, the registration, the establishments) reaches the screen, at the end of a command
    // that began with ReadBackShownForm. The sheet is loaded from the data, so that it shows the
    // change at once and nothing stale is read back over it, and `report` (the form shown when the
    // command began, when not given or no longer part of the return; else the one on the screen)
    // is shown again with the checks made anew. Loading a sheet begins it at its top, and showing
    // a form freezes its headings as the window's setting says: the form the command began on,
    // shown again, is put back to the user's place on it, its headings frozen as they were (a
    // sheet the form loaded itself, after reading a workbook, has its template's).
    void ShowChangedForms(TDeclareRec* decl, const TShownForm& shown, TQvReportData* report = nullptr);

    // The data file of the declaration (its stream), as filed and backed up.
    QByteArray DataFileBytes(TDeclareRec* decl);
    // Filing, confirming, backup and restore without their dialogs; false with the reason in
    // *error leaves the target and the declaration as they were.
    bool WriteFilingPackage(TDeclareRec* decl, const QString& zipName, QString* error);
    bool ExportSZFiling(TDeclareRec* decl, const QString& zipName, QString* error);
    // The checked data stream of a backup or audit-result file: the file itself, or the "*.etf"
    // entry of a ZIP archive.
    static bool ReadDataStream(const QString& fileName, QByteArray* bytes, QString* error, TTakenData taken);
    // The filing file names of the reports (standard areas), by record.
    QStringList FilingFileNames(TDeclareRec* decl);
    // The proposed names of the dialogs.
    static QString DataFileName(const TDeclareHeaderRec* header);
    static QString ProposedDeclareName(const TDeclareHeaderRec* header);
    static QString ProposedBackupName(const TDeclareHeaderRec* header, const QDateTime& now);
    static QString SZBaseName(const QString& id, double start, double end);

    // The previous-version import into the interchange pair of `folder`.
    bool ImportOldData(const QString& files, const QString& folder);

    // After another taxpayer's backup was restored: the declaration becomes this taxpayer's.
    void AdoptTaxpayer(TDeclareRec* decl) override;

    static TLevyplanDecalre* Instance(TDeclareRec* decl);

    // Several annual returns of a taxpayer and year, each known by its year and number (0 the
    // first, 1 the second...; the caption tells them apart). The taxpayer's other returns of this
    // kind of `year`: how many there are, whether one of them has the number `sequence`, and the
    // lowest number from 1 that none has (-1 when every number up to MaxSequence is taken). A
    // return whose data cannot be read counts as the year's first.
    struct TYearNumbers {
        int Returns = 0;
        bool Taken = false;
        int NextFree = -1;
    };
    TYearNumbers NumbersOfYear(TDeclareRec* decl, int year, int sequence);
    // The caption of a return of `year` and number `sequence` ("2007年度第二份所得税申报表").
    static QString ReturnCaption(int year, int sequence);
    // The questions before a return takes a year and number another return has (their first
    // part; the caller adds what each answer does): without the option of several returns
    // chosen, `existing` being the number of the year's other returns; with a number taken.
    static QString SeveralReturnsQuestion(TDeclareRec* decl, int existing, int year);
    static QString TakenNumberQuestion(TDeclareRec* decl, int year, int sequence);
    // The one of them for a return that is to have `year` and `sequence`, which `numbers` (of that
    // year and number) tell to be taken.
    static QString TakenPlaceQuestion(TDeclareRec* decl, const TYearNumbers& numbers, int year, int sequence);
    // The register's restore asks where a declaration it restores goes (DoAction "Restore"):
    // `decl` is the restored record, its taxpayer's list holding the taxpayer's declarations and
    // those the restore placed before it, `stream` its data. A return of a year and number
    // another has is left out when the user chose to skip what exists (`skip`), else the user is
    // asked whether it takes the year's next free number (written into `stream`); either way the
    // record takes the caption of its year and number and the header it is counted by.
    HRESULT PlaceRestored(TDeclareRec* decl, QIODevice* stream, bool skip);
    // The taxpayer as these questions name it ("<id>-<name>").
    static QString QuestionTaxpayer(TDeclareRec* decl);

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    // What a status command changes, to be set back when the store refuses the change.
    struct TStatusState {
        std::int32_t Flags = 0;
        double Declared = 0;
        double Confirmed = 0;
        double Changed = 0;
        std::uint8_t Modified = 0;
        std::uint8_t LockFlag = 0;
        std::uint8_t Sequence = 0;
        QByteArray Data;  // the data stream, when the command replaces the data
    };
    TStatusState StatusState(TDeclareRec* decl, bool withData);
    // Stores the declaration after a status command changed it; when the store refuses, the
    // declaration is set back to `before` and the user reads `failure` and why. Without a store
    // there is nothing to do.
    bool StoreStatus(TDeclareRec* decl, const TStatusState& before, const QString& failure);
    void CreateEditWindow(TDeclareRec* decl);
    // The reports the steps for `key` leave out.
    TReportDataList ReportsLeftOut(TDeclareRec* decl, const TReportSetKey& key);
    // The data stream, with the register's notes after the end marker or without them (the data
    // file that is filed or backed up).
    std::int32_t WriteStream(TDeclareRec* decl, QIODevice* stream, bool withNotes);
    // Reads the data stream; the register's (`fromRegister`) read again over loaded data brings
    // back the record's fields as the register holds them (TDeclareHeaderRec::Stored).
    std::int32_t ReadStream(TDeclareRec* decl, QIODevice* stream, bool fromRegister);
    // The record's fields are those the register holds (read, made or stored just now).
    static void RememberStoredRecord(TDeclareRec* decl);
    // Stores the declaration in the register; a refusal is told unless `tellFailure` is false.
    bool StoreDeclaration(TDeclareRec* decl, bool tellFailure = true);
    // The enterprise page takes what the taxpayer register holds now, while the declaration may
    // be edited (the rights and a status before declared).
    void TakeRegisterData(TDeclareRec* decl);
    // Last year's reports into a new declaration; the register's fields then come from the
    // register again.
    void CarryOver(TDeclareRec* decl, TDeclareRec* previous);
    TDeclareRec* ChoosePreviousYear(TDeclareRec* decl);

};

}  // namespace Fgn2004
