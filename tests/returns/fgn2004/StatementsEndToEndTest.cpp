// The financial statements in the real program: the set a new return carries, a workbook read in
// with the import command, and last year's closing figures (and A04's closing cost) opening the
// next year.
#include "F1Book.h"
#include "FgnProgram.h"
#include "DrawnSheet.h"
#include "ZipEntries.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtEndian>
#include <cstring>
#include <iostream>

namespace {

const QString Statements = QStringLiteral("年度财务决算报表");
const QString FixedAssets = QStringLiteral("A04　固定资产折旧情况表");

// A new return of `year` of the Shanghai company.
void NewShanghaiReturn(TProgramRun& run, int year = 2006)
{
    NewShanghaiTaxpayer(run);
    ASSERT_TRUE(NewFgnReturn(run, year));
}

void ShowStatement(TProgramRun& run, const QString& name)
{
    run.Drive({}, [&] { run.ClickPanelEntry(Statements, name); });
    ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport()->Name, name);
}

// The captions of the buttons of each message box shown while it lives, sorted and joined by "|".
class TButtonRecorder : public QObject {
public:
    TButtonRecorder() { qApp->installEventFilter(this); }
    QStringList Captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr) {
            QStringList texts;
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            texts.sort();
            Captions << texts.join(u'|');
        }
        return false;
    }
};

// The sheet row of line `line` of a statement whose numbers stand in column B.
int RowOfLine(const TF1Book* book, int line)
{
    for (int row = 1; row <= book->MaxRow(); ++row)
        if (book->TextRC(row, 2) == QString::number(line))
            return row;
    return 0;
}

const QString Workbooks = QStringLiteral(FGN2004_WORKBOOKS "/");
const QString ImportTitle = QStringLiteral("请选择需要读入的Excel文件");

// The import as the user runs it: Ctrl+T on the grid, the workbook chosen in the file dialog, the
// question answered with Yes (all statements). The last message it showed, with its kind.
QString Import(TProgramRun& run, const QString& file)
{
    ClearShownMessages();
    PressOnGrid(run, "Ctrl+T", {ChooseFileIn(ImportTitle, Workbooks + file)});
    const QStringList shown = ShownMessagesWithKind();
    return shown.isEmpty() ? QString() : shown.constLast();
}

}  // namespace

TEST_F(FgnEndToEnd, AWorkbookFillsTheStatementsAndTheNextYearOpensWithLastYearsClosingFigures)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const QString workbook = QStringLiteral(FGN2004_WORKBOOKS "/excel.xlsx");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        const QStringList names = run.ReportNames();
        EXPECT_TRUE(names.contains(balance) && names.contains(QStringLiteral("FT04  财务指标补充资料表"))) << "non-financial: style 1";
        EXPECT_FALSE(names.contains(QStringLiteral("FY01  资产负债表（银行类）")));
        EXPECT_FALSE(names.contains(QStringLiteral("F01 资产负债表")));

        ShowStatement(run, balance);
        ClearShownMessages();
        TButtonRecorder buttons;
        PressOnGrid(run, "Ctrl+T", {ChooseFileIn(QStringLiteral("请选择需要读入的Excel文件"), workbook)});
        const QString shown = ShownMessages().join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("成功导入以下报表数据\r\n") + balance + QStringLiteral("\r\n") + income))
            << shown.toStdString();
        // The question names its buttons as they read: 〔是〕, 〔否〕 and 〔放弃〕.
        ASSERT_TRUE(ShownMessages().value(0).contains(QStringLiteral("选择〔放弃〕将取消当前操作。"))) << shown.toStdString();
        EXPECT_EQ(buttons.Captions.value(0), QStringLiteral("否(&N)|放弃(&C)|是(&Y)"));
        EXPECT_TRUE(shown.contains(QStringLiteral("FF01 资产负债表!D6：见附注"))) << "the cell left out is named";
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1234.56) << "line 1, \"1,234.56\"";
        EXPECT_EQ(run.Book()->NumberRC(5, 4), 100.5);
        EXPECT_EQ(run.Book()->NumberRC(5, 7), 5300.25) << "line 53 in the right block";
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << "line 104";
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ShowStatement(run, income);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1000.75) << "the income statement's own line 1";
        EXPECT_EQ(run.Book()->NumberRC(5, 7), 33000.75) << "line 33";
        ShowStatement(run, balance);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1234.56) << "kept when saved";
        run.CloseTab();

        // The 2007 statements: the closing balance of 2007 is the opening balance of 2008.
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        EXPECT_FALSE(run.ReportNames().contains(balance)) << "from 2007 on the 2007 forms";
        ShowStatement(run, QStringLiteral("F01 资产负债表"));
        const int row = RowOfLine(run.Book(), 1);
        ASSERT_GT(row, 0);
        run.TypeIntoCell(row, 3, QStringLiteral("8765.43"));
        EXPECT_EQ(run.Book()->NumberRC(row, 3), 8765.43);
        // A04: opening cost 1000 and additions 200 close the year at 1200.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FixedAssets); });
        run.TypeIntoCell(7, 3, QStringLiteral("1000"));
        run.TypeIntoCell(7, 4, QStringLiteral("200"));
        EXPECT_EQ(run.Book()->NumberRC(7, 6), 1200);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(NewFgnReturn(run, 2008));
        ShowStatement(run, QStringLiteral("F01 资产负债表"));
        EXPECT_EQ(run.Book()->NumberRC(row, 4), 8765.43) << "last year's closing balance opens the year";
        EXPECT_EQ(run.Book()->NumberRC(row, 3), 0);
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FixedAssets); });
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 1200) << "A04's closing cost opens the year";
        EXPECT_EQ(run.Book()->NumberRC(7, 4), 0);
        run.CloseTab();
    }), ExitNormal);
}

