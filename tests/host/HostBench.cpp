// The program at the size of a tax agent's practice, run in this process offscreen over every
// real module and driven as a user works it: a register of taxpayers whose parameter sets are
// the program's own documents, the one in the middle with a full 2008 annual return.
//
// What happens once per start of the program (the start-up, the first opening of a return, the
// peak of memory) is measured in a new process each time: this program runs again for that one
// scenario and hands its figures back in a file.
#include "Ent2008Fixture.h"
#include "PracticeRegister.h"
#include "ProgramRun.h"
#include "QvDate.h"
#include "QvDialogs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kPractice = 10000;
const QString FullReturnCaption = QStringLiteral("2008年度企业所得税申报表");
const QString AnnualGroup = QStringLiteral("年度申报报表");
const QString MainForm = QStringLiteral("企业所得税年度纳税申报表（A类）");
const QString IncomeSchedule = QStringLiteral("附表⒈收入明细表");

// How a scenario run in a process of its own learns what to do and where its figures go.
constexpr char ScenarioVariable[] = "QV_BENCH_SCENARIO";
constexpr char ProgramVariable[] = "QV_BENCH_PROGRAM";
constexpr char FiguresVariable[] = "QV_BENCH_FIGURES";
constexpr char SplashVariable[] = "QV_BENCH_SPLASH_MS";
constexpr char DataVariable[] = "QV_BENCH_DATA";

// The remembered values of the runs go to a folder of their own, never the user's; a scenario's
// process uses its parent's.
const bool g_privateHome = [] {
    if (!qEnvironmentVariableIsSet(ScenarioVariable)) {
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    }
    return true;
}();

// The program folder: every real module and the 2008 return.
QString ProgramFolderPath()
{
    if (qEnvironmentVariableIsSet(ProgramVariable))
        return qEnvironmentVariable(ProgramVariable);
    static TTestProgramFolder folder;
    static const bool filled = [] {
        for (const QString& name : RequiredModuleNames() + QStringList{"actlog", "stdparams", "codebook", "qvsheet",
                                                                        "qvsheetview", "Ent_Levyplan_2008"})
            folder.AddModule(name);
        return true;
    }();
    (void)filled;
    return folder.Path();
}

// Runs the program over a data folder; `work` drives it once the taxpayer manager is up.
void RunPractice(const QString& data, const std::function<void(TProgramRun&)>& work)
{
    const QByteArray saved = qgetenv("QVDECLARE_DATA");
    qputenv("QVDECLARE_DATA", QFile::encodeName(data));
    RunProgram(ProgramFolderPath(), work);
    qputenv("QVDECLARE_DATA", saved);
}

int BusyTaxpayer(int size) { return size / 2; }

// A data folder with a register of `size` taxpayers, made once per process; the taxpayer in
// the middle has a full 2008 annual return, not yet declared.
QString PracticeData(int size)
{
    if (qEnvironmentVariableIsSet(DataVariable))
        return qEnvironmentVariable(DataVariable);
    static QMap<int, std::shared_ptr<QTemporaryDir>> folders;
    if (!folders.contains(size)) {
        auto folder = std::make_shared<QTemporaryDir>();
        // The program makes its database; the register is written into it afterwards.
        RunPractice(folder->path(), [](TProgramRun&) {});
        const QString connection = QStringLiteral("practice");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder->filePath(QStringLiteral("Qvdata.db")));
        if (!db.open())
            qFatal("the program made no database");
        TPracticeParams params(QStringLiteral(QV_BIN_DIR "/"));
        const QStringList nids = WritePracticeTaxpayers(db, params, size);
        const int busy = BusyTaxpayer(size);
        QSqlQuery sbb(db);
        sbb.prepare(QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, "
                                   "HINT, DS) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, '', ?)"));
        const double end = DateToSerial(QDate(2008, 12, 31));
        for (const QVariant& value :
             {QVariant(GuidToRegistryString(QUuid::createUuid())), QVariant(LevyplanDeclareCode), QVariant(nids[busy]),
              QVariant(46000.5), QVariant(46000.5), QVariant(DateToSerial(QDate(2008, 1, 1))), QVariant(end),
              QVariant(int(end) & 0xFFFF), QVariant(QvStatusUndeclared), QVariant(FullReturnCaption),
              QVariant(FullDeclarationStream(PracticeTaxpayerNumber(busy), PracticeTaxpayerName(busy)))})
            sbb.addBindValue(value);
        if (!sbb.exec())
            qFatal("the full return cannot be written");
        sbb.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        folders.insert(size, folder);
    }
    return folders.value(size)->path();
}

