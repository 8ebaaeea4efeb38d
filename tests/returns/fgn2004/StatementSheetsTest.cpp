// Sheets accountants export whose layout a statement's placement must read by its cues: rows
// around the table (a stray header above the title, a ledger under it, a note's lone number), a
// header repeated at a page break, heading lines printed without their numbers, several statements
// each with its own unit. Each sheet is placed with the statement's own shape and compared line by
// line with what it shows.
#include "FgnFixture.h"
#include "StatementTables.h"

#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// A statement's shape, as the import hands it to the placement.
TStatementShape ShapeOf(TFgnTest& t, const QString& code)
{
    TDeclareRec* decl = t.NewDecl(code.startsWith(QStringLiteral("AFF0")) || code.startsWith(QStringLiteral("AFFF")) ? 2007 : 2006);
    TQvReportData* data = t.Kind->FindReportData(decl, ReportIdOfIndex(ReportIndexOfCode(code)));
    if (!data)
        data = t.Add(decl, code);
    return static_cast<TReportAF000*>(data->Report)->Shape();
}

// A sheet drawn cell by cell.
struct TSheet {
    TSheetCells Cells;
    void Text(int col, int row, const QString& text) { Cells.SetText(col, row, text); }
    void Number(int col, int row, double value) { Cells.SetNumber(col, row, value); }
    TWorkbookSheet Done()
    {
        TWorkbookSheet sheet(QStringLiteral("FF01"));
        Cells.MoveInto(&sheet);
        return sheet;
    }
};

double Figure(int line, int k) { return line * 100 + k + 0.25; }

// Lines `first` to `last` from row `top` in column `lineCol`, their names left of it and their
// amounts right of it; the lines of `skip` as headings without a number or an amount. The row
// after the last.
int PutLines(TSheet& s, const TStatementShape& shape, int lineCol, int top, int first, int last, const std::vector<int>& skip = {})
{
    int row = top;
    for (int line = first; line <= last; ++line, ++row) {
        s.Text(lineCol - 1, row, shape.LineNames.value(line - 1).isEmpty() ? QStringLiteral("项目%1").arg(line) : shape.LineNames[line - 1]);
        if (std::find(skip.cbegin(), skip.cend(), line) != skip.cend())
            continue;
        s.Number(lineCol, row, line);
        for (int k = 0; k < shape.Cols; ++k)
            s.Number(lineCol + 1 + k, row, Figure(line, k));
    }
    return row;
}

void PutHeader(TSheet& s, const TStatementShape& shape, int lineCol, int row)
{
    s.Text(lineCol - 1, row, QStringLiteral("项目"));
    s.Text(lineCol, row, QStringLiteral("行次"));
    for (int k = 0; k < shape.Cols; ++k)
        s.Text(lineCol + 1 + k, row, shape.Captions.value(k));
}

// Where the placement puts each line differs from the sheet's `rows` (line n at rows[n - 1], -1
// for none) and `col` (the first amount's column of each line): a text naming the first line that
// differs; empty where none does.
QString Differs(const TStatementPlacement& p, const std::vector<int>& rows, const std::vector<int>& cols)
{
    if (p.State != TStatementPlacement::TState::Placed)
        return QStringLiteral("not placed: %1").arg(p.Problem);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = p.Lines[i].Row;
        const int col = row >= 0 ? p.Blocks[std::size_t(p.Lines[i].Block)].front() : -1;
        if (row != rows[i] || (row >= 0 && col != cols[i]))
            return QStringLiteral("line %1 at row %2 column %3, the sheet's %4 %5").arg(i + 1).arg(row).arg(col).arg(rows[i]).arg(cols[i]);
    }
    return {};
}

}  // namespace

