#include "HostStartup.h"

#include "FramerImpl.h"
#include "Main.h"
#include "QvConst.h"
#include "QvDialogs.h"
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
#include <QTranslator>
#include <exception>

bool InstallChineseTranslations()
{
    auto translator = std::make_unique<QTranslator>(qApp);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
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

    // One program at a time: two would edit the same database and the same declarations.
    QLockFile lock(DataPath() + QStringLiteral("Qvdeclare.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        ShowWarningMessage(nullptr, AlreadyRunningText());
        return ExitAlreadyRunning;
    }
    if (HandOverToUpdater(folder))
        return ExitNormal;

    QApplication::setApplicationDisplayName(QStringLiteral("Pellago·")
                                            + TUpdateInfo::Load(folder).Edition());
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
