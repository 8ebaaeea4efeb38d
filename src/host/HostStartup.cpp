#include "HostStartup.h"

#include "FramerImpl.h"
#include "Main.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvForms.h"
#include "QvIniFile.h"
#include "QtChinese.h"
#include "Splash.h"
#include "UpdateInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <clocale>
#include <exception>

namespace {

// What the C library and Qt read, in the order they read it.
const char* const LocaleVariables[] = {"LC_ALL", "LANG", "LANGUAGE"};

}  // namespace

TLocaleEnvironment ChooseChineseLocale()
{
    TLocaleEnvironment saved;
    // The C library takes the user's locale now; the application object's later call with the
    // Chinese names either finds them installed or fails and leaves this one.
    std::setlocale(LC_ALL, "");
    for (const char* name : LocaleVariables)
        saved.Variables.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANG", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
    return saved;
}

void RestoreLocaleEnvironment(const TLocaleEnvironment& saved)
{
    // Qt reads the environment once, at the first use of the system's locale.
    (void)QLocale::system();
    for (const auto& [name, value] : saved.Variables) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void InstallChineseTranslations()
{
    // Dates, numbers and calendars read as a Chinese user expects, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The last installed is asked first: Qt's own catalogue, when the system has one, before ours.
    QCoreApplication::installTranslator(new TQtChineseTranslator(qApp));
    auto translator = std::make_unique<QTranslator>(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator.release());
}

QString UpdaterFileName(const QString& programFolder)
{
    return programFolder + QStringLiteral("autopatch");
}

QString UpdaterParameter() { return QStringLiteral("Pellago·企业版"); }

QString AlreadyRunningText()
{
    return QStringLiteral("程序已经在运行。\n\n两个程序同时运行会同时修改同一份数据, "
                          "请切换到已经打开的程序窗口。");
}

QString UpdaterMissingText()
{
    return QStringLiteral("发现待安装的升级 (update!.xml), 但没有安装升级程序 autopatch。\n\n"
                          "程序将以当前版本启动。");
}

namespace {

// Starts the updater when an update waits; true when the program must end now.
bool HandOverToUpdater(const QString& folder)
{
    if (!QFile::exists(folder + QStringLiteral("update!.xml")))
        return false;
    const QString updater = UpdaterFileName(folder);
    const QFileInfo info(updater);
    if (info.isFile() && info.isExecutable()
        && QProcess::startDetached(updater, {UpdaterParameter()}, folder))
        return true;
    // Ending silently would leave the user with a program that never opens.
    ShowWarningMessage(nullptr, UpdaterMissingText());
    return false;
}

// A first start leaves the settings file with its defaults, where the user finds and edits it.
void WriteDefaultSettings()
{
    const QString file = SettingsFileName();
    if (QFile::exists(file))
        return;
    TQvIniFile ini(file);
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 1);
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("LogDays"), 20);
}

// Restores the application's quit rule when the run ends.
class TQuitRule {
public:
    TQuitRule() : m_saved(QApplication::quitOnLastWindowClosed())
    {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~TQuitRule() { QApplication::setQuitOnLastWindowClosed(m_saved); }

private:
    bool m_saved;
};

}  // namespace

int RunHost(const THostOptions& options)
{
    const QString folder = options.ProgramFolder;
    // Every message box from here on, the second-instance one too, carries the product title.
    QApplication::setApplicationDisplayName(QStringLiteral("Pellago·")
                                            + TUpdateInfo::Load(folder).Edition());

    // One program at a time: two would edit the same database and the same declarations.
    QLockFile lock(DataPath() + QStringLiteral("Qvdeclare.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        ShowWarningMessage(nullptr, AlreadyRunningText());
        return ExitAlreadyRunning;
    }
    if (HandOverToUpdater(folder))
        return ExitNormal;
    WriteDefaultSettings();

    TQuitRule quitRule;

    IQvUser* user = CreateUserObject(folder, nullptr);
    if (user->Logon() != 0) {
        user->Free();
        return ExitNormal;
    }

    QPointer<TSplashForm> splash = new TSplashForm(folder);
    splash->ShowCentred();
    QElapsedTimer shown;
    shown.start();
    QCoreApplication::processEvents();

    auto mainForm = std::make_unique<TQuivantMainForm>();
    auto* framer = new TQvFramer(folder, mainForm.get(), mainForm.get(), user);
    QString failure;
    if (!framer->BindModules(&failure)) {
        qCritical("%s", qPrintable(failure));
        framer->Free();
        if (splash)
            splash->close();
        ShowErrorMessage(nullptr, ModuleLoadFailureText());
        return ExitModuleMissing;
    }
    mainForm->SetFramer(framer);
    framer->CreateServices();
    QCoreApplication::processEvents();
    // The register loads while the splash is up, not after it.
    mainForm->PrepareManager();
    QCoreApplication::processEvents();

    // The splash stays its time while the event loop runs; then the main window takes over.
    TQuivantMainForm* window = mainForm.get();
    const auto showMain = [window, splash, &options] {
        window->show();
        if (splash)
            splash->close();
        if (options.OnRunning)
            options.OnRunning(window);
    };
    QTimer::singleShot(std::max<qint64>(0, options.MinimumSplashMs - shown.elapsed()), window, showMain);
    // The run ends when the main window has accepted its close.
    QObject::connect(window, &TQuivantMainForm::CloseAccepted, window,
                     [] { QCoreApplication::exit(ExitNormal); }, Qt::QueuedConnection);

    const int code = QApplication::exec();
    // The main window frees the framer first, then itself.
    mainForm.reset();
    return code;
}

namespace {

int g_terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(g_terminationPipe[1], &byte, 1);
}

// The same road as the user closing the window: modified declarations are asked about. During
// the splash there is no window yet: it is closed as soon as it shows.
void CloseMainWindowSoon()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(QvFramerObjectName) && widget->isVisible()) {
            widget->close();
            return;
        }
    QTimer::singleShot(100, qApp, &CloseMainWindowSoon);
}

}  // namespace

void InstallTerminationHandler()
{
    if (g_terminationPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_terminationPipe[0], &byte, 1);
        CloseMainWindowSoon();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

TQvErrorReporter& TQvErrorReporter::Instance()
{
    static TQvErrorReporter reporter;
    return reporter;
}

void TQvErrorReporter::Report(const QString& text)
{
    qCritical("qvdeclare: %s", qPrintable(text));
    if (TQvFramer* framer = TQvFramer::Instance())
        framer->LogEvent(text, 1);
    if (m_showing || m_shown.contains(text))
        return;
    m_shown.insert(text);
    m_showing = true;
    ShowErrorMessage(QApplication::activeWindow(), text);
    m_showing = false;
}

TQvApplication::TQvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        TQvErrorReporter::Instance().Report(QString::fromUtf8(error.what()));
    } catch (...) {
        TQvErrorReporter::Instance().Report(QStringLiteral("未知错误"));
    }
    return false;
}
