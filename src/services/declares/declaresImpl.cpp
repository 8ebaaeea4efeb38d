/*
 * Keeps the list of declaration kinds that plug-in libraries offer. Construction runs Load, which
 * passes this object to the export of each library found; a kind handed to Register meanwhile is
 * stored with the library being loaded at that moment. Lookups walk the list in registration order
 * and return null when nothing fits. Destruction runs Unload, which frees the kinds but leaves the
 * libraries loaded.
 */
#include "declaresImpl.h"

#include "QvConst.h"
#include "QvModules.h"

#include <utility>

TQvDeclares::TQvDeclares(IQvFramer* framer) : m_framer(framer) { Load(); }

TQvDeclares::~TQvDeclares() { Unload(); }

void* TQvDeclares::FindInterface(const QUuid& iid)
{
    if (iid == IQvDeclares::IID)
        return static_cast<IQvDeclares*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

std::int32_t TQvDeclares::Load()
{
    // The plug-ins stay loaded for the life of the process, whether they registered anything
    // or not; a library without the export has already been unloaded by the scan.
    const QList<TQvFoundModule> found = ScanFolderForExport(AppPath(), "QvlGetDeclare");
    for (const TQvFoundModule& plugin : found) {
        // Register is not told who calls it, so the library is noted here first. After the loop it
        // is null again, and a kind registered later has no module.
        m_loadingModule = plugin.Module;
        auto getDeclare = reinterpret_cast<TQvlGetDeclare>(plugin.Export);
        // A plug-in that throws does not stop the next one, and kinds it registered before the
        // exception stay in the list.
        try {
            getDeclare(this);
        } catch (...) {
            qWarning("declares: %s failed while registering its declaration kinds",
                     qPrintable(plugin.FileName));
        }
    }
    m_loadingModule = nullptr;
    return 0;
}

std::int32_t TQvDeclares::Unload()
{
    // The list is emptied before anything is freed, so a second Unload, as from the destructor
    // after an explicit call, frees nothing twice.
    const QList<TEntry> items = std::exchange(m_items, {});
    for (const TEntry& entry : items) {
        if (IQvUnknown* unknown = QvQuery<IQvUnknown>(entry.Declare))
            unknown->Free();
    }
    return 0;
}

IQvDeclare* TQvDeclares::GetItem(std::int32_t index)
{
    return index >= 0 && index < m_items.size() ? m_items[index].Declare : nullptr;
}

HMODULE TQvDeclares::GetModule(std::int32_t index)
{
    return index >= 0 && index < m_items.size() ? m_items[index].Module : nullptr;
}

std::int32_t TQvDeclares::Register(IQvDeclare* declare)
{
    if (declare)
        m_items.append({m_loadingModule, declare});
    return 0;
}

IQvDeclare* TQvDeclares::FindByName(const QString& name)
{
    // Register accepts duplicates, so of two kinds with the same name the one registered first is
    // found.
    for (const TEntry& entry : std::as_const(m_items)) {
        if (entry.Declare->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.Declare;
    }
    return nullptr;
}

IQvDeclare* TQvDeclares::FindByID(std::int32_t id)
{
    for (const TEntry& entry : std::as_const(m_items)) {
        if (entry.Declare->GetCode() == id)
            return entry.Declare;
    }
    return nullptr;
}

QV_EXPORT HRESULT QvlGetDeclares(IQvFramer* framer, IQvDeclares** declares)
{
    if (!declares)
        return E_NOINTERFACE;
    *declares = new TQvDeclares(framer);
    return S_OK;
}
