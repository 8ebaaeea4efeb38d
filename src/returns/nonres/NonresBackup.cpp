// Backup of one declaration to a data file (".etf") or a ZIP file holding it, and restore.
#include "DeclareBackup.h"
#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QBuffer>
#include <QFileDialog>

namespace Nonres {

QString TLevyplanDecalre::BackupFileName(const TDeclareInfoRec* info, const QDateTime& now)
{
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(info->TaxpayerId).arg(info->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

bool TLevyplanDecalre::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(decl, &buffer);
    return WriteDeclareBackup(bytes, fileName, info->TaxpayerId, QStringLiteral("%1(%2).etf").arg(info->TaxpayerId).arg(info->Year),
                              error);
}

bool TLevyplanDecalre::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    QByteArray bytes;
    if (!ReadDeclareBackup(fileName, &bytes, error))
        return false;
    bool foreign = false;
    if (!AcceptBackupTaxpayer(decl, bytes, &foreign)) {
        if (error)
            error->clear();
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(decl, &buffer);
    if (foreign)
        if (TDeclareInfoRec* restored = InfoOf(decl)) {
            restored->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
            restored->TaxpayerName = decl->Taxpayer->NSRMC;
            TaxpayerChanged(decl);
        }
    // The restored data replaces the stored one only when saved, so it counts as a change.
    decl->Modified = 1;
    RefreshDeclareCaption(decl);
    return true;
}

std::int32_t TLevyplanDecalre::ExportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl) || !EnsureDeclareLoaded(decl, true))
        return 1;
    ReadBackActiveReport(decl);
    QFileDialog dialog(nullptr, QStringLiteral("将备份数据文件保存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("压缩数据文件(*.zip)"), QStringLiteral("所有文件(*)")});
    dialog.selectFile(BackupFileName(InfoOf(decl), QDateTime::currentDateTime()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    const QString fileName = dialog.selectedFiles().first();
    QString problem;
    if (!ExportTo(decl, fileName, &problem)) {
        ShowErrorMessage(nullptr, QStringLiteral("备份数据未能写入：\r\n") + problem);
        return 0;
    }
    ShowInfoMessage(nullptr, IsZipFileName(fileName) ? QStringLiteral("备份数据到压缩文件〔") + fileName + QStringLiteral("〕成功！")
                                                     : QStringLiteral("备份数据到数据文件〔") + fileName + QStringLiteral("〕成功！"));
    return 0;
}

std::int32_t TLevyplanDecalre::ImportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl))
        return 1;
    const QString fileName = QFileDialog::getOpenFileName(nullptr, QStringLiteral("请选择需要恢复的备份文件"), QString(),
                                                          QStringLiteral("压缩数据文件(*.zip);;所有文件(*)"));
    if (fileName.isEmpty())
        return 1;
    QString problem;
    // Refused by the user (no reason given), nothing is said again.
    if (!ImportFrom(decl, fileName, &problem) && !problem.isEmpty())
        ShowErrorMessage(nullptr, QStringLiteral("备份数据未能恢复，当前申报数据没有改变：\r\n") + problem);
    return 1;
}

}  // namespace Nonres
