/*
 * Wraps the dynamic loader's open, lookup and close calls around module handles.
 * ScanFolderForExport drives the others: it loads a candidate, looks up the export, and either
 * unloads the library or hands its open handle on in the result. Whoever receives a handle keeps
 * the library loaded until passing it to UnloadModule.
 */
#include "QvModules.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>

HMODULE LoadModule(const QString& absolutePath, QString* error)
{
    // RTLD_NOW makes an unresolved function fail here rather than at its first call, and
    // RTLD_LOCAL keeps one module's exports out of the symbol lookups of others.
    HMODULE module = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error) {
        const char* text = dlerror();
        *error = text ? QString::fromLocal8Bit(text) : QStringLiteral("cannot load %1").arg(absolutePath);
    }
    return module;
}

QString ModuleFileOf(const QString& folder, const QString& moduleName)
{
    return QDir(folder).filePath(QStringLiteral("lib%1.so").arg(moduleName));
}

void* ResolveExport(HMODULE module, const char* exportName)
{
    // dlsym can take a null handle as the default search scope, so without this test a failed load
    // could yield a same-named symbol from elsewhere in the process.
    if (!module)
        return nullptr;
    return dlsym(module, exportName);
}

void UnloadModule(HMODULE module)
{
    if (module)
        dlclose(module);
}

QString ModuleFileName(HMODULE module)
{
    struct link_map* map = nullptr;
    if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return QString();
    return QString::fromLocal8Bit(map->l_name);
}

QList<TQvFoundModule> ScanFolderForExport(const QString& folder, const char* exportName)
{
    QList<TQvFoundModule> found;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("lib*.so")},
                                                  QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        HMODULE module = LoadModule(file.absoluteFilePath());
        if (!module)
            continue;
        void* entry = ResolveExport(module, exportName);
        if (!entry) {
            UnloadModule(module);
            continue;
        }
        found.append({module, file.absoluteFilePath(), entry});
    }
    return found;
}
