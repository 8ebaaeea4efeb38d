// The taxpayer kinds: their codes, names, icons and the parameters a taxpayer of each kind has.
#pragma once

#include "QvlObj.h"

#include <QList>

// One parameter of a kind: what InitParams defines in a parameter set.
struct TKindParamDef {
    const char* Name;
    const char16_t* Caption;
    const char16_t* Group;
    std::int32_t DataType;
    bool Required;
    std::int32_t MaxLength;  // 0: no limit
    const char16_t* Hint;
};

class TQvTaxpayerKind : public TQvInterfacedObject, public IQvTaxpayerKind {
public:
    TQvTaxpayerKind(const QString& code, const QString& name, const QString& iconName,
                    const QString& taxpayerIconName, QList<TKindParamDef> params);

    QString GetCode() override { return m_code; }
    QString GetName() override { return m_name; }
    QIcon GetIcon() override { return m_icon; }
    QIcon GetTaxpayerIcon() override { return m_taxpayerIcon; }
    // Defines every parameter of the kind in the set; values already there are kept.
    void InitParams(IQvParams* params) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    QString m_code;
    QString m_name;
    QIcon m_icon;
    QIcon m_taxpayerIcon;
    QList<TKindParamDef> m_params;
};

class TQvTaxpayerKinds : public TQvInterfacedObject, public IQvTaxpayerKinds {
public:
    TQvTaxpayerKinds();
    ~TQvTaxpayerKinds() override;

    IQvTaxpayerKind* GetItem(std::int32_t index) override;
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_kinds.size()); }
    IQvTaxpayerKind* FindKind(const QString& code) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    QList<TQvTaxpayerKind*> m_kinds;
};
