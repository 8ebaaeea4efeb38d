/*
 * Checks small rules on plain values: period captions and names, rights codes, declaration status,
 * id formats, stored integers and the program's own paths. Most tests walk a table of inputs and
 * print the failing one. Unknown kinds and codes are expected to give empty text or level 0, not
 * an error.
 */
#include "QvConst.h"
#include "QvDate.h"
#include "QvlIntf.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(PeriodCaption, AllFiveKindsAndOthers)
{
    struct Case {
        QDate start;
        int kind;
        QString expected;
    };
    // The half or quarter comes from the month the start date falls in, not from it being a first
    // day: 31 March is still quarter 1, 1 April is quarter 2.
    const Case cases[] = {
        {QDate(2008, 1, 1), 0, QStringLiteral("2008年")},
        {QDate(2008, 6, 1), 1, QStringLiteral("2008上半年")},
        {QDate(2008, 7, 1), 1, QStringLiteral("2008下半年")},
        {QDate(2008, 1, 1), 2, QStringLiteral("2008年1季度")},
        {QDate(2008, 3, 31), 2, QStringLiteral("2008年1季度")},
        {QDate(2008, 4, 1), 2, QStringLiteral("2008年2季度")},
        {QDate(2008, 12, 1), 2, QStringLiteral("2008年4季度")},
        {QDate(2009, 11, 1), 3, QStringLiteral("2009年11月份")},
        {QDate(2009, 11, 1), 5, QString()},
        {QDate(2009, 11, 1), -1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodCaption(c.start, c.kind), c.expected) << c.kind;
    // Irregular periods show the date in the short format of the locale.
    EXPECT_FALSE(PeriodCaption(QDate(2009, 11, 1), 4).isEmpty());
    // Day serials reach the same captions.
    EXPECT_EQ(PeriodCaption(SerialToDate(DateToSerial(QDate(2008, 7, 1))), 1), QStringLiteral("2008下半年"));
}

TEST(PeriodKindName, NamesAndOutOfRange)
{
    EXPECT_EQ(PeriodKindName(0), QStringLiteral("年报"));
    EXPECT_EQ(PeriodKindName(4), QStringLiteral("不定期"));
    EXPECT_TRUE(PeriodKindName(5).isEmpty());
    EXPECT_TRUE(PeriodKindName(-1).isEmpty());
}

TEST(RightsLevelOfCode, AnyLetterCase)
{
    // Case is ignored but the whole string must match: a leading blank or an extra letter gives 0.
    const std::pair<const char*, int> cases[] = {
        {"SA", 4}, {"sa", 4}, {"Sa", 4}, {"wd", 3}, {"RW", 2}, {"rO", 1},
        {"", 0},   {"XX", 0}, {" SA", 0}, {"SAX", 0},
    };
    for (const auto& [code, level] : cases)
        EXPECT_EQ(RightsLevelOfCode(QString::fromLatin1(code)), level) << code;
}

TEST(DeclareStatusText, LowTwoBitsOnly)
{
    // Higher bits are ignored: 6 is binary 110, so its low two bits give 2, and 0x101 gives 1.
    const std::pair<int, const char16_t*> cases[] = {
        {0, u""}, {1, u"未申报"}, {2, u"已申报"}, {3, u"已确认"}, {6, u"已申报"}, {0x101, u"未申报"},
    };
    for (const auto& [flags, text] : cases)
        EXPECT_EQ(DeclareStatusText(flags), QString::fromUtf16(text)) << flags;
}

TEST(NewIdString, ThirtyTwoUpperHexDigitsAndUnique)
{
    const QRegularExpression format(QStringLiteral("^[0-9A-F]{32}$"));
    const QString a = NewIdString();
    const QString b = NewIdString();
    EXPECT_TRUE(format.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    // Unlike the bare 32 digits above, this form keeps braces and hyphens and raises the letters
    // to upper case.
    EXPECT_EQ(GuidToRegistryString(QUuid(QStringLiteral("{6cd74e5b-b891-42d6-9e3b-a6278960b75a}"))),
              QStringLiteral("{6CD74E5B-B891-42D6-9E3B-A6278960B75A}"));
}

TEST(RegistryIntegers, DefaultUntilWritten)
{
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Test_NeverWritten"), 42), 42);
    WriteRegInteger(QStringLiteral("Test_Written"), -7);
    // The default 0 differs from the stored -7, so a lost write or sign would show.
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Test_Written"), 0), -7);
}

TEST(ModuleValues, TheProgramAlwaysHostsItsForms)
{
    EXPECT_TRUE(IsHostProgram());
    EXPECT_TRUE(MdiForms());
    // The closing slash is part of the contract, as callers append file names directly.
    EXPECT_TRUE(AppPath().endsWith(u'/'));
    EXPECT_TRUE(ModulePath().startsWith(AppPath()));
    EXPECT_TRUE(SettingsFileName().endsWith(QStringLiteral("/Qvdeclare.ini")));
}
