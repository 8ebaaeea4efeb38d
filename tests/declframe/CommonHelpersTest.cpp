/*
 * Exercises the small helpers the declaration forms share: amount arithmetic, text parsing, report
 * code lookup, declaration status and rights, numbered check messages, and cell operations on an
 * F1 book. Amounts are integers counting ten-thousandths, so 15000 stands for 1.5, and the
 * conversion from a double and the rounding to cents follow different rules. The status and
 * message tests build their records on the stack and link them by pointer, so later steps see what
 * earlier ones changed, and the order of the lines within those tests matters.
 */
#include "F1Book.h"
#include "QvDate.h"
#include "QvFiles.h"
#include "ReportCodeTable.h"
#include "TestUtil.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Cents are multiples of 100 in these units. 12350 is 1.2350 and goes up to 1.24, and -12350 goes
// down to -1.24, while 12349 drops to 1.23.
TEST(Amounts, RoundCurrencyRoundsHalvesAwayFromZero)
{
    const struct {
        TQvCurrency value, expected;
    } cases[] = {
        {12350, 12400},   {-12350, -12400}, {12349, 12300}, {-12349, -12300},
        {50, 100},        {-50, -100},      {49, 0},        {0, 0},
        {30864175, 30864200}, {99999950, 100000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundCurrency(c.value), c.expected) << c.value;
}

// The tie rows use fractions of 32, which a double holds exactly; a decimal such as 0.00005 would
// already lie slightly off the middle and test nothing. 0.09375 gives 937.5 and goes to 938, while
// 0.15625 gives 1562.5 and goes to 1562.
TEST(Amounts, NumbersBecomeAmountsWithTiesToEven)
{
    const struct {
        double value;
        TQvCurrency expected;
    } cases[] = {
        {12345.67 * 0.25, 30864175},  // 3086.4175
        {0.03125, 312},               // 312.5: ties go to the even neighbour
        {0.09375, 938},               // 937.5
        {0.15625, 1562},              // 1562.5
        {-0.03125, -312},
        {1.5, 15000},
        {0.1, 1000},
        {1234567.89, 12345678900},
        {-0.00004, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyOfFloat(c.value), c.expected) << c.value;
    // The two rules stay apart: conversion keeps four places, rounding to cents is separate.
    EXPECT_EQ(CurrToStr2(RoundCurrency(CurrencyOfFloat(12345.67 * 0.25))), "3086.42");
    EXPECT_EQ(FloatOfCurrency(15000), 1.5);
}

TEST(Amounts, TextsAndComparison)
{
    EXPECT_EQ(CurrToStr2(12345), "1.23");
    EXPECT_EQ(CurrToStr2(12350), "1.24");
    EXPECT_EQ(CurrToStr2(-5000), "-0.50");
    EXPECT_EQ(CurrToStr2(0), "0.00");
    EXPECT_EQ(CurrToStr2(123456789012345), "12345678901.23");
    EXPECT_EQ(FloatToStr4(3.14159), "3.1416");
    // The fraction is the time of day, here 18:00; it must not push the date on to the next day.
    EXPECT_EQ(DateToYYYYMMDD(DateToSerial(QDate(2008, 12, 31)) + 0.75), "20081231");

    const struct {
        double a, b;
        int expected;
    } cases[] = {
        {1.000, 1.004, 0}, {1.000, 1.006, -1}, {1.006, 1.000, 1}, {1.004, 1.000, 0},
        {-5.0, -5.0049, 0}, {0.0, 0.0, 0}, {100.0, 99.99, 1},
    };
    // Differences within the tolerance count as equal: 1.000 and 1.004 give 0, but 1.006 is beyond
    // 0.005 and gives -1, as the first value is the smaller.
    for (const auto& c : cases)
        EXPECT_EQ(CompareFloat(c.a, c.b, 0.005), c.expected) << c.a << " " << c.b;
}

TEST(TextParsers, CellNamesTokensAndFolders)
{
    // The point holds the column in x and the row in y. Only one capital letter is read as the
    // column, so in AB3 the A gives 1 and the rest is not a number, which leaves row 0.
    EXPECT_EQ(ParseShortCellName("C12"), QPoint(3, 12));
    EXPECT_EQ(ParseShortCellName("c12"), QPoint(0, 0));
    EXPECT_EQ(ParseShortCellName("AB3"), QPoint(1, 0));
    EXPECT_EQ(ParseShortCellName(""), QPoint(0, 0));

    QString s = "a, b";
    // The token and its separator are cut from the caller's string, so repeated calls walk through
    // a list. The blank after the comma stays in the rest.
    EXPECT_EQ(FetchToken(s, u',', true), "a");
    EXPECT_EQ(s, " b");
    s = "abc";
    EXPECT_EQ(FetchToken(s, u',', true), "abc");
    EXPECT_EQ(s, "");
    s = " x ;y";
    EXPECT_EQ(FetchToken(s, u';', true), "x");  // the deletion uses the untrimmed length
    EXPECT_EQ(s, "y");

    EXPECT_EQ(StrFirstChar("", u'#'), u'#');
    EXPECT_EQ(StrFirstChar("Q", u'#'), u'Q');
    EXPECT_EQ(FolderWithSlash(" /tmp/a "), "/tmp/a/");
    EXPECT_EQ(FolderWithSlash("/tmp/a/"), "/tmp/a/");
    // A blank folder stays empty; a slash added to it would name the root directory.
    EXPECT_EQ(FolderWithSlash("  "), "");
}

TEST(ReportCodes, TableLookupsAndFlags)
{
    const TReportCodeTable table({{QStringLiteral("EINFO"), QStringLiteral("封面"), 0x20090000},
                                  {QStringLiteral("A0000"), QStringLiteral("主表"), 0x20090001},
                                  {QStringLiteral("A0101"), QStringLiteral("收入明细表"), 0x20090002}});
    EXPECT_EQ(table.IdOf("A0000"), 0x20090001);
    EXPECT_EQ(table.IdOf("a0000"), 0);  // codes are exact
    EXPECT_EQ(table.IdOf(""), 0);
    // An unknown id gives -1 because 0 is a valid position, whereas IdOf answers 0 for an unknown
    // code.
    EXPECT_EQ(table.IndexOfId(0x20090002), 2);
    EXPECT_EQ(table.IndexOfId(0x20091031), -1);
    EXPECT_EQ(table.Code(2), "A0101");
    EXPECT_EQ(table.Code(3), "");
    EXPECT_EQ(table.At(-1), nullptr);
    EXPECT_EQ(FlagText(1), "Y");
    EXPECT_EQ(FlagText(2), "N");
}

TEST(DeclareState, StatusTimesRightsAndArea)
{
    TTaxpayerRec taxpayer;
    TDeclareRec decl;
    decl.Taxpayer = &taxpayer;
    // 0x10 lies outside the status bits and shows below that setting a status leaves the rest of
    // the flags alone.
    decl.Flags = 0x10 | QvStatusUndeclared;
    decl.CT = 100;
    decl.LT = 200;

    SetDeclareStatus(&decl, QvStatusUndeclared);  // unchanged: no time moves
    EXPECT_EQ(decl.LT, 200);

    SetDeclareStatus(&decl, QvStatusDeclared);
    EXPECT_EQ(decl.Flags, 0x10 | QvStatusDeclared);  // other bits kept
    EXPECT_GT(decl.DT, 40000);
    EXPECT_EQ(decl.LT, decl.DT);
    EXPECT_EQ(decl.CT, 100);

    SetDeclareStatus(&decl, QvStatusConfirmed);
    EXPECT_GT(decl.AT, 40000);
    SetDeclareStatus(&decl, QvStatusUndeclared);
    EXPECT_EQ(decl.AT, 0);
    EXPECT_EQ(decl.DT, 0);
    SetDeclareStatus(&decl, QvStatusNew);
    EXPECT_EQ(decl.CT, decl.LT);

    decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(2008, 12, 31)));
    EXPECT_EQ(GetDeclareYear(&decl), 2008);

    TQvReportData data;
    EXPECT_FALSE(IsReportReadOnly(&data));  // an instance without a declaration
    data.Declare = &decl;
    // In these rows a report can be edited only with rights 2 at status 1 and rights 4 at status
    // 0. The other rows, with different rights or a later status, are read-only.
    const struct {
        int rights, status;
        bool readOnly;
    } cases[] = {{1, 1, true}, {2, 1, false}, {4, 0, false}, {3, 2, true}, {4, 3, true}, {7, 1, true}};
    for (const auto& c : cases) {
        taxpayer.Rights = c.rights;
        decl.Flags = c.status;
        EXPECT_EQ(IsReportReadOnly(&data), c.readOnly) << c.rights << "/" << c.status;
    }
    // Relies on the rights 7 left behind by the last row of the loop.
    EXPECT_EQ(GetRightsLevel(&decl), 0);  // 7 is no level
    decl.Flags = QvStatusConfirmed;
    EXPECT_TRUE(IsDeclareConfirmed(&data));

    EXPECT_TRUE(IsGuangdongOutsideShenzhen("440106"));
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("440304"));
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("310101"));
    // A code shorter than the prefix must simply not match.
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("4"));
}