TEST(FgnStatementSheets, RowsAroundTheTableAreNoneOfItsLines)
{
    TFgnTest t;
    const TStatementShape ff01 = ShapeOf(t, QStringLiteral("AFF10"));
    std::vector<int> rows(104), cols(104, 2);
    for (int i = 0; i < 104; ++i)
        rows[std::size_t(i)] = 5 + i;

    {
        // A stray row of the captions above the title and the real header.
        TSheet s;
        PutHeader(s, ff01, 1, 0);
        s.Text(0, 2, QStringLiteral("资产负债表"));
        s.Text(3, 3, QStringLiteral("单位：元"));
        PutHeader(s, ff01, 1, 4);
        PutLines(s, ff01, 1, 5, 1, 104);
        EXPECT_EQ(Differs(PlaceStatement(s.Done(), ff01), rows, cols), QString()) << "a stray header";
    }
    {
        // A ledger under the statement, its voucher numbers 1 … 120 down the line column under its
        // own title and header.
        TSheet s;
        PutHeader(s, ff01, 1, 4);
        const int end = PutLines(s, ff01, 1, 5, 1, 104);
        s.Text(0, end + 2, QStringLiteral("明细账"));
        s.Text(0, end + 3, QStringLiteral("摘要"));
        s.Text(1, end + 3, QStringLiteral("凭证号"));
        s.Text(2, end + 3, QStringLiteral("借方"));
        s.Text(3, end + 3, QStringLiteral("贷方"));
        for (int n = 1; n <= 120; ++n) {
            s.Text(0, end + 3 + n, QStringLiteral("付款"));
            s.Number(1, end + 3 + n, n);
            s.Number(2, end + 3 + n, n * 7.5);
        }
        EXPECT_EQ(Differs(PlaceStatement(s.Done(), ff01), rows, cols), QString()) << "a ledger below";
    }
    // A note's "104 | 12,345.67 | 7,654.32" beside the table, under it after a blank row, or far
    // down: a number seen once is no line, and the statement's line 104 is missing.
    std::vector<int> to103 = rows;
    to103[103] = -1;
    for (const auto& [col, row, what] : {std::tuple(5, 60, "beside"), std::tuple(1, 110, "under the table"), std::tuple(1, 900, "far down"),
                                        std::tuple(0, 112, "under the names")}) {
        TSheet s;
        PutHeader(s, ff01, 1, 4);
        PutLines(s, ff01, 1, 5, 1, 103);
        s.Number(col, row, 104);
        s.Text(col + 1, row, QStringLiteral("12,345.67"));
        s.Text(col + 2, row, QStringLiteral("7,654.32"));
        const TStatementPlacement p = PlaceStatement(s.Done(), ff01);
        EXPECT_EQ(Differs(p, to103, cols), QString()) << what;
        EXPECT_EQ(p.Missing(), std::vector<int>{104}) << what;
    }
}

TEST(FgnStatementSheets, AHeaderRepeatedAtAPageBreakKeepsTheBlockBesideIt)
{
    TFgnTest t;
    const TStatementShape ff01 = ShapeOf(t, QStringLiteral("AFF10"));
    // Lines 1–52 left, the header repeated after line 26 (a page break), 53–104 right under the
    // header over both.
    TSheet s;
    PutHeader(s, ff01, 1, 4);
    PutHeader(s, ff01, 5, 4);
    PutLines(s, ff01, 1, 5, 1, 26);
    PutHeader(s, ff01, 1, 31);
    PutLines(s, ff01, 1, 32, 27, 52);
    PutLines(s, ff01, 5, 5, 53, 104);
    std::vector<int> rows(104), cols(104);
    for (int line = 1; line <= 104; ++line) {
        rows[std::size_t(line - 1)] = line <= 26 ? 4 + line : line <= 52 ? 5 + line : 4 + line - 52;
        cols[std::size_t(line - 1)] = line <= 52 ? 2 : 6;
    }
    EXPECT_EQ(Differs(PlaceStatement(s.Done(), ff01), rows, cols), QString());
}

