/*
 * Checks how the declaration list is ordered: the kind order and display names that a catalog
 * reads from XML, the text keys of periods, and the comparison of two list nodes. The sorting
 * tests build small nodes with the helpers, pair each with a name, sort the pairs by the
 * comparison and compare the names that come out. The catalog takes part in each sort because its
 * list order ranks the kinds.
 */
#include "DeclareSort.h"
#include "QvDate.h"

#include <gtest/gtest.h>

namespace {

// KindId keeps its default, so declarations made here differ only in start, period kind, flags and
// change time. The status case below reads flags 1, 2 and 3 as undeclared, declared and confirmed.
TDeclareSortNode Decl(QDate start, int periodKind, int flags = 1, double changed = 0)
{
    TDeclareSortNode node;
    node.Type = TDeclareNodeType::Declaration;
    node.ST = std::int32_t(DateToSerial(start));
    node.PeriodKind = periodKind;
    node.Flags = flags;
    node.LT = changed;
    return node;
}

// Only the kind is set; Type stays at the struct's default, and the cases below expect such a node
// after the declarations.
TDeclareSortNode Entry(int kindId)
{
    TDeclareSortNode node;
    node.KindId = kindId;
    return node;
}

// Sorts like the list: a stable sort with the comparison.
template <class T>
void SortNodes(QList<T>& nodes, const TDeclareSortRules& rules, const TDeclareCatalog& catalog, bool atRoot = false)
{
    // Only a negative result puts a before b, so nodes that compare as 0 keep the order they came
    // in.
    std::stable_sort(nodes.begin(), nodes.end(), [&](const T& a, const T& b) {
        return CompareDeclareNodes(a.second, b.second, atRoot, rules, catalog) < 0;
    });
}

QStringList Names(const QList<QPair<QString, TDeclareSortNode>>& nodes)
{
    QStringList names;
    for (const auto& node : nodes)
        names << node.first;
    return names;
}

}  // namespace

TEST(DeclareCatalog, ListOrderDecidesFirstThenTheIds)
{
    TDeclareCatalog catalog;
    ASSERT_TRUE(catalog.LoadFromText("<declares><ListOrder>3001 20090001 3002</ListOrder></declares>"));
    struct TCase {
        int x, y, sign;
    };
    // The list gives 3001, 20090001 and 3002 the positions 0, 1 and 2, so 20090001 comes before
    // 3002 although its id is larger.
    const TCase cases[] = {
        {20090001, 3002, -1}, {3002, 3001, 1},  // both listed: by position
        {3101, 3002, 1},      {3001, 3101, -1},  // a listed kind comes before an unlisted one
        {3101, 3005, 1},      {3005, 3101, -1},  // neither listed: by id
        {3002, 3002, 0},
    };
    for (const TCase& c : cases) {
        // Only the sign is compared, so CompareKinds may return a difference of any size.
        const int result = catalog.CompareKinds(c.x, c.y);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.x << " vs " << c.y;
    }
    // Without a document the kinds go by id.
    EXPECT_LT(TDeclareCatalog().CompareKinds(2008, 3001), 0);
}

TEST(DeclareCatalog, DisplayNamesComeFromTheFirstItemAtAnyDepth)
{
    TDeclareCatalog catalog;
    // Element and attribute names are mixed in case on purpose. The nested ITEM for 2008 comes
    // first in the text, so its name wins over the later one nearer the root.
    ASSERT_TRUE(catalog.LoadFromText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><declares><group><ITEM id=\"2008\" name=\"年度申报\"/></group>"
        "<item id=\"2008\" name=\"第二个\"/><item ID=\"3002\" name=\"\"/><item id=\"3001\" Name=\"半年报\"/></declares>"));
    EXPECT_EQ(catalog.DisplayName(2008, QStringLiteral("自有")), QStringLiteral("年度申报"));
    EXPECT_EQ(catalog.DisplayName(3002, QStringLiteral("自有")), QStringLiteral("自有")) << "an empty name";
    EXPECT_EQ(catalog.DisplayName(3001, QStringLiteral("自有")), QStringLiteral("半年报"));
    EXPECT_EQ(catalog.DisplayName(9999, QStringLiteral("自有")), QStringLiteral("自有"));

    // A damaged document is no document.
    EXPECT_FALSE(catalog.LoadFromText("<declares><item id=\"2008\" name=\"x\"></declares>"));
    // The failed load also drops the names read before: 2008 had one above and now gets the
    // fallback.
    EXPECT_EQ(catalog.DisplayName(2008, QStringLiteral("自有")), QStringLiteral("自有"));
    EXPECT_FALSE(catalog.LoadFromFile(QStringLiteral("/nonexistent/declares.xml")));
}

TEST(DeclareSort, PeriodKeys)
{
    const std::int32_t start = std::int32_t(DateToSerial(QDate(2025, 4, 7)));
    // Kinds 0, 1 and 2 put 34, 33 and 32 in place of the day, past any real day, so within one
    // month the annual key sorts last as text. Kinds 3 and 4 keep the day, 07 here, and kind 5 has
    // no key.
    const QStringList expected{"20250434", "20250433", "20250432", "20250407", "20250407", ""};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(DeclarePeriodKey(start, kind), expected[kind]) << kind;
}

