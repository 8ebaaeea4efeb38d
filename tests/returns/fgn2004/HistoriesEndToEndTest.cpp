// The schedules that keep figures per year in the real program: the profit history typed into
// the prior-years profit dialog of the loss schedule A09, the grid it gives, main form A's line
// 13, and all of it after saving and opening the return again and in the filing files.
#include "FgnProgram.h"
#include "FilingElements.h"
#include "StreamBlocks.h"
#include "ZipEntries.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>

#include "F1Book.h"
#include "SheetLayout.h"

namespace {

const QString MainForm = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");
const QString LossForm = QStringLiteral("A09　年度亏损弥补情况表");
const QString ForeignForm = QStringLiteral("A12　外国税额扣除计算表");
const QString AdjustForm = QStringLiteral("A14　以前年度损益调整应纳所得税申报表");
const QString AdjustHint = QStringLiteral("打开企业往年损益情况数据进行查看或者编辑");
const QString ForeignHint = QStringLiteral("打开企业境外纳税情况数据进行查看或者编辑");
const QString ProfitsHint = QStringLiteral("打开企业历史盈亏情况数据进行查看或者编辑");

template <class T>
T* Child(QWidget* window, const char* name)
{
    auto* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void TypeInto(QWidget* editor, const QString& text) { TypeOver(editor, text); }
void Click(QWidget* window, const char* button) { ClickEnabled(window, button); }

// The grid of the loss schedule as shown: rows 8 to 13, the years (C) and columns D to K.
QStringList LossGrid(TProgramRun& run)
{
    QStringList rows;
    for (int row = 8; row <= 13; ++row) {
        QStringList cells{QString::number(run.Book()->NumberRC(row, 3))};
        for (int col = 4; col <= 11; ++col)
            cells << QString::number(run.Book()->NumberRC(row, col), 'f', 2);
        rows << cells.join(u' ');
    }
    return rows;
}

// Whether the caption of a cell fits its own cell (merged or not) as the painter lays it out,
// rather than running on over the table's cells beside it, whose lines cross it.
bool FitsItsCell(const TF1Book& book, int row, int col)
{
    const std::optional<TF1RangeRef> merged = book.MergedRangeAt(row, col);
    const double scale = TwipScale(96, 100);
    const QFontMetricsF metrics(ScaledFont(book.CellFont(row, col), scale));
    const double width = SheetLayout::ExtentTwips(book, true, col, merged ? merged->EndCol : col) - 2 * SheetLayout::TextPaddingTwips;
    return metrics.horizontalAdvance(book.DisplayTextRC(row, col)) <= width * scale;
}

// Types into a cell of a dialog's sheet as the user does: the cell made current, the keys (the
// first opens the cell's editor) and Enter.
void TypeIntoSheet(QWidget* window, int row, int col, const QString& text)
{
    auto* view = Child<QWidget>(window, "F1BookView");
    auto* book = Child<TF1Book>(window, "F1Book");
    view->setFocus();
    book->SetActiveCell(row, col);
    // The first key goes to the sheet; the cell's editor, once open, takes the rest.
    const auto target = [view]() -> QWidget* {
        auto* editor = view->findChild<QLineEdit*>();
        return editor && editor->isVisible() ? editor : view;
    };
    for (const QChar c : text)
        QTest::keyClick(target(), c.toLatin1());
    QTest::keyClick(target(), Qt::Key_Return);
}

QTreeWidgetItem* HistoryRow(QWidget* window, const QString& year)
{
    auto* list = Child<QTreeWidget>(window, "rlList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == year)
            return list->topLevelItem(i);
    return nullptr;
}

// Types into the value column (D) of the adjustment dialog's sheet, row by row.
void TypeIntoValues(QWidget* window, const QList<std::pair<int, QString>>& cells)
{
    for (const auto& [row, text] : cells)
        TypeIntoSheet(window, row, 4, text);
}

// The row of a history dialog's list whose first text is `key`, clicked.
void ClickHistoryRow(QWidget* window, const QString& key)
{
    QTreeWidgetItem* row = HistoryRow(window, key);
    ASSERT_NE(row, nullptr) << key.toStdString();
    auto* list = Child<QTreeWidget>(window, "rlList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

// The value column of the adjustment dialog's sheet as shown, rows 2 to 20 ("-" where a text).
QStringList AdjustSheet(QWidget* window)
{
    auto* book = Child<TF1Book>(window, "F1Book");
    QStringList cells;
    for (int row = 2; row <= 20; ++row)
        cells << (book->TextRC(row, 4) == QStringLiteral("-") ? QStringLiteral("-") : QString::number(book->NumberRC(row, 4)));
    return cells;
}

TQvReportData* ReportDataOf(TDeclareRec* decl, std::int32_t id)
{
    for (TQvReportData* data : *decl->ReportDataList)
        if (data->Report->GetCode() == id)
            return data;
    return nullptr;
}

}  // namespace

// Losses of 2001 to 2003 and profits later, typed into the profit dialog; the report year's
// profit typed into main form A: the grid makes up the oldest losses first, carries the rest
// of 2003, and A's line 13 makes up what this year's profit can.
TEST_F(FgnEndToEnd, TheProfitHistoryMakesUpLossesInTheLossScheduleAndMainFormA)
{
    const QStringList grid = {
        "2001 -100000.00 0.00 0.00 60000.00 40000.00 100000.00 0.00 0.00",
        "2002 -50000.00 0.00 0.00 0.00 0.00 0.00 50000.00 0.00",
        "2003 -30000.00 0.00 0.00 0.00 0.00 0.00 20000.00 10000.00",
        "2004 60000.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
        "2005 40000.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
        "2006 70000.00 0.00 0.00 0.00 0.00 0.00 70000.00 0.00",
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        // This year's profit: main form A's line 11 (line 3 taken off line 7).
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        run.TypeIntoCell(13, 4, QStringLiteral("-70000"));
        EXPECT_EQ(run.Book()->NumberRC(21, 4), 70000);

        run.Drive({}, [&] { run.ClickPanelEntry(Annual, LossForm); });
        ClickReportButton(run, ProfitsHint, {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("企业往年盈亏情况"));
                              EXPECT_FALSE(Child<QWidget>(w, "rzt")->isVisible()) << "no tabs before confirmation";
                              auto* year = Child<QSpinBox>(w, "rsYear");
                              auto* profit = Child<QDoubleSpinBox>(w, "rnProfit");
                              for (const auto& [y, amount] : QList<QPair<QString, QString>>{{"2001", "-100000"},
                                                                                          {"2002", "-50000"},
                                                                                          {"2003", "-3000"},
                                                                                          {"2004", "60000"},
                                                                                          {"2005", "40000"},
                                                                                          {"1999", "8"}}) {
                                  TypeInto(year, y);
                                  TypeInto(profit, amount);
                                  Click(w, "btnAppend");
                              }
                              // A year's amount corrected: the row selected, a new amount saved.
                              QTreeWidgetItem* row = HistoryRow(w, QStringLiteral("2003"));
                              ASSERT_NE(row, nullptr);
                              QTest::mouseClick(Child<QTreeWidget>(w, "rlList")->viewport(), Qt::LeftButton, {},
                                                Child<QTreeWidget>(w, "rlList")->visualItemRect(row).center());
                              EXPECT_EQ(year->value(), 2003);
                              EXPECT_FALSE(Child<QPushButton>(w, "btnModify")->isEnabled()) << "nothing changed yet";
                              TypeInto(profit, QStringLiteral("-30000"));
                              Click(w, "btnModify");
                              // A year entered by mistake removed with the Delete key.
                              row = HistoryRow(w, QStringLiteral("1999"));
                              ASSERT_NE(row, nullptr);
                              Child<QTreeWidget>(w, "rlList")->setFocus();
                              QTest::mouseClick(Child<QTreeWidget>(w, "rlList")->viewport(), Qt::LeftButton, {},
                                                Child<QTreeWidget>(w, "rlList")->visualItemRect(row).center());
                              QTest::keyClick(Child<QTreeWidget>(w, "rlList"), Qt::Key_Delete);
                              EXPECT_EQ(ListRows(w), (QStringList{"2001|-100000.00|0.00", "2002|-50000.00|0.00",
                                                                  "2003|-30000.00|0.00", "2004|60000.00|60000.00",
                                                                  "2005|40000.00|40000.00"}));
                              // The years end before the report year, which is main form A's; a year
                              // without an amount cannot be added, and the dialog says why.
                              EXPECT_EQ(year->maximum(), 2005);
                              TypeInto(year, QStringLiteral("1998"));
                              TypeInto(profit, QStringLiteral("0"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnAppend")->isEnabled());
                              EXPECT_EQ(Child<QLabel>(w, "lbReason")->text(), QStringLiteral("请填写该年度的利润（亏损）总额。"));
                              Click(w, "btnOK");
                          }});
        EXPECT_EQ(decl->Modified, 1);
        EXPECT_EQ(LossGrid(run), grid);
        EXPECT_TRUE(FitsItsCell(*run.Book(), 14, 2)) << "line 7's caption runs on over the table's cells";
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(23, 4), 70000) << "line 13";
        EXPECT_EQ(run.Book()->NumberRC(24, 4), 0) << "line 14";

        // Saved, closed and opened again: the same grid, and the schedule's filing file.
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, LossForm); });
        EXPECT_EQ(LossGrid(run), grid);
        TQvReportData* losses = ReportDataOf(decl, 0x2004000A);
        ASSERT_NE(losses, nullptr);
        const QString path = FilePath(QStringLiteral("A09.xml"));
        ASSERT_EQ(losses->Report->WriteXmlFile(losses, path, 0), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray filed = file.readAll();
        EXPECT_EQ(FiledElements(filed, QStringLiteral("ND")),
                  (QStringList{"2001", "2002", "2003", "2004", "2005", "2006", "0.00"}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("KSHYLJE")),
                  (QStringList{"-100000.00", "-50000.00", "-30000.00", "60000.00", "40000.00", "70000.00", "0.00"}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("BNDKMBKSE")),
                  (QStringList{"0.00", "50000.00", "20000.00", "0.00", "0.00", "70000.00", "0.00"}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("KJZXYNKSE")),
                  (QStringList{"0.00", "0.00", "10000.00", "0.00", "0.00", "0.00", "10000.00"}));
        // Main form A's line 13 as the loss schedule handed it, not only as the sheet's formula
        // shows it: kept in the return and filed, with the taxable income it leaves.
        TQvReportData* mainForm = ReportDataOf(decl, 0x20040000);
        ASSERT_NE(mainForm, nullptr);
        EXPECT_EQ(mainForm->Report->GetFloat(mainForm, 2, 13), 70000) << "line 13 kept";
        EXPECT_EQ(mainForm->Report->GetFloat(mainForm, 2, 14), 0) << "line 14 kept";
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(23, 4), 70000) << "line 13 shown again";
        const QString mainPath = FilePath(QStringLiteral("A.xml"));
        ASSERT_EQ(mainForm->Report->WriteXmlFile(mainForm, mainPath, 0), 0);
        QFile mainFile(mainPath);
        ASSERT_TRUE(mainFile.open(QIODevice::ReadOnly));
        const QByteArray mainFiled = mainFile.readAll();
        EXPECT_EQ(FiledElements(mainFiled, QStringLiteral("YNS_KMBYQNDKSE")), QStringList{QStringLiteral("70000.00")});
        EXPECT_EQ(FiledElements(mainFiled, QStringLiteral("YNS_SDE")), QStringList{QStringLiteral("0.00")});
    }), 0);
}

