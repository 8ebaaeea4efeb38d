// The declaration kind of the 2008 annual return: identity, the declaration's life (new, open,
// save, close), the report set rules, activation, caption and the status commands.
#include "UnitLevyplan.h"

#include "UnitReportB0100.h"
#include "UnitReportF2009.h"

#include "QvTaxpayerId.h"

#include "DeclareDialogs.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "HelpArchive.h"
#include "LevyplanDialogs.h"
#include "LevyplanForms.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "StandCodeItem.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"
#include "UnitReports.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

QIcon PluginIcon(const QString& name) { return QIcon(QStringLiteral(":/ent2008/icons/%1.svg").arg(name)); }

namespace {

QWidget* g_appHandle = nullptr;

}  // namespace

TDeclareHeaderRec* HeaderOf(const TDeclareRec* decl) { return FrameHeaderAs<TDeclareHeaderRec>(decl); }

TLevyplanDecalre::TLevyplanDecalre(IQvDeclares* declares)
    : TFrameDeclare(declares, QStringLiteral(":/ent2008/F1BOOK/CONTENT"), QStringLiteral(":/ent2008/icons"))
{
    g_appHandle = AppHandle();
    SetReportTemplateFolder(QStringLiteral(":/ent2008/F1BOOK"));
    // The cells of the forms that show the taxpayer and the filling date.
    SetDeclareFieldSource([](const TDeclareRec* decl, const QString& field) -> QVariant {
        const TDeclareHeaderRec* header = HeaderOf(decl);
        if (!header)
            return {};
        if (field == u"name")
            return header->TaxpayerName;
        if (field == u"id")
            return header->TaxpayerId;
        if (field == u"date")
            return header->ReportDate;
        return {};
    });
    // The statements' header, their file templates and CRC lists.
    SetStatementSource({[](const TDeclareRec* decl) -> std::optional<TStatementHeader> {
                            const TDeclareHeaderRec* header = HeaderOf(decl);
                            if (!header)
                                return std::nullopt;
                            return TStatementHeader{header->TaxpayerId, header->TaxpayerName, header->ReportDate, header->Year};
                        },
                        QStringLiteral(":/ent2008/XML/"), true});
    Reports = TCustomReports::Create<TLevyplanReports>(this);
    Code = LevyplanDeclareCode;
    Name = QStringLiteral("企业所得税年度申报表");
    PeriodKind = 0;
}

TLevyplanDecalre::~TLevyplanDecalre() { g_appHandle = nullptr; }

void* TLevyplanDecalre::FindInterface(const QUuid& iid) { return TFrameDeclare::FindInterface(iid); }

TLevyplanDecalre* TLevyplanDecalre::Instance(TDeclareRec* decl)
{
    // Every declaration record of this kind names this kind's object.
    return decl ? static_cast<TLevyplanDecalre*>(QvQuery<IQvDeclare2>(decl->Declare)) : nullptr;
}

bool TLevyplanDecalre::AcceptsTaxpayerKind(IQvTaxpayerKind* kind)
{
    return kind && kind->GetCode() == QStringLiteral("10");
}

// --- the taxpayer's accounting standard --------------------------------------------------------

TAccountingStandard AccountingStandardOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"企业会计制度")
        return TAccountingStandard::System;
    if (t == u"企业会计准则" || t == u"新企业会计准则")
        return TAccountingStandard::Standards;
    return TAccountingStandard::Unrecognised;
}

QString AccountingStandardText(const TDeclareRec* decl)
{
    return decl && decl->Taxpayer ? ParamText(decl->Taxpayer->Params, QStringLiteral("SYKJZD")) : QString();
}

QString AccountingStandardName(const TDeclareHeaderRec& header)
{
    return header.NewStandard == 1 ? QStringLiteral("企业会计准则") : QStringLiteral("企业会计制度");
}

namespace {

QString UnrecognisedStandardText(const QString& text)
{
    return QStringLiteral("纳税人基本信息中的“适用会计制度”为“%1”，不能识别（可填“企业会计制度”或“企业会计准则”）").arg(text.trimmed());
}

}  // namespace

QString UnrecognisedStandardMessage(const TDeclareRec* decl)
{
    const QString text = AccountingStandardText(decl);
    const TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || AccountingStandardOf(text) != TAccountingStandard::Unrecognised)
        return {};
    return UnrecognisedStandardText(text) + QStringLiteral("，本申报表按“%1”处理。").arg(AccountingStandardName(*header));
}

