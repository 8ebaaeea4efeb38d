// Backup of one declaration to a data file (".etf") or a ZIP file holding it, and restore.
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "QvTaxpayerId.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "ZipArchive.h"
#include "LevyplanFiling.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

bool IsZipName(const QString& fileName) { return QFileInfo(fileName).suffix().toUpper() == QStringLiteral("ZIP"); }

QString EtfName(const TDeclareHeaderRec* header)
{
    return QStringLiteral("%1(%2).etf").arg(header->TaxpayerId).arg(header->Year);
}

}  // namespace

QString TLevyplanDecalre::BackupFileName(const TDeclareHeaderRec* header, const QDateTime& now)
{
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(header->TaxpayerId).arg(header->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

bool TLevyplanDecalre::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(decl, &buffer);
    if (!IsZipName(fileName))
        return WriteFileAtomically(fileName, bytes, error);
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(header->TaxpayerId);
        return false;
    }
    std::unique_ptr<TQvWorkFolder> work = PrepareWorkFolder();
    if (!work || !work->IsValid() || !WriteFileAtomically(work->FilePath(EtfName(header)), bytes, error))
        return false;
    return ZipFolder(fileName, work->Path(), error);
}

bool TLevyplanDecalre::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    QString dataFile = fileName;
    bool temporary = false;
    if (IsZipName(fileName)) {
        if (!CheckZipEntryNames(fileName, error))
            return false;
        QString reason;
        if (!ExtractZipFile(dataFile, QStringLiteral("*.etf"), &reason)) {
            if (error)
                *error = reason.isEmpty()
                    ? QStringLiteral("压缩文件%1中没有申报备份数据文件(*.etf)。").arg(fileName)
                    : QStringLiteral("压缩文件%1中的申报备份数据文件不能读取：%2。").arg(fileName, reason);
            return false;
        }
        temporary = true;
    }
    QFile file(dataFile);
    const bool opened = file.open(QIODevice::ReadOnly);
    QByteArray bytes = opened ? file.readAll() : QByteArray();
    file.close();
    if (temporary)
        QFile::remove(dataFile);
    if (!opened) {
        if (error)
            *error = QStringLiteral("无法打开文件%1。").arg(fileName);
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    if (!CheckStreamFraming(&buffer, &problem)) {
        if (error)
            *error = QStringLiteral("文件%1不是完好的申报备份数据：").arg(fileName) + problem;
        return false;
    }
    // Another taxpayer's backup: the declaration would carry that taxpayer's id under this one's
    // name. It is taken over only when the user says so, and then it is this taxpayer's.
    const QString ownId = decl->Taxpayer ? NormalizedTaxpayerId(decl->Taxpayer->NSRSBH) : QString();
    const QString backupId = StreamTaxpayerId(&buffer);
    const bool foreign = !ownId.isEmpty() && !backupId.isEmpty() && !ownId.startsWith(backupId);
    if (foreign
        && !AskYesNo(nullptr, QStringLiteral("备份文件中的申报数据属于纳税人识别号为“%1”的纳税人，"
                                                 "不是当前纳税人“%2 %3”的申报数据。\r\n\r\n"
                                                 "选择〔是〕将恢复这些申报数据，并改为当前纳税人的申报数据；\r\n"
                                                 "选择〔否〕将放弃恢复，当前申报数据不变。")
                                      .arg(backupId, ownId, decl->Taxpayer->NSRMC))) {
        if (error)
            error->clear();
        return false;
    }
    LoadFromStream(decl, &buffer);
    if (foreign)
        if (TDeclareHeaderRec* restored = HeaderOf(decl)) {
            restored->TaxpayerId = ownId;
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
    if (!decl || IsReadOnlyUser(decl) || !EnsureDeclareData(decl, true))
        return 1;
    ReadBackActiveReport(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    QFileDialog dialog(nullptr, QStringLiteral("将备份数据文件保存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("压缩数据文件(*.zip)"), QStringLiteral("所有文件(*)")});
    dialog.selectFile(BackupFileName(header, QDateTime::currentDateTime()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    const QString fileName = dialog.selectedFiles().first();
    QString problem;
    if (!ExportTo(decl, fileName, &problem)) {
        ShowErrorMessage(nullptr, QStringLiteral("备份数据未能写入：\r\n") + problem);
        return 0;
    }
    ShowInfoMessage(nullptr, IsZipName(fileName) ? QStringLiteral("备份数据到压缩文件〔") + fileName + QStringLiteral("〕成功！")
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
