// The declaration registry: every library of the program folder exporting QvlGetDeclare is
// loaded and registers its declaration kinds; lookups by index, name and kind code.
#pragma once

#include "QvlObj.h"

#include <QList>

class TQvDeclares : public TQvInterfacedObject, public IQvDeclares {
public:
    // Remembers the framer and loads the plug-ins of the folder at once.
    explicit TQvDeclares(IQvFramer* framer);
    ~TQvDeclares() override;

    std::int32_t Load() override;
    std::int32_t Unload() override;
    IQvFramer* GetFramer() override { return m_framer; }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_items.size()); }
    IQvDeclare* GetItem(std::int32_t index) override;
    std::int32_t Register(IQvDeclare* declare) override;
    IQvDeclare* FindByName(const QString& name) override;
    IQvDeclare* FindByID(std::int32_t id) override;
    HMODULE GetModule(std::int32_t index) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    struct TEntry {
        HMODULE Module = nullptr;  // the library that registered the kind
        IQvDeclare* Declare = nullptr;
    };

    IQvFramer* m_framer = nullptr;
    QList<TEntry> m_items;
    HMODULE m_loadingModule = nullptr;
};