// The lines a form numbers but holds no amount on ("七、每股收益：", "补充资料："), which exports
// print as headings without their numbers: passed over, and not named as missing; a heading row
// that shows amounts is no such line, and the gap refuses the sheet.
TEST(FgnStatementSheets, HeadingLinesPrintedWithoutTheirNumbersArePassedOver)
{
    TFgnTest t;
    const struct {
        const char* Code;
        std::vector<int> Headings;
    } cases[] = {{"AFF02", {37}}, {"AFT30", {1, 12, 25, 37, 38, 58, 62}}, {"AFF13", {1, 15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        const TStatementShape shape = ShapeOf(t, QLatin1String(c.Code));
        EXPECT_EQ(shape.HeadingLines, c.Headings) << "the form's headings";
        const int last = shape.Extra && shape.Extra->first == shape.Rows ? shape.Rows - 1 : shape.Rows;
        TSheet s;
        PutHeader(s, shape, 1, 2);
        PutLines(s, shape, 1, 3, 1, last, c.Headings);
        const TStatementPlacement p = PlaceStatement(s.Done(), shape);
        ASSERT_EQ(p.State, TStatementPlacement::TState::Placed) << p.Problem.toStdString();
        for (int line = 1; line <= last; ++line) {
            const bool heading = std::find(c.Headings.cbegin(), c.Headings.cend(), line) != c.Headings.cend();
            EXPECT_EQ(p.Lines[std::size_t(line - 1)].Row, heading ? -1 : 2 + line) << "line " << line;
        }
        EXPECT_TRUE(p.Missing().empty() || p.Missing() == std::vector<int>{shape.Rows}) << "headings are not missing";

        // The heading line's row with an amount beside it: a line left without its number.
        TSheet amounts;
        PutHeader(amounts, shape, 1, 2);
        PutLines(amounts, shape, 1, 3, 1, last, c.Headings);
        amounts.Number(2, 2 + c.Headings.back(), 1234.5);
        EXPECT_EQ(PlaceStatement(amounts.Done(), shape).State, TStatementPlacement::TState::Refused);
    }
}

// Statements stacked on one sheet, each under its own title's unit; beside each other, each with
// its own; one unit over both.
TEST(FgnStatementSheets, EachTableTakesTheUnitItsOwnTitleStates)
{
    TFgnTest t;
    const TStatementShape ff01 = ShapeOf(t, QStringLiteral("AFF10"));
    const TStatementShape ff02 = ShapeOf(t, QStringLiteral("AFF20"));
    {
        TSheet s;
        s.Text(0, 0, QStringLiteral("利润及利润分配表"));
        s.Text(3, 1, QStringLiteral("单位：千元"));
        PutHeader(s, ff02, 1, 2);
        const int end = PutLines(s, ff02, 1, 3, 1, ff02.Rows);
        s.Text(0, end + 2, QStringLiteral("资产负债表"));
        s.Text(3, end + 3, QStringLiteral("单位：万元"));
        PutHeader(s, ff01, 1, end + 4);
        PutLines(s, ff01, 1, end + 5, 1, 104);
        s.Text(0, end + 111, QStringLiteral("单位负责人：　　　财务负责人："));
        const TWorkbookSheet sheet = s.Done();
        EXPECT_EQ(PlaceStatement(sheet, ff02).UnitDigits, 3) << "the table above";
        const TStatementPlacement below = PlaceStatement(sheet, ff01);
        EXPECT_EQ(below.State, TStatementPlacement::TState::Placed) << below.Problem.toStdString();
        EXPECT_EQ(below.UnitDigits, 4) << "the table below";
    }
    {
        // One title, one unit, over both tables side by side.
        TSheet s;
        s.Text(5, 1, QStringLiteral("金额单位：千元"));
        PutHeader(s, ff02, 1, 2);
        PutLines(s, ff02, 1, 3, 1, ff02.Rows);
        PutHeader(s, ff01, 6, 2);
        PutLines(s, ff01, 6, 3, 1, 104);
        const TWorkbookSheet sheet = s.Done();
        EXPECT_EQ(PlaceStatement(sheet, ff02).UnitDigits, 3);
        EXPECT_EQ(PlaceStatement(sheet, ff01).UnitDigits, 3);
    }
    {
        // A unit the import cannot convert, and two units over one table.
        for (const auto& [unit, why] : {std::pair("单位：美元", "B2 的“单位：美元”"), std::pair("Unit: USD'000", "B2 的“Unit: USD'000”")}) {
            TSheet s;
            s.Text(1, 1, QString::fromUtf8(unit));
            PutHeader(s, ff01, 1, 2);
            PutLines(s, ff01, 1, 3, 1, 104);
            const TStatementPlacement p = PlaceStatement(s.Done(), ff01);
            EXPECT_EQ(p.State, TStatementPlacement::TState::Refused);
            EXPECT_TRUE(p.Problem.startsWith(QString::fromUtf8(why))) << p.Problem.toStdString();
        }
        TSheet s;
        s.Text(1, 1, QStringLiteral("单位：元"));
        PutHeader(s, ff01, 1, 2);
        s.Text(4, 2, QStringLiteral("单位：万元"));
        PutLines(s, ff01, 1, 3, 1, 104);
        const TStatementPlacement p = PlaceStatement(s.Done(), ff01);
        EXPECT_EQ(p.Problem, QStringLiteral("工作表注明了两种金额单位（B2为“元”，E3为“万元”）"));
    }
}

// Blocks side by side, each with its line numbers at its far right (项目 | amounts | 行次 | 项目 |
// amounts | 行次), headed 行次 or not, or at its left: each block keeps its own; with a heading on
// either side of each the sheet does not say whose is whose.
TEST(FgnStatementSheets, BlocksSideBySideKeepTheirOwnLineColumns)
{
    TFgnTest t;
    for (const char* code : {"AFF10", "AFF02"}) {
        const TStatementShape shape = ShapeOf(t, QLatin1String(code));
        const int last = shape.Extra && shape.Extra->first == shape.Rows ? shape.Rows - 1 : shape.Rows;
        const int half = last / 2;
        const int width = shape.Cols + 2;  // 项目, the amounts, 行次
        for (const bool headed : {true, false})
            for (const bool right : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(code), headed ? "headed" : "not headed", right ? "right" : "left").toStdString());
                TSheet s;
                std::vector<int> rows(std::size_t(shape.Rows), -1), cols(std::size_t(shape.Rows), -1);
                for (int b = 0; b < 2; ++b) {
                    const int left = 1 + b * width;
                    const int names = right ? left : left + 1, amounts = right ? left + 1 : left + 2;
                    const int lineCol = right ? left + 1 + shape.Cols : left;
                    s.Text(names, 2, QStringLiteral("项目"));
                    if (headed)
                        s.Text(lineCol, 2, QStringLiteral("行次"));
                    for (int k = 0; k < shape.Cols; ++k)
                        s.Text(amounts + k, 2, shape.Captions.value(k));
                    for (int line = b ? half + 1 : 1, row = 3; line <= (b ? last : half); ++line, ++row) {
                        s.Text(names, row, shape.LineNames.value(line - 1) + u' ');
                        s.Number(lineCol, row, line);
                        for (int k = 0; k < shape.Cols; ++k)
                            s.Number(amounts + k, row, Figure(line, k));
                        rows[std::size_t(line - 1)] = row;
                        cols[std::size_t(line - 1)] = amounts;
                    }
                }
                EXPECT_EQ(Differs(PlaceStatement(s.Done(), shape), rows, cols).toStdString(), "");
            }
        // 行次 | 项目 | amounts | 行次 | 项目 | amounts | 行次: whose is the middle one?
        TSheet s;
        for (int b = 0; b < 2; ++b) {
            const int left = b * (shape.Cols + 2);
            s.Text(left, 2, QStringLiteral("行次"));
            s.Text(left + 1, 2, QStringLiteral("项目"));
            for (int k = 0; k < shape.Cols; ++k)
                s.Text(left + 2 + k, 2, shape.Captions.value(k));
            for (int line = b ? half + 1 : 1, row = 3; line <= (b ? last : half); ++line, ++row) {
                s.Number(left, row, line);
                s.Text(left + 1, row, shape.LineNames.value(line - 1) + u' ');
                for (int k = 0; k < shape.Cols; ++k)
                    s.Number(left + 2 + k, row, Figure(line, k));
            }
        }
        s.Text(2 * (shape.Cols + 2), 2, QStringLiteral("行次"));
        const TStatementPlacement p = PlaceStatement(s.Done(), shape);
        EXPECT_EQ(p.State, TStatementPlacement::TState::Refused) << code;
        EXPECT_TRUE(p.Problem.contains(QStringLiteral("左右两边都有“行次”"))) << p.Problem.toStdString();
    }
}

