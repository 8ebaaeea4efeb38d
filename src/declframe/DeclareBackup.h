// Backup and restore of one declaration of this generation: the data stream written into a data
// file (".etf") or a ZIP file holding it, and read back only when its framing holds. What is the
// kind's (its stream, its header) stays with the kind; these routines handle the files.
#pragma once

#include "DeclareIntf.h"
#include "QvTaxpayerId.h"

#include <QByteArray>
#include <QString>
#include <functional>

// A name whose extension is ".zip" in any case.
bool IsZipFileName(const QString& fileName);
// Writes the stream to `fileName`: as it is, or, for a ZIP name, as the entry `etfName` of a
// new archive (the taxpayer id then names a file and must be letters and digits). False with
// the reason in *error; nothing is left at the target then.
bool WriteDeclareBackup(const QByteArray& stream, const QString& fileName, const QString& taxpayerId,
                        const QString& etfName, QString* error);
// What a backup file of one declaration may hold: its data stream is read whole, so a file (or
// a ZIP entry) beyond this is no backup of a declaration and is refused before it is read.
inline constexpr qint64 MaxDeclareBackupSize = qint64(64) << 20;
// The stream of a backup file (the first "*.etf" entry of a ZIP file), refused with the reason
// in *error when it is larger than MaxDeclareBackupSize, its framing does not hold or the archive
// names paths outside itself.
bool ReadDeclareBackup(const QString& fileName, QByteArray* stream, QString* error);
// What a declaration takes another stream's data for: a restore of a backup, or a confirmation
// with the tax office's audit result.
enum class TTakenData { Backup, AuditResult };
// Whether a declaration takes data made for the taxpayer `madeFor` (the whole id and the name the
// data carry, read as a load reads them), by the one rule of QvTaxpayerId.h against the
// declaration's taxpayer: the same taxpayer's data (its own made before its id was extended
// included) are taken without a question; another taxpayer's, and those the rule cannot tell, only
// when the user says so, the question naming both ids and names. Data that name no taxpayer are
// the declaration's own. True when taken; *adopt then tells that the declaration must take its
// taxpayer's id and name (AdoptTaxpayer): the data carry another id, another spelling of it or the
// name as a file's field holds it, and the return carries the register's whole id and name.
bool AcceptDataOfTaxpayer(const TDeclareRec* decl, const TTaxpayerIdentity& madeFor, bool* adopt,
                          TTakenData taken = TTakenData::Backup);
// A restore of data of another return of the taxpayer (another year, another number) takes them
// only when the user says so, the question naming both returns: `dataReturn` the data's, `ownReturn`
// the declaration's (each the taxpayer and the return's caption).
bool AcceptDataOfReturn(const QString& dataReturn, const QString& ownReturn);

// The backup command's dialog and messages: the file chosen (`proposedName` proposed) is written
// by `exportTo`, and the user told how it went.
void RunBackupDialog(const QString& proposedName, const std::function<bool(const QString& fileName, QString* error)>& exportTo);
// The restore command's dialog: the file chosen is read by `importFrom`; a refusal with a reason
// is told the user (one without, the user's own, is not).
void RunRestoreDialog(const std::function<bool(const QString& fileName, QString* error)>& importFrom);
