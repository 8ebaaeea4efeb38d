/*
 * Carries a declaration through its life: loading, editing, saving, status changes, backup and
 * filing. The working data hang on the declaration record as a header (PluginData) and a list of
 * report instances; a non-null header is what marks a declaration as loaded, and the commands here
 * test it or call EnsureDeclareData before using it. While a window is open, the shown report's
 * grid holds a second copy of its data. Operations that use or replace the data therefore first
 * read the grid back, and those that change the data reload the grid afterwards.
 */
#include "FrameDeclare.h"

#include "DeclareBackup.h"
#include "DeclareCommands.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FilingPackage.h"
#include "ReportChecks.h"
#include "TaxmlFiling.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"

#include <QIODevice>
#include <QWidget>

// Null both for a null declaration and for one whose data are not loaded. The pointer goes stale
// when AllocDeclareData or ReleaseDeclareData runs, so fetch it again after a load.
TFrameHeaderRec* FrameHeaderOf(const TDeclareRec* decl)
{
    return decl ? static_cast<TFrameHeaderRec*>(decl->PluginData) : nullptr;
}

TFrameDeclare::TFrameDeclare(IQvDeclares* declares, const QString& contentResource, const QString& iconFolder)
    : TCustomDeclare(declares, contentResource), m_iconFolder(iconFolder)
{
    if (IQvFramer* framer = GetFramer())
        m_appHandle = framer->GetAppHandle();
    LoadKindIcons(iconFolder);
}

TFrameDeclare::~TFrameDeclare() = default;

// --- the declaration's data ------------------------------------------------------------------

bool TFrameDeclare::EnsureDeclareData(TDeclareRec* decl, bool load)
{
    if (!decl)
        return false;
    // Loaded data are never loaded again here, which keeps unsaved changes.
    if (FrameHeaderOf(decl))
        return true;
    const bool loaded = LoadThroughStore(decl, load);
    RefreshDeclareCaption(decl);
    // Both conditions count: callers dereference the header without a test once this has returned
    // true.
    return loaded && FrameHeaderOf(decl);
}

// Gives the declaration an empty header and an empty report list in place of whatever it held.
// Releasing comes first, because the two pointers are overwritten below. The year comes from the
// declaration itself, not from any stream.
void TFrameDeclare::AllocDeclareData(TDeclareRec* decl)
{
    ReleaseDeclareData(decl);
    TFrameHeaderRec* header = NewHeaderRec();
    decl->PluginData = header;
    decl->ReportDataList = new TReportDataList;
    header->Year = GetDeclareYear(decl);
    RefreshDeclareCaption(decl);
}

// Returns the number of bytes written, or 0 when there are no loaded data. A declaration without
// report instances takes 132 bytes: the 128-byte header and the four-byte terminator.
std::int32_t TFrameDeclare::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteDeclareStreamHeader(stream, {header->DataVersion, header->State, header->Year, header->Reserved, header->LockFlag,
                                      header->TaxpayerId, header->CollectionType, header->TaxpayerName, header->HeaderText});
    WriteFramedBlocks(stream, decl, header->DataVersion);
    return static_cast<std::int32_t>(stream->pos() - start);
}

// Replaces the declaration's data with those of the stream and returns the bytes consumed. Zero is
// returned both for an empty stream, which yields fresh empty data, and for a refused one, which
// leaves the present data as they were.
std::int32_t TFrameDeclare::LoadFromStream(TDeclareRec* decl, QIODevice* stream)
{
    if (!decl || !stream)
        return 0;
    const qint64 start = stream->pos();
    // The lock flag follows the status whatever the stream says, so a declaration writes the
    // same header whether it was loaded from a stream or from empty stored data.
    const std::uint8_t lock = GetDeclareStatus(decl) == QvStatusConfirmed ? 0xFF : 0;
    if (stream->size() == start) {
        AllocDeclareData(decl);
        FrameHeaderOf(decl)->LockFlag = lock;
        StreamLoaded(decl, false);
        FollowTaxpayer(decl, false);
        return 0;
    }
    QString problem;
    // Must come before AllocDeclareData: that call releases the old data, and after it a refused
    // stream could no longer leave them in place.
    if (!CheckStream(decl, stream, &problem)) {
        ShowErrorMessage(m_appHandle, problem);
        return 0;
    }
    AllocDeclareData(decl);
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    const TDeclareStreamHeader stored = ReadDeclareStreamHeader(stream);
    header->DataVersion = stored.DataVersion;
    header->State = stored.State;
    // The declaration's own year wins over the stored one, so data restored from another year take
    // the year of the declaration they are loaded into.
    header->Year = GetDeclareYear(decl);
    header->Reserved = 0;
    header->LockFlag = lock;
    header->CollectionType = stored.CollectionType;
    ReadFramedData(decl, stored, stream);
    // The stored version was needed while the blocks were read. From here on the data are in the
    // current form, and SaveToStream writes header and blocks with the version held here.
    header->DataVersion = FrameDataVersion;
    header->State = 0;
    StreamLoaded(decl, true);
    RefreshDeclareCaption(decl);
    FollowTaxpayer(decl, false);
    return static_cast<std::int32_t>(stream->pos() - start);
}

