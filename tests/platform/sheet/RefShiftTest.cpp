// References, merged areas and sizes following inserted and deleted rows and columns.
#include "F1Book.h"
#include "RefShift.h"

#include <gtest/gtest.h>

namespace {

TEST(RefShift, Coordinates)
{
    const struct {
        int Coord, At, Count;
        bool Insert;
        std::optional<int> Result;
    } cases[] = {
        {4, 5, 2, true, 4},   // above the insertion
        {5, 5, 2, true, 7},   // at it
        {9, 5, 2, true, 11},
        {4, 5, 2, false, 4},
        {5, 5, 2, false, std::nullopt},
        {6, 5, 2, false, std::nullopt},
        {7, 5, 2, false, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftCoord(c.Coord, c.At, c.Count, c.Insert), c.Result) << c.Coord << " " << c.At;
}

TEST(RefShift, Spans)
{
    using TSpan = std::optional<std::pair<int, int>>;
    const struct {
        int First, Last, At, Count;
        bool Insert;
        TSpan Result;
    } cases[] = {
        {5, 9, 7, 2, true, TSpan({5, 11})},   // inside: the span widens
        {5, 9, 5, 2, true, TSpan({7, 11})},   // at its first row: it moves
        {5, 9, 10, 2, true, TSpan({5, 9})},   // just below: unchanged
        {5, 9, 9, 1, true, TSpan({5, 10})},   // at its last row: widens
        {5, 9, 6, 2, false, TSpan({5, 7})},   // inside: narrows
        {5, 9, 4, 3, false, TSpan({4, 6})},   // over its top
        {5, 9, 8, 5, false, TSpan({5, 7})},   // over its bottom
        {5, 9, 5, 5, false, std::nullopt},    // all of it
        {5, 9, 1, 2, false, TSpan({3, 7})},   // above it
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftSpan(c.First, c.Last, c.At, c.Count, c.Insert), c.Result) << c.First << ":" << c.Last << " at " << c.At;
}

// Rows 5..9 of column B hold 1..5, B10 their sum, C10 a reference to B7, D1 an absolute one.
class ShiftBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int row = 5; row <= 9; ++row)
            book.SetNumberRC(row, 2, row - 4);
        ASSERT_TRUE(book.SetFormulaRC(10, 2, "SUM(B5:B9)"));
        ASSERT_TRUE(book.SetFormulaRC(10, 3, "B7*2"));
        ASSERT_TRUE(book.SetFormulaRC(1, 4, "$B$9+B5"));
        book.SetMaxRow(10);
        book.SetRowHeight(8, 600);
    }
    TF1Book book;
};

TEST_F(ShiftBook, InsertingRowsInsideARangeWidensIt)
{
    book.InsertRange(7, -1, 8, 0, F1ShiftRows);
    EXPECT_EQ(book.FormulaRC(12, 2), QStringLiteral("SUM(B5:B11)"));
    EXPECT_EQ(book.FormulaRC(12, 3), QStringLiteral("B9*2"));
    EXPECT_EQ(book.FormulaRC(1, 4), QStringLiteral("$B$11+B5"));
    EXPECT_EQ(book.RowHeight(10), 600);
    EXPECT_EQ(book.MaxRow(), 10);                     // the caller grows the sheet
    book.SetNumberRC(7, 2, 100);
    EXPECT_EQ(book.NumberRC(12, 2), 115);
}

TEST_F(ShiftBook, InsertingAtTheEdgesOfARange)
{
    book.InsertRange(10, -1, 10, 0, F1ShiftRows);     // between the last row and the total
    EXPECT_EQ(book.FormulaRC(11, 2), QStringLiteral("SUM(B5:B9)"));
    book.InsertRange(5, -1, 5, 0, F1ShiftRows);       // at the first row: the range moves
    EXPECT_EQ(book.FormulaRC(12, 2), QStringLiteral("SUM(B6:B10)"));
    EXPECT_EQ(book.NumberRC(12, 2), 15);
}

TEST_F(ShiftBook, DeletingAReferencedRowGivesRef)
{
    book.DeleteRange(7, -1, 7, 0, F1ShiftRows);
    EXPECT_EQ(book.FormulaRC(9, 2), QStringLiteral("SUM(B5:B8)"));
    EXPECT_EQ(book.NumberRC(9, 2), 12);
    EXPECT_EQ(book.FormulaRC(9, 3), QStringLiteral("#REF!*2"));
    EXPECT_EQ(book.TypeRC(9, 3), -F1TypeError);
    EXPECT_EQ(book.TextRC(9, 3), QStringLiteral("#REF!"));
    EXPECT_EQ(book.RowHeight(7), 600);                // row 8 moved up
    book.DeleteRange(5, -1, 8, 0, F1ShiftRows);       // every row of the range
    EXPECT_EQ(book.FormulaRC(5, 2), QStringLiteral("SUM(#REF!)"));
    EXPECT_EQ(book.TextRC(5, 2), QStringLiteral("#REF!"));
    EXPECT_EQ(book.FormulaRC(1, 4), QStringLiteral("#REF!+#REF!"));
}

