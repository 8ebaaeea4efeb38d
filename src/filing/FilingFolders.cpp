/*
 * Deletes folder trees, counting the files that would not go, and unpacks one zip entry, picked by
 * a name mask, into a temporary file that outlives the call.
 */
#include "FilingFolders.h"

#include "QvFiles.h"
#include "ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>

int DeleteFolder(const QString& folder)
{
    const QFileInfo root(folder);
    // Tested before isDir(), which follows links: the link itself goes and its target keeps its
    // contents.
    if (root.isSymLink())
        return QFile::remove(root.absoluteFilePath()) ? 0 : 1;
    if (!root.isDir())
        return 0;
    int failures = 0;
    QDir dir(root.absoluteFilePath());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            failures += DeleteFolder(entry.absoluteFilePath());
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            // A read-only file can refuse removal, so it is made writable and tried once more
            // before it counts.
            QFile file(entry.absoluteFilePath());
            file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
            if (!file.remove())
                ++failures;
        }
    }
    // A failure here is not counted, hence the existence check in ShellDeleteFolder.
    dir.rmdir(dir.absolutePath());
    return failures;
}

bool ShellDeleteFolder(const QString& folder)
{
    return DeleteFolder(folder) == 0 && !QFileInfo::exists(folder);
}

// On success fileName changes from the archive to the extracted file, which the caller must
// delete; on false it is unchanged.
bool ExtractZipFile(QString& fileName, const QString& mask, QString* error, qint64 maxSize)
{
    const TZipArchive zip = TZipArchive::OpenForReading(fileName);
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    const qint64 index = zip.FindEntry([&](const QString& base) { return pattern.match(base).hasMatch(); });
    if (index < 0)
        return false;
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/TaxXXXXXX"));
    // A negative maxSize means MaxZipEntrySize, and a larger one is cut to it.
    if (!out.open() || !zip.CopyEntry(index, &out, maxSize < 0 ? MaxZipEntrySize : std::min(maxSize, MaxZipEntrySize), error) || !out.flush())
        return false;
    // Until this point a failed return deletes the partial file.
    out.setAutoRemove(false);
    fileName = out.fileName();
    return true;
}