// Foreign tax of 2005 above its limit, typed into the foreign income dialog, is carried into
// 2006: the dialog's credit of each line is the schedule's column 14, the row shows what is
// carried, and the limit less the credit reaches main form A's line 28; all of it after saving
// and opening again and in the schedule's filing file.
TEST_F(FgnEndToEnd, ForeignTaxAboveItsLimitIsCarriedIntoTheReportYear)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, ForeignForm); });
        ClickReportButton(run, ForeignHint, {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("企业的外国税额扣除情况"));
                              auto* year = Child<QSpinBox>(w, "rsYear");
                              auto* nation = Child<QComboBox>(w, "rcNation");
                              for (const QStringList& line : {QStringList{"2005", "日本", "0", "100000", "40000"},
                                                              QStringList{"2006", "日本", "50000", "100000", "20000"}}) {
                                  TypeInto(year, line[0]);
                                  TypeInto(nation->lineEdit(), line[1]);
                                  TypeInto(Child<QDoubleSpinBox>(w, "rnLocal"), line[2]);
                                  TypeInto(Child<QDoubleSpinBox>(w, "rnOuter"), line[3]);
                                  TypeInto(Child<QDoubleSpinBox>(w, "rnTaxs"), line[4]);
                                  Click(w, "btnAppend");
                              }
                              EXPECT_EQ(ListRows(w), (QStringList{"2005|日本|0.00|100000.00|40000.00|33000.00",
                                                                  "2006|日本|50000.00|100000.00|20000.00|27000.00"}));
                              Click(w, "btnOK");
                          }});
        TF1Book* book = run.Book();
        EXPECT_EQ(book->TextRC(7, 1), QStringLiteral("日本"));
        QStringList shown;
        for (int col = 2; col <= 21; ++col)
            shown << QString::number(book->NumberRC(7, col), 'f', 2);
        EXPECT_EQ(shown.join(u' '), QStringLiteral("50000.00 100000.00 150000.00 49500.00 33000.00 20000.00 0.00 0.00 0.00 0.00 "
                                                   "7000.00 20000.00 27000.00 27000.00 0.00 0.00 0.00 0.00 0.00 0.00"));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(38, 4), 6000) << "line 28";

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(38, 4), 6000) << "line 28 after opening again";
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, ForeignForm); });
        EXPECT_EQ(run.Book()->NumberRC(7, 15), 27000) << "the credit";
        TQvReportData* foreign = ReportDataOf(decl, 0x2004000F);
        ASSERT_NE(foreign, nullptr);
        const QString path = FilePath(QStringLiteral("A12.xml"));
        ASSERT_EQ(foreign->Report->WriteXmlFile(foreign, path, 0), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray filed = file.readAll();
        EXPECT_EQ(FiledElements(filed, QStringLiteral("GJ_DM")), QStringList{"日本"});
        EXPECT_EQ(FiledElements(filed, QStringLiteral("KCEJWSDSE_5")), (QStringList{"7000.00", "7000.00"}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YKCJWSDSE")), (QStringList{"27000.00", "27000.00"}));
    }), 0);
}