// Workbooks as Excel, WPS, openpyxl and Excel 97 save them each fill their statements; a workbook
// whose amounts cannot be read, a damaged one and one that inflates to more than it states are
// refused with the reason, and what the return holds stays as it was.
TEST_F(FgnEndToEnd, WorkbooksOfEveryShapeImportAndTheOnesThatCannotBeReadSayWhy)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const QString segments = QStringLiteral("FF0201分部报表（业务分部）");
    const QString imported = QStringLiteral("info: 成功导入以下报表数据\r\n");
    const QString skipped = QStringLiteral("\r\n\r\n以下单元格不是数字，没有读入（按 0 计）：\r\n");
    const QString unread = QStringLiteral("warning: 这个 Excel 文件不能读入：\r\n");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, balance);

        // Excel's layout, a number far out at IV65536 and XFD1048576 besides.
        EXPECT_EQ(Import(run, QStringLiteral("excel.xlsx")),
                  imported + balance + QStringLiteral("\r\n") + income + skipped + QStringLiteral("FF01 资产负债表!D6：见附注"));
        EXPECT_EQ(run.Book()->DisplayTextRC(5, 3), QStringLiteral("1,234.56"));
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << "line 104";

        // A conditional format and a data validation over 18,000 separate cells, each one start
        // tag of some 100 KB that lists them all, as openpyxl writes them.
        EXPECT_EQ(Import(run, QStringLiteral("formats.xlsx")), imported + balance);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25);
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << "line 104";

        // openpyxl: absolute part names, line numbers and amounts as inline texts, formulas
        // without results, the segments' marker inline.
        EXPECT_EQ(Import(run, QStringLiteral("openpyxl.xlsx")),
                  imported + balance + QStringLiteral("\r\n") + segments + skipped
                      + QStringLiteral("FF01 资产负债表!D6：见附注\r\nFF01 资产负债表!C20：公式没有保存计算结果\r\n"
                                       "FF01 资产负债表!D20：公式没有保存计算结果"));
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 300.25) << "line 3 as inline texts";
        EXPECT_EQ(run.Book()->NumberRC(14, 4), 1000.5) << "line 10, its number an inline text";
        ShowStatement(run, segments);
        EXPECT_EQ(run.Book()->NumberRC(7, 2), 100);
        EXPECT_EQ(run.Book()->NumberRC(32, 11), 2609);

        // Excel 97: the balance sheet's amounts as runs of numbers (MULRK records), line 4's 年末数 a
        // formula whose text result goes on past its record (named by its beginning and end); every
        // amount of the income statement a formula with its result, its line numbers texts at the
        // end of the shared strings.
        ShowStatement(run, balance);
        EXPECT_EQ(Import(run, QStringLiteral("excel97.xls")),
                  imported + balance + QStringLiteral("\r\n") + income + skipped
                      + QStringLiteral("FF01 资产负债表!D6：见附注\r\nFF01 资产负债表!D8：see note see not…e note see note"));
        EXPECT_EQ(run.Book()->NumberRC(7, 4), 300.5) << "line 3's closing balance, the last number of its run";
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << "line 104's";
        ShowStatement(run, income);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1000.75);
        EXPECT_EQ(run.Book()->NumberRC(36, 8), 64000.25) << "line 64";
        PressOnGrid(run, "Ctrl+S");
        ASSERT_EQ(run.OpenDecl()->Modified, 0);

        // A file whose directory entry states a name far beyond its field reads as it is.
        EXPECT_EQ(Import(run, QStringLiteral("damaged.xls")).left(imported.size() + balance.size()), imported + balance);
        PressOnGrid(run, "Ctrl+S");

        // Refused, each with its reason; nothing changes. A package of two parts whose names differ
        // only in letter case, and a compound file whose chain of sectors loops, are damaged.
        const struct {
            const char* File;
            QString Reason;
        } refused[] = {
            // An entry longer than two lines of the box is shortened in what it names, not in why.
            {"formulas.xlsx", QStringLiteral("warning: 以下报表没有导入：\r\n") + income
                                  + QStringLiteral("（…：找到了行次，但 C、D、G、H 列的金额都没有读到")},
            {"truncated.xlsx", QStringLiteral("：文件已损坏，不是完整的 Excel 工作簿")},
            {"duplicate.xlsx", QStringLiteral("：文件已损坏，不是完整的 Excel 工作簿：其中有两个部分都名为“XL/Worksheets/Sheet1.xml”")},
            {"loop.xls", QStringLiteral("：文件已损坏，不是完整的 Excel 工作簿")},
            {"bomb.xlsx", QStringLiteral("：工作表“FF01”：xl/worksheets/sheet1.xml: 工作簿的各部分解压后共超过了 32 MB，超出了允许的大小")},
            {"encrypted.xlsx", QStringLiteral("：工作簿设置了打开密码，请在 Excel 中取消密码后另存，再导入。")},
        };
        for (const auto& r : refused) {
            const QString file = QLatin1String(r.File);
            const QString shown = Import(run, file);
            // A file that cannot be read says so first, the file and its reason after.
            if (r.Reason.startsWith(u'：'))
                EXPECT_EQ(shown, unread + Workbooks + file + r.Reason);
            else
                EXPECT_EQ(shown, r.Reason);
            EXPECT_EQ(run.OpenDecl()->Modified, 0) << r.File;
            EXPECT_EQ(run.Book()->NumberRC(5, 3), 1000.75) << r.File;
        }
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// The statements as the forms' tables give them: code, report ordinal, name; the sets of the style
// dialog (1 to 4) and of the 2007 forms (5).
struct TStatementRow {
    const char* Code;
    int Ordinal;
    const char16_t* Name;
    int Style;
};
const TStatementRow StatementRows[] = {
    {"AFF10", 25, u"FF01  资产负债表（非金融类）", 1},
    {"AFF11", 26, u"FF0101资产减值准备明细表（非金融类）", 1},
    {"AFF12", 27, u"FF0102所有者权益（或股东权益）增减变动表（非金融类）", 1},
    {"AFF13", 28, u"FF0103应交增值税明细表（非金融类）", 1},
    {"AFF20", 29, u"FF02  利润及利润分配表（非金融类）", 1},
    {"AFF21", 30, u"FF0201分部报表（业务分部）", 1},
    {"AFF22", 31, u"FF0202分部报表（地区分部）", 1},
    {"AFY10", 32, u"FY01  资产负债表（银行类）", 2},
    {"AFY11", 33, u"FY0101资产减值准备（呆账准备）明细表（银行类）", 2},
    {"AFY12", 34, u"FY0102所有者权益（或股东权益）增减变动表（银行类）", 2},
    {"AFY20", 35, u"FY02  利润及利润分配表（银行类）", 2},
    {"AFZ10", 36, u"FZ01  资产负债表（证券类）", 3},
    {"AFZ11", 37, u"FZ0101资产减值准备明细表（证券类）", 3},
    {"AFZ12", 38, u"FZ0102所有者权益（或股东权益）增减变动表（证券类）", 3},
    {"AFZ20", 39, u"FZ02  利润及利润分配表（证券类）", 3},
    {"AFB10", 40, u"FB01  资产负债表（保险类）", 4},
    {"AFB11", 41, u"FB0101资产减值准备明细表（保险类）", 4},
    {"AFB12", 42, u"FB0102所有者权益（或股东权益）增减变动表（保险类）", 4},
    {"AFB20", 43, u"FB02  利润及利润分配表（保险类）", 4},
    {"AFT30", 44, u"FT03  现金流量表", 1},
    {"AFT40", 45, u"FT04  财务指标补充资料表", 0},  // in each of the sets 1 to 4
    {"AFF01", 72, u"F01 资产负债表", 5},
    {"AFF02", 73, u"F02 利润表", 5},
    {"AFF03", 74, u"F03 现金流量表", 5},
    {"AFF04", 75, u"F04 所有者权益变动表", 5},
    {"AFFF1", 76, u"FF1 应上交应弥补款项表", 5},
    {"AFFF2", 77, u"FF2 资产减值准备情况表", 5},
    {"AFFF3", 78, u"FF3 基本情况表", 5},
    {"AFFF4", 79, u"FF4 企业办社会职能情况表", 5},
};

QList<const TStatementRow*> StatementsOfStyle(int style)
{
    QList<const TStatementRow*> rows;
    for (const TStatementRow& row : StatementRows)
        if (row.Style == style || (row.Style == 0 && style <= 4))
            rows.append(&row);
    return rows;
}

// What statements.xlsx holds for amount column k of line `line` of the statement of that ordinal.
double Planted(int ordinal, int line, int k) { return ordinal * 100000.0 + line * 100 + k + 0.25; }

// The lines of a statement as its line list names them: each line, the line its row stands
// under when it prints no number of its own (0 for the others), and the amounts of a line.
struct TListedLines {
    QList<std::pair<int, int>> Lines;
    int Cols = 0;
    QString FirstCaption;
};
TListedLines ListedLines(const QString& code)
{
    QFile file(QStringLiteral(FGN2004_STATEMENT_LINES "/") + code + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
    TListedLines listed;
    int last = 0;
    static const QRegularExpression numbered(QStringLiteral("^(x?)(\\d+)(?: (.*))?$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (text.startsWith(QLatin1String("columns ")))
            listed.Cols = int(text.mid(8).split(u'|').size());
        const QRegularExpressionMatch m = numbered.match(text);
        if (!m.hasMatch())
            continue;
        const int line = m.captured(2).toInt();
        if (listed.Lines.isEmpty())
            listed.FirstCaption = m.captured(3).trimmed();
        listed.Lines.append({line, m.captured(1).isEmpty() ? 0 : last});
        if (m.captured(1).isEmpty())
            last = line;
    }
    return listed;
}

// Where the shown grid puts each listed line: the row whose 行次 column shows its number (the
// columns headed 行次 in row 4), the amounts right of it; a line without a number of its own in the
// row under the line it follows; a segment statement's lines from the row of its first caption
// down, amounts from column B. Fails the test for a line the grid does not show.
QHash<int, QPoint> ShownLines(const TF1Book* book, const TListedLines& listed)
{
    QHash<int, QPoint> at;  // line -> (column of its first amount, row)
    QList<int> numberColumns;
    for (int col = 1; col <= book->MaxCol(); ++col)
        if (book->TextRC(4, col) == QStringLiteral("行次"))
            numberColumns.append(col);
    for (int row = 5; row <= book->MaxRow(); ++row) {
        for (const int col : std::as_const(numberColumns))
            if (const int line = book->TextRC(row, col).toInt(); line > 0 && !at.contains(line))
                at.insert(line, QPoint(col + 1, row));
        if (numberColumns.isEmpty() && book->TextRC(row, 1) == listed.FirstCaption)
            for (const auto& [line, under] : listed.Lines)
                at.insert(line, QPoint(2, row + line - 1));
    }
    for (const auto& [line, under] : listed.Lines)
        if (under > 0 && at.contains(under))
            at.insert(line, at.value(under) + QPoint(0, 1));
    return at;
}

// The amounts the declaration data file of an archive (the filing package or a backup) keeps for
// the statement of that ordinal: the block's values, line after line.
std::vector<double> StoredAmounts(const QString& archive, int ordinal)
{
    QByteArray data;
    for (const QString& name : ZipEntries(archive))
        if (name.endsWith(QLatin1String(".etf")))
            data = ZipEntry(archive, name);
    const std::int32_t id = 0x20040000 + ordinal - 1;
    for (qsizetype at = 128; at + 8 <= data.size();) {
        const std::int32_t blockId = qFromLittleEndian<std::int32_t>(data.constData() + at);
        const std::int32_t length = qFromLittleEndian<std::int32_t>(data.constData() + at + 4);
        if (length < 0 || at + 8 + length > data.size())
            break;
        if (blockId == id && length >= 8) {
            std::vector<double> values((length - 8) / 8);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = qFromLittleEndian<double>(data.constData() + at + 16 + 8 * qsizetype(i));
            return values;
        }
        at += 8 + length;
    }
    ADD_FAILURE() << "no block of ordinal " << ordinal << " in " << archive.toStdString();
    return {};
}

// Every listed line of every statement of a set, after statements.xlsx was imported: shown on
// its own line with the amount planted for it (a total the sheet computes shows its formula's
// result), and kept so in the data file of `archive`.
void ExpectEveryLineOnItsOwnLine(TProgramRun& run, const QList<const TStatementRow*>& statements, const QString& archive)
{
    for (const TStatementRow* statement : statements) {
        const QString code = QLatin1String(statement->Code);
        SCOPED_TRACE(code.toStdString());
        ShowStatement(run, QString::fromUtf16(statement->Name));
        const TListedLines listed = ListedLines(code);
        const QHash<int, QPoint> shown = ShownLines(run.Book(), listed);
        const std::vector<double> stored = StoredAmounts(archive, statement->Ordinal);
        int planted = 0;
        for (const auto& [line, under] : listed.Lines) {
            ASSERT_TRUE(shown.contains(line)) << "line " << line << " is not on the grid";
            const QPoint cell = shown.value(line);
            for (int k = 0; k < (under > 0 ? 1 : listed.Cols); ++k) {
                const int row = cell.y();
                const int col = cell.x() + k;
                const std::size_t index = std::size_t(line - 1) * listed.Cols + k;
                ASSERT_LT(index, stored.size()) << line;
                if (!run.Book()->FormulaRC(row, col).isEmpty()) {
                    EXPECT_EQ(stored[index], run.Book()->NumberRC(row, col)) << "total, line " << line << " column " << k;
                    continue;
                }
                const QString text = run.Book()->DisplayTextRC(row, col);
                EXPECT_EQ(QString(text).remove(u',').toDouble(), Planted(statement->Ordinal, line, k))
                    << "line " << line << " column " << k << " shows " << text.toStdString();
                EXPECT_EQ(stored[index], Planted(statement->Ordinal, line, k)) << "line " << line << " column " << k;
                ++planted;
            }
        }
        EXPECT_GT(planted, 0);
    }
}

// The statements shown in the order the import lists them.
QString ImportedNames(const QList<const TStatementRow*>& statements)
{
    QStringList names;
    for (const TStatementRow* statement : statements)
        names.append(QString::fromUtf16(statement->Name));
    return names.join(QStringLiteral("\r\n"));
}

}  // namespace

// statements.xlsx plants a distinct amount on every line of every statement: each set of
// statements imports it whole, and every amount lands on its own line, on the grid and in the
// data file the return files (AFB12's line 60 in the row under its line 13, the segments under
// their first caption).
TEST_F(FgnEndToEnd, EveryLineOfEveryStatementLandsOnItsOwnLineOnTheGridAndInTheFiledFile)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        for (int style = 1; style <= 4; ++style) {
            SCOPED_TRACE(style);
            const QList<const TStatementRow*> statements = StatementsOfStyle(style);
            if (style > 1) {
                // The set chosen in the style dialog from the statement's toolbar; the question
                // before the other set's statements go answered with OK.
                AutoAnswerMessages(QMessageBox::Ok);
                ClickReportButton(run, QStringLiteral("重新选择财务报表样式"), {[style](QWidget* window) {
                                      const QList<QRadioButton*> items = window->findChildren<QRadioButton*>();
                                      ASSERT_EQ(items.size(), 4);
                                      items[style - 1]->click();
                                      ConfirmDialog(window);
                                  }});
                AutoAnswerMessages(QMessageBox::Yes);
            }
            ShowStatement(run, QString::fromUtf16(statements.first()->Name));
            EXPECT_EQ(Import(run, QStringLiteral("statements.xlsx")),
                      QStringLiteral("info: 成功导入以下报表数据\r\n") + ImportedNames(statements));
            // Sets 1 to 3 are read from a backup, the last one from the filing package: the same
            // data file.
            const QString archive = FilePath(QStringLiteral("style%1.zip").arg(style));
            if (style < 4)
                PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), archive)});
            else
                PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), archive)});
            ASSERT_TRUE(QFile::exists(archive));
            ExpectEveryLineOnItsOwnLine(run, statements, archive);
        }
        run.CloseTab();

        ASSERT_TRUE(NewFgnReturn(run, 2007));
        const QList<const TStatementRow*> statements = StatementsOfStyle(5);
        ShowStatement(run, QString::fromUtf16(statements.first()->Name));
        EXPECT_EQ(Import(run, QStringLiteral("statements.xlsx")), QStringLiteral("info: 成功导入以下报表数据\r\n") + ImportedNames(statements));
        const QString archive = FilePath(QStringLiteral("2007.zip"));
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), archive)});
        ASSERT_TRUE(QFile::exists(archive));
        ExpectEveryLineOnItsOwnLine(run, statements, archive);
        run.CloseTab();
    }), ExitNormal);
}

