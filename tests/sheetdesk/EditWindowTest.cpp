// The edit window with a declaration of two reports, hosted as a tab of a test host.
#include "F1Book.h"
#include "QvConst.h"
#include "ReportGroupBar.h"
#include "ReportItemControls.h"
#include "SheetdeskFixture.h"

#include <QDateEdit>
#include <QImage>
#include <QScrollBar>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Fixture that opens a fresh edit window on the base fixture's declaration for each test. Tests
// act through the window's methods, its child widgets found by object name, and its actions. They
// then read the results from the widgets, from the book, or from what the test objects kind and
// host have recorded. Settings are cleared before the window opens, because it reads its layout
// from them.
class EditWindowTest : public TSheetdeskTest {
protected:
    void SetUp() override
    {
        // The user's remembered values start empty: a first run.
        QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).clear();
        TSheetdeskTest::SetUp();
        OpenWindow();
        // Message boxes are answered with Cancel unless a test chooses another button, so none
        // waits for a user. Clearing the list afterwards lets a test count its own messages from
        // zero.
        AutoAnswerMessages(QMessageBox::Cancel);
        ClearShownMessages();
    }
    void TearDown() override
    {
        // The commands were created for the declaration, so they are freed before the base class
        // takes down its part.
        FreeObjects(ownActions);
        TSheetdeskTest::TearDown();
    }
    void OpenWindow()
    {
        // The new window is returned through the declaration's EditWindow field and read back from
        // there. A test may call this again after closing; window and guard then both refer to the
        // new window.
        NewDeclareEditWindow(&decl->Decl, &decl->Decl.EditWindow);
        window = static_cast<TfrmSingleDeclare*>(decl->Decl.EditWindow);
        guard = window;
    }
    void Show(TQvReportData* data)
    {
        // The declaration side is told before the window, so that both agree on which report is
        // shown.
        kind.ActivateReport(data);
        window->SetCurrentReport(data);
    }
    template <class T>
    T* Child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QAction* Action(const char* name) { return Child<QAction>(name); }
    TReportAction* ShowActionOf(TQvReportData* data) { return OwnAction(data->Report->GetAction(data, 0)); }
    TReportAction* NewCommand(const QString& caption, QChar menuChar = QChar(), const QString& shortCaption = QString(),
                              const QKeySequence& key = QKeySequence())
    {
        // The action is put in ownActions, which TearDown frees. Its hint is the caption followed
        // by 的说明, a form that the tooltip checks rely on.
        TReportAction* action = CreateReportAction(nullptr, &ownActions, &decl->Decl, nullptr, key, 40, 3, true, false,
                                                   true, false, menuChar, shortCaption, caption, caption + "的说明");
        // The default handler only counts, so a test can tell whether and when a command ran.
        // Tests that need more replace OnExecute.
        action->OnExecute = [this](TReportAction*) { ++executed; };
        return action;
    }
    // Index of an action in a toolbar and of its right-aligned spacer.
    static int IndexIn(QWidget* container, QObject* item) { return int(container->actions().indexOf(item)); }
    static int SpacerIndex(QToolBar* bar)
    {
        // The spacer is an ordinary widget placed in the bar through an action, so it is
        // recognised by the object name of the widget behind each action. Items with a lower index
        // stand on the left, those with a higher one on the right.
        for (int i = 0; i < bar->actions().size(); ++i) {
            QWidget* w = bar->widgetForAction(bar->actions()[i]);
            if (w && w->objectName() == QLatin1String("RightAlignSpacer"))
                return i;
        }
        return -1;
    }

    TfrmSingleDeclare* window = nullptr;
    // Becomes null by itself when the window is deleted, while the plain pointer window keeps its
    // old value. After a close, ask guard whether the window still exists.
    QPointer<QWidget> guard;
    TReportActionList ownActions;
    int executed = 0;
};

TEST_F(EditWindowTest, OpensAsHostTabWithTheFirstRunLayout)
{
    ASSERT_EQ(host.Added.size(), 1);
    EXPECT_EQ(host.Added[0], window);
    EXPECT_EQ(window->windowTitle(), decl->Decl.Caption);
    EXPECT_FALSE(Child<QWidget>("rspLeft")->isHidden());
    host.show();
    // The splitter has its real sizes only after the host is shown and the layout events have run;
    // the 195 checked next is the pane's first-run width.
    QApplication::processEvents();
    EXPECT_EQ(Child<QSplitter>("mainSplitter")->sizes().value(0), 195);
    EXPECT_FALSE(Child<QWidget>("rspInfobar")->isHidden());
    EXPECT_FALSE(Child<QMenuBar>("stbMainMenu")->isHidden());
    EXPECT_TRUE(Action("actViewCellHdr")->isChecked());
    EXPECT_FALSE(Action("actFixSize")->isChecked());
    EXPECT_FALSE(Action("actFreeze")->isChecked());
    EXPECT_EQ(window->Zoom(), 100);
    EXPECT_EQ(Action("actShowLeft")->text(), QStringLiteral("&L.关闭报表列表栏"));
    EXPECT_EQ(Action("actShowExInfo")->text(), QStringLiteral("&I.关闭辅助信息栏"));
    EXPECT_TRUE(Action("actAbout")->text().startsWith(QStringLiteral("&A.关于 ")));
    // The image base counts the preloaded icons, present or not; a plug-in's images follow.
    EXPECT_EQ(window->GetImageBase(), 127);
    // The first image added takes the base number itself, 127. A resource that can't be loaded
    // gives -1 instead of an index.
    EXPECT_EQ(window->AddImage(nullptr, QStringLiteral(":/sheetdesk/pages/PLG.png")), 127);
    EXPECT_EQ(window->AddImage(nullptr, QStringLiteral(":/sheetdesk/pages/none.png")), -1);
    EXPECT_EQ(window->AddImage(nullptr, QStringLiteral("X39999")), -1);
    EXPECT_EQ(QvQuery<IFramedChildWindow>(decl->Decl.EditWindow)->GetDeclareRec(), &decl->Decl);
}