// A year's adjustment typed into the prior-year adjustments dialog's sheet: the sheet works out
// the taxes, the schedule lists the year, main form A gets 20 000 on line 35 and 3 000 on line
// 36; a year that may not be adjusted keeps the buttons off and the dialog says why; all of it
// after saving and opening again and in the schedule's filing file.
TEST_F(FgnEndToEnd, APriorYearAdjustmentReachesMainFormAsLines35And36)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2004));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, AdjustForm); });
        ClickReportButton(run, AdjustHint, {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("往年损益调整所得税情况"));
                              EXPECT_FALSE(Child<QWidget>(w, "rzt")->isVisible()) << "no tabs before confirmation";
                              // The list's headings whole.
                              const QHeaderView* headings = Child<QTreeWidget>(w, "rlList")->header();
                              for (int c = 0; c < headings->count(); ++c)
                                  EXPECT_GE(headings->sectionSize(c), headings->sectionSizeHint(c))
                                      << headings->model()->headerData(c, Qt::Horizontal).toString().toStdString();
                              auto* book = Child<TF1Book>(w, "F1Book");
                              // It opens on the total of the years, which takes no typing; "添加"
                              // opens an empty year.
                              EXPECT_EQ(ListRows(w), QStringList{"合计|0.00|0.00|0.00|0.00"});
                              EXPECT_EQ(AdjustSheet(w).first(), QStringLiteral("-"));
                              TypeIntoSheet(w, 3, 4, QStringLiteral("5"));
                              EXPECT_EQ(book->NumberRC(3, 4), 0) << "the total is not typed into";
                              EXPECT_EQ(Child<QLabel>(w, "lbReason")->text(), QString());
                              Click(w, "btnAppend");
                              EXPECT_EQ(book->NumberRC(2, 4), 0);
                              // The report year itself cannot be adjusted here.
                              TypeIntoSheet(w, 2, 4, QStringLiteral("2004"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnAppend")->isEnabled());
                              EXPECT_TRUE(Child<QLabel>(w, "lbReason")->text().startsWith(QStringLiteral("损益调整所属年度应在")))
                                  << Child<QLabel>(w, "lbReason")->text().toStdString();
                              EXPECT_TRUE(Child<QLabel>(w, "lbReason")->text().endsWith(QStringLiteral("2003年之间。")));
                              TypeIntoValues(w, {{2, "2002"}, {3, "100000"}, {11, "0.33"}, {12, "0.3"}, {14, "10000"}, {17, "0.03"}});
                              EXPECT_EQ(Child<QLabel>(w, "lbReason")->text(), QString());
                              // A computed cell takes no typing.
                              TypeIntoSheet(w, 10, 4, QStringLiteral("5"));
                              EXPECT_EQ(book->NumberRC(10, 4), 100000);
                              EXPECT_EQ(book->NumberRC(15, 4), 20000);
                              EXPECT_EQ(book->NumberRC(20, 4), 3000);
                              Click(w, "btnAppend");
                              EXPECT_EQ(ListRows(w), (QStringList{"合计|100000.00|100000.00|20000.00|3000.00",
                                                                  "2002|100000.00|100000.00|20000.00|3000.00"}));
                              // A second year, from the total's "添加": its adjustment is absorbed by
                              // the losses it could still make up, so only the tax paid comes back.
                              ClickHistoryRow(w, QStringLiteral("合计"));
                              Click(w, "btnAppend");
                              TypeIntoValues(w, {{2, "2001"}, {3, "50000"}, {4, "20000"}, {5, "0.15"}, {9, "100000"}, {12, "0.3"}, {14, "4000"}});
                              Click(w, "btnAppend");
                              // The total: every amount added, the rates and the year a dash, the
                              // balances worked out from the totals above them.
                              ClickHistoryRow(w, QStringLiteral("合计"));
                              EXPECT_EQ(AdjustSheet(w), (QStringList{"-", "150000", "20000", "-", "0", "-", "0", "100000", "100000", "-",
                                                                    "-", "30000", "14000", "16000", "-", "-", "3000", "0", "3000"}));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnDelete")->isEnabled()) << "the total is no year";
                              TypeIntoSheet(w, 14, 4, QStringLiteral("1"));
                              EXPECT_EQ(book->NumberRC(14, 4), 14000) << "the total is not typed into";
                              // Back on a year: its own figures and formulas.
                              ClickHistoryRow(w, QStringLiteral("2002"));
                              EXPECT_EQ(AdjustSheet(w), (QStringList{"2002", "100000", "0", "0", "0", "0", "0", "0", "100000", "0.33",
                                                                    "0.3", "30000", "10000", "20000", "0", "0.03", "3000", "0", "3000"}));
                              TypeIntoSheet(w, 14, 4, QStringLiteral("12000"));
                              EXPECT_EQ(book->NumberRC(15, 4), 18000) << "the year's balance computes again";
                              EXPECT_TRUE(Child<QPushButton>(w, "btnModify")->isEnabled());
                              TypeIntoSheet(w, 14, 4, QStringLiteral("10000"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnModify")->isEnabled()) << "as saved again";
                              EXPECT_EQ(ListRows(w), (QStringList{"合计|150000.00|100000.00|16000.00|3000.00",
                                                                  "2002|100000.00|100000.00|20000.00|3000.00",
                                                                  "2001|50000.00|0.00|-4000.00|0.00"}));
                              // Only the year found this year is kept for main form A.
                              ClickHistoryRow(w, QStringLiteral("2001"));
                              Child<QTreeWidget>(w, "rlList")->setFocus();
                              QTest::keyClick(Child<QTreeWidget>(w, "rlList"), Qt::Key_Delete);
                              EXPECT_EQ(ListRows(w).size(), 2);
                              Click(w, "btnOK");
                          }});
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(7, 1), 2002);
        EXPECT_EQ(book->NumberRC(7, 14), 20000);
        EXPECT_EQ(book->NumberRC(14, 19), 3000) << "the total";
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(45, 4), 20000) << "line 35";
        EXPECT_EQ(run.Book()->NumberRC(46, 4), 3000) << "line 36";

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2004)));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(run.Book()->NumberRC(45, 4), 20000) << "line 35 after opening again";
        EXPECT_EQ(run.Book()->NumberRC(46, 4), 3000) << "line 36 after opening again";
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, AdjustForm); });
        EXPECT_EQ(run.Book()->NumberRC(7, 1), 2002);
        TQvReportData* adjust = ReportDataOf(decl, 0x20040012);
        ASSERT_NE(adjust, nullptr);
        const QString path = FilePath(QStringLiteral("A14.xml"));
        ASSERT_EQ(adjust->Report->WriteXmlFile(adjust, path, 0), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray filed = file.readAll();
        EXPECT_EQ(FiledElements(filed, QStringLiteral("ND")), QStringList{"2002"});
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YBTQYSDS")), (QStringList{"0.00", "20000.00", "20000.00"}));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("YBTDFSDS")), (QStringList{"0.00", "3000.00", "3000.00"}));
    }), 0);
}

