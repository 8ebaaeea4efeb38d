// The enterprise annual return of the 2008 forms: the declaration kind (TLevyplanDecalre), its
// report list (TLevyplanReports) and the kind's own data of one declaration (TDeclareHeaderRec).
#pragma once

#include "DeclareCommands.h"
#include "DeclareStream.h"
#include "FrameDeclare.h"
#include "LevyplanReportSet.h"
#include "QvConst.h"
#include "ReportActions.h"
#include "UnitCustomDeclare.h"
#include "UnitReports.h"

#include <QDateTime>

#include <QIcon>
#include <QString>
#include <cstdint>

inline constexpr std::int32_t LevyplanDeclareCode = 20090001;
inline constexpr std::int32_t LevyplanDataVersion = FrameDataVersion;
inline constexpr int LevyplanActionCount = DeclareCommandCount;

// Ids of the reports the kind's commands name.
inline constexpr std::int32_t IdEINFO = 0x20090000;
inline constexpr std::int32_t IdA0400 = 0x20090009;
inline constexpr std::int32_t IdA0SUB = 0x20090011;
inline constexpr std::int32_t IdB0000 = 0x20090012;
inline constexpr std::int32_t IdACC00 = 0x20090014;
inline constexpr std::int32_t IdACC08 = 0x2009001C;
// The highest id that a filed message carries among its attached blocks: the last ledger. The
// history view's id lies above it, as it is rebuilt from the loss schedule.
inline constexpr std::int32_t IdLastAttached = 0x20090030;

// The 2008 kind's data of one declaration (PluginData of its record).
struct TDeclareHeaderRec : TFrameHeaderRec {
    std::uint8_t ACollectKind = 0;
    std::uint8_t NewStandard = 0;
    // The taxpayer's accounting standard the user declined to follow for this return, as 1 +
    // its NewStandard value; 0 when none. The same standard is not asked about again; another
    // one, or the taxpayer's standard back at the return's, forgets it.
    std::uint8_t DeclinedStandard = 0;
    QString Reserved26;
};

// The accounting standard that a taxpayer's "适用会计制度" (SYKJZD) names: the enterprise
// accounting system ("企业会计制度"; a text left empty counts as it) or the enterprise accounting
// standards ("企业会计准则", also written "新企业会计准则"). Any other text is unrecognised: the
// return then keeps the standard it holds, which the user chooses when statements are added.
enum class TAccountingStandard : std::uint8_t { System, Standards, Unrecognised };
TAccountingStandard AccountingStandardOf(const QString& text);
// The taxpayer's text of the declaration.
QString AccountingStandardText(const TDeclareRec* decl);
// The name of the standard the header follows ("企业会计制度" or "企业会计准则").
QString AccountingStandardName(const TDeclareHeaderRec& header);
// The cover's message about an unrecognised text; empty when the text is recognised.
QString UnrecognisedStandardMessage(const TDeclareRec* decl);
// Before statements are added: with an unrecognised text the user chooses the standard they
// follow (the question names the text and the two the return knows).
void ChooseUnrecognisedStandard(TDeclareRec* decl);

// The header record of a declaration; null while its data is not loaded.
TDeclareHeaderRec* HeaderOf(const TDeclareRec* decl);
// An icon of the plug-in's resources by its name ("X30027").
QIcon PluginIcon(const QString& name);

class TLevyplanDecalre : public TFrameDeclare {
public:
    explicit TLevyplanDecalre(IQvDeclares* declares);
    ~TLevyplanDecalre() override;

    // IQvDeclare
    bool AcceptsTaxpayerKind(IQvTaxpayerKind* kind) override;
    bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    bool NewDeclare(TDeclareRec* decl) override;

    // IQvDeclare2
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override;

    // Internal operations shared by the units of the plug-in.
    void ApplyReportSet(TDeclareRec* decl) override;
    void ApplyStatementsKind(TDeclareRec* decl, int kind);

    static TLevyplanDecalre* Instance(TDeclareRec* decl);

protected:
    void* FindInterface(const QUuid& iid) override;
    TFrameHeaderRec* NewHeaderRec() const override { return new TDeclareHeaderRec; }
    QString DeclareCaption(const TDeclareRec* decl) const override;
    QString YearCaption(int year) const override;
    bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error) override;
    bool FilesControlManifest() const override { return true; }
    void StreamLoaded(TDeclareRec* decl, bool fromBlocks) override;
    void TakeFromTaxpayer(TDeclareRec* decl) override;
    bool AskTaxpayerChange(TDeclareRec* decl) override;
    bool EditDetail(TDeclareRec* decl) override;
    // The window's commands and report panel.
    TCommandLayout CommandLayout() const override;
    QList<TReportGroupDef> ReportGroupDefs() const override;
    void FillReportGroup(TDeclareRec* decl, TReportGroupRec* group) override;
    void UpdateGroupStates(TDeclareRec* decl) override;
    std::int32_t LossScheduleId() const override { return IdA0400; }
    std::int32_t LossHistoryId() const override { return HisIReportId; }
    void RunKindCommand(TDeclareRec* decl, int index) override;
    void DeleteReportInstance(TDeclareRec* decl, TQvReportData* active) override;

private:
    void EnsureIndex(TDeclareRec* decl, int index);
    void RemoveIndex(TDeclareRec* decl, int index);
    // Adds and removes the reports that `which` selects as their presence rules want.
    void ApplyPresence(TDeclareRec* decl, const std::function<bool(const TLevyplanReportDef&)>& which);
    void NewForeignInvestment(TDeclareRec* decl);
    void AddLedgerSchedules(TDeclareRec* decl);
};

class TLevyplanReports : public TCustomReports {
public:
    std::int32_t LoadReports() override;
    const TReportCodeTable* CodeTable() const override { return &LevyplanCodeTable(); }

protected:
    friend class TCustomReports;
    using TCustomReports::TCustomReports;
};

// The report of a code whose schedule is not built yet keeps its block byte for byte.
using TLevyplanReport = TKeptBlockReport;