TEST_F(EditWindowTest, ZoomStepsClampsAndNeverMarksTheBookModified)
{
    Show(first);
    TF1Book* book = window->GetReportBook();
    // Sets the baseline for the last check of this test: zoom, freezing, headings and resize
    // locking change only the view, so the flag must still be false after all of them.
    book->SetModified(false);
    struct TCase {
        int From;
        bool Larger;
        int To;
    };
    // The step grows with the zoom: 2 from 40, 5 from 100 and 20 from 400. The last two rows end
    // on the limits, 10 and 400; a full step up from 398 would go past 400.
    const TCase cases[] = {{100, false, 95}, {100, true, 105}, {40, false, 38}, {400, false, 380},
                           {110, false, 105}, {95, true, 100},  {12, false, 10}, {398, true, 400}};
    for (const TCase& c : cases) {
        window->SetZoom(c.From);
        window->ZoomStep(c.Larger);
        EXPECT_EQ(window->Zoom(), c.To) << c.From;
        EXPECT_EQ(book->ViewScale(), c.To);
    }
    window->SetZoom(10);
    // In this window actZoomIn is the command that makes the sheet smaller: it is disabled at the
    // lowest zoom, and actZoomOut is disabled at the highest.
    EXPECT_FALSE(Action("actZoomIn")->isEnabled());
    window->SetZoom(1000);
    EXPECT_EQ(window->Zoom(), 400);
    EXPECT_FALSE(Action("actZoomOut")->isEnabled());
    EXPECT_EQ(Action("tbiZoom")->text(), QStringLiteral("400%"));

    // The freeze point packs the columns into the upper 16 bits and the rows into the lower: (2 <<
    // 16) | 5 = 131077 stands for 2 columns and 5 rows. The actFreeze command then applies it to
    // the book.
    window->SetFreezePoint((2 << 16) | 5);
    Action("actFreeze")->trigger();
    EXPECT_EQ(book->FixedCols(), 2);
    EXPECT_EQ(book->FixedRows(), 5);
    Action("actViewCellHdr")->trigger();
    EXPECT_FALSE(book->ShowRowHeading());
    Action("actFixSize")->trigger();
    EXPECT_FALSE(book->AllowResize());
    EXPECT_FALSE(book->Modified());
}

TEST_F(EditWindowTest, LayoutValuesAreWrittenAtCloseAndReadByTheNextWindow)
{
    Action("actShowLeft")->trigger();
    EXPECT_TRUE(Child<QWidget>("rspLeft")->isHidden());
    // With the pane hidden, the drop-down of all reports appears in its place, so the reports can
    // still be reached.
    EXPECT_TRUE(Action("stiAllReport")->isVisible());
    EXPECT_EQ(Action("actShowLeft")->text(), QStringLiteral("&L.显示报表列表栏"));
    window->SetZoom(150);
    Action("actShowMenuBar")->trigger();
    EXPECT_TRUE(Child<QMenuBar>("stbMainMenu")->isHidden());
    EXPECT_TRUE(window->close());
    // Closing only posts the deletion of the window. Sending the deferred deletes here carries it
    // out at once; without this guard would still be set on the next line.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The default -1 tells a value that was never written apart from a stored 0.
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Edt_LeftVisible"), -1), 0);
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Edt_LeftWidth"), -1), -1);  // never written while hidden
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Edt_ReportZoom"), -1), 150);
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Edt_MenuVisible"), -1), 0);

    // The second window starts from the values the first one left behind, without any call that
    // passes them on.
    OpenWindow();
    EXPECT_EQ(window->Zoom(), 150);
    EXPECT_TRUE(Child<QWidget>("rspLeft")->isHidden());
    EXPECT_TRUE(Child<QMenuBar>("stbMainMenu")->isHidden());
    EXPECT_TRUE(Action("tbiMainMenu")->isVisible());

    // A report list hidden by the plug-in hides the pane, its drop-down and its toggle, and its
    // wish is not written.
    Action("actShowLeft")->trigger();
    // The command just before has made the pane visible again, so what hides it now is the
    // plug-in's wish and not the user's stored setting.
    window->SetReportListHidden(true);
    EXPECT_TRUE(Child<QWidget>("rspLeft")->isHidden());
    EXPECT_FALSE(Action("stiAllReport")->isVisible());
    EXPECT_FALSE(Action("actShowLeft")->isVisible());
    // 7 is neither of the values 0 and 1 that stand for hidden and visible. Finding it unchanged
    // after the close proves that the window wrote nothing.
    WriteRegInteger(QStringLiteral("Edt_LeftVisible"), 7);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Edt_LeftVisible"), -1), 7);
}

