/*
 * Runs a desktop program's start-up and shutdown and checks what can be observed from outside:
 * exit codes, message boxes, recorded stub calls, log entries, and data files. Each test builds a
 * temporary program folder with stub or real modules. It then either calls RunHost in this
 * process, with a callback that inspects and closes the main window, or launches the program as a
 * child and reads its log, error output or exit code. In-process runs share the stub call list,
 * the shown messages, application properties and the lock file in DataPath(), so these have to be
 * reset between runs.
 */
#include "FramerImpl.h"
#include "HostPages.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvForms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The stub records, the shown messages and the display name belong to the whole process and would
// carry over from one test to the next, so the fixture resets them around each test.
class StartupTest : public ::testing::Test {
protected:
    // Some tests compare the complete lists of calls and messages, so both must start empty. The
    // automatic Ok keeps a message box from blocking a run that nobody is watching.
    void SetUp() override
    {
        ClearStubCalls();
        ClearShownMessages();
        AutoAnswerMessages(QMessageBox::Ok);
    }
    void TearDown() override
    {
        StopAnsweringMessages();
        // A run can change the application-wide title, as an update.xml with sp="测试版" does, so the
        // default is put back for the next test.
        QApplication::setApplicationDisplayName(QStringLiteral("Pellago·企业版"));
    }
};

// Runs the program of a folder in this process; `running` sees the main window, which is
// closed afterwards.
int RunInProcess(const QString& folder, const std::function<void(TQuivantMainForm*)>& running = {},
                 int splashMs = 0)
{
    THostOptions options;
    options.ProgramFolder = folder;
    options.MinimumSplashMs = splashMs;
    // The zero timer defers the work until the event loop runs. With the window as its context,
    // the callback is dropped if the window is destroyed first. Both lambdas hold copies, so
    // nothing refers to the caller's arguments.
    options.OnRunning = [running](TQuivantMainForm* window) {
        QTimer::singleShot(0, window, [window, running] {
            WaitFor([window] { return window->WinPages()->count() > 0; });
            if (running)
                running(window);
            // A failed ASSERT inside `running` returns from that callback alone, so the window is
            // still closed and the run can end.
            window->close();
        });
    };
    return RunHost(options);
}

// Starts the program of a folder offscreen with its own data folder, answering message boxes.
void StartProgram(QProcess& program, const TTestProgramFolder& folder, const QString& dataPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QVDECLARE_DATA"), dataPath);
    // The automatic answer set in the fixture does not reach a child process, so the button is
    // passed as its number, 1024 for Ok.
    environment.insert(QStringLiteral("QVDECLARE_AUTO_ANSWER"), QString::number(QMessageBox::Ok));
    program.setProcessEnvironment(environment);
    program.start(folder.Path() + QStringLiteral("qvdeclare"), {});
}

}  // namespace

TEST_F(StartupTest, ComesUpWithEveryModuleAndShutsDownInOrder)
{
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames());
    // The sp attribute becomes the second half of the title: sp="测试版" gives "Pellago·测试版", which
    // the window title then repeats after the name of the current tab.
    WriteWholeFile(folder.Path() + QStringLiteral("update.xml"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><update Ver=\"2.5\" sp=\"测试版\"/>");
    bool sawWindow = false;
    // The clock starts before the run, so the time measured covers the whole start-up up to the
    // callback. That makes 2000 ms a lower bound; a slow machine cannot fail the check.
    QElapsedTimer started;
    started.start();
    qint64 shownAfter = 0;
    const int code = RunInProcess(
        folder.Path(),
        [&](TQuivantMainForm* window) {
            shownAfter = started.elapsed();
            sawWindow = window->isVisible();
            EXPECT_EQ(window->objectName(), QStringLiteral("QuivantFramer"));
            EXPECT_EQ(ApplicationTitle(), QStringLiteral("Pellago·测试版"));
            ASSERT_EQ(window->WinPages()->count(), 1);
            EXPECT_EQ(window->WinPages()->tabText(0), QStringLiteral("纳税人管理"));
            EXPECT_EQ(window->windowTitle(), QStringLiteral("〔纳税人管理〕 - Pellago·测试版"));
            EXPECT_TRUE(StubCalls().contains(QStringLiteral("LogEvent 0 成功登录")));
        },
        2000);
    EXPECT_EQ(code, ExitNormal);
    EXPECT_TRUE(sawWindow);
    // The splash stays at least its time, even when the modules come up faster.
    EXPECT_GE(shownAfter, 2000);
    const QStringList calls = StubCalls();
    ASSERT_TRUE(calls.contains(QStringLiteral("LogEvent 0 退出系统")));
    // FreeDeclareEdit has to be the very last call recorded, so the exit entry in the event log
    // comes before it.
    EXPECT_EQ(calls.last(), QStringLiteral("FreeDeclareEdit"));
    // The lock is released: the program can start again.
    QLockFile lock(DataPath() + QStringLiteral("Qvdeclare.lock"));
    // A timeout of 0 means one attempt without waiting, so a lock still held by the finished run
    // fails here at once.
    EXPECT_TRUE(lock.tryLock(0));
}

