// Loading workbook templates: the sample template with every feature, override files and
// broken files.
#include "F1Book.h"
#include "SheetTemplate.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// These tests load workbook templates by three routes and then question the book about what
// arrived. TF1Book::ReadEx takes a file path, LoadTemplate takes JSON bytes from memory, and
// LoadReportTemplate picks between a folder on disk and a resource path. A failed load returns
// false, or Loaded false, and the reason is read from LastError, the error string or Problem.
// Several tests load repeatedly into one book, so their later checks also depend on each load
// replacing the sheet before it.
QString Sample()
{
    return FixturePath(QStringLiteral("platform/sheet/fixtures/SAMPLE.json"));
}

TEST(Template, TheSampleLoadsWithEveryFeature)
{
    TF1Book book;
    ASSERT_TRUE(book.ReadEx(Sample())) << book.LastError().toStdString();
    // Filling the cells from a template must not count as an edit.
    EXPECT_FALSE(book.Modified());
    EXPECT_EQ(book.Title(), QStringLiteral("样表.Report"));
    EXPECT_EQ(book.MaxRow(), 12);
    EXPECT_EQ(book.MaxCol(), 6);
    EXPECT_EQ(book.FontName(), QStringLiteral("宋体"));

    // Sizes: columns in characters, rows in points.
    EXPECT_EQ(book.ColWidthTwips(1), ColumnCharsToTwips(6));
    EXPECT_EQ(book.ColWidthTwips(4), ColumnCharsToTwips(16));
    EXPECT_EQ(book.ColWidthTwips(6), ColumnCharsToTwips(10));
    // RowHeight answers in twips, twenty to the point, so 600 is a row of 30 points and 300 one of
    // 15.
    EXPECT_EQ(book.RowHeight(1), 600);
    EXPECT_EQ(book.RowHeight(2), 300);

    // Contents and formulas.
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("企业所得税样表"));
    EXPECT_EQ(book.TextRC(2, 5), QStringLiteral("=不是公式"));
    // The text begins with an equals sign, so the type has to be checked as well: it shows that
    // the entry was stored as text and not parsed as a formula.
    EXPECT_EQ(book.TypeRC(2, 5), F1TypeText);
    EXPECT_EQ(book.TextRC(4, 3), QStringLiteral("1,000.00"));
    // FormulaRC gives the formula without its leading equals sign.
    EXPECT_EQ(book.FormulaRC(4, 5), QStringLiteral("IF(ISERROR(C4/D4),\"-\",C4/D4)"));
    // C4 is 1000 and D4 is 800.5, so the quotient 1.24922 shows as 124.92% once the cell's number
    // format is applied.
    EXPECT_EQ(book.TextRC(4, 5), QStringLiteral("124.92%"));
    // The dash stands in for a quotient that cannot be computed yet; the end of this test supplies
    // the divisor in D5.
    EXPECT_EQ(book.TextRC(5, 5), QStringLiteral("-"));
    EXPECT_EQ(book.NumberRC(6, 3), 399.75);
    EXPECT_EQ(book.NumberRC(7, 3), 2000);
    EXPECT_EQ(book.TypeRC(7, 5), F1TypeLogical);
    EXPECT_EQ(book.NumberRC(10, 2), 99.94);
    // The dollar signs must survive loading exactly as written, and the value below shows that
    // both references still resolve: 1000 + 800.5 = 1800.5.
    EXPECT_EQ(book.FormulaRC(10, 3), QStringLiteral("$C$4+D$4"));
    EXPECT_EQ(book.NumberRC(10, 3), 1800.5);

    // Styles: defaults, bases, lists applied in order, row styles under cell styles.
    const TCellStyle& entry = book.CellStyle(4, 3);
    EXPECT_FALSE(entry.Locked);
    EXPECT_EQ(entry.NumberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(entry.PatternStyle, F1PatternSolid);
    EXPECT_EQ(entry.PatternFG, QColor(0xFF, 0xFF, 0xCC));
    EXPECT_EQ(entry.Border[F1BorderLeft], F1BorderThin);
    EXPECT_EQ(entry.AlignHorizontal, F1HAlignRight);
    EXPECT_TRUE(book.CellStyle(4, 2).Locked);                 // locked unless marked for entry
    EXPECT_TRUE(book.CellStyle(3, 3).WordWrap);
    EXPECT_TRUE(book.CellStyle(3, 3).FontBold);
    EXPECT_EQ(book.CellStyle(6, 3).NumberFormat, QStringLiteral("#,##0.00")); // row style
    EXPECT_EQ(book.CellStyle(6, 1).AlignHorizontal, F1HAlignCenter);           // cell over row
    const TCellStyle& total = book.CellStyle(7, 3);
    EXPECT_EQ(total.NumberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(total.FontSize, 16);
    // D7 lies under the merged area C7:D7 checked further down. Covered cells keep a style of
    // their own, so the loader has to apply it to the whole span and not just to its first cell.
    EXPECT_EQ(book.CellStyle(7, 4).FontSize, 16);              // the covered cell too
    const TCellStyle& note = book.CellStyle(2, 5);
    // Each side of a border is set by itself: top and bottom differ here, and the left side, left
    // unset, stays without a line.
    EXPECT_EQ(note.Border[F1BorderTop], F1BorderDouble);
    EXPECT_EQ(note.Border[F1BorderBottom], F1BorderHair);
    EXPECT_EQ(note.Border[F1BorderLeft], F1BorderNone);
    EXPECT_EQ(note.BorderColor[F1BorderTop], QColor(Qt::red));
    EXPECT_TRUE(note.FontItalic && note.FontUnderline);
    EXPECT_EQ(note.FontName, QStringLiteral("黑体"));
    EXPECT_EQ(book.CellFont(2, 5).family(), QStringLiteral("黑体"));
    EXPECT_EQ(book.CellFont(4, 3).pointSizeF(), 9);
    EXPECT_TRUE(book.CellStyle(9, 1).CheckBox);
    EXPECT_EQ(book.TextRC(9, 1), QStringLiteral("R"));
    EXPECT_EQ(book.TextRC(9, 2), QStringLiteral("o"));
    EXPECT_FALSE(book.CellStyle(9, 3).Locked);
    EXPECT_EQ(book.CellStyle(12, 5).NumberFormat, QStringLiteral("0.00%"));    // formats block
    EXPECT_FALSE(book.CellStyle(12, 5).Locked);

    // Merges, frozen panes and print set-up.
    EXPECT_EQ(book.MergedRangeAt(1, 3), (TF1RangeRef{1, 1, 1, 5}));
    // Any cell of a merged area finds the whole area: B8 is the covered half of B7:B8. The range
    // reads start row, start column, end row, end column, and the outer parentheses keep the macro
    // from splitting its argument at the commas inside the braces.
    EXPECT_EQ(book.MergedRangeAt(8, 2), (TF1RangeRef{7, 2, 8, 2}));
    EXPECT_EQ(book.MergedRangeAt(7, 4), (TF1RangeRef{7, 3, 7, 4}));
    EXPECT_EQ(book.MergedRangeAt(12, 1), (TF1RangeRef{11, 1, 12, 2}));
    EXPECT_EQ(book.FixedRows(), 3);
    EXPECT_EQ(book.FixedCols(), 2);
    const TF1PageSetup setup = book.GetPageSetup();
    EXPECT_TRUE(setup.Landscape);
    EXPECT_EQ(setup.PaperSize, 8);
    EXPECT_EQ(setup.MarginLeft, 0.5);
    EXPECT_EQ(setup.MarginFooter, 0.2);
    EXPECT_EQ(setup.Footer, QStringLiteral("第 &P 页"));
    EXPECT_TRUE(setup.CenterHoriz);
    EXPECT_EQ(setup.Scale, 90);
    EXPECT_EQ(setup.FitWidth, 1);
    EXPECT_EQ(setup.TitleRowFirst, 1);
    EXPECT_EQ(setup.TitleRowLast, 3);
    // The print range A1:E12 stops one column short of the sheet, which is six columns wide.
    EXPECT_EQ(book.PrintRange(), (TF1RangeRef{1, 1, 12, 5}));

    // The loaded formulas stay live.
    book.SetNumberRC(5, 4, 200);
    // Setting D5 to 200 turns the dash in E5 into 600.25 / 200 = 3.00125 without a call to Recalc
    // here.
    EXPECT_EQ(book.NumberRC(5, 5), 600.25 / 200);
}

TEST(Template, BrokenFilesAreReportedWithNameAndFirstProblem)
{
    // Problem is a fragment of the expected message, mostly a path into the JSON followed by the
    // reason. Path indexes count from 0 while cell names count from 1, so rows[0].cells[0] is A1.
    // For overlapping merges the later entry is the one blamed: merges[1], B2:C3, shares B2 with
    // A1:B2.
    const struct {
        const char* File;
        const char* Problem;
    } cases[] = {
        {"syntax.json", "第 3 行有 JSON 语法错误"},
        {"formula.json", "rows[0].cells[0]: A1 的公式“=SUM(A1:”有误"},
        {"style.json", "rows[0].cells[0].style: 未定义的样式“nosuch”"},
        {"key.json", "/: 未知的键“colums”"},
        {"merge.json", "merges[1]: 合并区域 B2:C3 与 A1:B2 重叠"},
        {"function.json", "用了未知的函数"},
        {"twice.json", "rows[1].cells[0]: 单元格 A1 的内容写了两次"},
        {"border.json", "styles.a.border: “wide”无效"},
        {"row.json", "rows[0].row: 应为 1 到 65536 之间的数"},
        {"notobject.json", "模板应为一个 JSON 对象"},
        {"size.json", "size.rows: 应为 5 到 65536 之间的数"},
    };
    // Every case gets a fresh book holding 99 in A1, with the modified flag cleared afterwards. A
    // loader that wrote into the book before finding the error would disturb one of the two.
    for (const auto& c : cases) {
        TF1Book book;
        book.SetNumberRC(1, 1, 99);
        book.SetModified(false);
        const QString file = FixturePath(QStringLiteral("platform/sheet/fixtures/broken/") + QLatin1String(c.File));
        EXPECT_FALSE(book.ReadEx(file)) << c.File;
        EXPECT_TRUE(book.LastError().startsWith(file + QStringLiteral(": "))) << book.LastError().toStdString();
        // The expected fragments hold Chinese text, hence fromUtf8; the file names are plain
        // ASCII, so Latin-1 is enough for them.
        EXPECT_TRUE(book.LastError().contains(QString::fromUtf8(c.Problem))) << book.LastError().toStdString();
        EXPECT_EQ(book.NumberRC(1, 1), 99) << c.File;              // the book is left as it was
        EXPECT_FALSE(book.Modified());
    }
    TF1Book book;
    EXPECT_FALSE(book.ReadEx(QStringLiteral("/nonexistent/A100000.json")));
    EXPECT_TRUE(book.LastError().contains(QStringLiteral("无法读取")));
}

// Small hostile templates: a long chain of style bases is refused; a format or a span over the
// whole sheet is stored by rows without a cell for each; a formula of 16,000 operators loads.
TEST(Template, OutsizedTemplatesAreRefusedOrStoredCheaply)
{
    TF1Book book;
    QString error;
    // Builds 10,000 links, s0 on s1 up to s9999 on s10000. The last style is appended separately
    // because JSON allows no comma after the final member.
    QByteArray chain = R"({"styles": {)";
    for (int i = 0; i < 10000; ++i)
        chain += QStringLiteral(R"("s%1": {"base": "s%2"}, )").arg(i).arg(i + 1).toUtf8();
    chain += R"("s10000": {"border": "thin"}}, "rows": [{"row": 1, "cells": [{"v": 1, "style": "s0"}]}]})";
    EXPECT_FALSE(LoadTemplate(chain, QStringLiteral("chain.json"), book, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("样式的 base 层次太深"))) << error.toStdString();

    // The same chain with 31 links must load, and the thin border defined in s31 reaches the cell
    // through every one of them. The two cases only bracket the depth limit; they do not fix its
    // exact value.
    QByteArray shallow = R"({"styles": {)";
    for (int i = 0; i < 31; ++i)
        shallow += QStringLiteral(R"("s%1": {"base": "s%2"}, )").arg(i).arg(i + 1).toUtf8();
    shallow += R"("s31": {"border": "thin"}}, "rows": [{"row": 1, "cells": [{"v": 1, "style": "s0"}]}]})";
    ASSERT_TRUE(LoadTemplate(shallow, QStringLiteral("shallow.json"), book, &error)) << error.toStdString();
    EXPECT_EQ(book.CellStyle(1, 1).Border[F1BorderTop], F1BorderThin);

    // IV is column 256 (9 * 26 + 22), so the range covers 65,536 * 256 = 16,777,216 cells.
    const QByteArray whole = R"({"styles": {"e": {"entry": true}}, "formats": [{"range": "A1:IV65536", "style": "e"}]})";
    ASSERT_TRUE(LoadTemplate(whole, QStringLiteral("whole.json"), book, &error)) << error.toStdString();
    EXPECT_FALSE(book.CellStyle(1, 1).Locked);
    EXPECT_FALSE(book.CellStyle(SheetMaxRows, SheetMaxCols).Locked);
    EXPECT_EQ(book.MaxRow(), SheetMaxRows);
    EXPECT_EQ(book.MaxCol(), SheetMaxCols);
    book.SetSelection(1, 1, SheetMaxRows, SheetMaxCols);
    // The format is asked for the whole selection at once, so this also exercises a summary over
    // the full sheet.
    EXPECT_FALSE(book.GetCellFormat().ProtectionLocked());
    // Removing rows 1 and 2 moves the rest up by two. Row 65534 is then the last one carrying the
    // entry style, and the blank rows that come in at the bottom have the default, locked.
    book.DeleteRange(1, -1, 2, 0, F1ShiftRows);
    EXPECT_FALSE(book.CellStyle(SheetMaxRows - 2, 3).Locked);
    EXPECT_TRUE(book.CellStyle(SheetMaxRows, 3).Locked);

    // Here "span" counts columns and "rows" counts rows, so a single cell is merged over the
    // entire sheet and its entry mark must hold in the far corner too.
    const QByteArray span = R"({"rows": [{"row": 1, "cells": [{"v": 1, "span": 256, "rows": 65536, "entry": true}]}]})";
    ASSERT_TRUE(LoadTemplate(span, QStringLiteral("span.json"), book, &error)) << error.toStdString();
    EXPECT_EQ(book.MergedRangeAt(SheetMaxRows, SheetMaxCols), (TF1RangeRef{1, 1, SheetMaxRows, SheetMaxCols}));
    EXPECT_FALSE(book.CellStyle(SheetMaxRows, SheetMaxCols).Locked);

    QByteArray formula = R"({"rows": [{"row": 1, "cells": ["=1)";
    for (int i = 0; i < 16000; ++i)
        formula += "+1";
    formula += R"("]}]})";
    ASSERT_TRUE(LoadTemplate(formula, QStringLiteral("formula.json"), book, &error)) << error.toStdString();
    // One plus 16,000 further ones; the value shows that the long formula was evaluated and not
    // merely accepted.
    EXPECT_EQ(book.NumberRC(1, 1), 16001);
}

