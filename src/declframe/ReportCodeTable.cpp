/*
 * Keeps codes, names and ids in one list whose position is the report index. Index lookups share
 * one bounds check and fall back to an empty text or 0. Searches give -1 on failure, so their
 * result can go straight into an index lookup.
 */
#include "ReportCodeTable.h"

TReportCodeTable::TReportCodeTable(std::initializer_list<std::pair<const char16_t*, const char16_t*>> codes, std::int32_t idBase)
{
    // The size is taken before the entry is appended: with a base of 100 the third entry gets 102.
    for (const auto& [code, name] : codes)
        m_entries.append({QString::fromUtf16(code), QString::fromUtf16(name), idBase + static_cast<std::int32_t>(m_entries.size())});
}

const TReportCodeEntry* TReportCodeTable::At(int index) const
{
    return index >= 0 && index < Count() ? &m_entries[index] : nullptr;
}

QString TReportCodeTable::Code(int index) const
{
    const TReportCodeEntry* entry = At(index);
    return entry ? entry->Code : QString();
}

QString TReportCodeTable::Name(int index) const
{
    const TReportCodeEntry* entry = At(index);
    return entry ? entry->Name : QString();
}

std::int32_t TReportCodeTable::Id(int index) const
{
    const TReportCodeEntry* entry = At(index);
    return entry ? entry->Id : 0;
}

int TReportCodeTable::IndexOf(const QString& code) const
{
    // Of duplicate codes the first wins.
    for (int i = 0; i < Count(); ++i)
        if (m_entries[i].Code == code)
            return i;
    return -1;
}

int TReportCodeTable::IndexOfId(std::int32_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_entries[i].Id == id)
            return i;
    return -1;
}
