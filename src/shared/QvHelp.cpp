/*
 * Finds or makes the single help window, loads a page into it and brings it to the front.
 * ShowHelpPage looks the window up by object name and calls its ShowPage, which checks the file
 * and hands the URL to the browser. The browser repeats the check for each source it is given, so
 * links followed inside a page are covered too. Changes of source and history come back as signals
 * that set the title and enable the buttons.
 */
#include "QvHelp.h"

#include "QvDialogs.h"
#include "QvForms.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace {

// The file of a page; "page.html#anchor" keeps its anchor as the fragment.
QUrl PageUrl(const QString& helpFolder, const QString& page)
{
    // Without an anchor hash is -1, and left(-1) gives the whole name. "editwin.html#keys" splits
    // into the file editwin.html and the fragment "keys".
    const qsizetype hash = page.indexOf(u'#');
    QUrl url = QUrl::fromLocalFile(helpFolder + page.left(hash));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    return url;
}

bool PageExists(const QUrl& url)
{
    // toLocalFile leaves the fragment out, so only the file is checked: a page whose anchor does
    // not exist still passes.
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
}

void ReportMissingPage(QWidget* parent, const QUrl& url)
{
    const QString name = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    ShowWarningMessage(parent, QStringLiteral("找不到帮助页面：\n%1\n\n帮助页面在程序文件夹的 help 文件夹中, "
                                              "请检查软件的完整性。")
                                   .arg(name));
}

QWidget* FindHelpViewer()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->objectName() == QLatin1String(QvHelpViewerObjectName))
            return window;
    return nullptr;
}

}  // namespace

QString HelpFolder(const QString& programFolder) { return programFolder + QStringLiteral("help/"); }

QString DeclareKindHelpPage(const QString& helpFolder, std::int32_t kindCode)
{
    // Code 12 looks for kind-12.html in the help folder and falls back to the edit window's page
    // when there is no such file.
    const QString page = QStringLiteral("kind-%1.html").arg(kindCode);
    return QFileInfo(helpFolder + page).isFile() ? page : QString::fromLatin1(QvHelpEditWindowPage);
}

bool ShowHelpPage(QWidget* near, const QString& helpFolder, const QString& page)
{
    QWidget* viewer = FindHelpViewer();
    if (!viewer) {
        // Checked before the window is made, so that a missing page does not leave an empty window
        // behind. An existing window makes the same check in ShowPage.
        if (!PageExists(PageUrl(helpFolder, page))) {
            ReportMissingPage(near, PageUrl(helpFolder, page));
            return false;
        }
        QWidget* owner = TQvForm::FindFramerWindow();
        if (!owner && near)
            owner = near->window();
        viewer = new TQvHelpViewer(owner);
    }
    // The window may come from another module's copy of this unit: it is asked by name.
    bool shown = false;
    // The call must be direct for the result to come back; shown stays false when the method
    // cannot be called.
    QMetaObject::invokeMethod(viewer, "ShowPage", Qt::DirectConnection, Q_RETURN_ARG(bool, shown),
                              Q_ARG(QString, helpFolder), Q_ARG(QString, page));
    if (shown) {
        // Closing the window only hides it, so a later request finds the same one, with its
        // history, and must show it again.
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
    }
    return shown;
}

// --- browser -------------------------------------------------------------------------------------

TQvHelpBrowser::TQvHelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    setOpenLinks(true);
    document()->setDocumentMargin(12);
}

void TQvHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A link is relative to the page on show, so it is resolved before the check. A web address
    // does not become a local file, fails the check and ends in the message instead of a browser.
    const QUrl url = source().resolved(name);
    if (!PageExists(url)) {
        ReportMissingPage(window(), url);
        return;
    }
    QTextBrowser::doSetSource(url, type);
}

// --- window --------------------------------------------------------------------------------------

TQvHelpViewer::TQvHelpViewer(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    // FindHelpViewer depends on this name; without it every request would make another window. The
    // Qt::Window flag above keeps the viewer among the top-level widgets even when it has a
    // parent.
    setObjectName(QLatin1String(QvHelpViewerObjectName));
    setWindowTitle(QStringLiteral("帮助"));
    resize(860, 660);

    m_browser = new TQvHelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    setCentralWidget(m_browser);

    QToolBar* toolbar = addToolBar(QStringLiteral("帮助"));
    toolbar->setObjectName(QStringLiteral("HelpToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto make = [this, toolbar](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                                      const QKeySequence& shortcut) {
        QAction* action = toolbar->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(caption, shortcut.toString(QKeySequence::NativeText)));
        return action;
    };
    actBack = make("actBack", QStringLiteral("后退"), QStyle::SP_ArrowBack, QKeySequence::Back);
    actForward = make("actForward", QStringLiteral("前进"), QStyle::SP_ArrowForward, QKeySequence::Forward);
    actHome = make("actHome", QStringLiteral("目录"), QStyle::SP_DirHomeIcon, QKeySequence(Qt::ALT | Qt::Key_Home));
    // There is no history yet; the availability signals connected below switch these buttons from
    // here on.
    actBack->setEnabled(false);
    actForward->setEnabled(false);

    connect(actBack, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(actForward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(actHome, &QAction::triggered, this, [this] { ShowPage(m_folder, QString::fromLatin1(QvHelpContentsPage)); });
    connect(m_browser, &QTextBrowser::backwardAvailable, actBack, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, actForward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &TQvHelpViewer::ShowTitle);
}

bool TQvHelpViewer::ShowPage(const QString& helpFolder, const QString& page)
{
    const QUrl url = PageUrl(helpFolder, page);
    if (!PageExists(url)) {
        // A viewer just made for its first page is still hidden, so the message goes over its
        // parent instead.
        ReportMissingPage(isVisible() ? this : parentWidget(), url);
        return false;
    }
    // Stored only after the check, so a failed request leaves the contents button with the folder
    // it had.
    m_folder = helpFolder;
    m_browser->setSource(url);
    return true;
}

void TQvHelpViewer::ShowTitle()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title + QStringLiteral(" - 帮助"));
}
