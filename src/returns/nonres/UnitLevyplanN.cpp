// The declaration kind of the non-resident returns: identity, the taxpayers it serves, the
// declaration's life (new, load, save, close), the data stream and the report set.
#include "UnitLevyplanN.h"

#include "DeclareDialogs.h"
#include "EditWindowIntf.h"
#include "HelpArchive.h"
#include "NonresDialogs.h"
#include "DeclareStream.h"
#include "F1Book.h"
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

#include <QApplication>
#include <QIODevice>
#include <QWidget>
#include <cmath>

namespace Nonres {

namespace {

// Parent window of the yes/no questions NewDeclare asks once the data exist. The constructor of
// the kind's object sets it and the destructor clears it, so one pointer is shared by all such
// objects in the module.
QWidget* g_appHandle = nullptr;

// The statement set of a loaded declaration follows the statements its stream holds (a stream
// whose cover kept no block has nothing else to say it), so that the report set applied after
// loading never drops them.
std::uint8_t StatementSetOfInstances(TLevyplanDecalre* kind, TDeclareRec* decl)
{
    // Set 1 is tried first, so a declaration holding statements of both sets counts as set 1. One
    // statement found is enough. Without any the result is 0, no set.
    for (int set = 1; set <= 2; ++set)
        for (int index = riF0501; index <= riF0704; ++index)
            if (InStatementSet(index, set) && kind->FindReportData(decl, ReportIdOfIndex(index)))
                return static_cast<std::uint8_t>(set);
    return 0;
}

}  // namespace

const TNonresKindDef& AnnualKind()
{
    // Built on the first call and kept from then on. Kind objects hold their definition by
    // reference (m_def), so what is returned here must outlive them.
    static const TNonresKindDef def = [] {
        TNonresKindDef d;
        d.Code = DeclareCode;
        d.Name = QStringLiteral("非居民企业所得税年度申报表");
        d.IdBase = ReportIdBase;
        d.Table = &CodeTable;
        d.NewReport = &NewNonresReport;
        d.Wanted = &WantedReport;
        d.CaptionFormat = QStringLiteral("%1年度非居民企业所得税申报表");
        d.PrintTitle = QStringLiteral("非居民企业所得税年度申报报表集");
        d.PrintIndexes = {riA0000, riA0100, riA0200, riB0000};
        d.Messages = {{u'A', QStringLiteral("A0000"), QStringLiteral("sbbQysds2008FjmNdA")},
                      {u'B', QStringLiteral("B0000"), QStringLiteral("sbbQysds2008FjmNdB")}};
        d.EditDetail = &RunDetailDialog<TfrmDeclareDetail>;
        d.MainToolbar = MainToolbarCommands(true);
        d.Groups = {{QStringLiteral("年报"), QStringLiteral("年度申报报表"), QStringLiteral("非居民企业年度所得税申报报表列表"), u'T'},
                    {QStringLiteral("财务"), QStringLiteral("附送财务报表"), QStringLiteral("年度申报附送财务报表列表"), u'F'}};
        d.LossHistory = true;
        d.SeparatorBefore = riB0000;
        return d;
    }();
    return def;
}

QList<int> MainToolbarCommands(bool lossHistory)
{
    constexpr int sep = CommandSeparator;
    QList<int> commands = {cmdOnlineSupport, sep, cmdDeclare, cmdUndoDeclared, cmdConfirm, cmdUndoConfirmed, sep,
                           cmdProperties, sep, cmdSave, cmdDiscard, sep, cmdPrint, cmdPrintPreview, sep, cmdPrintAll, sep,
                           cmdTaxpayer, sep, sep, cmdExportExcel};
    // The list has two separators after cmdTaxpayer, and the loss history goes between them as a
    // group of its own. The place is looked up by command, so changes earlier in the list do not
    // shift it.
    if (lossHistory)
        commands.insert(commands.indexOf(cmdTaxpayer) + 1, cmdLossHistory);
    return commands;
}

int GetDeclareQuarter(const TDeclareRec* decl)
{
    if (!decl)
        return 0;
    // The day serial sits in the low 16 bits of ST, so the rest is masked off before the
    // conversion. A day in April gives (4 - 1) / 3 + 1 = 2, one in December (12 - 1) / 3 + 1 = 4.
    const QDate day = SerialToDate(static_cast<double>(decl->ST & 0xFFFF));
    return (day.month() - 1) / 3 + 1;
}

void SetPreviousQuarterPeriod(TDeclareRec* decl, const QDate& today)
{
    // Created in May it is the first quarter, in January to March the fourth of the year before.
    int year = today.year();
    // For May this gives 2, February, which is only the key's month; the quarter's bounds are
    // worked out from it below. January to March would give zero or less, so all three take
    // October of the year before.
    int first = today.month() - 3;
    if (today.month() < 4) {
        year -= 1;
        first = 10;
    }
    // Integer division finds the quarter's last month: 2 gives 1 / 3 * 3 + 3 = 3, and 10 gives 9 /
    // 3 * 3 + 3 = 12. SB then starts two months earlier, in January or October.
    const int last = (first - 1) / 3 * 3 + 3;
    decl->CT = NowSerial();
    decl->LT = decl->CT;
    decl->ST = static_cast<std::int32_t>(DateToSerial(QDate(year, first, 1)));
    decl->SB = DateToSerial(QDate(year, last - 2, 1));
    // The fraction is 23:59:59 of the last day, so a moment during that day still lies within the
    // period.
    decl->SE = DateToSerial(QDate(year, last, QDate(year, last, 1).daysInMonth())) + 86399.0 / 86400.0;
}

double RoundFloat2(double value)
{
    // The product can fall just under the half: 1.005 * 100 is stored as 100.49999999999999 and
    // would round down to 1.00. Read at 15 digits it is 100.5, which rounds to 101 and gives 1.01.
    const double scaled = QString::number(value * 100.0, 'g', 15).toDouble();
    return std::round(scaled) / 100.0;
}

TDeclareInfoRec* InfoOf(const TDeclareRec* decl) { return FrameHeaderAs<TDeclareInfoRec>(decl); }

void ShowInvestArea(const TQvReportData* data, TF1Book* book, int column)
{
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !info)
        return;
    const bool modified = book->Modified();
    book->SetTextRC(6, column, info->InvestorArea.isEmpty() ? QString() : info->InvestorArea + u' ' + GetAreaCodeName(info->InvestorArea));
    book->SetModified(modified);
}

