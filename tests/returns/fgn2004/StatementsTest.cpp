// The financial statements of the 2004 return: every template holds each line where its layout
// puts it, the grid and the stream keep the amounts, a damaged block never reaches outside the
// statement, last year's closing figures open the new year, and a workbook fills the
// statements whose sheets carry their form numbers and line numbers.
#include "ExcelWorkbook.h"
#include "F1Book.h"
#include "FgnFixture.h"
#include "FinanceReportStyle.h"
#include "WizardDriver.h"
#include "UnitReportF0000.h"
#include "ZipArchive.h"

#include <QButtonGroup>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace Fgn2004;

namespace {

const QStringList AllStatements = {"AFF10", "AFF11", "AFF12", "AFF13", "AFF20", "AFF21", "AFF22", "AFY10", "AFY11", "AFY12",
                                   "AFY20", "AFZ10", "AFZ11", "AFZ12", "AFZ20", "AFB10", "AFB11", "AFB12", "AFB20", "AFT30",
                                   "AFT40", "AFF01", "AFF02", "AFF03", "AFF04", "AFFF1", "AFFF2", "AFFF3", "AFFF4"};

TReportAF000* Statement(TQvReportData* data) { return static_cast<TReportAF000*>(data->Report); }

// A statement of a new 2006 declaration (of 2007 for the 2007 forms).
struct TStatementCase {
    TDeclareRec* Decl = nullptr;
    TQvReportData* Data = nullptr;
    TStatementCase(TFgnTest& test, const QString& code)
    {
        Decl = test.NewDecl(code.startsWith(QStringLiteral("AFF0")) || code.startsWith(QStringLiteral("AFFF")) ? 2007 : 2006);
        const std::int32_t id = ReportIdOfIndex(ReportIndexOfCode(code));
        Data = test.Kind->FindReportData(Decl, id);
        if (!Data)
            Data = test.Add(Decl, code);
    }
};

QByteArray SaveBlock(TQvReportData* data)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    data->Report->SaveToStream(data, &out, 0x02000008);
    return bytes;
}

void LoadBlock(TQvReportData* data, QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    data->Report->LoadFromStream(data, &in, static_cast<std::int32_t>(bytes.size()), 0x02000008);
}

QByteArray BlockOf(std::int32_t cols, std::int32_t rows, const QList<double>& values)
{
    QByteArray bytes(8 + 8 * values.size(), '\0');
    qToLittleEndian(cols, bytes.data());
    qToLittleEndian(rows, bytes.data() + 4);
    for (qsizetype i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + 8 + 8 * i);
    return bytes;
}

}  // namespace

// Each template shows every line once, where the layout finds it, with cells the user types or
// the template computes; the walk over the sheet and the line list of the layout agree.
TEST(FgnStatements, EveryTemplateHoldsEachLineWhereItsLayoutPutsIt)
{
    for (const QString& code : AllStatements) {
        SCOPED_TRACE(code.toStdString());
        const TStatementDef* def = StatementDef(code);
        ASSERT_NE(def, nullptr);
        const auto layout = TStatementLayout::Parse(QLatin1String(def->Layout));
        ASSERT_TRUE(layout);
        TF1Book book;
        ASSERT_TRUE(LoadWorkbookResource(QStringLiteral("F1BOOK"), code, &book));
        QMap<int, int> seen;
        WalkStatementLines(*layout, &book, [&](int line, int row, int col) {
            ++seen[line];
            if (!def->Marker) {
                EXPECT_EQ(book.NumberRC(row, col - 1), line) << "the line number left of line " << line;
            }
            for (int c = 0; c < layout->Cols; ++c)
                EXPECT_TRUE(!book.CellStyle(row, col + c).Locked || !book.FormulaRC(row, col + c).isEmpty())
                    << "line " << line << " column " << c << ": typed or computed";
        });
        for (int line = 1; line <= layout->Rows; ++line) {
            if (code == u"AFB12" && line == 60)
                continue;  // the row below line 13
            EXPECT_EQ(seen.value(line), 1) << "line " << line;
        }
        EXPECT_TRUE(book.TextRC(3, 1).startsWith(QStringLiteral("编制单位"))) << "the enterprise's cell";
    }
}

// What the grid shows is what the block keeps: typed amounts back as typed, the template's totals
// as it computes them, and the grid shows the block again as it was.
TEST(FgnStatements, TheGridAndTheStreamKeepEveryAmount)
{
    TFgnTest t;
    std::mt19937 random(20060101);
    std::uniform_int_distribution<int> cents(-99999999, 99999999);
    for (const QString& code : AllStatements) {
        SCOPED_TRACE(code.toStdString());
        TStatementCase s(t, code);
        TReportAF000* report = Statement(s.Data);
        const TStatementLayout& layout = report->Layout();
        for (int line = 1; line <= layout.Rows; ++line)
            for (int c = 0; c < layout.Cols; ++c)
                report->SetFloat(s.Data, c, line, cents(random) / 100.0);
        TF1Book book;
        report->LoadBook(s.Data, &book);
        book.Recalc();
        EXPECT_EQ(book.TextRC(3, 1), QStringLiteral("编制单位：上海浦江精密机械有限公司"));
        const TStatementCase copy(t, code);
        report->ReadBook(copy.Data, &book);
        WalkStatementLines(layout, &book, [&](int line, int row, int col) {
            for (int c = 0; c < layout.Cols; ++c) {
                const double shown = book.NumberRC(row, col + c);
                EXPECT_EQ(report->GetFloat(copy.Data, c, line), shown) << "line " << line << " column " << c;
                if (book.FormulaRC(row, col + c).isEmpty()) {
                    EXPECT_EQ(shown, report->GetFloat(s.Data, c, line)) << "line " << line << " column " << c;
                }
            }
        });
        const QByteArray bytes = SaveBlock(copy.Data);
        EXPECT_EQ(bytes.size(), 8 + 8 * layout.Rows * layout.Cols);
        const TStatementCase loaded(t, code);
        LoadBlock(loaded.Data, bytes);
        EXPECT_EQ(SaveBlock(loaded.Data), bytes) << "saved as it loaded";
        EXPECT_EQ(report->GetFloat(loaded.Data, layout.Cols, 1), 0) << "a column beyond the statement";
        EXPECT_EQ(report->GetFloat(loaded.Data, 0, layout.Rows + 1), 0) << "a line beyond the statement";
    }
}

// AFB12 keeps the amount of the row below its line 13 as line 60.
TEST(FgnStatements, AFB12KeepsTheRowBelowLine13AsLine60)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFB12"));
    TReportAF000* report = Statement(s.Data);
    TF1Book book;
    report->LoadBook(s.Data, &book);
    int row13 = 0;
    WalkStatementLines(report->Layout(), &book, [&](int line, int row, int) {
        if (line == 13)
            row13 = row;
    });
    ASSERT_GT(row13, 0);
    book.SetNumberRC(row13 + 1, 3, 1234.5);
    report->ReadBook(s.Data, &book);
    EXPECT_EQ(report->GetFloat(s.Data, 0, 60), 1234.5);
    TF1Book shown;
    report->LoadBook(s.Data, &shown);
    EXPECT_EQ(shown.NumberRC(row13 + 1, 3), 1234.5);
}

