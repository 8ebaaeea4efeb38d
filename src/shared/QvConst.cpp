/*
 * Finds the file this code was loaded from and derives the module's other values from it. The
 * chain runs one way, from module path to folder, data folder, settings file and the MdiForms
 * setting, so a step that asked for a later one would call itself endlessly. Paths are worked out
 * once and kept, MdiForms is cached until ReloadModuleSettings replaces it, and the data folder is
 * looked up anew on every call. The remaining functions turn codes, dates and ids into texts or
 * levels, or keep user values through a QSettings object made for the call.
 */
#include "QvConst.h"

#include "QvDate.h"
#include "QvIniFile.h"
#include "QvlIntf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <dlfcn.h>
#include <atomic>

namespace {

// Where this module lives. Worked out once from the loader alone: nothing here may ask for a
// setting, since the settings file is found through these very paths.
struct TModulePaths {
    QString modulePath;
    QString appPath;
    bool isHost = false;
};

QString ResolveModulePath()
{
    // The function looks up its own address, so the loader names the library or program that
    // contains this code. Having internal linkage, it cannot be bound to a copy in another module.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ResolveModulePath), &info) && info.dli_fname
        && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    // Without an answer from the loader the running program stands in, and MakeModulePaths then
    // takes the module for the host.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

TModulePaths MakeModulePaths()
{
    TModulePaths paths;
    paths.modulePath = ResolveModulePath();
    const QString folder = QFileInfo(paths.modulePath).absolutePath();
    // The root folder already ends in '/', so it must not get a second one; "/opt/app" becomes
    // "/opt/app/".
    paths.appPath = folder.endsWith(u'/') ? folder : folder + u'/';
    // Both sides are canonical paths, so a program started through a symbolic link still compares
    // equal.
    paths.isHost =
        paths.modulePath == QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return paths;
}

const TModulePaths& Paths()
{
    // Built on the first call, so static initialisers in other source files can use the paths too.
    static const TModulePaths paths = MakeModulePaths();
    return paths;
}

bool ReadMdiForms()
{
    // The host answers before any settings file is opened.
    if (Paths().isHost)
        return true;
    TQvIniFile ini(SettingsFileName());
    // A missing entry reads as 1 and gives true; a stored 0 or 2 gives false.
    return ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 1) == 1;
}

// The module's settings, read on first use (after the paths are known).
std::atomic<int>& MdiFormsValue()
{
    // -1 means not read yet; afterwards the value is 0 or 1.
    static std::atomic<int> value{-1};
    return value;
}

}  // namespace

QString AppPath() { return Paths().appPath; }
QString ModulePath() { return Paths().modulePath; }
bool IsHostProgram() { return Paths().isHost; }

QString DataPath()
{
    QString path = qEnvironmentVariable("QVDECLARE_DATA");
    if (path.isEmpty()) {
        QFileInfo program(AppPath());
        if (program.isWritable())
            path = AppPath();
        else
            path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Asking for the path also creates the folder with its missing parents, so callers can create
    // files in it directly.
    QDir().mkpath(path);
    return path.endsWith(u'/') ? path : path + u'/';
}

QString SettingsFileName() { return DataPath() + QStringLiteral("Qvdeclare.ini"); }

bool MdiForms()
{
    // Threads that both find -1 each read the file and store their result; there is no lock around
    // the read.
    int value = MdiFormsValue().load();
    if (value < 0) {
        value = ReadMdiForms() ? 1 : 0;
        MdiFormsValue().store(value);
    }
    return value == 1;
}

// Reads at once instead of resetting to -1, so the next MdiForms() call needs no file access.
void ReloadModuleSettings() { MdiFormsValue().store(ReadMdiForms() ? 1 : 0); }

QString DeclareStatusText(std::int32_t flags)
{
    // Other flag bits are masked off first and do not affect the text.
    switch (flags & QvStatusMask) {
    case QvStatusUndeclared: return QStringLiteral("未申报");
    case QvStatusDeclared: return QStringLiteral("已申报");
    case QvStatusConfirmed: return QStringLiteral("已确认");
    default: return QString();
    }
}

QString PeriodCaption(QDate start, int periodKind)
{
    const int y = start.year();
    const int m = start.month();
    switch (periodKind) {
    case 0: return QStringLiteral("%1年").arg(y);
    case 1: return m <= 6 ? QStringLiteral("%1上半年").arg(y) : QStringLiteral("%1下半年").arg(y);
    // Integer division groups the months: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 = 2, December
    // 11 / 3 + 1 = 4.
    case 2: return QStringLiteral("%1年%2季度").arg(y).arg((m - 1) / 3 + 1);
    case 3: return QStringLiteral("%1年%2月份").arg(y).arg(m);
    case 4: return QLocale().toString(start, QLocale::ShortFormat);
    default: return QString();
    }
}

QString PeriodCaption(double periodStart, IQvDeclare* kind)
{
    if (!kind)
        return QString();
    // Bit 0x80 of the kind is dropped before the choice, so 0x82 is captioned like 2.
    return PeriodCaption(SerialToDate(periodStart), kind->GetKind() & 0x7F);
}

int RightsLevelOfCode(const QString& code)
{
    // Case does not matter but spaces do: "sa" is the administrator level, " SA" falls through to
    // no rights.
    const QString upper = code.toUpper();
    if (upper == u"SA") return QvRightsAdmin;
    if (upper == u"WD") return QvRightsDeclare;
    if (upper == u"RW") return QvRightsReadWrite;
    if (upper == u"RO") return QvRightsReadOnly;
    return QvRightsNone;
}

QString NewIdString()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return id.toString(QUuid::Id128).toUpper();
}

QString GuidToRegistryString(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}


void WriteRegInteger(const QString& name, int value)
{
    QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
    settings.setValue(name, value);
    // Writes the value out now, so another process can read it without waiting for a later flush.
    settings.sync();
}

int ReadRegInteger(const QString& name, int defaultValue)
{
    QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
    const QVariant value = settings.value(name);
    bool ok = false;
    const int result = value.toInt(&ok);
    // A missing entry and one that is no integer, such as "abc", both give the default.
    return value.isValid() && ok ? result : defaultValue;
}

QString PeriodKindName(int kind)
{
    // The check keeps the array index below within 0 .. QvPeriodKindCount - 1.
    if (kind < 0 || kind >= QvPeriodKindCount)
        return QString();
    return QString::fromUtf16(QvPeriodKindNames[kind]);
}

QString ReadRegString(const QString& name, const QString& defaultValue)
{
    QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
    return settings.contains(name) ? settings.value(name).toString() : defaultValue;
}

void WriteRegString(const QString& name, const QString& value)
{
    QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
    settings.setValue(name, value);
    settings.sync();
}