TEST_F(EditWindowTest, MenusAndToolbarsFollowTheirActions)
{
    TReportAction* save = NewCommand(QStringLiteral("保存申报数据"), u'S', QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S));
    TReportAction* check = NewCommand(QStringLiteral("审核申报数据"), QChar(), QStringLiteral("审核"));
    TActionItemList* main = window->GetMainToolbarItems();
    // In a toolbar list a null entry marks the place of the spacer: save comes before it and goes
    // left, check comes after it and goes right.
    main->append({NewActionItem(save, 0), nullptr, NewActionItem(check, 0)});
    TActionItemList* report = window->GetReportToolbarItems();
    // The same list gives another result in the report toolbar: there both commands stand to the
    // right of the spacer.
    report->append({NewActionItem(save, 0), nullptr, NewActionItem(check, 0)});
    TActionItemList* system = window->GetSystemMenuItems();
    // In a menu the separator is an item without an action, not a null entry. The second argument
    // is the indentation level, 1 for check.
    system->append({NewActionItem(save, 0), NewActionItem(nullptr, 0), NewActionItem(check, 1)});
    // The second pass shows that a rebuild replaces the entries of the one before instead of
    // adding to them.
    for (int pass = 0; pass < 2; ++pass) {
        window->RebuildMainToolbar();
        window->RebuildReportToolbar();
        window->RebuildSystemMenu();
    }

    auto* stbMain = Child<QToolBar>("stbMain");
    auto* stbReport = Child<QToolBar>("stbReport");
    EXPECT_LT(IndexIn(stbMain, (*main)[0]->Item), SpacerIndex(stbMain));
    EXPECT_GT(IndexIn(stbMain, (*main)[2]->Item), SpacerIndex(stbMain));
    EXPECT_GT(IndexIn(stbReport, (*report)[0]->Item), SpacerIndex(stbReport));
    EXPECT_GT(IndexIn(stbReport, (*report)[2]->Item), SpacerIndex(stbReport));

    auto* tbiSystem = Child<QMenu>("tbiSystem");
    // Rebuilt twice, one set: three items, then the separator, 关闭报表 and 退出系统.
    ASSERT_EQ(tbiSystem->actions().size(), 6);
    // Item points to the entry made by the latest rebuild, so it is read only after both passes.
    auto* menuItem = static_cast<QAction*>((*system)[0]->Item);
    auto* button = static_cast<QAction*>((*main)[0]->Item);
    EXPECT_EQ(tbiSystem->actions()[0], menuItem);
    EXPECT_TRUE(tbiSystem->actions()[1]->isSeparator());
    // The menu shows the key; the window, not the entry, carries it (one key per command).
    EXPECT_EQ(menuItem->text(), QStringLiteral("&S.保存申报数据\tCtrl+S"));
    EXPECT_EQ(button->text(), QStringLiteral("保存"));
    // An entry at level 1 without a menu letter begins with two full-width spaces where others
    // have "&S.".
    EXPECT_EQ(static_cast<QAction*>((*system)[2]->Item)->text(), QStringLiteral("　　审核申报数据"));
    EXPECT_TRUE(menuItem->shortcut().isEmpty());
    EXPECT_TRUE(window->actions().contains(save));
    EXPECT_FALSE(window->actions().contains(check)) << "a command without a key";
    EXPECT_TRUE(menuItem->toolTip().startsWith(QStringLiteral("保存申报数据的说明(")));

    // These changes must reach the existing entries without a rebuild. The menu entry follows the
    // caption and the button the short caption; a checked command is shown in bold in the menu.
    save->SetCaption(QStringLiteral("保存全部数据"));
    save->SetShortCaption(QStringLiteral("全部保存"));
    save->SetEnabled(false);
    save->SetChecked(true);
    save->SetHint(QStringLiteral("新的说明"));
    EXPECT_EQ(menuItem->text(), QStringLiteral("&S.保存全部数据\tCtrl+S"));
    EXPECT_EQ(button->text(), QStringLiteral("全部保存"));
    EXPECT_FALSE(menuItem->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(menuItem->font().bold());
    // A hint set later makes up the whole tooltip; the bracketed part that followed the first hint
    // is no longer there.
    EXPECT_EQ(menuItem->toolTip(), QStringLiteral("新的说明"));
    save->SetVisible(false);
    EXPECT_FALSE(button->isVisible());

    // Clicking an item runs the action's handler once the click is over, so that a command may
    // rebuild the very menu that holds the item.
    save->SetEnabled(true);
    check->OnExecute = [this](TReportAction*) {
        ++executed;
        window->RebuildSystemMenu();
    };
    static_cast<QAction*>((*system)[2]->Item)->trigger();
    EXPECT_EQ(executed, 0);
    QApplication::processEvents();
    EXPECT_EQ(executed, 1);
    // A command that drops its key gives it up in the window too.
    for (TActionItemList* list : {system, main, report})
        ClearActionItems(*list, true);
    // The save command was in all three lists. They are emptied before this rebuild, after which
    // the window must no longer carry the action or its key.
    window->RebuildSystemMenu();
    EXPECT_FALSE(window->actions().contains(save));
}

