// Where the previous version of the 2004 return kept its data files, the search for them and the
// switch of the check after start.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

// The folder of the previous version's data files below the user's documents folder, with a
// trailing '/'; empty when there is no documents folder.
QString LegacyDataFolder(const QString& documentsFolder);

// The data files ("*.etf", any case) of the data folder below `documentsFolder`, as full paths in
// the order the file system gives them: plain files only (no folders, hidden or special files),
// none whose name holds a control character (a name must travel as one line), and none that
// lies, links followed, outside the documents folder. Gives up with what it found once *cancel
// is set.
QStringList FindLegacyFiles(const QString& documentsFolder, const std::atomic_bool* cancel = nullptr);

// True when [Settings] Transvert of the settings file asks for the check after start: exactly 1,
// or missing.
bool LegacyCheckEnabled();
// Writes the switch at once; false when the settings file cannot be written.
bool SetLegacyCheckEnabled(bool enabled);
