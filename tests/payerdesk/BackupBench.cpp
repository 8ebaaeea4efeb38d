// How long a backup and a restore of a register of 1,000 taxpayers with 10 declarations of
// 50 KB each take, through the wizard as a user runs it, beside the common tools on the same
// data: zip of the database file at its default level, and unzip of the database's dump loaded
// with sqlite3.
//
// The full size takes minutes and about 1.5 GB of temporary files; a smaller register is chosen
// with the environment: QV_BENCH_TAXPAYERS (1000), QV_BENCH_DECLARATIONS (10 per taxpayer) and
// QV_BENCH_DATA_KB (50 per declaration).
#include "PracticeRegister.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "StoreKit.h"
#include "WizardDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

int SizeOption(const char* name, int full)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : full;
}

const int kTaxpayers = SizeOption("QV_BENCH_TAXPAYERS", 1000);
const int kDeclarations = SizeOption("QV_BENCH_DECLARATIONS", 10);
const int kDataSize = SizeOption("QV_BENCH_DATA_KB", 50) * 1024;

// A store session that also knows the taxpayer kind of the practice's register ("10"): the
// wizard lists only taxpayers of kinds the program has.
class TPracticeSession : public TStoreSession {
public:
    explicit TPracticeSession(const QString& dataFolder = QString(), bool withStore = true)
        : TStoreSession(QStringLiteral(QV_BIN_DIR "/"), dataFolder, withStore)
    {
        TaxpayerKinds.Kinds.append(&PracticeKind);
    }

    TTestTaxpayerKind PracticeKind{QStringLiteral("10"), QStringLiteral("单位纳税人")};
};

// Bytes that deflate about as well as declaration data: values from a small alphabet.
QByteArray DeclarationData(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(kDataSize, Qt::Uninitialized);
    for (char& byte : data)
        byte = char("0123456789.,-| \x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\xff"[random.bounded(32)]);
    return data;
}

void Fill(const QSqlDatabase& db)
{
    TPracticeParams params(QStringLiteral(QV_BIN_DIR "/"));
    const QStringList nids = WritePracticeTaxpayers(db, params, kTaxpayers);
    QSqlDatabase(db).transaction();
    QSqlQuery sbb(db);
    sbb.prepare(QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, "
                               "HINT, DS) VALUES (?, ?, ?, 46000.5, 46001.5, 0, 0, 45658, 46022, ?, 1, ?, ?, ?)"));
    for (int i = 0; i < kTaxpayers; ++i) {
        for (int j = 0; j < kDeclarations; ++j) {
            sbb.addBindValue(GuidToRegistryString(QUuid::createUuid()));
            sbb.addBindValue(j % 2 ? TStoreSession::Annual : TStoreSession::Quarterly);
            sbb.addBindValue(nids[i]);
            sbb.addBindValue(46022 - 365 * j);
            sbb.addBindValue(QStringLiteral("%1年度 申报").arg(2025 - j));
            sbb.addBindValue(QStringLiteral("提示"));
            sbb.addBindValue(DeclarationData(quint32(i * kDeclarations + j)));
            sbb.exec();
        }
    }
    QSqlDatabase(db).commit();
}

QTemporaryDir& Files()
{
    static QTemporaryDir files;
    return files;
}

QString Archive() { return Files().filePath(QStringLiteral("Qvdata_bench.zip")); }

// The data folder of the register the backup is taken of, made once.
QString RegisterFolder()
{
    static const QString folder = [] {
        const QString path = Files().filePath(QStringLiteral("register"));
        QDir().mkpath(path);
        TPracticeSession session(path, false);
        Fill(session.Db());
        return path;
    }();
    return folder;
}

QString DatabaseFile() { return QDir(RegisterFolder()).filePath(QStringLiteral("Qvdata.db")); }

