// A declaration registry for tests of a declaration kind: answers a framer and keeps what is
// registered.
#pragma once

#include "QvlObj.h"

// Keeps the registered kinds in a list in the order they came and answers lookups by walking it.
// Register only appends to Registered, which GetCount, GetItem and both finders read, so a test
// may fill the list directly as well. The pointers are stored and not freed here, and the finders
// call through them, so entries must not be null and must outlive the lookups.
class TTestDeclares : public TQvInterfacedObject, public IQvDeclares {
public:
    explicit TTestDeclares(IQvFramer* framer = nullptr) : Framer(framer) {}
    IQvFramer* Framer = nullptr;
    QList<IQvDeclare*> Registered;
    std::int32_t Load() override { return 0; }
    std::int32_t Unload() override { return 0; }
    IQvFramer* GetFramer() override { return Framer; }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(Registered.size()); }
    // QList::value answers null for an index outside the list, negative ones included.
    IQvDeclare* GetItem(std::int32_t index) override { return Registered.value(index); }
    std::int32_t Register(IQvDeclare* declare) override
    {
        Registered.append(declare);
        return 0;
    }
    IQvDeclare* FindByName(const QString& name) override
    {
        for (IQvDeclare* kind : std::as_const(Registered))
            if (kind->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return kind;
        return nullptr;
    }
    // The first match wins: of two kinds registered with one code, the earlier is answered.
    IQvDeclare* FindByID(std::int32_t id) override
    {
        for (IQvDeclare* kind : std::as_const(Registered))
            if (kind->GetCode() == id)
                return kind;
        return nullptr;
    }
    HMODULE GetModule(std::int32_t) override { return nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        return iid == IQvDeclares::IID ? static_cast<IQvDeclares*>(this) : TQvInterfacedObject::FindInterface(iid);
    }
};
