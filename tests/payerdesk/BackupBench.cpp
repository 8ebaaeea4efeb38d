// How long a backup and a restore of a register of 1,000 taxpayers with 10 declarations of
// 50 KB each take, through the wizard as a user runs it.
#include "QvConst.h"
#include "QvDialogs.h"
#include "StoreKit.h"
#include "WizardDriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int kTaxpayers = 1000;
constexpr int kDeclarations = 10;
constexpr int kDataSize = 50 * 1024;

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
    QSqlDatabase(db).transaction();
    QSqlQuery nsr(db);
    nsr.prepare(QStringLiteral("INSERT INTO QVT_NSR (NID, NSRSBH, NSRMC, NSRXZ, NSRXX) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery sbb(db);
    sbb.prepare(QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, "
                               "HINT, DS) VALUES (?, ?, ?, 46000.5, 46001.5, 0, 0, 45658, 46022, ?, 1, ?, ?, ?)"));
    for (int i = 0; i < kTaxpayers; ++i) {
        const QString nid = NewIdString();
        nsr.addBindValue(nid);
        nsr.addBindValue(QStringLiteral("9111%1").arg(i, 14, 10, QLatin1Char('0')));
        nsr.addBindValue(QStringLiteral("测试企业有限公司第%1号").arg(i));
        nsr.addBindValue(i % 3 ? QStringLiteral("QY") : QStringLiteral("GT"));
        nsr.addBindValue(QByteArray(1024, 'p'));
        nsr.exec();
        for (int j = 0; j < kDeclarations; ++j) {
            sbb.addBindValue(GuidToRegistryString(QUuid::createUuid()));
            sbb.addBindValue(j % 2 ? TStoreSession::Annual : TStoreSession::Quarterly);
            sbb.addBindValue(nid);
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

void BackupOf1000TaxpayersWith10Declarations(benchmark::State& state)
{
    std::optional<TStoreSession> session(std::in_place, QStringLiteral(QV_BIN_DIR "/"));
    Fill(session->Db());
    if (session->Store->Open() != 0 || session->Store->GetCount() != kTaxpayers)
        state.SkipWithError("the register did not load");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(Archive());
        state.ResumeTiming();
        TModalDriver driver({ChooseFile(Archive()), ClickButtons({QStringLiteral("OkBtn")})});
        if (session->Store->Backup(QString()) != 0)
            state.SkipWithError("the backup failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(Archive()).size()) / (1024 * 1024);
}
BENCHMARK(BackupOf1000TaxpayersWith10Declarations)->Unit(benchmark::kSecond)->Iterations(2);

void RestoreOf1000TaxpayersWith10DeclarationsIntoAnEmptyRegister(benchmark::State& state)
{
    std::optional<TStoreSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        session.emplace(QStringLiteral(QV_BIN_DIR "/"));
        session->Store->Open();
        state.ResumeTiming();
        TModalDriver driver({ChooseFile(Archive()), ClickButtons({QStringLiteral("OkBtn"), QStringLiteral("CancelBtn")})});
        if (session->Store->Restore(QString()) != 0 || session->Store->GetCount() != kTaxpayers)
            state.SkipWithError("the restore failed");
    }
}
BENCHMARK(RestoreOf1000TaxpayersWith10DeclarationsIntoAnEmptyRegister)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
