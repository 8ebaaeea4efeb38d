// The print preview, the print-all dialog printing to PDF, and pictures of the edit window.
#include "F1Book.h"
#include "PrintDialogs.h"
#include "SheetdeskFixture.h"
#include "WizardDriver.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Drives the print preview, the print-all dialog and the edit window over the two reports of the
// base fixture, and judges the result by page labels, item states and the pages and text of the
// PDF written. All printing goes through the one shared LibraryPrinter, whose output file name is
// set before each test and emptied after it. Modal windows block their caller, so the steps that
// answer them, a zero timer or a TModalDriver, are set up before the call that opens the window.
class PrintTest : public TSheetdeskTest {
protected:
    void SetUp() override
    {
        TSheetdeskTest::SetUp();
        pdf = TestOutputPath(QStringLiteral("sheetdesk-print-all.pdf"));
        // A PDF left by an earlier run would upset the check that a cancelled run writes no file.
        QFile::remove(pdf);
        // A name ending in .pdf switches QPrinter to PDF output, so no printer is needed.
        LibraryPrinter().setOutputFileName(pdf);
    }
    void TearDown() override
    {
        // The printer outlives the test: a name left here would steer the printing of later tests
        // into this file.
        LibraryPrinter().setOutputFileName(QString());
        TSheetdeskTest::TearDown();
    }

    QString pdf;
};

TEST_F(PrintTest, PreviewShowsEveryPageOfTheBook)
{
    TF1Book book;
    // 200 rows are enough to pass two pages. The exact number is not fixed here but read from the
    // preview, and the labels below are built from it.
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

    // Without a book the preview can still be built; it shows a message in place of the page
    // numbers.
    TfrmPrintPreview nothing(nullptr, nullptr, nullptr);
    EXPECT_EQ(nothing.PageInfo(), QStringLiteral("没有可显示的页面"));
}

TEST_F(PrintTest, PrintAllPrintsTheCheckedReportsTheChosenNumberOfTimes)
{
    // The first number is the depth in the tree and the last the copies. The heading at depth 0
    // has no report, and the two items at depth 1 become its children.
    TPrintItems heading{0, QStringLiteral("企业所得税年度申报报表集"), nullptr, 1};
    TPrintItems one{1, first->Name, first, 1};
    TPrintItems two{1, second->Name, second, 1};
    TPrintItemList items{&heading, &one, &two};

    // The dialog is modal: a timer drives it as a user would.
    QStringList shown;
    // The timer fires inside the dialog's own event loop. Capturing by reference holds because
    // ShowPrintAllDialog does not return before the dialog closes, so the locals are still alive.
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
        // With one of two children unchecked the group is neither on nor off, hence the partial
        // state expected next.
        group->child(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);
        // The printing runs within the click, so the status texts can be read straight after it.
        // The dialog's event loop cannot end before this function returns, so the tree items still
        // exist.
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        shown << group->text(1) << group->child(1)->text(1);
    });
    EXPECT_TRUE(ShowPrintAllDialog(&items));
    // value() gives an empty string for a missing entry, so a timer function that stopped early
    // shows up as a failed comparison, not as an index out of range.
    EXPECT_EQ(shown.value(0), QStringLiteral("1"));
    EXPECT_EQ(shown.value(1), QStringLiteral("1"));
    EXPECT_EQ(shown.value(2), QStringLiteral("完成。(2)"));
    EXPECT_EQ(one.Copies, 2);
    // Unchecking keeps a report out of the run but leaves its copies alone: the 2 set on the group
    // is still there.
    EXPECT_EQ(two.Copies, 2);
    // The first report (one page) twice; the unchecked second not at all.
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