TEST_F(EditWindowTest, GroupBarAndSubmenusFollowTheReportGroups)
{
    // Holds the actions of the groups made here. The list is local, so the test has to free it
    // itself at the end.
    TReportActionList groupActions;
    TReportGroupRec* group = NewReportGroup(nullptr, &groupActions, 0, 5, u'B', QStringLiteral("报表"),
                                            QStringLiteral("申报报表"), QStringLiteral("年度申报的报表"), true, true);
    group->Items->append({NewActionItem(ShowActionOf(first), 0), NewActionItem(nullptr, 0),
                          NewActionItem(ShowActionOf(second), 1)});
    window->GetReportGroups()->append(group);
    // Null stands for all groups; a group passed instead updates that one alone.
    window->UpdateReportGroup(nullptr);

    auto* bar = Child<TReportGroupBar>("rgbReplist");
    ASSERT_EQ(bar->GroupCount(), 1);
    TGroupBarGroup* barGroup = bar->Group(0);
    EXPECT_FALSE(barGroup->isHidden());
    EXPECT_EQ(barGroup->Caption(), QStringLiteral("申报报表"));
    ASSERT_EQ(barGroup->ItemCount(), 3);
    EXPECT_EQ(barGroup->ItemAt(0)->text(), first->Name);
    EXPECT_TRUE(barGroup->ItemAt(1)->IsSeparator()) << "a line, not an entry reading \"-\"";
    EXPECT_TRUE(barGroup->ItemAt(1)->text().isEmpty());
    EXPECT_FALSE(barGroup->ItemAt(1)->isEnabled());
    EXPECT_EQ(barGroup->ItemAt(2)->Indentation(), 1);
    auto* submenu = static_cast<QAction*>(group->MenuItem);
    const QList<QAction*> menuBar = Child<QMenuBar>("stbMainMenu")->actions();
    EXPECT_EQ(submenu->text(), QStringLiteral("&B.报表"));
    // Position size - 3 leaves exactly two entries behind the group's submenu.
    EXPECT_EQ(menuBar.indexOf(submenu), menuBar.size() - 3);  // in front of 查看 and 帮助
    EXPECT_EQ(submenu->menu()->actions().size(), 3);

    // Showing the second report opens its group and marks its entry.
    Show(second);
    EXPECT_TRUE(barGroup->IsOpen());
    EXPECT_TRUE(barGroup->ItemAt(2)->font().bold());
    EXPECT_TRUE(barGroup->ItemAt(2)->font().underline());
    EXPECT_FALSE(barGroup->ItemAt(0)->font().bold());
    EXPECT_EQ(Action("stiReportCaption")->text(), second->Name);

    // Clicking an entry runs its report action: the first report becomes current in the book.
    barGroup->ItemAt(0)->click();
    QApplication::processEvents();
    EXPECT_EQ(kind.GetActiveReportData(&decl->Decl), first);

    // The list of all reports shows the active group inline, its reports indented.
    auto* allReports = Child<QMenu>("stiAllReportDrop");
    // The drop-down is filled when it is about to show, so emitting the signal builds its entries
    // without opening a menu that would wait for input.
    emit allReports->aboutToShow();
    QStringList texts;
    for (QAction* a : allReports->actions()) {
        if (!a->isSeparator())
            texts.append(a->text());
    }
    EXPECT_EQ(texts, QStringList({Action("actShowLeft")->text(), QStringLiteral("&B.申报报表"),
                                  QStringLiteral("　　&0.") + first->Name,
                                  QStringLiteral("　　　&0.") + second->Name}));
    // The main menu drop-down lists the group between 编辑 and 查看.
    auto* mainDrop = Child<QMenu>("tbiMainMenuDrop");
    emit mainDrop->aboutToShow();
    texts.clear();
    for (QAction* a : mainDrop->actions()) {
        if (!a->isSeparator())
            texts.append(a->text());
    }
    // The first entry is left out of the comparison; the four after it must come in this order.
    EXPECT_EQ(texts.mid(1, 4), QStringList({QStringLiteral("&S.系统功能项目"), QStringLiteral("&E.编辑功能项目"),
                                            QStringLiteral("&B.申报报表"), QStringLiteral("&V.查看选项")}));
    // A group made after the drop-down was built still goes in front of 查看.
    TReportGroupRec* later = NewReportGroup(nullptr, &groupActions, 1, 5, u'C', QStringLiteral("附表"),
                                            QStringLiteral("附送报表"), QString(), true, true);
    window->GetReportGroups()->append(later);
    window->UpdateReportGroup(later);
    const QList<QAction*> barItems = Child<QMenuBar>("stbMainMenu")->actions();
    EXPECT_EQ(barItems.indexOf(static_cast<QAction*>(later->MenuItem)), barItems.size() - 3) << "in front of 查看 and 帮助";
    // The new group takes the third place from the end and pushes the earlier one to the fourth,
    // so groups keep the order in which they were added.
    EXPECT_EQ(barItems.indexOf(submenu), barItems.size() - 4);
    window->SetReportListHidden(true);
    emit allReports->aboutToShow();
    EXPECT_TRUE(allReports->actions().isEmpty());
    emit mainDrop->aboutToShow();
    // Both drop-downs follow the hidden report list, but only after aboutToShow fires again: the
    // list of all reports becomes empty, and the main one merely loses its groups.
    EXPECT_FALSE(mainDrop->actions().contains(static_cast<QAction*>(nullptr)));
    for (QAction* a : mainDrop->actions())
        EXPECT_NE(a->text(), QStringLiteral("&B.申报报表"));
    window->SetReportListHidden(false);

    // Fewer items hide the rest; an invisible group action hides the group.
    FreeActionItem(group->Items->takeLast(), false);
    FreeActionItem(group->Items->takeLast(), false);
    window->UpdateReportGroup(group);
    // The bar keeps entries it no longer needs and hides them, so ItemCount stays 3 although only
    // one report is left in the group.
    EXPECT_EQ(barGroup->ItemCount(), 3);
    EXPECT_TRUE(barGroup->ItemAt(1)->isHidden());
    EXPECT_TRUE(barGroup->ItemAt(2)->isHidden());
    group->Action->SetVisible(false);
    window->UpdateReportGroup(nullptr);
    EXPECT_TRUE(barGroup->isHidden());
    EXPECT_FALSE(submenu->isVisible());

    // The groups go first because they refer to actions in groupActions, which is freed after
    // them.
    ClearReportGroups(*window->GetReportGroups());
    EXPECT_EQ(bar->GroupCount(), 0);
    FreeObjects(groupActions);
}