TEST_F(StartupTest, AMissingModuleShowsTheMessageAndEndsWithAnError)
{
    TTestProgramFolder folder;
    QStringList present = StubModuleNames();
    present.removeOne(QStringLiteral("payerdesk"));
    AddStubModules(folder, present);
    EXPECT_EQ(RunInProcess(folder.Path()), ExitModuleMissing);
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("无法加载系统模块, 请检查软件的完整性。")});
    // The other modules were present, yet none of their stubs recorded a call: a single missing
    // module ends the start before any recorded work begins.
    EXPECT_TRUE(StubCalls().isEmpty());
    EXPECT_EQ(TQvForm::FindFramerWindow(), nullptr);
}

TEST_F(StartupTest, TheProgramItselfEndsNonZeroWhenAModuleIsMissing)
{
    TTestProgramFolder folder;
    AddProgram(folder);
    QStringList present = StubModuleNames();
    present.removeOne(QStringLiteral("qvdbc"));
    AddStubModules(folder, present);
    QTemporaryDir data;
    QProcess program;
    StartProgram(program, folder, data.path());
    ASSERT_TRUE(program.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), ExitModuleMissing);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("无法加载系统模块, 请检查软件的完整性。"))) << errors.toStdString();
    // The error output must name the library file as well as show the general message: the absent
    // module qvdbc is reported as libqvdbc.so.
    EXPECT_TRUE(errors.contains(QStringLiteral("libqvdbc.so"))) << errors.toStdString();
}

TEST_F(StartupTest, TheUserModuleGivesTheUserAndARefusedLogonEndsSilently)
{
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames() << QStringLiteral("userdesk"));
    // The application property carries the wanted logon result to the stub user module: 1 makes it
    // refuse, 0 lets the logon through.
    qApp->setProperty(HostStubLogonProperty, 1);
    EXPECT_EQ(RunInProcess(folder.Path(), [](TQuivantMainForm*) { ADD_FAILURE() << "no window after a refused logon"; }),
              ExitNormal);
    // The exact list fixes the order and shows that the user object is freed after the refusal,
    // with no event log entry and no further module call.
    EXPECT_EQ(StubCalls(), (QStringList{"QvlAppInit", "QvlGetUserObject", "User.Logon", "Free user"}));
    EXPECT_TRUE(ShownMessages().isEmpty());

    ClearStubCalls();
    qApp->setProperty(HostStubLogonProperty, 0);
    QString code;
    EXPECT_EQ(RunInProcess(folder.Path(), [&](TQuivantMainForm* window) {
                  // The code is copied out while the window exists, because the framer is reached
                  // through the window and the run closes it before returning.
                  code = window->Framer()->GetUser()->GetUserCode();
              }),
              ExitNormal);
    EXPECT_EQ(code, QStringLiteral("WD"));
    EXPECT_TRUE(StubCalls().contains(QStringLiteral("User.SetFramer")));
    EXPECT_TRUE(StubCalls().contains(QStringLiteral("LogEvent 0 成功登录")));
    // Setting an invalid QVariant removes the dynamic property, so later tests run without a
    // preset logon result.
    qApp->setProperty(HostStubLogonProperty, QVariant());
}

TEST_F(StartupTest, ASecondInstanceIsRefused)
{
    // This lock plays the part of the first instance. It uses the same path as the program and is
    // held until the test ends, so the run below finds it taken.
    QLockFile running(DataPath() + QStringLiteral("Qvdeclare.lock"));
    ASSERT_TRUE(running.tryLock(0));
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames());
    EXPECT_EQ(RunInProcess(folder.Path()), ExitAlreadyRunning);
    EXPECT_EQ(ShownMessages(), QStringList{AlreadyRunningText()});
    EXPECT_TRUE(StubCalls().isEmpty());
}