// xlsxwriter and xlwt write what a spreadsheet program shows only after it computes: every formula
// saved with 0 (xlsxwriter, asking for a full calculation on load) or an empty text (xlwt). Such
// results are named, as formulas saved without one. The amounts a cell takes keep every digit
// their doubles hold, on the grid and in the data file, up to the largest, 9,999,999,999,999.99;
// from 10^13 on, what a cell refuses when it is typed, an amount is named and not taken, a number
// as a text. xlsxwriter's escape of a carriage return is read as one.
TEST_F(FgnEndToEnd, AmountsACellTakesKeepEveryDigitLargerOnesAndFormulasTheirWriterNeverComputedAreNamed)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        for (const char* file : {"xlsxwriter.xlsx", "xlwt.xls"}) {
            SCOPED_TRACE(file);
            ShowStatement(run, balance);
            run.TypeIntoCell(5, 4, QStringLiteral("8765.43"));
            EXPECT_EQ(Import(run, QLatin1String(file)),
                      QStringLiteral("info: 成功导入以下报表数据\r\n") + balance
                          + QStringLiteral("\r\n\r\n以下单元格不是数字，没有读入（按 0 计）：\r\n"
                                           "FF01 资产负债表!C20：公式没有保存计算结果\r\nFF01 资产负债表!D20：公式没有保存计算结果"
                                           "\r\n\r\n以下单元格的金额超出了允许的范围（绝对值应小于10,000,000,000,000），没有读入（按 0 计）：\r\n"
                                           "FF01 资产负债表!D5：1E+13\r\nFF01 资产负债表!C6：-10,000,000,000,000.00"));
            EXPECT_EQ(run.Book()->DisplayTextRC(5, 3), QStringLiteral("9,999,999,999,999.99"));
            EXPECT_EQ(run.Book()->NumberRC(5, 4), 0) << "10^13, and what was typed there is gone";
            EXPECT_EQ(run.Book()->NumberRC(6, 3), 0);
            EXPECT_EQ(run.Book()->NumberRC(7, 3), 2000.5) << "\"2,000.50\" and a carriage return";
            const QString archive = FilePath(QStringLiteral("%1.zip").arg(QLatin1String(file)));
            PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), archive)});
            const std::vector<double> stored = StoredAmounts(archive, 25);
            ASSERT_GE(stored.size(), 5u);
            EXPECT_EQ(stored[0], 9999999999999.99);
            EXPECT_EQ(stored[1], 0);
            EXPECT_EQ(stored[2], 0);
            EXPECT_EQ(stored[4], 2000.5);
        }
        run.CloseTab();
    }), ExitNormal);
}

// Excel 97 records: a text that a CONTINUE record cuts in the middle of a character, in the shared
// strings or in a formula's STRING record, names its cell as damaged, and so do the cells of the
// shared strings lost after it: no part of a text is ever taken as an amount ("12345678" read up
// to the cut would be 123). A workbook its program computed saves ="" and =IF(B9=0,"",B9) with the
// empty text as their result: such a cell is empty, as in an .xlsx, and a statement whose every
// amount is one is read as empty.
TEST_F(FgnEndToEnd, AnXlsTextCutInACharacterIsNamedAsDamagedAndTheEmptyTextOfAComputedWorkbookIsEmpty)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, balance);
        const QString damaged = QStringLiteral("：文件中的这个单元格已损坏");
        EXPECT_EQ(Import(run, QStringLiteral("continue.xls")),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + balance + QStringLiteral("\r\n\r\n以下单元格不是数字，没有读入（按 0 计）：\r\n")
                      + QStringLiteral("FF01 资产负债表!D5") + damaged + QStringLiteral("\r\nFF01 资产负债表!D6") + damaged
                      + QStringLiteral("\r\nFF01 资产负债表!C7") + damaged);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1234.56) << "a shared string before the cut";
        EXPECT_EQ(run.Book()->NumberRC(5, 4), 0);
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 0) << "the formula's text cut at its fourth character";
        EXPECT_EQ(run.Book()->NumberRC(8, 3), 400.25);

        ShowStatement(run, income);
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        ShowStatement(run, balance);
        run.TypeIntoCell(9, 3, QStringLiteral("8765.43"));
        // The income statement's sheet shows every amount as the empty text: blank cells, no
        // amount to import, so the statement keeps what it holds.
        const QString blank = QStringLiteral("：找到了行次，但 C、D、G、H 列都没有金额");
        const QString both = Import(run, QStringLiteral("empty-texts.xls"));
        EXPECT_TRUE(both.startsWith(QStringLiteral("info: 成功导入以下报表数据\r\n") + balance + QStringLiteral("\r\n\r\n以下报表没有导入：\r\n")) &&
                    both.endsWith(blank))
            << both.toStdString();
        EXPECT_EQ(run.Book()->NumberRC(9, 3), 0) << "line 5, =IF(B9=0,\"\",B9)";
        EXPECT_EQ(run.Book()->NumberRC(8, 3), 400.25);
        ShowStatement(run, income);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << "every amount the empty text";

        // The income statement alone (否, only the statement shown) reads its sheet alike: whether
        // the workbook was computed is told by all of it, the balance sheet's SUM included.
        AutoAnswerMessages(QMessageBox::No);
        const QString alone = Import(run, QStringLiteral("empty-texts.xls"));
        EXPECT_TRUE(alone.startsWith(QStringLiteral("warning: 以下报表没有导入：\r\n")) && alone.endsWith(blank)) << alone.toStdString();
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43);
        run.CloseTab();
    }), ExitNormal);
}