// Frees what AllocDeclareData and CreateDeclareActions made. The report list is freed before the
// header test, since CloseDeclare also calls this for a declaration that has a list but no header.
void TFrameDeclare::ReleaseDeclareData(TDeclareRec* decl)
{
    if (!decl)
        return;
    FreeReportDataList(decl);
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return;
    // The nodes of the window's trees point to actions without owning them, so the trees are
    // cleared before the actions are deleted.
    ClearWindowTrees(decl);
    // Either list may still be null; DeclareActions, for one, is built on demand.
    for (TReportActionList* list : {header->DeclareActions, header->ReportGroups})
        if (list) {
            FreeObjects(*list);
            delete list;
        }
    delete header;
    decl->PluginData = nullptr;
}

// Recomputes the caption and, when a window is open, its title and icon. The title joins caption
// and taxpayer name with a hyphen, so call this after changing either the name or the modified
// mark.
void TFrameDeclare::RefreshDeclareCaption(TDeclareRec* decl)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return;
    decl->Caption = DeclareCaption(decl);
    auto* component = QvQuery<IQvComponentReference>(decl->EditWindow);
    if (QWidget* form = component ? component->GetComponent() : nullptr) {
        form->setWindowTitle(decl->Caption + u'-' + header->TaxpayerName);
        form->setWindowIcon(GetDeclareIcon(decl));
    }
}

// --- life ------------------------------------------------------------------------------------

void TFrameDeclare::OpenEditWindow(TDeclareRec* decl)
{
    if (!decl || decl->EditWindow || !EnsureDeclareData(decl, true))
        return;
    // Opened for editing: the change of the taxpayer the kind asks about before following it.
    if (AskTaxpayerChange(decl))
        ApplyReportSet(decl);
    // Stays null when the window library offers no entry or the entry makes no window; the
    // declaration then remains loaded but without a window.
    IDeclareEditWindow* window = nullptr;
    if (TNewDeclareEditWindowEntry entry = BindNewDeclareEditWindow())
        entry(decl, &window);
    // Recorded before BuildEditWindow, which is handed the declaration alone.
    decl->EditWindow = window;
    if (!window)
        return;
    AddPluginImages(window, m_iconFolder);
    BuildEditWindow(decl);
}

// Shows the existing window again if there is one, so a declaration has at most one. The result is
// 0 even when no window could be made.
std::int32_t TFrameDeclare::OpenDeclare(TDeclareRec* decl)
{
    if (!decl)
        return 0;
    if (!decl->EditWindow)
        OpenEditWindow(decl);
    RefreshDeclareCaption(decl);
    if (auto* component = QvQuery<IQvComponentReference>(decl->EditWindow))
        if (QWidget* form = component->GetComponent())
            form->show();
    return 0;
}

// Releases this class's data before the base class closes the declaration. The second condition
// catches a report list left without a header.
std::int32_t TFrameDeclare::CloseDeclare(TDeclareRec* decl)
{
    if (FrameHeaderOf(decl) || (decl && decl->ReportDataList))
        ReleaseDeclareData(decl);
    return TCustomDeclare::CloseDeclare(decl);
}

bool TFrameDeclare::SaveDeclare(TDeclareRec* decl)
{
    if (!SaveDeclareData(decl))
        return false;
    RefreshDeclareCaption(decl);
    return true;
}

