// A taxpayer's parameter set as the register holds it: the stored document is read into a real
// set of the parameter module only when something first asks the set for anything. A register
// of thousands of taxpayers thus opens without reading thousands of documents, and a set nobody
// looked at writes back exactly the bytes it was read from.
#pragma once

#include "QvlObj.h"

#include <QByteArray>

class TStoredParams : public TQvInterfacedObject, public IQvParams {
public:
    TStoredParams(IQvFramer* framer, QByteArray document);
    ~TStoredParams() override;

    bool LoadFromStream(QIODevice* stream) override;
    bool SaveToStream(QIODevice* stream) override;
    bool GetReadOnly() override;
    void SetReadOnly(bool value) override;
    void Reset() override;
    QString GetValueText(const QString& name) override;
    std::int32_t GetCount() override;
    TParamItem* GetItem(std::int32_t index) override;
    TParamItem* FindItem(const QString& name) override;
    TParamItem* Define(const TParamItem& definition) override;

    // Whether the document has been read into the set yet.
    bool IsRead() const { return m_set != nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    // The real set, read from the document the first time.
    IQvParams* Set();

    IQvFramer* m_framer;
    QByteArray m_document;
    IQvParams* m_set = nullptr;
};
