// Periods of declarations, cell addresses, caption overlays and the filing number formats.
#include "F1Book.h"
#include "LevyNumbers.h"
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "ReportUtils.h"
#include "SettingsUnit.h"

using namespace Levyplan;

namespace {

// Pins down what free functions return for dates, cell text and numbers, mostly as pairs of
// literal input and expected output. The period tests fill a TPrepayWorld first, because some
// answers depend on which other declarations are in the taxpayer's list; the cell and number tests
// need no world. Dates go in as the serial day numbers that Day makes, the form in which the
// fixture also stores SB, SE and ST.
std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(DateToSerial(QDate(y, m, d))); }

}  // namespace

TEST(Periods, TextsAndComparisonsByPeriodKind)
{
    TPrepayWorld world;
    EXPECT_EQ(PeriodText(Day(2008, 6, 1), world.Quarterly), "2008-2");
    EXPECT_EQ(PeriodText(Day(2008, 6, 1), world.Monthly), "2008-6");
    EXPECT_EQ(PeriodText(Day(2008, 5, 31), world.Withholding), "2008-5-31");
    // April and June both fall in quarter 2, so the kind passed in decides the answer: the same
    // two days differ for the monthly kind.
    EXPECT_TRUE(SamePeriod(Day(2009, 4, 1), Day(2009, 6, 1), world.Quarterly));
    EXPECT_FALSE(SamePeriod(Day(2009, 4, 1), Day(2009, 6, 1), world.Monthly));
    EXPECT_FALSE(SamePeriod(Day(2009, 6, 1), Day(2009, 6, 2), world.Withholding));
    EXPECT_TRUE(SamePeriod(Day(2009, 6, 2), Day(2009, 6, 2), world.Withholding));
}

TEST(Periods, ThePreviousPeriodIsInTheSameYear)
{
    TPrepayWorld world;
    TDeclareRec* december = world.Add(world.Monthly, QDate(2011, 12, 1), QDate(2011, 12, 31));
    TDeclareRec* january = world.Add(world.Monthly, QDate(2012, 1, 1), QDate(2012, 1, 31));
    TDeclareRec* february = world.Add(world.Monthly, QDate(2012, 2, 1), QDate(2012, 2, 29));
    TDeclareRec* q1 = world.AddQuarter(2012, 1);
    TDeclareRec* q2 = world.AddQuarter(2012, 2);
    // The months are adjacent, but the year changes between them, which ends the chain; for the
    // same reason January has no earlier declaration below, although December is in the list.
    EXPECT_FALSE(IsNextPeriod(december, january));
    EXPECT_TRUE(IsNextPeriod(january, february));
    EXPECT_FALSE(IsNextPeriod(january, q1)) << "another kind";
    EXPECT_TRUE(IsNextPeriod(q1, q2));
    EXPECT_TRUE(IsFirstPeriodOfYear(january));
    EXPECT_TRUE(IsFirstPeriodOfYear(q1));
    EXPECT_FALSE(IsFirstPeriodOfYear(q2));
    EXPECT_EQ(LatestEarlierDeclaration(february), january);
    EXPECT_EQ(LatestEarlierDeclaration(january), nullptr);

    // Withholding reports follow one another by day, without one between them.
    TDeclareRec* may = world.Add(world.Withholding, QDate(2012, 5, 10), QDate(2012, 5, 10));
    TDeclareRec* june = world.Add(world.Withholding, QDate(2012, 6, 3), QDate(2012, 6, 3));
    TDeclareRec* july = world.Add(world.Withholding, QDate(2012, 7, 1), QDate(2012, 7, 1));
    EXPECT_TRUE(IsNextPeriod(may, june));
    // June lies between the two. All three declarations must be in the list before these checks,
    // since the answer depends on what else is there.
    EXPECT_FALSE(IsNextPeriod(may, july));
    EXPECT_TRUE(IsFirstPeriodOfYear(may));
    EXPECT_FALSE(IsFirstPeriodOfYear(june));
    EXPECT_EQ(FindDeclareOfPeriod(Day(2012, 6, 3), july), june);
    EXPECT_EQ(FindDeclareOfPeriod(Day(2012, 6, 4), july), nullptr);
    // The second argument supplies the kind: the monthly February declaration starts on this very
    // day, yet q1 is found, whose own ST is 1 March.
    EXPECT_EQ(FindDeclareOfPeriod(Day(2012, 2, 1), q2), q1) << "the same quarter";
}