// The base class goes first because it may set cancel, and a refused edit must not mark the
// declaration as modified. Later edits find Modified set and skip the caption refresh.
void TFrameDeclare::EndEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    TCustomDeclare::EndEdit(decl, editString, cancel);
    if (!cancel && decl && !decl->Modified) {
        decl->Modified = 1;
        RefreshDeclareCaption(decl);
    }
}

// Builds the commands once per loaded header, which owns them until ReleaseDeclareData. The
// callback captures this object, so it must outlive the actions.
void TFrameDeclare::CreateDeclareActions(TDeclareRec* decl)
{
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header || header->DeclareActions)
        return;
    header->DeclareActions =
        CreateDeclareCommands(decl, decl->EditWindow, [this](TReportAction* sender) { ExecuteReportAction(sender); });
}

void TFrameDeclare::EditTaxpayer(TDeclareRec* decl)
{
    if (IQvFramer* framer = GetFramer(); framer && decl && decl->Taxpayer)
        framer->EditTaxpayer(decl->Taxpayer);
}

// --- status ----------------------------------------------------------------------------------

std::int32_t TFrameDeclare::StatusCommand(TDeclareRec* decl, std::uint8_t required, std::uint8_t next,
                                          const QString& question)
{
    // Shared by the three status commands below: 0 means the new status was stored, 1 that the
    // command did not apply, was declined or failed. The status must match exactly, so confirming
    // an undeclared declaration ends here without a question. Loading is tested last, so a command
    // that does not apply loads nothing, and it guarantees the header dereferenced below.
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) != required || !EnsureDeclareData(decl, true))
        return 1;
    if (!AskYesNo(m_appHandle, question))
        return 1;
    // The lock flag goes along because it follows the status: LoadFromStream sets it to 0xFF for a
    // confirmed declaration and to 0 otherwise.
    return ChangeStoredStatus(decl, next, &FrameHeaderOf(decl)->LockFlag) ? 0 : 1;
}

std::int32_t TFrameDeclare::ConfirmDeclare(TDeclareRec* decl)
{
    return StatusCommand(decl, QvStatusDeclared, QvStatusConfirmed,
                         QStringLiteral("你确定要进行企业所得税申报数据确认？\r\n\r\n选择〔是〕将当前申报数据变更为确认申报的状态；\r\n"
                                        "选择〔否〕将放弃当前申报数据确认。"));
}

std::int32_t TFrameDeclare::UndoDeclaredState(TDeclareRec* decl)
{
    return StatusCommand(decl, QvStatusDeclared, QvStatusUndeclared,
                         QStringLiteral("你确定要撤销企业所得税的已申报状态？\r\n\r\n选择〔是〕将当前申报数据变更为未申报状态并可进行重新编辑；\r\n"
                                        "选择〔否〕将放弃当前撤销工作。"));
}

// Steps back one status only. Making a confirmed declaration editable again takes this command and
// then UndoDeclaredState.
std::int32_t TFrameDeclare::UndoConfirmedState(TDeclareRec* decl)
{
    return StatusCommand(decl, QvStatusConfirmed, QvStatusDeclared,
                         QStringLiteral("你确定要撤销企业所得税申报数据确认？\r\n\r\n选择〔是〕将当前申报数据变更为已申报后待确认状态；\r\n"
                                        "选择〔否〕将放弃当前撤销确认。"));
}

void TFrameDeclare::DiscardChanges(TDeclareRec* decl)
{
    if (!decl || !FrameHeaderOf(decl))
        return;
    if (!AskDiscardChanges(m_appHandle))
        return;
    // Goes to the store directly, because EnsureDeclareData would return at once for data already
    // loaded.
    LoadThroughStore(decl, true);
    RefreshDeclareCaption(decl);
}

// --- backup ----------------------------------------------------------------------------------

QString TFrameDeclare::BackupFileName(const TFrameHeaderRec* header, const QDateTime& now)
{
    // The time is ten digits, from a two-digit year down to the minute, so two backups within one
    // minute are offered the same name.
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(header->TaxpayerId).arg(header->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

// Writes the backup archive; for id 123 and year 2008 the entry inside is named 123(2008).etf.
// Without loaded data it returns false and leaves *error untouched. The leaving object stays in
// force until the backup has been written.
bool TFrameDeclare::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return false;
    const TLeavingRegister leaving(decl);
    return WriteBackupOf(decl, fileName, header->TaxpayerId, QStringLiteral("%1(%2).etf").arg(header->TaxpayerId).arg(header->Year),
                         error);
}

bool TFrameDeclare::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    return ReadBackupInto(decl, fileName, error);
}

