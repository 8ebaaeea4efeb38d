// Loading modules of the program folder by absolute path and resolving their exports.
#pragma once

#include "QvlIntf.h"

#include <QList>
#include <QString>

// Loads a library by absolute path; null when it cannot be loaded (error text in *error).
HMODULE LoadModule(const QString& absolutePath, QString* error = nullptr);
// The library of a module name in a folder: "declares" in "/opt/qv/" gives
// "/opt/qv/libdeclares.so".
QString ModuleFileOf(const QString& folder, const QString& moduleName);
// The address of an export; null when the module does not export it.
void* ResolveExport(HMODULE module, const char* exportName);
template <class F>
F ResolveFunction(HMODULE module, const char* exportName)
{
    return reinterpret_cast<F>(ResolveExport(module, exportName));
}
void UnloadModule(HMODULE module);
// The full file name of a loaded module.
QString ModuleFileName(HMODULE module);

struct TQvFoundModule {
    HMODULE Module = nullptr;
    QString FileName;
    void* Export = nullptr;
};
// Loads every file named lib*.so directly in `folder` (in name order) and keeps those that
// export `exportName`; a library without the export is unloaded at once, and a file that does
// not load is skipped.
QList<TQvFoundModule> ScanFolderForExport(const QString& folder, const char* exportName);
