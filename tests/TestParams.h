// A parameter set for tests: the values are texts by name, every other operation answers a
// neutral value; a test derives from it and overrides what it looks at.
#pragma once

#include "QvlObj.h"

#include <QMap>

class TTestParamsBase : public TQvInterfacedObject, public IQvParams {
public:
    QMap<QString, QString> Values;

    bool LoadFromStream(QIODevice*) override { return true; }
    bool SaveToStream(QIODevice*) override { return true; }
    bool GetReadOnly() override { return false; }
    void SetReadOnly(bool) override {}
    void Reset() override {}
    QString GetValueText(const QString& name) override { return Values.value(name); }
    std::int32_t GetCount() override { return 0; }
    TParamItem* GetItem(std::int32_t) override { return nullptr; }
    TParamItem* FindItem(const QString&) override { return nullptr; }
    TParamItem* Define(const TParamItem&) override { return nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvParams::IID)
            return static_cast<IQvParams*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};
