// The backup archive: a ZIP file holding the files of the interchange pair at its top level.
#pragma once

#include <QString>
#include <QStringList>

// Zips the named files of a folder (deflate) into a new file and puts it in place of `archive`
// only when every byte is written: a failure leaves `archive` as it was and no partial file.
bool WriteArchive(const QString& archive, const QString& folder, const QStringList& names, QString* error);

enum class TExtractResult {
    NotArchive,  // the file is not a ZIP archive (or cannot be opened as one)
    Extracted,   // the entries that were present are in the folder
    Failed,      // an entry could not be read or written
};

// Copies the entries named exactly `names` (top level, letter case ignored) of a ZIP archive into
// a folder under those names. No other entry is read and no path is taken from the archive.
TExtractResult ExtractNamedEntries(const QString& archive, const QString& folder, const QStringList& names,
                                   QString* error);