// A package whose balance sheet holds its amounts as shared strings, and which lost them (the part
// or its relationship) or holds none: no amount is read, and the statement keeps what was typed.
// A table cut short names the cells of the strings lost after it as the .xls reader names its
// damaged cells, and takes the rest. A balance sheet of Excel 97 records whose chart's substream
// is never closed, before line 104, is refused as damaged.
TEST_F(FgnEndToEnd, SharedStringsTheTableDoesNotHoldAreNamedAsDamagedAndNeverTakenAsAmounts)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString noAmount = QStringLiteral("warning: 以下报表没有导入：\r\n") + balance
                             + QStringLiteral("（FF0…：找到了行次，但 C、D、G、H 列的金额都没有读到");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, balance);
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        run.TypeIntoCell(56, 8, QStringLiteral("4321.5"));
        PressOnGrid(run, "Ctrl+S");
        const std::pair<const char*, QString> refused[] = {
            {"shared-lost.xlsx", noAmount},
            {"shared-unrelated.xlsx", noAmount},
            {"shared-empty.xlsx", noAmount},
            {"chart-open.xls", QStringLiteral("warning: 这个 Excel 文件不能读入：\r\n") + Workbooks
                                   + QStringLiteral("chart-open.xls：工作表“FF01 资产负债表”已损坏")},
        };
        for (const auto& [file, shown] : refused) {
            SCOPED_TRACE(file);
            EXPECT_EQ(Import(run, QLatin1String(file)), shown);
            EXPECT_EQ(run.OpenDecl()->Modified, 0);
            EXPECT_EQ(run.Book()->DisplayTextRC(5, 3), QStringLiteral("8,765.43"));
            EXPECT_EQ(run.Book()->DisplayTextRC(56, 8), QStringLiteral("4,321.50"));
        }

        const QString damaged = QStringLiteral("：文件中的这个单元格已损坏\r\nFF01 资产负债表!");
        EXPECT_EQ(Import(run, QStringLiteral("shared-cut.xlsx")),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + balance + QStringLiteral("\r\n\r\n以下单元格不是数字，没有读入（按 0 计）：\r\n")
                      + QStringLiteral("FF01 资产负债表!C56") + damaged + QStringLiteral("D56") + damaged + QStringLiteral("G56") + damaged
                      + QStringLiteral("H56：文件中的这个单元格已损坏"));
        EXPECT_EQ(run.Book()->DisplayTextRC(5, 3), QStringLiteral("100.25")) << "line 1";
        EXPECT_EQ(run.Book()->DisplayTextRC(55, 8), QStringLiteral("10,300.50")) << "line 103";
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 0) << "line 104, its text lost with the table's end";
        run.CloseTab();
    }), ExitNormal);
}

namespace {

const QString Balance = QStringLiteral("FF01  资产负债表（非金融类）");

// A hostile workbook of the folder "hostile" and what the import says of it: the refused file's
// reason, or (from a line break on) what the import found in it.
struct THostileWorkbook {
    const char* File;
    QString Reason;
};

// A new return whose balance sheet, shown, holds 8765.43 in line 1 and is saved; then each of the
// workbooks imported into it is refused with its reason, and what the return holds stays as it was.
void ExpectRefused(TProgramRun& run, std::initializer_list<THostileWorkbook> workbooks)
{
    NewShanghaiReturn(run);
    ShowStatement(run, Balance);
    run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
    PressOnGrid(run, "Ctrl+S");
    for (const auto& r : workbooks) {
        const QString file = QStringLiteral("hostile/") + QLatin1String(r.File);
        const QString shown = Import(run, file);
        const QString expected = r.Reason.startsWith(u'\r')
                                     ? QStringLiteral("warning: ") + r.Reason.mid(2)
                                     : QStringLiteral("warning: 这个 Excel 文件不能读入：\r\n") + Workbooks + file + r.Reason;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << r.File;
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << r.File;
    }
}

}  // namespace

// Small workbooks that once cost the reader minutes, gigabytes or its stack are refused at once
// with the limit they pass or as damaged, or read without a word of their over-long texts taken,
// and what the return holds stays as it was.
TEST_F(FgnEndToEnd, HostileWorkbooksAreRefusedWithTheirReason)
{
    const QString deep = QStringLiteral("：XML 元素嵌套超过了 64 层，超出了允许的深度");
    const QString sheets = QStringLiteral("：工作簿的工作表超过了 4096 张");
    const QString parts = QStringLiteral("：工作簿的组成部分超过了 16384 个");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        ExpectRefused(run, {
            {"strings.xlsx", QStringLiteral("：工作簿的共享文本超过了 200 万个")},
            {"cells.xlsx", QStringLiteral("：工作簿的单元格超过了 200 万个")},
            {"names.xlsx", QStringLiteral("：工作表“FF01 S1”：文件已损坏，不是完整的 Excel 工作簿")},
            {"sheets.xls", QStringLiteral("：工作表“FF01 S00001”已损坏")},
            {"many-sheets.xlsx", sheets},
            {"many-sheets.xls", sheets},
            {"many-parts.xlsx", parts},
            {"many-relationships.xlsx", parts},
            {"continues.xls", QStringLiteral("：文件已损坏，不是完整的 Excel 工作簿")},
            {"nested-value.xlsx", QStringLiteral("：工作表“FF01”") + deep},
            {"nested-inline.xlsx", QStringLiteral("：工作表“FF01”") + deep},
            {"nested-shared.xlsx", QStringLiteral("：共享文本") + deep},
            // The three sheets read hold rows without cells.
            {"four-sheets.xlsx", QStringLiteral("\r\n以下报表没有导入：\r\n") + Balance
                                     + QStringLiteral("（FF01）：工作表中找不到本表的行次\r\n"
                                                      "FF0101资产减值准备明细表（非金融类）（FF0101）：工作表中找不到本表的行次\r\n"
                                                      "FF0102所有者权益（或股东权益）增减变动表（非金融类）（FF01…：工作表中找不到本表的行次"
                                                      "\r\n\r\n以下工作表太大，没有读入：\r\nFF02：解压后与读入的其他部分共超过了 32 MB")},
            {"long-string.xlsx", QStringLiteral("\r\n以下报表没有导入：\r\n") + Balance + QStringLiteral("（FF01）：找到了行次，但 C、D 列的金额都没有读到")},
        });
        run.CloseTab();
    }), ExitNormal);
}

// The XML reader works on by itself before the import counts anything, so a part whose XML would
// keep it at it is refused at once with the reason: a start tag of 100,000 attributes in a sheet
// and in the package's own relationships (the first part read), a DTD of 20,000 attribute
// defaults, 5,800 namespace declarations in scope, 100,000 elements of names of their own, the
// first of 100,000 references to undeclared entities (the parser stops at it). So is a compound
// file whose directory, mini stream and workbook stream share their sectors, and a sheet's
// relationship whose target of 31 MB names no part of the package (the name cut to its ends). What
// the return holds stays as it was.
// A sound package whose picture happens to hold the signature of a directory entry 16,385 times
// is read, and so is one of 9,007 parts whose comment holds a copy of its end record, and the
// balance sheet beside 62 namespaces named by 65,400 characters declared around 1,000 elements of
// 124 attributes of the same two local names under every prefix, in the sheet or in the package's
// own relationships.
TEST_F(FgnEndToEnd, WhatTheReadersWouldWorkOnByThemselvesIsRefusedAndASoundPackageIsReadWhateverItsBytesHold)
{
    const QString sheet = QStringLiteral("：工作表“FF01 资产负债表”：");
    const QString attributes = QStringLiteral("XML 元素的属性超过了 128 个，超出了允许的数目");
    const QString missing = QStringLiteral("工作表“FF01 资产负债表”：文件中没有“xl/") + QStringLiteral("a/").repeated(60)
                            + QStringLiteral("worksheets/sheet1.xml”");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        ExpectRefused(run, {
            {"attributes.xlsx", sheet + attributes},
            {"rels-attributes.xlsx", QStringLiteral("：“_rels/.rels”：") + attributes},
            {"dtd.xlsx", sheet + QStringLiteral("XML 中有文档类型定义（DTD），这不是工作簿会有的内容")},
            {"namespaces.xlsx", sheet + QStringLiteral("XML 中同时有效的命名空间声明超过了 64 个，超出了允许的数目")},
            {"distinct-names.xlsx", sheet + QStringLiteral("XML 中不同的名称超过了 4096 个，超出了允许的数目")},
            {"entities.xlsx", QStringLiteral("：工作表“FF01 资产负债表”不是正确的 XML：Entity 'e0' not defined")},
            {"long-target.xlsx", u'：' + missing.first(100) + u'…' + missing.last(100)},
            {"shared-chain.xls", QStringLiteral("：文件已损坏，不是完整的 Excel 工作簿")},
        });
        EXPECT_EQ(Import(run, QStringLiteral("signatures.xlsx")), QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25);
        for (const char* file : {"end-copy.xlsx", "hostile/namespace-uris.xlsx", "hostile/rels-namespace-uris.xlsx"}) {
            run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
            EXPECT_EQ(Import(run, QLatin1String(file)), QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance) << file;
            EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25) << file;
            EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << file << ": line 104";
        }
        run.CloseTab();
    }), ExitNormal);
}

// A part cut right after a namespace's opening quote, the sound balance sheet in EBCDIC (which the
// XML parser would decode by itself) and in EBCDIC a DTD whose entities would put 10^10 characters
// into line 1 are refused at once with the reason, and what the return holds stays as it was; the
// balance sheet named "FF01 资产负债表&附注", whose part and shared strings the relationships name
// with "&amp;", imports whole, and so does the one whose part declares namespaces named by no URI
// ("http://例子.cn/表" its own). The balance sheet whose part is empty, or in UTF-16 holds its
// declaration alone, is refused saying it holds no element. The one whose cells are referred to as
// "$C$5" and " D6 " names those two as damaged and takes lines 3 and 4, referred to as "c7", "d7"
// and "".
TEST_F(FgnEndToEnd, APartsXmlIsReadAsItsCheckReadItAndItsValuesAsTheCharactersTheyStandFor)
{
    const QString sheet = QStringLiteral("：工作表“FF01 资产负债表”");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        ExpectRefused(run, {
            {"cut-namespace.xlsx", sheet + QStringLiteral("不是正确的 XML：AttValue: ' expected")},
            {"ebcdic.xlsx", sheet + QStringLiteral("：XML 的编码不是 UTF-8 或 UTF-16")},
            {"ebcdic-entities.xlsx", sheet + QStringLiteral("：XML 的编码不是 UTF-8 或 UTF-16")},
            {"empty-sheet.xlsx", sheet + QStringLiteral("不是正确的 XML：其中没有任何元素")},
            {"utf16-declaration.xlsx", sheet + QStringLiteral("不是正确的 XML：其中没有任何元素")},
        });
        for (const char* file : {"ampersand.xlsx", "namespace-names.xlsx"}) {
            run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
            EXPECT_EQ(Import(run, QLatin1String(file)), QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance) << file;
            EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25) << file;
            EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << file << ": line 104";
        }

        const QString shown = Import(run, QStringLiteral("references.xlsx"));
        for (const char* cell : {"C5", "D6"})
            EXPECT_TRUE(shown.contains(QStringLiteral("FF01 资产负债表!%1：文件中的这个单元格已损坏").arg(QLatin1String(cell))))
                << cell << ": " << shown.toStdString();
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 300.25) << "line 3, c7";
        EXPECT_EQ(run.Book()->NumberRC(7, 4), 300.5) << "line 3, d7";
        EXPECT_EQ(run.Book()->NumberRC(8, 3), 400.25) << "line 4, an empty reference";
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// An amount in yuan as a sheet in the unit `scale` says shows it (10,000 for 万元): the double
// nearest to its decimal (0.010025 万元).
double InUnit(double yuan, double scale)
{
    return QLocale::c().toDouble(QString::number(yuan, 'f', 2) + QStringLiteral("e-%1").arg(std::log10(scale)));
}

