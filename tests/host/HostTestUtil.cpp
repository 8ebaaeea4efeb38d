#include "HostTestUtil.h"

#include "FramerImpl.h"
#include "HostStartup.h"
#include "Main.h"
#include "QvHelp.h"
#include "QvModules.h"
#include "TaxpayerManagerFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

QStringList StubModuleNames() { return RequiredModuleNames() << QStringLiteral("actlog"); }

void AddStubModules(TTestProgramFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        // The name is appended directly, so the folder's path has to end with a separator.
        const QString target = folder.Path() + QStringLiteral("lib%1.so").arg(name);
        // QFile::copy does not overwrite, so adding the same name twice to a folder fails here.
        // The assertion leaves this function alone; the caller goes on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhoststubs.so"), target))
            << target.toStdString();
    }
}

TQvFramer* NewStubFramer(TTestProgramFolder& folder)
{
    // The files must be in place before BindModules looks for them, and the services are created
    // from the bound modules.
    AddStubModules(folder, StubModuleNames());
    auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TQvUser);
    QString failure;
    EXPECT_TRUE(framer->BindModules(&failure)) << failure.toStdString();
    framer->CreateServices();
    return framer;
}

void AddProgram(TTestProgramFolder& folder)
{
    const QString target = folder.Path() + QStringLiteral("qvdeclare");
    // An empty text means success; otherwise it is the reason for the failure. The libraries are
    // added after the copy, since they are looked up from the placed file.
    const QString failure = PlaceBuildFile(QStringLiteral(QV_BIN_DIR "/qvdeclare"), target);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    folder.AddLibrariesOf(target);
}

QWidget* NewLibraryWindow(TDeclareRec* decl)
{
    // Loaded once and kept for the process: the windows run code of this library, so it has to
    // outlast them.
    static HMODULE module = LoadModule(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhostwindow.so"));
    using TNewForm = QWidget* (*)(TDeclareRec*);
    auto newForm = ResolveFunction<TNewForm>(module, "QvlTestNewHostedForm");
    return newForm ? newForm(decl) : nullptr;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the time, so one that already holds returns at once without
    // handling an event. The time is looked at between rounds: a handler that runs long can
    // overrun it.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves objects given to deleteLater alone. Without this line a window that
        // deletes itself on closing would stay, and a wait for its tab to go would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

namespace {
// Two rounds of a call queued behind the events waiting now: what they queue while they run is
// handled in the second.
bool QueuedRoundsDone(int timeoutMs, const std::function<bool()>& also)
{
    for (int round = 0; round < 2; ++round) {
        // Shared with the queued call, which may still run after a timeout, when this function has
        // already returned.
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
        // Both must hold at the same moment: the queued call has run and the extra condition is
        // true.
        if (!WaitFor([&] { return *reached && also(); }, timeoutMs))
            return false;
    }
    return true;
}
}  // namespace

bool SettleEvents(int timeoutMs)
{
    return QueuedRoundsDone(timeoutMs, [] { return true; });
}

bool WaitForCommandEnd(int timeoutMs)
{
    return QueuedRoundsDone(timeoutMs, [] { return !QApplication::activeModalWidget(); });
}

int RunProgramWith(const QString& programFolder,
                   const std::function<void(TQuivantMainForm* window, TTaxpayerManager* manager)>& work)
{
    // What the program's main does before it runs the host: the translations and the locale of
    // its users (once: they stay for the process, as in the program).
    static const bool translated = [] {
        InstallChineseTranslations();
        return true;
    }();
    Q_UNUSED(translated);
    THostOptions options;
    options.ProgramFolder = programFolder;
    options.MinimumSplashMs = 0;
    // The work is captured by value, since it runs later from the event loop.
    options.OnRunning = [work](TQuivantMainForm* window) {
        // Starts the work from the event loop and not inside the OnRunning call. With the window
        // as context, the call is dropped if the window goes first.
        QTimer::singleShot(0, window, [window, work] {
            if (WaitFor([window] { return window->TaxpayerManager() != nullptr; })) {
                if (auto* manager = qobject_cast<TTaxpayerManager*>(window->TaxpayerManager()))
                    work(window, manager);
                else
                    ADD_FAILURE() << "tab 0 is not the taxpayer manager";
            } else {
                ADD_FAILURE() << "the taxpayer manager never came up";
            }
            // Reached after a failure too, so that the host can end and RunHost return.
            window->close();
        });
    };
    return RunHost(options);
}

QString HelpPageShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(QvHelpViewerObjectName) && window->isVisible())
            if (auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser")))
                return browser->source().fileName();
    return QString();
}

void ExpectHelpPage(const QList<std::function<void()>>& ways, const QString& page)
{
    for (qsizetype i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // Hidden first so that a way that does nothing leaves an empty page name and fails,
        // instead of passing on the page of the way before it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(QvHelpViewerObjectName))
                window->hide();
        ways[i]();
        EXPECT_EQ(HelpPageShown(), page);
    }
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    window->activateWindow();
    // Leaves before the key is sent if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

void SaveHelpPicture(QWidget* window, const QString& name)
{
    SettleEvents();
    EXPECT_TRUE(window->grab().save(TestOutputPath(QStringLiteral("help-%1.png").arg(name)))) << name.toStdString();
}
