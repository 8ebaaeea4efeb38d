// Backup of one declaration to a data file (".etf") or a ZIP file holding it, and restore.
#include "DeclareBackup.h"
#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "LevyplanFiling.h"

#include <QBuffer>
#include <QDateTime>

namespace {

QString EtfName(const TDeclareHeaderRec* header)
{
    // Taxpayer 123 and year 2008 give "123(2008).etf".
    return QStringLiteral("%1(%2).etf").arg(header->TaxpayerId).arg(header->Year);
}

}  // namespace

QString TLevyplanDecalre::BackupFileName(const TDeclareHeaderRec* header, const QDateTime& now)
{
    // The stamp ends at the minute, so two backups of one declaration within the same minute are
    // offered the same name.
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(header->TaxpayerId).arg(header->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

bool TLevyplanDecalre::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    // Without a header this fails with `error` left as it was.
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return false;
    return WriteBackupOf(decl, fileName, header->TaxpayerId, EtfName(header), error);
}

bool TLevyplanDecalre::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    // A backup whose data would be refused is refused as a file, and nothing changes.
    QByteArray bytes;
    if (!decl || !ReadDeclareBackup(fileName, &bytes, error))
        return false;
    // The buffer reads `bytes` in place, so the array has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only a trial run on the data; the import itself is left to ReadBackupInto. A backup without
    // any bytes skips the trial.
    if (!bytes.isEmpty() && !CheckStream(decl, &buffer, error))
        return false;
    return ReadBackupInto(decl, fileName, error);
}

void TLevyplanDecalre::AdoptTaxpayer(TDeclareRec* decl)
{
    if (TDeclareHeaderRec* restored = HeaderOf(decl)) {
        // The header's id and name are replaced by those of the taxpayer who owns the declaration.
        // TaxpayerChanged comes after both, so that it works with the new values.
        restored->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
        restored->TaxpayerName = decl->Taxpayer->NSRMC;
        TaxpayerChanged(decl);
    }
}

std::int32_t TLevyplanDecalre::ExportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl) || !EnsureDeclareData(decl, true))
        return 1;
    // Has to come before the dialog: ExportTo writes the declaration, and edits not read back by
    // then would be left out.
    ReadBackActiveReport(decl);
    RunBackupDialog(BackupFileName(HeaderOf(decl), QDateTime::currentDateTime()),
                    [&](const QString& fileName, QString* error) { return ExportTo(decl, fileName, error); });
    // Says only that the dialog was run; whether a file was written is not passed on.
    return 0;
}

std::int32_t TLevyplanDecalre::ImportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl))
        return 1;
    RunRestoreDialog([&](const QString& fileName, QString* error) { return ImportFrom(decl, fileName, error); });
    return 1;
}
