// The debug-output switch: [Settings] DebugOutput of the settings file, read once per module.
#pragma once

#include <QString>

// Whether this module writes debug output; defaultValue applies when the key is absent.
bool DebugOutputEnabled(int defaultValue = 0);
// Writes a line of debug output when the switch is on.
void DebugOutput(const QString& text);
