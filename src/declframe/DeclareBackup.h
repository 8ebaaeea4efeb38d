// Backup and restore of one declaration of this generation: the data stream written into a data
// file (".etf") or a ZIP file holding it, and read back only when its framing holds. What is the
// kind's (its stream, its header) stays with the kind; these routines handle the files.
#pragma once

#include "DeclareIntf.h"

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
// Another taxpayer's backup or audit result would carry that taxpayer's id under this one's name:
// the user is asked. True when the data are the declaration's own taxpayer's or the user takes
// them over; *foreign tells which. `dataId` is the whole id the data were made under: data of
// another id, one that begins or extends the taxpayer's too, are another taxpayer's, and the
// question names both ids (a taxpayer's own data made before its id changed are told apart so).
bool AcceptDataOfTaxpayer(const TDeclareRec* decl, const QString& dataId, bool* foreign,
                          TTakenData taken = TTakenData::Backup);
// The same for a stream of this generation, whose header keeps only the id's first 15 characters:
// a stream whose id begins the taxpayer's is taken as the taxpayer's.
bool AcceptBackupTaxpayer(const TDeclareRec* decl, const QByteArray& stream, bool* foreign,
                          TTakenData taken = TTakenData::Backup);

// The backup command's dialog and messages: the file chosen (`proposedName` proposed) is written
// by `exportTo`, and the user told how it went.
void RunBackupDialog(const QString& proposedName, const std::function<bool(const QString& fileName, QString* error)>& exportTo);
// The restore command's dialog: the file chosen is read by `importFrom`; a refusal with a reason
// is told the user (one without, the user's own, is not).
void RunRestoreDialog(const std::function<bool(const QString& fileName, QString* error)>& importFrom);
