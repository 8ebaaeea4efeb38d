/*
 * Finds the data files below the user's documents folder and keeps the on/off switch of the check
 * in the settings file. The search compares canonical paths, first for the data folder and then
 * for each file, so links cannot lead it outside the documents folder. It can be stopped from
 * another thread through an atomic flag that is read once per file.
 */
#include "LegacyFiles.h"

#include "QvConst.h"
#include "QvFiles.h"
#include "QvIniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const QString SettingsSection = QStringLiteral("Settings");
const QString SwitchKey = QStringLiteral("Transvert");

// True when `path` is `folder` or lies below it (both canonical).
bool LiesIn(const QString& path, const QString& folder)
{
    // The added '/' keeps a sibling apart: "/home/docs2" does not lie in "/home/docs".
    return !path.isEmpty() && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
}

}  // namespace

QString LegacyDataFolder(const QString& documentsFolder)
{
    if (documentsFolder.isEmpty())
        return QString();
    return QDir(documentsFolder).filePath(QStringLiteral("所得税相关数据/数据文件")) + u'/';
}

QStringList FindLegacyFiles(const QString& documentsFolder, const std::atomic_bool* cancel)
{
    QStringList files;
    const QString documents = documentsFolder.isEmpty() ? QString() : QFileInfo(documentsFolder).canonicalFilePath();
    const QString folder = LegacyDataFolder(documentsFolder);
    // canonicalFilePath is empty for a path that does not exist, so a missing folder ends here
    // with an empty list.
    if (documents.isEmpty() || !LiesIn(QFileInfo(folder).canonicalFilePath(), documents))
        return files;
    // Without QDir::Hidden and QDir::System: no dot files, sockets, pipes, devices or broken links;
    // without QDir::CaseSensitive the pattern takes "*.ETF" too.
    QDirIterator found(folder, {QStringLiteral("*.etf")}, QDir::Files);
    while (found.hasNext()) {
        if (cancel && cancel->load())
            break;
        const QString path = found.next();
        const QFileInfo info = found.fileInfo();
        if (IsPlainFileName(info.fileName()) && LiesIn(info.canonicalFilePath(), documents))
            files.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return files;
}

bool LegacyCheckEnabled()
{
    const QString value = TQvIniFile(SettingsFileName()).ReadString(SettingsSection, SwitchKey, QStringLiteral("1"));
    bool number = false;
    return value.trimmed().toInt(&number) == 1 && number;
}

bool SetLegacyCheckEnabled(bool enabled)
{
    return TQvIniFile(SettingsFileName()).WriteString(SettingsSection, SwitchKey, enabled ? QStringLiteral("1") : QStringLiteral("0"));
}
