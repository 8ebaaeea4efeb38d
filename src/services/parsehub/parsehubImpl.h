// The parameter-parser registry: every library of the program folder exporting
// QvlRegisterParamParser registers its parsers; FindParser picks the parser of a parameter.
#pragma once

#include "QvlObj.h"

#include <QList>

class TQvParamParsers : public TQvInterfacedObject, public IQvParamParsers {
public:
    // Remembers the framer and scans the folder at once.
    explicit TQvParamParsers(IQvFramer* framer);
    ~TQvParamParsers() override;

    IQvFramer* GetFramer() override { return m_framer; }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_items.size()); }
    IQvParamParser* GetItem(std::int32_t index) override;
    std::int32_t Register(IQvParamParser* parser) override;
    IQvParamParser* FindParser(TParamItem* param) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    void Scan();

    IQvFramer* m_framer = nullptr;
    QList<IQvParamParser*> m_items;
};
