/*
 * Writes text through qDebug while a switch in the settings file is on, and remembers the switch
 * after its first reading.
 */
#include "Debug.h"

#include "QvConst.h"
#include "QvIniFile.h"

#include <QDebug>
#include <atomic>

namespace {
// -1 means not read yet; afterwards it holds 0 or 1, so a changed setting has no effect until the
// module is loaded anew.
std::atomic<int> g_debugOutput{-1};
}

bool DebugOutputEnabled(int defaultValue)
{
    int value = g_debugOutput.load();
    if (value < 0) {
        // The default counts only in the call that does the reading, and its outcome is then kept
        // for later callers with other defaults.
        value = TQvIniFile(SettingsFileName())
                        .ReadInteger(QStringLiteral("Settings"), QStringLiteral("DebugOutput"), defaultValue)
                    != 0;
        g_debugOutput.store(value);
    }
    return value != 0;
}

void DebugOutput(const QString& text)
{
    if (DebugOutputEnabled())
        qDebug().noquote() << text;
}
