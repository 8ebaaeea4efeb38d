// Balance sheets as accounting programs number them around their line numbers, read in with the
// import command: a 序号 column that numbers the section headings too (with 项目 between it and 行次
// or beside it, in one block or two), 行次 written "01", "02", a 栏次 row over 行次 and the amounts,
// notes numbered under the table and a page's number above it. Each is read line by line as the
// grid shows it after the import; a sheet whose 行次 lacks a line is refused with the column and
// the line, and the return keeps what it held.
#include "F1Book.h"
#include "FgnProgram.h"

#include <QSet>
#include <functional>

namespace {

const QString Layouts = QStringLiteral(FGN2004_WORKBOOKS "/layouts/");
const QString ImportTitle = QStringLiteral("请选择需要读入的Excel文件");
const QString Balance = QStringLiteral("FF01  资产负债表（非金融类）");
const QString Balance2007 = QStringLiteral("F01 资产负债表");
const QString Imported = QStringLiteral("info: 成功导入以下报表数据\r\n");
const QString Refused = QStringLiteral("warning: 以下报表没有导入：\r\n");

// What the shown statement's grid shows other than value(n, k) as line n's amount k, for every
// line 1 .. `lines` and amount 0 .. `cols` - 1, each line found by its number in a column headed
// 行次 and its amounts right of it; a total shows what its formula computes and is passed over.
QStringList OtherFigures(const TF1Book* book, int lines, int cols, const std::function<double(int, int)>& value)
{
    QStringList other;
    QSet<int> shown;
    for (int col = 1; col <= book->MaxCol(); ++col) {
        if (book->TextRC(4, col) != QStringLiteral("行次"))
            continue;
        for (int row = 5; row <= book->MaxRow(); ++row) {
            const int line = book->TextRC(row, col).toInt();
            if (line <= 0)
                continue;
            shown.insert(line);
            for (int k = 0; k < cols; ++k) {
                const QString text = book->DisplayTextRC(row, col + 1 + k);
                if (book->FormulaRC(row, col + 1 + k).isEmpty() && QString(text).remove(u',').toDouble() != value(line, k))
                    other << QStringLiteral("line %1 column %2: %3").arg(line).arg(k).arg(text);
            }
        }
    }
    for (int line = 1; line <= lines; ++line)
        if (!shown.contains(line))
            other << QStringLiteral("line %1 is not on the grid").arg(line);
    return other;
}

// The balance sheets' figures: line n's 年初数 n * 100 + 0.25 and 期末数 n * 100 + `closing`; none
// from line `held` + 1 on.
QStringList OtherFigures(const TF1Book* book, int lines, double closing = 1.25, int held = 1000)
{
    return OtherFigures(book, lines, 2, [&](int n, int k) { return n > held ? 0.0 : n * 100 + (k ? closing : 0.25); });
}

// Every cell the shown grid shows, row after row.
QStringList ShownCells(const TF1Book* book)
{
    QStringList shown;
    for (int row = 1; row <= book->MaxRow(); ++row)
        for (int col = 1; col <= book->MaxCol(); ++col)
            shown << book->DisplayTextRC(row, col);
    return shown;
}

// The import as the user runs it from the grid or from the menu: the workbook chosen in the file
// dialog, the question answered with Yes (all statements). The last message shown, with its kind.
QString ImportLayout(TProgramRun& run, const QString& file, bool menu = false)
{
    ClearShownMessages();
    const QList<TModalDriver::TStep> steps{ChooseFileIn(ImportTitle, Layouts + file)};
    if (menu)
        run.RunCommand(16, steps);
    else
        PressOnGrid(run, "Ctrl+T", steps);
    const QStringList shown = ShownMessagesWithKind();
    return shown.isEmpty() ? QString() : shown.constLast();
}

}  // namespace