void ChooseUnrecognisedStandard(TDeclareRec* decl)
{
    const QString text = AccountingStandardText(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || AccountingStandardOf(text) != TAccountingStandard::Unrecognised)
        return;
    const bool standards = AskYesNo(g_appHandle, UnrecognisedStandardText(text) +
                                                     QStringLiteral("。\r\n\r\n附送的财务报表是否按“企业会计准则”填报？\r\n"
                                                                    "选择〔是〕按企业会计准则，选择〔否〕按企业会计制度。"));
    header->NewStandard = standards ? 1 : 0;
}

// --- the declaration's data ------------------------------------------------------------------

namespace {

// The NewStandard value of the taxpayer's accounting standard; none for a text the return does not
// recognise (the return then keeps the standard it holds).
std::optional<std::uint8_t> RegisteredStandard(const TDeclareRec* decl)
{
    switch (AccountingStandardOf(AccountingStandardText(decl))) {
    case TAccountingStandard::System: return 0;
    case TAccountingStandard::Standards: return 1;
    case TAccountingStandard::Unrecognised: break;
    }
    return std::nullopt;
}

// Keeps the standard the user declined (0: none) in the declaration's data: stored at once when
// nothing else waits to be saved, so that the answer holds whether or not the user saves later;
// else with the next save.
void KeepDeclinedStandard(TLevyplanDecalre* kind, TDeclareRec* decl, std::uint8_t declined)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (header->DeclinedStandard == declined)
        return;
    header->DeclinedStandard = declined;
    if (decl->Modified || !kind->StoreDeclaration(decl, nullptr))
        decl->Modified = 1;
}

}  // namespace

void TLevyplanDecalre::TakeFromTaxpayer(TDeclareRec* decl)
{
    // The incentive schedules' industry class as given from the industry code the header still
    // holds follows the taxpayer's code.
    const TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !decl->ReportDataList || !IsDeclareEditable(decl))
        return;
    const QString code = ParamText(decl->Taxpayer->Params, QStringLiteral("GBHY"));
    for (TQvReportData* data : *decl->ReportDataList)
        if (auto* incentives = dynamic_cast<TReportB0100*>(data->Report))
            incentives->FollowIndustry(data, header->IndustryCode, code);
}

bool TLevyplanDecalre::AskTaxpayerChange(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !IsDeclareEditable(decl))
        return false;
    const std::optional<std::uint8_t> registered = RegisteredStandard(decl);
    const std::uint8_t declined = registered ? *registered + 1 : 0;
    // Once the taxpayer's standard is another than the one declined, that answer is forgotten:
    // a later change asks again.
    if (header->DeclinedStandard != declined)
        KeepDeclinedStandard(this, decl, 0);
    if (!registered || *registered == header->NewStandard)
        return false;
    TDeclareHeaderRec taken = *header;
    taken.NewStandard = *registered;
    // The statements of the other standard replace those the return holds: what was entered into
    // them goes only when the user agrees (asked once for this standard); else the return keeps
    // its own.
    ReadBackActiveReport(decl);
    const QStringList removed = ReportsHoldingEntries(decl, [&taken](TQvReportData* data) {
        const TLevyplanReportDef* def = LevyplanReportDefOfId(data->Report->GetDataCode(data));
        return def && def->Presence == TReportPresence::Statements && WantedPresence(*def, taken) == TPresenceWanted::Absent;
    });
    if (!removed.isEmpty()) {
        if (header->DeclinedStandard == declined)
            return false;
        // The standard is named as the register holds it ("新企业会计准则" too); a text left
        // empty counts as the accounting system.
        const QString registeredText = AccountingStandardText(decl).trimmed();
        if (!AskRemovingReports(g_appHandle,
                                QStringLiteral("按纳税人基本信息中的适用会计制度（%1）改填财务报表")
                                    .arg(registeredText.isEmpty() ? AccountingStandardName(taken) : registeredText),
                                removed)) {
            KeepDeclinedStandard(this, decl, declined);
            return false;
        }
    }
    header->NewStandard = taken.NewStandard;
    header->DeclinedStandard = 0;
    return true;
}

