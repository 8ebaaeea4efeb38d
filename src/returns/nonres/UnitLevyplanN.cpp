// The declaration kind of the non-resident annual return: identity, the taxpayers it serves, the
// declaration's life (new, load, save, close), the data stream and the report set.
#include "UnitLevyplanN.h"

#include "DeclareDialogs.h"
#include "EditWindowIntf.h"
#include "NonresDialogs.h"
#include "DeclareStream.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "StandCodeItem.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportB0000.h"
#include "UnitReports.h"

#include <QIODevice>
#include <QWidget>

namespace Nonres {

namespace {

QWidget* g_appHandle = nullptr;

// The statement set of a loaded declaration follows the statements its stream holds (a stream
// whose cover kept no block has nothing else to say it), so that the report set applied after
// loading never drops them.
std::uint8_t StatementSetOfInstances(TLevyplanDecalre* kind, TDeclareRec* decl)
{
    for (int set = 1; set <= 2; ++set)
        for (int index = riF0501; index <= riF0704; ++index)
            if (InStatementSet(index, set) && kind->FindReportData(decl, ReportIdOfIndex(index)))
                return static_cast<std::uint8_t>(set);
    return 0;
}

}  // namespace

TDeclareInfoRec* InfoOf(const TDeclareRec* decl)
{
    return decl ? static_cast<TDeclareInfoRec*>(decl->PluginData) : nullptr;
}

QString InvestAreaText(const TDeclareInfoRec* info)
{
    return !info || info->InvestArea.isEmpty() ? QString() : info->InvestArea + u' ' + GetAreaCodeName(info->InvestArea);
}

bool IsNonresidentRegisterType(const QString& registerType)
{
    return registerType.startsWith(u'2') || registerType.startsWith(u'3');
}

TLevyplanDecalre::TLevyplanDecalre(IQvDeclares* declares) : TCustomDeclare(declares)
{
    SetReportTemplateFolder(QStringLiteral(":/nonres/F1BOOK"));
    // The cells of the forms that show the taxpayer.
    SetDeclareFieldSource([](const TDeclareRec* decl, const QString& field) -> QVariant {
        const TDeclareInfoRec* info = InfoOf(decl);
        if (!info)
            return {};
        if (field == u"name")
            return info->TaxpayerName;
        if (field == u"id")
            return info->TaxpayerId;
        return {};
    });
    Reports = TCustomReports::Create<TLevyplanReports>(this);
    Code = DeclareCode;
    Name = QStringLiteral("非居民企业所得税年度申报表");
    PeriodKind = 0;
    if (IQvFramer* framer = GetFramer())
        g_appHandle = framer->GetAppHandle();
    LoadKindIcons(QStringLiteral(":/nonres/icons"));
}

TLevyplanDecalre::~TLevyplanDecalre() { g_appHandle = nullptr; }

void* TLevyplanDecalre::FindInterface(const QUuid& iid) { return TCustomDeclare::FindInterface(iid); }

bool TLevyplanDecalre::AcceptsTaxpayerKind(IQvTaxpayerKind* kind)
{
    return kind && kind->GetCode() == QStringLiteral("10");
}

bool TLevyplanDecalre::AcceptsTaxpayer(TTaxpayerRec* taxpayer)
{
    if (!taxpayer)
        return true;
    return IsNonresidentRegisterType(ParamText(taxpayer->Params, QStringLiteral("ZCLX")));
}

// --- the declaration's data ------------------------------------------------------------------

bool TLevyplanDecalre::EnsureDeclareLoaded(TDeclareRec* decl, bool load)
{
    if (!decl)
        return false;
    if (InfoOf(decl))
        return true;
    const bool loaded = LoadThroughStore(decl, load);
    RefreshDeclareCaption(decl);
    return loaded && InfoOf(decl);
}

void TLevyplanDecalre::NewDeclareInfo(TDeclareRec* decl)
{
    ReleaseDeclareData(decl);
    auto* info = new TDeclareInfoRec;
    decl->PluginData = info;
    decl->ReportDataList = new TReportDataList;
    info->Year = GetDeclareYear(decl);
    RefreshDeclareCaption(decl);
}

void TLevyplanDecalre::ReleaseDeclareData(TDeclareRec* decl)
{
    if (!decl)
        return;
    FreeReportDataList(decl);
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    ClearWindowTrees(decl);
    for (TReportActionList* list : {info->DeclareActions, info->ReportGroups})
        if (list) {
            FreeObjects(*list);
            delete list;
        }
    delete info;
    decl->PluginData = nullptr;
}

TLevyplanDecalre* TLevyplanDecalre::Instance(TDeclareRec* decl)
{
    // Every declaration record of this kind names this kind's object.
    return decl ? static_cast<TLevyplanDecalre*>(QvQuery<IQvDeclare2>(decl->Declare)) : nullptr;
}

std::int32_t TLevyplanDecalre::TaxpayerChanged(TDeclareRec* decl)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!decl || !decl->Taxpayer || !info)
        return 0;
    if (IsDeclareEditable(decl)) {
        IQvParams* p = decl->Taxpayer->Params;
        const struct {
            QString TDeclareInfoRec::*Field;
            const char16_t* Param;
            const char16_t* Fallback;
        } texts[] = {
            {&TDeclareInfoRec::TaxpayerName, u"NSRMC", nullptr},
            {&TDeclareInfoRec::Address, u"ZCDZ", nullptr},
            {&TDeclareInfoRec::PostCode, u"ZCDZYB", nullptr},
            {&TDeclareInfoRec::Phone, u"ZCDZDH", nullptr},
            {&TDeclareInfoRec::LegalRep, u"FDDBR", nullptr},
            {&TDeclareInfoRec::LegalRepPhone, u"FDDBR_GDDH", u"FDDBR_YDDH"},
            {&TDeclareInfoRec::FinanceHead, u"CWFZR", nullptr},
            {&TDeclareInfoRec::FinanceHeadPhone, u"CWFZR_GDDH", u"CWFZR_YDDH"},
            {&TDeclareInfoRec::RegisterType, u"ZCLX", nullptr},
            {&TDeclareInfoRec::Preparer, u"BSR", nullptr},
            {&TDeclareInfoRec::PreparerPhone, u"BSR_GDDH", u"BSR_YDDH"},
            {&TDeclareInfoRec::TaxAgent, u"SWDLR", nullptr},
            {&TDeclareInfoRec::AgentHandler, u"JBR", nullptr},
            {&TDeclareInfoRec::AgentTaxId, u"SWDLR_SBH", nullptr},
        };
        for (const auto& t : texts)
            info->*t.Field = t.Fallback ? ParamTextOr(p, QString::fromUtf16(t.Param), QString::fromUtf16(t.Fallback))
                                        : ParamText(p, QString::fromUtf16(t.Param));
        info->TradeCode = ChangeShorTradeCodeToLong(ParamText(p, QStringLiteral("GBHY")));
        info->BankAccount = ParamText(p, QStringLiteral("KHYH")) + u' ' + ParamText(p, QStringLiteral("YHZH"));
        info->ForeignEmployees = p ? ParamsValueInteger(p, QStringLiteral("WJCYRS")) : 0;
        info->OpenDate = p ? ParamsValueDate(p, QStringLiteral("KYRQ")) : 0;
        info->TaxRegDate = p ? ParamsValueDate(p, QStringLiteral("SWDJRQ")) : 0;
        info->StartDate = p ? ParamsValueDate(p, QStringLiteral("SCJYRQ")) : 0;
        info->RegCapital = p ? ParamsValueFloat(p, QStringLiteral("ZCZB")) : 0;
    }
    // The area decides the filing mode; a declaration whose cover did not keep it (none yet)
    // takes the taxpayer's.
    if (info->AreaCode.isEmpty())
        info->AreaCode = ParamText(decl->Taxpayer->Params, QStringLiteral("SZDQ"));
    ApplyCollectType(decl);
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
    return 0;
}

