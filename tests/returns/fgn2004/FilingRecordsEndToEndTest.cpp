// The Beijing filing records in the real program: records added through the add dialog, typed key
// by key, reasons and methods picked from the cell's list (and nothing else typed there), lists
// grown, their formulas and sections, the cells' help, the audit view, saved and opened again.
#include "F1Book.h"
#include "FgnProgram.h"

#include <QCheckBox>
#include <QTextBrowser>
#include <QTimer>

namespace {

const QString S03 = QStringLiteral("S03 非货币资产投资收益处理情况备案表");
const QString S06 = QStringLiteral("S06 财产损失（坏帐损失）税前扣除年度备案表");

void Show(TProgramRun& run, const QString& name)
{
    run.Drive({}, [&] { run.ClickPanelEntry(FilingGroup, name); });
    ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport()->Name, name);
}

// The drop-down of the cell bar offered for the cell (row, col) under `prompt`; null when none.
QAction* CellList(TProgramRun& run, int row, int col, const QString& prompt)
{
    run.FocusGrid();
    run.Book()->SetActiveCell(row, col);
    WaitFor([] { return false; }, 30);
    auto* cellBar = run.Widget<QToolBar>("rpCellHint");
    QAction* drop = cellBar ? EntryOf(cellBar, prompt) : nullptr;
    return drop && drop->menu() ? drop : nullptr;
}

// `choice` picked with the mouse from the drop-down of the cell (row, col).
void Pick(TProgramRun& run, int row, int col, const QString& prompt, const QString& choice)
{
    QAction* drop = CellList(run, row, col, prompt);
    ASSERT_NE(drop, nullptr) << prompt.toStdString();
    QAction* item = EntryOf(drop->menu(), choice);
    ASSERT_NE(item, nullptr) << choice.toStdString();
    QTimer chooser;  // the button runs the drop-down's own loop until a choice closes it
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (drop->menu()->isVisible()) {
            chooser.stop();
            QTest::mouseClick(drop->menu(), Qt::LeftButton, {}, drop->menu()->actionGeometry(item).center());
        }
    });
    chooser.start(20);
    auto* cellBar = run.Widget<QToolBar>("rpCellHint");
    run.Drive({}, [&] { QTest::mouseClick(cellBar->widgetForAction(drop), Qt::LeftButton); });
    EXPECT_FALSE(chooser.isActive()) << "the drop-down did not open";
}

// A text typed into a choice cell that is none of its choices: refused with the message, the
// edit then given up with Escape. Answers the message shown.
QString TypeRefused(TProgramRun& run, int row, int col, const QString& text)
{
    ClearShownMessages();
    run.TypeIntoCell(row, col, text);
    const QStringList shown = ShownMessages();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    WaitFor([] { return false; }, 30);
    EXPECT_EQ(run.Book()->TextRC(row, col), QString()) << "nothing of it is kept";
    return shown.join(u'\n');
}

QString CellHelp(TProgramRun& run, int row, int col)
{
    run.FocusGrid();
    run.Book()->SetActiveCell(row, col);
    auto* pane = run.Widget<QTextBrowser>("wbCellInfo");
    WaitFor([] { return false; }, 60);
    return pane ? pane->toPlainText() : QString();
}

void NewBeijingReturn(TProgramRun& run)
{
    run.NewTaxpayer(QStringLiteral("北京京华精工有限公司"), QStringLiteral("110105600112233"), QStringLiteral("110105"),
                    {{"ZCLX", "310"}});
    ASSERT_TRUE(NewFgnReturn(run, 2005));
}

// A new Beijing return with one record of the form `title`, shown.
void NewReturnShowing(TProgramRun& run, const QString& title)
{
    NewBeijingReturn(run);
    AddFilingRecords(run, {title});
    Show(run, title);
}

}  // namespace