// A stored block whose header or length does not fit the statement: only the statement's own
// lines and columns are taken, the rest stays 0, and the next save writes the statement's layout.
TEST(FgnStatements, ABlockOfAnotherShapeIsClampedToTheStatement)
{
    TFgnTest t;
    const struct {
        const char* What;
        QByteArray Block;
        QList<double> Expected;  // AFF13's lines 1 and 2, columns 0 and 1
    } cases[] = {
        {"wider: its stride is its own", BlockOf(3, 21, {1, 2, 9, 3, 4, 9}), {1, 2, 3, 4}},
        {"narrower", BlockOf(1, 21, {1, 3}), {1, 0, 3, 0}},
        {"fewer lines", BlockOf(2, 1, {1, 2, 7, 7}), {1, 2, 0, 0}},
        {"shorter than its header says", BlockOf(2, 21, {1, 2, 3}), {1, 2, 3, 0}},
        {"a huge header", BlockOf(0x7FFFFFFF, 0x7FFFFFFF, {5}), {5, 0, 0, 0}},
        {"a negative header", BlockOf(-2, 21, {5, 6}), {0, 0, 0, 0}},
        {"no header", QByteArray("\x02\x00", 2), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStatementCase s(t, QStringLiteral("AFF13"));
        TReportAF000* report = Statement(s.Data);
        report->SetFloat(s.Data, 1, 21, 99);
        LoadBlock(s.Data, c.Block);
        EXPECT_EQ((QList<double>{report->GetFloat(s.Data, 0, 1), report->GetFloat(s.Data, 1, 1), report->GetFloat(s.Data, 0, 2),
                                 report->GetFloat(s.Data, 1, 2)}),
                  c.Expected);
        EXPECT_EQ(report->GetFloat(s.Data, 1, 21), 0) << "nothing of before stays";
        const QByteArray saved = SaveBlock(s.Data);
        EXPECT_EQ(saved.size(), 8 + 8 * 21 * 2);
        EXPECT_EQ(saved.left(8), BlockOf(2, 21, {}));
    }
}

// A new year's statement takes last year's closing figures as its opening ones; a statement
// without a carry-over takes nothing.
TEST(FgnStatements, LastYearsClosingFiguresOpenTheNewYear)
{
    TFgnTest t;
    const struct {
        const char* Code;
        int Line;
        QList<double> Last;      // the line's amounts last year
        QList<double> Expected;  // the same line in the new year
        int Below = 0;           // a line that takes the line's amounts (segments)
    } cases[] = {
        {"AFF10", 1, {10, 20}, {20, 0}},
        {"AFF11", 3, {1, 2, 3, 4}, {4, 0, 0, 0}},
        {"AFY11", 2, {1, 2, 3, 4, 5, 6, 7}, {7, 0, 0, 0, 0, 0, 0}},
        {"AFF01", 5, {30, 40}, {0, 30}},
        {"AFF12", 1, {50}, {0}},
        {"AFF21", 25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TStatementCase last(t, QLatin1String(c.Code));
        TStatementCase next(t, QLatin1String(c.Code));
        TReportAF000* report = Statement(last.Data);
        for (int k = 0; k < c.Last.size(); ++k)
            report->SetFloat(last.Data, k, c.Line, c.Last[k]);
        report->AssignData(last.Data, next.Data);
        for (int k = 0; k < c.Expected.size(); ++k) {
            EXPECT_EQ(report->GetFloat(next.Data, k, c.Line), c.Expected[k]) << "column " << k;
            if (c.Below) {
                EXPECT_EQ(report->GetFloat(next.Data, k, c.Below), c.Last[k]) << "this year's segment is next year's last year";
            }
        }
    }
}

// --- the workbook import -----------------------------------------------------------------------

namespace {

// A sheet of the cells `fill` puts, as a reader puts them.
TWorkbookSheet SheetOf(const QString& name, const std::function<void(TSheetCells&)>& fill)
{
    TSheetCells cells;
    fill(cells);
    TWorkbookSheet sheet(name);
    cells.MoveInto(&sheet);
    return sheet;
}

// A sheet laid out as a statement prints it: the line numbers in a column, the amounts right of
// them; a balance sheet in two blocks of lines side by side. `more` puts cells after them.
TWorkbookSheet PrintedSheet(const QString& name, int lines, int cols, int perBlock, double base,
                            const std::function<void(TSheetCells&)>& more = {})
{
    return SheetOf(name, [&](TSheetCells& cells) {
        cells.SetText(0, 0, QStringLiteral("编制单位：测试"));
        for (int line = 1; line <= lines; ++line) {
            const int block = (line - 1) / perBlock;
            const int row = 3 + (line - 1) % perBlock;
            const int numberCol = 1 + block * (cols + 2);
            cells.SetText(numberCol - 1, row, QStringLiteral("项目%1").arg(line));
            cells.SetNumber(numberCol, row, line);
            for (int c = 0; c < cols; ++c)
                cells.SetNumber(numberCol + 1 + c, row, base + line * 10 + c);
        }
        if (more)
            more(cells);
    });
}

}  // namespace

TEST(FgnStatementImport, ASheetIsTakenOnlyWhenItsLineNumbersAreThere)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFF10"));
    TReportAF000* report = Statement(s.Data);
    report->SetFloat(s.Data, 0, 1, 7);
    TStatementImport result;
    // Lines 1 to 103 in order are enough; a gap is not.
    const TWorkbookSheet gap = PrintedSheet(QStringLiteral("FF01"), 104, 2, 52, 1000,
                                            [](TSheetCells& cells) { cells.SetText(1, 3 + 29, QString()); });
    EXPECT_FALSE(report->ReadSheet(s.Data, gap, &result));
    EXPECT_EQ(report->GetFloat(s.Data, 0, 1), 7) << "nothing of a refused sheet is stored";
    EXPECT_TRUE(result.Skipped.isEmpty());
    EXPECT_EQ(result.Refused, QStringList{s.Data->Name + QStringLiteral("（FF01）：B 列的行次没有第 30 行")});

    const TWorkbookSheet sheet = PrintedSheet(QStringLiteral("FF01"), 104, 2, 52, 1000, [](TSheetCells& cells) {
        cells.SetText(2, 3, QStringLiteral("1,234.56"));
        cells.SetText(3, 4, QStringLiteral("见附注"));
        cells.SetText(2, 5, QStringLiteral("－"));
    });
    ASSERT_TRUE(report->ReadSheet(s.Data, sheet, &result));
    EXPECT_EQ(report->GetFloat(s.Data, 0, 1), 1234.56) << "thousands separators";
    EXPECT_EQ(report->GetFloat(s.Data, 1, 1), 1011);
    EXPECT_EQ(report->GetFloat(s.Data, 1, 2), 0) << "no number";
    EXPECT_EQ(report->GetFloat(s.Data, 0, 3), 0) << "a dash";
    EXPECT_EQ(report->GetFloat(s.Data, 0, 53), 1530) << "the right block";
    EXPECT_EQ(report->GetFloat(s.Data, 1, 104), 2041);
    EXPECT_EQ(result.Skipped, QStringList{QStringLiteral("FF01!D5：见附注")});
}

namespace {

// Lines `first` to `last` of a statement down the sheet from row 4: the caption in column
// `captions`, the line's number in each of the columns `numbers`, and right of the last of them
// `cols` amounts, line n's k-th n * 100 + k + 0.25.
void PutLines(TSheetCells& cells, int first, int last, int captions, const QList<int>& numbers, int cols)
{
    for (int n = first; n <= last; ++n) {
        const int row = 4 + n - first;
        cells.SetText(captions, row, QStringLiteral("项目%1").arg(n));
        for (const int col : numbers)
            cells.SetNumber(col, row, n);
        for (int k = 0; k < cols; ++k)
            cells.SetNumber(numbers.last() + 1 + k, row, n * 100 + k + 0.25);
    }
}

// Lines 1 to 104 down the sheet from row 4, a section's heading on a row of its own before every
// tenth line: the caption in column `captions`, a 序号 numbering every row, the headings' too, in
// column `serial`, the line's number in column `numbers` and right of it two amounts, line n's k-th
// n * 100 + k + 0.25.
void PutSections(TSheetCells& cells, int captions, int serial, int numbers)
{
    int row = 4;
    for (int n = 1; n <= 104; ++n) {
        if (n % 10 == 1) {
            cells.SetText(captions, row, QStringLiteral("第%1部分：").arg(n / 10 + 1));
            cells.SetNumber(serial, row, row - 3);
            ++row;
        }
        cells.SetText(captions, row, QStringLiteral("项目%1").arg(n));
        cells.SetNumber(serial, row, row - 3);
        cells.SetNumber(numbers, row, n);
        for (int k = 0; k < 2; ++k)
            cells.SetNumber(numbers + 1 + k, row, n * 100 + k + 0.25);
        ++row;
    }
}

// The header of a table on row 3: 行次 over column `numbers` and the captions `captions` over the
// columns right of it.
void PutHeader(TSheetCells& cells, int numbers, const QStringList& captions)
{
    cells.SetText(numbers, 3, QStringLiteral("行次"));
    for (int k = 0; k < captions.size(); ++k)
        cells.SetText(numbers + 1 + k, 3, captions[k]);
}

const QStringList BalanceCaptions = {QStringLiteral("年初数"), QStringLiteral("年末数")};

}  // namespace

// The statement's lines are those under its header's 行次, whatever other column numbers the rows
// (序号, numbering the section headings too or the lines alone, beside them or with the captions
// between). Without a header they are a column's run of line numbers, the amounts right of it;
// a lone 1 (a footnote's mark under the table), notes numbered under it, a page's number above it
// and the number over the column of line numbers on a 栏次 row are none. A line number may be
// written "01". A last line alone in a block of its own, as FZ02 prints its line 53, is still
// taken; so are the basic figures and the social functions of the 2007 forms, printed as their
// forms print them, whose counts may equal their lines' numbers.
TEST(FgnStatementImport, TheLineNumbersAreFoundWhereTheSheetHasThem)
{
    const struct {
        const char* What;
        const char* Code;
        int Lines;  // of the statement
        std::function<void(TSheetCells&)> Fill;
    } cases[] = {
        {"序号 left of 行次", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1, 2}, 2);
             PutHeader(c, 2, BalanceCaptions);
         }},
        {"序号, the captions, 行次", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 1, {0, 2}, 2);
             PutHeader(c, 2, BalanceCaptions);
         }},
        {"a footnote's mark under the table", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1}, 2);
             c.SetNumber(0, 110, 1);
             c.SetText(1, 110, QStringLiteral("本表金额单位为元。"));
         }},
        {"序号 numbering the headings too, the captions between", "AFF10", 104,
         [](TSheetCells& c) {
             PutSections(c, 1, 0, 2);
             PutHeader(c, 2, BalanceCaptions);
         }},
        {"序号 numbering the headings too, beside 行次", "AFF10", 104,
         [](TSheetCells& c) {
             PutSections(c, 0, 1, 2);
             PutHeader(c, 2, {QStringLiteral("年初余额"), QStringLiteral("期末余额")});
         }},
        {"行次 written 01, 02 beside 序号", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1, 2}, 2);
             for (int n = 1; n <= 104; ++n)
                 c.SetText(2, 3 + n, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
             PutHeader(c, 2, BalanceCaptions);
         }},
        {"a 栏次 row over 行次 and the amounts", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1}, 2);
             for (int k = 0; k < 3; ++k)
                 c.SetNumber(1 + k, 3, 1 + k);
         }},
        {"notes numbered under the table", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1}, 2);
             for (int i = 1; i <= 3; ++i)
                 c.SetNumber(0, 110 + i, i);
         }},
        {"a page's number above the table and a note under it", "AFF10", 104,
         [](TSheetCells& c) {
             PutLines(c, 1, 104, 0, {1}, 2);
             c.SetNumber(0, 0, 1);
             c.SetNumber(0, 112, 2);
         }},
        {"line 53 alone in a third block", "AFZ20", 53,
         [](TSheetCells& c) {
             PutLines(c, 1, 26, 0, {1}, 2);
             PutLines(c, 27, 52, 4, {5}, 2);
             PutLines(c, 53, 53, 8, {9}, 2);
         }},
        {"FF3's counts equal to their lines' numbers", "AFFF3", 94,
         [](TSheetCells& c) {
             PutLines(c, 1, 47, 0, {1}, 1);
             PutLines(c, 48, 94, 3, {4}, 1);
             PutHeader(c, 1, {QStringLiteral("本年数")});
             PutHeader(c, 4, {QStringLiteral("本年数")});
             for (const int line : {1, 6, 10})
                 c.SetNumber(2, 3 + line, line);
         }},
        {"FF4's counts equal to their lines' numbers", "AFFF4", 11,
         [](TSheetCells& c) {
             QStringList captions;
             for (int k = 0; k < 11; ++k)
                 captions << QStringLiteral("栏目%1").arg(k);
             captions[0] = QStringLiteral("机构数（个）");
             captions[1] = QStringLiteral("在职职工（人）");
             PutLines(c, 1, 11, 0, {1}, 11);
             PutHeader(c, 1, captions.mid(0, 2));
             const QStringList rest = {"离退休人员（人）", "年末资产总额", "本年收入合计", "其中：财政补助收入", "本年支出合计",
                                       "其中：企业补贴支出", "离退休人员费用", "本年移交机构数（个）", "本年移交资产"};
             for (int k = 0; k < rest.size(); ++k)
                 c.SetText(4 + k, 3, rest[k]);
             for (int line = 1; line <= 5; ++line)
                 c.SetNumber(2, 3 + line, line);
         }},
    };
    TFgnTest t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStatementCase s(t, QLatin1String(c.Code));
        TReportAF000* report = Statement(s.Data);
        TStatementImport result;
        if (!report->ReadSheet(s.Data, SheetOf(QLatin1String(c.Code), c.Fill), &result)) {
            ADD_FAILURE() << "not taken: " << result.Refused.join(u'\n').toStdString();
            continue;
        }
        // Every amount of the sheet, the totals aside: those the statement computes at once.
        std::vector<double> taken, expected;
        TF1Book book;
        report->LoadBook(s.Data, &book);
        WalkStatementLines(report->Layout(), &book, [&](int line, int row, int col) {
            for (int k = 0; k < report->Layout().Cols; ++k)
                if (book.FormulaRC(row, col + k).isEmpty()) {
                    taken.push_back(report->GetFloat(s.Data, k, line));
                    // The counts written over the first amounts.
                    const bool count = k == 0 && ((QLatin1String(c.Code) == QLatin1String("AFFF3") && (line == 1 || line == 6 || line == 10))
                                                  || (QLatin1String(c.Code) == QLatin1String("AFFF4") && line <= 5));
                    expected.push_back(count ? line : line * 100 + k + 0.25);
                }
        });
        EXPECT_GT(taken.size(), std::size_t(c.Lines) / 2) << "the lines typed";
        EXPECT_EQ(taken, expected);
        EXPECT_TRUE(result.Skipped.isEmpty()) << result.Skipped.join(u'\n').toStdString();
        EXPECT_TRUE(result.Missing.isEmpty()) << result.Missing.join(u'\n').toStdString();
    }
}