// Fourteen instalments typed into the registered capital schedule: the sheet opens a new row
// under the last one each time it is filled, and after saving and opening again the fourteen
// come back as fourteen rows (a spare one under them, where an amount without its due date opens
// a row more but stays out of the total) and are all in the filing file.
TEST_F(FgnEndToEnd, FourteenCapitalInstalmentsSurviveSavingAndAreFiled)
{
    const QString CapitalForm = QStringLiteral("A06　注册资本到位情况表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2004));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        run.TypeIntoCell(4, 3, QStringLiteral("1400000"));
        for (int i = 0; i < 14; ++i) {
            const int row = 8 + i;
            run.TypeIntoCell(row, 2, QDate(2003, 1, 1).addMonths(i).toString(QStringLiteral("yyyy-MM-dd")));
            run.TypeIntoCell(row, 3, QStringLiteral("100000"));
            run.TypeIntoCell(row, 5, QStringLiteral("100000"));
        }
        EXPECT_EQ(run.Book()->NumberRC(22, 1), 15) << "a new row under the last one filled";
        EXPECT_EQ(run.Book()->NumberRC(23, 3), 1400000) << "the total";

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2004)));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        TF1Book* book = run.Book();
        QStringList rows;
        for (int row = 8; row <= 22; ++row)
            rows << QStringLiteral("%1 %2").arg(book->NumberRC(row, 1)).arg(book->NumberRC(row, 3));
        EXPECT_EQ(rows.first(), QStringLiteral("1 100000"));
        EXPECT_EQ(rows.at(13), QStringLiteral("14 100000"));
        EXPECT_EQ(rows.last(), QStringLiteral("15 0")) << "the spare row";
        EXPECT_EQ(book->NumberRC(23, 3), 1400000);
        // An amount under them without its due date: a row more, but no instalment.
        run.TypeIntoCell(22, 3, QStringLiteral("50000"));
        EXPECT_EQ(book->NumberRC(23, 1), 16);
        EXPECT_EQ(book->NumberRC(24, 3), 1400000) << "the total without the undated row";
        TQvReportData* capital = ReportDataOf(decl, 0x20040007);
        ASSERT_NE(capital, nullptr);
        const QString path = FilePath(QStringLiteral("A06.xml"));
        ASSERT_EQ(capital->Report->WriteXmlFile(capital, path, 0), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray filed = file.readAll();
        const QStringList due = FiledElements(filed, QStringLiteral("SJ"));
        ASSERT_EQ(due.size(), 14);
        EXPECT_EQ(due.first(), QStringLiteral("2003-01-01"));
        EXPECT_EQ(due.last(), QStringLiteral("2004-02-01"));
        EXPECT_EQ(FiledElements(filed, QStringLiteral("FBLC")).last(), QStringLiteral("14"));
    }), 0);
}