TEST_F(FgnEndToEnd, BeijingFilingRecordsAreAddedTypedPickedSavedAndOpenedAgain)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewBeijingReturn(run);
        AddFilingRecords(run, {S03});
        AddFilingRecords(run, {S03, S06});
        EXPECT_EQ(run.ReportNames().count(S03), 2);

        // Each S03 takes the name of its asset once the grid is read back.
        Show(run, S03);
        run.TypeIntoCell(7, 3, QStringLiteral("专利"));
        run.TypeIntoCell(12, 3, QStringLiteral("5000"));
        Show(run, S06);  // leaving it reads it back: it is named by its asset now
        Show(run, S03);  // the other one
        run.TypeIntoCell(7, 3, QStringLiteral("厂房"));
        const QString patent = QStringLiteral("S03 专利投资收益处理情况备案表");
        const QString building = QStringLiteral("S03 厂房投资收益处理情况备案表");

        // S06: eleven bad debts; the tenth fills the section, a refresh adds a row for the next.
        Show(run, S06);
        for (int i = 1; i <= 10; ++i) {
            run.TypeIntoCell(6 + i, 2, QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')));
            run.TypeIntoCell(6 + i, 8, QString::number(100 * i));
        }
        PressOnGrid(run, "F5");
        EXPECT_EQ(run.Book()->NumberRC(17, 1), 11) << "a row for the eleventh";
        run.TypeIntoCell(17, 2, QStringLiteral("D11"));
        run.TypeIntoCell(17, 8, QStringLiteral("1100"));
        run.Book()->Recalc();
        EXPECT_EQ(run.Book()->NumberRC(18, 8), 6600) << "the bad debts' subtotal";

        // The reason of the first debt from the cell's list.
        Pick(run, 7, 5, QStringLiteral("请选择坏账原因"), QStringLiteral("债务人破产"));
        EXPECT_EQ(run.Book()->TextRC(7, 5), QStringLiteral("债务人破产"));
        EXPECT_EQ(run.Book()->Row(), 8) << "on to the next debt";

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        const QStringList names = run.ReportNames();
        EXPECT_TRUE(names.contains(patent) && names.contains(building)) << names.join(u',').toStdString();
        Show(run, patent);
        EXPECT_EQ(run.Book()->NumberRC(12, 3), 5000);
        Show(run, S06);
        EXPECT_EQ(run.Book()->TextRC(7, 5), QStringLiteral("债务人破产"));
        EXPECT_EQ(run.Book()->TextRC(17, 2), QStringLiteral("D11"));
        EXPECT_EQ(run.Book()->NumberRC(17, 8), 1100);
        EXPECT_TRUE(run.Book()->TextRC(18, 2).isEmpty()) << "one empty row below the eleven";
        run.CloseTab();
    }), ExitNormal);
}

