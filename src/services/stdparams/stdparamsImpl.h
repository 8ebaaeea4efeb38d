// The standard parameter parsers, one per data type: display text of a value, and loading and
// saving a value through a Qt editor widget of the class the parser names (a date parameter's is
// the shared date field, reached through its `date` property and its QLineEdit base).
#pragma once

#include "QvlObj.h"

// The date field's changed flag: a property of the editor set whenever the user types into it or
// picks a date, cleared by LoadEditor; SaveEditor stores the date only while it is set.
inline constexpr char QvDateChangedProperty[] = "qvDateChanged";

class TStdParamParser : public TQvInterfacedObject, public IQvParamParser {
public:
    // kind: the data type served, QvParamInteger .. QvParamDatetime.
    explicit TStdParamParser(std::int32_t kind) : m_kind(kind) {}

    QString GetName() override;
    QString GetEditorClassName() override;
    QString FormatValue(TParamItem* param) override;
    std::int32_t Reserved1() override { return 0; }
    std::int32_t InitEditor(QWidget* editor) override;
    std::int32_t Reserved2() override { return 1; }
    bool LoadEditor(QWidget* editor, TParamItem* param) override;
    bool SaveEditor(QWidget* editor, TParamItem* param) override;
    std::int32_t Reserved3(std::int32_t) override { return 0; }
    HRESULT Reserved4() override { return E_NOTIMPL; }

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    std::int32_t m_kind;
};