TEST(CheckMessages, NumberedTextsPerKind)
{
    TQvReportData data;
    AddReportMessage(&data, QvMsgDoubt, "x");
    AddReportMessage(&data, QvMsgDoubt, "y");
    // This kind is neither numbered nor added to the doubts, so their count stays 2 and the text
    // has no third line.
    AddReportMessage(&data, QvMsgOperationHint, "not counted");
    EXPECT_EQ(data.DoubtCount, 2);
    EXPECT_EQ(data.Doubts, "1.x\r\n2.y");
    EXPECT_EQ(data.ErrorCount, 0);

    TReportExInfoList list;
    // Without a report the entry only carries its text; the one made with &data below is also
    // numbered into that report's errors.
    list.append(NewReportExInfo(nullptr, QvMsgHint, "a"));
    // ClearReportExInfoList has to cope with an empty slot between real entries.
    list.append(nullptr);
    list.append(NewReportExInfo(&data, QvMsgError, "b"));
    EXPECT_EQ(data.Errors, "1.b");
    EXPECT_EQ(list[0]->Text, "a");
    ClearReportExInfoList(&list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(BookCells, MergeAndCheckCellsKeepTheCurrentCell)
{
    TF1Book book;
    book.SetActiveCell(7, 4);
    // The helpers take the column before the row, while the book's own methods take the row first.
    // This merges columns 2 to 4 and rows 3 to 5, so the cell asked for next is row 4, column 3,
    // inside the range.
    MergeBookRange(&book, 2, 3, 4, 5);
    ASSERT_TRUE(book.MergedRangeAt(4, 3).has_value());
    EXPECT_EQ(book.MergedRangeAt(4, 3)->StartRow, 3);
    EXPECT_EQ(book.MergedRangeAt(4, 3)->EndCol, 4);
    // Naming the top left cell dissolves the whole range.
    UnmergeBookCell(&book, 2, 3);
    EXPECT_FALSE(book.MergedRangeAt(4, 3).has_value());

    SetBookCheckCell(&book, 1, 9, true);
    EXPECT_TRUE(book.CellStyle(9, 1).CheckBox);
    EXPECT_TRUE(IsBookCellChecked(&book, 1, 9));
    SetBookCheckCell(&book, 1, 9, false);
    EXPECT_EQ(book.TextRC(9, 1), "o");
    EXPECT_FALSE(IsBookCellChecked(&book, 1, 9));
    // Row 7 and column 4 were set at the start; the helpers may move the active cell while they
    // work but must put it back.
    EXPECT_EQ(book.Row(), 7);
    EXPECT_EQ(book.Col(), 4);
}