// The leftmost column of an image that holds a dark (text) pixel, or -1.
static int FirstDarkColumn(const QImage& image)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. A grey
    // value below 80 of 255 counts as dark, which leaves out light backgrounds and pale lines.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 80)
                return x;
        }
    }
    return -1;
}

TEST_F(EditWindowTest, GroupBarElidesLongNamesAndKeepsHeadingsLeft)
{
    const QString longName =
        QStringLiteral("纳税调整项目明细表（含以前年度结转的各项调整金额、资产折旧摊销及广告费和业务宣传费跨年度纳税调整）");
    TReportActionList groupActions;
    TReportGroupRec* group = NewReportGroup(nullptr, &groupActions, 0, 5, u'B', QStringLiteral("报表"),
                                            QStringLiteral("申报报表"), QStringLiteral("年度申报的报表"), true, true);
    group->Items->append({NewActionItem(ShowActionOf(first), 0), NewActionItem(NewCommand(longName), 0)});
    window->GetReportGroups()->append(group);
    window->UpdateReportGroup(nullptr);
    // Whether a name is cut depends on the real width of the entry, so the host has to be shown
    // and its events processed before anything is measured.
    host.show();
    Show(first);
    QApplication::processEvents();

    auto* bar = Child<TReportGroupBar>("rgbReplist");
    TGroupBarGroup* barGroup = bar->Group(0);
    ASSERT_TRUE(barGroup->IsOpen());
    TGroupBarItem* shortEntry = barGroup->ItemAt(0);
    TGroupBarItem* longEntry = barGroup->ItemAt(1);
    QWidget* panel = Child<QWidget>("rspLeft");
    ASSERT_TRUE(panel->grab().save(TestOutputPath("sheetdesk-group-bar-long-names.png")));

    // The long name ends in "…" inside the panel; its whole text is kept and is the tooltip.
    EXPECT_TRUE(longEntry->IsElided());
    EXPECT_TRUE(longEntry->ShownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(longEntry->text(), longName);
    // While the name is cut, the tooltip starts with the full name on its own line and the usual
    // hint follows. NewCommand built that hint from the same name, which is why it appears twice.
    EXPECT_EQ(longEntry->toolTip(), longName + u'\n' + longName + QStringLiteral("的说明"));
    // Maps the right edge of the entry into the bar's coordinates, since the entry's own width
    // says nothing about how far it is indented.
    EXPECT_LE(longEntry->mapTo(bar, QPoint(longEntry->width(), 0)).x(), bar->viewport()->width());
    EXPECT_FALSE(shortEntry->IsElided());
    EXPECT_EQ(shortEntry->ShownText(), first->Name);
    EXPECT_FALSE(shortEntry->toolTip().startsWith(first->Name + u'\n'));
    // The panel never scrolls sideways: its content is no wider than what it shows.
    EXPECT_FALSE(bar->horizontalScrollBar()->isVisible());
    EXPECT_LE(bar->widget()->width(), bar->viewport()->width());
    // Even at the narrowest width the panel allows, the content must fit, or a sideways scroll bar
    // would be needed there.
    EXPECT_LE(bar->widget()->minimumSizeHint().width(), panel->minimumWidth());

    // A wider panel shows the whole name and the tooltip goes back to the hint.
    const QList<int> sizes = Child<QSplitter>("mainSplitter")->sizes();
    Child<QSplitter>("mainSplitter")->setSizes({1000, sizes.value(1)});
    QApplication::processEvents();
    // A precondition for the next two checks: if the splitter had not given the entry enough room,
    // a cut name would be correct and they would fail for the wrong reason.
    ASSERT_GE(longEntry->width(), longEntry->sizeHint().width());
    EXPECT_FALSE(longEntry->IsElided());
    EXPECT_EQ(longEntry->toolTip(), longName + QStringLiteral("的说明"));
    Child<QSplitter>("mainSplitter")->setSizes(sizes);
    QApplication::processEvents();

    // The heading reads from the left like the entries under it.
    const QImage heading = barGroup->Heading()->grab().toImage();
    // Two pixels are cut off on every side so that the heading's border is not taken for text. The
    // column found therefore counts from the cropped edge: 16 here is 18 in the whole heading.
    const int textLeft = FirstDarkColumn(heading.copy(2, 2, heading.width() - 4, heading.height() - 4));
    // Has to be checked on its own, because -1 for a heading without any dark pixel would pass the
    // upper limit below.
    EXPECT_GE(textLeft, 0);
    EXPECT_LT(textLeft, 16);

    ClearReportGroups(*window->GetReportGroups());
    FreeObjects(groupActions);
}

TEST_F(EditWindowTest, GridEditsAndDateCellsReachTheDeclaration)
{
    Show(second);
    TF1Book* book = window->GetReportBook();
    book->SetActiveCell(4, 3);
    ASSERT_TRUE(book->StartEdit(true));
    book->SetEditText(QStringLiteral("1234.5"));
    // Ending the edit hands the typed text to the declaration, whose test object keeps each one in
    // EndEdits.
    EXPECT_TRUE(book->EndEdit());
    ASSERT_EQ(kind.EndEdits.size(), 1);
    EXPECT_EQ(kind.EndEdits[0], QStringLiteral("1234.5"));

    // A date cell: the dots become separators and the entry is normalised.
    book->SetActiveCell(4, 4);
    ASSERT_TRUE(book->StartEdit(true));
    book->SetEditText(QStringLiteral("2008.12.31"));
    EXPECT_TRUE(book->EndEdit());
    EXPECT_EQ(kind.EndEdits.last(), QStringLiteral("2008-12-31"));
    // The cell stores the date as a day serial; 39813 is 2008-12-31 counted from 1899-12-30.
    EXPECT_DOUBLE_EQ(book->NumberRC(4, 4), 39813.0);
    EXPECT_TRUE(ShownMessages().isEmpty());

    // A date before 1899-12-30 is refused with the message; the declaration still sees the end
    // of editing, cancelled.
    ASSERT_TRUE(book->StartEdit(true));
    book->SetEditText(QStringLiteral("1899-12-29"));
    EXPECT_FALSE(book->EndEdit());
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("在报表的日期数据的输入中存在格式错误")));
    // A refused entry is passed on as typed, not normalised, and with the cancel flag set. The
    // cell keeps 39813 from the edit before.
    EXPECT_EQ(kind.EndEdits.last(), QStringLiteral("1899-12-29"));
    EXPECT_TRUE(kind.EndEditCancels.last());
    EXPECT_DOUBLE_EQ(book->NumberRC(4, 4), 39813.0);
    // Gets rid of the refused edit, so that the double click below does not start with an editor
    // open.
    book->CancelEdit();

    // Double-clicking in the frozen title area edits the first cell below and right of it.
    window->SetFreezePoint((2 << 16) | 3);
    Action("actFreeze")->trigger();
    book->SetSelection(1, 1, 1, 1);
    emit book->OnDblClick(1, 1);
    // With 3 rows and 2 columns frozen, the first cell outside them is row 4, column 3.
    EXPECT_EQ(book->Row(), 4);
    EXPECT_EQ(book->Col(), 3);
    EXPECT_TRUE(book->IsEditing());
    book->CancelEdit();
}