bool TLevyplanDecalre::NewDeclare(TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer)
        return false;
    IQvParams* params = decl->Taxpayer->Params;
    const QString area = ParamText(params, QStringLiteral("SZDQ"));
    // The area decides where and how the return is filed: without it nothing can be set up.
    if (area.trimmed().isEmpty()) {
        ShowWarningMessage(g_appHandle, QStringLiteral("纳税人“%1”的基本信息中没有填写“所在地区”(主管税务机关所在区域的行政区划代码)，"
                                                       "不能建立申报数据。\r\n\r\n请先在〔纳税人管理〕中编辑该纳税人的基本信息，"
                                                       "填写所在地区后再新建申报。")
                                            .arg(decl->Taxpayer->NSRMC));
        return false;
    }
    bool stateTax = true;
    if (!ShowEntAreaConfigure(decl->Taxpayer->NSRSBH, GetDistrictCodeName(area), stateTax))
        return false;

    SetPreviousYearPeriod(decl);

    AllocNewDeclareData(decl, area, stateTax);
    TDeclareHeaderRec* header = HeaderOf(decl);
    header->ACollectKind = 1;
    // A new return follows the taxpayer's accounting standard: it holds no statements yet.
    header->NewStandard = RegisteredStandard(decl).value_or(0);
    TaxpayerChanged(decl);

    if (!RunDetailDialog<TfrmDeclareDetail>(decl)) {
        CloseDeclare(decl);
        return false;
    }
    SetDeclareStatus(decl, QvStatusUndeclared);

    const int sameYear = SameYearDeclarations(decl);
    if (sameYear > 0 &&
        !AskYesNo(g_appHandle, SameYearDeclarationQuestion(sameYear, header->TaxpayerId + u'-' + header->TaxpayerName,
                                                               header->Year))) {
        CloseDeclare(decl);
        return false;
    }
    ApplyReportSet(decl);
    if (decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            data->Report->Recalculate(data);
    // The record is stored with its caption as the details made it (the year chosen there).
    RefreshDeclareCaption(decl);
    decl->Modified = 0;
    return true;
}

void TLevyplanDecalre::EnsureIndex(TDeclareRec* decl, int index) { EnsureReportData(decl, ReportIdOfIndex(index)); }

void TLevyplanDecalre::RemoveIndex(TDeclareRec* decl, int index) { RemoveReportData(decl, ReportIdOfIndex(index)); }

void TLevyplanDecalre::ApplyReportSet(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    ReadBackActiveReport(decl);
    if (IsDeclareEditable(decl)) {
        ApplyPresence(decl, [](const TLevyplanReportDef&) { return true; });
        if (decl->ReportDataList)
            for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
                data->Report->Recalculate(data);
    }
    if (decl->EditWindow)
        BuildEditWindow(decl);
}

void TLevyplanDecalre::ApplyStatementsKind(TDeclareRec* decl, int kind)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !IsDeclareEditable(decl))
        return;
    header->StatementsKind = static_cast<std::uint8_t>(kind);
    ApplyPresence(decl, [](const TLevyplanReportDef& def) { return def.Presence == TReportPresence::Statements; });
}

void TLevyplanDecalre::ApplyPresence(TDeclareRec* decl, const std::function<bool(const TLevyplanReportDef&)>& which)
{
    const TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    for (int index = 0; index < ReportCodeCount; ++index) {
        const TLevyplanReportDef& def = LevyplanReportDef(index);
        if (!which(def))
            continue;
        switch (WantedPresence(def, *header)) {
        case TPresenceWanted::Present: EnsureIndex(decl, index); break;
        case TPresenceWanted::Absent: RemoveIndex(decl, index); break;
        case TPresenceWanted::AsIs: break;
        }
    }
}

bool TLevyplanDecalre::EditDetail(TDeclareRec* decl) { return RunDetailDialog<TfrmDeclareDetail>(decl); }

QString TLevyplanDecalre::DeclareCaption(const TDeclareRec* decl) const { return YearCaption(HeaderOf(decl)->Year); }

QString TLevyplanDecalre::YearCaption(int year) const { return QStringLiteral("%1年度企业所得税申报表").arg(year); }

// --- report list -----------------------------------------------------------------------------

std::int32_t TLevyplanReports::LoadReports()
{
    TCustomReports::LoadReports();
    for (int index = 0; index < ReportCodeCount; ++index)
        Items.append(NewLevyplanReport(this, index));
    return GetCount();
}