TEST(Cells, AddressesAndRanges)
{
    // Letters count in base 26 without a zero: AB is 1*26+2 = 28 and AAA is 676+26+1 = 703. A
    // missing part gives 0, while the lower-case b3 loses its row as well.
    const struct {
        const char* text;
        int col, row;
    } cells[] = {{"AB12", 28, 12}, {"b3", 0, 0}, {"A1", 1, 1}, {"Z", 26, 0}, {"AAA5", 703, 5}, {"12", 0, 12}};
    for (const auto& c : cells) {
        const auto pos = ParseCell(QString::fromLatin1(c.text));
        EXPECT_EQ(pos.Col, c.col) << c.text;
        EXPECT_EQ(pos.Row, c.row) << c.text;
    }
    const TCellRange range = ParseRange(QStringLiteral("A1 : C5"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{range.Left, range.Top, range.Right, range.Bottom}), (std::array{1, 1, 3, 5}));
    const TCellRange single = ParseRange(QStringLiteral("D7"));
    EXPECT_EQ((std::array{single.Left, single.Top, single.Right, single.Bottom}), (std::array{4, 7, 4, 7}));
    EXPECT_EQ(CellAddress(26, 1), "Z1");
    EXPECT_EQ(CellAddress(27, 10), "AA10");
    EXPECT_EQ(CellAddress(703, 5), "AAA5");
    EXPECT_EQ(CellAddress(0, 4), "");
    // F8:G9, F24 and B2 remain; the blank item between two commas is dropped too, and the line
    // break after a comma does no harm.
    EXPECT_EQ(ParseCellList(QStringLiteral("F8:G9,\nF24, C5:C3, A0, ,B2")).size(), 3) << "reversed and row-0 items are left out";
}

TEST(Cells, ACaptionOverlaySkipsWhatItCannotPlace)
{
    TF1Book book;
    book.SetMaxRow(5);
    book.SetMaxCol(5);
    book.SetActiveCell(4, 4);
    // Only the third and fourth lines can be placed. The text starts after the first equals sign,
    // so a=b survives whole, and \R becomes a line break inside the cell.
    ApplyCaptionOverlay(&book, QStringLiteral("0,5=x\r\n3,a=x\r\n3,2=a=b\r\n1,1=第一行\\R第二行\r\nno comma\n"));
    EXPECT_EQ(book.TextRC(3, 2), "a=b");
    EXPECT_EQ(book.TextRC(1, 1), "第一行\r\n第二行");
    // Row 0 must be skipped, not moved to row 1, where its x would show up here.
    EXPECT_EQ(book.TextRC(1, 5), "");
    EXPECT_EQ(book.Row(), 4);
    EXPECT_EQ(book.Col(), 4);
}

TEST(Cells, FilingNumbersRoundHalvesAwayFromZeroAsTheyRead)
{
    // 2.675 and 99.995 are stored slightly below what they read, yet must round up, so rounding
    // the binary value would fail here. 0.125 is an exact tie and goes away from zero. Trailing
    // zeros are dropped, a negative that rounds to nothing loses its sign, and 1.5e20 is too large
    // for a 64-bit integer but must print without an exponent.
    const struct {
        double value;
        int places;
        const char* text;
    } cases[] = {
        {1234.5, 2, "1234.5"}, {1234.565, 2, "1234.57"}, {-1234.565, 2, "-1234.57"}, {2.675, 2, "2.68"},
        {0.004, 2, "0"}, {-0.004, 2, "0"}, {0.005, 2, "0.01"}, {99.995, 2, "100"}, {0, 2, "0"},
        {1.5e20, 2, "150000000000000000000"}, {0.123456789, 8, "0.12345679"}, {0.25, 4, "0.25"},
        {-2.675, 2, "-2.68"}, {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {-0.005, 2, "-0.01"}, {0.03125, 4, "0.0313"},
        {-0.03125, 4, "-0.0313"}, {-0.0049, 2, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatPlaces(c.value, c.places).toStdString(), c.text) << c.value;
}