// Where no printer is installed, every way of printing offers a PDF file: the print button of the
// edit window, the preview's print and the print-all run each ask for the file in a save dialog and
// write it, and its text gives what the form shows (人民, not the radicals ⼈⺠). Cancelling the
// file dialog prints nothing and says nothing; the print-all dialog then stays open.
TEST_F(PrintTest, WithoutAPrinterEveryWayOfPrintingWritesTheChosenPdf)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // Undoes the name given by SetUp. With an empty name the library has to ask for a file, which
    // is what this test is about.
    LibraryPrinter().setOutputFileName(QString());
    NewDeclareEditWindow(&decl->Decl, &decl->Decl.EditWindow);
    auto* window = static_cast<TfrmSingleDeclare*>(decl->Decl.EditWindow);
    kind.ActivateReport(first);
    window->SetCurrentReport(first);
    // This text holds 人 and 民, two characters that have look-alikes among the radicals, so the
    // check of the PDF text below has something to catch.
    window->GetReportBook()->SetTextRC(4, 4, QStringLiteral("人民币"));
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    QTemporaryDir folder;
    auto printed = [&](const QString& name, int pages) {
        const QString pdf = folder.filePath(name);
        EXPECT_EQ(PdfPageCount(pdf), pages) << name.toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("收入明细表")) && text.contains(QStringLiteral("人民币"))) << text.toStdString();
        // The range spans the CJK radicals supplement and the Kangxi radicals: ⺠ is U+2EA0 and ⼈
        // is U+2F08, while the ordinary 人 is U+4EBA and passes.
        for (const char32_t c : text.toUcs4())
            EXPECT_FALSE(c >= 0x2E80 && c <= 0x2FDF) << name.toStdString() << " " << std::hex << uint(c);
    };
    // A button clicked once the driver's step is over, so that the window it opens is driven too.
    auto click = [](const char* name) {
        // The name is copied as a pointer to a string literal, so it is still valid when the timer
        // fires. The window is the timer's context object: if it is destroyed first, the click is
        // dropped.
        return [name](QWidget* window) {
            QTimer::singleShot(0, window, [window, name] {
                if (auto* action = window->findChild<QAction*>(QLatin1String(name)))
                    action->trigger();
                else if (auto* button = window->findChild<QPushButton*>(QLatin1String(name)))
                    button->click();
            });
        };
    };
    // The driver must exist before act() opens the first window. No steps left means that each
    // expected window came; no unexpected windows means that nothing else, such as a message, came
    // up.
    auto run = [](QList<TModalDriver::TStep> steps, const std::function<void()>& act) {
        TModalDriver driver(std::move(steps));
        act();
        EXPECT_EQ(driver.StepsLeft(), 0);
        EXPECT_EQ(driver.UnexpectedWindows(), 0);
    };
    // The edit window's print button.
    run({ChooseFile(folder.filePath(QStringLiteral("button.pdf")))}, [&] { window->BookCommandFlag(false); });
    printed(QStringLiteral("button.pdf"), 1);
    // The preview's print.
    run({click("actPrint"), ChooseFile(folder.filePath(QStringLiteral("preview.pdf")))},
        [&] { window->PrintPreview(); });
    printed(QStringLiteral("preview.pdf"), 1);
    // The print-all run: both reports in one file, one after the other.
    TPrintItems one{1, first->Name, first, 1};
    TPrintItems two{1, second->Name, second, 1};
    TPrintItems heading{0, QStringLiteral("企业所得税年度申报报表集"), nullptr, 1};
    TPrintItemList items{&heading, &one, &two};
    bool done = false;
    run({click("btnOk"), ChooseFile(folder.filePath(QStringLiteral("all.pdf")))},
        [&] { done = ShowPrintAllDialog(&items); });
    EXPECT_TRUE(done);
    // PdfText parts the pages with form feeds, so the order of the reports can be checked page by
    // page.
    const QStringList pages = PdfText(folder.filePath(QStringLiteral("all.pdf"))).split(u'\f');
    EXPECT_TRUE(pages.value(0).contains(QStringLiteral("收入明细表")));
    EXPECT_TRUE(pages.value(1).contains(QStringLiteral("成本明细表")));
    EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'|').toStdString();

    // Cancelled file dialogs: nothing printed, nothing said; the print-all dialog stays for a cancel.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    auto cancel = [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); };
    run({cancel}, [&] { window->BookCommandFlag(false); });
    run({click("btnOk"), cancel, click("btnCancel")},
        [&] { done = ShowPrintAllDialog(&items); });
    // The earlier run left this true, so false can only come from the cancelled run.
    EXPECT_FALSE(done);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_TRUE(LibraryPrinter().outputFileName().isEmpty()); // the next run asks again
}

TEST_F(PrintTest, CancelAndZeroCopiesPrintNothing)
{
    TPrintItems one{0, first->Name, first, 0};
    TPrintItems heading{0, QStringLiteral("其他"), nullptr, 1};
    TPrintItems deep{2, second->Name, second, 1};  // a level skipped: hangs under the heading
    TPrintItemList items{&one, &heading, &deep};
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_FALSE(ShowPrintAllDialog(&items));
    // SetUp removed the file, so its absence shows that the cancelled dialog printed nothing.
    EXPECT_FALSE(QFile::exists(pdf));

    // This dialog is never shown: PrintRun is called directly, without an event loop or a timer.
    TfrmPrintAll dialog(&items, nullptr);
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("vtReports"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), second->Name);
    // Changed after the dialog was built, so a result of 0 shows that the run goes by the item's
    // present value. The other report has had 0 copies from the start.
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
    // The test kind hands this text to the window at a selection change, so it has to be set
    // before the active cell moves.
    kind.CellHelp = QStringLiteral("<tr><td><h3>营业收入</h3><p>填写纳税人主营业务收入和其他业务收入的合计数。</p></td></tr>");
    window->GetReportBook()->SetActiveCell(4, 3);
    window->ShowReportNotes(QStringLiteral("<tr><td><h3>填表说明</h3><p>本表适用于实行查账征收的企业所得税纳税人填报。</p></td></tr>"));
    // The window's list takes pointers to these three locals, which is why it is emptied at the
    // end of the test: the window lives on until TearDown, the locals do not.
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
        // Lets the newly chosen page lay itself out and paint before the picture is taken.
        QApplication::processEvents();
        // The pictures are for looking at: the test compares no pixels and fails only if a file
        // cannot be saved.
        EXPECT_TRUE(host.grab().save(TestOutputPath(QStringLiteral("sheetdesk-") + QLatin1String(names[page]))));
    }
    window->GetCheckMessages()->clear();
    FreeObjects(actions);
}
