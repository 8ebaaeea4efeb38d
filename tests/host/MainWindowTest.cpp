#include "About.h"
#include "CloseQuery.h"
#include "FramerImpl.h"
#include "HostPages.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "QvDialogs.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The tests count on tab 0 being there when they start, so the first window they open is tab 1.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list of shown messages outlives a test, so it is emptied before the window can add
        // to it.
        ClearShownMessages();
        window = std::make_unique<TQuivantMainForm>();
        window->resize(1000, 700);
        window->show();
        // Tab 0 comes up from the event loop after the window is shown.
        ASSERT_TRUE(WaitFor([this] { return window->WinPages()->count() == 1; }));
    }
    void TearDown() override
    {
        // Ends the automatic answers, which would otherwise carry over into the next test.
        StopAnsweringMessages();
        // The window goes while the declarations its tabs refer to still exist; the line after it
        // carries out the deletions that this leaves pending.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TDeclareRec* NewDecl(const QString& caption, bool modified = false)
    {
        // Each record has its own allocation, because the windows keep its address while decls
        // grows.
        auto decl = std::make_unique<TDeclareRec>();
        decl->Caption = caption;
        decl->Declare = &declare;
        decl->Modified = modified ? 1 : 0;
        decls.push_back(std::move(decl));
        return decls.back().get();
    }
    // The window registers itself as a framed child in its constructor, so its tab is there when
    // this returns. The result is null if the library does not supply the window.
    QWidget* Open(const QString& caption, bool modified = false)
    {
        return NewLibraryWindow(NewDecl(caption, modified));
    }
    // Goes by the page count, so the text of a hidden tab is listed as well.
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->WinPages()->count(); ++i)
            texts << window->WinPages()->tabText(i);
        return texts;
    }

    // Declared before the records that point to it, and so destroyed after them.
    TTestDeclare declare;
    std::vector<std::unique_ptr<TDeclareRec>> decls;
    std::unique_ptr<TQuivantMainForm> window;
};

}  // namespace

