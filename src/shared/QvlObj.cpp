/*
 * Turns what the virtual FindInterface finds into S_OK or E_NOINTERFACE.
 */
#include "QvlObj.h"

HRESULT TQvInterfacedObject::QueryInterface(const QUuid& iid, void** obj)
{
    void* found = FindInterface(iid);
    // A miss stores null, so no stale pointer remains.
    if (obj)
        *obj = found;
    return found ? S_OK : E_NOINTERFACE;
}

void* TQvInterfacedObject::FindInterface(const QUuid& iid)
{
    if (iid == IQvUnknown::IID)
        return static_cast<IQvUnknown*>(this);
    return nullptr;
}
