/*
 * Writes a declaration's byte stream to a backup file and reads it back, zipped or plain depending
 * on the file name's suffix. Reading limits the size and checks the framing before the bytes count
 * as a backup. The two Accept functions ask the user before data of another taxpayer or another
 * return is taken over. The Run dialogs only choose the file and report the outcome; the work is
 * done by the callback they are given.
 */
#include "DeclareBackup.h"

#include "DeclareStream.h"
#include "FilingFolders.h"
#include "FilingPackage.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvTaxpayerId.h"
#include "TaxmlFiling.h"
#include "UnitLevyplanCommon.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

// Only the last suffix counts, in any case: a.etf.Zip is a zip name, a.zip.etf is not. The file
// itself is not looked at.
bool IsZipFileName(const QString& fileName) { return QFileInfo(fileName).suffix().toUpper() == QStringLiteral("ZIP"); }

bool WriteDeclareBackup(const QByteArray& stream, const QString& fileName, const QString& taxpayerId,
                        const QString& etfName, QString* error)
{
    if (!IsZipFileName(fileName))
        return WriteFileAtomically(fileName, stream, error);
    // An id that is not plain stops the zip before anything is packed; the plain file above is
    // written without this test.
    if (!IsPlainTaxpayerId(taxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(taxpayerId);
        return false;
    }
    TFilingPackage package;
    // A failed Add skips WriteZip, so no archive is written and the error text is that of the step
    // that failed.
    return package.Add(etfName, stream, error) && package.WriteZip(fileName, error);
}

bool ReadDeclareBackup(const QString& fileName, QByteArray* stream, QString* error)
{
    QString dataFile = fileName;
    bool temporary = false;
    if (IsZipFileName(fileName)) {
        // The entry names are checked before anything is unpacked.
        if (!CheckZipEntryNames(fileName, error))
            return false;
        QString reason;
        // dataFile goes in as the archive's name and comes back as that of the extracted file,
        // which is read and then removed below. A failure without a reason means that no *.etf
        // entry was found.
        if (!ExtractZipFile(dataFile, QStringLiteral("*.etf"), &reason, MaxDeclareBackupSize)) {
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
    // The size is tested before reading, and the read asks for one byte more than the limit, so a
    // file that turns out longer than its reported size is still noticed.
    const bool tooLarge = opened && file.size() > MaxDeclareBackupSize;
    *stream = opened && !tooLarge ? file.read(MaxDeclareBackupSize + 1) : QByteArray();
    file.close();
    // Removed before the checks below, so their early returns leave no extracted file behind.
    if (temporary)
        QFile::remove(dataFile);
    if (!opened || tooLarge || stream->size() > MaxDeclareBackupSize) {
        stream->clear();
        // The shift turns bytes into whole MB: 67108864 would show as 64.
        if (error)
            *error = opened ? QStringLiteral("文件%1超过了%2 MB，不是一份申报的备份数据，不能恢复。")
                                  .arg(fileName)
                                  .arg(MaxDeclareBackupSize >> 20)
                            : QStringLiteral("无法打开文件%1。").arg(fileName);
        return false;
    }
    QBuffer buffer(stream);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    // When this check fails the stream still holds the bytes, so callers must go by the result.
    if (!CheckDeclareStreamFraming(&buffer, &problem)) {
        if (error)
            *error = QStringLiteral("文件%1不是完好的申报备份数据：").arg(fileName) + problem;
        return false;
    }
    return true;
}

bool AcceptDataOfTaxpayer(const TDeclareRec* decl, const TTaxpayerIdentity& madeFor, bool* adopt, TTakenData taken)
{
    *adopt = false;
    const TTaxpayerRec* taxpayer = decl ? decl->Taxpayer : nullptr;
    // Data that names no id cannot be compared and is accepted without a question or adoption.
    if (!taxpayer || NormalizedTaxpayerId(madeFor.Id).isEmpty())
        return true;
    const TTaxpayerIdentity own = IdentityOf(*taxpayer);
    // adopt is set before the question is asked, so it can be true although the user then refuses;
    // it has meaning only when the result is true.
    const TTaxpayerMatch match = MatchTaxpayer(madeFor, own);
    // Another spelling of the id, or the name as the file holds it (cut, "?"), gives way to the
    // register's whole id and name.
    *adopt = match != TTaxpayerMatch::SameId || madeFor.Id != taxpayer->NSRSBH || madeFor.Name.trimmed() != taxpayer->NSRMC.trimmed();
    if (IsSameTaxpayer(match))
        return true;
    const bool backup = taken == TTakenData::Backup;
    const QString file = backup ? QStringLiteral("备份文件") : QStringLiteral("审核结果数据文件");
    const QString madeId = NormalizedTaxpayerId(madeFor.Id);
    const QString ownId = NormalizedTaxpayerId(taxpayer->NSRSBH);
    const QString named = madeFor.Name.trimmed().isEmpty()
        ? QStringLiteral("%1中没有纳税人名称。").arg(file)
        : QStringLiteral("%1中的纳税人名称为“%2”。").arg(file, madeFor.Name.trimmed());
    // An undecided match also states how the two taxpayers differ. The closing clause of that text
    // is cut out because this sentence ends with the same doubt.
    const QString what = match == TTaxpayerMatch::Ask
        ? QStringLiteral("%1中的申报数据属于纳税人识别号为“%2”的纳税人，与当前纳税人“%3 %4”%5，无法确定是否为当前纳税人的申报数据。")
              .arg(file, madeId, ownId, taxpayer->NSRMC, TaxpayerDifference(madeFor, own).remove(QStringLiteral("，无法确定是否为同一纳税人")))
        : QStringLiteral("%1中的申报数据属于纳税人识别号为“%2”的纳税人，不是当前纳税人“%3 %4”的申报数据。")
              .arg(file, madeId, ownId, taxpayer->NSRMC);
    return AskYesNo(nullptr, what + named +
                                 QStringLiteral("\r\n\r\n选择〔是〕将%1，并改为当前纳税人的申报数据；\r\n选择〔否〕将放弃%2，当前申报数据不变。")
                                     .arg(backup ? QStringLiteral("恢复这些申报数据") : QStringLiteral("按照这些审核结果确认申报"),
                                          backup ? QStringLiteral("恢复") : QStringLiteral("确认")));
}

// Does not compare the two names itself, so it is to be called only when they differ.
bool AcceptDataOfReturn(const QString& dataReturn, const QString& ownReturn)
{
    return AskYesNo(nullptr, QStringLiteral("备份文件中是“%1”的申报数据，不是当前“%2”的申报数据。\r\n\r\n"
                                            "选择〔是〕将恢复这些申报数据，当前申报表仍为“%2”；\r\n"
                                            "选择〔否〕将放弃恢复，当前申报数据不变。")
                                 .arg(dataReturn, ownReturn));
}

void RunBackupDialog(const QString& proposedName, const std::function<bool(const QString& fileName, QString* error)>& exportTo)
{
    const QString fileName = ChooseFileToSave(QStringLiteral("将备份数据文件保存为"), proposedName,
                                              QStringLiteral("压缩数据文件(*.zip);;所有文件(*)"));
    // An empty name means the user cancelled, which ends the export without a message.
    if (fileName.isEmpty())
        return;
    QString problem;
    if (!exportTo(fileName, &problem)) {
        ShowErrorMessage(nullptr, QStringLiteral("备份数据未能写入：\r\n") + problem);
        return;
    }
    // Uses the same suffix test as WriteDeclareBackup, so the message names the kind of file that
    // function writes.
    ShowInfoMessage(nullptr, IsZipFileName(fileName) ? QStringLiteral("备份数据到压缩文件〔") + fileName + QStringLiteral("〕成功！")
                                                     : QStringLiteral("备份数据到数据文件〔") + fileName + QStringLiteral("〕成功！"));
}

void RunRestoreDialog(const std::function<bool(const QString& fileName, QString* error)>& importFrom)
{
    const QString fileName = ChooseFileToOpen(QStringLiteral("请选择需要恢复的备份文件"), QStringLiteral("压缩数据文件(*.zip);;所有文件(*)"));
    if (fileName.isEmpty())
        return;
    QString problem;
    // A failure without a text stays silent, which suits a refusal the user has just given in a
    // question. Success shows nothing here either.
    if (!importFrom(fileName, &problem) && !problem.isEmpty())
        ShowErrorMessage(nullptr, QStringLiteral("备份数据未能恢复，当前申报数据没有改变：\r\n") + problem);
}