TCustomDeclare::TStreamMadeFor TFrameDeclare::StreamMadeFor(TDeclareRec* decl, QIODevice* stream)
{
    // Read as a load reads it, into a declaration of its own, but without completing the id from
    // the taxpayer's (StreamLoaded): what the data say of their taxpayer is what is compared.
    TStreamMadeFor madeFor;
    // The result is filled inside the callback, so it keeps its default values if the trial read
    // never gets that far.
    ReadIntoTrial(decl, stream, [&](TDeclareRec* trial) {
        const TDeclareStreamHeader stored = ReadDeclareStreamHeader(stream);
        ReadFramedData(trial, stored, stream);
        const TFrameHeaderRec* header = FrameHeaderOf(trial);
        // The cover holds the name in a short text, the header its first 48 bytes where there is
        // no cover.
        const int nameBytes = header->TaxpayerName == stored.TaxpayerName ? DeclareStreamNameBytes : StreamStringBytes;
        // Takes the year from the stream, unlike LoadFromStream, which replaces it with the
        // declaration's; the comparison needs the year the data were made for.
        madeFor = {{header->TaxpayerId, header->TaxpayerName, {}, nameBytes}, {stored.Year}};
    });
    return madeFor;
}

// Shared by LoadFromStream and StreamMadeFor; the header must already be allocated. The stream
// header's values are set before the blocks are read, so that a report holding a fuller value can
// replace them. The other way round, the shorter header value would win.
void TFrameDeclare::ReadFramedData(TDeclareRec* decl, const TDeclareStreamHeader& stored, QIODevice* stream)
{
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    // The id as the next save keeps it: the cover that save writes holds the whole id without
    // trailing blanks and control characters, and its reader takes that over the header's.
    header->TaxpayerId = RightTrimmed(stored.TaxpayerId);
    header->TaxpayerName = stored.TaxpayerName;
    TakeStreamHeader(header, stored);
    ReadFramedBlocks(this, decl, stream, stored.DataVersion);
}

// Puts the declaration's current taxpayer over the one the restored data name. Id and name are set
// here because CopyTaxpayerInfo does not copy the id and skips the name when the declaration is
// not editable. Taxpayer must not be null once data are loaded.
void TFrameDeclare::AdoptTaxpayer(TDeclareRec* decl)
{
    if (TFrameHeaderRec* restored = FrameHeaderOf(decl)) {
        restored->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
        restored->TaxpayerName = decl->Taxpayer->NSRMC;
        TaxpayerChanged(decl);
    }
}

std::int32_t TFrameDeclare::ExportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl) || !EnsureDeclareData(decl, true))
        return 1;
    // Brings what is still only in the grid into the data, so that the backup contains it.
    ReadBackActiveReport(decl);
    RunBackupDialog(BackupFileName(FrameHeaderOf(decl), QDateTime::currentDateTime()),
                    [&](const QString& fileName, QString* error) { return ExportTo(decl, fileName, error); });
    return 0;
}

std::int32_t TFrameDeclare::ImportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl))
        return 1;
    RunRestoreDialog([&](const QString& fileName, QString* error) { return ImportFrom(decl, fileName, error); });
    return 1;
}

// --- filing ----------------------------------------------------------------------------------

QString TFrameDeclare::FilingFolderName(const TFrameHeaderRec* header)
{
    return QStringLiteral("%1(%2年度)所得税申报").arg(header->TaxpayerId).arg(header->Year);
}

// Needs loaded data, as the header is not tested; Declare calls it after EnsureDeclareData has
// succeeded.
bool TFrameDeclare::FilesIntoFolder(const TDeclareRec* decl) const { return IsGuangdongOutsideShenzhen(FrameHeaderOf(decl)->AreaCode); }

QString TFrameDeclare::FilingArchiveName(const TDeclareRec* decl) const
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    return QStringLiteral("%1(%2).ZIP").arg(header->TaxpayerId).arg(header->Year);
}