TEST_F(StartupTest, AWaitingUpdateStartsTheUpdaterOrSaysThatThereIsNone)
{
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames());
    // Here update!.xml marks the waiting update. It stays in the folder for both runs, so the
    // presence of the updater is the only difference between them.
    WriteWholeFile(folder.Path() + QStringLiteral("update!.xml"), "<update/>");
    WriteWholeFile(folder.Path() + QStringLiteral("update.xml"), "<update sp=\"专业版\"/>");

    // No updater: the user is told, and the program starts as usual.
    bool ran = false;
    EXPECT_EQ(RunInProcess(folder.Path(), [&](TQuivantMainForm*) { ran = true; }), ExitNormal);
    EXPECT_TRUE(ran);
    ASSERT_FALSE(ShownMessages().isEmpty());
    EXPECT_EQ(ShownMessages().first(), UpdaterMissingText());

    // With the updater: it gets the fixed parameter and the program ends without a window.
    ClearShownMessages();
    // The first run came up fully and left its calls behind; without clearing them the later check
    // for an empty list would fail.
    ClearStubCalls();
    const QString argsFile = folder.Path() + QStringLiteral("args.txt");
    WriteWholeFile(UpdaterFileName(folder.Path()),
                   QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(argsFile).toUtf8());
    // The script has to be executable, or the host could not start it.
    QFile::setPermissions(UpdaterFileName(folder.Path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ran = false;
    EXPECT_EQ(RunInProcess(folder.Path(), [&](TQuivantMainForm*) { ran = true; }), ExitNormal);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_TRUE(StubCalls().isEmpty());
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(argsFile); }));
    // The shell creates the file before printf fills it, so its existence is not enough; the
    // second wait is for the full content.
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(argsFile) == QByteArray("Pellago·企业版|"); }))
        << ReadWholeFile(argsFile).toStdString();
}

TEST_F(StartupTest, TheRealProgramFolderComesUp)
{
    TTestProgramFolder folder;
    AddProgram(folder);
    const QStringList modules = StubModuleNames() << QStringLiteral("stdparams");
    for (const QString& name : modules)
        folder.AddModule(name);

    // The program itself: it binds every module and logs the logon in the event log.
    QTemporaryDir data;
    QProcess program;
    StartProgram(program, folder, data.path());
    ASSERT_TRUE(program.waitForStarted());
    // QTemporaryDir gives its path without a trailing slash, so one is added here, while
    // folder.Path() is joined directly to file names.
    const QString log = data.path() + QStringLiteral("/Qvdeclare.log");
    EXPECT_TRUE(WaitFor([&] { return QString::fromUtf8(ReadWholeFile(log)).contains(QStringLiteral("成功登录")); },
                        60000))
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    // Waiting after the kill makes sure the child is gone before the same folder is started again
    // in this process.
    program.waitForFinished();

    // In this process: the main window comes up with its tab 0 and closes in order.
    bool ran = false;
    EXPECT_EQ(RunInProcess(folder.Path(), [&](TQuivantMainForm* window) {
                  ran = true;
                  // An ASSERT, because the lines below dereference the framer.
                  ASSERT_NE(window->Framer(), nullptr);
                  EXPECT_NE(window->Framer()->GetDatabase(), nullptr);
                  EXPECT_NE(window->Framer()->GetTaxpayers(), nullptr);
                  EXPECT_GE(window->Framer()->GetTaxpayerKinds()->GetCount(), 1);
                  EXPECT_TRUE(window->Framer()->HasEventLog());
              }),
              ExitNormal);
    // The checks above sit in the callback and would pass unnoticed if the window never came up;
    // this flag proves that they ran.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
}

namespace {

// The program as a user starts it from the README: no data folder named, a home of its own.
struct TBareRun {
    // Declared before the process so that it is destroyed after it: QProcess ends a child that is
    // still running before the home folder is deleted.
    QTemporaryDir home;
    QProcess program;