// The balance sheet's lines whose amounts the grid does not show as line n's n * 100 + `opening`
// and n * 100 + `closing` (lines 1 to 52 in the left block, 53 to 104 in the right one; a total
// shows what its formula computes); the closing balances negative where `closingSign` is -1. On a
// sheet in the unit `scale` says, the lines its form measures otherwise than in money (100 and 101
// the investments in other currencies, 102 the employees) as the sheet writes them.
QStringList OtherBalanceFigures(const TF1Book* book, double opening, double closing, int closingSign = 1, double scale = 1)
{
    QStringList other;
    for (int line = 1; line <= 104; ++line)
        for (int k = 0; k < 2; ++k) {
            const int row = 5 + (line - 1) % 52;
            const int col = (line <= 52 ? 3 : 7) + k;
            const double yuan = k == 0 ? line * 100 + opening : closingSign * (line * 100 + closing);
            // Lines 100 to 102 (other currencies, employees) as written, to the cent a statement
            // keeps its figures to.
            const double shown = line >= 100 && line <= 102 ? std::round(InUnit(yuan, scale) * 100) / 100 : yuan;
            if (book->FormulaRC(row, col).isEmpty() && book->NumberRC(row, col) != shown)
                other << QStringLiteral("line %1 column %2: %3").arg(line).arg(k).arg(book->DisplayTextRC(row, col));
        }
    return other;
}

}  // namespace

// Balance sheets as accountants lay them out around what the import looks for, each imported whole
// and shown line by line with its own figures: a 序号 column (1 to 104) left of 行次; a footnote's
// mark 1 under the table in the column of the captions; an Excel 97 sheet with an embedded chart
// of its amounts among its records, whose substream caches the chart's series over A1:B104.
TEST_F(FgnEndToEnd, ABalanceSheetWithANumberingColumnAFootnoteOrAChartImportsItsOwnFigures)
{
    const struct {
        const char* File;
        double Closing;  // line n's 期末数 n * 100 + Closing, its 年初数 n * 100 + 0.25
    } workbooks[] = {{"numbering.xlsx", 1.25}, {"footnote.xlsx", 1.25}, {"chart.xls", 0.5}};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, Balance);
        for (const auto& w : workbooks) {
            SCOPED_TRACE(w.File);
            EXPECT_TRUE(run.TypeIntoCell(5, 3, QStringLiteral("8765.43")));
            EXPECT_TRUE(run.TypeIntoCell(56, 8, QStringLiteral("8765.43")));
            EXPECT_EQ(Import(run, QLatin1String(w.File)), QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance);
            EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, w.Closing).join(u'\n').toStdString(), "");
            EXPECT_EQ(run.Book()->DisplayTextRC(56, 7), QStringLiteral("10,400.25")) << "line 104's 年初数";
        }
        run.CloseTab();
    }), ExitNormal);
}

// Accountants keep the statements in the workbook their ledger exports to: the statements' sheets
// are read, a sheet that carries no statement's form number is never looked into whatever its
// size (the journal of 34 MB), and a statement's sheet too large to be read with the rest is named
// and passed over, the others read.
TEST_F(FgnEndToEnd, StatementsBesideALargeSheetAreReadAndAStatementsSheetTooLargeIsNamed)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const QString passed = QStringLiteral("\r\n\r\n以下工作表太大，没有读入：\r\n");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, income);
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        ShowStatement(run, balance);
        EXPECT_EQ(Import(run, QStringLiteral("ledger.xlsx")), QStringLiteral("info: 成功导入以下报表数据\r\n") + balance + passed
                                                                  + QStringLiteral("FF02 利润表明细：解压后超过了 32 MB"));
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25);
        EXPECT_EQ(run.Book()->NumberRC(56, 8), 10400.5) << "line 104";
        ShowStatement(run, income);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << "the sheet passed over leaves the statement as it was";

        // The balance sheet's part states 4 GB: the income statement is read.
        EXPECT_EQ(Import(run, QStringLiteral("huge.xlsx")), QStringLiteral("info: 成功导入以下报表数据\r\n") + income + passed
                                                                + QStringLiteral("FF01 资产负债表：解压后超过了 32 MB"));
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 1000.75);
        ShowStatement(run, balance);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25);
        run.CloseTab();
    }), ExitNormal);
}

// Sheets named by 20,000 characters: the closing message names a sheet by its first 31
// characters; of the cells left out of the balance sheet (206 texts) it names a few, each cut to
// what two of its lines hold, one a line, leaving the other lists their lines, and counts the rest.
// Every list is there in full behind the details button. The box fits a screen of 1024 x 768, and
// Enter closes it.
TEST_F(FgnEndToEnd, TheClosingMessageOfAnImportFitsTheScreenWhateverTheWorkbookHolds)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const auto sheet = [](const char* number) {
        const QString name = QLatin1String(number) + u' ';
        return name + QString(31 - name.size(), u'资') + u'…';
    };
    // The amounts left out, line after line: D5 (line 1's closing balance), C6, D6, ... G56.
    const QString note = QStringLiteral("见附注").repeated(21) + QStringLiteral("见");
    QStringList cells;
    for (int line = 1; line <= 104; ++line)
        for (int k = line == 1 ? 1 : 0; k < (line == 104 ? 1 : 2); ++k)
            cells << QStringLiteral("%1!%2%3：%4")
                         .arg(sheet("FF01"), QString(QLatin1Char(char((line <= 52 ? 'C' : 'G') + k))))
                         .arg(5 + (line - 1) % 52)
                         .arg(note);
    ASSERT_EQ(cells.size(), 206);
    const QStringList lists[] = {
        {QStringLiteral("成功导入以下报表数据"), balance},
        {QStringLiteral("以下报表没有导入："), income + QStringLiteral("（%1）：找到了行次，但 C、D、G、H 列的金额都没有读到").arg(sheet("FF02"))},
        {QStringLiteral("以下工作表太大，没有读入："), sheet("FF0101") + QStringLiteral("：解压后超过了 32 MB")},
        QStringList{QStringLiteral("以下单元格不是数字，没有读入（按 0 计）：")} + cells,
        {QStringLiteral("以下单元格的金额超出了允许的范围（绝对值应小于10,000,000,000,000），没有读入（按 0 计）："),
         sheet("FF01") + QStringLiteral("!H56：1E+13")},
    };
    // The message: every list but the cells' whole, its entries cut to 48 characters; eight cells.
    QStringList message, details;
    for (const QStringList& list : lists) {
        details << list.join(u'\n');
        QStringList shown = list.mid(0, list.size() > 2 ? 9 : 2);
        for (qsizetype i = 1; i < shown.size(); ++i)
            if (shown[i].size() > 48)
                shown[i] = shown[i].left(47) + u'…';
        // A statement not imported is shortened in what it names, not in why.
        if (list.first() == QStringLiteral("以下报表没有导入："))
            shown[1] = income + QStringLiteral("（…：找到了行次，但 C、D、G、H 列的金额都没有读到");
        if (list.size() > 2)
            shown << QStringLiteral("……另有%1个单元格").arg(list.size() - 9);
        message << shown.join(QStringLiteral("\r\n"));
    }
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, balance);
        StopAnsweringMessages();
        QString text, detailed;
        QRect box, screen;
        bool okShown = false;
        PressOnGrid(run, "Ctrl+T",
                    {ChooseFileIn(ImportTitle, Workbooks + QStringLiteral("hostile/long-name.xlsx")),
                     [](QWidget* window) {
                         // The question: Enter answers 〔是〕, all statements.
                         ASSERT_NE(qobject_cast<QMessageBox*>(window), nullptr);
                         PressKey(window, Qt::Key_Return, Qt::NoModifier);
                     },
                     [&](QWidget* window) {
                         auto* shown = qobject_cast<QMessageBox*>(window);
                         ASSERT_NE(shown, nullptr);
                         text = shown->text();
                         detailed = shown->detailedText();
                         box = shown->frameGeometry();
                         screen = shown->screen()->availableGeometry();
                         const QAbstractButton* ok = shown->button(QMessageBox::Ok);
                         okShown = ok && ok->isVisible() && shown->rect().contains(QRect(ok->mapTo(shown, QPoint()), ok->size()));
                         PressKey(window, Qt::Key_Return, Qt::NoModifier);
                     }});
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closed the box";
        EXPECT_EQ(text, message.join(QStringLiteral("\r\n\r\n")));
        EXPECT_EQ(detailed, details.join(QStringLiteral("\n\n")));
        EXPECT_LE(box.height(), 768) << box.height();
        EXPECT_LE(box.width(), 1024) << box.width();
        EXPECT_TRUE(screen.contains(box)) << "the box within the screen";
        EXPECT_TRUE(okShown) << "the OK button within the box";
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25) << "line 1's opening balance, the one amount";
        run.CloseTab();
    }), ExitNormal);
}