// Collects the filing files in a package first and touches the target only once all of them have
// been made, so a report that cannot be written leaves no partial filing there.
bool TFrameDeclare::WritePackage(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return false;
    // The id becomes part of file names, so one that is not plain stops the filing before anything
    // is produced. Declare makes the same test earlier, to avoid asking for a target in vain.
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(header->TaxpayerId);
        return false;
    }
    TFilingPackage package;
    {
        const TLeavingRegister leaving(decl);
        if (!WriteFilingFiles(decl, &package, folderMode, error))
            return false;
    }
    if (folderMode)
        return package.WriteFolder(target, error);
    // The manifest belongs to the ZIP form alone and is added after the filing files. If adding it
    // fails, the archive is not written.
    return (!FilesControlManifest() || package.AddControlManifest(header->TaxpayerId, QDateTime::currentDateTime(), error)) &&
           package.WriteZip(target, error);
}

// Files first, status second: the declaration counts as declared only after its package exists. A
// packaging failure is reported with the note that the status has not changed.
bool TFrameDeclare::DeclareTo(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    QString problem;
    if (!WritePackage(decl, target, folderMode, &problem)) {
        if (error)
            *error = QStringLiteral("申报文件未能生成，申报状态没有改变：\r\n") + problem;
        return false;
    }
    return StoreFiledStatus(decl, target, error);
}

std::int32_t TFrameDeclare::Declare(TDeclareRec* decl)
{
    // Refuses both declared and confirmed declarations, since the comparison covers every status
    // from declared upwards.
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) >= QvStatusDeclared ||
        !EnsureDeclareData(decl, true))
        return 1;
    // Must precede the error check and the packaging, which both work on the data and not on the
    // grid.
    ReadBackActiveReport(decl);
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!ConfirmFilingDespiteErrors(this, decl))
        return 1;
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        ShowErrorMessage(nullptr, UnsafeTaxpayerIdMessage(header->TaxpayerId));
        return 1;
    }
    const bool folderMode = FilesIntoFolder(decl);
    QString target;
    if (!ChooseFilingTarget(folderMode, FilingFolderName(header), FilingArchiveName(decl), &target))
        return 1;
    QString problem;
    if (!DeclareTo(decl, target, folderMode, &problem)) {
        ShowErrorMessage(nullptr, problem);
        return 1;
    }
    ShowInfoMessage(nullptr, FilingDoneMessage(target, folderMode));
    return 0;
}

void TFrameDeclare::CopyTaxpayerInfo(TDeclareRec* decl)
{
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    // A declaration that is no longer editable keeps the details it was filed with. In an editable
    // one the fields below are overwritten on each run, also by empty texts, and FollowTaxpayer
    // runs this after a load as well.
    if (!decl || !decl->Taxpayer || !header || !IsDeclareEditable(decl))
        return;
    IQvParams* p = decl->Taxpayer->Params;
    const struct {
        QString TFrameHeaderRec::*Field;
        const char16_t* Param;
        const char16_t* Fallback;  // taken when the parameter's text is empty
    } texts[] = {
        {&TFrameHeaderRec::TaxpayerName, u"NSRMC", nullptr},
        {&TFrameHeaderRec::Address, u"ZCDZ", nullptr},
        {&TFrameHeaderRec::PostCode, u"ZCDZYB", nullptr},
        {&TFrameHeaderRec::AddressPhone, u"ZCDZDH", nullptr},
        {&TFrameHeaderRec::LegalRep, u"FDDBR", nullptr},
        {&TFrameHeaderRec::LegalRepPhone, u"FDDBR_GDDH", u"FDDBR_YDDH"},
        {&TFrameHeaderRec::FinanceHead, u"CWFZR", nullptr},
        {&TFrameHeaderRec::FinanceHeadPhone, u"CWFZR_GDDH", u"CWFZR_YDDH"},
        {&TFrameHeaderRec::RegisterType, u"ZCLX", nullptr},
        {&TFrameHeaderRec::Preparer, u"BSR", nullptr},
        {&TFrameHeaderRec::PreparerPhone, u"BSR_GDDH", u"BSR_YDDH"},
        {&TFrameHeaderRec::TaxAgent, u"SWDLR", nullptr},
        {&TFrameHeaderRec::AgentClerk, u"JBR", nullptr},
        {&TFrameHeaderRec::AgentCertNo, u"SWDLR_SBH", nullptr},
    };
    // For a row with a fallback, such as LegalRepPhone, FDDBR_YDDH is used when FDDBR_GDDH is
    // empty; the other rows take their one parameter as it is.
    for (const auto& t : texts)
        header->*t.Field = t.Fallback ? ParamTextOr(p, QString::fromUtf16(t.Param), QString::fromUtf16(t.Fallback))
                                      : ParamText(p, QString::fromUtf16(t.Param));
    header->IndustryCode = ChangeShorTradeCodeToLong(ParamText(p, QStringLiteral("GBHY")));
    header->BankAccount = ParamText(p, QStringLiteral("KHYH")) + u' ' + ParamText(p, QStringLiteral("YHZH"));
    // Without a parameter set the numbers and dates become 0; the previous values are not kept.
    header->ForeignEmployees = p ? ParamsValueInteger(p, QStringLiteral("WJCYRS")) : 0;
    header->OpeningDate = p ? ParamsValueDate(p, QStringLiteral("KYRQ")) : 0;
    header->TaxRegDate = p ? ParamsValueDate(p, QStringLiteral("SWDJRQ")) : 0;
    header->ProductionDate = p ? ParamsValueDate(p, QStringLiteral("SCJYRQ")) : 0;
    header->RegCapital = p ? ParamsValueFloat(p, QStringLiteral("ZCZB")) : 0;
}