// The cash flow statement's one amount under a header of last year's alone ("— | 上年金额", a dash
// or a 0 where 行次 would stand): no column of this year's, refused naming the caption; the same
// beside this year's takes this year's.
TEST(FgnStatementSheets, AColumnOfAnotherPeriodIsNeverTheStatementsOwn)
{
    TFgnTest t;
    const TStatementShape ft03 = ShapeOf(t, QStringLiteral("AFT30"));
    const int last = ft03.Rows;
    for (const auto& [mark, number] : {std::pair(QStringLiteral("—"), false), std::pair(QString(), true), std::pair(QStringLiteral("-"), false)}) {
        SCOPED_TRACE(number ? "0" : mark.toStdString());
        TSheet s;
        s.Text(0, 2, QStringLiteral("项目"));
        if (number)
            s.Number(1, 2, 0);
        else
            s.Text(1, 2, mark);
        s.Text(2, 2, QStringLiteral("上年金额"));
        PutLines(s, ft03, 1, 3, 1, last);
        const TStatementPlacement p = PlaceStatement(s.Done(), ft03, 2006);
        EXPECT_EQ(p.State, TStatementPlacement::TState::Refused);
        EXPECT_TRUE(p.Problem.startsWith(QStringLiteral("C3 的“上年金额”不是本表的栏目"))) << p.Problem.toStdString();
    }
    TSheet s;
    s.Text(0, 2, QStringLiteral("项目"));
    s.Text(1, 2, QStringLiteral("行次"));
    s.Text(2, 2, QStringLiteral("本年金额"));
    s.Text(3, 2, QStringLiteral("上年金额"));
    PutLines(s, ft03, 1, 3, 1, last);
    std::vector<int> rows(static_cast<std::size_t>(last)), cols(static_cast<std::size_t>(last), 2);
    for (int line = 1; line <= last; ++line)
        rows[std::size_t(line - 1)] = 2 + line;
    EXPECT_EQ(Differs(PlaceStatement(s.Done(), ft03, 2006), rows, cols).toStdString(), "");
}