// Runs a command line tool; its time in seconds, or a negative number when it failed.
double RunTool(const QString& program, const QStringList& arguments, const QString& folder,
               const QString& input = QString(), const QString& output = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

bool HasTools(benchmark::State& state, const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            state.SkipWithError(qPrintable(tool + QStringLiteral(" is not installed")));
            return false;
        }
    return true;
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// The user backs the whole register up into Archive().
bool TakeBackup(IQvTaxpayers* store)
{
    TModalDriver driver({ChooseFile(Archive()), ClickButtons({QStringLiteral("OkBtn")})});
    return store->Backup(QString()) == 0;
}

void BackupOf1000TaxpayersWith10Declarations(benchmark::State& state)
{
    TPracticeSession session(RegisterFolder());
    if (session.Store->Open() != 0 || session.Store->GetCount() != kTaxpayers)
        state.SkipWithError("the register did not load");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(Archive());
        state.ResumeTiming();
        if (!TakeBackup(session.Store))
            state.SkipWithError("the backup failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(Archive()).size()) / (1024 * 1024);
}
BENCHMARK(BackupOf1000TaxpayersWith10Declarations)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", Min);

// The peer of the backup: zip of the database file at zip's default level.
void ZipOfTheDatabaseFile(benchmark::State& state)
{
    if (!HasTools(state, {QStringLiteral("zip")}))
        return;
    const QString database = DatabaseFile();
    const QString archive = Files().filePath(QStringLiteral("database.zip"));
    for (auto _ : state) {
        QFile::remove(archive);
        const double seconds = RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), archive, QFileInfo(database).fileName()},
                                       QFileInfo(database).path());
        if (seconds < 0)
            state.SkipWithError("zip failed");
        state.SetIterationTime(seconds);
    }
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / (1024 * 1024);
}
BENCHMARK(ZipOfTheDatabaseFile)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", Min);

void RestoreOf1000TaxpayersWith10DeclarationsIntoAnEmptyRegister(benchmark::State& state)
{
    if (!QFile::exists(Archive())) {
        TPracticeSession backup(RegisterFolder());
        if (backup.Store->Open() != 0 || !TakeBackup(backup.Store)) {
            state.SkipWithError("the backup failed");
            return;
        }
    }
    std::optional<TPracticeSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        session.emplace();
        session->Store->Open();
        state.ResumeTiming();
        TModalDriver driver({ChooseFile(Archive()), ClickButtons({QStringLiteral("OkBtn"), QStringLiteral("CancelBtn")})});
        if (session->Store->Restore(QString()) != 0 || session->Store->GetCount() != kTaxpayers)
            state.SkipWithError("the restore failed");
    }
}
BENCHMARK(RestoreOf1000TaxpayersWith10DeclarationsIntoAnEmptyRegister)->Unit(benchmark::kSecond)->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", Min);

// The peer of the restore: the database's dump, zipped, is unzipped and loaded into a new
// database with sqlite3.
void UnzipAndLoadTheDatabaseDump(benchmark::State& state)
{
    if (!HasTools(state, {QStringLiteral("sqlite3"), QStringLiteral("zip"), QStringLiteral("unzip")}))
        return;
    const QString folder = Files().filePath(QStringLiteral("dump"));
    QDir().mkpath(folder);
    const QString dump = QDir(folder).filePath(QStringLiteral("Qvdata.sql"));
    const QString archive = Files().filePath(QStringLiteral("dump.zip"));
    if (RunTool(QStringLiteral("sqlite3"), {DatabaseFile(), QStringLiteral(".dump")}, folder, QString(), dump) < 0
        || RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), archive, dump}, folder) < 0) {
        state.SkipWithError("the dump could not be made");
        return;
    }
    const QString loaded = QDir(folder).filePath(QStringLiteral("loaded.db"));
    for (auto _ : state) {
        QFile::remove(dump);
        QFile::remove(loaded);
        const double unzip = RunTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archive}, folder);
        const double load = RunTool(QStringLiteral("sqlite3"), {loaded}, folder, dump);
        if (unzip < 0 || load < 0)
            state.SkipWithError("unzip or sqlite3 failed");
        state.SetIterationTime(unzip + load);
        state.counters["unzip_s"] = unzip;
        state.counters["sqlite3_s"] = load;
    }
}
BENCHMARK(UnzipAndLoadTheDatabaseDump)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", Min);

}  // namespace
