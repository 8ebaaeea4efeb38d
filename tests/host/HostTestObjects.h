// Small objects of the module contract shared by the host tests and the stand-in modules.
#pragma once

#include "QvlObj.h"
#include "TestDeclare.h"
#include "TestParams.h"

#include <QMap>
#include <QStringList>
#include <memory>
#include <vector>

// A kind with a fixed code and name, empty icons and no default parameters: InitParams leaves the
// set it is given untouched.
class TTestKind : public TQvInterfacedObject, public IQvTaxpayerKind {
public:
    TTestKind(const QString& code, const QString& name) : m_code(code), m_name(name) {}
    QString GetCode() override { return m_code; }
    QString GetName() override { return m_name; }
    QIcon GetIcon() override { return QIcon(); }
    QIcon GetTaxpayerIcon() override { return QIcon(); }
    void InitParams(IQvParams*) override {}

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvTaxpayerKind::IID)
            return static_cast<IQvTaxpayerKind*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    QString m_code, m_name;
};

// Owns its kinds. GetItem and FindKind lend out plain pointers, which stay valid when more kinds
// are added, because the vector moves its unique_ptrs and not the kinds themselves.
class TTestKinds : public TQvInterfacedObject, public IQvTaxpayerKinds {
public:
    std::vector<std::unique_ptr<TTestKind>> Kinds;

    void Add(const QString& code, const QString& name) { Kinds.push_back(std::make_unique<TTestKind>(code, name)); }
    IQvTaxpayerKind* GetItem(std::int32_t index) override
    {
        // The range is checked before the conversion to an unsigned index. With one kind, 0 gives
        // it while -1 and 1 give null.
        return index >= 0 && index < GetCount() ? Kinds[std::size_t(index)].get() : nullptr;
    }
    std::int32_t GetCount() override { return std::int32_t(Kinds.size()); }
    IQvTaxpayerKind* FindKind(const QString& code) override
    {
        // Searches in the order of adding, so of two kinds with the same code the first one added
        // is found.
        for (const auto& kind : Kinds)
            if (kind->GetCode() == code)
                return kind.get();
        return nullptr;
    }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvTaxpayerKinds::IID)
            return static_cast<IQvTaxpayerKinds*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};

// A declaration kind that records saves; a save succeeds unless told otherwise.
class TTestDeclare : public TTestDeclareBase {
public:
    TTestDeclare() : TTestDeclareBase(2008, QStringLiteral("测试申报")) {}

    // Captions in the order of saving; they pile up until a test clears them.
    QStringList Saved;
    // Captions whose save is to fail, matched exactly.
    QStringList FailingSaves;
    QStringList Changed;  // declarations told that their taxpayer changed
    QIcon DeclareIcon;

    QIcon GetDeclareIcon(TDeclareRec*) override { return DeclareIcon; }
    std::int32_t TaxpayerChanged(TDeclareRec* decl) override
    {
        Changed.append(decl->Caption);
        return 0;
    }
    bool SaveDeclare(TDeclareRec* decl) override
    {
        // Leaves before anything is noted: a failed declaration keeps its Modified flag and does
        // not appear in Saved.
        if (FailingSaves.contains(decl->Caption))
            return false;
        Saved.append(decl->Caption);
        // As after a real save, the declaration no longer counts as modified.
        decl->Modified = 0;
        return true;
    }
};

// A parameter set with fixed values that tells when it is made read-only.
class TTestParams : public TTestParamsBase {
public:
    // A list owned by the test; null switches the recording off.
    QStringList* Calls = nullptr;
    bool ReadOnly = false;

    bool GetReadOnly() override { return ReadOnly; }
    void SetReadOnly(bool value) override
    {
        // The value is stored with or without a list. The entry shows it as a number: true gives
        // "Params.SetReadOnly 1".
        ReadOnly = value;
        if (Calls)
            Calls->append(QStringLiteral("Params.SetReadOnly %1").arg(value));
    }
};
