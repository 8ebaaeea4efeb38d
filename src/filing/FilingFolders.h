// Folders and archives of the filing and backup packages: deleting folder trees and taking one
// file out of an archive.
#pragma once

#include <QString>
#include <memory>

// Deletes a folder with everything below it (links are removed, never followed); the number
// of files that could not be deleted.
int DeleteFolder(const QString& folder);
bool ShellDeleteFolder(const QString& folder);
// Copies the first entry whose base name matches `mask` (wildcards, case ignored) out of the
// archive `fileName` into a new temporary file and sets `fileName` to it; false when the
// archive holds no such entry or cannot be read. Entry paths are never used as paths here.
// When the entry is there but cannot be taken (beyond `maxSize` bytes or, when none is given, the
// limit of every entry, MaxZipEntrySize; damaged) *error says why.
bool ExtractZipFile(QString& fileName, const QString& mask, QString* error = nullptr, qint64 maxSize = -1);