TEST_F(EditWindowTest, SelectionShowsCellHelpAndTheCellAction)
{
    host.show();
    Show(first);
    QApplication::processEvents();
    TF1Book* book = window->GetReportBook();
    TReportAction* pick = NewCommand(QStringLiteral("选择项目"), QChar(), QStringLiteral("选择"));
    // Action and help are set before the cell is selected, because the window asks the declaration
    // for them when the selection changes.
    kind.CellAction = pick;
    kind.CellHelp = QStringLiteral("<tr><td><h3>营业收入</h3><p>填写主营业务收入和其他业务收入。</p></td></tr>");
    // Showing the report may already have changed the selection, so only a rise above this count
    // is checked.
    const int before = kind.SelectionChanges;
    book->SetActiveCell(4, 3);
    EXPECT_GT(kind.SelectionChanges, before);
    auto* pages = Child<QTabWidget>("InfoPages");
    auto* cellInfo = Child<QTextBrowser>("wbCellInfo");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Child<QWidget>("TabSheet1"))));
    EXPECT_TRUE(cellInfo->toPlainText().contains(QStringLiteral("填写主营业务收入")));
    EXPECT_FALSE(cellInfo->toPlainText().contains(QStringLiteral("电子表格使用说明")));
    auto* cellBar = Child<QToolBar>("rpCellHint");
    EXPECT_EQ(cellBar->actions().size(), 3);
    EXPECT_TRUE(cellBar->isVisible());
    // Two actions stay in this bar permanently. The cell's own command comes third, and the count
    // falls back to 2 when a cell has none.
    EXPECT_EQ(cellBar->actions()[2]->text(), QStringLiteral("选择"));
    EXPECT_TRUE(Child<QToolButton>("tbxExpanel")->text().contains(QStringLiteral("参考信息")));

    // Help that names 辅助信息 brings the spreadsheet notes along.
    window->ShowCellInfo(QStringLiteral("<tr><td>辅助信息</td></tr>"));
    EXPECT_TRUE(cellInfo->toPlainText().contains(QStringLiteral("电子表格使用说明")));
    // The report notes always have them.
    window->ShowReportNotes(QStringLiteral("<tr><td>本表的填写说明</td></tr>"));
    const QString notes = Child<QTextBrowser>("WBReportDoc")->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("本表的填写说明")));
    EXPECT_TRUE(notes.contains(QStringLiteral("电子表格使用说明")));

    kind.CellHelp.clear();
    kind.CellAction = nullptr;
    // Another cell is selected on purpose: the change of selection makes the window fetch the
    // cleared help and action.
    book->SetActiveCell(4, 2);
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Child<QWidget>("TabSheet1"))));
    EXPECT_FALSE(Child<QToolButton>("tbxExpanel")->text().contains(QStringLiteral("参考信息")));
    EXPECT_EQ(cellBar->actions().size(), 2);
    EXPECT_FALSE(cellBar->isVisible());
    EXPECT_EQ(window->GetCellActionItem()->Action, nullptr);

    // A date cell offers the date picker under the cell; a picked date goes into the cell.
    Show(second);
    book->SetActiveCell(4, 4);
    QApplication::processEvents();
    EXPECT_TRUE(cellBar->isVisible());
    auto* picker = Child<QDateEdit>("rzdtmpckrDate");
    EXPECT_TRUE(picker->isVisible());
    // Resets the flag so that the check at the end shows that picking a date by itself marks the
    // book as changed.
    book->SetModified(false);
    picker->setFocus();
    picker->setDate(QDate(2008, 12, 31));
    EXPECT_DOUBLE_EQ(book->NumberRC(4, 4), 39813.0);
    EXPECT_TRUE(book->Modified());
}

