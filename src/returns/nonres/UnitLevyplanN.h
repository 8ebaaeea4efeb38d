// The non-resident enterprise returns: the declaration kind (TLevyplanDecalre), its report list
// (TLevyplanReports) and the kind's data of one declaration (TDeclareInfoRec). The annual and the
// quarterly return are one class told apart by their TNonresKindDef.
#pragma once

#include "DeclareCommands.h"
#include "FrameDeclare.h"
#include "NonresReportSet.h"
#include "UnitCustomDeclare.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <cstdint>

namespace Nonres {

inline constexpr std::int32_t DeclareCode = 20090002;
inline constexpr std::int32_t DataVersion = FrameDataVersion;

// The kind's data of one declaration (PluginData of its record).
struct TDeclareInfoRec : TFrameHeaderRec {
    std::uint8_t NewFlag = 0;
    std::uint8_t StatementStyle = 0;
    std::uint8_t RepOffice = 0;
    std::uint8_t CoverReserved = 0;  // kept in the cover's block and carried
};

// What tells the non-resident returns apart: identity, report table, texts, window and dialogs.
// The quarterly return (`Quarterly`) has a quarter in its header byte, no statements, no folder
// filing and a shorter cover block.
struct TNonresKindDef {
    std::int32_t Code = 0;
    QString Name;
    int PeriodKind = 0;  // 0 a year, 2 a quarter
    bool Quarterly = false;
    std::int32_t IdBase = 0;  // the id of report index 0 (the cover)
    const TReportCodeTable& (*Table)() = nullptr;
    TCustomReport* (*NewReport)(IQvReports* reports, int index) = nullptr;
    TWanted (*Wanted)(int index, const QString& collectType, int statementSet) = nullptr;
    QString CaptionFormat;  // %1 the year
    QString PrintTitle;
    QList<int> PrintIndexes;  // the reports of the print-all list, in order
    // The messages of the filing: report code of the template and form id, by collection letter.
    struct TMessage {
        QChar Letter;
        QString Template;
        QString FormId;
    };
    QList<TMessage> Messages;
    QString TemplateFolder = QStringLiteral(":/nonres/F1BOOK");
    bool OfficeFlags = true;  // the cover's block keeps the representative-office and consolidated flags
    bool AnyTaxpayer = false;  // offered to every taxpayer, not only non-resident register types
    QString NewQuestion;  // asked before a new declaration is made; empty: none
    bool SamePeriodQuestion = true;  // asked when the taxpayer has one of the same year or quarter
    QString DeclareRefusal;  // shown by the declare command of a kind that does not file; empty: it files
    bool (*EditDetail)(TDeclareRec* decl) = nullptr;  // the details dialog; true when closed with OK
    QList<int> MainToolbar;  // the main toolbar's commands (CommandSeparator between groups)
    // The report panel's groups; with one group every report after the cover is in it. The
    // annual return's first group also offers the loss history (`LossHistory`).
    struct TGroup {
        QString Short;
        QString Caption;
        QString Hint;
        QChar MenuChar;
    };
    QList<TGroup> Groups;
    bool LossHistory = false;
    int SeparatorBefore = -1;  // the report index the panel sets apart from the forms before it
    QList<int> NoCommands;  // commands the kind makes but does not carry out
};

// The annual return.
const TNonresKindDef& AnnualKind();
// The main toolbar of a non-resident kind, with or without the loss history's command.
QList<int> MainToolbarCommands(bool lossHistory);

// The period of a new quarterly declaration made on `today`: the quarter of the month three
// months back (SB its first day, SE the end of its last day; the key ST that month's first day).
void SetPreviousQuarterPeriod(TDeclareRec* decl, const QDate& today);
// The quarter of a declaration, from its period key: 1 .. 4.
int GetDeclareQuarter(const TDeclareRec* decl);
// A value rounded to whole cents, half away from zero (read at 15 significant digits first, as the
// form kit's ROUND does).
double RoundFloat2(double value);

// The data of a declaration; null while it is not loaded.
TDeclareInfoRec* InfoOf(const TDeclareRec* decl);

// The main investor's country or region as the forms show it in their header (row 6, in the
// form's last column `column`): code and name; empty when none is set. The book's modified flag
// is kept.
void ShowInvestArea(const TQvReportData* data, TF1Book* book, int column);

// Whether the declaration holds an earlier page of the same report: a damaged stream may hold a
// report's block twice, and a report has one page (blocks of unknown reports are all kept).
bool IsRepeatedPage(const TQvReportData* data);

// Whether a taxpayer of that registration type (ZCLX) files this return: types beginning with
// 2 or 3 (enterprises with foreign investment and foreign enterprises).
bool IsNonresidentRegisterType(const QString& registerType);

// What a non-resident plug-in's export does: keeps the cell help archive `helpArchive` loaded
// while the plug-in is, and registers a declaration class of the kind with the registry.
HRESULT RegisterNonresKind(IQvDeclares* declares, const TNonresKindDef& def, const QString& helpArchive);

class TLevyplanDecalre : public TFrameDeclare {
public:
    explicit TLevyplanDecalre(IQvDeclares* declares, const TNonresKindDef& def = AnnualKind());
    ~TLevyplanDecalre() override;

