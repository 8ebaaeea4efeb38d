// A declaration kind for tests: every operation answers a neutral value; a test derives from it
// and overrides what it looks at.
#pragma once

#include "QvlObj.h"

// Public fields feed the getters, so a test sets Code, Name, Declares or PeriodKind directly and
// code under test reads them back through IQvDeclare. The framer is not held here but fetched
// through Declares, so it follows the registry set at that moment and is null while there is none.
// Apart from DoAction, the operations accept what they are given and do nothing with it.
class TTestDeclareBase : public TQvInterfacedObject, public IQvDeclare {
public:
    TTestDeclareBase(std::int32_t code, QString name) : Code(code), Name(std::move(name)) {}

    std::int32_t Code;
    QString Name;
    IQvDeclares* Declares = nullptr;
    std::uint8_t PeriodKind = 0;

    IQvDeclares* GetDeclares() override { return Declares; }
    IQvFramer* GetFramer() override { return Declares ? Declares->GetFramer() : nullptr; }
    std::int32_t GetCode() override { return Code; }
    QString GetName() override { return Name; }
    std::uint8_t GetKind() override { return PeriodKind; }
    QIcon GetIcon() override { return QIcon(); }
    QIcon GetDeclareIcon(TDeclareRec*) override { return QIcon(); }
    bool AcceptsTaxpayerKind(IQvTaxpayerKind*) override { return true; }
    bool AcceptsTaxpayer(TTaxpayerRec*) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    std::int32_t TaxpayerChanged(TDeclareRec*) override { return 0; }
    bool NewDeclare(TDeclareRec*) override { return true; }
    std::int32_t OpenDeclare(TDeclareRec*) override { return 0; }
    std::int32_t CloseDeclare(TDeclareRec*) override { return 0; }
    bool SaveDeclare(TDeclareRec*) override { return true; }
    std::int32_t LoadFromStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t SaveToStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t Declare(TDeclareRec*) override { return 0; }
    std::int32_t ConfirmDeclare(TDeclareRec*) override { return 0; }
    // Answers a failure code: a caller that compares the result with 0, as TTransverter::Import
    // does, takes the action as failed until a derived kind overrides this.
    HRESULT DoAction(std::int32_t, const QVariant&) override { return E_NOTIMPL; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        // The cast matters because the result travels as void*: with two bases, the IQvDeclare
        // part may lie at another address than the object itself.
        if (iid == IQvDeclare::IID)
            return static_cast<IQvDeclare*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};