// FB0102's line 60, kept without a number of its own in the row under its line 13: the row under
// it as the user sees it, a hidden row between (a draft) passed over.
TEST(FgnStatementSheets, TheExtraLineIsTheRowUnderItsLineAsTheUserSeesIt)
{
    TFgnTest t;
    const TStatementShape fb0102 = ShapeOf(t, QStringLiteral("AFB12"));
    ASSERT_TRUE(fb0102.Extra.has_value());
    const auto [extra, above] = *fb0102.Extra;
    const int last = fb0102.Rows - 1;  // the extra line is the last, without a number
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "a hidden row under it" : "the row under it");
        TSheetCells cells;
        cells.SetText(0, 2, QStringLiteral("项目"));
        cells.SetText(1, 2, QStringLiteral("行次"));
        for (int k = 0; k < fb0102.Cols; ++k)
            cells.SetText(2 + k, 2, fb0102.Captions.value(k));
        int row = 3, extraRow = -1;
        for (int line = 1; line <= last; ++line, ++row) {
            cells.SetNumber(1, row, line);
            cells.SetNumber(2, row, Figure(line, 0));
            if (line != above)
                continue;
            if (hidden) {
                cells.SetNumber(2, ++row, 999.5);  // a draft, hidden
                cells.HideRows(row, row);
            }
            cells.SetNumber(2, ++row, Figure(extra, 0));
            extraRow = row;
        }
        TWorkbookSheet sheet(QStringLiteral("FB0102"));
        cells.MoveInto(&sheet);
        const TStatementPlacement p = PlaceStatement(sheet, fb0102);
        ASSERT_EQ(p.State, TStatementPlacement::TState::Placed) << p.Problem.toStdString();
        EXPECT_EQ(p.Lines[std::size_t(extra - 1)].Row, extraRow);
    }
}
