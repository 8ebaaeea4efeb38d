// The program's help: HTML pages in the folder "help" of the program folder, shown in the
// program's own help window, one for the whole program. The program shows it; a window of
// another module asks the framer with the command [QvHelpVerb, declaration kind code]
// (IQvFramer::Execute), so the window always belongs to the program and goes with the main
// window. It is found among the top-level widgets by its object name and asked for a page by
// method name, so any module's copy of this unit reaches it (type information is per module).
//
// The page of a declaration kind is "kind-<code>.html", <code> being the kind's GetCode in
// decimal; the edit window shows it for its declaration, or the page of the edit window itself
// while a kind has no page of its own.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTextBrowser>
#include <cstdint>

class QAction;

inline constexpr char QvHelpViewerObjectName[] = "QvHelpViewer";
inline constexpr char QvHelpVerb[] = "Help";
// The contents page, home of the help window.
inline constexpr char QvHelpContentsPage[] = "index.html";
// The page of the edit window.
inline constexpr char QvHelpEditWindowPage[] = "editwin.html";

// The help folder of a program folder (given with a trailing '/'); it ends with '/'.
QString HelpFolder(const QString& programFolder);
// The page the edit window shows for a declaration kind: its own page when the help folder has
// one, else the page of the edit window.
QString DeclareKindHelpPage(const QString& helpFolder, std::int32_t kindCode);

// Shows `page` (a file name of the help folder, optionally followed by "#anchor") in the help
// window and brings the window to the front; true when it is shown. The window is made when
// there is none yet, as a window of its own over the main window (or over `near`'s window
// without one). A page that does not exist is reported with a message and the window keeps what
// it showed.
bool ShowHelpPage(QWidget* near, const QString& helpFolder, const QString& page);

// The browser of the help window: it opens only pages that exist; a link to anything else is
// reported and the current page stays.
class TQvHelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TQvHelpBrowser(QWidget* parent = nullptr);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

class TQvHelpViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit TQvHelpViewer(QWidget* parent = nullptr);

    // Shows `page` of `helpFolder`, which becomes the folder of the contents page; false, after
    // the message, when the page does not exist.
    Q_INVOKABLE bool ShowPage(const QString& helpFolder, const QString& page);

    TQvHelpBrowser* Browser() const { return m_browser; }
    QAction *actBack, *actForward, *actHome;

private:
    void ShowTitle();

    TQvHelpBrowser* m_browser;
    QString m_folder;
};
