// The order of the declaration list: display names and list order from "declares.xml", the
// period key of a declaration and the comparison of two nodes of the list.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// Node types of the declaration list.
enum class TDeclareNodeType : std::uint8_t {
    Entry = 0,        // "新建〔…〕" entry under a group, or the single hint line at the root
    KindGroup = 1,    // root node of a declaration kind
    YearGroup = 2,    // root node of a year
    Declaration = 4,  // one declaration of the taxpayer
};

// The document "declares.xml" of the program folder: display names of the declaration kinds
// and the order in which they are listed.
class TDeclareCatalog {
public:
    // Reads the document; a missing or unreadable file leaves the catalog empty (every kind
    // then shows its own name and kinds are ordered by id).
    bool LoadFromFile(const QString& fileName);
    bool LoadFromText(const QByteArray& xml);

    // The name given for the kind `id`, or `ownName` when the document has none.
    QString DisplayName(std::int32_t id, const QString& ownName) const;
    // Negative, zero or positive as kind x is listed before, with or after kind y.
    int CompareKinds(std::int32_t x, std::int32_t y) const;
    const QString& ListOrder() const { return m_listOrder; }

private:
    QList<QPair<QString, QString>> m_names;  // id text, name; in document order
    QString m_listOrder;
};

// What the comparison needs of a node.
struct TDeclareSortNode {
    TDeclareNodeType Type = TDeclareNodeType::Entry;
    std::int32_t KindId = 0;    // groups, entries and declarations: the kind's id
    int Year = 0;               // year groups
    double LT = 0;              // declarations: last change (day serial)
    std::int32_t ST = 0;        // declarations: period key (whole-day serial)
    int PeriodKind = 0;         // declarations: the kind's period kind (low seven bits)
    std::int32_t Flags = 0;     // declarations: status flags
};

struct TDeclareSortRules {
    int GroupColumn = 0;  // 0 by kind, 1 by year
    int SortColumn = 0;
    bool Descending = false;
};

// Declaration list columns.
inline constexpr int DeclareColumnKind = 0;
inline constexpr int DeclareColumnPeriod = 1;
inline constexpr int DeclareColumnChanged = 2;
inline constexpr int DeclareColumnType = 3;
inline constexpr int DeclareColumnStatus = 4;
inline constexpr int DeclareColumnNote = 5;
inline constexpr int DeclareColumnCount = 6;

// The period key of a declaration: year and month followed by "34" (annual), "33"
// (half-yearly) or "32" (quarterly); year, month and day for monthly and irregular periods;
// empty for any other period kind.
QString DeclarePeriodKey(std::int32_t periodStart, int periodKind);

// Compares two sibling nodes of the list: negative when a comes first, zero when their order
// is not decided by the rules (a strict weak ordering, so a stable sort keeps such nodes in the
// order they were added). `atRoot` tells whether the siblings are root nodes.
int CompareDeclareNodes(const TDeclareSortNode& a, const TDeclareSortNode& b, bool atRoot,
                        const TDeclareSortRules& rules, const TDeclareCatalog& catalog);