TEST_F(MainWindowTest, ALibraryWindowGetsATabThatFollowsItsCaptionAndGoesWithIt)
{
    TQvPageControl* pages = window->WinPages();
    EXPECT_EQ(pages->Bar()->CloseButton(), nullptr) << "tab 0 has no close button";

    QWidget* form = Open(QStringLiteral("2025年度 A类申报表"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(pages->Sheet(1)->HostedForm(), form);
    EXPECT_EQ(form->parentWidget(), pages->Sheet(1));
    // A declaration without its own icon shows the default declaration icon.
    EXPECT_FALSE(pages->tabIcon(1).isNull());
    // The title ends with the product's name, which the desktop would add again otherwise.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("〔2025年度 A类申报表〕 - Pellago·企业版"));
    ASSERT_NE(pages->Bar()->CloseButton(), nullptr);
    EXPECT_EQ(pages->Bar()->tabButton(1, QTabBar::RightSide), pages->Bar()->CloseButton());
    EXPECT_EQ(pages->Bar()->CloseButton()->toolTip(), QStringLiteral("关闭申报选项卡"));

    form->setWindowTitle(QStringLiteral("2025年度 A类申报表 (已修改)"));
    // Waits for the tab's text alone; the status text and the tooltip are checked right after, so
    // they have to change along with it.
    ASSERT_TRUE(WaitFor([&] { return pages->tabText(1) == form->windowTitle(); }));
    EXPECT_EQ(window->MainStatus()->text(), form->windowTitle());
    EXPECT_EQ(pages->tabToolTip(1), form->windowTitle());

    // The close button asks the window to close; the window's going removes the tab.
    pages->Bar()->CloseButton()->click();
    // The window deletes itself on closing, and that deletion is carried out by the event loop.
    // WaitFor delivers it, and then the tab goes.
    ASSERT_TRUE(WaitFor([&] { return pages->count() == 1; }));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("〔纳税人管理〕 - Pellago·企业版"));
}

TEST_F(MainWindowTest, RemovingATabActivatesTheOneThatTookItsPlaceOrTheNewLast)
{
    TQvPageControl* pages = window->WinPages();
    QWidget* first = Open(QStringLiteral("一"));
    QWidget* second = Open(QStringLiteral("二"));
    QWidget* third = Open(QStringLiteral("三"));
    // Set after three windows are open, so that the fourth can show an icon of its own in the
    // picture.
    declare.DeclareIcon = QIcon(QStringLiteral(":/icons/XCOMPANY.svg"));
    Open(QStringLiteral("四"));
    EXPECT_EQ(TabTexts(), (QStringList{"纳税人管理", "一", "二", "三", "四"}));
    // Lets the tabs be laid out and painted before the picture is taken.
    SettleEvents();
    window->grab().save(TestOutputPath(QStringLiteral("host-tabs.png")));

    pages->setCurrentIndex(1);
    // Deleted directly, not closed: the tab must be gone at once, without a round of events. Tab 1
    // was active and tab 2 goes; the third window moves to index 2 and becomes active, although
    // the active tab was not the one removed.
    delete second;
    EXPECT_EQ(TabTexts(), (QStringList{"纳税人管理", "一", "三", "四"}));
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_EQ(pages->ActiveSheet()->HostedForm(), third);

    pages->setCurrentIndex(1);
    // Index 3 was the last tab, so nothing takes its place and the new last one, index 2, becomes
    // active.
    delete pages->Sheet(3)->HostedForm();
    EXPECT_EQ(TabTexts(), (QStringList{"纳税人管理", "一", "三"}));
    EXPECT_EQ(pages->currentIndex(), 2);

    // Closing the active tab from the close button of the tab 0 page does nothing.
    pages->setCurrentIndex(0);
    EXPECT_EQ(pages->Bar()->CloseButton(), nullptr);
    delete first;
    delete third;
    EXPECT_EQ(pages->count(), 1);
}

TEST_F(MainWindowTest, AWindowThatHidesItselfHandsTheTabToTheNearestVisibleBeforeIt)
{
    TQvPageControl* pages = window->WinPages();
    QWidget* first = Open(QStringLiteral("一"));
    QWidget* second = Open(QStringLiteral("二"));
    Open(QStringLiteral("三"));
    pages->setCurrentIndex(2);
    // The hidden tab keeps its index, so the window after it stays at 3. The activation goes back
    // to 1 even though tab 3 is visible; once the first window hides too, tab 0 is the nearest one
    // left.
    second->hide();
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_EQ(pages->currentIndex(), 1);
    first->hide();
    EXPECT_EQ(pages->currentIndex(), 0);
    // Shown again, a window brings its tab back and makes it active.
    second->show();
    EXPECT_TRUE(pages->isTabVisible(2));
    EXPECT_EQ(pages->currentIndex(), 2);
}

TEST(TabWidth, FollowsTheNumberOfPagesWithinItsBounds)
{
    struct TCase {
        int pages, clientWidth, width;
    };
    // The extremes show the bounds: four pages in 1000 could have 250 each but get 180, and eight
    // in 500 would have about 62 but get 80. Between them the width stays under the even share:
    // five in 700 get 130, not 140. No page and one page both give 150, so a count of zero must be
    // handled.
    const TCase cases[] = {{0, 1000, 150}, {1, 1000, 150}, {4, 1000, 180}, {8, 500, 80},
                           {5, 700, 130},  {2, 200, 84}};
    for (const TCase& c : cases)
        EXPECT_EQ(TQvPageControl::TabWidthFor(c.pages, c.clientWidth), c.width)
            << c.pages << " pages in " << c.clientWidth;
}

TEST_F(MainWindowTest, TabsTakeTheCommonWidth)
{
    for (int i = 0; i < 7; ++i)
        Open(QStringLiteral("申报 %1").arg(i));
    // Seven windows and tab 0 make eight pages. The width is read from the window, since the
    // desktop need not grant the size asked for.
    const int expected = TQvPageControl::TabWidthFor(8, window->width());
    EXPECT_EQ(window->WinPages()->Bar()->TabWidth(), expected);
    EXPECT_EQ(window->WinPages()->Bar()->tabRect(3).width(), expected);
    EXPECT_EQ(window->WinPages()->Bar()->tabRect(3).height(), TQvPageControl::TabHeight);
}

TEST(CloseQuery, AsksAboutEachModifiedDeclarationListingTheOthers)
{
    TTestDeclare declare;
    // Sized at once, so the addresses put into the list below stay valid.
    std::vector<TDeclareRec> decls(3);
    QList<TDeclareRec*> modified;
    const QStringList captions{"A类年报", "关联业务往来报告表", "财务报表"};
    for (int i = 0; i < 3; ++i) {
        decls[i].Caption = captions[i];
        decls[i].Declare = &declare;
        decls[i].Modified = 1;
        modified << &decls[i];
    }
    // The first declaration of the list is the one asked about; the others follow, numbered from
    // 1.
    EXPECT_EQ(TCloseQuery::QuestionText(modified),
              QStringLiteral("是否保存已修改的申报数据？\n“A类年报”\n\n其他已修改的申报：\n"
                             "1. 关联业务往来报告表\n2. 财务报表"));

    struct TCase {
        QList<QMessageBox::StandardButton> answers;
        bool closes;
        QStringList saved;
        int questions;
    };
    using B = QMessageBox;
    // Answers given in turn, whether the program may close, what was saved and how many questions
    // came. In the first case the first declaration is skipped, the second saved and the third
    // cancelled: the program stays open, but the save already made stands. In the fourth, Yes
    // saves the first and "no to all" drops the other two after two questions.
    const TCase cases[] = {
        {{B::No, B::Yes, B::Cancel}, false, {"关联业务往来报告表"}, 3},
        {{B::No, B::Yes, B::Yes}, true, {"关联业务往来报告表", "财务报表"}, 3},
        {{B::YesToAll}, true, {"A类年报", "关联业务往来报告表", "财务报表"}, 1},
        {{B::Yes, B::NoToAll}, true, {"A类年报"}, 2},
        {{B::Cancel}, false, {}, 1},
    };
    for (const TCase& c : cases) {
        // The saves add up in the shared object, so each case starts with an empty list. The
        // Modified flags cleared by earlier cases are not set again: the questions follow from the
        // list passed to Run.
        declare.Saved.clear();
        QStringList texts;
        QList<QMessageBox::StandardButtons> buttons;
        const bool closes = TCloseQuery::Run(
            modified,
            [&](const QString& text, QMessageBox::StandardButtons offered) {
                texts << text;
                buttons << offered;
                // The text is already appended, so the first question takes answer 0. A question
                // beyond the script gets Cancel and shows up as a wrong count.
                return c.answers.value(texts.size() - 1, B::Cancel);
            },
            nullptr);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(declare.Saved, c.saved);
        EXPECT_EQ(texts.size(), c.questions);
        // With one declaration left there is no "to all".
        if (c.questions == 3) {
            // The third question is about the last declaration, so it lists no others and offers
            // no answer for several.
            EXPECT_EQ(buttons[2], B::Yes | B::No | B::Cancel);
            EXPECT_EQ(texts[2], QStringLiteral("是否保存已修改的申报数据？\n“财务报表”"));
            EXPECT_TRUE(texts[1].endsWith(QStringLiteral("其他已修改的申报：\n1. 财务报表")));
        }
        // The first question still has two declarations behind it, so both "to all" buttons are
        // offered.
        EXPECT_EQ(buttons[0], B::Yes | B::No | B::Cancel | B::YesToAll | B::NoToAll);
    }
}

TEST(CloseQuery, AFailedSaveKeepsTheProgramOpen)
{
    TTestDeclare declare;
    declare.FailingSaves << QStringLiteral("乙");
    std::vector<TDeclareRec> decls(3);
    QList<TDeclareRec*> modified;
    for (int i = 0; i < 3; ++i) {
        decls[i].Caption = QStringList{"甲", "乙", "丙"}[i];
        decls[i].Declare = &declare;
        modified << &decls[i];
    }
    QList<TDeclareRec*> failed;
    // One "yes to all" covers the three. The first is saved, the second fails and is passed to the
    // callback, and the run stops there: the third is not tried, though its save would have
    // succeeded.
    const bool closes = TCloseQuery::Run(
        modified, [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::YesToAll; },
        [&](TDeclareRec* decl) { failed << decl; });
    EXPECT_FALSE(closes);
    EXPECT_EQ(declare.Saved, QStringList{"甲"});
    EXPECT_EQ(failed, QList<TDeclareRec*>{&decls[1]});
}

TEST_F(MainWindowTest, ClosingAsksOnlyAboutModifiedDeclarationsInTabOrder)
{
    Open(QStringLiteral("甲"), true);
    Open(QStringLiteral("乙"));
    Open(QStringLiteral("丙"), true);
    EXPECT_EQ(window->ModifiedDeclarations().size(), 2);
    int closed = 0;
    QObject::connect(window.get(), &TQuivantMainForm::CloseAccepted, [&closed] { ++closed; });

    // Cancel at the first question ends the closing, so one message is shown and CloseAccepted is
    // not emitted.
    AutoAnswerMessages(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("是否保存已修改的申报数据？\n“甲”\n\n其他已修改的申报：\n1. 丙")});

    // A save that fails is reported and the window stays.
    declare.FailingSaves << QStringLiteral("丙");
    // Emptied so that the count below covers the second attempt alone.
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(declare.Saved, QStringList{"甲"});
    // Two questions and then the report of the failed save, which is therefore message 2 counted
    // from 0.
    ASSERT_EQ(ShownMessages().size(), 3);
    EXPECT_TRUE(ShownMessages()[2].contains(QStringLiteral("“丙”没有保存成功"))) << ShownMessages()[2].toStdString();

    declare.FailingSaves.clear();
    // The first declaration was saved in the attempt before and is no longer modified, so this one
    // deals with the third alone. Saved still holds the earlier entry, which gives both names, and
    // CloseAccepted comes for the first time.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(declare.Saved, (QStringList{"甲", "丙"}));
    EXPECT_EQ(closed, 1);
}

