// The Beijing filing records in the real program: records added through the add dialog, typed key
// by key, a bad-debt reason picked from the cell's list, saved and opened again.
#include "F1Book.h"
#include "FgnProgram.h"

#include <QCheckBox>
#include <QTimer>

namespace {

const QString FilingGroup = QStringLiteral("备案管理附送报表");
const QString S03 = QStringLiteral("S03 非货币资产投资收益处理情况备案表");
const QString S06 = QStringLiteral("S06 财产损失（坏帐损失）税前扣除年度备案表");

// The add dialog with the forms `titles` ticked, confirmed by its OK.
void AddFilingRecords(TProgramRun& run, const QStringList& titles)
{
    run.Drive({[titles](QWidget* dialog) {
                  for (QCheckBox* tick : dialog->findChildren<QCheckBox*>())
                      if (titles.contains(tick->text()))
                          QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
                  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
                  ASSERT_TRUE(ok && ok->isEnabled());
                  QTest::mouseClick(ok, Qt::LeftButton);
              }},
              [&] { run.ClickPanelEntry(FilingGroup, QStringLiteral("添加备案报表...")); });
}

void Show(TProgramRun& run, const QString& name)
{
    run.Drive({}, [&] { run.ClickPanelEntry(FilingGroup, name); });
    ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport()->Name, name);
}

}  // namespace

TEST_F(FgnEndToEnd, BeijingFilingRecordsAreAddedTypedPickedSavedAndOpenedAgain)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("北京京华精工有限公司"), QStringLiteral("110105600112233"), QStringLiteral("110105"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2005));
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
        run.FocusGrid();
        run.Book()->SetActiveCell(7, 5);
        WaitFor([] { return false; }, 30);
        auto* cellBar = run.Widget<QToolBar>("rpCellHint");
        ASSERT_NE(cellBar, nullptr);
        QAction* drop = EntryOf(cellBar, QStringLiteral("请选择坏账原因"));
        ASSERT_TRUE(drop && drop->menu());
        QAction* bankrupt = EntryOf(drop->menu(), QStringLiteral("债务人破产"));
        ASSERT_NE(bankrupt, nullptr);
        QTimer chooser;  // the button runs the drop-down's own loop until a choice closes it
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (drop->menu()->isVisible()) {
                chooser.stop();
                QTest::mouseClick(drop->menu(), Qt::LeftButton, {}, drop->menu()->actionGeometry(bankrupt).center());
            }
        });
        chooser.start(20);
        run.Drive({}, [&] { QTest::mouseClick(cellBar->widgetForAction(drop), Qt::LeftButton); });
        EXPECT_FALSE(chooser.isActive()) << "the drop-down did not open";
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