bool IsRepeatedPage(const TQvReportData* data)
{
    if (!data || !data->Report || data->Report->GetCode() == 0 || !data->Declare || !data->Declare->ReportDataList)
        return false;
    // The walk ends at the page itself, so only pages before it count. Of two pages of one report
    // the first gives false and the second true, which lets StreamLoaded keep exactly the first.
    for (const TQvReportData* other : *data->Declare->ReportDataList) {
        if (other == data)
            return false;
        if (other->Report == data->Report)
            return true;
    }
    return false;
}

bool IsNonresidentRegisterType(const QString& registerType)
{
    return registerType.startsWith(u'2') || registerType.startsWith(u'3');
}

// The definition is kept by reference and must live as long as this object. It is set in the
// initialiser list because the report list created below reads it through Def().
TLevyplanDecalre::TLevyplanDecalre(IQvDeclares* declares, const TNonresKindDef& def)
    : TFrameDeclare(declares, QString(), QStringLiteral(":/nonres/icons")), m_def(def)
{
    g_appHandle = AppHandle();
    SetReportTemplateFolder(def.TemplateFolder);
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
    Code = def.Code;
    Name = def.Name;
    PeriodKind = def.PeriodKind;
}

TLevyplanDecalre::~TLevyplanDecalre() { g_appHandle = nullptr; }

void* TLevyplanDecalre::FindInterface(const QUuid& iid) { return TFrameDeclare::FindInterface(iid); }

bool TLevyplanDecalre::AcceptsTaxpayerKind(IQvTaxpayerKind* kind)
{
    return kind && kind->GetCode() == QStringLiteral("10");
}

bool TLevyplanDecalre::AcceptsTaxpayer(TTaxpayerRec* taxpayer)
{
    // A missing taxpayer is accepted, as is every taxpayer when the kind has AnyTaxpayer; only
    // otherwise does the registration type decide.
    if (!taxpayer || m_def.AnyTaxpayer)
        return true;
    return IsNonresidentRegisterType(ParamText(taxpayer->Params, QStringLiteral("ZCLX")));
}

