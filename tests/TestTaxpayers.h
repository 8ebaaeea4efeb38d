// A taxpayer store for tests: every operation answers a neutral value; a test derives from it
// and overrides what it looks at.
#pragma once

#include "QvlObj.h"

// Behaves as an empty store: it holds no records, so the count is 0 and each item is null, and
// adding, saving or deleting leaves nothing behind. A test that needs records overrides the
// operations that belong together, such as GetCount with GetItem.
class TTestTaxpayersBase : public TQvInterfacedObject, public IQvTaxpayers {
public:
    IQvFramer* GetFramer() override { return nullptr; }
    void SetFramer(IQvFramer*) override {}
    std::int32_t Open() override { return 0; }
    std::int32_t Clear() override { return 0; }
    std::int32_t AddTaxpayer(TTaxpayerRec*) override { return -1; }
    std::int32_t UpdateTaxpayer(TTaxpayerRec*) override { return 0; }
    std::int32_t DeleteTaxpayer(TTaxpayerRec*) override { return 0; }
    // Reports 0 without touching the record, so code that loads on demand finds Declarations as
    // the test left it, possibly still null.
    std::int32_t LoadDeclarations(TTaxpayerRec*, bool) override { return 0; }
    std::int32_t UnloadDeclarations(TTaxpayerRec*) override { return 0; }
    // Null means no declaration was made; callers that go on to fill the record need an override.
    TDeclareRec* NewDeclaration(TTaxpayerRec*, IQvDeclare*) override { return nullptr; }
    std::int32_t FreeDeclaration(TDeclareRec*) override { return 0; }
    std::int32_t LoadDeclarationData(TDeclareRec*) override { return 0; }
    std::int32_t SaveDeclaration(TDeclareRec*) override { return 0; }
    std::int32_t DeleteDeclaration(TDeclareRec*) override { return 0; }
    std::int32_t Restore(const QVariant&) override { return 0; }
    std::int32_t Backup(const QVariant&) override { return 0; }
    std::int32_t GetCount() override { return 0; }
    TTaxpayerRec* GetItem(std::int32_t) override { return nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvTaxpayers::IID)
            return static_cast<IQvTaxpayers*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};