bool TLevyplanDecalre::NewDeclare(TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer)
        return false;
    IQvParams* params = decl->Taxpayer->Params;
    const QString area = ParamText(params, QStringLiteral("SZDQ"));
    bool stateTax = true;
    if (!ShowEntAreaConfigure(decl->Taxpayer->NSRSBH, GetDistrictCodeName(area), stateTax))
        return false;

    SetPreviousYearPeriod(decl);

    NewDeclareInfo(decl);
    TDeclareInfoRec* info = InfoOf(decl);
    info->LocalTax = stateTax ? 0 : 1;
    info->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
    info->AreaCode = area;
    info->CollectType = QStringLiteral("A");
    info->NewFlag = 1;
    info->DeemedMethod = 1;
    info->Employees = params ? ParamsValueInteger(params, QStringLiteral("CYRS")) : 0;
    TaxpayerChanged(decl);
    if (!EditDeclareDetail(decl)) {
        CloseDeclare(decl);
        return false;
    }
    SetDeclareStatus(decl, QvStatusUndeclared);

    const int sameYear = SameYearDeclarations(decl);
    if (sameYear > 0 &&
        !AskYesNo(g_appHandle, SameYearDeclarationQuestion(sameYear, info->TaxpayerId + u'-' + info->TaxpayerName, info->Year))) {
        CloseDeclare(decl);
        return false;
    }
    ApplyCollectType(decl);
    decl->Modified = 0;
    return true;
}

std::int32_t TLevyplanDecalre::OpenDeclare(TDeclareRec* decl)
{
    if (!decl)
        return 0;
    if (!decl->EditWindow)
        CreateEditWindow(decl);
    RefreshDeclareCaption(decl);
    if (auto* component = QvQuery<IQvComponentReference>(decl->EditWindow))
        if (QWidget* form = component->GetComponent())
            form->show();
    return 0;
}

std::int32_t TLevyplanDecalre::CloseDeclare(TDeclareRec* decl)
{
    if (InfoOf(decl) || (decl && decl->ReportDataList))
        ReleaseDeclareData(decl);
    return TCustomDeclare::CloseDeclare(decl);
}

