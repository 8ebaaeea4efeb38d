// The code tables as the declaration plug-ins read them: lookups by code and name, the item
// lists and their line formats, and the exchange rates of the settings file.
#include "StandCodeItem.h"

#include "QvConst.h"
#include "QvGbk.h"
#include "QvIniFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One row runs one lookup through a plain function pointer, so functions of different tables share
// a single test body. The texts are UTF-8 literals and outlive the copies GoogleTest makes of the
// row. The label is seen only in a failure message, because the test names come from the row
// index.
struct TLookupCase {
    const char* label;
    QString (*lookup)(const QString&);
    const char* argument;
    const char* expected;
};

class CodeLookup : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(CodeLookup, AnswersTheTableValue)
{
    const TLookupCase& c = GetParam();
    EXPECT_EQ(c.lookup(QString::fromUtf8(c.argument)), QString::fromUtf8(c.expected)) << c.label;
}

// The rows fix how strictly each table matches. "0111" finds nothing in GetTradeCodeName, whose
// class codes have six digits, yet GetShortTradeCodeName knows it, and ChangeShorTradeCodeToLong
// puts the section number in front: 0111 becomes 010111 and 9800 becomes 209800. A code it cannot
// place comes back unchanged, whereas an unknown code or name in the other lookups gives an empty
// text. Tests are named by index since the labels hold blanks and colons, which GoogleTest does
// not accept in names; a row inserted in the middle therefore renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Tables, CodeLookup, ::testing::Values(
    TLookupCase{"district: city of its own", GetDistrictCodeName, "440300", "深圳市"},
    TLookupCase{"district: county falls back to its planned city", GetDistrictCodeName, "440306", "深圳市"},
    TLookupCase{"district: city falls back to its province", GetDistrictCodeName, "440106", "广东省"},
    TLookupCase{"district: municipality", GetDistrictCodeName, "110105", "北京市"},
    TLookupCase{"district: province not in the table", GetDistrictCodeName, "710000", ""},
    TLookupCase{"district: empty code", GetDistrictCodeName, "", ""},
    TLookupCase{"economic: subtype", GetEconomicCodeName, "141", "国有联营企业"},
    TLookupCase{"economic: full-width parentheses", GetEconomicCodeName, "210", "合资经营企业（港或澳、台资）"},
    TLookupCase{"economic: unknown", GetEconomicCodeName, "999", ""},
    TLookupCase{"trade 2002: long class code", GetTradeCodeName, "010111", "谷物的种植"},
    TLookupCase{"trade 2002: section number", GetTradeCodeName, "01", "农、林、牧、渔业"},
    TLookupCase{"trade 2002: merged single-class group", GetTradeCodeName, "010140", "中药材的种植"},
    TLookupCase{"trade 2002: a short code is not a long one", GetTradeCodeName, "0111", ""},
    TLookupCase{"trade 2011: section letter", GetTradeCodeName2011, "A", "农、林、牧、渔业"},
    TLookupCase{"trade 2011: lower-case section letter", GetTradeCodeName2011, "a", "农、林、牧、渔业"},
    TLookupCase{"trade 2011: class", GetTradeCodeName2011, "0111", "稻谷种植"},
    TLookupCase{"short trade: class", GetShortTradeCodeName, "0111", "谷物的种植"},
    TLookupCase{"short trade: single-class group", GetShortTradeCodeName, "0140", "中药材的种植"},
    TLookupCase{"short trade: three digits never match", GetShortTradeCodeName, "011", ""},
    TLookupCase{"short trade: unknown", GetShortTradeCodeName, "9999", ""},
    TLookupCase{"to long: class", ChangeShorTradeCodeToLong, "0111", "010111"},
    TLookupCase{"to long: last section", ChangeShorTradeCodeToLong, "9800", "209800"},
    TLookupCase{"to long: unknown division unchanged", ChangeShorTradeCodeToLong, "9999", "9999"},
    TLookupCase{"to long: one digit unchanged", ChangeShorTradeCodeToLong, "0", "0"},
    TLookupCase{"area name", GetAreaCodeName, "840", "美国"},
    TLookupCase{"area name: China", GetAreaCodeName, "156", "中国"},
    TLookupCase{"area name: placeholder line", GetAreaCodeName, "000", "未定义"},
    TLookupCase{"area name: unknown", GetAreaCodeName, "999", ""},
    TLookupCase{"area short name", GetAreaShortName, "840", "USA"},
    TLookupCase{"area short name: Taiwan", GetAreaShortName, "158", "TWC"},
    TLookupCase{"area short name: Hong Kong", GetAreaShortName, "344", "HKG"},
    TLookupCase{"area code of a name with blanks", GetAreaNameCode, "  美国 ", "840"},
    TLookupCase{"area code: part of a name", GetAreaNameCode, "美", ""},
    TLookupCase{"area code: blank name", GetAreaNameCode, "   ", ""},
    TLookupCase{"currency name", GetWbCodeName, "840", "美元"},
    TLookupCase{"currency name: unknown", GetWbCodeName, "001", ""},
    TLookupCase{"currency code", GetWbNameCode, "美元", "840"},
    TLookupCase{"currency code: trailing blank does not match", GetWbNameCode, "美元 ", ""},
    TLookupCase{"currency code: letters and Chinese", GetWbNameCode, "UAE迪拉姆", "784"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(CodeItems, ListsKeepTheTableOrderAndBelongToTheLibrary)
{
    struct TListCase {
        const QStringList* list;
        qsizetype count;
        const char* first;
        // Null where only the count and the first line are held fixed.
        const char* last;
    };
    const TListCase cases[] = {
        {GetEconomicItems(), 41, "100=内资企业", "359=其它外国企业"},
        {GetFgnEcoItems(), 22, "200=港、澳、台商投资企业", "359=其它外国企业"},
        {GetTradeItems(), 1191, "01=农、林、牧、渔业", "209800=国际组织"},
        {GetTradeItems2011(), 1642, "A=农、林、牧、渔业", nullptr},
        {GetAreaItems(), 252, "000=W\t(NUL)\t未定义\tUndefine", nullptr},
        {GetDistrictItems(), 36, "110000=北京市", "650000=新疆维吾尔自治区"},
    };
    for (const TListCase& c : cases) {
        // Must be fatal, as the next lines dereference the pointer.
        ASSERT_NE(c.list, nullptr);
        EXPECT_EQ(c.list->size(), c.count) << c.first;
        EXPECT_EQ(c.list->first(), QString::fromUtf8(c.first));
        if (c.last) {
            EXPECT_EQ(c.list->last(), QString::fromUtf8(c.last));
        }
    }
    // This compares pointers, not contents: two calls must answer the same list object, so a
    // caller must neither delete it nor take it for a copy of its own.
    EXPECT_EQ(GetAreaItems(), GetAreaItems());
    for (const QString& line : *GetFgnEcoItems())
        EXPECT_TRUE(line.startsWith(u'2') || line.startsWith(u'3')) << line.toStdString();
    // Each separately planned city follows its province.
    const QStringList& districts = *GetDistrictItems();
    EXPECT_EQ(districts.indexOf(QStringLiteral("440300=深圳市")), districts.indexOf(QStringLiteral("440000=广东省")) + 1);
    // The "name" of an item is the part before the equals sign, so it is the code 141 that is
    // looked up here, and CodeItemValue answers the part after it. Positions count from 0, which
    // makes 5 the sixth line.
    EXPECT_EQ(CodeItemIndexOfName(*GetEconomicItems(), QStringLiteral("141")), 5);
    EXPECT_EQ(CodeItemValue(GetEconomicItems()->at(5)), QStringLiteral("国有联营企业"));
}

// The positions hold for the GBK bytes of a line, not for its QChars. In
// "000=W\t(NUL)\t未定义\tUndefine" the code takes bytes 0 to 2, the letter byte 4, the bracketed
// short name bytes 6 to 10, and the Chinese name starts at byte 12.
TEST(CodeItems, CountryLinesHaveTheirFixedBytePositions)
{
    for (const QString& line : *GetAreaItems()) {
        const QByteArray bytes = GbkEncode(line);
        SCOPED_TRACE(line.toStdString());
        // Fatal, because the fixed indexes up to 11 are read next. 14 bytes are the twelve of the
        // fixed part and one two-byte Chinese character.
        ASSERT_GE(bytes.size(), 14);
        EXPECT_EQ(bytes[3], '=');
        EXPECT_TRUE(bytes[4] >= 'A' && bytes[4] <= 'Z');
        EXPECT_EQ(bytes[5], '\t');
        EXPECT_EQ(bytes[6], '(');
        EXPECT_EQ(bytes[10], ')');
        EXPECT_EQ(bytes[11], '\t');
        // Three tabs part the four columns, so no name may contain a tab itself.
        EXPECT_EQ(bytes.count('\t'), 3);
        EXPECT_FALSE(line.contains(u'?')) << "a character GBK cannot hold";
    }
}

// The order of the lines carries the nesting: a two-digit line opens a section, and the six-digit
// lines up to the next one belong to it and begin with its number, as 010111 does under 01.
TEST(CodeItems, TradeLinesNestUnderTheirSectionNumbers)
{
    QString section;
    int sections = 0;
    for (const QString& line : *GetTradeItems()) {
        const QString code = CodeItemName(line);
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(code.size() == 2 || code.size() == 6);
        if (code.size() == 2) {
            // Counting before comparing makes the first section 1 and allows neither a gap nor a
            // repeat in the numbering.
            EXPECT_EQ(code.toInt(), ++sections);
            section = code;
        } else {
            EXPECT_TRUE(code.startsWith(section));
        }
    }
    EXPECT_EQ(sections, 20);
}

class WbRate : public ::testing::Test {
protected:
    // The rates live in a real settings file, so it is removed after each test; otherwise a rate
    // written by one would be found by the next.
    void TearDown() override { QFile::remove(SettingsFileName()); }
    // Returns void because ASSERT_TRUE can only be used in such a function. A failed write ends
    // this helper, not the test that called it.
    static void SetRate(const QString& code, const QString& rate)
    {
        ASSERT_TRUE(TQvIniFile(SettingsFileName()).WriteString(QStringLiteral("FCRate"), code, rate));
    }
};

TEST_F(WbRate, ComesFromTheSettingsFileAsWritten)
{
    // Has to come before the first SetRate, while the file holds no rate yet. Null and empty
    // QStrings compare equal, so this check accepts either.
    EXPECT_EQ(GetWBRate(QStringLiteral("840")), QString()) << "the shipped table has no rates";
    SetRate(QStringLiteral("840"), QStringLiteral("6.83"));
    SetRate(QStringLiteral("826"), QStringLiteral("1,234.5"));
    EXPECT_EQ(GetWBRate(QStringLiteral("840")), QStringLiteral("6.83"));
    // The rate is handed on as text: the thousands comma is still there, so a caller that
    // calculates must parse it itself.
    EXPECT_EQ(GetWBRate(QStringLiteral("826")), QStringLiteral("1,234.5"));
    EXPECT_EQ(GetWBRate(QStringLiteral("978")), QString());
    EXPECT_EQ(GetWBRate(QString()), QString());
    // Writing 840 a second time shows that GetWBRate does not hold on to the 6.83 it answered
    // before.
    SetRate(QStringLiteral("840"), QStringLiteral("7.12346"));
    EXPECT_EQ(GetWBRate(QStringLiteral("840")), QStringLiteral("7.12346")) << "a rate written meanwhile";
}

}  // namespace
