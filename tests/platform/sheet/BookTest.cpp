// The book's cell members, formats, selection, editing and modified state.
#include "F1Book.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "SheetNumber.h"

#include <bit>
#include <cfloat>
#include <gtest/gtest.h>

namespace {

TEST(BookCells, GetAndPutMeanings)
{
    TF1Book book;
    book.SetSelection(1, 2, 1, 2);
    TF1CellFormat money;
    money.SetNumberFormat(QStringLiteral("#,##0.00"));
    book.SetCellFormat(money);

    book.SetNumberRC(1, 2, 1234.5);
    EXPECT_EQ(book.NumberRC(1, 2), 1234.5);
    EXPECT_EQ(book.TextRC(1, 2), QStringLiteral("1,234.50"));   // shown text
    EXPECT_EQ(book.EntryRC(1, 2), QStringLiteral("1234.5"));    // as entered
    EXPECT_EQ(book.TypeRC(1, 2), F1TypeNumber);

    book.SetTextRC(2, 1, QStringLiteral("不适用"));
    EXPECT_EQ(book.NumberRC(2, 1), 0);                          // a text reads 0
    EXPECT_EQ(book.TypeRC(2, 1), F1TypeText);
    book.SetTextRC(2, 2, QStringLiteral("123"));                 // a text stays a text
    EXPECT_EQ(book.TypeRC(2, 2), F1TypeText);
    EXPECT_EQ(book.NumberRC(2, 2), 0);
    book.SetTextRC(2, 1, QString());                             // an empty text empties
    EXPECT_EQ(book.TypeRC(2, 1), F1TypeEmpty);

    ASSERT_TRUE(book.SetFormulaRC(3, 1, "B1*2"));
    EXPECT_EQ(book.TypeRC(3, 1), -F1TypeNumber);
    EXPECT_EQ(book.EntryRC(3, 1), QStringLiteral("=B1*2"));
    EXPECT_EQ(book.NumberRC(3, 1), 2469);
    ASSERT_TRUE(book.SetFormulaRC(3, 2, "IF(B1>0,\"-\",0)"));
    EXPECT_EQ(book.TypeRC(3, 2), -F1TypeText);
    EXPECT_EQ(book.NumberRC(3, 2), 0);
    ASSERT_TRUE(book.SetFormulaRC(3, 3, "B1>0"));
    EXPECT_EQ(book.TypeRC(3, 3), -F1TypeLogical);
    ASSERT_TRUE(book.SetFormulaRC(3, 4, "1/0"));
    EXPECT_EQ(book.TypeRC(3, 4), -F1TypeError);
    EXPECT_EQ(book.NumberRC(3, 4), 0);
    ASSERT_TRUE(book.SetFormulaRC(3, 4, QString()));             // an empty formula empties
    EXPECT_EQ(book.TypeRC(3, 4), F1TypeEmpty);
}

TEST(BookCells, EntriesAsTyped)
{
    const struct {
        const char* Entry;
        int Type;
        double Number;
        const char* Text;
    } cases[] = {
        {"42", F1TypeNumber, 42, "42"},
        {" -1,234.5 ", F1TypeNumber, -1234.5, "-1234.5"},
        {"12.5%", F1TypeNumber, 0.125, "0.125"},
        {"1E3", F1TypeNumber, 1000, "1000"},
        {"2008-12-31", F1TypeNumber, 39813, "39813"},
        {"true", F1TypeLogical, 1, "TRUE"},
        {"#DIV/0!", F1TypeError, 0, "#DIV/0!"},
        {"1,23", F1TypeText, 0, "1,23"},
        {"是", F1TypeText, 0, "是"},
        {"'0012", F1TypeText, 0, "0012"},
        {"=1+1", -F1TypeNumber, 2, "2"},
        {"", F1TypeEmpty, 0, ""},
    };
    for (const auto& c : cases) {
        TF1Book book;
        ASSERT_TRUE(book.SetEntryRC(1, 1, QString::fromUtf8(c.Entry)));
        EXPECT_EQ(book.TypeRC(1, 1), c.Type) << c.Entry;
        EXPECT_EQ(book.NumberRC(1, 1), c.Number) << c.Entry;
        EXPECT_EQ(book.TextRC(1, 1), QString::fromUtf8(c.Text)) << c.Entry;
    }
    TF1Book book;
    EXPECT_FALSE(book.SetEntryRC(1, 1, QStringLiteral("=1+")));
    EXPECT_EQ(book.TypeRC(1, 1), F1TypeEmpty);
    // Texts that would read otherwise come back with an apostrophe, so an unchanged edit keeps
    // them texts.
    for (const char* text : {"0012", "=A1", "TRUE", "2008-1-1", "是"}) {
        book.SetTextRC(1, 1, QString::fromUtf8(text));
        const QString entry = book.EntryRC(1, 1);
        ASSERT_TRUE(book.SetEntryRC(1, 1, entry));
        EXPECT_EQ(book.TypeRC(1, 1), F1TypeText) << text;
        EXPECT_EQ(book.TextRC(1, 1), QString::fromUtf8(text));
    }
}

TEST(BookCells, ActiveCellMembers)
{
    TF1Book book;
    book.SetRow(4);
    book.SetCol(3);
    EXPECT_EQ(book.FormatRCNr(book.Row(), book.Col()), QStringLiteral("C4"));
    EXPECT_EQ(book.FormatRCNr(12, 28, true), QStringLiteral("$AB$12"));
    book.SetNumber(DateToSerial(QDate(2009, 1, 15)));
    EXPECT_EQ(book.NumberRC(4, 3), 39828);
    book.SetText(QStringLiteral("否"));
    EXPECT_EQ(book.TextRC(4, 3), QStringLiteral("否"));
    EXPECT_EQ(book.Text(), QStringLiteral("否"));
    int row = 0, col = 0;
    book.GetActiveCell(row, col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 3);
}

TEST(BookState, ModifiedBySheetChangesOnly)
{
    TF1Book book;
    EXPECT_FALSE(book.Modified());
    // View settings, scrolling and the selection never count as edits.
    book.SetActiveCell(5, 5);
    book.SetSelection(1, 1, 3, 3);
    book.SetTopRow(10);
    book.SetFixedRows(2);
    book.SetViewScale(150);
    book.SetViewScale(1000);
    EXPECT_EQ(book.ViewScale(), 400);
    book.SetShowZeroValues(false);
    book.SetPaletteEntry(24, QColor(212, 208, 200));
    EXPECT_FALSE(book.Modified());

    const std::function<void(TF1Book&)> edits[] = {
        [](TF1Book& b) { b.SetNumberRC(1, 1, 1); },
        [](TF1Book& b) { b.SetTextRC(1, 1, QStringLiteral("x")); },
        [](TF1Book& b) { b.SetFormulaRC(1, 1, QStringLiteral("1+1")); },
        [](TF1Book& b) { b.SetRowHeight(3, 500); },
        [](TF1Book& b) { b.SetColWidthTwips(3, 2000); },
        [](TF1Book& b) { b.SetMaxRow(30); },
        [](TF1Book& b) { b.InsertRange(2, -1, 2, 0, F1ShiftRows); },
        [](TF1Book& b) { b.ClearRange(1, 1, 1, 1, F1ClearAll); },
        [](TF1Book& b) { TF1CellFormat f; f.SetProtectionLocked(false); b.SetCellFormat(f); },
        [](TF1Book& b) { b.SetPrintArea(QStringLiteral("$A1:$H22")); },
    };
    for (const auto& edit : edits) {
        book.SetModified(false);
        edit(book);
        EXPECT_TRUE(book.Modified());
    }
}

TEST(BookState, MaxRowAndMaxColGrowAndShrink)
{
    TF1Book book;
    EXPECT_EQ(book.MaxRow(), 1);
    book.SetNumberRC(20, 5, 1);                       // writing beyond the sheet grows it
    EXPECT_EQ(book.MaxRow(), 20);
    EXPECT_EQ(book.MaxCol(), 5);
    book.ClearRange(1, 1, book.MaxRow(), book.MaxCol(), F1ClearAll);
    book.SetMaxRow(1);
    book.SetMaxCol(1);
    EXPECT_EQ(book.MaxRow(), 1);
    EXPECT_EQ(book.MaxCol(), 1);
    EXPECT_EQ(book.TypeRC(20, 5), F1TypeEmpty);
    book.SetMaxRow(0);                                 // kept at one row at least
    EXPECT_EQ(book.MaxRow(), 1);
}

TEST(BookState, ClearRangeKinds)
{
    auto prepared = [](TF1Book& book) {
        book.SetNumberRC(1, 1, 5);
        book.SetFormulaRC(1, 2, QStringLiteral("A1*2"));
        book.SetSelection(1, 1, 1, 2);
        TF1CellFormat f;
        f.SetPatternStyle(F1PatternSolid);
        f.SetMergeCells(true);
        book.SetCellFormat(f);
    };
    TF1Book values;
    prepared(values);
    values.ClearRange(1, 1, 1, 1, F1ClearValues);
    EXPECT_EQ(values.TypeRC(1, 1), F1TypeEmpty);
    EXPECT_EQ(values.NumberRC(1, 2), 0);               // the reader is recomputed
    EXPECT_EQ(values.CellStyle(1, 1).PatternStyle, F1PatternSolid);
    EXPECT_TRUE(values.MergedRangeAt(1, 1));

    TF1Book formats;
    prepared(formats);
    formats.ClearRange(1, 1, 1, 2, F1ClearFormats);
    EXPECT_EQ(formats.NumberRC(1, 2), 10);
    EXPECT_EQ(formats.CellStyle(1, 1).PatternStyle, F1PatternNone);
    EXPECT_FALSE(formats.MergedRangeAt(1, 1));

    TF1Book all;
    prepared(all);
    all.ClearRange(1, 1, all.MaxRow(), all.MaxCol(), F1ClearAll);
    EXPECT_EQ(all.TypeRC(1, 2), F1TypeEmpty);
    EXPECT_EQ(all.CellStyle(1, 2), TCellStyle());
    EXPECT_TRUE(all.MergedRanges().empty());
}

TEST(BookState, MoveRowContentsMovesValuesAndLeavesFormulasAndFormats)
{
    // A list row: a name, two amounts and their difference; the total below sums the column.
    TF1Book book;
    for (int row = 2; row <= 4; ++row)
        ASSERT_TRUE(book.SetFormulaRC(row, 4, QStringLiteral("B%1-C%1").arg(row)));
    ASSERT_TRUE(book.SetFormulaRC(5, 2, QStringLiteral("SUM(B2:B4)")));
    book.SetSelection(2, 2, 2, 2);
    TF1CellFormat entry;
    entry.SetProtectionLocked(false);
    book.SetCellFormat(entry);
    book.SetTextRC(2, 1, QStringLiteral("日本"));
    book.SetNumberRC(2, 2, 100);
    book.SetNumberRC(2, 3, 30);
    book.SetTextRC(3, 1, QStringLiteral("旧的"));
    book.SetFormulaRC(4, 3, QStringLiteral("1+1"));  // a formula in the target row stays
    book.SetModified(false);

    book.MoveRowContents(2, 4, {1, 2, 3});
    EXPECT_EQ(book.TextRC(4, 1), QStringLiteral("日本"));
    EXPECT_EQ(book.NumberRC(4, 2), 100);
    EXPECT_EQ(book.FormulaRC(4, 3), QStringLiteral("1+1"));
    EXPECT_EQ(book.NumberRC(4, 4), 98) << "the target's own formula computes with the moved values";
    EXPECT_EQ(book.TypeRC(2, 1), F1TypeEmpty);
    EXPECT_EQ(book.TypeRC(2, 2), F1TypeEmpty);
    EXPECT_EQ(book.NumberRC(2, 3), 30) << "a value whose target holds a formula stays where it is";
    EXPECT_EQ(book.NumberRC(2, 4), -30);
    EXPECT_EQ(book.FormulaRC(2, 4), QStringLiteral("B2-C2")) << "formulas stay in their rows";
    EXPECT_EQ(book.NumberRC(5, 2), 100);
    EXPECT_FALSE(book.CellStyle(2, 2).Locked) << "formats stay with their cells";
    EXPECT_TRUE(book.CellStyle(4, 2).Locked);
    EXPECT_TRUE(book.Modified());

    // An empty source empties the target; a row moved onto itself is left alone.
    book.MoveRowContents(2, 3, {1});
    EXPECT_EQ(book.TypeRC(3, 1), F1TypeEmpty);
    book.MoveRowContents(4, 4, {1, 2});
    EXPECT_EQ(book.NumberRC(4, 2), 100);
}

TEST(BookFormats, AFormatReadAndWrittenBackChangesOnlyWhatWasSet)
{
    TF1Book book;
    book.SetSelection(2, 2, 2, 2);
    TF1CellFormat bordered;
    bordered.SetBorderStyle(F1BorderTop, F1BorderHair);
    bordered.SetNumberFormat(QStringLiteral("0.00"));
    book.SetCellFormat(bordered);

    // The merge routine: select a range whose cells differ, read, merge on, write back.
    book.SetSelection(2, 2, 3, 4);
    TF1CellFormat format = book.GetCellFormat();
    EXPECT_FALSE(format.IsDefined(TF1CellFormat::MNumberFormat));
    EXPECT_TRUE(format.IsDefined(TF1CellFormat::MLocked));
    EXPECT_TRUE(format.ProtectionLocked());
    format.SetMergeCells(true);
    book.SetCellFormat(format);
    EXPECT_EQ(book.MergedRangeAt(3, 4), (TF1RangeRef{2, 2, 3, 4}));
    EXPECT_EQ(book.CellStyle(2, 2).NumberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(book.CellStyle(3, 3).NumberFormat, QStringLiteral("General"));
    EXPECT_TRUE(book.GetCellFormat().MergeCells());

    // A format read from one cell and written to another copies it whole.
    book.SetActiveCell(2, 2);
    const TF1CellFormat copied = book.GetCellFormat();
    book.SetActiveCell(8, 1);
    book.SetCellFormat(copied);
    EXPECT_EQ(book.CellStyle(8, 1).Border[F1BorderTop], F1BorderHair);
    EXPECT_EQ(book.CellStyle(8, 1).NumberFormat, QStringLiteral("0.00"));

    // Greying a blanked cell: locked, solid, palette colour.
    book.SetPaletteEntry(24, QColor(212, 208, 200));
    TF1CellFormat grey = book.GetCellFormat();
    grey.SetProtectionLocked(true);
    grey.SetPatternStyle(F1PatternSolid);
    grey.SetPatternFG(book.PaletteEntry(24));
    book.SetCellFormat(grey);
    EXPECT_EQ(book.CellStyle(8, 1).PatternFG, QColor(212, 208, 200));

    // Unmerging.
    book.SetActiveCell(2, 2);
    TF1CellFormat unmerge;
    unmerge.SetMergeCells(false);
    book.SetCellFormat(unmerge);
    EXPECT_TRUE(book.MergedRanges().empty());
    book.SetFontCharSet(F1CharSetGB2312);
    EXPECT_EQ(book.FontCharSet(), F1CharSetGB2312);
}

TEST(BookSelection, SelectionMembersAndSignals)
{
    TF1Book book;
    int selChanges = 0;
    int topLeftChanges = 0;
    QObject::connect(&book, &TF1Book::OnSelChange, [&selChanges] { ++selChanges; });
    QObject::connect(&book, &TF1Book::OnTopLeftChanged, [&topLeftChanges] { ++topLeftChanges; });
    book.SetSelection(5, 4, 2, 2);
    EXPECT_EQ(book.SelectionCount(), 1);
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{2, 2, 5, 4}));
    int r1, c1, r2, c2;
    book.GetSelection(0, r1, c1, r2, c2);
    EXPECT_EQ(r1 * 1000 + c1 * 100 + r2 * 10 + c2, 2254);
    EXPECT_EQ(book.Row(), 2);                           // the active cell moved into it
    book.SetSelEndRow(7);
    EXPECT_EQ(book.SelEndRow(), 7);
    book.SetTopRow(3);
    book.SetTopRow(3);
    book.SetLeftCol(2);
    book.AddSelection(9, 1, 9, 3);
    EXPECT_EQ(book.SelectionCount(), 2);
    EXPECT_EQ(book.SelectionEx(book.SelectionCount() - 1), (TF1RangeRef{9, 1, 9, 3}));
    EXPECT_EQ(book.Row(), 9);
    TF1CellFormat unlock;                                 // formats reach every range
    unlock.SetProtectionLocked(false);
    book.SetCellFormat(unlock);
    EXPECT_FALSE(book.CellStyle(7, 4).Locked);
    EXPECT_FALSE(book.CellStyle(9, 3).Locked);
    EXPECT_TRUE(book.CellStyle(8, 1).Locked);
    book.SetActiveCell(1, 1);
    EXPECT_EQ(book.SelectionCount(), 1);
    EXPECT_EQ(selChanges, 4);
    EXPECT_EQ(topLeftChanges, 2);
}