// Measures from its construction to the end of the first paint of a widget (or of the viewport
// of a view) with the given object name.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QString name) : m_name(std::move(name))
    {
        qApp->installEventFilter(this);
        m_timer.start();
    }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted() const { return m_ms >= 0; }
    double Ms() const { return m_ms; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || Painted() || !Named(receiver))
            return false;
        // Delivered here, so that its painting counts too.
        m_ms = 0;
        receiver->event(event);
        m_ms = double(m_timer.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    bool Named(QObject* object) const
    {
        return object->objectName() == m_name || (object->parent() && object->parent()->objectName() == m_name);
    }

    QString m_name;
    QElapsedTimer m_timer;
    double m_ms = -1;
};

double PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Opens the full return of the register from the declaration list; the milliseconds until its
// grid has painted.
double OpenFullReturn(TProgramRun& run, int size)
{
    run.Select(PracticeTaxpayerName(BusyTaxpayer(size)));
    if (!run.SelectNode(FullReturnCaption))
        qFatal("the full return is not in the list");
    TPaintWatch watch(QStringLiteral("ReportBookView"));
    run.manager->actOpenDeclare->trigger();
    if (!WaitFor([&] { return watch.Painted(); }, 30000))
        qFatal("the full return did not open");
    return watch.Ms();
}

// --- scenarios run in a process of their own ----------------------------------------------------

using TFigures = QMap<QString, double>;

// Start-up with the register: the splash painted, the tree painted, the own work beyond the
// splash.
TFigures StartUpScenario()
{
    const int splashMs = qEnvironmentVariableIntValue(SplashVariable);
    TFigures figures;
    const QByteArray saved = qgetenv("QVDECLARE_DATA");
    qputenv("QVDECLARE_DATA", QFile::encodeName(PracticeData(kPractice)));
    auto splash = std::make_unique<TPaintWatch>(QStringLiteral("SplashForm"));
    auto tree = std::make_unique<TPaintWatch>(QStringLiteral("vtTaxpayers"));
    THostOptions options;
    options.ProgramFolder = ProgramFolderPath();
    options.MinimumSplashMs = splashMs;
    options.OnRunning = [&](TQuivantMainForm* window) {
        QTimer::singleShot(0, window, [&, window] {
            WaitFor([&] { return tree->Painted(); }, 30000);
            window->close();
        });
    };
    RunHost(options);
    qputenv("QVDECLARE_DATA", saved);
    figures[QStringLiteral("splash_painted_ms")] = splash->Ms();
    figures[QStringLiteral("tree_painted_ms")] = tree->Ms();
    figures[QStringLiteral("beyond_splash_ms")] = tree->Ms() - splashMs;
    return figures;
}

// The first opening of the full return in a run, and the peak of memory with it open.
TFigures FirstOpeningScenario()
{
    TFigures figures;
    RunPractice(PracticeData(kPractice), [&](TProgramRun& run) {
        figures[QStringLiteral("open_ms")] = OpenFullReturn(run, kPractice);
        WaitFor([] { return false; }, 200);
        figures[QStringLiteral("peak_MB")] = PeakResidentMb();
        run.CloseTab();
    });
    return figures;
}

void RunScenario(benchmark::State& state)
{
    const QString scenario = qEnvironmentVariable(ScenarioVariable);
    TFigures figures;
    for (auto _ : state)
        figures = scenario == QLatin1String("startup") ? StartUpScenario() : FirstOpeningScenario();
    QSettings out(qEnvironmentVariable(FiguresVariable), QSettings::IniFormat);
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        out.setValue(it.key(), it.value());
}

// Registered only in the process started for a scenario.
const bool g_scenarioRegistered = [] {
    if (qEnvironmentVariableIsSet(ScenarioVariable))
        benchmark::RegisterBenchmark("Scenario", &RunScenario)->Iterations(1);
    return true;
}();

// Runs a scenario in a new process of this program; its figures.
TFigures RunInNewProcess(const QString& scenario, const QMap<QString, QString>& variables = {})
{
    QTemporaryDir folder;
    const QString figuresFile = folder.filePath(QStringLiteral("figures.ini"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ScenarioVariable), scenario);
    environment.insert(QLatin1String(ProgramVariable), ProgramFolderPath());
    environment.insert(QLatin1String(FiguresVariable), figuresFile);
    // The process makes no register of its own: it is handed the folder of this one.
    environment.insert(QLatin1String(DataVariable), PracticeData(kPractice));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^Scenario/")});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        std::fputs(child.readAll().constData(), stderr);
        return {};
    }
    TFigures figures;
    QSettings in(figuresFile, QSettings::IniFormat);
    for (const QString& key : in.allKeys())
        figures[key] = in.value(key).toDouble();
    return figures;
}