bool TLevyplanDecalre::SaveDeclare(TDeclareRec* decl)
{
    if (!SaveDeclareData(decl))
        return false;
    RefreshDeclareCaption(decl);
    return true;
}

void TLevyplanDecalre::RefreshDeclareCaption(TDeclareRec* decl)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    decl->Caption = QStringLiteral("%1年度非居民企业所得税申报表").arg(GetDeclareYear(decl));
    auto* component = QvQuery<IQvComponentReference>(decl->EditWindow);
    if (QWidget* form = component ? component->GetComponent() : nullptr) {
        form->setWindowTitle(decl->Caption + u'-' + info->TaxpayerName);
        form->setWindowIcon(GetDeclareIcon(decl));
    }
}

// --- the report set --------------------------------------------------------------------------

void TLevyplanDecalre::ApplyCollectType(TDeclareRec* decl)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    ReadBackActiveReport(decl);
    if (IsDeclareEditable(decl)) {
        for (int index = 0; index < ReportCount; ++index) {
            switch (WantedReport(index, info->CollectType, info->StatementSet)) {
            case TWanted::Present: EnsureReportData(decl, ReportIdOfIndex(index)); break;
            case TWanted::Absent: RemoveReportData(decl, ReportIdOfIndex(index)); break;
            case TWanted::AsIs: break;
            }
        }
        for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
            data->Report->Recalculate(data);
    }
    if (decl->EditWindow)
        BuildEditWindow(decl);
}

void TLevyplanDecalre::SetStatementSet(TDeclareRec* decl, int set)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl) || set < 0 || set > 2)
        return;
    info->StatementSet = static_cast<std::uint8_t>(set);
    TQvReportData* first = nullptr;
    for (int index = riF0501; index <= riF0704; ++index) {
        if (InStatementSet(index, set)) {
            EnsureReportData(decl, ReportIdOfIndex(index));
            if (!first)
                first = FindReportData(decl, ReportIdOfIndex(index));
        } else {
            RemoveReportData(decl, ReportIdOfIndex(index));
        }
    }
    if (decl->EditWindow) {
        FillReportGroups(decl, decl->EditWindow->GetReportGroups(), {0, 1});
        if (!GetActiveReportData(decl)) {
            if (!first && decl->ReportDataList && !decl->ReportDataList->isEmpty())
                first = decl->ReportDataList->first();
            if (first)
                ActivateReport(first);
        }
    }
}

// --- the data stream -------------------------------------------------------------------------

std::int32_t TLevyplanDecalre::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteDeclareStreamHeader(stream, {info->DataVersion, info->HeaderState, info->Year, info->HeaderReserved, info->LockFlag,
                                      info->TaxpayerId, info->CollectType, info->TaxpayerName, info->HeaderText});
    WriteFramedBlocks(stream, decl, info->DataVersion);
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TLevyplanDecalre::LoadFromStream(TDeclareRec* decl, QIODevice* stream)
{
    if (!decl || !stream)
        return 0;
    const qint64 start = stream->pos();
    // A record stored without data stands for a declaration without reports.
    if (stream->size() == start) {
        NewDeclareInfo(decl);
        InfoOf(decl)->LockFlag = GetDeclareStatus(decl) == QvStatusConfirmed ? 0xFF : 0;
        TaxpayerChanged(decl);
        return 0;
    }
    // A damaged stream is refused before anything in memory changes.
    QString problem;
    if (!CheckDeclareStreamFraming(stream, &problem)) {
        ShowErrorMessage(g_appHandle, QStringLiteral("申报数据已损坏，未能读入：\r\n") + problem);
        return 0;
    }
    NewDeclareInfo(decl);
    TDeclareInfoRec* info = InfoOf(decl);
    const TDeclareStreamHeader stored = ReadDeclareStreamHeader(stream);
    info->DataVersion = stored.DataVersion;
    info->HeaderState = stored.State;
    info->Year = GetDeclareYear(decl);
    info->HeaderReserved = 0;
    info->LockFlag = GetDeclareStatus(decl) == QvStatusConfirmed ? 0xFF : 0;
    info->TaxpayerId = stored.TaxpayerId;
    info->CollectType = stored.CollectType;
    info->TaxpayerName = stored.TaxpayerName;
    info->HeaderText = stored.Text;
    ReadFramedBlocks(this, decl, stream, info->DataVersion);
    info->DataVersion = Nonres::DataVersion;
    info->HeaderState = 0;
    info->StatementSet = StatementSetOfInstances(this, decl);
    RefreshDeclareCaption(decl);
    TaxpayerChanged(decl);
    return static_cast<std::int32_t>(stream->pos() - start);
}

// --- report list -----------------------------------------------------------------------------

std::int32_t TLevyplanReports::LoadReports()
{
    TCustomReports::LoadReports();
    for (int index = 0; index < ReportCount; ++index)
        Items.append(NewNonresReport(this, index));
    return GetCount();
}

}  // namespace Nonres