// Where the lines' place cannot be told the statement takes nothing and says why, naming the
// columns: under a header, its 行次 lacking a line; without one, a 序号 numbering the same lines
// beside 行次, or a second table of all the statement's lines under the first in the same column.
TEST(FgnStatementImport, ASheetWhoseLinesCannotBePlacedIsRefusedWithTheColumns)
{
    const struct {
        const char* What;
        std::function<void(TSheetCells&)> Fill;  // over 序号 in B and 行次 in C of every line
        QString Reason;
    } cases[] = {
        {"行次 without line 37",
         [](TSheetCells& c) {
             PutHeader(c, 2, BalanceCaptions);
             c.SetText(2, 40, QString());
         },
         QStringLiteral("C 列的行次没有第 37 行")},
        {"行次 without line 1",
         [](TSheetCells& c) {
             PutHeader(c, 2, BalanceCaptions);
             c.SetText(2, 4, QString());
         },
         QStringLiteral("C 列的行次没有第 1 行")},
        {"行次 on every third line",
         [](TSheetCells& c) {
             PutHeader(c, 2, BalanceCaptions);
             for (int n = 1; n <= 104; ++n)
                 if (n % 3 != 1)
                     c.SetText(2, 3 + n, QString());
         },
         QStringLiteral("C 列的行次没有第 2 行")},
        {"a header without the statement's amount columns", [](TSheetCells& c) { PutHeader(c, 2, {QStringLiteral("本年数")}); },
         QStringLiteral("C4 的“行次”右边没有“年初数”“年末数”")},
        {"序号 and 行次 without a header", [](TSheetCells&) {}, QStringLiteral("B 列和 C 列都有行次，不能确定哪一列是行次")},
        {"another table under the first in the same column",
         [](TSheetCells& c) {
             for (int n = 1; n <= 104; ++n)
                 c.SetText(1, 3 + n, QString());
             for (int n = 1; n <= 104; ++n)
                 c.SetNumber(2, 120 + n, n);
         },
         QStringLiteral("C 列有两组行次（第 5 行起和第 122 行起），不能确定哪一组是本表的行次")},
    };
    TFgnTest t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStatementCase s(t, QStringLiteral("AFF10"));
        TReportAF000* report = Statement(s.Data);
        report->SetFloat(s.Data, 0, 2, 7);
        const TWorkbookSheet sheet = SheetOf(QStringLiteral("FF01"), [&](TSheetCells& cells) {
            PutLines(cells, 1, 104, 0, {1, 2}, 2);
            c.Fill(cells);
        });
        const TStatementImport result = ImportStatementSheets(s.Data, {s.Data}, {sheet});
        EXPECT_TRUE(result.Imported.isEmpty());
        EXPECT_EQ(result.Refused, QStringList{s.Data->Name + QStringLiteral("（FF01）：") + c.Reason});
        EXPECT_TRUE(result.Message().startsWith(QStringLiteral("以下报表没有导入：\r\n"))) << "the first line says what happened";
        EXPECT_EQ(report->GetFloat(s.Data, 0, 2), 7) << "nothing of a refused sheet is stored";
        EXPECT_EQ(report->GetFloat(s.Data, 1, 1), 0);
    }
}