// --- the declaration's data ------------------------------------------------------------------

TLevyplanDecalre* TLevyplanDecalre::Instance(TDeclareRec* decl)
{
    // Every declaration record of this kind names this kind's object.
    return decl ? static_cast<TLevyplanDecalre*>(QvQuery<IQvDeclare2>(decl->Declare)) : nullptr;
}

// The taxpayer must be set on the record before this call, since its parameters are read as soon
// as the area is found empty. An area already there is left alone.
void TLevyplanDecalre::TakeFromTaxpayer(TDeclareRec* decl)
{
    // The area decides the filing mode; a declaration whose cover did not keep it (none yet)
    // takes the taxpayer's.
    if (TDeclareInfoRec* info = InfoOf(decl); info->AreaCode.isEmpty())
        info->AreaCode = ParamText(decl->Taxpayer->Params, QStringLiteral("SZDQ"));
}

// Up to AllocNewDeclareData a refusal simply returns false. After it the record holds data, so
// each refusal has to go through CloseDeclare first. The duplicate questions come after the
// details dialog and show the taxpayer's id and name as they stand then.
bool TLevyplanDecalre::NewDeclare(TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer)
        return false;
    if (!m_def.NewQuestion.isEmpty() && !AskYesNo(QApplication::activeWindow(), m_def.NewQuestion))
        return false;
    IQvParams* params = decl->Taxpayer->Params;
    const QString area = ParamText(params, QStringLiteral("SZDQ"));
    bool stateTax = true;
    if (!ShowEntAreaConfigure(decl->Taxpayer->NSRSBH, GetDistrictCodeName(area), stateTax))
        return false;

    if (m_def.Quarterly)
        SetPreviousQuarterPeriod(decl, QDate::currentDate());
    else
        SetPreviousYearPeriod(decl);

    AllocNewDeclareData(decl, area, stateTax);
    TDeclareInfoRec* info = InfoOf(decl);
    info->NewFlag = 1;
    TaxpayerChanged(decl);
    if (!m_def.EditDetail(decl)) {
        CloseDeclare(decl);
        return false;
    }
    SetDeclareStatus(decl, QvStatusUndeclared);

    const QString taxpayer = info->TaxpayerId + u'-' + info->TaxpayerName;
    if (m_def.Quarterly) {
        // The count relies on the period key written by SetPreviousQuarterPeriod above, so it
        // cannot move ahead of that call.
        const int sameQuarter = SameQuarterDeclarations(decl);
        if (sameQuarter > 0 &&
            !AskYesNo(g_appHandle, QStringLiteral("当前系统中已经存在%1份纳税人%2的%3年%4季度企业所得税申报表，"
                                                  "单一纳税人同一季度只需要进行一份季度报表数据申报工作。\r\n"
                                                  "为同一纳税人建立多份相同年度且相同季度的申报数据将容易造成多套报表不容易分辨和混淆！\r\n\r\n"
                                                  "你确实需要进行多份季度申报么？\r\n选择〔是〕系统将为你建立申报报表；\r\n"
                                                  "选择〔否〕将放弃当前申报的建立。")
                                       .arg(sameQuarter)
                                       .arg(taxpayer)
                                       .arg(GetDeclareYear(decl))
                                       .arg(GetDeclareQuarter(decl)))) {
            CloseDeclare(decl);
            return false;
        }
    } else if (m_def.SamePeriodQuestion) {
        const int sameYear = SameYearDeclarations(decl);
        if (sameYear > 0 && !AskYesNo(g_appHandle, SameYearDeclarationQuestion(sameYear, taxpayer, info->Year))) {
            CloseDeclare(decl);
            return false;
        }
    }
    // Runs after the details dialog because it picks the reports by the collection type and
    // statement set found in the declaration's data. The modified flag is cleared last, so that
    // the set-up does not count as a change by the user.
    ApplyReportSet(decl);
    decl->Modified = 0;
    return true;
}