TEST_F(EditWindowTest, CheckMessagesAppearUnderTheirGroupsWithCounts)
{
    TReportAction* fix = NewCommand(QStringLiteral("转到错误单元格"));
    TReportExInfoList* messages = window->GetCheckMessages();
    std::vector<std::unique_ptr<TReportExInfo>> records;
    // The records vector owns the messages, while the window's list holds plain pointers to them.
    // A record must therefore outlive each refresh that reads the list. The pointer returned lets
    // the caller attach actions before the refresh.
    auto add = [&](std::uint8_t kind, const QString& text) {
        records.push_back(std::make_unique<TReportExInfo>());
        records.back()->Kind = kind;
        records.back()->Text = text;
        messages->append(records.back().get());
        return records.back().get();
    };
    add(QvMsgError, QStringLiteral("营业收入不能为负"))->Actions.append(fix);
    add(QvMsgError, QStringLiteral("合计不等"));
    add(QvMsgError, QStringLiteral("缺少附表"));
    add(QvMsgOperationHint, QStringLiteral("请先填写基础信息表"));
    window->ClearCheckMessages();
    // Clearing before this affects only what the window shows; the list filled above is kept, and
    // the refresh counts its three errors.
    window->RefreshCheckMessages();

    auto* pages = Child<QTabWidget>("InfoPages");
    const int page = pages->indexOf(Child<QWidget>("TabSheet3"));
    // In each pair the first number comes from the current report's counters and the second from
    // the message list. The operation hint is not counted under 提示, which stays 0/0; it appears in
    // the hint line instead.
    EXPECT_EQ(pages->tabText(page), QStringLiteral("检测结果（本表/全部）：错误（0/3）┆疑点（0/0）┆提示（0/0）"));
    EXPECT_TRUE(pages->isTabVisible(page));
    auto* tree = Child<QTreeWidget>("vstReportInfo");
    QTreeWidgetItem* errors = tree->topLevelItem(0);
    EXPECT_EQ(errors->text(0), QStringLiteral("当前申报数据中出现3个错误"));
    ASSERT_EQ(errors->childCount(), 3);
    EXPECT_EQ(errors->child(1)->text(0), QStringLiteral("2. 合计不等"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("当前申报数据中出现0个疑点"));
    auto* hint = Child<QLabel>("rzHintPanel");
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), QStringLiteral("操作提示（1/1）：请先填写基础信息表"));
    EXPECT_TRUE(hint->toolTip().startsWith(QStringLiteral("共有1条操作提示信息：")));

    // An action under a message runs when clicked.
    QTreeWidgetItem* actionNode = errors->child(0)->child(0);
    ASSERT_NE(actionNode, nullptr);
    EXPECT_EQ(actionNode->text(0), QStringLiteral("转到错误单元格"));
    emit tree->itemClicked(actionNode, 0);
    QApplication::processEvents();
    EXPECT_EQ(executed, 1);
    // ... and an action freed meanwhile is not run.
    emit tree->itemClicked(actionNode, 0);
    // The click has only queued the command. Freeing the action before the events are processed
    // must cancel the run, so executed stays at 1.
    FreeObjects(ownActions);
    QApplication::processEvents();
    EXPECT_EQ(executed, 1);

    // Only operation hints: the messages page goes, the hint line stays and takes turns.
    records.clear();
    messages->clear();
    add(QvMsgOperationHint, QStringLiteral("第一条"));
    add(QvMsgOperationHint, QStringLiteral("第二条"));
    window->ClearCheckMessages();
    window->RefreshCheckMessages();
    EXPECT_FALSE(pages->isTabVisible(page));
    EXPECT_EQ(hint->text(), QStringLiteral("操作提示（1/2）：第一条"));
    // Calls the tick directly instead of waiting for a timer; after fifteen ticks the line must
    // have moved on to the second hint.
    for (int tick = 0; tick < 15; ++tick)
        window->HintTick();
    EXPECT_EQ(hint->text(), QStringLiteral("操作提示（2/2）：第二条"));

    // Per-report counters: the current report's counts in the caption, every report's in the
    // hint of its report action.
    Show(first);
    // The counters are set on the report itself while the message list is empty, so the caption
    // shows 2/0 for errors and 1/0 for hints.
    first->ErrorCount = 2;
    first->HintCount = 1;
    records.clear();
    messages->clear();
    window->ClearCheckMessages();
    window->RefreshCheckMessages();
    EXPECT_TRUE(hint->isHidden());
    // Only counts above zero are named, so 疑点 is missing here. A report without any counts has
    // just its name as hint.
    EXPECT_EQ(ShowActionOf(first)->Hint(), first->Name + QStringLiteral("〔错误2个；提示1个；〕"));
    EXPECT_EQ(ShowActionOf(second)->Hint(), second->Name);
    EXPECT_EQ(pages->tabText(page), QStringLiteral("检测结果（本表/全部）：错误（2/0）┆疑点（0/0）┆提示（1/0）"));
}