// A sheet that holds every line of a statement but its last is taken, the last line left empty
// and named; one whose last two lines are missing is refused with them named. A workbook whose
// sheets' names carry no form number says so and names them.
TEST(FgnStatementImport, LinesASheetDoesNotHoldAreNamed)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFF10"));
    TReportAF000* report = Statement(s.Data);
    report->SetFloat(s.Data, 1, 104, 7);
    const auto lines = [](int last) {
        return SheetOf(QStringLiteral("FF01 资产负债表"), [last](TSheetCells& cells) {
            PutLines(cells, 1, last, 0, {1}, 2);
            PutHeader(cells, 1, BalanceCaptions);
        });
    };
    TStatementImport result = ImportStatementSheets(s.Data, {s.Data}, {lines(103)});
    EXPECT_EQ(result.Imported, QStringList{s.Data->Name});
    EXPECT_EQ(result.Missing, QStringList{s.Data->Name + QStringLiteral("（FF01 资产负债表）：第 104 行")});
    EXPECT_EQ(report->GetFloat(s.Data, 1, 104), 0) << "the figure typed before is not kept beside the sheet's";
    EXPECT_EQ(report->GetFloat(s.Data, 1, 103), 10301.25);
    EXPECT_TRUE(result.Message().contains(QStringLiteral("\r\n\r\n以下报表的这些行在工作表中没有，按 0 计：\r\n")));

    result = ImportStatementSheets(s.Data, {s.Data}, {lines(102)});
    EXPECT_EQ(result.Refused, QStringList{s.Data->Name + QStringLiteral("（FF01 资产负债表）：B 列的行次只到第 102 行，没有第 103 至 104 行")});

    const QList<TWorkbookSheet> named{SheetOf(QStringLiteral("资产负债表"), [](TSheetCells& cells) { PutLines(cells, 1, 104, 0, {1}, 2); }),
                                      SheetOf(QStringLiteral("利润表"), [](TSheetCells&) {})};
    result = ImportStatementSheets(s.Data, {s.Data}, named);
    EXPECT_TRUE(result.Imported.isEmpty());
    EXPECT_EQ(result.Message(), QStringLiteral("以下工作表的名称中没有报表的表号（如 FF01、F01），不知道是哪张报表：\r\n资产负债表\r\n利润表"));
}

// Two sheets shown that both carry the statement's number and give its figures ("FF01 调整前",
// "FF01 调整后"): which is the statement cannot be told, and both are named; a hidden one beside a
// shown one is aside; a sheet carrying the number without the statement's lines leaves the other
// to be taken.
TEST(FgnStatementImport, TwoSheetsShownOfOneStatementAreRefusedNamingBoth)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFF10"));
    Statement(s.Data)->SetFloat(s.Data, 0, 1, 8765.43);
    QList<TWorkbookSheet> sheets{PrintedSheet(QStringLiteral("FF01 调整前"), 104, 2, 52, 1000),
                                 PrintedSheet(QStringLiteral("FF01 调整后"), 104, 2, 52, 5000)};
    TStatementImport result = ImportStatementSheets(s.Data, {s.Data}, sheets);
    EXPECT_TRUE(result.Imported.isEmpty());
    EXPECT_EQ(result.Refused, QStringList{s.Data->Name + QStringLiteral("（FF01 调整前）：工作表“FF01 调整前”和“FF01 调整后”都有本表，"
                                                                         "不能确定读入哪一张；请删去或改名其中一张再读入")});
    EXPECT_EQ(Statement(s.Data)->GetFloat(s.Data, 0, 1), 8765.43) << "nothing changed";

    sheets[0].Hidden = true;
    result = ImportStatementSheets(s.Data, {s.Data}, sheets);
    EXPECT_EQ(result.Imported, QStringList{s.Data->Name});
    EXPECT_EQ(Statement(s.Data)->GetFloat(s.Data, 0, 1), 5010) << "the sheet shown";

    sheets[0] = SheetOf(QStringLiteral("FF01 附注"), [](TSheetCells& cells) { cells.SetText(0, 0, QStringLiteral("资产负债表附注")); });
    result = ImportStatementSheets(s.Data, {s.Data}, sheets);
    EXPECT_EQ(result.Imported, QStringList{s.Data->Name});
    EXPECT_TRUE(result.Refused.isEmpty()) << result.Refused.join(u'|').toStdString();
}