// There are no financial statements before 2006: a return made for 2004 shows none in its report
// panel and its print-all list; made for 2007 it has the 2007 statements, which it drops again
// once its year is corrected to 2005 in its properties (Ctrl+U).
TEST_F(FgnEndToEnd, AReturnBefore2006HasNoStatementsToShowOrPrint)
{
    const QRegularExpression statement(QStringLiteral("^F"));
    // The reports of the print-all list (Ctrl+Shift+P), closed unprinted.
    const auto printList = [](TProgramRun& run) {
        QStringList names;
        PressOnGrid(run, "Ctrl+Shift+P", {[&names](QWidget* window) {
                        auto* tree = Usable<QTreeWidget>(window, QStringLiteral("vtReports"));
                        ASSERT_NE(tree, nullptr);
                        for (QTreeWidgetItemIterator it(tree); *it; ++it)
                            names << (*it)->text(0);
                        CancelDialog(window);
                    }});
        return names;
    };
    // The statements of the report panel's group of statements, opened with a click on its heading.
    const auto panelStatements = [&statement](TProgramRun& run) {
        auto* panel = run.Widget<QWidget>("rgbReplist");
        EXPECT_NE(panel, nullptr);
        for (QPushButton* heading : panel ? panel->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (heading->isVisible() && heading->text() == Statements)
                QTest::mouseClick(heading, Qt::LeftButton);
        return run.PanelEntries().filter(statement);
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run, 2004);
        EXPECT_EQ(panelStatements(run), QStringList()) << "2004";
        EXPECT_FALSE(printList(run).isEmpty());
        EXPECT_EQ(printList(run).filter(statement), QStringList()) << "2004";

        PressOnGrid(run, "Ctrl+U", {ReportYear(2007)});
        EXPECT_TRUE(panelStatements(run).contains(QStringLiteral("F01 资产负债表"))) << run.ReportNames().join(u',').toStdString();
        PressOnGrid(run, "Ctrl+U", {ReportYear(2005)});
        EXPECT_EQ(run.ReportNames().filter(statement), QStringList()) << "2005";
        EXPECT_EQ(printList(run).filter(statement), QStringList()) << "2005";
        EXPECT_EQ(panelStatements(run), QStringList()) << "2005";
        run.CloseTab();
    }), ExitNormal);
}

// A change of the statements' style names the statements that hold figures, and only those: the
// change of a new return's empty statements asks nothing; a figure typed into the banking balance
// sheet has it named alone when the style changes back, and Cancel keeps it.
TEST_F(FgnEndToEnd, AChangeOfStatementStyleNamesOnlyTheStatementsHoldingFigures)
{
    const QString bankBalance = QStringLiteral("FY01  资产负债表（银行类）");
    const auto changeStyle = [](TProgramRun& run, int item, QMessageBox::StandardButton answer) {
        ClearShownMessages();
        TAnsweringWith answering(answer);
        ClickReportButton(run, QStringLiteral("重新选择财务报表样式"), {[item](QWidget* window) {
                              window->findChildren<QRadioButton*>().value(item)->click();
                              ConfirmDialog(window);
                          }});
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, QStringLiteral("FF01  资产负债表（非金融类）"));
        changeStyle(run, 1, QMessageBox::Cancel);
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        ASSERT_TRUE(run.ReportNames().contains(bankBalance));

        ShowStatement(run, bankBalance);
        const int row = RowOfLine(run.Book(), 1);
        ASSERT_GT(row, 0);
        EXPECT_TRUE(run.TypeIntoCell(row, 3, QStringLiteral("8765.43")));
        changeStyle(run, 0, QMessageBox::Cancel);
        const QStringList asked = ShownMessages().filter(QStringLiteral("变换财务决算报表样式将删除以下报表"));
        ASSERT_EQ(asked.size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ReportsNamedIn(asked[0]), QStringList{bankBalance});
        ShowStatement(run, bankBalance);
        EXPECT_EQ(run.Book()->NumberRC(row, 3), 8765.43);
        run.CloseTab();
    }), ExitNormal);
}

namespace {

using StatementTables::TDrawnSheet;

// A balance sheet of one block as an export draws it from row `top`: its header row of `columns`
// (项目, the heading of the line numbers, an empty string for an empty column, the captions), then
// line n's row with its name, its number and its amounts, 年初数 n * 100 + 0.25 and 年末数
// n * 100 + 1.25 in the unit the sheet states (`scale`: 10,000 for 万元). `numbered` says whether
// line n's number is written; `more` adds to each line's rows.
void DrawBalance(TDrawnSheet& sheet, int top, const QStringList& columns, double scale = 1,
                 const std::function<bool(int line)>& numbered = {})
{
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].isEmpty())
            sheet.Put(top, c, columns[c]);
    const qsizetype line = columns.indexOf(QStringLiteral("行次")) >= 0 ? columns.indexOf(QStringLiteral("行次")) : 1;
    const qsizetype opening = columns.indexOf(QStringLiteral("年初数")), closing = columns.indexOf(QStringLiteral("年末数"));
    for (int n = 1; n <= 104; ++n) {
        const int row = top + n;
        sheet.Put(row, 0, QStringLiteral("项目%1").arg(n));
        if (!numbered || numbered(n))
            sheet.Put(row, int(line), double(n));
        sheet.Put(row, int(opening), InUnit(n * 100 + 0.25, scale));
        sheet.Put(row, int(closing), InUnit(n * 100 + 1.25, scale));
    }
}

QString WrittenWorkbook(const QString& path, const TDrawnSheet& sheet)
{
    EXPECT_TRUE(StatementTables::WriteWorkbook(path, sheet)) << path.toStdString();
    return path;
}

// The import of a workbook the test wrote: Ctrl+T, the file chosen, 是. The last message.
QString ImportWritten(TProgramRun& run, const QString& path)
{
    ClearShownMessages();
    PressOnGrid(run, "Ctrl+T", {ChooseFileIn(ImportTitle, path)});
    const QStringList shown = ShownMessagesWithKind();
    return shown.isEmpty() ? QString() : shown.constLast();
}

}  // namespace

// A sheet is read where its header says its figures are, and refused where a cue of the sheet does
// not fit the reading, through Ctrl+T on the grid: the amounts by their captions whatever heads the
// line numbers (行号, an empty column, the closing balance first); a unit the sheet states turned
// into yuan and named; a 栏次 row over a blank line 1, a line written on two rows (the first
// hidden), a remark column between the lines and the amounts of a sheet without a header, and a
// statement whose own lines are broken beside another's table of the same captions, refused with
// the grid as it was; a caption merged over two columns read by its sub-caption.
TEST_F(FgnEndToEnd, ASheetIsReadWhereItsHeaderSaysAndRefusedWhereACueDoesNotFit)
{
    const QStringList header = {QStringLiteral("项　目"), QStringLiteral("行次"), QStringLiteral("年初数"), QStringLiteral("年末数")};
    TDrawnSheet byCaption{QStringLiteral("FF01")};
    DrawBalance(byCaption, 2, {QStringLiteral("项目"), QStringLiteral("行号"), QString(), QStringLiteral("年末数"), QStringLiteral("年初数")});
    TDrawnSheet unit{QStringLiteral("FF01")};
    unit.Put(0, 3, QStringLiteral("单位：万元"));
    DrawBalance(unit, 2, header, 10000);
    TDrawnSheet columnNumbers{QStringLiteral("FF01")};
    DrawBalance(columnNumbers, 3, header, 1, [](int n) { return n != 1; });
    for (int c = 1; c <= 3; ++c)
        columnNumbers.Put(3, c, double(c));  // the 栏次 row under the header, before line 1's
    columnNumbers.Put(2, 0, QStringLiteral("项　目"));
    columnNumbers.Put(2, 1, QStringLiteral("行次"));
    columnNumbers.Put(2, 2, QStringLiteral("年初数"));
    columnNumbers.Put(2, 3, QStringLiteral("年末数"));
    TDrawnSheet twoRows{QStringLiteral("FF01")};
    DrawBalance(twoRows, 2, header);
    for (int n = 104; n >= 1; --n) {  // each line's row moved down under a hidden copy of it
        for (int c = 0; c < 4; ++c) {
            const auto at = twoRows.Cells.find({2 + n, c});
            if (at == twoRows.Cells.end())
                continue;
            const StatementTables::TValue value = at->second;
            twoRows.Cells.erase(at);
            twoRows.Put(2 + 2 * n, c, value);
            twoRows.Put(1 + 2 * n, c, c >= 2 ? StatementTables::TValue(std::get<double>(value) + 50000) : value);
        }
        twoRows.HiddenRows.insert(1 + 2 * n);
    }
    TDrawnSheet remarks{QStringLiteral("FF01")};
    DrawBalance(remarks, 2, {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("附注"), QStringLiteral("年初数"), QStringLiteral("年末数")});
    for (int c = 0; c < 5; ++c)
        remarks.Cells.erase({2, c});  // no header
    for (int n = 3; n <= 104; n += 9)
        remarks.Put(2 + n, 2, QStringLiteral("见附注五"));

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, Balance);
        EXPECT_EQ(ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("行号.xlsx")), byCaption)),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance);
        EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, 1.25).join(u'\n').toStdString(), "") << "by the captions";
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        EXPECT_EQ(ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("万元.xlsx")), unit)),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance +
                      QStringLiteral("\r\n\r\n以下报表的金额按工作表注明的单位换算为元：\r\n") + Balance + QStringLiteral("（FF01）：万元"));
        EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, 1.25, 1, 10000).join(u'\n').toStdString(), "") << "in yuan";
        PressOnGrid(run, "Ctrl+S");
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        const struct {
            const char* File;
            const TDrawnSheet& Sheet;
            QString Reason;
        } refused[] = {
            {"栏次.xlsx", columnNumbers, QStringLiteral("B 列的行次没有第 1 行")},
            {"附注.xlsx", remarks, QStringLiteral("B 列的行次右边第 2 列之后的 E 列还有金额，不能确定哪几列是本表的金额")},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.File);
            // The box names the statement shortened and the reason whole.
            const QString shown = ImportWritten(run, WrittenWorkbook(FilePath(QLatin1String(r.File)), r.Sheet));
            EXPECT_TRUE(shown.startsWith(QStringLiteral("warning: 以下报表没有导入：\r\nFF01")) && shown.endsWith(u'：' + r.Reason))
                << shown.toStdString();
            EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << "line 1 as typed";
            EXPECT_EQ(run.Book()->NumberRC(5, 4), 101.25) << "line 1 as imported";
        }
        // Each line under a hidden copy of other figures: the rows the user sees are read.
        EXPECT_EQ(ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("两行.xlsx")), twoRows)),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance);
        EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, 1.25).join(u'\n').toStdString(), "") << "the rows shown";
        run.CloseTab();

        // The income statement and the cash flow statement of 2007 on one sheet under the same
        // captions; the income statement's line 5 left without its number.
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        const QString income = QStringLiteral("F02 利润表"), cashFlow = QStringLiteral("F03 现金流量表");
        ShowStatement(run, income);
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        TDrawnSheet both{QStringLiteral("F02 F03")};
        for (const auto& [top, lines] : {std::pair(2, 41), std::pair(50, 40)}) {
            both.Put(top, 0, QStringLiteral("项目"));
            both.Put(top, 1, QStringLiteral("行次"));
            both.Put(top, 2, QStringLiteral("上年金额"));
            both.Put(top, 3, QStringLiteral("本年金额"));
            for (int n = 1; n <= lines; ++n) {
                if (!(top == 2 && n == 5))
                    both.Put(top + n, 1, double(n));
                both.Put(top + n, 2, n * 100 + 0.25 + top * 10000);
                both.Put(top + n, 3, n * 100 + 1.25 + top * 10000);
            }
        }
        const QString shown = ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("F02 F03.xlsx")), both));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("info: 成功导入以下报表数据\r\n") + cashFlow + QStringLiteral("\r\n\r\n以下报表没有导入：\r\n") +
                                     income + QStringLiteral("（F02 F03）：B 列的行次没有第 5 行")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("B52 起另有一张表"))) << "the other table named";
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << "the income statement as typed";
        ShowStatement(run, cashFlow);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 500100.25) << "the cash flow statement's own line 1";

        // 金额 over the two years, this year's left of last year's.
        TDrawnSheet merged{QStringLiteral("F03")};
        merged.Put(2, 0, QStringLiteral("项目"));
        merged.Put(2, 1, QStringLiteral("行次"));
        merged.Merge(2, 2, 2, 3, QStringLiteral("金额"));
        merged.Put(3, 2, QStringLiteral("本年"));
        merged.Put(3, 3, QStringLiteral("上年"));
        for (int n = 1; n <= 40; ++n) {
            merged.Put(3 + n, 1, double(n));
            merged.Put(3 + n, 2, n * 100 + 1.25);
            merged.Put(3 + n, 3, n * 100 + 0.25);
        }
        EXPECT_EQ(ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("金额.xlsx")), merged)),
                  QStringLiteral("info: 成功导入以下报表数据\r\n") + cashFlow);
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 100.25) << "line 1's last year";
        EXPECT_EQ(run.Book()->NumberRC(5, 4), 101.25) << "line 1's this year";
        run.CloseTab();
    }), ExitNormal);
}

