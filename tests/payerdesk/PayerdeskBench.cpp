// How long the store takes to load a large register and a taxpayer with many declarations.
#include "QvConst.h"
#include "StoreKit.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTaxpayers = 10000;
constexpr int kDeclarations = 200;
constexpr int kParamsSize = 1024;
constexpr int kDataSize = 20 * 1024;

// Rows are written straight into the tables in one transaction: the benchmark measures
// loading, not the setting up.
void Fill(const QSqlDatabase& db, const QString& busyNid)
{
    QSqlDatabase(db).transaction();
    QSqlQuery nsr(db);
    nsr.prepare(QStringLiteral("INSERT INTO QVT_NSR (NID, NSRSBH, NSRMC, NSRXZ, NSRXX) VALUES (?, ?, ?, ?, ?)"));
    const QByteArray params(kParamsSize, 'p');
    for (int i = 0; i < kTaxpayers; ++i) {
        const QString nid = i == 0 ? busyNid : NewIdString();
        nsr.addBindValue(nid);
        nsr.addBindValue(QStringLiteral("9111%1").arg(i, 14, 10, QLatin1Char('0')));
        nsr.addBindValue(QStringLiteral("测试企业有限公司第%1号").arg(i));
        nsr.addBindValue(QStringLiteral("K%1").arg(i % 7));
        nsr.addBindValue(params);
        nsr.exec();
    }
    QSqlQuery sbb(db);
    sbb.prepare(QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, "
                               "HINT, DS) VALUES (?, ?, ?, 46000.5, 46001.5, 0, 0, 45658, 46022, ?, 1, ?, ?, ?)"));
    const QByteArray data(kDataSize, 'd');
    for (int i = 0; i < kDeclarations; ++i) {
        sbb.addBindValue(GuidToRegistryString(QUuid::createUuid()));
        sbb.addBindValue(i % 2 ? TStoreSession::Annual : TStoreSession::Quarterly);
        sbb.addBindValue(busyNid);
        sbb.addBindValue(46022 - i);
        sbb.addBindValue(QStringLiteral("%1年度 申报").arg(2025 - i));
        sbb.addBindValue(QStringLiteral("提示"));
        sbb.addBindValue(data);
        sbb.exec();
    }
    QSqlDatabase(db).commit();
}

TStoreSession& Session()
{
    static TStoreSession* session = [] {
        auto* made = new TStoreSession(QStringLiteral(QV_BIN_DIR "/"));
        Fill(made->Db(), QStringLiteral("BUSY"));
        return made;
    }();
    return *session;
}

void OpenRegisterOf10000Taxpayers(benchmark::State& state)
{
    TStoreSession& session = Session();
    for (auto _ : state) {
        if (session.Store->Open() != 0 || session.Store->GetCount() != kTaxpayers)
            state.SkipWithError("the register did not load");
    }
}
BENCHMARK(OpenRegisterOf10000Taxpayers)->Unit(benchmark::kMillisecond);

// Arg 1: with the data of every declaration, 0: the records only.
void LoadDeclarationsOfOneTaxpayerWith200(benchmark::State& state)
{
    TStoreSession& session = Session();
    session.Store->Open();
    TTaxpayerRec* busy = nullptr;
    for (int i = 0; i < session.Store->GetCount(); ++i)
        if (session.Store->GetItem(i)->NID == QStringLiteral("BUSY"))
            busy = session.Store->GetItem(i);
    for (auto _ : state) {
        if (!busy || session.Store->LoadDeclarations(busy, state.range(0) != 0) != 0
            || busy->Declarations->size() != kDeclarations)
            state.SkipWithError("the declarations did not load");
        session.Store->UnloadDeclarations(busy);
    }
}
BENCHMARK(LoadDeclarationsOfOneTaxpayerWith200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