// Each layout of the balance sheet imports whole, every line with its own figures, its header
// telling where they stand (行次 first, 期末数 before 年初数); one without its last line leaves that
// line empty and says so. A 行次 column that lacks lines beside a 序号 column that has them, and a
// 序号 beside 行次 without a header to tell them apart, are refused with the columns, and the saved
// return stays as it was.
TEST_F(FgnEndToEnd, ABalanceSheetIsReadLineByLineWhereverItsNumberingStands)
{
    const struct {
        const char* File;
        QString Shown;  // the closing message
    } layouts[] = {
        {"headings.xlsx", Imported + Balance},
        {"headings-beside.xlsx", Imported + Balance},
        {"padded.xlsx", Imported + Balance},
        {"column-numbers.xlsx", Imported + Balance},
        {"notes.xlsx", Imported + Balance},
        {"page-number.xlsx", Imported + Balance},
        {"empty-line.xlsx", Refused + Balance + QStringLiteral("（FF01 资产负债表）：C 列的行次没有第 37 行")},
        {"lines-first.xlsx", Imported + Balance},
        {"closing-first.xlsx", Imported + Balance},
        {"reserved-lines.xlsx", Refused + Balance + QStringLiteral("（FF01 资产负债表）：C 列的行次没有第 14 行")},
        {"serial-no-header.xlsx", Refused + Balance + QStringLiteral("（FF01 …：A 列和 C 列都有行次，不能确定哪一列是行次")},
        {"no-last-line.xlsx", Imported + Balance + QStringLiteral("\r\n\r\n以下报表的这些行在工作表中没有，按 0 计：\r\n") + Balance
                                  + QStringLiteral("（FF01 资产负债表）：第 104 行")},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度财务决算报表"), Balance); });
        for (const auto& layout : layouts) {
            SCOPED_TRACE(layout.File);
            // Line 1's 年初数 and line 104's 期末数 typed and saved: an import replaces them.
            ASSERT_TRUE(run.TypeIntoCell(5, 3, QStringLiteral("8765.43")));
            ASSERT_TRUE(run.TypeIntoCell(56, 8, QStringLiteral("8765.43")));
            PressOnGrid(run, "Ctrl+S");
            const QStringList before = ShownCells(run.Book());
            EXPECT_EQ(ImportLayout(run, QLatin1String(layout.File)), layout.Shown);
            const bool imported = layout.Shown.startsWith(Imported);
            EXPECT_EQ(run.OpenDecl()->Modified, imported ? 1 : 0);
            if (imported)
                EXPECT_EQ(OtherFigures(run.Book(), 104, 1.25, layout.Shown.contains(QStringLiteral("第 104 行")) ? 103 : 104).join(u'\n').toStdString(), "");
            else
                EXPECT_EQ(ShownCells(run.Book()), before) << "the return keeps what it held";
        }
        run.CloseTab();
    }), ExitNormal);
}

// The 2007 forms' balance sheet read through the menu's 读入Excel数据, its 序号 column numbering the
// section headings too, with 项目 between it and 行次. The sheet heads its amounts 年初数 and 期末数,
// the form prints 期末余额 first: each lands in its own column.
TEST_F(FgnEndToEnd, The2007BalanceSheetIsReadLineByLineBesideANumberingColumn)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度财务决算报表"), Balance2007); });
        EXPECT_EQ(ImportLayout(run, QStringLiteral("f01-headings.xlsx"), true), Imported + Balance2007);
        EXPECT_EQ(OtherFigures(run.Book(), 99, 2, [](int n, int k) { return n * 100 + (k ? 0.25 : 1.25); }).join(u'\n').toStdString(), "");
        run.CloseTab();
    }), ExitNormal);
}

// Two statements one under the other on one sheet each take their own lines; the basic figures of
// the 2007 forms as their form prints them take their counts however they equal their lines'
// numbers; a workbook whose sheets are named by their titles alone says that it found no form
// number and names the sheets.
TEST_F(FgnEndToEnd, StatementsSharingASheetOrNamedByTheirTitlesAreReadOrToldApart)
{
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const QString basics = QStringLiteral("FF3 基本情况表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度财务决算报表"), Balance); });
        EXPECT_EQ(ImportLayout(run, QStringLiteral("two-statements.xlsx")), Imported + Balance + QStringLiteral("\r\n") + income);
        EXPECT_EQ(OtherFigures(run.Book(), 104).join(u'\n').toStdString(), "");
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度财务决算报表"), income); });
        EXPECT_EQ(OtherFigures(run.Book(), 64, 2, [](int n, int k) { return n * 1000 + (k ? 0.5 : 0.75); }).join(u'\n').toStdString(), "");
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(ImportLayout(run, QStringLiteral("sheet-titles.xlsx")),
                  QStringLiteral("warning: 以下工作表的名称中没有报表的表号（如 FF01、F01），不知道是哪张报表：\r\n资产负债表\r\n利润表"));
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        run.CloseTab();

        ASSERT_TRUE(NewFgnReturn(run, 2007));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度财务决算报表"), basics); });
        EXPECT_EQ(ImportLayout(run, QStringLiteral("ff3-counts.xlsx")), Imported + basics);
        EXPECT_EQ(OtherFigures(run.Book(), 94, 1, [](int n, int) { return n == 1 || n == 6 || n == 10 ? n : n * 100 + 0.25; }).join(u'\n').toStdString(), "");
        run.CloseTab();
    }), ExitNormal);
}