    // IQvDeclare
    bool AcceptsTaxpayerKind(IQvTaxpayerKind* kind) override;
    bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) override;
    std::int32_t Reserved13() override { return 0; }
    bool NewDeclare(TDeclareRec* decl) override;
    std::int32_t Declare(TDeclareRec* decl) override;

    // IQvDeclare2
    TReportAction* GetAction(TDeclareRec* decl, std::int32_t index) override;
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override;

    // Adds and removes reports as the collection type and the statement set want.
    void ApplyReportSet(TDeclareRec* decl) override;
    // Whether the report set of collection type `collectType` leaves the instance out of its
    // declaration (the statement set as it is).
    bool LeavesOut(TQvReportData* data, const QString& collectType) const;
    void SetStatementSet(TDeclareRec* decl, int set);

    // The statement set's commands.
    void AddStatements(TDeclareRec* decl);
    void ClearStatements(TDeclareRec* decl);

    static TLevyplanDecalre* Instance(TDeclareRec* decl);
    const TNonresKindDef& Def() const { return m_def; }
    std::int32_t ReportId(int index) const { return m_def.IdBase + index; }

protected:
    void* FindInterface(const QUuid& iid) override;
    TFrameHeaderRec* NewHeaderRec() const override { return new TDeclareInfoRec; }
    QString DeclareCaption(const TDeclareRec* decl) const override;
    QString YearCaption(int year) const override;
    bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error) override;
    // The quarterly return is filed as a ZIP archive in every area, named with its quarter.
    bool FilesIntoFolder(const TDeclareRec* decl) const override;
    void TakeStreamHeader(TFrameHeaderRec* header, const TDeclareStreamHeader& stored) override;
    void StreamLoaded(TDeclareRec* decl, bool fromBlocks) override;
    // The quarterly return's period is its year and quarter: the stream's quarter is the header's
    // byte after the year, the declaration's that of its period key. Data of another quarter taken
    // into a declaration leave it the declaration's quarter.
    TStreamMadeFor StreamMadeFor(TDeclareRec* decl, QIODevice* stream) override;
    TReturnPeriod DeclarePeriod(const TDeclareRec* decl) const override;
    void KeepOwnPeriod(TDeclareRec* decl, const TReturnPeriod& own) override;
    void TakeFromTaxpayer(TDeclareRec* decl) override;
    bool EditDetail(TDeclareRec* decl) override { return m_def.EditDetail(decl); }
    // The window's commands and report panel.
    TCommandLayout CommandLayout() const override;
    QList<TReportGroupDef> ReportGroupDefs() const override;
    TQvReportData* FirstShownReport(TDeclareRec* decl) override;
    void FillReportGroup(TDeclareRec* decl, TReportGroupRec* group) override;
    void UpdateGroupStates(TDeclareRec* decl) override;
    std::int32_t LossScheduleId() const override;
    std::int32_t LossHistoryId() const override;
    bool CarriesOutCommand(int index) const override;
    void RunKindCommand(TDeclareRec* decl, int index) override;
    void DeleteReportInstance(TDeclareRec* decl, TQvReportData* active) override;
    QString FilingArchiveName(const TDeclareRec* decl) const override;

private:
    int SameQuarterDeclarations(TDeclareRec* decl);

    const TNonresKindDef& m_def;
};

class TLevyplanReports : public TCustomReports {
public:
    std::int32_t LoadReports() override;
    const TReportCodeTable* CodeTable() const override;

protected:
    friend class TCustomReports;
    using TCustomReports::TCustomReports;
};

}  // namespace Nonres
