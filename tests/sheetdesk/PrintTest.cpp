// The print preview, the print-all dialog printing to PDF, and pictures of the edit window.
#include "F1Book.h"
#include "PrintDialogs.h"
#include "SheetdeskFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

class PrintTest : public TSheetdeskTest {
protected:
    void SetUp() override
    {
        TSheetdeskTest::SetUp();
        pdf = TestOutputPath(QStringLiteral("sheetdesk-print-all.pdf"));
        QFile::remove(pdf);
        LibraryPrinter().setOutputFileName(pdf);
    }
    void TearDown() override
    {
        LibraryPrinter().setOutputFileName(QString());
        TSheetdeskTest::TearDown();
    }

    QString pdf;
};

TEST_F(PrintTest, PreviewShowsEveryPageOfTheBook)
{
    TF1Book book;
    for (int row = 1; row <= 200; ++row) {
        book.SetTextRC(row, 1, QStringLiteral("第%1行").arg(row));
        book.SetNumberRC(row, 2, row * 100.25);
    }
    TfrmPrintPreview preview(&book, nullptr, nullptr);
    const int pages = preview.PageCount();
    EXPECT_GT(pages, 2);
    EXPECT_EQ(preview.PageInfo(), QStringLiteral("第1页/共%1页").arg(pages));
    EXPECT_FALSE(preview.findChild<QAction*>(QStringLiteral("actPriorPage"))->isEnabled());
    preview.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(preview.PageInfo(), QStringLiteral("第2页/共%1页").arg(pages));
    EXPECT_TRUE(preview.findChild<QAction*>(QStringLiteral("actPriorPage"))->isEnabled());

    TfrmPrintPreview nothing(nullptr, nullptr, nullptr);
    EXPECT_EQ(nothing.PageInfo(), QStringLiteral("没有可显示的页面"));
}

TEST_F(PrintTest, PrintAllPrintsTheCheckedReportsTheChosenNumberOfTimes)
{
    TPrintItems heading{0, QStringLiteral("企业所得税年度申报报表集"), nullptr, 1};
    TPrintItems one{1, first->Name, first, 1};
    TPrintItems two{1, second->Name, second, 1};
    TPrintItemList items{&heading, &one, &two};

    // The dialog is modal: a timer drives it as a user would.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmPrintAll*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("vtReports"));
        QTreeWidgetItem* group = tree->topLevelItem(0);
        ASSERT_EQ(group->childCount(), 2);
        shown << group->text(1) << group->child(0)->text(1);
        // Copies typed on the group reach its reports.
        tree->setCurrentItem(group);
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("CopyEdit"));
        EXPECT_TRUE(copies->isVisibleTo(dialog));
        copies->setFocus();
        QApplication::processEvents();
        copies->setValue(2);
        group->child(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        shown << group->text(1) << group->child(1)->text(1);
    });
    EXPECT_TRUE(ShowPrintAllDialog(&items));
    EXPECT_EQ(shown.value(0), QStringLiteral("1"));
    EXPECT_EQ(shown.value(1), QStringLiteral("1"));
    EXPECT_EQ(shown.value(2), QStringLiteral("完成。(2)"));
    EXPECT_EQ(one.Copies, 2);
    EXPECT_EQ(two.Copies, 2);
    // The first report (one page) twice; the unchecked second not at all.
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

TEST_F(PrintTest, WithoutAPrinterPrintAllSaysSoInsteadOfPretendingToPrint)
{
    TPrintItems one{0, first->Name, first, 1};
    TPrintItemList items{&one};
    QPrinter& printer = LibraryPrinter();
    if (printer.outputFormat() == QPrinter::NativeFormat)
        GTEST_SKIP() << "this machine has a printer";
    printer.setOutputFileName(QString());
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    EXPECT_FALSE(ShowPrintAllDialog(&items));  // no dialog comes up to wait for
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("没有可以使用的打印机，请先安装打印机。")});
}

TEST_F(PrintTest, CancelAndZeroCopiesPrintNothing)
{
    TPrintItems one{0, first->Name, first, 0};
    TPrintItems heading{0, QStringLiteral("其他"), nullptr, 1};
    TPrintItems deep{2, second->Name, second, 1};  // a level skipped: hangs under the heading
    TPrintItemList items{&one, &heading, &deep};
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_FALSE(ShowPrintAllDialog(&items));
    EXPECT_FALSE(QFile::exists(pdf));

    TfrmPrintAll dialog(&items, nullptr);
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("vtReports"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), second->Name);
    deep.Copies = 0;
    EXPECT_EQ(dialog.PrintRun(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("不处理"));
}

TEST_F(PrintTest, PicturesOfTheEditWindow)
{
    NewDeclareEditWindow(&decl->Decl, &decl->Decl.EditWindow);
    auto* window = static_cast<TfrmSingleDeclare*>(decl->Decl.EditWindow);
    TReportActionList actions;
    TReportGroupRec* group = NewReportGroup(nullptr, &actions, 0, 5, u'B', QStringLiteral("报表"),
                                            QStringLiteral("年度申报报表"), QString(), true, true);
    group->Items->append({NewActionItem(first->Report->GetAction(first, 0), 0),
                          NewActionItem(second->Report->GetAction(second, 0), 0)});
    window->GetReportGroups()->append(group);
    window->UpdateReportGroup(nullptr);
    kind.ActivateReport(first);
    window->SetCurrentReport(first);
    kind.CellHelp = QStringLiteral("<tr><td><h3>营业收入</h3><p>填写纳税人主营业务收入和其他业务收入的合计数。</p></td></tr>");
    window->GetReportBook()->SetActiveCell(4, 3);
    window->ShowReportNotes(QStringLiteral("<tr><td><h3>填表说明</h3><p>本表适用于实行查账征收的企业所得税纳税人填报。</p></td></tr>"));
    TReportExInfo error{QvMsgError, {}, QStringLiteral("营业收入不能为负")};
    TReportExInfo doubt{QvMsgDoubt, {}, QStringLiteral("营业成本超过营业收入")};
    TReportExInfo hint{QvMsgOperationHint, {}, QStringLiteral("请先填写基础信息表")};
    window->GetCheckMessages()->append({&error, &doubt, &hint});
    window->RefreshCheckMessages();
    host.show();
    QApplication::processEvents();

    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("InfoPages"));
    const char* names[3] = {"edit-window-cell-help.png", "edit-window-report-notes.png", "edit-window-messages.png"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_TRUE(host.grab().save(TestOutputPath(QStringLiteral("sheetdesk-") + QLatin1String(names[page]))));
    }
    window->GetCheckMessages()->clear();
    FreeObjects(actions);
}
