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

QStringList StubModuleNames() { return RequiredModuleNames() << QStringLiteral("actlog"); }

void AddStubModules(TTestProgramFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString target = folder.Path() + QStringLiteral("lib%1.so").arg(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhoststubs.so"), target))
            << target.toStdString();
    }
}

TQvFramer* NewStubFramer(TTestProgramFolder& folder)
{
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
    const QString failure = PlaceBuildFile(QStringLiteral(QV_BIN_DIR "/qvdeclare"), target);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

QWidget* NewLibraryWindow(TDeclareRec* decl)
{
    static HMODULE module = LoadModule(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhostwindow.so"));
    using TNewForm = QWidget* (*)(TDeclareRec*);
    auto newForm = ResolveFunction<TNewForm>(module, "QvlTestNewHostedForm");
    return newForm ? newForm(decl) : nullptr;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

int RunProgramWith(const QString& programFolder,
                   const std::function<void(TQuivantMainForm* window, TTaxpayerManager* manager)>& work)
{
    THostOptions options;
    options.ProgramFolder = programFolder;
    options.MinimumSplashMs = 0;
    options.OnRunning = [work](TQuivantMainForm* window) {
        QTimer::singleShot(0, window, [window, work] {
            if (WaitFor([window] { return window->TaxpayerManager() != nullptr; })) {
                if (auto* manager = qobject_cast<TTaxpayerManager*>(window->TaxpayerManager()))
                    work(window, manager);
                else
                    ADD_FAILURE() << "tab 0 is not the taxpayer manager";
            } else {
                ADD_FAILURE() << "the taxpayer manager never came up";
            }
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

void SaveHelpPicture(QWidget* window, const QString& name)
{
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(window->grab().save(TestOutputPath(QStringLiteral("help-%1.png").arg(name)))) << name.toStdString();
}