TEST(BookEditing, StartAndEndEditWithTheirEvents)
{
    TF1Book book;
    book.SetNumberRC(2, 2, 7);
    book.SetActiveCell(2, 2);
    bool refuse = true;
    QObject::connect(&book, &TF1Book::OnStartEdit, [&refuse](QString&, bool& cancel) { cancel = refuse; });
    EXPECT_FALSE(book.StartEdit());
    EXPECT_FALSE(book.IsEditing());
    refuse = false;
    ASSERT_TRUE(book.StartEdit());
    EXPECT_EQ(book.EditText(), QStringLiteral("7"));
    book.SetModified(false);
    EXPECT_TRUE(book.EndEdit());                        // unchanged text: no edit
    EXPECT_FALSE(book.Modified());

    ASSERT_TRUE(book.StartEdit(true));
    EXPECT_EQ(book.EditText(), QString());
    book.SetEditText(QStringLiteral("=1+"));
    EXPECT_FALSE(book.EndEdit());                       // a bad formula keeps editing
    EXPECT_TRUE(book.IsEditing());
    book.CancelEdit();
    EXPECT_EQ(book.NumberRC(2, 2), 7);

    QObject::connect(&book, &TF1Book::OnEndEdit, [](QString& text, bool&) { text = text.trimmed(); });
    ASSERT_TRUE(book.StartEdit(true));
    book.SetEditText(QStringLiteral(" 12 "));
    int recalcs = 0;
    QObject::connect(&book, &TF1Book::OnEndRecalc, [&recalcs] { ++recalcs; });
    EXPECT_TRUE(book.EndEdit());
    EXPECT_EQ(book.NumberRC(2, 2), 12);
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(recalcs, 1);
}