// S09's allocation methods and S15's depreciation methods come from the cells' lists: a choice
// goes into the cell and the cursor moves down, the cell's list shows it ticked, a text that is
// no choice is refused with a message naming the choices; kept through saving.
TEST_F(FgnEndToEnd, TheChoiceCellsOfS09AndS15TakeOnlyTheirChoices)
{
    const QString S09 = QStringLiteral("S09 外国银行境内分行分摊管理费情况备案表");
    const QString S15 = QStringLiteral("S15 固定资产按直线法计提折旧与改变折旧方法后计提折旧情况备案表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewBeijingReturn(run);
        AddFilingRecords(run, {S09, S15});

        Show(run, S09);
        Pick(run, 9, 3, QStringLiteral("请选择分摊方法"), QStringLiteral("核定分摊"));
        EXPECT_EQ(run.Book()->TextRC(9, 3), QStringLiteral("核定分摊"));
        EXPECT_EQ(run.Book()->Row(), 10) << "on to the next row";
        EXPECT_EQ(TypeRefused(run, 9, 4, QStringLiteral("按收入分摊")),
                  QStringLiteral("分摊方法只能从单元格的选择列表中选取：核实分摊、核定分摊。"));
        run.TypeIntoCell(9, 4, QStringLiteral("核实分摊"));
        EXPECT_EQ(run.Book()->TextRC(9, 4), QStringLiteral("核实分摊")) << "a choice may be typed";
        EXPECT_EQ(CellList(run, 10, 3, QStringLiteral("请选择分摊方法")), nullptr) << "no list off the method cells";

        Show(run, S15);
        run.TypeIntoCell(8, 1, QStringLiteral("数控机床"));
        Pick(run, 8, 5, QStringLiteral("请选择折旧方法"), QStringLiteral("双倍余额递减法"));
        EXPECT_EQ(run.Book()->TextRC(8, 5), QStringLiteral("双倍余额递减法"));
        EXPECT_EQ(run.Book()->Row(), 9);
        // Back on the cell, its list stands under the choice made, which is ticked.
        QAction* drop = CellList(run, 8, 5, QStringLiteral("双倍余额递减法"));
        ASSERT_NE(drop, nullptr);
        EXPECT_TRUE(EntryOf(drop->menu(), QStringLiteral("双倍余额递减法"))->isChecked());
        EXPECT_FALSE(EntryOf(drop->menu(), QStringLiteral("工作量法"))->isChecked());
        EXPECT_EQ(TypeRefused(run, 9, 5, QStringLiteral("直线法")),
                  QStringLiteral("折旧方法只能从单元格的选择列表中选取：年数总和法、双倍余额递减法、工作量法、其他非直线折旧方法。"));

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        Show(run, S09);
        EXPECT_EQ(run.Book()->TextRC(9, 3), QStringLiteral("核定分摊"));
        EXPECT_EQ(run.Book()->TextRC(9, 4), QStringLiteral("核实分摊"));
        Show(run, S15);
        EXPECT_EQ(run.Book()->TextRC(8, 5), QStringLiteral("双倍余额递减法"));
        EXPECT_TRUE(run.Book()->TextRC(9, 5).isEmpty());
        run.CloseTab();
    }), ExitNormal);
}

// S02 grown beyond its fifteen product rows: the new row computes both export ratios and the
// total row takes it in.
TEST_F(FgnEndToEnd, AProductRowAddedToS02ComputesItsRatiosAndCountsInTheTotal)
{
    const QString S02 = QStringLiteral("S02 产品出口型企业当年享受减半缴纳所得税优惠情况备案表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowing(run, S02);
        // Products 1 to 15: output 1000 and sales 2000 each, 800 and 1000 of them exported.
        for (int i = 0; i < 15; ++i) {
            const int row = 8 + i;
            run.TypeIntoCell(row, 2, QStringLiteral("P%1").arg(i + 1));
            for (const auto& [col, text] : QList<std::pair<int, QString>>{{5, "1000"}, {6, "2000"}, {8, "800"}, {9, "1000"}})
                run.TypeIntoCell(row, col, text);
        }
        PressOnGrid(run, "F5");
        TF1Book* book = run.Book();
        ASSERT_EQ(book->NumberRC(23, 1), 16) << "a row for the sixteenth product";
        EXPECT_EQ(book->TextRC(24, 1), QStringLiteral("合计"));
        run.TypeIntoCell(23, 2, QStringLiteral("P16"));
        for (const auto& [col, text] : QList<std::pair<int, QString>>{{5, "1000"}, {6, "4000"}, {8, "250"}, {9, "1000"}})
            run.TypeIntoCell(23, col, text);
        book->Recalc();
        EXPECT_EQ(book->NumberRC(23, 10), 0.25) << "its share of output exported";
        EXPECT_EQ(book->NumberRC(23, 11), 0.25) << "its share of sales exported";
        EXPECT_EQ(book->NumberRC(22, 10), 0.8);
        EXPECT_EQ(book->NumberRC(24, 5), 16000) << "the total takes the new row in";
        EXPECT_EQ(book->NumberRC(24, 8), 12250);
        // The ratios as shown, 76.56 % and 47.06 %.
        EXPECT_EQ(book->NumberRC(24, 10), 0.7656);
        EXPECT_EQ(book->NumberRC(24, 11), 0.4706);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        Show(run, S02);
        book = run.Book();
        EXPECT_EQ(book->TextRC(23, 2), QStringLiteral("P16"));
        EXPECT_EQ(book->NumberRC(23, 10), 0.25);
        EXPECT_EQ(book->NumberRC(24, 1), 17) << "a spare row under the sixteen";
        EXPECT_EQ(book->NumberRC(25, 8), 12250);
        run.CloseTab();
    }), ExitNormal);
}

