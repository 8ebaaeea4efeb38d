// Folders and archives of the filing and backup packages: a private work folder per package,
// deleting folder trees, zipping a folder into the file the user chose and taking one file out
// of an archive.
#pragma once

#include <QString>
#include <memory>

class TQvWorkFolder;

// Deletes a folder with everything below it (links are removed, never followed); the number
// of files that could not be deleted.
int DeleteFolder(const QString& folder);
bool ShellDeleteFolder(const QString& folder);
// A new private work folder for one package; removed with everything in it when released.
std::unique_ptr<TQvWorkFolder> PrepareWorkFolder();
// Compresses every file below `folder` (paths relative to it, GBK names, deflate, the files'
// own dates) into `fileName`, replacing it only once the archive is complete; then deletes the
// folder. False with the reason in *error, leaving `fileName` as it was.
bool ZipFolder(const QString& fileName, const QString& folder, QString* error = nullptr);
// Copies the first entry whose base name matches `mask` (wildcards, case ignored) out of the
// archive `fileName` into a new temporary file and sets `fileName` to it; false when the
// archive holds no such entry or cannot be read. Entry paths are never used as paths here.
// When the entry is there but cannot be taken (too large, damaged) *error says why.
bool ExtractZipFile(QString& fileName, const QString& mask, QString* error = nullptr);
