// Incremental recalculation against full recalculation: random books under random edits (a
// fixed seed, so every run is the same). After each edit the values the incremental pass left
// must equal, exactly, those a full recalculation of the same book gives, and now and then
// those of a new book built from the same entries.
#include "F1Book.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The 12 by 6 grid holds only 72 cells, so random references often meet filled cells and other
// formulas. Nothing keeps a formula from referring to its own cell, directly or through others.
constexpr int Rows = 12;
constexpr int Cols = 6;

class TRandomEdits {
public:
    explicit TRandomEdits(unsigned seed) : m_random(seed) {}

    // Gives 0 to n - 1; n must be positive. The raw generator output is reduced here because the
    // standard fixes the numbers of mt19937 for a seed, but not those of its distributions.
    int Pick(int n) { return int(m_random() % unsigned(n)); }
    QString Cell() { return CellName(1 + Pick(Rows), 1 + Pick(Cols)); }
    QString Range()
    {
        const int row = 1 + Pick(Rows);
        const int col = 1 + Pick(Cols);
        // At most four rows by three columns, cut at the grid's edge: from row 11 a pick of 3
        // gives min(12, 14) = 12. The end never comes before the start.
        return RangeName({row, col, std::min(Rows, row + Pick(4)), std::min(Cols, col + Pick(3))});
    }
    QString Formula()
    {
        switch (Pick(10)) {
        case 0: return Cell() + u'+' + Cell();
        case 1: return QStringLiteral("SUM(%1)").arg(Range());
        case 2: return QStringLiteral("IF(%1>%2,%3,%4)").arg(Cell()).arg(Pick(10)).arg(Cell(), Cell());
        case 3: return QStringLiteral("ROUND(%1/3,2)").arg(Cell());
        case 4: return QStringLiteral("COUNT(%1)+%2").arg(Range(), Cell());
        // Gives text, so formulas that refer to this cell meet an operand that is not a number.
        case 5: return Cell() + QStringLiteral("&\"x\"");
        case 6: return QStringLiteral("IFERROR(1/%1,0)").arg(Cell());
        case 7: return QStringLiteral("MAX(%1)-MIN(%2,%3)").arg(Range(), Cell(), Cell());
        case 8: return QStringLiteral("%1*0.1-%2").arg(Cell(), Cell());
        default: return QStringLiteral("SUM(%1)=%2").arg(Range(), Cell());
        }
    }

    // One edit of the kinds the book offers.
    void Apply(TF1Book& book)
    {
        const int row = 1 + Pick(Rows);
        const int col = 1 + Pick(Cols);
        // Out of 20 picks, eight set a formula and five a number; the other seven kinds of edit
        // get one each.
        switch (Pick(20)) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            ASSERT_TRUE(book.SetFormulaRC(row, col, Formula())) << book.LastError().toStdString();
            break;
        case 8: case 9: case 10: case 11: case 12:
            book.SetNumberRC(row, col, (Pick(200) - 50) / 10.0);
            // From -5.0 to 14.9 in tenths, zero included, which the divisions by a cell can then
            // meet.
            break;
        case 13:
            book.SetTextRC(row, col, QStringLiteral("t"));
            break;
        case 14:
            book.SetEntryRC(row, col, QStringLiteral("#N/A"));
            break;
        case 15:
            // May reach one row or column past the grid.
            book.ClearRange(row, col, row + Pick(2), col + Pick(2), F1ClearValues);
            break;
        case 16:
            book.InsertRange(row, -1, row, 0, F1ShiftRows);
            break;
        case 17:
            book.DeleteRange(-1, col, 0, col, F1ShiftCols);
            break;
        case 18: {
            book.BeginUpdate();
            // The three formulas may refer to one another or land on the same cell; values are
            // compared only after the update has ended.
            for (int i = 0; i < 3; ++i)
                book.SetFormulaRC(1 + Pick(Rows), 1 + Pick(Cols), Formula());
            book.EndUpdate();
            break;
        }
        default:
            book.InsertRange(row, col, row + Pick(2), col, F1ShiftVertical);
            break;
        }
    }

private:
    std::mt19937 m_random;
};

// The values of the part of the sheet the edits reach (shifts push cells a little beyond).
std::vector<TSheetValue> Values(const TF1Book& book)
{
    std::vector<TSheetValue> values;
    // No edit pushes cells to the right, so the columns stop at Cols, while inserted rows and
    // cells push downwards.
    for (int row = 1; row <= Rows * 2; ++row)
        for (int col = 1; col <= Cols; ++col)
            values.push_back(book.ValueRC(row, col));
    return values;
}

std::string Describe(const TF1Book& book, size_t index)
{
    // Undoes the row-by-row order of Values: index 8 is row 2, column 3.
    const int row = int(index) / Cols + 1;
    const int col = int(index) % Cols + 1;
    return (CellName(row, col) + QStringLiteral(" = ") + book.EntryRC(row, col)).toStdString();
}

void ExpectSameValues(const std::vector<TSheetValue>& expected, const TF1Book& book, const char* what, int edit)
{
    const std::vector<TSheetValue> actual = Values(book);
    // A failed assertion leaves only this function, so one difference is reported per comparison
    // and the test goes on.
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(expected[i], actual[i]) << what << " after edit " << edit << " at " << Describe(book, i);
}

TEST(RecalcProperty, IncrementalEqualsFullRecalculationAfterRandomEdits)
{
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        TRandomEdits edits(seed);
        TF1Book book;
        for (int edit = 0; edit < 160; ++edit) {
            edits.Apply(book);
            // Must be taken before Recalc, which replaces the values the edit left.
            const std::vector<TSheetValue> incremental = Values(book);
            book.Recalc();
            ExpectSameValues(incremental, book, "full recalculation", edit);
            // Goes on to the rebuild after edits 39, 79, 119 and 159.
            if (edit % 40 != 39)
                continue;
            TF1Book rebuilt;
            rebuilt.BeginUpdate();
            // Entries go in by position, not in the order of the edits, so a value that depends on
            // the book's history shows up as a difference.
            for (int row = 1; row <= Rows * 2; ++row)
                for (int col = 1; col <= Cols; ++col)
                    rebuilt.SetEntryRC(row, col, book.EntryRC(row, col));
            rebuilt.EndUpdate();
            ExpectSameValues(incremental, rebuilt, "a book built anew", edit);
        }
    }
}

} // namespace
