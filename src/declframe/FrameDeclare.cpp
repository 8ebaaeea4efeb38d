#include "FrameDeclare.h"

#include "DeclareBackup.h"
#include "DeclareCommands.h"
#include "EditWindowIntf.h"
#include "FilingPackage.h"
#include "ReportChecks.h"
#include "TaxmlFiling.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "UnitLevyplanCommon.h"

#include <QWidget>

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
    if (FrameHeaderOf(decl))
        return true;
    const bool loaded = LoadThroughStore(decl, load);
    RefreshDeclareCaption(decl);
    return loaded && FrameHeaderOf(decl);
}

void TFrameDeclare::AllocDeclareData(TDeclareRec* decl)
{
    ReleaseDeclareData(decl);
    TFrameHeaderRec* header = NewHeaderRec();
    decl->PluginData = header;
    decl->ReportDataList = new TReportDataList;
    header->Year = GetDeclareYear(decl);
    RefreshDeclareCaption(decl);
}

void TFrameDeclare::ReleaseDeclareData(TDeclareRec* decl)
{
    if (!decl)
        return;
    FreeReportDataList(decl);
    TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return;
    ClearWindowTrees(decl);
    for (TReportActionList* list : {header->DeclareActions, header->ReportGroups})
        if (list) {
            FreeObjects(*list);
            delete list;
        }
    delete header;
    decl->PluginData = nullptr;
}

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
    IDeclareEditWindow* window = nullptr;
    if (TNewDeclareEditWindowEntry entry = BindNewDeclareEditWindow())
        entry(decl, &window);
    decl->EditWindow = window;
    if (!window)
        return;
    AddPluginImages(window, m_iconFolder);
    BuildEditWindow(decl);
}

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

void TFrameDeclare::EndEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    TCustomDeclare::EndEdit(decl, editString, cancel);
    if (!cancel && decl && !decl->Modified) {
        decl->Modified = 1;
        RefreshDeclareCaption(decl);
    }
}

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
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) != required || !EnsureDeclareData(decl, true))
        return 1;
    if (!AskYesNo(m_appHandle, question))
        return 1;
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
    LoadThroughStore(decl, true);
    RefreshDeclareCaption(decl);
}

// --- backup ----------------------------------------------------------------------------------

QString TFrameDeclare::BackupFileName(const TFrameHeaderRec* header, const QDateTime& now)
{
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(header->TaxpayerId).arg(header->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

bool TFrameDeclare::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return false;
    return WriteBackupOf(decl, fileName, header->TaxpayerId, QStringLiteral("%1(%2).etf").arg(header->TaxpayerId).arg(header->Year),
                         error);
}

bool TFrameDeclare::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    return ReadBackupInto(decl, fileName, error);
}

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

bool TFrameDeclare::FilesIntoFolder(const TDeclareRec* decl) const { return IsGuangdongOutsideShenzhen(FrameHeaderOf(decl)->AreaCode); }

QString TFrameDeclare::FilingArchiveName(const TDeclareRec* decl) const
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    return QStringLiteral("%1(%2).ZIP").arg(header->TaxpayerId).arg(header->Year);
}

bool TFrameDeclare::WritePackage(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    const TFrameHeaderRec* header = FrameHeaderOf(decl);
    if (!header)
        return false;
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(header->TaxpayerId);
        return false;
    }
    TFilingPackage package;
    if (!WriteFilingFiles(decl, &package, folderMode, error))
        return false;
    if (folderMode)
        return package.WriteFolder(target, error);
    return (!FilesControlManifest() || package.AddControlManifest(header->TaxpayerId, QDateTime::currentDateTime(), error)) &&
           package.WriteZip(target, error);
}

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
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) >= QvStatusDeclared ||
        !EnsureDeclareData(decl, true))
        return 1;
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
