/*
 * Stands in for a parameter set and puts off parsing its stored document until a value is needed.
 * Set() builds the real set from the document on first use, and the other calls forward to it.
 * Until then the raw bytes are the only state, and saving copies them out.
 */
#include "StoredParams.h"

#include <QBuffer>

TStoredParams::TStoredParams(IQvFramer* framer, QByteArray document)
    : m_framer(framer), m_document(std::move(document))
{
}

TStoredParams::~TStoredParams()
{
    if (m_set)
        m_set->Free();
}

IQvParams* TStoredParams::Set()
{
    if (!m_set) {
        m_set = m_framer->NewParams();
        if (m_set && !m_document.isEmpty()) {
            QBuffer buffer(&m_document);
            buffer.open(QIODevice::ReadOnly);
            m_set->LoadFromStream(&buffer);
        }
        // Must follow the block above, because the buffer reads m_document in place.
        m_document.clear();
    }
    return m_set;
}

void* TStoredParams::FindInterface(const QUuid& iid)
{
    // Answered with this wrapper, so asking for IQvParams parses nothing.
    if (iid == IQvParams::IID)
        return static_cast<IQvParams*>(this);
    if (void* own = TQvInterfacedObject::FindInterface(iid))
        return own;
    // Any interface the wrapper lacks is sought on the real set, which forces the parse.
    void* answer = nullptr;
    return Set() && Set()->QueryInterface(iid, &answer) == S_OK ? answer : nullptr;
}

bool TStoredParams::LoadFromStream(QIODevice* stream) { return Set() && m_set->LoadFromStream(stream); }

bool TStoredParams::SaveToStream(QIODevice* stream)
{
    // Tests m_set instead of calling Set(), so saving an unread document returns its bytes
    // unchanged.
    if (m_set)
        return m_set->SaveToStream(stream);
    // Never read: the stored document is the set.
    return stream && stream->write(m_document) == m_document.size();
}

bool TStoredParams::GetReadOnly() { return Set() && m_set->GetReadOnly(); }

void TStoredParams::SetReadOnly(bool value)
{
    if (Set())
        m_set->SetReadOnly(value);
}

void TStoredParams::Reset()
{
    if (Set())
        m_set->Reset();
}

QString TStoredParams::GetValueText(const QString& name) { return Set() ? m_set->GetValueText(name) : QString(); }

std::int32_t TStoredParams::GetCount() { return Set() ? m_set->GetCount() : 0; }

TParamItem* TStoredParams::GetItem(std::int32_t index) { return Set() ? m_set->GetItem(index) : nullptr; }

TParamItem* TStoredParams::FindItem(const QString& name) { return Set() ? m_set->FindItem(name) : nullptr; }

TParamItem* TStoredParams::Define(const TParamItem& definition) { return Set() ? m_set->Define(definition) : nullptr; }
