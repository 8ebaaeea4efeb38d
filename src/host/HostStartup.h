// Start-up and shut-down of the program.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

#include <QApplication>
#include <QSet>
#include <QString>
#include <functional>

class TQuivantMainForm;

struct THostOptions {
    // The program folder: modules, "update.xml", "update!.xml" and the updater live there.
    QString ProgramFolder;
    // How long the splash stays at least.
    int MinimumSplashMs = 2000;
    // Called once the main window is shown (tests drive the running program from here).
    std::function<void(TQuivantMainForm*)> OnRunning;
};

// Exit codes of the program.
inline constexpr int ExitNormal = 0;
inline constexpr int ExitModuleMissing = 1;
inline constexpr int ExitAlreadyRunning = 2;
inline constexpr int ExitFailure = 3;

// Runs the program in the application object that exists: refuses a second instance, hands
// over to the updater, binds the modules, shows the splash and the main window, and runs the
// event loop until the main window closes. Gives the exit code.
int RunHost(const THostOptions& options);

// The end of a session (SIGTERM, SIGHUP) and Ctrl+C close the main window the way the user
// would: modified declarations are asked about, then the program shuts down in order.
void InstallTerminationHandler();

// The locale variables of the user's environment, as they were before the program chose its own.
struct TLocaleEnvironment {
    QList<std::pair<QByteArray, std::optional<QByteArray>>> Variables;
};
// Run before the application object exists. The program speaks Chinese whatever the user's
// locale: Qt takes the locale of the standard dialogs (the dates and sizes of the file dialogs)
// from the environment when it first needs it, so the environment names Chinese until then. The
// C library keeps the user's own locale (its character set; Chinese need not be installed).
TLocaleEnvironment ChooseChineseLocale();
// Run once the application object exists: Qt's locale is fixed as Chinese, and the environment
// is the user's again for the programs started from here (the help browser, the updater).
void RestoreLocaleEnvironment(const TLocaleEnvironment& saved);

// Makes Chinese the program's default locale (dates in Chinese form) and installs the Chinese
// texts of Qt's standard dialogs and buttons: Qt's own catalogue where the system has one, the
// program's (QtChinese.h) for what it lacks.
void InstallChineseTranslations();

// The name of the updater program and the parameter it is started with.
QString UpdaterFileName(const QString& programFolder);
QString UpdaterParameter();
// The texts shown when another instance runs and when an update waits without an updater.
QString AlreadyRunningText();
QString UpdaterMissingText();

// Errors that reach the event loop: written to the error output and the event log, and shown
// once each (the same error again is only logged).
class TQvErrorReporter {
public:
    static TQvErrorReporter& Instance();
    void Report(const QString& text);
    void Reset() { m_shown.clear(); }

private:
    QSet<QString> m_shown;
    bool m_showing = false;
};

// The application object of the program: catches what a handler throws.
class TQvApplication : public QApplication {
public:
    TQvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
