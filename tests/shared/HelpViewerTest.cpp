// The help window: a page by name in the one help window of the program, links between pages,
// back, forward and home, the page of a declaration kind, and a clear message for a page that
// is not there.
#include "QvDialogs.h"
#include "QvHelp.h"
#include "TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = m_dir.path() + QStringLiteral("/help/");
        ASSERT_TRUE(QDir().mkpath(folder));
        Write(QStringLiteral("index.html"), QStringLiteral("目录"),
              QStringLiteral("<p><a href=\"a.html\">甲</a></p><p><a href=\"a.html#part\">甲的第二节</a></p>"));
        Write(QStringLiteral("a.html"), QStringLiteral("甲"),
              QStringLiteral("<p><a href=\"gone.html\">已经没有的页面</a></p><h2><a name=\"part\"></a>第二节</h2>"));
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
    }
    void TearDown() override
    {
        delete Viewer();
        StopAnsweringMessages();
    }

    void Write(const QString& name, const QString& title, const QString& body)
    {
        WriteWholeFile(folder + name, QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                     "charset=utf-8\"><title>%1</title></head><body>%2</body></html>")
                                          .arg(title, body)
                                          .toUtf8());
    }
    // The help window, found as every module finds it.
    static TQvHelpViewer* Viewer()
    {
        TQvHelpViewer* found = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(QvHelpViewerObjectName)) {
                EXPECT_EQ(found, nullptr) << "a second help window";
                found = qobject_cast<TQvHelpViewer*>(window);
            }
        return found;
    }
    // The page shown, as text that failure messages print.
    static std::string Shown()
    {
        if (!Viewer())
            return std::string();
        const QUrl source = Viewer()->Browser()->source();
        return (source.fragment().isEmpty() ? source.fileName() : source.fileName() + u'#' + source.fragment()).toStdString();
    }
    static void Click(QAction* action)
    {
        auto* button = qobject_cast<QToolButton*>(Viewer()->findChild<QToolBar*>()->widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->text().toStdString();
        button->click();
    }
    // Follows the n-th link of the page from the keyboard.
    static void FollowLink(int n)
    {
        QTextBrowser* browser = Viewer()->Browser();
        browser->setFocus();
        for (int i = 0; i < n; ++i)
            QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
    }

    QString folder;

private:
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(HelpViewerTest, ShowsAPageByNameInTheOneHelpWindowOfTheProgram)
{
    ASSERT_TRUE(ShowHelpPage(nullptr, folder, QStringLiteral("index.html")));
    TQvHelpViewer* made = Viewer();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(Shown(), "index.html");
    EXPECT_EQ(made->windowTitle().toStdString(), "目录 - 帮助");

    // Asked again, as another module would ask, the same window shows the page at its anchor.
    EXPECT_TRUE(ShowHelpPage(nullptr, folder, QStringLiteral("a.html#part")));
    EXPECT_EQ(Viewer(), made);
    EXPECT_EQ(Shown(), "a.html#part");
    EXPECT_EQ(made->windowTitle().toStdString(), "甲 - 帮助");
    EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
}

TEST_F(HelpViewerTest, LinksLeadBetweenPagesWithBackForwardAndHome)
{
    ShowHelpPage(nullptr, folder, QStringLiteral("a.html"));
    TQvHelpViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->actBack->isEnabled());

    Click(viewer->actHome);
    EXPECT_EQ(Shown(), "index.html");
    FollowLink(2);
    EXPECT_EQ(Shown(), "a.html#part");
    Click(viewer->actBack);
    EXPECT_EQ(Shown(), "index.html");
    EXPECT_TRUE(viewer->actForward->isEnabled());
    Click(viewer->actForward);
    EXPECT_EQ(Shown(), "a.html#part");

    // The keys of the commands.
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Shown(), "index.html");
    QTest::keyClick(viewer, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Shown(), "a.html#part");
    QTest::keyClick(viewer, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(Shown(), "index.html");
    EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
}

TEST_F(HelpViewerTest, AMissingPageIsReportedAndTheWindowKeepsItsPage)
{
    // Without a window: the message names the file, and no window is made.
    EXPECT_FALSE(ShowHelpPage(nullptr, folder, QStringLiteral("gone.html")));
    EXPECT_EQ(Viewer(), nullptr);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QDir::toNativeSeparators(folder + QStringLiteral("gone.html"))))
        << ShownMessages().first().toStdString();

    // A link to it: the message, and the page and its history stay.
    ShowHelpPage(nullptr, folder, QStringLiteral("a.html"));
    ClearShownMessages();
    FollowLink(1);
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_EQ(Shown(), "a.html");
    EXPECT_FALSE(Viewer()->actBack->isEnabled());

    // Asked for it, or for the pages of a program folder without help: the same.
    for (const QString& missing : {folder + QStringLiteral("gone.html"), folder + QStringLiteral("../nohelp/index.html")}) {
        ClearShownMessages();
        const QFileInfo file(missing);
        EXPECT_FALSE(ShowHelpPage(nullptr, file.path() + u'/', file.fileName()));
        EXPECT_EQ(ShownMessages().size(), 1) << missing.toStdString();
        EXPECT_EQ(Shown(), "a.html");
    }
}

TEST_F(HelpViewerTest, AKindShowsItsOwnPageOrElseThePageOfTheEditWindow)
{
    Write(QStringLiteral("kind-20090001.html"), QStringLiteral("年度申报"), QString());
    EXPECT_EQ(DeclareKindHelpPage(folder, 20090001).toStdString(), "kind-20090001.html");
    EXPECT_EQ(DeclareKindHelpPage(folder, 3001).toStdString(), "editwin.html");
    EXPECT_EQ(DeclareKindHelpPage(folder, 0).toStdString(), "editwin.html");
}