// The bilingual statements foreign-invested enterprises export, one of each kind through Ctrl+T on
// the grid: an English header with the closing balance first, a unit in English, a hidden column of
// other figures under a caption nobody reads, a hidden draft sheet before the shown one, the one
// amount of the cash flow statement under a blank caption, a lone note "104" beside the table and
// amounts with a trailing minus are taken as the sheet shows them; a sheet of nothing but line
// numbers is refused and the grid stays as it was.
TEST_F(FgnEndToEnd, BilingualExportsAreTakenAsTheySeemAndASheetOfNumbersAloneIsRefused)
{
    const QString imported = QStringLiteral("info: 成功导入以下报表数据\r\n");
    // The balance sheet under a bilingual header, in the unit `scale` says.
    const auto named = [](const QString& name) {
        TDrawnSheet sheet;
        sheet.Name = name;
        return sheet;
    };
    const auto bilingual = [&](const QString& name, double scale = 1) {
        TDrawnSheet sheet = named(name);
        DrawBalance(sheet, 2, {QStringLiteral("项目 Items"), QStringLiteral("行次 Line No."), QStringLiteral("年初数"), QStringLiteral("年末数")}, scale);
        sheet.Put(2, 2, QStringLiteral("年初数\nBeginning balance"));
        sheet.Put(2, 3, QStringLiteral("年末数\nEnding balance"));
        return sheet;
    };
    TDrawnSheet english = named(QStringLiteral("FF01 Balance sheet"));
    DrawBalance(english, 2, {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("年末数"), QStringLiteral("年初数")});
    english.Put(2, 0, QStringLiteral("Items"));
    english.Put(2, 1, QStringLiteral("Line No."));
    english.Put(2, 2, QStringLiteral("Ending balance"));
    english.Put(2, 3, QStringLiteral("Beginning balance"));
    TDrawnSheet thousands = bilingual(QStringLiteral("FF01"), 1000);
    thousands.Put(1, 3, QStringLiteral("Unit: RMB'000"));
    TDrawnSheet hiddenColumn = named(QStringLiteral("FF01"));
    DrawBalance(hiddenColumn, 2, {QStringLiteral("项目 Items"), QStringLiteral("行次 Line No."), QStringLiteral("Ref."), QStringLiteral("年初数"),
                                  QStringLiteral("年末数")});
    for (int n = 1; n <= 104; ++n)
        hiddenColumn.Put(2 + n, 2, n * 100 + 50000.5);
    hiddenColumn.HiddenCols.insert(2);
    // The draft: the same sheet with other figures, hidden, before the shown one.
    TDrawnSheet draft = bilingual(QStringLiteral("FF01 资产负债表（草稿）"));
    for (auto& [place, value] : draft.Cells)
        if (place.first > 2 && place.second >= 2)
            value = std::get<double>(value) + 50000;
    draft.Hidden = true;
    const TDrawnSheet shown = bilingual(QStringLiteral("FF01 资产负债表"));
    TDrawnSheet lone = bilingual(QStringLiteral("FF01"));
    lone.Put(4, 5, 104.0);
    lone.Put(4, 6, 12345.67);
    lone.Put(4, 7, 7654.32);
    TDrawnSheet minus = bilingual(QStringLiteral("FF01"));
    for (int n = 1; n <= 104; ++n)
        minus.Put(2 + n, 3, StatementTables::Grouped(n * 100 + 1.25) + u'-');
    TDrawnSheet numbers = named(QStringLiteral("FF01"));
    for (int n = 1; n <= 104; ++n)
        numbers.Put(2 + n, 1, double(n));
    // The cash flow statement's one amount, line n's n * 100 + 0.75, under a blank caption.
    const QString cashFlow = QStringLiteral("FT03  现金流量表");
    TDrawnSheet blank = named(QStringLiteral("FT03 Cash flow statement"));
    blank.Put(2, 0, QStringLiteral("项目 Items"));
    blank.Put(2, 1, QStringLiteral("行次 Line No."));
    const TListedLines cashLines = ListedLines(QStringLiteral("AFT30"));
    for (const auto& [line, under] : cashLines.Lines) {
        blank.Put(2 + line, 0, QStringLiteral("项目%1").arg(line));
        blank.Put(2 + line, 1, double(line));
        blank.Put(2 + line, 2, line * 100 + 0.75);
    }

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, Balance);
        const struct {
            const char* File;
            std::vector<TDrawnSheet> Book;
            int ClosingSign;
        } taken[] = {
            {"english.xlsx", {english}, 1},  {"hidden-column.xlsx", {hiddenColumn}, 1}, {"draft.xlsx", {draft, shown}, 1},
            {"lone.xlsx", {lone}, 1},        {"minus.xlsx", {minus}, -1},
        };
        for (const auto& t : taken) {
            SCOPED_TRACE(t.File);
            run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
            const QString path = FilePath(QLatin1String(t.File));
            EXPECT_TRUE(StatementTables::WriteWorkbook(path, t.Book));
            EXPECT_EQ(ImportWritten(run, path), imported + Balance);
            EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, 1.25, t.ClosingSign).join(u'\n').toStdString(), "");
        }

        // RMB'000: in yuan on the grid, the unit named.
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        const QString converted = ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("thousands.xlsx")), thousands));
        EXPECT_TRUE(converted.startsWith(imported + Balance + QStringLiteral("\r\n\r\n以下报表的金额按工作表注明的单位换算为元：\r\n") + Balance +
                                         QStringLiteral("（FF01）："))
                    && (converted.endsWith(QStringLiteral("千元")) || converted.endsWith(QStringLiteral("RMB'000"))))
            << converted.toStdString();
        EXPECT_EQ(OtherBalanceFigures(run.Book(), 0.25, 1.25, 1, 1000).join(u'\n').toStdString(), "") << "in yuan";

        // Nothing but line numbers: refused, the grid as it was.
        run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
        const QString refused = ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("numbers.xlsx")), numbers));
        EXPECT_TRUE(refused.startsWith(QStringLiteral("warning: 以下报表没有导入：\r\nFF01")))
            << refused.toStdString();
        EXPECT_EQ(run.Book()->NumberRC(5, 3), 8765.43) << "line 1 as typed";
        EXPECT_EQ(run.Book()->NumberRC(5, 4), 101.25) << "line 1 as imported before";

        // The one amount under a blank caption: every line of the cash flow statement its own.
        ShowStatement(run, cashFlow);
        EXPECT_EQ(ImportWritten(run, WrittenWorkbook(FilePath(QStringLiteral("cash-flow.xlsx")), blank)), imported + cashFlow);
        const QHash<int, QPoint> at = ShownLines(run.Book(), cashLines);
        for (const auto& [line, under] : cashLines.Lines) {
            ASSERT_TRUE(at.contains(line)) << line;
            const QPoint cell = at.value(line);
            if (run.Book()->FormulaRC(cell.y(), cell.x()).isEmpty()) {
                EXPECT_EQ(run.Book()->NumberRC(cell.y(), cell.x()), line * 100 + 0.75) << "line " << line;
            }
        }
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// One case of an overseas export through Ctrl+T, the closing message `shown` and the grid after it:
// fails where either is not what it must be.
void ExpectOverseas(const char* what, bool message, bool grid, const QString& shown)
{
    EXPECT_TRUE(message && grid) << what << ": the message " << (message ? "as it must" : "not") << ", the grid "
                                 << (grid ? "as it must" : "not") << "; it shows: " << shown.toStdString();
}

}  // namespace