// Instalments typed with a row between them that has no due date (row 1 paid, row 2 due 500,000
// of which 100,000 paid, row 3 unpaid): the undated row stays in view as typed and is named by the
// checks, but it is no instalment. The sheet works out no share, outstanding amount or days for
// it and leaves it out of the totals, on screen and on paper, as the package files the two dated
// ones (a payment not made as day 0 and late until the period's end); the stored list holds
// nothing between them (the undated row comes after their end mark), so a reader that stops at
// the first record without a due date takes both.
TEST_F(FgnEndToEnd, ACapitalRowWithoutItsDueDateIsNamedAndStoredButNeitherWorkedOutTotalledNorFiled)
{
    const QString CapitalForm = QStringLiteral("A06　注册资本到位情况表");
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QString pdf = FilePath(QStringLiteral("A06.pdf"));
    // The rows and the total row as shown: C due, E paid in, H outstanding, I days.
    const QStringList shown{QStringLiteral("100,000.00|100,000.00||10.00"), QStringLiteral("500,000.00|100,000.00||"),
                            QStringLiteral("100,000.00||100,000.00|184.00"), QStringLiteral("200,000.00|100,000.00|100,000.00|")};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        run.TypeIntoCell(4, 3, QStringLiteral("300000"));
        run.TypeIntoCell(8, 2, QStringLiteral("2006-01-31"));
        run.TypeIntoCell(8, 3, QStringLiteral("100000"));
        run.TypeIntoCell(8, 4, QStringLiteral("2006-02-10"));
        run.TypeIntoCell(8, 5, QStringLiteral("100000"));
        run.TypeIntoCell(9, 3, QStringLiteral("500000"));
        run.TypeIntoCell(9, 5, QStringLiteral("100000"));
        run.TypeIntoCell(10, 2, QStringLiteral("2006-06-30"));
        run.TypeIntoCell(10, 3, QStringLiteral("100000"));
        const auto rows = [&] {
            QStringList texts;
            for (const int row : {8, 9, 10, 19}) {
                QStringList cells;
                for (const int col : {3, 5, 8, 9})
                    cells << run.Book()->DisplayTextRC(row, col);
                texts << cells.join(u'|');
            }
            return texts;
        };
        EXPECT_EQ(rows(), shown) << "as typed";

        // Shown again after another form: the undated row where it was typed, named.
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        EXPECT_EQ(rows(), shown) << "shown again";
        EXPECT_TRUE(run.CheckListTexts(0).contains(QStringLiteral("第2行注册资本应到位时间未填列。")))
            << run.CheckListTexts(0).join(u'\n').toStdString();
        PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(pdf)});

        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        TQvReportData* capital = ReportDataOf(decl, 0x20040007);
        ASSERT_NE(capital, nullptr);
        QByteArray block;
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        capital->Report->SaveToStream(capital, &out, 0x02000008);
        const TCapitalEndMarkReading old = ReadCapitalToTheEndMark(block);
        EXPECT_EQ(old.Instalments, (QStringList{"2006-01-31 100000", "2006-06-30 100000"}));
        EXPECT_EQ(old.GoesOnAt, block.size());
        EXPECT_EQ(block.size(), 8 + 4 + 2 * 48 + 8 + 4 + 7 * 8) << "the undated row after the two and their end mark";
    }), 0);

    // On paper: the undated row as typed, nothing worked out for it, the totals of the two.
    const QString paper = PdfText(pdf);
    EXPECT_EQ(PrintedFigures(paper, QStringLiteral("合计")), (QStringList{"200,000.00", "100,000.00", "100,000.00"}));
    EXPECT_TRUE(paper.contains(QStringLiteral("500,000.00"))) << paper.toStdString();
    for (const char* figure : {"400,000.00", "39,082"})
        EXPECT_FALSE(paper.contains(QLatin1String(figure))) << figure;

    const QStringList entries = ZipEntries(package).filter(QRegularExpression(QStringLiteral("^WZSDSSBBA06.*_V10.XML$")));
    ASSERT_EQ(entries.size(), 1) << ZipEntries(package).join(u' ').toStdString();
    const QByteArray filed = ZipEntry(package, entries.first());
    EXPECT_TRUE(filed.contains("<ZCZBDWQK COUNT=\"2\">")) << filed.toStdString();
    EXPECT_EQ(FiledElements(filed, QStringLiteral("SJ")), (QStringList{"2006-01-31", "2006-06-30"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDW_SJ")), (QStringList{"2006-02-10", "1899-12-30"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("WF_YDW_SJ")), (QStringList{"1899-12-30", "1899-12-30"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDWDWTS")), (QStringList{"10", "184"})) << "unpaid: to the period's end";
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDWZCZB")), (QStringList{"100000.00", "100000.00", "200000.00"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDW_JE")), (QStringList{"100000.00", "0.00", "100000.00"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDWDWZCZB")), (QStringList{"0.00", "100000.00", "100000.00"}));
}

// Twelve instalments typed into the registered capital schedule of a return then declared and
// confirmed: the audit view shows each instalment's share paid in and the foreign party's share
// of it (the row added for the twelfth with the same formulas), their totals, and the schedule
// answers the same totals.
TEST_F(FgnEndToEnd, TheConfirmedCapitalScheduleShowsTheSharesPaidIn)
{
    const QString CapitalForm = QStringLiteral("A06　注册资本到位情况表");
    const QString dataFile = FilePath(QStringLiteral("申报.etf"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2004));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        run.TypeIntoCell(4, 3, QStringLiteral("1200000"));
        for (int i = 0; i < 12; ++i) {
            const int row = 8 + i;
            const bool last = i == 11;
            run.TypeIntoCell(row, 2, QDate(2003, 1, 1).addMonths(i).toString(QStringLiteral("yyyy-MM-dd")));
            run.TypeIntoCell(row, 3, QStringLiteral("100000"));
            run.TypeIntoCell(row, 5, last ? QStringLiteral("50000") : QStringLiteral("80000"));
            run.TypeIntoCell(row, 7, last ? QStringLiteral("10000") : QStringLiteral("60000"));
        }
        PressOnGrid(run, "Ctrl+S");
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), dataFile)});
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        run.Drive({}, [&] { run.RunCommand(4); });
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);

        run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
        TF1Book* book = run.Book();
        // Columns: B due, C its amount, D paid, E its amount, F share, G the foreign party's date,
        // H its amount, I its share, J outstanding, K days.
        EXPECT_EQ(book->TextRC(6, 6), QStringLiteral("％"));
        EXPECT_EQ(book->TextRC(6, 9), QStringLiteral("％"));
        EXPECT_EQ(book->NumberRC(8, 6), 0.8);
        EXPECT_EQ(book->NumberRC(8, 8), 60000);
        EXPECT_EQ(book->NumberRC(8, 9), 0.75);
        EXPECT_EQ(book->NumberRC(8, 10), 20000);
        EXPECT_EQ(book->NumberRC(19, 1), 12) << "the row added for the twelfth";
        EXPECT_EQ(book->NumberRC(19, 6), 0.5);
        EXPECT_EQ(book->NumberRC(19, 8), 10000);
        EXPECT_EQ(book->NumberRC(19, 9), 0.2);
        EXPECT_EQ(book->NumberRC(19, 10), 50000);
        EXPECT_EQ(book->NumberRC(20, 3), 0) << "the spare row";
        EXPECT_EQ(book->TextRC(21, 1), QStringLiteral("合计"));
        EXPECT_EQ(book->NumberRC(21, 3), 1200000);
        EXPECT_EQ(book->NumberRC(21, 5), 930000);
        EXPECT_EQ(book->NumberRC(21, 8), 670000);
        EXPECT_EQ(book->NumberRC(21, 10), 270000);
        TQvReportData* capital = ReportDataOf(decl, 0x20040007);
        ASSERT_NE(capital, nullptr);
        // The shares as shown, to four decimals.
        EXPECT_EQ(book->NumberRC(21, 6), 0.775);
        EXPECT_EQ(capital->Report->GetFloat(capital, 5, 0), 0.775);
        EXPECT_EQ(book->NumberRC(21, 9), 0.7204);
        EXPECT_EQ(capital->Report->GetFloat(capital, 8, 0), 0.7204);
        EXPECT_EQ(capital->Report->GetFloat(capital, 9, 0), 270000);
    }), 0);
}