TEST(DeclareSort, IsAStrictWeakOrderingWithEqualTimesComparingEqual)
{
    const TDeclareCatalog catalog;
    const TDeclareSortNode a = Decl(QDate(2025, 1, 1), 0, 1, 46000.5);
    const TDeclareSortNode b = Decl(QDate(2024, 1, 1), 0, 1, 46000.5);
    for (const int column : {0, 1, 2, 3, 4, 5}) {
        for (const bool descending : {false, true}) {
            const TDeclareSortRules rules{1, column, descending};
            EXPECT_FALSE(CompareDeclareNodes(a, a, false, rules, catalog) < 0) << column;
            // The two nodes start in different years but share the change time 46000.5; this
            // column must call them equal both ways, with no tie broken by the period.
            if (column == DeclareColumnChanged) {
                EXPECT_EQ(CompareDeclareNodes(a, b, false, rules, catalog), 0);
                EXPECT_EQ(CompareDeclareNodes(b, a, false, rules, catalog), 0);
            }
        }
    }
    // A list with equal change times sorts without disorder and keeps its order.
    QList<QPair<QString, TDeclareSortNode>> nodes;
    // The times repeat as 46000, 46001, 46002, so the sorted names must run 0, 3, ... 39, then 1,
    // 4, ... 37, then 2, 5, ... 38. The loop below checks that names rise within equal times.
    for (int i = 0; i < 40; ++i)
        nodes.append({QString::number(i), Decl(QDate(2025, 1, 1), 0, 1, 46000 + i % 3)});
    SortNodes(nodes, TDeclareSortRules{0, DeclareColumnChanged, false}, catalog);
    for (int i = 1; i < nodes.size(); ++i) {
        EXPECT_LE(nodes[i - 1].second.LT, nodes[i].second.LT);
        if (nodes[i - 1].second.LT == nodes[i].second.LT) {
            EXPECT_LT(nodes[i - 1].first.toInt(), nodes[i].first.toInt());
        }
    }
}

TEST(DeclareSort, OrdersOfTheColumns)
{
    TDeclareCatalog catalog;
    ASSERT_TRUE(catalog.LoadFromText("<declares><ListOrder>3002 2008</ListOrder></declares>"));
    struct TCase {
        const char* title;
        TDeclareSortRules rules;
        QList<QPair<QString, TDeclareSortNode>> nodes;
        QStringList expected;
    };
    // In the status case the declarations run from flags 3 down to 1, but descending does not turn
    // the entries round: they stay last, 3002 before 2008 as in ListOrder. In the type case the
    // quarterly declaration comes first although it starts a year later, so the type outweighs the
    // period.
    const TCase cases[] = {
        {"one year, January: quarterly, half-yearly, annual",
         {1, 1, false},
         {{"annual", Decl(QDate(2025, 1, 1), 0)}, {"entry", Entry(2008)}, {"half", Decl(QDate(2025, 1, 1), 1)},
          {"quarter", Decl(QDate(2025, 1, 1), 2)}},
         {"quarter", "half", "annual", "entry"}},
        {"status descending: confirmed, declared, undeclared; entries stay last",
         {0, DeclareColumnStatus, true},
         {{"entry 2008", Entry(2008)}, {"undeclared", Decl(QDate(2025, 1, 1), 0, 1)},
          {"confirmed", Decl(QDate(2024, 1, 1), 0, 3)}, {"entry 3002", Entry(3002)},
          {"declared", Decl(QDate(2023, 1, 1), 0, 2)}},
         {"confirmed", "declared", "undeclared", "entry 3002", "entry 2008"}},
        {"by kind, period: the period start",
         {0, 0, false},
         {{"2025", Decl(QDate(2025, 1, 1), 0)}, {"2023", Decl(QDate(2023, 1, 1), 0)}, {"2024", Decl(QDate(2024, 1, 1), 0)}},
         {"2023", "2024", "2025"}},
        {"type: quarterly before annual ascending",
         {0, DeclareColumnType, false},
         {{"annual", Decl(QDate(2024, 1, 1), 0)}, {"quarter", Decl(QDate(2025, 1, 1), 2)}},
         {"quarter", "annual"}},
    };
    for (const TCase& c : cases) {
        auto nodes = c.nodes;
        SortNodes(nodes, c.rules, catalog);
        EXPECT_EQ(Names(nodes), c.expected) << c.title;
    }

    // Root groups: years newest first and kinds by the list order, whatever the direction.
    const auto groups = [](TDeclareNodeType type, std::initializer_list<int> values) {
        QList<QPair<QString, TDeclareSortNode>> nodes;
        for (int value : values) {
            // The value goes into Year for a year group and into KindId for the other type; the
            // other field keeps its default.
            TDeclareSortNode group;
            group.Type = type;
            (type == TDeclareNodeType::YearGroup ? group.Year : group.KindId) = value;
            nodes.append({QString::number(value), group});
        }
        return nodes;
    };
    for (const bool descending : {false, true}) {
        auto years = groups(TDeclareNodeType::YearGroup, {2023, 2025, 2024});
        SortNodes(years, TDeclareSortRules{1, 1, descending}, catalog, true);
        EXPECT_EQ(Names(years), (QStringList{"2025", "2024", "2023"}));
        // 3001 is not in ListOrder, so it follows the two listed kinds in both directions.
        auto kinds = groups(TDeclareNodeType::KindGroup, {2008, 3001, 3002});
        SortNodes(kinds, TDeclareSortRules{0, 0, descending}, catalog, true);
        EXPECT_EQ(Names(kinds), (QStringList{"3002", "2008", "3001"}));
    }
}
