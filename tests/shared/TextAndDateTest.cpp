/*
 * Checks conversions of text, numbers and dates: GBK encoding and cutting by byte width, decimal
 * text with fixed places, reading typed dates, and day serials counted from 1899-12-30. Most tests
 * walk a table of inputs and expected results and stream the input into the failure message, so
 * that a broken row can be told from its neighbours. Conversions that have an inverse are run both
 * ways. The tests share no state and can run in any order.
 */
#include "QvDate.h"
#include "QvGbk.h"
#include "QvNumbers.h"
#include "QvParamValues.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

TEST(Gbk, RoundTrips)
{
    const QString texts[] = {
        QString(), QStringLiteral("ABC 123"), QStringLiteral("企业所得税年度纳税申报表"),
        QStringLiteral("深圳市A区（测试）"), QStringLiteral("￥1,234.50"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(GbkDecode(GbkEncode(text)), text) << text.toStdString();
    EXPECT_EQ(GbkEncode(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    EXPECT_EQ(GbkByteLength(QStringLiteral("中A文")), 5);
    // The explicit length 7 covers two bytes of text, the zero byte and "junk". With true as
    // second argument decoding ends at the zero byte, so only the one character comes back.
    EXPECT_EQ(GbkDecode(QByteArray("\xD6\xD0\0junk", 7), true), QStringLiteral("中"));
}

TEST(Gbk, CutsOnCharacterBoundaries)
{
    const QString text = QStringLiteral("A中文B");  // bytes: 1 + 2 + 2 + 1
    // Widths 2 and 4 fall in the middle of a two-byte character, so they give the same text as 1
    // and 3. Width 99 exceeds the 6 bytes there are and returns the whole text.
    const std::pair<int, const char16_t*> cases[] = {
        {0, u""}, {1, u"A"}, {2, u"A"}, {3, u"A中"}, {4, u"A中"}, {5, u"A中文"}, {6, u"A中文B"}, {99, u"A中文B"},
    };
    for (const auto& [width, expected] : cases) {
        const QByteArray cut = GbkCut(text, width);
        EXPECT_LE(cut.size(), width);
        EXPECT_EQ(GbkDecode(cut), QString::fromUtf16(expected)) << width;
    }
    // A long text cut to 255 bytes never ends in half a character.
    const QString longText = QStringLiteral("A") + QString(300, QChar(0x4E2D));
    const QByteArray cut = GbkCut(longText, 255);
    // One byte for the A plus 127 * 2 = 254 bytes for the characters make exactly 255.
    EXPECT_EQ(cut.size(), 255);
    EXPECT_EQ(GbkDecode(cut), QStringLiteral("A") + QString(127, QChar(0x4E2D)));
}

TEST(DecimalText, RoundsHalvesAwayFromZeroOnTheDecimalDigits)
{
    // Values such as 1.005 and 2.675 are stored in binary slightly below what is written, so
    // rounding the stored value would give 1.00 and 2.67. The expected 1.01 and 2.68 need rounding
    // on the decimal digits. A result of zero carries no minus sign (-0.0049 gives "0.00"), and
    // NaN reads as zero.
    const struct {
        double Value;
        int Places;
        const char* Expected;
    } cases[] = {
        {0.125, 2, "0.13"},       {-0.125, 2, "-0.13"},   {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"},
        {1.005, 2, "1.01"},       {0.145, 2, "0.15"},     {0.124999, 2, "0.12"}, {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},      {-0.0049, 2, "0.00"},   {-0.0, 2, "0.00"},    {99.995, 2, "100.00"},
        {-1234.5, 2, "-1234.50"}, {0.00005, 4, "0.0001"}, {0.25, 4, "0.2500"},
        {123456789012.345, 2, "123456789012.35"},         {0.5, 0, "1"},        {7, 2, "7.00"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedDecimalText(c.Value, c.Places), QLatin1String(c.Expected)) << c.Value << " to " << c.Places;
}

TEST(DateEntry, IsReadYearMonthDayWithAnySeparator)
{
    struct TCase {
        QString Text;
        std::optional<QDate> Expected;
    };
    // An entry with only month and day takes the running year, so that row's expected date has to
    // be computed when the test runs.
    const int year = QDate::currentDate().year();
    const TCase cases[] = {
        {QStringLiteral("2008.12.31"), QDate(2008, 12, 31)},
        {QStringLiteral("2008-1-5"), QDate(2008, 1, 5)},
        {QStringLiteral("2008/02/29"), QDate(2008, 2, 29)},
        {QStringLiteral("1899-12-30"), QDate(1899, 12, 30)},
        {QStringLiteral("12-31"), QDate(year, 12, 31)},
        {QStringLiteral("1899-12-29"), std::nullopt},
        {QStringLiteral("2009-02-29"), std::nullopt},
        {QStringLiteral("2008年12月31日"), std::nullopt},  // a double-byte character is two separators
        {QStringLiteral("20081231"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseDateEntry(c.Text), c.Expected) << c.Text.toStdString();
    // A date field of a dialog also takes the eight digits without separators.
    const TCase fieldCases[] = {
        {QStringLiteral(" 20050318 "), QDate(2005, 3, 18)}, {QStringLiteral("2005/3/18"), QDate(2005, 3, 18)},
        {QStringLiteral("2005-03-18"), QDate(2005, 3, 18)}, {QStringLiteral("20051318"), std::nullopt},
        {QStringLiteral("18990101"), std::nullopt},        {QStringLiteral("0050318"), std::nullopt},
    };
    for (const TCase& c : fieldCases)
        EXPECT_EQ(ParseDateFieldEntry(c.Text), c.Expected) << c.Text.toStdString();
    // Two-digit years fall within the 50 years around today.
    EXPECT_EQ(ParseDateEntry(QStringLiteral("08-12-31"))->year(), 2008);
    EXPECT_EQ(NormalisedDateText(QDate(2008, 12, 31)), QStringLiteral("2008-12-31"));
}

TEST(DaySerial, DatesAndTimes)
{
    struct Case {
        QDateTime dateTime;
        double serial;
    };
    // Before the epoch the fraction still counts the time of day forwards: 1899-12-29 06:00 is day
    // -1 with a quarter day, written -1.25 and not -0.75.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2008, 12, 31), QTime(0, 0)), 39813.0},
        {QDateTime(QDate(2008, 12, 31), QTime(12, 0)), 39813.5},
        {QDateTime(QDate(2008, 12, 31), QTime(18, 0)), 39813.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1800, 1, 1), QTime(0, 0)), -36522.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToSerial(c.dateTime), c.serial) << c.dateTime.toString().toStdString();
        EXPECT_EQ(SerialToDateTime(c.serial), c.dateTime) << c.serial;
    }
    EXPECT_DOUBLE_EQ(DateToSerial(QDate(2009, 1, 1)), 39814.0);
    EXPECT_EQ(SerialToDate(39813.99), QDate(2008, 12, 31));
    // The day is the whole part cut towards zero: -1.25 gives day -1. Rounding down would give -2,
    // which is 1899-12-28.
    EXPECT_EQ(SerialToDate(-1.25), QDate(1899, 12, 29));
    // Times round to the millisecond and survive a round trip.
    const QDateTime noon(QDate(2010, 5, 6), QTime(13, 14, 15, 16));
    EXPECT_EQ(SerialToDateTime(DateTimeToSerial(noon)), noon);
}

TEST(DaySerial, NumbersBeyondAnyDateAreNoDate)
{
    // Values a damaged or foreign file may hold; none may reach the day arithmetic.
    for (const double serial : {1e105, -1e105, 1.0e10, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(SerialToDate(serial).isValid()) << serial;
        EXPECT_FALSE(SerialToDateTime(serial).isValid()) << serial;
    }
    EXPECT_EQ(SerialToDate(2958465.0), QDate(9999, 12, 31));
    // Year 9999 is not the upper limit of the conversion. Eight digits that look like a date are
    // still taken as a day count and land in the year 57342.
    EXPECT_EQ(SerialToDate(20250101.0), QDate(57342, 11, 21));
}

TEST(DaySerial, ParameterTextsShowWhatReadsBack)
{
    struct Case {
        double serial;
        const char* text;
    };
    const Case cases[] = {
        {38353.0, "2005-01-01"},
        {38353.0 + 0.4 / 86400, "2005-01-01"},  // below a second: no time, as the text reads back
        {38353.5, "2005-01-01T12:00:00"},
        {2958465.0, "9999-12-31"},
        {2958466.0, "2958466"},  // beyond the year 9999: the number, never empty
        {1e105, "1e+105"},
    };
    for (const Case& c : cases) {
        const QString text = ParamValueText(c.serial, QvParamDatetime);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.serial;
        // Compares texts rather than serials, because the text may hold less than the number: the
        // 0.4 seconds of the second row are gone after the first conversion, yet the text must
        // stay the same.
        EXPECT_EQ(ParamValueText(ParamValueFromText(text, QvParamDatetime), QvParamDatetime), text) << c.serial;
    }
}
