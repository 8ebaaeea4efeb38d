// The financial statements in the real program: the set a new return carries, a workbook read in
// with the import command, and last year's closing figures (and A04's closing cost) opening the
// next year.
#include "F1Book.h"
#include "FgnProgram.h"

#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString Statements = QStringLiteral("年度财务决算报表");
const QString FixedAssets = QStringLiteral("A04　固定资产折旧情况表");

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

}  // namespace

TEST_F(FgnEndToEnd, AWorkbookFillsTheStatementsAndTheNextYearOpensWithLastYearsClosingFigures)
{
    const QString balance = QStringLiteral("FF01  资产负债表（非金融类）");
    const QString income = QStringLiteral("FF02  利润及利润分配表（非金融类）");
    const QString workbook = QStringLiteral(FGN2004_FIXTURES "/statements.xlsx");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海浦江精密机械有限公司"), QStringLiteral("310115600112233"), QStringLiteral("310115"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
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
    const auto correctYear = [](int year) {
        return Accept([year](QDialog* dialog) { TypeOver(Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")), QString::number(year)); });
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海浦江精密机械有限公司"), QStringLiteral("310115600112233"), QStringLiteral("310115"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2004));
        EXPECT_EQ(panelStatements(run), QStringList()) << "2004";
        EXPECT_FALSE(printList(run).isEmpty());
        EXPECT_EQ(printList(run).filter(statement), QStringList()) << "2004";

        PressOnGrid(run, "Ctrl+U", {correctYear(2007)});
        EXPECT_TRUE(panelStatements(run).contains(QStringLiteral("F01 资产负债表"))) << run.ReportNames().join(u',').toStdString();
        PressOnGrid(run, "Ctrl+U", {correctYear(2005)});
        EXPECT_EQ(run.ReportNames().filter(statement), QStringList()) << "2005";
        EXPECT_EQ(printList(run).filter(statement), QStringList()) << "2005";
        EXPECT_EQ(panelStatements(run), QStringList()) << "2005";
        run.CloseTab();
    }), ExitNormal);
}
