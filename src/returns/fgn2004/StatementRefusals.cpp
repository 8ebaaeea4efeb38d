/*
 * Builds the sentences that tell a user why a sheet cannot be taken as the statement, or which
 * table is in doubt. Callers pass positions as indexes, which ColumnName and CellName turn into
 * sheet names. Where a sheet row is printed as a bare number, one is added because rows count from
 * zero; line numbers (行次) are printed as passed. Nothing is stored between calls and no argument
 * is checked, so the caller must already have established what the sentence states.
 */
#include "StatementRefusals.h"

#include "StatementPlacer.h"

namespace Fgn2004::Placing::Refusal {

namespace {

// A text of the sheet as a reason quotes it: without the blanks around it and its line breaks.
QString Quoted(const QString& text)
{
    // Trimming removes line breaks at either end, so the replacements only meet those inside the
    // text. Each character becomes its own blank: "a\r\nb" comes out with two blanks between the
    // letters. Text of nothing but blanks gives an empty quotation.
    QString quoted = text.trimmed();
    quoted.replace(u'\n', u' ');
    quoted.replace(u'\r', u' ');
    return quoted;
}

}  // namespace

QString TwoColumnsOneCaption(int before, int at, const QString& caption)
{
    return QStringLiteral("%1 列和 %2 列都是“%3”，不能确定哪一列是本表的金额").arg(ColumnName(before), ColumnName(at), caption);
}

QString CaptionOverColumns(int col, int row, const QString& text, int right, const QString& caption)
{
    // `col` serves twice, in the cell's name and as the left end of the span; `right` is
    // inclusive. One arg call with all five texts substitutes in a single pass, so a "%3" inside
    // the cell's own text stays literal.
    return QStringLiteral("%1 的“%2”跨 %3 至 %4 列，不能确定其中哪一列是“%5”")
        .arg(CellName(col, row), Quoted(text), ColumnName(col), ColumnName(right), caption);
}

QString CaptionWithoutOthers(int col, int row, const QString& caption, const QString& missing)
{
    // `missing` goes in without quotation marks, unlike `caption`, so the caller supplies any it
    // needs.
    return QStringLiteral("%1 的“%2”旁边没有%3").arg(CellName(col, row), caption, missing);
}

QString CaptionWithoutLines(int col, int row, const QString& caption)
{
    return QStringLiteral("%1 的“%2”左边没有行次").arg(CellName(col, row), caption);
}

QString HeadingWithoutCaptions(int col, int row, const QString& captions)
{
    return QStringLiteral("%1 的“行次”右边没有%2").arg(CellName(col, row), captions);
}

QString HeadingWithoutNumbers(int col, int row) { return QStringLiteral("%1 的“行次”下面没有行号").arg(CellName(col, row)); }

QString HeaderRowsDisagree(int row, int again)
{
    return QStringLiteral("第 %1 行和第 %2 行的栏目名称不一致，不能确定本表的金额在哪几列").arg(row + 1).arg(again + 1);
}

QString UnreadCaption(int col, int row, const QString& text)
{
    return QStringLiteral("%1 的“%2”不是能读懂的栏目名称，不能确定本表的金额在哪一列").arg(CellName(col, row), Quoted(text));
}

QString UnreadHeading(int col, int row, const QString& text)
{
    return QStringLiteral("%1 的“%2”不是能读懂的行次栏目名称，不能确定哪一列是行次").arg(CellName(col, row), Quoted(text));
}

QString ForeignCaption(int col, int row, const QString& text, const QString& captions)
{
    return QStringLiteral("%1 的“%2”不是本表的栏目（本表为%3），不能确定本表的金额在哪一列").arg(CellName(col, row), Quoted(text), captions);
}

QString OtherYear(int col, int row, const QString& text, int year)
{
    // The first arg call fills %1 and %2 and leaves %3, which stands twice; the second puts the
    // year in both places.
    return QStringLiteral("%1 的“%2”不是 %3 年度或上一年度的日期，这张表不是本年度的报表；请读入 %3 年度的报表")
        .arg(CellName(col, row), Quoted(text))
        .arg(year);
}

QString TwoLineColumns(int a, int b)
{
    // Ordered by position, so the sentence is the same whichever column the caller found first.
    return QStringLiteral("%1 列和 %2 列都有行次，不能确定哪一列是行次").arg(ColumnName(std::min(a, b)), ColumnName(std::max(a, b)));
}

QString LineColumnsEitherSide(int col, int row)
{
    return QStringLiteral("%1 所在的表头下几栏并排，每栏的左右两边都有“行次”，不能确定哪一列是哪一栏的行次").arg(CellName(col, row));
}

QString LineOnTwoRows(int number, int col, int row, int again)
{
    // The number goes in first because arg fills the lowest placeholder left, here both places of
    // %1. The two cells then take %2 and %3.
    return QStringLiteral("行次 %1 在 %2 和 %3 两处，不能确定哪一行是第 %1 行").arg(number).arg(CellName(col, row), CellName(col, again));
}

QString Break(int col, int end, int next)
{
    if (next == end + 1)
        return QStringLiteral("%1 列的行次第 %2 行之后接不上第 %3 行").arg(ColumnName(col)).arg(end).arg(next);
    return NoLine(col, end + 1);
}

QString NoLine(int col, int line) { return QStringLiteral("%1 列的行次没有第 %2 行").arg(ColumnName(col)).arg(line); }

QString TwoContinuations(int colA, int rowA, int colB, int rowB, int end)
{
    return QStringLiteral("%1 和 %2 都接着第 %3 行，不能确定哪一个是本表的第 %4 行")
        .arg(CellName(colA, rowA), CellName(colB, rowB))
        .arg(end)
        .arg(end + 1);
}

QString PastLastLine(int col, int last) { return QStringLiteral("%1 列的行次超过了本表的 %2 行").arg(ColumnName(col)).arg(last); }

QString OnlyTo(int col, int reach, int last)
{
    // Expects `reach` below `last`: 30 and 53 give "第 31 至 53 行", while equal values would print a
    // range running backwards.
    return QStringLiteral("%1 列的行次只到第 %2 行，没有第 %3 至 %4 行").arg(ColumnName(col)).arg(reach).arg(reach + 1).arg(last);
}

QString RunWithoutHeader(int col, int row) { return QStringLiteral("%1 起的行次上面没有能读出的栏目名称").arg(CellName(col, row)); }

QString RunDoubled(int col, int row)
{
    // The number in brackets is the sheet's row, not a line number, hence the added one.
    return QStringLiteral("%1 列的行次有一行写了两遍（第 %2 行），不能确定是哪一行").arg(ColumnName(col)).arg(row + 1);
}

QString TwoTables(int colA, int rowA, int colB, int rowB)
{
    return QStringLiteral("%1 起和 %2 起各有一张表，不能确定哪一张是本表").arg(CellName(colA, rowA), CellName(colB, rowB));
}

QString TwoRunsInColumn(int col, int rowA, int rowB)
{
    // Rows 40 and 7 are printed as 8 and 41, upper run first, whatever order they are passed in.
    return QStringLiteral("%1 列有两组行次（第 %2 行起和第 %3 行起），不能确定哪一组是本表的行次")
        .arg(ColumnName(col))
        .arg(std::min(rowA, rowB) + 1)
        .arg(std::max(rowA, rowB) + 1);
}

QString TwoNumberings(int colA, int rowA, int colB, int rowB)
{
    // Within one column only the rows tell the runs apart; across two columns the letters suffice
    // and the rows are dropped.
    return colA == colB ? TwoRunsInColumn(colA, rowA, rowB) : TwoLineColumns(colA, colB);
}

QString TableOnlyTo(int col, int row, int end) { return QStringLiteral("%1 起的表只到第 %2 行").arg(CellName(col, row)).arg(end); }

QString AnotherTable(const QString& own, int col, int row)
{
    // `own` is a complete reason that this one extends after a semicolon, so it should not end in
    // punctuation of its own.
    return QStringLiteral("%1；%2 起另有一张表，不能确定哪一张是本表").arg(own, CellName(col, row));
}

QString AlsoNear(int col, int row, int end)
{
    // Worded as a bracketed aside, to be read after another reason and not alone.
    return QStringLiteral("（%1 起另有一张表，只有第 1 至 %2 行，不能确定是不是本表）").arg(CellName(col, row)).arg(end);
}

QString NearAndAnother(int col, int row, int end, int otherCol, int otherRow)
{
    return QStringLiteral("%1 起的表只有第 1 至 %2 行，%3 起另有一张表，不能确定哪一张是本表")
        .arg(CellName(col, row))
        .arg(end)
        .arg(CellName(otherCol, otherRow));
}

QString EmptyColumn(int col, const QString& caption, int right)
{
    return QStringLiteral("%1 列（“%2”）没有金额，金额在它右边没有栏目名称的 %3 列").arg(ColumnName(col), caption, ColumnName(right));
}

QString NoRoomRight(int col, int cols) { return QStringLiteral("%1 列的行次右边放不下本表的 %2 列金额").arg(ColumnName(col)).arg(cols); }

QString NotAmounts(int lineCol, int col) { return QStringLiteral("%1 列的行次右边的 %2 列不是金额").arg(ColumnName(lineCol), ColumnName(col)); }

QString AmountsBeyond(int lineCol, int cols, int beyond)
{
    // `cols` is a count and is printed as a number; `lineCol` and `beyond` are column indexes and
    // are printed as letters.
    return QStringLiteral("%1 列的行次右边第 %2 列之后的 %3 列还有金额，不能确定哪几列是本表的金额")
        .arg(ColumnName(lineCol))
        .arg(cols)
        .arg(ColumnName(beyond));
}

QString NoAmountsRight(int lineCol) { return QStringLiteral("%1 列的行次右边没有金额").arg(ColumnName(lineCol)); }

QString TwoUnits(const QString& where, int digits, const QString& otherWhere, int otherDigits)
{
    return QStringLiteral("工作表注明了两种金额单位（%1为“%2”，%3为“%4”）").arg(where, UnitName(digits), otherWhere, UnitName(otherDigits));
}

QString UnreadUnit(const QString& where, const QString& text)
{
    // The sentence itself lists the units to use instead, so it has to be kept in step with those
    // the import converts.
    return QStringLiteral("%1 的“%2”注明的金额单位不能换算为人民币元；请注明元、千元、万元或百万元，或换算为元后再读入").arg(where, Quoted(text));
}

QString OtherCurrency(const QString& where, const QString& text)
{
    return QStringLiteral("%1 的“%2”注明的是人民币以外的货币；报表以人民币元填列，请换算为人民币后再读入").arg(where, Quoted(text));
}

QString SheetNamePlace() { return QStringLiteral("工作表名称"); }

QString MarkerAtEdge(int col, int row, const QString& marker)
{
    return QStringLiteral("%1 的“%2”在工作表的边上，下面或右边放不下本表").arg(CellName(col, row), marker);
}

}  // namespace Fgn2004::Placing::Refusal