// Counts the taxpayer's other declarations with the same kind code, year and quarter. The
// declaration itself is passed over, so 0 means it is the only one; a missing taxpayer or list
// also gives 0.
int TLevyplanDecalre::SameQuarterDeclarations(TDeclareRec* decl)
{
    int count = 0;
    if (decl && decl->Taxpayer && decl->Taxpayer->Declarations)
        for (TDeclareRec* other : *decl->Taxpayer->Declarations)
            if (other && other != decl && other->Declare && other->Declare->GetCode() == Code &&
                GetDeclareYear(other) == GetDeclareYear(decl) && GetDeclareQuarter(other) == GetDeclareQuarter(decl))
                ++count;
    return count;
}

QString TLevyplanDecalre::DeclareCaption(const TDeclareRec* decl) const { return YearCaption(GetDeclareYear(decl)); }

QString TLevyplanDecalre::YearCaption(int year) const { return m_def.CaptionFormat.arg(year); }

// --- the report set --------------------------------------------------------------------------

void TLevyplanDecalre::ApplyReportSet(TDeclareRec* decl)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return;
    // What was typed in the open sheet has to reach the data before reports are removed or
    // recalculated, or the figures would be worked out without it.
    ReadBackActiveReport(decl);
    // A declaration that is not editable keeps the reports it has, whatever the set wants; only
    // its window is rebuilt.
    if (IsDeclareEditable(decl)) {
        for (int index = 0; index < m_def.Table().Count(); ++index) {
            switch (m_def.Wanted(index, info->CollectionType, info->StatementsKind)) {
            case TWanted::Present: EnsureReportData(decl, ReportId(index)); break;
            case TWanted::Absent: RemoveReportData(decl, ReportId(index)); break;
            case TWanted::AsIs: break;
            }
        }
        // Recalculation waits until the whole set is settled, because reports write into each
        // other: the cover passes its income to the loss schedule. The loop walks a copy of the
        // list, so changes to the list itself cannot upset it.
        for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
            data->Report->Recalculate(data);
    }
    if (decl->EditWindow)
        BuildEditWindow(decl);
}

bool TLevyplanDecalre::LeavesOut(TQvReportData* data, const QString& collectType) const
{
    const TDeclareInfoRec* info = InfoOf(data->Declare);
    // The reverse of ReportId: the data code less IdBase is the report index. A code outside the
    // kind's table is never left out, since the set has no say over it.
    const int index = data->Report->GetDataCode(data) - m_def.IdBase;
    return info && index >= 0 && index < m_def.Table().Count() &&
           m_def.Wanted(index, collectType, info->StatementsKind) == TWanted::Absent;
}

// Accepts 0 to 2 and does nothing for other values or for a declaration that is not editable.
// Statements of the chosen set are ensured and the others in the range removed, together with
// their data.
void TLevyplanDecalre::SetStatementSet(TDeclareRec* decl, int set)
{
    TDeclareInfoRec* info = InfoOf(decl);
    if (!info || !IsDeclareEditable(decl) || set < 0 || set > 2)
        return;
    info->StatementsKind = static_cast<std::uint8_t>(set);
    TQvReportData* first = nullptr;
    for (int index = riF0501; index <= riF0704; ++index) {
        if (InStatementSet(index, set)) {
            EnsureReportData(decl, ReportIdOfIndex(index));
            // Remembers the statement with the lowest index, to be opened if the report now on
            // screen is among those removed.
            if (!first)
                first = FindReportData(decl, ReportIdOfIndex(index));
        } else {
            RemoveReportData(decl, ReportIdOfIndex(index));
        }
    }
    if (decl->EditWindow) {
        RebuildReportGroups(decl, decl->EditWindow->GetReportGroups(), {0, 1});
        // An active report that survived the change stays open. Otherwise the first statement of
        // the set is shown, or the declaration's first report when the set brought none.
        if (!GetActiveReportData(decl)) {
            if (!first && decl->ReportDataList && !decl->ReportDataList->isEmpty())
                first = decl->ReportDataList->first();
            if (first)
                ActivateReport(first);
        }
    }
}

// --- the data stream -------------------------------------------------------------------------

void TLevyplanDecalre::TakeStreamHeader(TFrameHeaderRec* header, const TDeclareStreamHeader& stored)
{
    // The quarterly return keeps its quarter in the header byte.
    header->Reserved = m_def.Quarterly ? stored.Reserved : 0;
    header->HeaderText = stored.Text;
}