    // A wrapper is a command with its own arguments, to which the program's path is added last:
    // {setpriv, --clear-groups} runs "setpriv --clear-groups <program>". Without one the program
    // is started directly.
    void Start(const TTestProgramFolder& folder, const QStringList& wrapper = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable may be set in the environment of whoever runs the tests; it is removed so
        // that the program has to choose its data folder itself.
        environment.remove(QStringLiteral("QVDECLARE_DATA"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        // The XDG variables take precedence over HOME in QStandardPaths, so inherited values would
        // lead the program out of the temporary home.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("QVDECLARE_AUTO_ANSWER"), QString::number(QMessageBox::Ok));
        program.setProcessEnvironment(environment);
        const QString binary = folder.Path() + QStringLiteral("qvdeclare");
        if (wrapper.isEmpty())
            program.start(binary, {});
        else
            program.start(wrapper.first(), wrapper.mid(1) << binary);
    }

    // Waits for the logon in the event log of `dataFolder`, then ends the program as the
    // desktop does at the end of a session.
    void LogOnAndEnd(const QString& dataFolder)
    {
        const QString log = dataFolder + QStringLiteral("/Qvdeclare.log");
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return QString::fromUtf8(ReadWholeFile(log)).contains(QStringLiteral("成功登录")); },
                            60000))
            << program.readAllStandardError().toStdString();
        // On Unix this sends SIGTERM, which the program must turn into an orderly shutdown: a
        // normal exit with code ExitNormal and an exit entry in the log.
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), ExitNormal) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(log)).contains(QStringLiteral("退出系统")));
    }
};

// The program with its real modules and the libraries they load (the edit window's sheet), so
// that the folder runs by itself, as an installation does, without the build tree.
void AddRealProgram(TTestProgramFolder& folder)
{
    AddProgram(folder);
    const QStringList modules = StubModuleNames() << QStringLiteral("stdparams") << QStringLiteral("qvsheet")
                                                  << QStringLiteral("qvsheetview");
    for (const QString& name : modules)
        folder.AddModule(name);
}

}  // namespace

TEST_F(StartupTest, WithoutADataFolderTheDataStaysInTheProgramFolder)
{
    TTestProgramFolder folder;
    AddRealProgram(folder);
    TBareRun run;
    run.Start(folder);
    // The log is looked for in the program folder itself, so this wait already shows where the
    // data went.
    run.LogOnAndEnd(folder.Path());
    EXPECT_TRUE(QFile::exists(folder.Path() + QStringLiteral("Qvdata.db")));
    EXPECT_TRUE(QFile::exists(folder.Path() + QStringLiteral("Qvdeclare.ini")));
}

// The program folder holds every library of the build that its program and modules load: run
// from a copy (by another user, from a checkout others cannot read) it needs nothing of the build.
TEST_F(StartupTest, TheProgramFolderHoldsEveryLibraryItsModulesLoad)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf is needed to list what a library loads";
    TTestProgramFolder folder;
    AddRealProgram(folder);
    const QDir built(QStringLiteral(QV_BIN_DIR));
    const QDir copied(folder.Path());
    QStringList missing;
    for (const QString& file : copied.entryList({QStringLiteral("qvdeclare"), QStringLiteral("*.so")}, QDir::Files)) {
        QProcess elf;
        elf.start(readelf, {QStringLiteral("-d"), copied.filePath(file)});
        ASSERT_TRUE(elf.waitForFinished()) << file.toStdString();
        for (const QString& line : QString::fromLocal8Bit(elf.readAllStandardOutput()).split(u'\n')) {
            if (!line.contains(QStringLiteral("(NEEDED)")))
                continue;
            // Takes the name between the brackets: "(NEEDED) Shared library: [libqvdbc.so]"
            // becomes "libqvdbc.so]" after the first cut and "libqvdbc.so" after the second.
            const QString needed = line.section(u'[', 1).section(u']', 0, 0);
            // Only libraries that the build itself produced count; system libraries such as libc
            // are not in the build folder and are expected from the machine.
            if (built.exists(needed) && !copied.exists(needed))
                missing << file + QStringLiteral(" needs ") + needed;
        }
    }
    // Comparing with an empty list, not just testing for emptiness, prints each file and the
    // library it lacks when the test fails.
    EXPECT_EQ(missing, QStringList());
}