// S08 with twelve domestic loans: three rows are added to the domestic list, the foreign list
// begins at row 25, both keep their loans through saving, and a cell of either list, or of the
// rows below them, still shows its own help.
TEST_F(FgnEndToEnd, S08KeepsItsDomesticAndForeignLoansInTheirSections)
{
    const QString S08 = QStringLiteral("S08 借款利息支付情况备案表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowing(run, S08);
        for (int i = 0; i < 12; ++i) {
            const int row = 8 + i;
            if (i >= 10)
                PressOnGrid(run, "F5");  // a row for the next loan
            run.TypeIntoCell(row, 2, QStringLiteral("银行%1").arg(i + 1));
            run.TypeIntoCell(row, 3, QStringLiteral("100000"));
            run.TypeIntoCell(row, 7, QStringLiteral("5000"));
        }
        PressOnGrid(run, "F5");
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(20, 1), 13) << "a spare row under the twelve";
        EXPECT_EQ(book->TextRC(21, 1), QStringLiteral("小计"));
        EXPECT_EQ(book->NumberRC(21, 3), 1200000);
        EXPECT_EQ(book->TextRC(23, 1), QStringLiteral("二、境外借款"));
        EXPECT_EQ(book->TextRC(24, 2), QStringLiteral("借款企业（银行）名称"));
        EXPECT_EQ(book->NumberRC(25, 1), 1) << "the foreign list begins at row 25";
        run.TypeIntoCell(25, 2, QStringLiteral("Hang Seng Bank"));
        run.TypeIntoCell(25, 3, QStringLiteral("500000"));
        run.TypeIntoCell(25, 7, QStringLiteral("20000"));
        run.TypeIntoCell(25, 8, QStringLiteral("2000"));
        book->Recalc();
        EXPECT_EQ(book->TextRC(36, 1), QStringLiteral("总计"));
        EXPECT_EQ(book->NumberRC(36, 3), 1700000);
        EXPECT_EQ(book->NumberRC(36, 7), 80000);
        EXPECT_EQ(book->NumberRC(36, 8), 2000);

        // The help of cells that moved with the grown list.
        const QString foreign = CellHelp(run, 26, 8);
        EXPECT_TRUE(foreign.contains(QStringLiteral("境外借款代扣代缴预提所得税额"))) << foreign.toStdString();
        EXPECT_TRUE(foreign.contains(QStringLiteral("第十九条"))) << foreign.toStdString();
        const QString domestic = CellHelp(run, 19, 8);
        EXPECT_TRUE(domestic.contains(QStringLiteral("一、境内借款"))) << domestic.toStdString();
        EXPECT_TRUE(domestic.contains(QStringLiteral("备注"))) << domestic.toStdString();
        const QString total = CellHelp(run, 36, 3);
        EXPECT_TRUE(total.contains(QStringLiteral("总计"))) << total.toStdString();
        EXPECT_TRUE(total.contains(QStringLiteral("境内借款和境外借款小计之和"))) << total.toStdString();

        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        Show(run, S08);
        book = run.Book();
        EXPECT_EQ(book->TextRC(19, 2), QStringLiteral("银行12"));
        EXPECT_EQ(book->NumberRC(20, 1), 13);
        EXPECT_EQ(book->TextRC(25, 2), QStringLiteral("Hang Seng Bank"));
        EXPECT_EQ(book->NumberRC(25, 8), 2000);
        EXPECT_EQ(book->NumberRC(36, 3), 1700000);
        run.CloseTab();
    }), ExitNormal);
}