// Reports a scenario's figure as the iteration's time and the others as counters.
void ReportScenario(benchmark::State& state, const QString& scenario, const QString& timed,
                    const QMap<QString, QString>& variables = {})
{
    for (auto _ : state) {
        const TFigures figures = RunInNewProcess(scenario, variables);
        if (!figures.contains(timed)) {
            state.SkipWithError("the scenario did not run");
            return;
        }
        state.SetIterationTime(figures.value(timed) / 1000.0);
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            state.counters[it.key().toStdString()] = it.value();
    }
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// --- benchmarks -------------------------------------------------------------------------------

// Arg: the splash's minimum time in ms. With the program's 2000 the time is the own work after
// the splash; with 0 it is all the program's work from its start to the painted tree.
void StartUpWith10000Taxpayers(benchmark::State& state)
{
    ReportScenario(state, QStringLiteral("startup"),
                   state.range(0) > 0 ? QStringLiteral("beyond_splash_ms") : QStringLiteral("tree_painted_ms"),
                   {{QLatin1String(SplashVariable), QString::number(state.range(0))}});
}
BENCHMARK(StartUpWith10000Taxpayers)->ArgName("splash_ms")->Arg(2000)->Arg(0)->UseManualTime()->Iterations(1)
    ->Repetitions(5)->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);

// The first opening of a full return in a run of the program, with the peak of memory (10,000
// taxpayers and the return open) as a counter.
void FirstOpeningOfAFullReturn(benchmark::State& state)
{
    ReportScenario(state, QStringLiteral("open"), QStringLiteral("open_ms"));
}
BENCHMARK(FirstOpeningOfAFullReturn)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);

// A taxpayer selected with the arrow key, its row repainted taller and its declarations listed.
// Arg: the register's size.
void SelectATaxpayer(benchmark::State& state)
{
    RunPractice(PracticeData(int(state.range(0))), [&](TProgramRun& run) {
        QTreeWidget* tree = run.manager->vtTaxpayers();
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCoreApplication::processEvents();
        for (auto _ : state) {
            QTest::keyClick(tree, Qt::Key_Down);
            QCoreApplication::processEvents();
        }
    });
}
BENCHMARK(SelectATaxpayer)->ArgName("taxpayers")->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// Drives the open full return: shows a report from the panel with the grid focused.
void InFullReturn(const QString& report, const std::function<void(TProgramRun&, QWidget* grid)>& work)
{
    RunPractice(PracticeData(kPractice), [&](TProgramRun& run) {
        OpenFullReturn(run, kPractice);
        run.Drive({}, [&] { run.ClickPanelEntry(AnnualGroup, report); });
        run.FocusGrid();
        work(run, QApplication::focusWidget());
        // What was typed is dropped when the tab closes.
        qApp->setProperty(QvAutoAnswerProperty, int(QMessageBox::No));
        run.CloseTab();
        qApp->setProperty(QvAutoAnswerProperty, int(QMessageBox::Ok));
    });
}

// A cell move with the arrow key in the main form, down and up in turn, with the grid, the
// help pane and the cell toolbar repainted.
void CellMoveInTheMainForm(benchmark::State& state)
{
    InFullReturn(MainForm, [&](TProgramRun& run, QWidget* grid) {
        run.Book()->SetActiveCell(8, 8);
        QCoreApplication::processEvents();
        bool down = true;
        for (auto _ : state) {
            QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
            QCoreApplication::processEvents();
            down = !down;
        }
    });
}
BENCHMARK(CellMoveInTheMainForm)->Iterations(300)->Unit(benchmark::kMillisecond);

// A number typed into the income schedule's "sales of goods" and Enter: the lines above it and
// the main form compute, the grid repaints.
void TypeANumberAndEnter(benchmark::State& state)
{
    InFullReturn(IncomeSchedule, [&](TProgramRun& run, QWidget* grid) {
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            run.Book()->SetActiveCell(8, 3);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            // Each key goes where the user's key goes: the grid, then the cell's editor.
            for (const QChar c : QString::number(1000000 + ++n) + QStringLiteral(".25"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        if (run.Book()->NumberRC(8, 3) != 1000000 + n + 0.25) {
            std::fprintf(stderr, "cell C8 holds %f, text %s, focus %s, report %s\n", run.Book()->NumberRC(8, 3),
                         qPrintable(run.Book()->TextRC(8, 2)), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "-",
                         qPrintable(run.ReportNames().join(u',')));
            state.SkipWithError("the typed number did not arrive");
        }
    });
}
BENCHMARK(TypeANumberAndEnter)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
