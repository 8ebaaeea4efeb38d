// The code table of a return: for each report index the five-character code that keys its
// template, form description, help and filing, its display name, and the id its instances carry.
// A return's report list hands its table to the framework (TCustomReports::CodeTable), so that
// the report base finds codes and names without knowing which return it serves.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

struct TReportCodeEntry {
    QString Code;
    QString Name;
    std::int32_t Id = 0;
};

class TReportCodeTable {
public:
    TReportCodeTable() = default;
    explicit TReportCodeTable(QList<TReportCodeEntry> entries) : m_entries(std::move(entries)) {}
    // The codes and names in index order, the ids counted from `idBase` (the id of index 0).
    TReportCodeTable(std::initializer_list<std::pair<const char16_t*, const char16_t*>> codes, std::int32_t idBase);

    int Count() const { return static_cast<int>(m_entries.size()); }
    // Null outside the table.
    const TReportCodeEntry* At(int index) const;
    QString Code(int index) const;
    QString Name(int index) const;
    std::int32_t Id(int index) const;  // 0 outside the table
    // The index of a code (exact, case-sensitive), of an id; -1 when the table has none.
    int IndexOf(const QString& code) const;
    int IndexOfId(std::int32_t id) const;
    // The id of a code; 0 for an unknown code.
    std::int32_t IdOf(const QString& code) const { return Id(IndexOf(code)); }

private:
    QList<TReportCodeEntry> m_entries;
};
