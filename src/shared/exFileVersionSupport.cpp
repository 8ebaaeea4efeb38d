/*
 * Reads a module's four-part version by calling its QvlModuleVersion export and parsing the text.
 * LoadFromFile loads the library, leaves the reading to LoadFromModule and unloads it again;
 * LoadFromModule passes the export's text to Parse. A failed load of either kind throws and leaves
 * the four fields as they were.
 */
#include "exFileVersionSupport.h"

#include "QvModules.h"
#include "exSystemSupport.h"

#include <QStringList>
#include <cerrno>

bool TFileVersion::Parse(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    // Parts collect here first, so that "1.2.3.x" fails at its last part without having changed a
    // field.
    std::uint16_t numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        // 65535 is the largest part that fits a field; 65536 would wrap to 0 in the cast.
        if (!ok || value > 0xFFFF)
            return false;
        numbers[i] = static_cast<std::uint16_t>(value);
    }
    Major = numbers[0];
    Minor = numbers[1];
    Release = numbers[2];
    Build = numbers[3];
    return true;
}

QString TFileVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

void TFileVersion::LoadFromModule(HMODULE module)
{
    const QString name = ModuleFileName(module);
    if (name.isEmpty())
        throw ELastOSError(ENOENT, QStringLiteral("TFileVersion could not load file version info from supplied module handle."), QString());
    auto version = ResolveFunction<TQvlModuleVersion>(module, "QvlModuleVersion");
    if (!version || !Parse(QString::fromLatin1(version())))
        throw ELastOSError(ENOENT, QStringLiteral("TFileVersion.LoadFromFile: Could not read version info for file: ") + name, QString());
}

void TFileVersion::LoadFromFile(const QString& fileName)
{
    HMODULE module = LoadModule(fileName);
    if (!module)
        throw ELastOSError(ENOENT, QStringLiteral("TFileVersion.LoadFromFile: Could not read version info for file: ") + fileName, QString());
    // The handle must be released on failure too, after which the error goes on to the caller.
    try {
        LoadFromModule(module);
    } catch (...) {
        UnloadModule(module);
        throw;
    }
    UnloadModule(module);
}
