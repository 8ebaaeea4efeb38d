// The base of every object handed across a module boundary.
#pragma once

#include "QvlIntf.h"

// Answers QueryInterface from the interfaces its class declares (FindInterface), counts no
// references (AddRef and Release answer -1) and is destroyed by Free. A class implementing
// further interfaces derives from them as well and overrides FindInterface:
//
//     class TQvDeclares : public TQvInterfacedObject, public IQvDeclares {
//         void* FindInterface(const QUuid& iid) override {
//             if (iid == IQvDeclares::IID) return static_cast<IQvDeclares*>(this);
//             return TQvInterfacedObject::FindInterface(iid);
//         }
//     };
//
// The interfaces derive virtually from IQvUnknown, so the four answers below serve them all.
class TQvInterfacedObject : public virtual IQvUnknown {
public:
    TQvInterfacedObject() = default;
    TQvInterfacedObject(const TQvInterfacedObject&) = delete;
    TQvInterfacedObject& operator=(const TQvInterfacedObject&) = delete;
    virtual ~TQvInterfacedObject() = default;

    HRESULT QueryInterface(const QUuid& iid, void** obj) final;
    std::int32_t AddRef() final { return -1; }
    std::int32_t Release() final { return -1; }
    void Free() final { delete this; }

protected:
    // The interface pointer for iid, or null; the base answers IQvUnknown.
    virtual void* FindInterface(const QUuid& iid);
};