// A workbook that shows one sheet, named otherwise, offers it to the statement shown, whatever it
// hides (lists for the drop-downs); what it hides is never named to the user.
TEST(FgnStatementImport, AWorkbookShowingOneSheetOffersItWhateverItHides)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFF10"));
    QList<TWorkbookSheet> sheets{PrintedSheet(QStringLiteral("Sheet1"), 104, 2, 52, 1000),
                                 SheetOf(QStringLiteral("Lists"), [](TSheetCells& cells) { cells.SetText(0, 0, QStringLiteral("科目")); })};
    sheets[1].Hidden = true;
    TStatementImport result = ImportStatementSheets(s.Data, {s.Data}, sheets);
    EXPECT_EQ(result.Imported, QStringList{s.Data->Name});
    EXPECT_EQ(Statement(s.Data)->GetFloat(s.Data, 0, 1), 1010);

    sheets[0] = SheetOf(QStringLiteral("Sheet1"), [](TSheetCells& cells) { cells.SetText(0, 0, QStringLiteral("目录")); });
    sheets.append(SheetOf(QStringLiteral("Sheet2"), [](TSheetCells& cells) { cells.SetText(0, 0, QStringLiteral("说明")); }));
    result = ImportStatementSheets(s.Data, {s.Data}, sheets);
    EXPECT_EQ(result.Unnumbered, (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")})) << "the hidden one not named";
}

TEST(FgnStatementImport, AmountTexts)
{
    const struct {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {{"1,234.56", 1234.56}, {"-1,234,567.5", -1234567.5}, {" 12 ", 12}, {"", 0}, {"--", 0},
                 {"12,34", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt}, {"1e400", std::nullopt},
                 // As accountants write them: a loss in brackets, a full-width minus, full-width
                 // digits, a currency sign.
                 {"(1,234.56)", -1234.56}, {"（1,234.56）", -1234.56}, {"－1234.56", -1234.56}, {"−7", -7},
                 {"１２３４．５６", 1234.56}, {"¥1,234.56", 1234.56}, {"￥-1,234.56", -1234.56}, {"-¥5", -5},
                 {"(-5)", std::nullopt}, {"(5", std::nullopt}, {"1,234元", std::nullopt}, {"(0)", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StatementAmountOfText(QString::fromUtf8(c.Text)), c.Value) << c.Text;
    // In a unit of 万元 or 千元 the decimal point moves in the text: the yuan to the cent, exactly.
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1234.56"), 4), 12345600.0);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("0.010025"), 4), 100.25);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1,234.567"), 3), 1234567.0);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("(1.5e-3)"), 4), -15.0);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("0.1"), 4), 1000.0) << "never 0.1 times 10,000 in doubles";
    // A text longer than any amount is written with is none, whatever blanks pad it.
    EXPECT_EQ(StatementAmountOfText(QString(62, u' ') + QStringLiteral("12")), 12);
    EXPECT_EQ(StatementAmountOfText(QString(63, u' ') + QStringLiteral("12")), std::nullopt);
}

TEST(FgnStatementImport, ASegmentStatementFindsItsMarker)
{
    TFgnTest t;
    TStatementCase s(t, QStringLiteral("AFF21"));
    TReportAF000* report = Statement(s.Data);
    const TWorkbookSheet sheet = SheetOf(QStringLiteral("FF0201"), [](TSheetCells& cells) {
        cells.SetText(3, 5, QStringLiteral("第一业务部（本年数）"));
        for (int l = 0; l < 26; ++l)
            for (int k = 0; k < 10; ++k)
                cells.SetNumber(4 + k, 5 + l, l * 100 + k);
        // A second marker further down would only move the lines.
        cells.SetText(3, 20, QStringLiteral("第一业务部"));
    });
    TStatementImport result;
    ASSERT_TRUE(report->ReadSheet(s.Data, sheet, &result));
    EXPECT_EQ(report->GetFloat(s.Data, 0, 1), 0);
    EXPECT_EQ(report->GetFloat(s.Data, 9, 2), 109);
    EXPECT_EQ(report->GetFloat(s.Data, 3, 26), 2503);
    EXPECT_FALSE(report->ReadSheet(s.Data, TWorkbookSheet{QStringLiteral("FF0201")}, &result));
}

// Whatever a sheet holds at its edges, the placement names rows and columns of the sheet: a marker
// whose lines would run past the last row, line numbers whose amounts would stand past column XFD,
// are refused saying so.
TEST(FgnStatementImport, APlacementStaysWithinTheSheet)
{
    TFgnTest t;
    TStatementCase segments(t, QStringLiteral("AFF21"));
    const TWorkbookSheet low = SheetOf(QStringLiteral("FF0201"), [](TSheetCells& cells) {
        cells.SetText(3, SheetRows - 10, QStringLiteral("第一业务部"));
        cells.SetNumber(4, SheetRows - 10, 1);
    });
    TStatementImport result;
    EXPECT_FALSE(Statement(segments.Data)->ReadSheet(segments.Data, low, &result));
    EXPECT_EQ(result.Refused.value(0).section(u'：', 1), QStringLiteral("D1048567 的“第一业务部”在工作表的边上，下面或右边放不下本表"));

    TStatementCase balance(t, QStringLiteral("AFF10"));
    const TWorkbookSheet right = SheetOf(QStringLiteral("FF01"), [](TSheetCells& cells) {
        for (int n = 1; n <= 104; ++n) {
            cells.SetNumber(SheetColumns - 2, 3 + n, n);
            cells.SetNumber(SheetColumns - 1, 3 + n, n * 100 + 0.25);
        }
    });
    result = {};
    EXPECT_FALSE(Statement(balance.Data)->ReadSheet(balance.Data, right, &result));
    EXPECT_EQ(result.Refused.value(0).section(u'：', 1), QStringLiteral("XFC 列的行次右边放不下本表的 2 列金额"));
}

// Amounts written as texts of more digits than a line number can have (eleven, without separators)
// beside the lines are amounts, never a line number read past its range.
TEST(FgnStatementImport, LongDigitTextsBesideTheLinesAreAmounts)
{
    TFgnTest t;
    TStatementCase balance(t, QStringLiteral("AFF10"));
    const TWorkbookSheet sheet = SheetOf(QStringLiteral("FF01"), [](TSheetCells& cells) {
        for (int n = 1; n <= 104; ++n) {
            cells.SetNumber(1, 3 + n, n);
            cells.SetText(2, 3 + n, QStringLiteral("300000000%1").arg(n % 10, 2, 10, QChar(u'0')));
            cells.SetText(3, 3 + n, QStringLiteral("40000000000"));
        }
    });
    TStatementImport result;
    ASSERT_TRUE(Statement(balance.Data)->ReadSheet(balance.Data, sheet, &result)) << result.Refused.join(u'\n').toStdString();
    EXPECT_EQ(Statement(balance.Data)->GetFloat(balance.Data, 0, 1), 30000000001.0);
    EXPECT_EQ(Statement(balance.Data)->GetFloat(balance.Data, 1, 104), 40000000000.0);
}

