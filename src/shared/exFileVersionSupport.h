// The version of a module: every module of the system exports QvlModuleVersion ("1.0.0.0").
#pragma once

#include "QvlIntf.h"

#include <QString>
#include <cstdint>

struct TFileVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;

    // Throws ELastOSError when the module carries no version.
    void LoadFromModule(HMODULE module);
    // Loads the library file for a moment to read its version; throws ELastOSError
    // "TFileVersion.LoadFromFile: Could not read version info for file: " + name when it has none.
    void LoadFromFile(const QString& fileName);
    // Parses "a.b.c.d"; false for any other text.
    bool Parse(const QString& text);
    QString ToString() const;
};
