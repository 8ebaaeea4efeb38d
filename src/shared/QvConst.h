// Per-module values (folder, settings file, hosting flag) and small shared rules: status texts,
// period captions, rights levels, new ids and the remembered integer values of the user.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class IQvDeclare;

// Folder of the current module (the library itself inside a library, the program inside the
// host), with a trailing '/'.
QString AppPath();
// Full file name of the current module.
QString ModulePath();
// True inside the host program, false inside a library module.
bool IsHostProgram();
// Folder of the writable files (settings file, database), with a trailing '/': the variable
// QVDECLARE_DATA when set, else the program folder when writable, else the user's data folder.
QString DataPath();
// The settings file "Qvdeclare.ini" in DataPath().
QString SettingsFileName();
// True when the windows of this module are hosted as tabs of the main window: always inside
// the host; in a library when [Settings] MdiForms of the settings file is 1 (the default).
bool MdiForms();
// Reads the settings again (for tests and after the settings dialog changed them).
void ReloadModuleSettings();

// The texts of the declaration status held in the two low bits of the flags.
QString DeclareStatusText(std::int32_t flags);
// The caption of a declaration period starting at periodStart (whole-day serial) for a period
// kind (0 annual .. 4 irregular); empty for any other kind.
QString PeriodCaption(QDate periodStart, int periodKind);
QString PeriodCaption(double periodStart, IQvDeclare* kind);

// Rights levels of the user's rights code.
inline constexpr int QvRightsNone = 0;
inline constexpr int QvRightsReadOnly = 1;
inline constexpr int QvRightsReadWrite = 2;
inline constexpr int QvRightsDeclare = 3;
inline constexpr int QvRightsAdmin = 4;
int RightsLevelOfCode(const QString& code);

// 32 upper-case hexadecimal digits of a new GUID.
QString NewIdString();
// A GUID in registry format: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString GuidToRegistryString(const QUuid& id);

// Integer values remembered for the user (window layout, last choices).
void WriteRegInteger(const QString& name, int value);
int ReadRegInteger(const QString& name, int defaultValue);
// A text value; `defaultValue` when it does not exist (an existing empty value stays empty).
QString ReadRegString(const QString& name, const QString& defaultValue);
void WriteRegString(const QString& name, const QString& value);