// The closing message names every statement imported and a dozen entries in all: each other list
// one, then one more each in turn, so that a long list leaves the others their lines; each entry
// cut to 48 characters, the rest of a list counted. The details hold every list whole, and are
// empty when the message leaves nothing out.
TEST(FgnStatementImport, TheClosingMessageNamesTheStatementsAndADozenEntriesAndCountsTheRest)
{
    TStatementImport result;
    result.Imported = {QStringLiteral("F01 资产负债表"), QStringLiteral("F02 利润表"), QStringLiteral("F03 现金流量表")};
    EXPECT_EQ(result.Details(), QString());
    result.SheetsNotRead = {QStringLiteral("F04 明细：解压后超过了 32 MB")};
    for (int i = 1; i <= 40; ++i)
        result.Skipped << QStringLiteral("F01!C%1：见附注").arg(i);
    result.Skipped[1] += QString(40, u'注');
    result.TooLarge = {QStringLiteral("F01!D1：1E+13"), QStringLiteral("F01!D2：1E+14"), QStringLiteral("F01!D3：1E+15")};
    const QString cut = result.Skipped[1].left(47) + u'…';
    EXPECT_EQ(result.Message(),
              QStringLiteral("成功导入以下报表数据\r\nF01 资产负债表\r\nF02 利润表\r\nF03 现金流量表"
                             "\r\n\r\n以下工作表太大，没有读入：\r\nF04 明细：解压后超过了 32 MB"
                             "\r\n\r\n以下单元格不是数字，没有读入（按 0 计）：\r\nF01!C1：见附注\r\n")
                  + cut
                  + QStringLiteral("\r\nF01!C3：见附注\r\nF01!C4：见附注\r\nF01!C5：见附注\r\n……另有35个单元格"
                                   "\r\n\r\n以下单元格的金额超出了允许的范围（绝对值应小于10,000,000,000,000），没有读入（按 0 计）："
                                   "\r\nF01!D1：1E+13\r\nF01!D2：1E+14\r\nF01!D3：1E+15"));
    const QString details = result.Details();
    EXPECT_TRUE(details.contains(QStringLiteral("\n") + result.Skipped.join(u'\n') + QStringLiteral("\n\n"))) << details.toStdString();
    EXPECT_FALSE(details.contains(u'\r'));
}

// --- the .xls reader -------------------------------------------------------------------------------