// The statements the accountants of Hong Kong, Macao, Taiwan and foreign enterprises export, one of
// each kind through Ctrl+T on the grid of a return of 2006, read from what the user sees (the grid,
// the closing message, whose refusal names its cell in the box itself): the balance sheet in
// Traditional characters; headed in English by its year-ends, the closing balance first; 單位：萬元 in
// the title, converted and named, and 單位：港幣, refused naming its cell; the number of employees and
// the investments in other currencies as written on a sheet in 万元; empty lines hidden, read as
// empty; blocks side by side with their line numbers at each block's right; a workbook of one shown
// sheet beside a hidden sheet of lists, offered to the statement shown; two shown sheets of the
// balance sheet, before and after the year-end adjustments, refused naming both.
TEST_F(FgnEndToEnd, OverseasExportsAreReadAsAnAccountantReadsThem)
{
    const QString imported = QStringLiteral("info: 成功导入以下报表数据\r\n") + Balance;
    const QString refused = QStringLiteral("warning: 以下报表没有导入：\r\n");
    const QStringList header = {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("年初数"), QStringLiteral("年末数")};
    // The header's row 2 in other words.
    const auto reheaded = [](TDrawnSheet sheet, const QStringList& words) {
        for (int c = 0; c < words.size(); ++c)
            sheet.Put(2, c, words[c]);
        return sheet;
    };
    const auto named = [](const QString& name) {
        TDrawnSheet sheet;
        sheet.Name = name;
        return sheet;
    };
    const auto drawn = [&](const QString& name, double scale = 1, const QStringList& columns = {}) {
        TDrawnSheet sheet = named(name);
        DrawBalance(sheet, 2, columns.isEmpty() ? header : columns, scale);
        return sheet;
    };
    TDrawnSheet traditional = reheaded(drawn(QStringLiteral("FF01 資產負債表")),
                                       {QStringLiteral("項　目"), QStringLiteral("行次"), QStringLiteral("年初數"), QStringLiteral("年末數")});
    traditional.Put(0, 0, QStringLiteral("資產負債表"));
    traditional.Put(1, 0, QStringLiteral("編製單位：香港永明貿易有限公司"));
    for (int n = 1; n <= 104; ++n)
        traditional.Put(2 + n, 0, QStringLiteral("項目%1").arg(n));
    const TDrawnSheet english =
        reheaded(drawn(QStringLiteral("FF01 Balance sheet"), 1, {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("年末数"), QStringLiteral("年初数")}),
                 {QStringLiteral("Items"), QStringLiteral("Line No."), QStringLiteral("As at 31 December 2006"), QStringLiteral("As at 31 December 2005")});
    TDrawnSheet tenThousand = drawn(QStringLiteral("FF01"), 10000);
    tenThousand.Put(1, 3, QStringLiteral("單位：萬元"));
    TDrawnSheet hongKong = drawn(QStringLiteral("FF01"));
    hongKong.Put(1, 3, QStringLiteral("單位：港幣"));
    // Lines 100 and 101 (非人民币本期末金额) and 102 (年末职工人数（人）) as counted.
    TDrawnSheet counts = drawn(QStringLiteral("FF01"), 10000);
    counts.Put(1, 3, QStringLiteral("单位：万元"));
    for (int n = 100; n <= 102; ++n) {
        counts.Put(2 + n, 2, double(n * 3));
        counts.Put(2 + n, 3, double(n * 3 + 1));
    }
    TDrawnSheet hiddenEmpty = drawn(QStringLiteral("FF01"));
    for (int n = 10; n <= 12; ++n) {
        hiddenEmpty.Cells.erase({2 + n, 2});
        hiddenEmpty.Cells.erase({2 + n, 3});
        hiddenEmpty.HiddenRows.insert(2 + n);
    }
    // 项目 | 年初数 | 年末数 | 行次, lines 1 to 52 left and 53 to 104 right.
    TDrawnSheet blocks = named(QStringLiteral("FF01"));
    for (int b = 0; b < 2; ++b) {
        const int x = b * 4;
        blocks.Put(2, x, QStringLiteral("项目"));
        blocks.Put(2, x + 1, QStringLiteral("年初数"));
        blocks.Put(2, x + 2, QStringLiteral("年末数"));
        blocks.Put(2, x + 3, QStringLiteral("行次"));
        for (int n = 1 + b * 52; n <= 52 + b * 52; ++n) {
            const int row = 2 + n - b * 52;
            blocks.Put(row, x, QStringLiteral("项目%1").arg(n));
            blocks.Put(row, x + 1, n * 100 + 0.25);
            blocks.Put(row, x + 2, n * 100 + 1.25);
            blocks.Put(row, x + 3, double(n));
        }
    }
    TDrawnSheet sheet1 = drawn(QStringLiteral("Sheet1"));
    TDrawnSheet lists = named(QStringLiteral("Lists"));
    lists.Hidden = true;
    for (int i = 0; i < 5; ++i) {
        lists.Put(i, 0, QStringLiteral("行业%1").arg(i + 1));
        lists.Put(i, 1, double(i + 1));
    }
    TDrawnSheet before = drawn(QStringLiteral("FF01 调整前"));
    for (auto& [place, value] : before.Cells)
        if (place.first > 2 && place.second >= 2)
            value = std::get<double>(value) + 50000;
    const TDrawnSheet after = drawn(QStringLiteral("FF01 调整后"));

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiReturn(run);
        ShowStatement(run, Balance);
        const auto import = [&](const char* file, std::vector<TDrawnSheet> book) {
            run.TypeIntoCell(5, 3, QStringLiteral("8765.43"));
            const QString path = FilePath(QLatin1String(file));
            EXPECT_TRUE(StatementTables::WriteWorkbook(path, book));
            return ImportWritten(run, path);
        };
        const auto asDrawn = [&](double scale = 1) { return OtherBalanceFigures(run.Book(), 0.25, 1.25, 1, scale).isEmpty(); };
        const auto unchanged = [&] { return run.Book()->NumberRC(5, 3) == 8765.43; };

        QString shown = import("traditional.xlsx", {traditional});
        ExpectOverseas("Traditional characters", shown == imported, asDrawn(), shown);
        shown = import("english.xlsx", {english});
        ExpectOverseas("As at 31 December 2006 | As at 31 December 2005", shown == imported, asDrawn(), shown);
        shown = import("萬元.xlsx", {tenThousand});
        ExpectOverseas("單位：萬元",
                       shown.startsWith(imported + QStringLiteral("\r\n\r\n以下报表的金额按工作表注明的单位换算为元：\r\n") + Balance), asDrawn(10000), shown);
        shown = import("港幣.xlsx", {hongKong});
        ExpectOverseas("單位：港幣, refused naming its cell", shown.startsWith(refused) && shown.contains(QStringLiteral("D2")), unchanged(),
                       shown);
        shown = import("counts.xlsx", {counts});
        // Line 102 on the grid's right block: row 54, columns G and H.
        const QStringList other = OtherBalanceFigures(run.Book(), 0.25, 1.25);
        const bool asCounted = run.Book()->NumberRC(54, 7) == 306 && run.Book()->NumberRC(54, 8) == 307 && run.Book()->NumberRC(52, 7) == 300;
        ExpectOverseas("年末职工人数（人） on a sheet in 万元, as written", shown.startsWith(imported), asCounted && other.size() == 6, shown);
        shown = import("hidden.xlsx", {hiddenEmpty});
        bool empty = true;
        for (int n = 10; n <= 12; ++n)
            empty = empty && run.Book()->NumberRC(4 + n, 3) == 0 && run.Book()->NumberRC(4 + n, 4) == 0;
        ExpectOverseas("empty lines hidden", shown == imported, empty && OtherBalanceFigures(run.Book(), 0.25, 1.25).size() == 6, shown);
        shown = import("blocks.xlsx", {blocks});
        ExpectOverseas("项目 | 年初数 | 年末数 | 行次 side by side", shown == imported, asDrawn(), shown);
        shown = import("Sheet1.xlsx", {sheet1, lists});
        ExpectOverseas("Sheet1 beside a hidden sheet of lists", shown == imported, asDrawn(), shown);
        shown = import("调整.xlsx", {before, after});
        ExpectOverseas("FF01 调整前 and FF01 调整后, refused naming both",
                       shown.startsWith(refused) && shown.contains(QStringLiteral("FF01 调整前")) && shown.contains(QStringLiteral("FF01 调整后")),
                       unchanged(), shown);
        run.CloseTab();
    }), ExitNormal);
}