// The steps share one book and one folder, so their order matters: first no override file, then a
// sound one, then a broken one written over it. The later steps still find the broken file there
// and the resource's text in the book.
TEST(Template, OverrideFilePreferredOverTheResource)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TF1Book book;

    // No override file: the resource.
    TTemplateLoad load = LoadReportTemplate(book, QStringLiteral(":/F1BOOK"), folder.path(), QStringLiteral("SAMPLE"));
    EXPECT_TRUE(load.Loaded);
    EXPECT_EQ(load.Source, QStringLiteral(":/F1BOOK/SAMPLE.json"));
    EXPECT_TRUE(load.Problem.isEmpty());
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("企业所得税样表"));

    // A sound override file wins.
    WriteWholeFile(folder.filePath(QStringLiteral("SAMPLE.json")), R"({"rows": [{"row": 1, "cells": ["改过的表"]}]})");
    load = LoadReportTemplate(book, QStringLiteral(":/F1BOOK"), folder.path(), QStringLiteral("SAMPLE"));
    EXPECT_TRUE(load.Loaded);
    EXPECT_EQ(load.Source, folder.filePath(QStringLiteral("SAMPLE.json")));
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("改过的表"));
    // The sheet shrinks from the sample's 12 rows to 1, so nothing of the earlier template is left
    // behind.
    EXPECT_EQ(book.MaxRow(), 1);

    // A broken override file is reported and the built-in template is used.
    WriteWholeFile(folder.filePath(QStringLiteral("SAMPLE.json")), R"({"rows": [{"row": 1, "cells": ["=1+"]}]})");
    load = LoadReportTemplate(book, QStringLiteral(":/F1BOOK"), folder.path(), QStringLiteral("SAMPLE"));
    EXPECT_TRUE(load.Loaded);
    EXPECT_EQ(load.Source, QStringLiteral(":/F1BOOK/SAMPLE.json"));
    // Loaded is true and Problem is filled at the same time. A caller that looks at Loaded alone
    // would miss that the override was rejected; Problem names the override file while Source
    // names the resource.
    EXPECT_TRUE(load.Problem.startsWith(folder.filePath(QStringLiteral("SAMPLE.json")) + QStringLiteral(": ")));
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("企业所得税样表"));

    // Neither: the book stays as it was.
    load = LoadReportTemplate(book, QStringLiteral(":/F1BOOK"), folder.path(), QStringLiteral("A999999"));
    EXPECT_FALSE(load.Loaded);
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("企业所得税样表"));

    // A code that is not a plain file name never becomes a path.
    load = LoadReportTemplate(book, QStringLiteral(":/F1BOOK"), folder.path(), QStringLiteral("../SAMPLE"));
    EXPECT_FALSE(load.Loaded);
    EXPECT_FALSE(load.Problem.isEmpty());
}

} // namespace