namespace {

// Cells of the shown sheet, one "a b c" text per row.
QStringList SheetRows(TProgramRun& run, int firstRow, int lastRow, int firstCol, int lastCol)
{
    QStringList rows;
    for (int row = firstRow; row <= lastRow; ++row) {
        QStringList cells;
        for (int col = firstCol; col <= lastCol; ++col)
            cells << QString::number(run.Book()->NumberRC(row, col), 'f', 2);
        rows << cells.join(u' ');
    }
    return rows;
}

// Main form A's lines 13, 28, 35 and 36 in a column of the sheet (4 declared, 6 audited).
QStringList HistoryLines(TProgramRun& run, int col)
{
    QStringList lines;
    for (const int line : {13, 28, 35, 36})
        lines << QString::number(run.Book()->NumberRC(line + 10, col), 'f', 2);
    return lines;
}

}  // namespace

// A loss of 2004, foreign income of 2006 and an adjustment of 2005 typed into their dialogs,
// then the return saved, declared and confirmed as it stands: the audit view of every schedule
// and main form A's audit column show what was declared, the dialogs' audit tab lists it, the
// audit-result file names the country; all of it again after opening the return once more.
TEST_F(FgnEndToEnd, ConfirmingAsDeclaredCarriesTheYearlyFiguresIntoTheAuditView)
{
    const QString dataFile = FilePath(QStringLiteral("申报.etf"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        run.TypeIntoCell(13, 4, QStringLiteral("-70000"));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, LossForm); });
        ClickReportButton(run, ProfitsHint, {[](QWidget* w) {
                              TypeInto(Child<QSpinBox>(w, "rsYear"), QStringLiteral("2004"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnProfit"), QStringLiteral("-50000"));
                              Click(w, "btnAppend");
                              Click(w, "btnOK");
                          }});
        const QStringList losses = LossGrid(run);
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, ForeignForm); });
        ClickReportButton(run, ForeignHint, {[](QWidget* w) {
                              TypeInto(Child<QSpinBox>(w, "rsYear"), QStringLiteral("2006"));
                              TypeInto(Child<QComboBox>(w, "rcNation")->lineEdit(), QStringLiteral("日本"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnLocal"), QStringLiteral("50000"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnOuter"), QStringLiteral("100000"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnTaxs"), QStringLiteral("20000"));
                              Click(w, "btnAppend");
                              Click(w, "btnOK");
                          }});
        const QStringList foreign = SheetRows(run, 7, 7, 2, 21);
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, AdjustForm); });
        ClickReportButton(run, AdjustHint, {[](QWidget* w) {
                              Click(w, "btnAppend");
                              TypeIntoValues(w, {{2, "2005"}, {3, "100000"}, {12, "0.3"}, {14, "10000"}, {17, "0.03"}});
                              Click(w, "btnAppend");
                              Click(w, "btnOK");
                          }});
        const QStringList adjustments = SheetRows(run, 7, 7, 1, 19);
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        const QStringList declared = HistoryLines(run, 4);
        ASSERT_EQ(declared, (QStringList{"50000.00", "13000.00", "20000.00", "3000.00"}));

        PressOnGrid(run, "Ctrl+S");
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), dataFile)});
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        run.Drive({}, [&] { run.RunCommand(4); });
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);

        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "just confirmed");
            if (reopened) {
                run.CloseTab();
                ASSERT_TRUE(run.OpenReturn(Caption(2006)));
                decl = run.OpenDecl();
            }
            run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
            EXPECT_EQ(HistoryLines(run, 6), declared) << "main form A's audit column";
            run.Drive({}, [&] { run.ClickPanelEntry(Annual, LossForm); });
            EXPECT_EQ(LossGrid(run), losses);
            ClickReportButton(run, ProfitsHint, {[](QWidget* w) {
                                  EXPECT_EQ(Child<QTabBar>(w, "rzt")->currentIndex(), 1) << "the audit tab";
                                  EXPECT_EQ(ListRows(w), QStringList{"2004|-50000.00|0.00"});
                                  Click(w, "btnCancel");
                              }});
            run.Drive({}, [&] { run.ClickPanelEntry(Annual, ForeignForm); });
            EXPECT_EQ(run.Book()->TextRC(7, 1), QStringLiteral("日本"));
            EXPECT_EQ(SheetRows(run, 7, 7, 2, 21), foreign);
            EXPECT_EQ(FiledElements(ReportFilingFile(ReportDataOf(decl, 0x2004000F), FilePath(QStringLiteral("A12.xml")), 1), QStringLiteral("GJ_DM")),
                      QStringList{"日本"});
            run.Drive({}, [&] { run.ClickPanelEntry(Annual, AdjustForm); });
            EXPECT_EQ(SheetRows(run, 7, 7, 1, 19), adjustments);
        }
    }), 0);
}

