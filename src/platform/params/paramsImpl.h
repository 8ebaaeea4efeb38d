// A taxpayer's parameter set: named, typed values with the definitions a taxpayer kind gives
// them, kept as an XML document whose root "Params" holds one element per parameter.
#pragma once

#include "QvlObj.h"

#include <memory>
#include <vector>

class TQvParams : public TQvInterfacedObject, public IQvParams {
public:
    // Reads the document; a damaged one is reported, and the set is then left as it was.
    bool LoadFromStream(QIODevice* stream) override;
    bool SaveToStream(QIODevice* stream) override;
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool value) override { m_readOnly = value; }
    void Reset() override;
    QString GetValueText(const QString& name) override;
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_items.size()); }
    TParamItem* GetItem(std::int32_t index) override;
    TParamItem* FindItem(const QString& name) override;
    // Null when the name cannot name a parameter (it must be a plain XML name).
    TParamItem* Define(const TParamItem& definition) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    std::vector<std::unique_ptr<TParamItem>> m_items;
    bool m_readOnly = false;
};