// An embedded chart is a substream of its own among a sheet's records, from its BOF to its EOF, and
// caches its series as cell records, the point as the row and the series as the column: none of
// them is a cell of the sheet, and the sheet's records go on after it. The balance sheet with a
// chart of its amounts after line 26, cached over A1:B104, reads cell for cell as the same sheet
// without it.
TEST(FgnWorkbookReader, AnEmbeddedChartsCachedSeriesAreNoCellsOfTheSheet)
{
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(QStringLiteral(FGN2004_WORKBOOKS "/chart.xls"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 2);
    const auto cells = [](const TWorkbookSheet& sheet) {
        QStringList list;
        for (const TWorkbookSheet::TCell& cell : sheet.Cells())
            list << TWorkbookSheet::CellName(TWorkbookSheet::ColOf(cell.Key), TWorkbookSheet::RowOf(cell.Key)) + u'=' + sheet.Text(cell);
        return list.join(u' ').toStdString();
    };
    EXPECT_EQ(cells(sheets[0]), cells(sheets[1]));
    EXPECT_EQ(sheets[0].CellText(1, 4), QStringLiteral("1"));
    EXPECT_EQ(sheets[0].CellText(7, 55), QStringLiteral("10400.5")) << "line 104's 年末数, after the chart";
}

// --- the workbook reader's bounds on the XML of a package ------------------------------------------

namespace {

const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray PackageRelations = "http://schemas.openxmlformats.org/package/2006/relationships";

// " a0="" a1="" ..." for `count` attributes, or namespace declarations (" xmlns:p0="u0" ...").
QByteArray Attributes(int count, const char* name = "a", const char* value = "")
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray(" ") + name + QByteArray::number(i) + "=\"" + value + QByteArray::number(i) + "\"";
    return text;
}
QByteArray Declarations(int count) { return Attributes(count, "xmlns:p", "urn:"); }

// The sheet part of a package of one sheet "FF01" whose cell A1 holds 7: `rowAttributes` on its row,
// `after` after its rows, `before` before its root.
QByteArray SheetXml(const QByteArray& rowAttributes = {}, const QByteArray& after = {}, const QByteArray& before = {})
{
    return before + "<worksheet xmlns=\"" + Main + "\"><sheetData><row r=\"1\"" + rowAttributes
           + "><c r=\"A1\"><v>7</v></c></row></sheetData>" + after + "</worksheet>";
}

QByteArray Encoded(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// The package of that sheet part as an .xlsx in `folder`: the package's relationships `rels` (the
// workbook's by default), the sheet named by the relationship's `target`, and `more` empty parts
// besides its four; `sheetEntry` is the workbook's entry of the sheet.
QString PackageFile(const QTemporaryDir& folder, const QByteArray& sheet, const QByteArray& target = "worksheets/sheet1.xml",
                    const QByteArray& rels = {}, int more = 0,
                    const QByteArray& sheetEntry = "<sheet name=\"FF01\" sheetId=\"1\" r:id=\"rId1\"/>")
{
    QList<TZipMemoryEntry> entries{
        {QStringLiteral("_rels/.rels"),
         rels.isEmpty() ? "<Relationships xmlns=\"" + PackageRelations + "\"><Relationship Id=\"rId1\" Type=\"" + Relations
                              + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"
                        : rels},
        {QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations + "\"><sheets>" + sheetEntry
                                                + "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationships xmlns=\"" + PackageRelations + "\"><Relationship Id=\"rId1\" Type=\""
                                                           + Relations + "/worksheet\" Target=\"" + target + "\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
    };
    for (int i = 0; i < more; ++i)
        entries.append({QStringLiteral("xl/media/empty%1.bin").arg(i), QByteArray()});
    QString error;
    const QByteArray bytes = ZipArchiveBytes(entries, TZipNames::Utf8, QDateTime(QDate(2008, 1, 1), QTime(0, 0)), {}, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    const QString file = folder.filePath(QStringLiteral("package.xlsx"));
    WriteWholeFile(file, bytes);
    return file;
}

// What the reader makes of the file: the text of the first sheet's A1, or why it refused it.
std::string ReadA1(const QString& file)
{
    QList<TWorkbookSheet> sheets;
    QString error;
    if (!ReadExcelWorkbook(file, &sheets, &error))
        return error.toStdString();
    return sheets.isEmpty() ? "no sheet" : sheets.first().CellText(0, 0).toStdString();
}

}  // namespace

// The XML of every part is scanned before the XML reader meets it, and a part is refused at the
// first start tag of more than 128 attributes (namespace declarations included), at the 65th
// namespace declaration in scope, at the 65th level of nesting, at a DTD and at the 4,097th name
// different from the others (an element's, an attribute's, a namespace's, a processing
// instruction's target); each bound holds at its edge, and what only looks like markup (in a
// comment, a CDATA section, a processing instruction or a quoted value) counts for nothing. The
// bytes of a value are not bounded: a conditional format over many separate cells lists them all
// in one. Elements are known by their local names whatever their prefixes, and attributes of one
// local name under several prefixes are read however long the namespaces' names.
TEST(FgnWorkbookReader, EachBoundOfAPartsXmlHoldsAtItsEdge)
{
    const QString attributes = QStringLiteral("工作表“FF01”：XML 元素的属性超过了 128 个，超出了允许的数目");
    const QString namespaces = QStringLiteral("工作表“FF01”：XML 中同时有效的命名空间声明超过了 64 个，超出了允许的数目");
    const QString deep = QStringLiteral("工作表“FF01”：XML 元素嵌套超过了 64 层，超出了允许的深度");
    const QString dtd = QStringLiteral("工作表“FF01”：XML 中有文档类型定义（DTD），这不是工作簿会有的内容");
    const QString names = QStringLiteral("工作表“FF01”：XML 中不同的名称超过了 4096 个，超出了允许的数目");
    // `count` empty elements of names of their own; the sheet around them has 8 (worksheet, its
    // xmlns and namespace, sheetData, row, r, c, v).
    const auto distinct = [](int count) {
        QByteArray elements;
        for (int i = 0; i < count; ++i)
            elements += "<e" + QByteArray::number(i) + "/>";
        return elements;
    };
    // A row's start tag of exactly `bytes` bytes: <row r="1" a="xxx...">.
    const auto rowOf = [](int bytes) { return " a=\"" + QByteArray(bytes - int(qstrlen("<row r=\"1\" a=\"\">")), 'x') + "\""; };
    const auto nested = [](int levels, const QByteArray& innermost = {}) {
        return QByteArray("<x>").repeated(levels) + innermost + QByteArray("</x>").repeated(levels);
    };
    // Every other cell of 90 rows, each an area of its own: 18,000 areas, as openpyxl writes them.
    QByteArray areas;
    for (int row = 1; row <= 90; ++row)
        for (int col = 0; col < 200; ++col)
            areas += (areas.isEmpty() ? "" : " ") + TWorkbookSheet::CellName(2 * col + 1, row).toLatin1();
    // Two namespaces whose names of 65,400 characters differ in their last one, and a leaf of
    // attributes of the same local names under both prefixes.
    const QByteArray uri = QByteArray(65399, 'u');
    QByteArray leaf = "<e";
    for (const char* local : {"a", "b", "c"})
        leaf += QByteArray(" p:") + local + "=\"\" q:" + local + "=\"\" " + local + "=\"\"";
    leaf += "/>";
    const QByteArray prefixed = "<x:worksheet xmlns:x=\"" + Main + "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c>"
                                "</x:row></x:sheetData></x:worksheet>";
    const struct {
        const char* What;
        QByteArray Sheet;
        QString Read;  // A1's text, or the reason
    } cases[] = {
        {"128 attributes", SheetXml(Attributes(127)), "7"},
        {"129", SheetXml(Attributes(128)), attributes},
        {"128 counting the namespace declarations", SheetXml(Attributes(64) + Declarations(63)), "7"},
        {"a start tag of 4 MB", SheetXml(rowOf(4 << 20)), "7"},
        {"a conditional format over 18,000 separate cells",
         SheetXml({}, "<conditionalFormatting sqref=\"" + areas + "\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" "
                      "operator=\"lessThan\"><formula>0</formula></cfRule></conditionalFormatting><dataValidations count=\"1\">"
                      "<dataValidation type=\"decimal\" allowBlank=\"1\" sqref=\"" + areas + "\"><formula1>0</formula1>"
                      "</dataValidation></dataValidations>"),
         "7"},
        {"one local name under two prefixes",
         SheetXml({}, "<n xmlns:p=\"" + uri + "1\"><n xmlns:q=\"" + uri + "2\">" + leaf.repeated(100) + "</n></n>"), "7"},
        {"the elements' names prefixed", prefixed, "7"},
        {"64 declarations in scope, the root's one among them", SheetXml(Declarations(63)), "7"},
        {"65", SheetXml(Declarations(64)), namespaces},
        {"65 on an empty element", SheetXml({}, "<e" + Declarations(64) + "/>"), namespaces},
        {"declarations spaced around their '='", SheetXml(QByteArray(Declarations(64)).replace("=", " =\t")), namespaces},
        {"declarations out of scope again", SheetXml({}, "<e" + Declarations(63) + "/><e" + Declarations(63) + "></e>"), "7"},
        {"64 levels", SheetXml({}, nested(63)), "7"},
        {"65", SheetXml({}, nested(64)), deep},
        {"65 with an empty element", SheetXml({}, nested(63, "<y/>")), deep},
        {"4,096 different names", SheetXml({}, distinct(4088) + distinct(4088)), "7"},
        {"4,097", SheetXml({}, distinct(4089)), names},
        {"a processing instruction's target among them", SheetXml({}, distinct(4088) + "<?t x?>"), names},
        {"a namespace's name among them", SheetXml({}, distinct(4087) + "<e0 xmlns:q=\"urn:q\"/>"), names},
        {"a DTD", SheetXml({}, {}, "<!DOCTYPE worksheet>"), dtd},
        {"a DTD after the declaration", SheetXml({}, {}, "<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ATTLIST e a CDATA \"v\">]>"), dtd},
        {"markup that is none", SheetXml(" x=\"a>b='c' xmlns:q=\"", "<extLst><!-- <!DOCTYPE x> <e" + Attributes(200)
                                                                       + "> --><ext><![CDATA[<!DOCTYPE x><e" + Attributes(200)
                                                                       + ">]]><?pi <e" + Attributes(200) + "> ?></ext></extLst>"),
         "7"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases)
        EXPECT_EQ(ReadA1(PackageFile(folder, c.Sheet)), c.Read.toStdString()) << c.What;
}

// A package's parts are written in UTF-8 or UTF-16 (a byte order mark, or the first character's
// bytes, tells which): a part in UTF-16 is read, and a part of any other encoding, the one its bytes
// begin in or the one its declaration names, is refused, as the reader would read it in that
// encoding and never as the scan did.
TEST(FgnWorkbookReader, APartIsReadInUtf8OrUtf16AndNoOtherEncoding)
{
    using enum QStringConverter::Encoding;
    const QString notUnicode = QStringLiteral("工作表“FF01”：XML 的编码不是 UTF-8 或 UTF-16");
    const QByteArray sheet = SheetXml();
    const auto declared = [&](const char* encoding) { return "<?xml version=\"1.0\" encoding='" + QByteArray(encoding) + "'?>" + sheet; };
    QByteArray ebcdic = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    ebcdic = Encoded(ebcdic + "<?xml version=\"1.0\" encoding=\"IBM037\"?>", Utf16LE) + QStringEncoder("IBM037").encode(QString::fromUtf8(sheet));
    const struct {
        const char* What;
        QByteArray Sheet;
        QString Read;
    } cases[] = {
        {"UTF-8 declared", declared("UTF-8"), "7"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + declared("utf-8"), "7"},
        {"UTF-16 LE", Encoded(declared("UTF-16"), Utf16LE), "7"},
        {"UTF-16 BE", Encoded(declared("UTF-16"), Utf16BE), "7"},
        {"UTF-16 without a byte order mark", Encoded(declared("UTF-16"), Utf16LE).mid(2), "7"},
        {"UTF-16 without a declaration", Encoded(sheet, Utf16LE), "7"},
        {"UTF-16 without a byte order mark, a blank first", Encoded(" " + SheetXml({}, QByteArray("<e/>").repeated(64)), Utf16LE).mid(2),
         QStringLiteral("工作表“FF01”不是正确的 XML：Start tag expected, '<' not found")},
        {"Latin-1 declared", declared("ISO-8859-1"), notUnicode},
        {"UTF-16 declared of UTF-8 bytes", declared("UTF-16"), notUnicode},
        {"a second encoding declared", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"IBM037\"?>" + sheet, notUnicode},
        {"an encoding that is not named", "<?xml version=\"1.0\" encoding=UTF-8?>" + sheet, notUnicode},
        {"UTF-32", Encoded(sheet, Utf32LE), notUnicode},
        {"EBCDIC declared after a UTF-16 declaration", ebcdic, notUnicode},
    };
    QTemporaryDir folder;
    for (const auto& c : cases)
        EXPECT_EQ(ReadA1(PackageFile(folder, c.Sheet)), c.Read.toStdString()) << c.What;
}

// The package's own relationships are the first part read, and are bounded alike; a relationship's
// target resolves "." and ".." however many segments it has, and a package of 16,384 parts is read
// where one more is refused, also when its comment holds a copy of its end record (libzip reads
// the directory twice, and opens a package of its parts). A sheet's relationship is named under
// whatever prefix the workbook gives the relationships' namespace.
TEST(FgnWorkbookReader, TheRelationshipsAndThePartsOfAPackageAreBoundedAlike)
{
    const QByteArray rels = "<Relationships xmlns=\"" + PackageRelations + "\"><Relationship" + Attributes(125) + " Id=\"rId1\" Type=\""
                            + Relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QTemporaryDir folder;
    const QByteArray sheet = SheetXml();
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", rels)), "7") << "128 attributes";
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", QByteArray(rels).replace(" Id=", " a=\"\" Id="))),
              "“_rels/.rels”：XML 元素的属性超过了 128 个，超出了允许的数目");
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, QByteArray("a/./b/../../").repeated(5000) + "worksheets/sheet1.xml")), "7");
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "/xl/media/../worksheets/sheet1.xml")), "7") << "absolute";
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", {}, 16384 - 4)), "7");
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", {}, 16385 - 4)), "工作簿的组成部分超过了 16384 个");

    const QString file = PackageFile(folder, sheet, "worksheets/sheet1.xml", {}, 16384 - 4);
    const QByteArray bytes = ReadWholeFile(file);
    const QByteArray end = bytes.right(22);
    ASSERT_TRUE(end.startsWith("PK\x05\x06"));
    WriteWholeFile(file, bytes.chopped(2) + QByteArray("\x16\x00", 2) + end);
    EXPECT_EQ(ReadA1(file), "7") << "a copy of the end record in the comment";

    const QByteArray other = "<sheet xmlns:o=\"" + Relations + "\" name=\"FF01\" sheetId=\"1\" o:id=\"rId1\"/>";
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", {}, 0, other)), "7") << "o:id";
    EXPECT_EQ(ReadA1(PackageFile(folder, sheet, "worksheets/sheet1.xml", {}, 0, QByteArray(other).replace("o:id", "id"))), "no sheet")
        << "an id of no namespace";
}