// A year of the prior-year adjustments cannot be saved over another year's record: the year
// changed to one the list holds keeps both buttons off and says why. Seven years fill the
// schedule's prepared rows and a spare row is added under them. A year of the profit history
// may be set to nothing.
TEST_F(FgnEndToEnd, EachYearOfTheYearlyDialogsKeepsItsOwnRecord)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2004));
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, AdjustForm); });
        ClickReportButton(run, AdjustHint, {[](QWidget* w) {
                              for (const auto& [year, amount] : QList<QPair<QString, QString>>{
                                       {"2002", "100000"}, {"2001", "5000"}, {"2000", "1"}, {"1999", "1"}, {"1998", "1"}, {"1997", "1"}, {"1996", "1"}}) {
                                  ClickHistoryRow(w, QStringLiteral("合计"));
                                  Click(w, "btnAppend");
                                  TypeIntoValues(w, {{2, year}, {3, amount}});
                                  Click(w, "btnAppend");
                              }
                              ClickHistoryRow(w, QStringLiteral("2002"));
                              TypeIntoSheet(w, 2, 4, QStringLiteral("2001"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnModify")->isEnabled()) << "2001 has its own record";
                              EXPECT_FALSE(Child<QPushButton>(w, "btnAppend")->isEnabled());
                              EXPECT_EQ(Child<QLabel>(w, "lbReason")->text(), QStringLiteral("损益调整所属年度2001已有记录，不能保存为该年度。"));
                              EXPECT_EQ(ListRows(w).mid(1, 2), (QStringList{"2002|100000.00|100000.00|0.00|0.00",
                                                                           "2001|5000.00|5000.00|0.00|0.00"}));
                              Click(w, "btnOK");
                          }});
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(13, 1), 1996) << "the seventh year";
        EXPECT_EQ(book->NumberRC(14, 1), 0) << "the spare row";
        EXPECT_EQ(book->TextRC(15, 1), QStringLiteral("合计"));
        EXPECT_EQ(book->NumberRC(15, 2), 105005);

        run.Drive({}, [&] { run.ClickPanelEntry(Annual, LossForm); });
        ClickReportButton(run, ProfitsHint, {[](QWidget* w) {
                              TypeInto(Child<QSpinBox>(w, "rsYear"), QStringLiteral("2003"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnProfit"), QStringLiteral("-5000"));
                              Click(w, "btnAppend");
                              ClickHistoryRow(w, QStringLiteral("2003"));
                              TypeInto(Child<QDoubleSpinBox>(w, "rnProfit"), QStringLiteral("0"));
                              EXPECT_EQ(Child<QLabel>(w, "lbReason")->text(), QString());
                              Click(w, "btnModify");
                              EXPECT_EQ(ListRows(w), QStringList{"2003|0.00|0.00"});
                              Click(w, "btnOK");
                          }});
        EXPECT_EQ(LossGrid(run).value(4), QStringLiteral("2003 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"));
    }), 0);
}