// What is typed goes into the cell where the edit began, whatever became the active cell meanwhile,
// and the owner judges it there; the text a number is edited with reads back as the same number.
TEST(BookEditing, AnEditEndsInTheCellWhereItBegan)
{
    TF1Book book;
    book.SetActiveCell(2, 2);
    QList<std::pair<int, int>> judged;
    QObject::connect(&book, &TF1Book::OnEndEdit, [&](QString&, bool&) { judged.append({book.Row(), book.Col()}); });
    ASSERT_TRUE(book.StartEdit(true));
    book.SetEditText(QStringLiteral("777"));
    book.SetActiveCell(9, 3);
    EXPECT_TRUE(book.EndEdit());
    EXPECT_EQ(judged, (QList<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(book.NumberRC(2, 2), 777);
    EXPECT_EQ(book.TypeRC(9, 3), F1TypeEmpty);

    for (const double value : {12345678901234.56, 0.1 + 0.2, 1e20, -2.5e-7, 9007199254740993.0}) {
        book.SetNumberRC(2, 2, value);
        ASSERT_TRUE(book.StartEdit());
        const QString text = book.EditText();
        EXPECT_EQ(book.EditStartText(), text);
        book.CancelEdit();
        ASSERT_TRUE(book.SetEntryRC(3, 3, text));
        EXPECT_EQ(book.NumberRC(3, 3), value) << text.toStdString();
    }
}

// Gives the cells of a block the number format `format`.
void FormatCells(TF1Book& book, int row1, int col1, int row2, int col2, const QString& format)
{
    book.SetSelection(row1, col1, row2, col2);
    TF1CellFormat cells;
    cells.SetNumberFormat(format);
    book.SetCellFormat(cells);
}

// Typed into a cell, as the user types it: the edit begun empty and ended with the text.
bool Typed(TF1Book& book, int row, int col, const QString& text)
{
    book.SetActiveCell(row, col);
    if (!book.StartEdit(true))
        return false;
    book.SetEditText(text);
    return book.EndEdit();
}

// The book reads a number typed into a cell by the cell's number format as spreadsheet programs
// do: in a cell shown as a percentage a number of 1 or more in size is per cent with or without
// "%", one below 1 the fraction it is. A formula, a cell of any other format and a value the
// program puts (SetEntryRC, as loading does) read as written.
TEST(BookEditing, ANumberTypedIntoAPercentageCellReadsAsSpreadsheetsReadIt)
{
    const struct {
        const char* Format;
        const char* Typed;
        double Number;
    } cases[] = {
        {"0.00%", "15", 0.15},
        {"0.00%", "15%", 0.15},
        {"0.00%", "0.15", 0.15},
        {"0.00%", "１５％", 0.15},
        {"0.00%", "１５", 0.15},
        {"0.00%", "15 %", 0.15},
        {"0.00%", "１５　％", 0.15},
        {"0.00%", "12.5  %", 0.125},
        {"0.00%", " 24 ", 0.24},
        {"0.00%", "-15", -0.15},
        {"0.00%", "-0.5", -0.5},
        {"0.00%", "0", 0},
        {"0.00%", "1", 0.01},
        {"0.00%", "-1", -0.01},
        {"0.00%", "0.999", 0.999},
        {"0.00%", "150", 1.5},
        {"0.00%", "12.5", 0.125},
        {"0.00%", "7.5%", 0.075},
        {"0.00%", "0.5%", 0.005},
        {"0.00%", "1,500", 15},
        {"0.00%", "1E2", 1},
        {"0.00%", "=15", 15},
        {"0.00%", "=0.15", 0.15},
        {"0%", "33", 0.33},
        {"[Red]0.0%;-0.0%", "7", 0.07},
        {"0.00\"%\"", "15", 15},
        {"0.00\\%", "15", 15},
        {"#,##0.00", "15", 15},
        {"#,##0.00", "15 %", 0.15},
        {"General", "15", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Typed);
        TF1Book book;
        FormatCells(book, 2, 2, 2, 2, QString::fromUtf8(c.Format));
        // What an owner reads while the edit ends is what the cell then holds.
        EXPECT_EQ(book.TypedNumber(2, 2, QString::fromUtf8(c.Typed)), c.Number);
        ASSERT_TRUE(Typed(book, 2, 2, QString::fromUtf8(c.Typed)));
        EXPECT_EQ(book.NumberRC(2, 2), c.Number);
        EXPECT_EQ(ParseTypedNumber(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Format)),
                  c.Typed[0] == '=' ? std::nullopt : std::optional(c.Number));
    }
    // Pasted or put by the program.
    TF1Book book;
    FormatCells(book, 2, 2, 2, 3, QStringLiteral("0.00%"));
    ASSERT_TRUE(book.SetEntryRC(2, 2, QStringLiteral("1")));
    EXPECT_EQ(book.NumberRC(2, 2), 1);
    EXPECT_EQ(book.TextRC(2, 2), QStringLiteral("100.00%"));
    ASSERT_TRUE(book.SetEntryRC(2, 3, QStringLiteral("15%")));
    EXPECT_EQ(book.NumberRC(2, 3), 0.15);
    EXPECT_FALSE(IsPercentFormat(QStringLiteral("yyyy-mm-dd")));
    EXPECT_FALSE(IsPercentFormat(QString()));
    // A text, an empty entry and a formula giving no number give no number; held as shown, the
    // number is the one shown.
    for (const char* entry : {"15 %%", "'15", "", "=\"15\""})
        EXPECT_EQ(book.TypedNumber(2, 2, QString::fromUtf8(entry)), std::nullopt) << entry;
    book.SetPrecisionAsDisplayed(true);
    EXPECT_EQ(book.TypedNumber(2, 2, QStringLiteral("12.345%")), 0.1235);
    ASSERT_TRUE(Typed(book, 2, 2, QStringLiteral("12.345%")));
    EXPECT_EQ(book.NumberRC(2, 2), 0.1235);
}

// A number in a percentage cell is edited in per cent with every digit ("24%"), and that text,
// taken back unchanged or typed again, is exactly the same number.
TEST(BookEditing, APercentageIsEditedInPerCentAndReadsBackAsTheSameNumber)
{
    TF1Book book;
    FormatCells(book, 1, 1, 2, 1, QStringLiteral("0.00%"));
    const struct {
        double Value;
        const char* Text;  // null: not checked
    } cases[] = {
        {0.24, "24%"}, {0.125, "12.5%"}, {0.0750, "7.5%"}, {0.07, "7%"}, {0.15, "15%"}, {0.33, "33%"},
        {1.5, "150%"}, {-0.5, "-50%"}, {0, "0%"}, {-0.0, "-0%"}, {0.001, "0.1%"}, {1e-20, "1E-18%"},
        {1e20, "1E+22%"}, {123456789.123, "12345678912.3%"}, {0.1 + 0.2, "30.000000000000004%"},
        {1.4999999999999998, "149.99999999999998%"}, {0.07 * 3, nullptr}, {0.29 * 100, nullptr},
        {1.0 / 3, nullptr}, {DBL_MAX, nullptr}, {DBL_MIN, nullptr}, {-DBL_TRUE_MIN, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        book.SetNumberRC(1, 1, c.Value);
        book.SetActiveCell(1, 1);
        ASSERT_TRUE(book.StartEdit());
        const QString text = book.EditText();
        if (c.Text) {
            EXPECT_EQ(text, QString::fromUtf8(c.Text));
        }
        book.SetModified(false);
        EXPECT_TRUE(book.EndEdit());
        EXPECT_FALSE(book.Modified()) << "taken back unchanged";
        ASSERT_TRUE(Typed(book, 2, 1, text));
        EXPECT_EQ(std::bit_cast<quint64>(book.NumberRC(2, 1)), std::bit_cast<quint64>(c.Value)) << text.toStdString();
        EXPECT_EQ(std::bit_cast<quint64>(*ParseNumberText(text)), std::bit_cast<quint64>(c.Value)) << text.toStdString();
    }
}

} // namespace