// S05 of a confirmed return: the audit view has the tax authority's column, which starts as the
// deduction applied for, row by row and in total, and takes no typing.
TEST_F(FgnEndToEnd, TheAuditViewOfS05ShowsTheDeductionAppliedForAsAudited)
{
    const QString S05 = QStringLiteral("S05 技术开发费抵扣应纳税所得额备案表");
    const QString dataFile = FilePath(QStringLiteral("申报.etf"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowing(run, S05);
        TDeclareRec* decl = run.OpenDecl();
        run.TypeIntoCell(5, 2, QStringLiteral("ABC"));
        for (const auto& [row, applied] : QList<std::pair<int, QString>>{{8, "30000"}, {10, "12000.5"}, {16, "7000"}}) {
            run.TypeIntoCell(row, 3, QStringLiteral("60000"));
            run.TypeIntoCell(row, 4, QStringLiteral("40000"));
            run.TypeIntoCell(row, 7, applied);
        }
        PressOnGrid(run, "Ctrl+S");
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), dataFile)});
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        run.Drive({}, [&] { run.RunCommand(4); });
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);

        Show(run, QStringLiteral("S05 ABC技术开发费抵扣应纳税所得额备案表"));
        TF1Book* book = run.Book();
        EXPECT_EQ(book->TextRC(7, 8), QStringLiteral("税务机关审核可抵扣的金额"));
        for (int row = 8; row <= 16; ++row)
            EXPECT_EQ(book->NumberRC(row, 8), book->NumberRC(row, 7)) << "row " << row;
        EXPECT_EQ(book->NumberRC(10, 8), 12000.5);
        EXPECT_EQ(book->NumberRC(17, 8), 49000.5) << "the total";
        run.TypeIntoCell(8, 8, QStringLiteral("1"));
        EXPECT_EQ(book->NumberRC(8, 8), 30000) << "the confirmed record takes no typing";
        const QString help = CellHelp(run, 9, 8);
        EXPECT_TRUE(help.contains(QStringLiteral("税务机关审核准予抵扣的金额"))) << help.toStdString();
        run.CloseTab();
    }), ExitNormal);
}

// A choice cell's list is not offered while the cell is in edit, so that a choice never meets a
// text still being typed there: the bar over the cell goes when typing begins and stays away
// while a refused text keeps the cell in edit, PageDown included; given up with Esc, the cell's
// list is there again once the cell is chosen.
TEST_F(FgnEndToEnd, AChoiceCellsListIsNotOfferedWhileItIsInEdit)
{
    const QString S09 = QStringLiteral("S09 外国银行境内分行分摊管理费情况备案表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewBeijingReturn(run);
        AddFilingRecords(run, {S09});
        Show(run, S09);
        auto* cellBar = run.Widget<QToolBar>("rpCellHint");
        ASSERT_NE(CellList(run, 9, 3, QStringLiteral("请选择分摊方法")), nullptr);
        run.TypeIntoCell(9, 3, QStringLiteral("按收入"), false);
        EXPECT_FALSE(cellBar->isVisible());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_PageDown}) {
            ClearShownMessages();
            QTest::keyClick(run.window->windowHandle(), key);
            WaitForCommandEnd();
            EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("分摊方法只能从单元格的选择列表中选取：核实分摊、核定分摊。")});
            EXPECT_EQ(run.EditorText(), QStringLiteral("按收入"));
            EXPECT_EQ(std::pair(run.Book()->Row(), run.Book()->Col()), std::pair(9, 3));
            EXPECT_FALSE(cellBar->isVisible());
        }
        run.Press(QKeySequence(Qt::Key_Escape));
        run.ClickCell(9, 4);
        Pick(run, 9, 3, QStringLiteral("请选择分摊方法"), QStringLiteral("核实分摊"));
        EXPECT_EQ(run.Book()->TextRC(9, 3), QStringLiteral("核实分摊"));
    }), ExitNormal);
}
