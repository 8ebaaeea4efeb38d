// How long the store takes to load a tax agent's register and a taxpayer with many
// declarations, with the program's own parameter sets.
#include "PracticeRegister.h"
#include "QvConst.h"
#include "StoreKit.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTaxpayers = 10000;
constexpr int kDeclarations = 200;
constexpr int kDataSize = 20 * 1024;

// Rows are written straight into the tables in one transaction: the benchmark measures
// loading, not the setting up. The first taxpayer has the declarations.
QString Fill(const QSqlDatabase& db, TPracticeParams& params)
{
    const QString busyNid = WritePracticeTaxpayers(db, params, kTaxpayers).value(0);
    QSqlDatabase(db).transaction();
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
    return busyNid;
}

struct TBenchStore {
    TStoreSession Session{QStringLiteral(QV_BIN_DIR "/")};
    TPracticeParams Params{QStringLiteral(QV_BIN_DIR "/")};
    QString BusyNid;
};

// The store's parameter sets are the program's own, as in the program.
TBenchStore& Store()
{
    static TBenchStore* store = [] {
        auto* made = new TBenchStore;
        made->Session.Framer.ParamsFactory = [made] { return made->Params.NewSet(); };
        made->BusyNid = Fill(made->Session.Db(), made->Params);
        return made;
    }();
    return *store;
}

void OpenRegisterOf10000Taxpayers(benchmark::State& state)
{
    TStoreSession& session = Store().Session;
    for (auto _ : state) {
        if (session.Store->Open() != 0 || session.Store->GetCount() != kTaxpayers)
            state.SkipWithError("the register did not load");
    }
}
BENCHMARK(OpenRegisterOf10000Taxpayers)->Unit(benchmark::kMillisecond);

// Arg 1: with the data of every declaration, 0: the records only.
void LoadDeclarationsOfOneTaxpayerWith200(benchmark::State& state)
{
    TStoreSession& session = Store().Session;
    session.Store->Open();
    TTaxpayerRec* busy = nullptr;
    for (int i = 0; i < session.Store->GetCount(); ++i)
        if (session.Store->GetItem(i)->NID == Store().BusyNid)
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