// What the user is typing is taken before a command uses it: printing everything reads the shown
// report back first, and closing counts the open edit as a change.
TEST_F(EditWindowTest, WhatIsBeingTypedIsTakenBeforeItIsUsed)
{
    host.show();
    host.activateWindow();
    // Key presses go to the widget that has the focus, and there is one only while the host is the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    Show(first);
    auto* grid = Child<QWidget>("ReportBookView");
    grid->setFocus();
    TF1Book* book = window->GetReportBook();
    // The focus widget is looked up again for each key, because the editor opened by the first key
    // takes the focus and must get the others.
    auto type = [&](const char* text) {
        book->SetActiveCell(4, 3);
        for (const char* c = text; *c; ++c)  // the first key opens the cell's editor, which takes the rest
            QTest::keyClick(QApplication::focusWidget(), *c);
        ASSERT_TRUE(book->IsEditing());
    };

    type("1234.5");
    kind.PrintAll(&decl->Decl);  // without the library's module no dialog comes up
    EXPECT_FALSE(book->IsEditing());
    // The report keeps amounts as whole numbers of ten-thousandths: 1234.5 * 10000 = 12345000.
    EXPECT_EQ(TTestReport<>::BlockOf(first)->Amount, 12345000);
    EXPECT_EQ(decl->Decl.Modified, 1);

    // The first part left the declaration modified. Setting it back to 0 makes sure that the
    // question below is caused by the open edit alone.
    decl->Decl.Modified = 0;
    grid->setFocus();
    type("7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);  // 关闭报表
    ASSERT_EQ(ShownMessages().size(), 1) << "the save question";
    EXPECT_TRUE(ShownMessages()[0].startsWith(QStringLiteral("申报数据已修改")));
    EXPECT_FALSE(guard.isNull()) << "Cancel keeps the window";
    EXPECT_EQ(decl->Decl.Modified, 1);
    // The entry was put into the cell before the question was asked, so it stays there although
    // the close was cancelled.
    EXPECT_EQ(book->NumberRC(4, 3), 7);
}

TEST_F(EditWindowTest, TheClosePromptSavesDiscardsOrKeepsTheWindow)
{
    decl->Decl.Modified = 1;
    // Cancel keeps the window.
    AutoAnswerMessages(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(guard.isNull());
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].startsWith(QStringLiteral("申报数据已修改，是否保存这些修改？")));

    // A failed save keeps the window open and says so.
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Yes);
    kind.SaveResult = false;
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(guard.isNull());
    EXPECT_EQ(decl->Decl.Modified, 1);
    // Two messages: the question, and then the notice that saving failed.
    ASSERT_EQ(ShownMessages().size(), 2);
    EXPECT_TRUE(ShownMessages()[1].contains(QStringLiteral("没有保存成功")));

    // A successful save closes it.
    kind.SaveResult = true;
    EXPECT_TRUE(window->close());
    // Failed attempts count as well: one save that failed and one that succeeded.
    EXPECT_EQ(kind.Saves, 2);
    EXPECT_EQ(decl->Decl.Modified, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The declaration must forget the window once it is deleted, or it would keep a pointer to
    // freed memory.
    EXPECT_EQ(decl->Decl.EditWindow, nullptr);

    // After a successful save memory and storage agree, so nothing is loaded again. This also
    // gives the discard case below an empty list to start from.
    EXPECT_TRUE(kind.Taxpayers.Reloaded.isEmpty());

    // No: closes without saving, and the stored data is loaded again when the window goes.
    OpenWindow();
    decl->Decl.Modified = 1;
    AutoAnswerMessages(QMessageBox::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(kind.Saves, 2);
    EXPECT_EQ(decl->Decl.Modified, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The reload comes with the deletion of the window and not with close(), so the list is read
    // only after the deferred deletes have been sent.
    EXPECT_EQ(kind.Taxpayers.Reloaded, QList<TDeclareRec*>{&decl->Decl});
}

TEST_F(EditWindowTest, TheWindowsOwnCommandsGoToTheFramer)
{
    // The test framer only records what it is asked, so leaving the application and the about box
    // can be triggered here without ending the test or opening a dialog.
    Action("actExitApplication")->trigger();
    EXPECT_EQ(kind.Framer.CloseMainFormCalls, 1);
    Action("actAbout")->trigger();
    ASSERT_EQ(kind.Framer.ExecutedCommands.size(), 1);
    EXPECT_EQ(kind.Framer.ExecutedCommands[0].toList(),
              QVariantList({QStringLiteral("DoAction"), QStringLiteral("About")}));
    EXPECT_EQ(window->GetFramer(), &kind.Framer);
}

TEST_F(EditWindowTest, AReleasedReportIsNoLongerCurrent)
{
    Show(first);
    EXPECT_EQ(window->GetCurrentReport(), first);
    // Frees the report while the window still shows it. From here on first points to freed data
    // and may only be compared or passed over, never read.
    first->Report->FreeReportData(first);
    EXPECT_EQ(window->GetCurrentReport(), nullptr);
    window->RefreshCheckMessages();  // reads no freed report
    // With no current report the first number of each pair is 0, and with an empty message list so
    // is the second.
    EXPECT_EQ(Child<QTabWidget>("InfoPages")->tabText(2),
              QStringLiteral("检测结果（本表/全部）：错误（0/0）┆疑点（0/0）┆提示（0/0）"));
}