TEST_F(StartupTest, AProgramFolderThatIsNotWritableKeepsTheDataWithTheUser)
{
    TTestProgramFolder folder;
    AddRealProgram(folder);
    TBareRun run;
    // The super-user may write anywhere: run as an ordinary user then, as a real installation would.
    QStringList wrapper;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is needed to run the program as an ordinary user";
        wrapper = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups")};
        // QTemporaryDir creates its folder for its owner alone, so the home must be handed to the
        // user id that setpriv switches to, or the program could not write there.
        ASSERT_EQ(::chown(QFile::encodeName(run.home.path()).constData(), 65534, 65534), 0);
    }
    // Nobody keeps the right to write. Reading and entering stay open to others, because the
    // program may be running under a different user than the folder's owner.
    QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    run.Start(folder, wrapper);
    const QString userData = run.home.path() + QStringLiteral("/.local/share/Korvansoft/Ovatax");
    run.LogOnAndEnd(userData);
    // Write permission is restored so that the temporary folder can be emptied and deleted. This
    // line is reached even if LogOnAndEnd fails, since its ASSERTs leave only that function.
    QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFile::exists(userData + QStringLiteral("/Qvdata.db")));
    EXPECT_TRUE(QFile::exists(userData + QStringLiteral("/Qvdeclare.ini")));
    EXPECT_FALSE(QFile::exists(folder.Path() + QStringLiteral("Qvdata.db")));
}

// Start-up makes the program speak Chinese whatever the user's locale: the standard dialogs have
// Chinese captions and buttons and show a file's date in Chinese form, while the programs it
// starts (the help browser, the updater) get the user's own locale.
TEST_F(StartupTest, TheStandardDialogsSpeakChineseWhateverTheUsersLocale)
{
    TTestProgramFolder folder;
    AddRealProgram(folder);
    folder.AddTestPlugin(QStringLiteral("dialogprobe"));
    QTemporaryDir data, files;
    // The subfolder gives the file dialog an entry to show, from which the type "文件夹" and a date
    // can be reported.
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("子目录")));
    const QString report = data.path() + QStringLiteral("/probe.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QVDECLARE_DATA"), data.path());
    environment.insert(QStringLiteral("QVDECLARE_AUTO_ANSWER"), QString::number(QMessageBox::Ok));
    environment.insert(QStringLiteral("QVDECLARE_PROBE"), report);
    environment.insert(QStringLiteral("QVDECLARE_PROBE_DIR"), files.path());
    // All three variables are set because LC_ALL overrides LANG, and LANGUAGE can separately steer
    // the choice of translations; a value left over from the test machine could otherwise blur the
    // result.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(folder.Path() + QStringLiteral("qvdeclare"), {});
    ASSERT_TRUE(program.waitForStarted());
    const bool reported = WaitFor([&] { return QFile::exists(report); }, 60000);
    // The result of the wait is kept and asserted only after the child has been ended, so a
    // timeout does not leave the test with the program still running.
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(reported) << program.readAllStandardError().toStdString();

    QMap<QString, QString> shown;
    // Each line of the report is a key, a tab and a value: "reject", tab, "取消" is stored under
    // "reject". Anything after the first tab belongs to the value.
    for (const QString& line : QString::fromUtf8(ReadWholeFile(report)).split(u'\n'))
        shown.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1));
    EXPECT_EQ(shown.value(QStringLiteral("system-locale")), QStringLiteral("zh_CN"));
    // The program's own locale is Chinese while its LC_ALL keeps the user's value, which is what
    // the programs it starts inherit.
    EXPECT_EQ(shown.value(QStringLiteral("LC_ALL")), QStringLiteral("en_US.UTF-8"));
    EXPECT_EQ(shown.value(QStringLiteral("look-in")), QStringLiteral("查找范围："));
    EXPECT_EQ(shown.value(QStringLiteral("reject")), QStringLiteral("取消"));
    EXPECT_EQ(shown.value(QStringLiteral("header-type")), QStringLiteral("类型"));
    EXPECT_EQ(shown.value(QStringLiteral("type")), QStringLiteral("文件夹"));
    // A missing key reads as an empty string, so two absent dates would compare equal below; this
    // check rules that out.
    EXPECT_FALSE(shown.value(QStringLiteral("date")).isEmpty());
    EXPECT_EQ(shown.value(QStringLiteral("date")), shown.value(QStringLiteral("date-in-chinese")));
    EXPECT_EQ(shown.value(QStringLiteral("yes")), QStringLiteral("是(&Y)"));
    EXPECT_EQ(shown.value(QStringLiteral("cancel")), QStringLiteral("取消"));
}