// --- the style dialog and the change of style ---------------------------------------------------

TEST(FgnStatementStyle, TheDialogOffersTheFourSetsAndAnswersTheChoice)
{
    const struct {
        int Current;
        int Checked;  // -1: none preselected
        int Click;    // -1: none
        bool Ok;
        int Answer;
    } cases[] = {{1, 0, 2, true, 3}, {3, 2, -1, true, 3}, {0, -1, -1, true, 0}, {5, -1, -1, true, 0}, {2, 1, 0, false, 0}};
    for (const auto& c : cases) {
        int answer = -1;
        TModalDriver driver({[&](QWidget* window) {
            auto* dialog = qobject_cast<TfrmFinanceReportStyle*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择财务报表样式"));
            const QList<QRadioButton*> items = dialog->findChildren<QRadioButton*>();
            ASSERT_EQ(items.size(), 4);
            EXPECT_EQ(items[0]->text(), QStringLiteral("&1.非金融类财务决算报表"));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(items[i]->isChecked(), i == c.Checked) << c.Current;
            if (c.Click >= 0)
                items[c.Click]->click();
            auto* button = dialog->findChild<QPushButton*>(c.Ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"));
            ASSERT_TRUE(button && button->isEnabled());
            button->click();
        }});
        answer = SelectFinanceReportStyle(c.Current);
        EXPECT_EQ(answer, c.Answer) << c.Current;
    }
}

TEST(FgnStatementStyle, AChangeThatRemovesStatementsAsksFirst)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    ASSERT_EQ(t.Kind->GetFinancialStyle(d), 1);
    // A figure in the balance sheet; the other statements of the set are empty.
    TQvReportData* balance = t.Kind->FindReportData(d, ReportIdOfIndex(25));
    ASSERT_NE(balance, nullptr);
    balance->Report->SetFloat(balance, 0, 1, 7);
    auto choose = [](int item) {
        return [item](QWidget* window) {
            window->findChildren<QRadioButton*>()[item]->click();
            window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
    };
    {
        AutoAnswerMessages(QMessageBox::Cancel);
        ClearShownMessages();
        TModalDriver driver({choose(1)});
        t.Kind->ChangeFinancialStyle(d);
        EXPECT_EQ(t.Kind->GetFinancialStyle(d), 1) << "kept";
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("FF01  资产负债表（非金融类）"))) << ShownMessages()[0].toStdString();
        EXPECT_FALSE(ShownMessages()[0].contains(QStringLiteral("FF02"))) << "an empty statement is not named";
        EXPECT_FALSE(ShownMessages()[0].contains(QStringLiteral("FT04"))) << "AFT40 stays in every set";
    }
    {
        AutoAnswerMessages(QMessageBox::Ok);
        TModalDriver driver({choose(1)});
        t.Kind->ChangeFinancialStyle(d);
        EXPECT_EQ(t.Kind->GetFinancialStyle(d), 2);
    }
    // From 2007 on the 2007 statements stay.
    TDeclareRec* later = t.NewDecl(2007);
    ASSERT_EQ(t.Kind->GetFinancialStyle(later), 5);
    t.Kind->SetFinancialStyle(later, 1);
    EXPECT_EQ(t.Kind->GetFinancialStyle(later), 5);
    TModalDriver none({});
    t.Kind->ChangeFinancialStyle(later);
    EXPECT_EQ(none.StepsLeft(), 0);
    EXPECT_EQ(none.UnexpectedWindows(), 0) << "no dialog for a 2007 declaration";
}

// --- X4403, Shenzhen's financial data of 2005 ---------------------------------------------------

// The hundred amounts typed in column D are kept in their order, 800 bytes of doubles, and come
// back to the same cells.
TEST(FgnX4403, TheHundredAmountsAreKeptInTheirOrder)
{
    TFgnTest t;
    TDeclareRec* decl = t.NewDecl(2005);
    TQvReportData* data = t.Add(decl, QStringLiteral("X4403"));
    ASSERT_NE(data, nullptr);
    TF1Book book;
    data->Report->LoadBook(data, &book);
    EXPECT_EQ(book.TextRC(5, 2), QStringLiteral("货币资金"));
    EXPECT_EQ(book.TextRC(104, 2), QStringLiteral("年末从业人数"));
    for (int item = 1; item <= 100; ++item)
        book.SetNumberRC(item + 4, 4, item * 1000 + 0.01);
    data->Report->ReadBook(data, &book);
    const QByteArray bytes = SaveBlock(data);
    ASSERT_EQ(bytes.size(), 800);
    for (int item = 1; item <= 100; ++item)
        ASSERT_EQ(qFromLittleEndian<double>(bytes.constData() + 8 * (item - 1)), item * 1000 + 0.01) << item;
    TQvReportData* loaded = t.Add(t.NewDecl(2005), QStringLiteral("X4403"));
    LoadBlock(loaded, bytes);
    TF1Book shown;
    data->Report->LoadBook(loaded, &shown);
    EXPECT_EQ(shown.NumberRC(104, 4), 100000.01);
}
