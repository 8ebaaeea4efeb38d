// Backup of one declaration to a data file (".etf") or a ZIP file holding it, and restore.
#include "DeclareBackup.h"
#include "QvDialogs.h"
#include "QvTaxpayerId.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"


namespace Nonres {

QString TLevyplanDecalre::BackupFileName(const TDeclareInfoRec* info, const QDateTime& now)
{
    // The stamp has a two-digit year and stops at minutes: taxpayer 123, year 2009, on 5 March
    // 2010 at 14:07 gives 123(2009)备份1003051407.ZIP. Two calls within one minute give the same
    // name.
    return QStringLiteral("%1(%2)备份%3.ZIP").arg(info->TaxpayerId).arg(info->Year).arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

bool TLevyplanDecalre::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return false;
    // The inner .etf name carries no time stamp, so it stays the same whatever fileName is.
    return WriteBackupOf(decl, fileName, info->TaxpayerId, QStringLiteral("%1(%2).etf").arg(info->TaxpayerId).arg(info->Year),
                         error);
}

bool TLevyplanDecalre::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    return ReadBackupInto(decl, fileName, error);
}

void TLevyplanDecalre::AdoptTaxpayer(TDeclareRec* decl)
{
    if (TDeclareInfoRec* restored = InfoOf(decl)) {
        restored->TaxpayerId = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
        restored->TaxpayerName = decl->Taxpayer->NSRMC;
        // Comes after both fields are set, so the call already finds the restored id and name in
        // the info record.
        TaxpayerChanged(decl);
    }
}

std::int32_t TLevyplanDecalre::ExportData(TDeclareRec* decl)
{
    // The null test must stay first, as the later tests use decl.
    if (!decl || IsReadOnlyUser(decl) || !EnsureDeclareLoaded(decl, true))
        return 1;
    ReadBackActiveReport(decl);
    // The proposed name is built before the dialog runs, so its stamp is the time of the command.
    RunBackupDialog(BackupFileName(InfoOf(decl), QDateTime::currentDateTime()),
                    [&](const QString& fileName, QString* error) { return ExportTo(decl, fileName, error); });
    return 0;
}

std::int32_t TLevyplanDecalre::ImportData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl))
        return 1;
    RunRestoreDialog([&](const QString& fileName, QString* error) { return ImportFrom(decl, fileName, error); });
    // The result is 1 after the dialog as well as on refusal, so callers cannot tell from it
    // whether a restore took place.
    return 1;
}

}  // namespace Nonres