// Asks the user only while the edit window is open; without one the declaration follows the
// taxpayer silently.
std::int32_t TFrameDeclare::TaxpayerChanged(TDeclareRec* decl)
{
    FollowTaxpayer(decl, decl && decl->EditWindow);
    return 0;
}

void TFrameDeclare::FollowTaxpayer(TDeclareRec* decl, bool ask)
{
    if (!decl || !decl->Taxpayer || !FrameHeaderOf(decl))
        return;
    // What the shown report's grid holds is the data's before anything follows the taxpayer, and
    // the grid shows what followed before anything reads it back again.
    ReadBackActiveReport(decl);
    TakeFromTaxpayer(decl);
    CopyTaxpayerInfo(decl);
    ReloadActiveBook(decl);
    // The answer is not needed here, as ApplyReportSet runs either way; OpenEditWindow, by
    // contrast, applies the set only after a change.
    if (ask)
        AskTaxpayerChange(decl);
    ApplyReportSet(decl);
    RefreshDeclareCaption(decl);
    // Looked up anew, because ApplyReportSet has run since the grid was reloaded.
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
}

// Copies the active report's data into the grid; without an active report or a window there is
// nothing to do. The modified mark is cleared because grid and data now agree and the loading is
// not user input.
void TFrameDeclare::ReloadActiveBook(TDeclareRec* decl)
{
    if (TQvReportData* active = GetActiveReportData(decl))
        if (TF1Book* book = decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr) {
            active->Report->LoadBook(active, book);
            book->SetModified(false);
        }
}

// Prepares data for a new declaration; Taxpayer must be set. The area code stored here later
// decides in FilesIntoFolder between folder and archive. Employees is filled only here, as
// CopyTaxpayerInfo leaves it alone, so later taxpayer changes do not pass through that method to
// it.
void TFrameDeclare::AllocNewDeclareData(TDeclareRec* decl, const QString& area, bool stateTax)
{
    AllocDeclareData(decl);
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    IQvParams* params = decl->Taxpayer->Params;
    header->TaxOfficeKind = stateTax ? 0 : 1;
    header->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
    header->AreaCode = area;
    header->CollectionType = QStringLiteral("A");
    header->BCollectKind = 1;
    header->Employees = params ? ParamsValueInteger(params, QStringLiteral("CYRS")) : 0;
}

void TFrameDeclare::EditProperties(TDeclareRec* decl)
{
    // The dialog shows what the grid holds; once it has changed the data, the grid shows the
    // data again at once, so that nothing reads the grid from before the dialog back over it
    // (the cover's filling date).
    ReadBackActiveReport(decl);
    // When the dialog changes nothing, the grid, the report set and the modified mark stay as they
    // are.
    if (!EditDetail(decl))
        return;
    ReloadActiveBook(decl);
    ApplyReportSet(decl);
    // Set before the caption refresh, in the same order as in EndEdit.
    decl->Modified = 1;
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
}