TCustomDeclare::TStreamMadeFor TLevyplanDecalre::StreamMadeFor(TDeclareRec* decl, QIODevice* stream)
{
    TStreamMadeFor madeFor = TFrameDeclare::StreamMadeFor(decl, stream);
    if (m_def.Quarterly) {
        // The header is only looked at here, so the position is put back for whoever reads the
        // stream next. A quarter outside 1 to 4 is ignored and the base class's answer stands.
        const qint64 start = stream->pos();
        const std::uint8_t quarter = ReadDeclareStreamHeader(stream).Reserved;
        stream->seek(start);
        if (quarter >= 1 && quarter <= 4)
            madeFor.Period.Quarter = quarter;
    }
    return madeFor;
}

TCustomDeclare::TReturnPeriod TLevyplanDecalre::DeclarePeriod(const TDeclareRec* decl) const
{
    TReturnPeriod period = TFrameDeclare::DeclarePeriod(decl);
    if (m_def.Quarterly && decl) {
        // Without a period key the quarter its data hold.
        const TDeclareInfoRec* info = InfoOf(decl);
        // A key of zero names no day, so GetDeclareQuarter cannot be asked; the quarter taken from
        // the stream's header is used, or 0 while no data are loaded.
        period.Quarter = (decl->ST & 0xFFFF) != 0 ? GetDeclareQuarter(decl) : info ? info->Reserved : 0;
    }
    return period;
}

// Reserved is the byte TakeStreamHeader fills with the stream's quarter; here the declaration's
// own quarter replaces it. A value outside 1 to 4 changes nothing.
void TLevyplanDecalre::KeepOwnPeriod(TDeclareRec* decl, const TReturnPeriod& own)
{
    if (TDeclareInfoRec* info = InfoOf(decl); info && m_def.Quarterly && own.Quarter >= 1 && own.Quarter <= 4)
        info->Reserved = static_cast<std::uint8_t>(own.Quarter);
}

void TLevyplanDecalre::StreamLoaded(TDeclareRec* decl, bool fromBlocks)
{
    if (!fromBlocks)
        return;
    // Walks a copy of the list because pages are freed on the way, while IsRepeatedPage looks at
    // the live list. With three pages of one report the second and third go, each measured against
    // the first.
    for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
        if (IsRepeatedPage(data))
            data->Report->FreeReportData(data);
    // Comes after the repeated pages are gone and overwrites whatever set the cover gave. The
    // quarterly return has no statements and is passed over.
    if (!m_def.Quarterly)
        InfoOf(decl)->StatementsKind = StatementSetOfInstances(this, decl);
}

// --- the plug-in's export -------------------------------------------------------------------

HRESULT RegisterNonresKind(IQvDeclares* declares, const TNonresKindDef& def, const QString& helpArchive)
{
    // Each plug-in has its own copy of this library, so one archive each.
    struct TPluginResources {
        explicit TPluginResources(const QString& name) { LoadHelpArchive(name); }
        ~TPluginResources() { FreeHelpArchive(); }
    };
    // Made on the first call only, so the archive name of a later call has no effect. Its
    // destructor frees the archive when the module's statics are destroyed. It stands before the
    // null check, so the archive is loaded even without a registry.
    static TPluginResources resources(helpArchive);
    if (!declares)
        return 0;
    declares->Register(new TLevyplanDecalre(declares, def));
    return 0;
}

// --- report list -----------------------------------------------------------------------------

std::int32_t TLevyplanReports::LoadReports()
{
    TCustomReports::LoadReports();
    // The cast needs an owner that is a TLevyplanDecalre, which holds because that class creates
    // this list with itself as owner.
    const TNonresKindDef& def = static_cast<TLevyplanDecalre*>(Owner)->Def();
    // Reports are added in index order, the order in which the table and the report ids count
    // them.
    for (int index = 0; index < def.Table().Count(); ++index)
        Items.append(def.NewReport(this, index));
    return GetCount();
}

const TReportCodeTable* TLevyplanReports::CodeTable() const { return &static_cast<TLevyplanDecalre*>(Owner)->Def().Table(); }

}  // namespace Nonres