TEST_F(ShiftBook, ColumnsAndCellShifts)
{
    book.InsertRange(-1, 1, 0, 1, F1ShiftCols);       // a column before A
    EXPECT_EQ(book.FormulaRC(10, 3), QStringLiteral("SUM(C5:C9)"));
    EXPECT_EQ(book.FormulaRC(1, 5), QStringLiteral("$C$9+C5"));
    book.DeleteRange(-1, 1, 0, 1, F1ShiftCols);
    EXPECT_EQ(book.FormulaRC(10, 2), QStringLiteral("SUM(B5:B9)"));
    // Cells of rows 5..9 inserted at column B: the range lies wholly in the band and moves.
    book.InsertRange(5, 2, 9, 2, F1ShiftHorizontal);
    EXPECT_EQ(book.NumberRC(5, 3), 1);
    EXPECT_EQ(book.NumberRC(10, 2), 15);
    EXPECT_EQ(book.FormulaRC(10, 2), QStringLiteral("SUM(C5:C9)"));
    EXPECT_EQ(book.FormulaRC(1, 4), QStringLiteral("$C$9+C5"));
    // Cells shifted down in column C only: B10's formula stays where it is.
    book.InsertRange(6, 3, 6, 3, F1ShiftVertical);
    EXPECT_EQ(book.NumberRC(10, 3), 5);
    EXPECT_EQ(book.FormulaRC(10, 2), QStringLiteral("SUM(C5:C10)"));
    EXPECT_EQ(book.NumberRC(10, 2), 15);
}

TEST_F(ShiftBook, MergesMoveAndGrowWithRows)
{
    book.SetSelection(5, 1, 9, 1);
    TF1CellFormat merge;
    merge.SetMergeCells(true);
    book.SetCellFormat(merge);
    book.SetSelection(2, 1, 2, 3);
    book.SetCellFormat(merge);
    book.InsertRange(6, -1, 6, 0, F1ShiftRows);
    EXPECT_EQ(book.MergedRangeAt(5, 1), (TF1RangeRef{5, 1, 10, 1}));
    EXPECT_EQ(book.MergedRangeAt(2, 2), (TF1RangeRef{2, 1, 2, 3}));
    book.DeleteRange(5, -1, 9, 0, F1ShiftRows);       // leaves one row of the merge
    EXPECT_FALSE(book.MergedRangeAt(5, 1));
    book.DeleteRange(2, -1, 2, 0, F1ShiftRows);
    EXPECT_TRUE(book.MergedRanges().empty());
}

TEST_F(ShiftBook, InsertingThatWouldPushCellsOffTheSheetIsRefused)
{
    book.SetNumberRC(SheetMaxRows - 1, 1, 7);
    book.SetModified(false);
    EXPECT_FALSE(book.InsertRange(2, -1, 3, 0, F1ShiftRows));
    EXPECT_FALSE(book.LastError().isEmpty());
    EXPECT_EQ(book.NumberRC(SheetMaxRows - 1, 1), 7);
    EXPECT_FALSE(book.Modified());
    EXPECT_TRUE(book.InsertRange(2, -1, 2, 0, F1ShiftRows));   // one row still fits
    EXPECT_EQ(book.NumberRC(SheetMaxRows, 1), 7);
}

// A reference pushed off the sheet becomes #REF! like a deleted one; a range keeps the part on
// the sheet. Either way the formula text reads back.
TEST_F(ShiftBook, ReferencesPushedOffTheSheet)
{
    ASSERT_TRUE(book.SetFormulaRC(2, 1, QStringLiteral("A65535+SUM(B65000:B65536)")));
    ASSERT_TRUE(book.InsertRange(-1, 1, 0, 2, F1ShiftCols));
    ASSERT_TRUE(book.InsertRange(3, -1, 4, 0, F1ShiftRows));
    const QString text = book.FormulaRC(2, 3);
    EXPECT_EQ(text, QStringLiteral("#REF!+SUM(D65002:D65536)"));
    ASSERT_TRUE(book.SetFormulaRC(2, 4, text)) << book.LastError().toStdString();
    EXPECT_EQ(book.TextRC(2, 3), QStringLiteral("#REF!"));
}

TEST_F(ShiftBook, InsertedRowsTakeTheFormatsOfTheRowAbove)
{
    book.SetSelection(9, 1, 9, 3);
    TF1CellFormat entry;
    entry.SetProtectionLocked(false);
    entry.SetBorderStyle(F1BorderBottom, F1BorderThin);
    book.SetCellFormat(entry);
    book.InsertRange(10, -1, 11, 0, F1ShiftRows);
    for (int row : {10, 11}) {
        EXPECT_FALSE(book.CellStyle(row, 2).Locked);
        EXPECT_EQ(book.CellStyle(row, 3).Border[F1BorderBottom], F1BorderThin);
        EXPECT_EQ(book.TypeRC(row, 2), F1TypeEmpty);
    }
    EXPECT_TRUE(book.CellStyle(12, 2).Locked);        // the totals row moved down unchanged
}

} // namespace