TEST_F(MainWindowTest, ClosingTheTaxpayerManagerClosesTheProgram)
{
    int closed = 0;
    QObject::connect(window.get(), &TQuivantMainForm::CloseAccepted, [&closed] { ++closed; });
    ASSERT_NE(window->TaxpayerManager(), nullptr);
    window->TaxpayerManager()->close();
    // Closing the page of tab 0 leads to the program's own closing, and the page itself stays: the
    // count is still 1 afterwards.
    EXPECT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_EQ(window->WinPages()->count(), 1);
}

TEST(Screenshot, MainWindowWithTheAboutDialog)
{
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames());
    WriteWholeFile(folder.Path() + QStringLiteral("update.xml"),
                   "<update Ver=\"1.0.0\"><File Name=\"libdeclares.so\" Date=\"1520517888\"/></update>");
    THostOptions options;
    options.ProgramFolder = folder.Path();
    options.MinimumSplashMs = 0;
    QImage shot;
    options.OnRunning = [&](TQuivantMainForm* window) {
        QTimer::singleShot(0, window, [&, window] {
            window->resize(1024, 700);
            WaitFor([window] { return window->WinPages()->count() == 1; });
            // The about dialog as the framer's command opens it; grabbed while it is up.
            QTimer::singleShot(0, window, [&, window] {
                auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
                // Leaves just this callback. The picture then stays null, which the check after
                // the run catches.
                ASSERT_NE(about, nullptr);
                EXPECT_EQ(about->KindList()->topLevelItemCount(), 1);
                // Let both windows lay themselves out before they are drawn.
                SettleEvents();
                // Both windows are grabbed while the dialog is up, and the dialog is drawn centred
                // on the main window: with widths of 1024 and 424 it starts at 300.
                QPixmap main = window->grab();
                QPainter painter(&main);
                const QPixmap dialog = about->grab();
                painter.drawPixmap((main.width() - dialog.width()) / 2,
                                   (main.height() - dialog.height()) / 2, dialog);
                // Painting has to end before the pixmap is turned into an image.
                painter.end();
                shot = main.toImage();
                // Ends the dialog's modal loop, so that the Execute call below can return.
                about->close();
            });
            // Blocks while the dialog is up. The timer above is therefore set beforehand and fires
            // inside the dialog's own loop. E_NOTIMPL is the expected answer even though the
            // dialog was shown.
            EXPECT_EQ(window->Framer()->Execute(QVariantList{QStringLiteral("DoAction"), QStringLiteral("About")}),
                      E_NOTIMPL);
            // Lets RunHost return; its exit code is checked below.
            window->close();
        });
    };
    // A message box during the run is answered by itself and cannot hold it up.
    AutoAnswerMessages(QMessageBox::Ok);
    EXPECT_EQ(RunHost(options), ExitNormal);
    StopAnsweringMessages();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(TestOutputPath(QStringLiteral("host-main-about.png"))));
}
