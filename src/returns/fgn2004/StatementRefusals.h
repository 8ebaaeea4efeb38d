// The reasons a sheet is refused for, each worded once. Cells are named as a spreadsheet names
// them ("B5"), columns by their letters; a caption as the statement's form prints it.
#pragma once

#include <QString>

namespace Fgn2004::Placing::Refusal {

// --- headers -------------------------------------------------------------------------------------
QString TwoColumnsOneCaption(int before, int at, const QString& caption);
QString CaptionOverColumns(int col, int row, const QString& text, int right, const QString& caption);
QString CaptionWithoutOthers(int col, int row, const QString& caption, const QString& missing);
QString CaptionWithoutLines(int col, int row, const QString& caption);
QString HeadingWithoutCaptions(int col, int row, const QString& captions);
QString HeadingWithoutNumbers(int col, int row);
QString HeaderRowsDisagree(int row, int again);
QString UnreadCaption(int col, int row, const QString& text);
QString UnreadHeading(int col, int row, const QString& text);
// A caption over the amounts of a table without a header that names a period the statement has
// not (`captions`: the statement's own, quoted).
QString ForeignCaption(int col, int row, const QString& text, const QString& captions);
// A date or a year over the amounts that is of neither the return's year nor the year before.
QString OtherYear(int col, int row, const QString& text, int year);

// --- lines -------------------------------------------------------------------------------------
QString TwoLineColumns(int a, int b);
// Blocks side by side under the header row `row` with a heading 行次 on either side of each.
QString LineColumnsEitherSide(int col, int row);
QString LineOnTwoRows(int number, int col, int row, int again);
// The run of column `col` breaks after `end`: `next` stands where `end + 1` should.
QString Break(int col, int end, int next);
QString NoLine(int col, int line);
QString TwoContinuations(int colA, int rowA, int colB, int rowB, int end);
QString PastLastLine(int col, int last);
QString OnlyTo(int col, int reach, int last);
QString RunWithoutHeader(int col, int row);
QString RunDoubled(int col, int row);

// --- tables ------------------------------------------------------------------------------------
QString TwoTables(int colA, int rowA, int colB, int rowB);
QString TwoRunsInColumn(int col, int rowA, int rowB);
// Two numberings of the lines: two runs of one column, or two columns.
QString TwoNumberings(int colA, int rowA, int colB, int rowB);
QString TableOnlyTo(int col, int row, int end);
QString AnotherTable(const QString& own, int col, int row);
QString AlsoNear(int col, int row, int end);
QString NearAndAnother(int col, int row, int end, int otherCol, int otherRow);

// --- amounts and units ---------------------------------------------------------------------------
QString EmptyColumn(int col, const QString& caption, int right);
QString NoRoomRight(int col, int cols);
QString NotAmounts(int lineCol, int col);
QString AmountsBeyond(int lineCol, int cols, int beyond);
QString NoAmountsRight(int lineCol);
QString TwoUnits(const QString& where, int digits, const QString& otherWhere, int otherDigits);
// A unit the import cannot convert, stated at `where` (a cell's name, or SheetNamePlace()).
QString UnreadUnit(const QString& where, const QString& text);
// Another currency than the renminbi, stated at `where`.
QString OtherCurrency(const QString& where, const QString& text);
// Where a unit the sheet's name states is said to stand.
QString SheetNamePlace();
QString MarkerAtEdge(int col, int row, const QString& marker);

}  // namespace Fgn2004::Placing::Refusal
