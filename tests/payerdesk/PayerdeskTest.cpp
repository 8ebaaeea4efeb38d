/*
 * Drives the payerdesk store through its interface and checks the answers against the SQLite
 * tables read directly with SQL. The fixture holds one TStoreSession, which supplies the store,
 * the framer, the database and the test declaration kinds; tests add taxpayers, create
 * declarations under them, then reload to see what was really stored. Taxpayer and declaration
 * records belong to the store once it accepts them, so a test may not use such a pointer after
 * deleting, unloading or reopening. The last tests run this same program again as a child process,
 * steered by environment variables, to check a save that is killed midway and the removal of
 * temporary folders.
 */
#include "QvConst.h"
#include "QvDate.h"
#include "QvModules.h"
#include "StoreKit.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The host takes every non-negative answer of AddTaxpayer for acceptance.
bool Accepted(std::int32_t result) { return result >= 0; }

// Answers the first row only; further rows are ignored. No row and a failed query both give an
// empty list, but the failure is also recorded. Callers use value(0), which gives an invalid
// QVariant on an empty list, so a missing row shows up as a failed comparison and not as a crash.
QVariantList Row(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    QVariantList row;
    if (!query.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return row;
    }
    if (query.next())
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
    return row;
}

// The table and the condition are pasted into the statement, so only values can be bound, in the
// order of the question marks. The default condition 1 is true for every row. A failed query
// counts as 0 and is recorded by Row, so a test expecting 0 rows cannot pass by a broken
// statement.
int Count(const QSqlDatabase& db, const QString& table, const QString& where = QStringLiteral("1"),
          const QVariantList& values = {})
{
    return Row(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).value(0).toInt();
}

// The assertion leaves only this function: after a failure the calling test is marked as failed
// but carries on with its next line.
void Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

// Inserts a declaration row as another program version could have left it.
void InsertDeclarationRow(const QSqlDatabase& db, const QString& did, int bid, const QString& tpid,
                          const QByteArray& data = "stored")
{
    // The caption carries the kind number, so a test can tell which row was loaded. The row
    // bypasses the store, so its kind and its id need not be ones the store would accept.
    Exec(db, QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, CT, LT, ST, FLAGS, CAPTION, DS) "
                            "VALUES (?, ?, ?, 46000, 46001, 46022, 1, ?, ?)"),
         {did, bid, tpid, QStringLiteral("旧申报 ") + QString::number(bid), data});
}

// Every test works on a fresh database in a data folder of its own.
class StoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use S without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(S.IsReady()); }

    // Adds a taxpayer the store takes over.
    TTaxpayerRec* Add(const QString& nid, const QString& kind = QStringLiteral("QY"),
                      const QString& name = QStringLiteral("测试企业"))
    {
        // The parameter bytes are derived from the id, so a test can work out what must be stored:
        // id A2 gives "params of A2".
        TTaxpayerRec* taxpayer = TStoreSession::NewTaxpayer(nid, kind, name, "params of " + nid.toLatin1());
        EXPECT_EQ(S.Store->AddTaxpayer(taxpayer), 0);
        return taxpayer;
    }
    // A taxpayer with its declarations loaded and one new declaration of a kind.
    TDeclareRec* NewDeclaration(TTaxpayerRec* taxpayer, TTestDeclare& kind)
    {
        // Loads only when there is no list yet, because the store answers 1 to a second load and
        // the expectation would fail.
        if (!taxpayer->Declarations) {
            EXPECT_EQ(S.Store->LoadDeclarations(taxpayer, false), 0);
        }
        return S.Store->NewDeclaration(taxpayer, &kind);
    }
    // Must give the same text as the DID column holds, since tests use it to find rows by id.
    QString DidOf(const TDeclareRec* decl) const { return GuidToRegistryString(decl->DID); }

    TStoreSession S{StoreProgramFolder().Path()};
};

TEST_F(StoreTest, TaxpayersAreAddedUpdatedAndReloadedWithEveryCharacter)
{
    // Characters outside GBK must survive as well as the ordinary ones.
    const QString name = QStringLiteral("北京𠀀科技有限公司 Ω ✓ 😀");
    TTaxpayerRec* first = Add(QStringLiteral("00000000000000000000000000000001"), QStringLiteral("QY"), name);
    TTaxpayerRec* second = Add(QStringLiteral("00000000000000000000000000000002"), QStringLiteral("AB"));
    ASSERT_EQ(S.Store->GetCount(), 2);
    EXPECT_EQ(S.Store->GetItem(0), first);
    EXPECT_EQ(S.Store->GetItem(1), second);
    // An index past the end or below zero gives null; with two taxpayers the valid ones are 0 and
    // 1.
    EXPECT_EQ(S.Store->GetItem(2), nullptr);
    EXPECT_EQ(S.Store->GetItem(-1), nullptr);

    // A second record with a taken id is refused with a negative answer and not taken over.
    TTaxpayerRec* duplicate = TStoreSession::NewTaxpayer(first->NID, QStringLiteral("ZZ"), QStringLiteral("重复"));
    // Only the sign of the answer matters to the host, so the test does not fix the number. The
    // count, the table and the stored name then show that the first record was neither replaced
    // nor joined by a second.
    const std::int32_t result = S.Store->AddTaxpayer(duplicate);
    EXPECT_FALSE(Accepted(result)) << result;
    EXPECT_EQ(S.Store->GetCount(), 2);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_NSR")), 2);
    EXPECT_EQ(Row(S.Db(), QStringLiteral("SELECT NSRMC FROM QVT_NSR WHERE NID = ?"), {first->NID}).value(0), name);
    // A refused record stays with the caller, who has to free it; an accepted one must not be
    // freed this way.
    TStoreSession::FreeTaxpayer(duplicate);

    // Updating rewrites name, number and parameters, never the kind code.
    first->NSRMC = QStringLiteral("上海𠀁贸易 'quoted' \"名\"");
    first->NSRSBH = QStringLiteral("310000'--");
    first->NSRXZ = QStringLiteral("XX");
    // The length is given because the text starts with a zero byte. 14 is two escaped bytes,
    // eleven characters and the literal's own closing zero, so the value must survive with a zero
    // at both ends.
    static_cast<TTestParams*>(first->Params)->Bytes = QByteArray("\x00\xff new params", 14);
    EXPECT_EQ(S.Store->UpdateTaxpayer(first), 0);
    TTaxpayerRec* stranger = TStoreSession::NewTaxpayer(QStringLiteral("FFFF"), QStringLiteral("QY"), QString());
    // The id was never added, so there is no row to update and the answer is 1.
    EXPECT_EQ(S.Store->UpdateTaxpayer(stranger), 1);
    TStoreSession::FreeTaxpayer(stranger);

    // Loading again: ordered by kind code, every value as written.
    ASSERT_EQ(S.Reopen(), 0);
    // The records from before the reopening are gone with the old store, so first and second are
    // not used from here on. AB sorts before QY, so the taxpayer added second now comes first.
    ASSERT_EQ(S.Store->GetCount(), 2);
    const TTaxpayerRec* a = S.Store->GetItem(0);
    const TTaxpayerRec* b = S.Store->GetItem(1);
    EXPECT_EQ(a->NID, QStringLiteral("00000000000000000000000000000002"));
    EXPECT_EQ(a->NSRXZ, QStringLiteral("AB"));
    EXPECT_EQ(SavedBytes(a->Params), QByteArray("params of 00000000000000000000000000000002"));
    EXPECT_EQ(b->NSRMC, QStringLiteral("上海𠀁贸易 'quoted' \"名\""));
    EXPECT_EQ(b->NSRSBH, QStringLiteral("310000'--"));
    // The record said XX when it was updated, but the stored kind code is still the one it was
    // added with.
    EXPECT_EQ(b->NSRXZ, QStringLiteral("QY"));
    // This set has not been read since the reopening, so it must hand back the stored bytes
    // unchanged.
    EXPECT_EQ(SavedBytes(b->Params), QByteArray("\x00\xff new params", 14));
    EXPECT_EQ(a->Declarations, nullptr);

    // The parameters are read when first asked for: a set nobody asked writes back what was
    // stored (above), a set read and changed writes its change.
    S.Store->GetItem(1)->Params->Reset();
    EXPECT_EQ(S.Store->UpdateTaxpayer(S.Store->GetItem(1)), 0);
    ASSERT_EQ(S.Reopen(), 0);
    EXPECT_EQ(SavedBytes(S.Store->GetItem(1)->Params), QByteArray());
    EXPECT_EQ(SavedBytes(S.Store->GetItem(0)->Params), QByteArray("params of 00000000000000000000000000000002"));
}

TEST_F(StoreTest, RecordsThatCannotBeWrittenAreRefusedAndChangeNothing)
{
    TTaxpayerRec* noId = TStoreSession::NewTaxpayer(QString(), QStringLiteral("QY"), QStringLiteral("无编号"));
    TTaxpayerRec* badParams = TStoreSession::NewTaxpayer(QStringLiteral("A1"), QStringLiteral("QY"), QStringLiteral("参数"));
    // Makes the parameter set report a failure when asked to write itself, which must stop the
    // whole record from being added.
    static_cast<TTestParams*>(badParams->Params)->FailSave = true;
    EXPECT_FALSE(Accepted(S.Store->AddTaxpayer(nullptr)));
    EXPECT_FALSE(Accepted(S.Store->AddTaxpayer(noId)));
    EXPECT_FALSE(Accepted(S.Store->AddTaxpayer(badParams)));
    EXPECT_EQ(S.Store->GetCount(), 0);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_NSR")), 0);

    // A parameter set that cannot write itself leaves the stored one alone.
    TTaxpayerRec* good = Add(QStringLiteral("A2"));
    static_cast<TTestParams*>(good->Params)->FailSave = true;
    good->NSRMC = QStringLiteral("改名");
    // The update succeeds or fails as a whole: the new name is not written either, although only
    // the parameters failed.
    EXPECT_EQ(S.Store->UpdateTaxpayer(good), 1);
    EXPECT_EQ(Row(S.Db(), QStringLiteral("SELECT NSRMC, NSRXX FROM QVT_NSR")),
              QVariantList({QStringLiteral("测试企业"), QByteArray("params of A2")}));
    // Both were refused, so they still belong to the test.
    TStoreSession::FreeTaxpayer(noId);
    TStoreSession::FreeTaxpayer(badParams);
}

TEST_F(StoreTest, DeclarationsAreCreatedSavedUnloadedAndLoadedWithEveryField)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->Taxpayer, taxpayer);
    EXPECT_EQ(decl->Declare, &S.AnnualKind);
    EXPECT_FALSE(decl->DID.isNull());
    EXPECT_EQ(*taxpayer->Declarations, QList<TDeclareRec*>({decl}));
    // The row exists as soon as the declaration is created, before any call to save it.
    EXPECT_EQ(Row(S.Db(), QStringLiteral("SELECT BID, TPID, CAPTION, DS FROM QVT_SBB WHERE DID = ?"), {DidOf(decl)}),
              QVariantList({TStoreSession::Annual, QStringLiteral("T1"), QStringLiteral("2025年度 测试年报"),
                            QByteArray("fresh data")}));
    EXPECT_EQ(S.Store->LoadDeclarations(taxpayer, false), 1) << "loaded already";
    EXPECT_EQ(taxpayer->Declarations->size(), 1);

    // Every field is kept, including flag bits beyond the status and texts outside GBK.
    decl->CT = 46001.25;
    decl->DT = 46010.75;
    decl->AT = 46011.5;
    decl->SB = 45658;
    decl->SE = 46022.999988425923;
    decl->ST = 46022;
    // A confirmed declaration keeps its last-change time when saved, which is why LT can be
    // compared with the copy taken before the save.
    decl->Flags = 0x7F00 | QvStatusConfirmed;
    decl->Caption = QStringLiteral("2025年度 𠀀申报");
    decl->Hint = QStringLiteral("提示 '); DROP TABLE QVT_SBB; --");
    *TTestDeclare::Data(decl) = QByteArray("\x00\x01\x02 saved", 9);
    // The unloading below closes the record, so the values to compare with are copied first. The
    // copy's PluginData is only a copied pointer and must not be followed afterwards.
    const TDeclareRec expected = *decl;
    EXPECT_EQ(S.Store->SaveDeclaration(decl), 0);
    TDeclareRec* second = NewDeclaration(taxpayer, S.QuarterlyKind);
    ASSERT_NE(second, nullptr);

    // Unloading answers 1 even when it worked, unlike the other calls, where 1 means failure; the
    // list pointer shows the result.
    EXPECT_EQ(S.Store->UnloadDeclarations(taxpayer), 1);
    EXPECT_EQ(taxpayer->Declarations, nullptr);
    // The kind is told of each record being closed. Only the pointer values are compared, as the
    // records themselves are gone by now.
    EXPECT_EQ(S.AnnualKind.Closed, QList<TDeclareRec*>({decl}));
    EXPECT_EQ(S.QuarterlyKind.Closed, QList<TDeclareRec*>({second}));
    EXPECT_EQ(S.Store->UnloadDeclarations(taxpayer), 1) << "also without a list";

    for (bool withData : {false, true}) {
        SCOPED_TRACE(withData);
        ASSERT_EQ(S.Store->LoadDeclarations(taxpayer, withData), 0);
        ASSERT_EQ(taxpayer->Declarations->size(), 2);
        // The test does not rely on the order of the loaded list and picks the annual declaration
        // by its kind.
        const TDeclareRec* loaded = taxpayer->Declarations->first()->Declare == &S.AnnualKind
            ? taxpayer->Declarations->first() : taxpayer->Declarations->last();
        EXPECT_EQ(loaded->DID, expected.DID);
        EXPECT_EQ(loaded->Taxpayer, taxpayer);
        // The times are compared exactly, so the doubles must come back from the database without
        // rounding.
        EXPECT_EQ(loaded->CT, expected.CT);
        EXPECT_EQ(loaded->LT, expected.LT);
        EXPECT_EQ(loaded->DT, expected.DT);
        EXPECT_EQ(loaded->AT, expected.AT);
        EXPECT_EQ(loaded->SB, expected.SB);
        EXPECT_EQ(loaded->SE, expected.SE);
        EXPECT_EQ(loaded->ST, expected.ST);
        EXPECT_EQ(loaded->Flags, expected.Flags);
        EXPECT_EQ(loaded->Caption, expected.Caption);
        EXPECT_EQ(loaded->Hint, expected.Hint);
        if (withData) {
            EXPECT_EQ(*TTestDeclare::Data(loaded), QByteArray("\x00\x01\x02 saved", 9));
        } else {
            EXPECT_EQ(loaded->PluginData, nullptr);
        }
        // Without this the second pass would find a list already there and its load would answer
        // 1.
        S.Store->UnloadDeclarations(taxpayer);
    }
}

TEST_F(StoreTest, DataIsLoadedOnDemandAndKeptWhenSavedWithoutIt)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    S.Store->UnloadDeclarations(taxpayer);
    ASSERT_EQ(S.Store->LoadDeclarations(taxpayer, false), 0);
    decl = taxpayer->Declarations->first();
    ASSERT_EQ(decl->PluginData, nullptr);

    // Saving without the data rewrites the other columns and keeps the stored data.
    decl->Caption = QStringLiteral("新标题");
    EXPECT_EQ(S.Store->SaveDeclaration(decl), 0);
    // The table holds a single declaration, so the query needs no condition.
    EXPECT_EQ(Row(S.Db(), QStringLiteral("SELECT CAPTION, DS FROM QVT_SBB")),
              QVariantList({QStringLiteral("新标题"), QByteArray("fresh data")}));

    EXPECT_EQ(S.Store->LoadDeclarationData(decl), 0);
    ASSERT_NE(decl->PluginData, nullptr);
    EXPECT_EQ(*TTestDeclare::Data(decl), QByteArray("fresh data"));

    // An empty data stream is stored as empty and read back as empty.
    TTestDeclare::Data(decl)->clear();
    EXPECT_EQ(S.Store->SaveDeclaration(decl), 0);
    EXPECT_EQ(S.Store->LoadDeclarationData(decl), 0);
    EXPECT_TRUE(TTestDeclare::Data(decl)->isEmpty());

    // A record whose row has gone reports that its data cannot be loaded.
    Exec(S.Db(), QStringLiteral("DELETE FROM QVT_SBB"));
    // The count is taken so that the next check can show the kind is not asked to read anything
    // when there is no row.
    const int loads = S.AnnualKind.Loads;
    EXPECT_EQ(S.Store->LoadDeclarationData(decl), 1);
    EXPECT_EQ(S.AnnualKind.Loads, loads);
}

TEST_F(StoreTest, NewDeclarationDeclinedByTheKindLeavesNoRowAndNoRecord)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    S.AnnualKind.AcceptNew = false;
    EXPECT_EQ(NewDeclaration(taxpayer, S.AnnualKind), nullptr);
    // The helper loaded the list before asking for the declaration, so it exists here and must
    // have been left empty.
    EXPECT_TRUE(taxpayer->Declarations->isEmpty());
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB")), 0);
    // Even a declined record is handed to the kind to be closed, so that the kind can release what
    // it attached.
    EXPECT_EQ(S.AnnualKind.Closed.size(), 1);

    // The taxpayer's declarations are loaded first when the caller has not done it.
    S.AnnualKind.AcceptNew = true;
    S.Store->UnloadDeclarations(taxpayer);
    // Calls the store directly, because the helper would load the list itself and hide what is
    // tested here.
    TDeclareRec* decl = S.Store->NewDeclaration(taxpayer, &S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    ASSERT_NE(taxpayer->Declarations, nullptr);
    EXPECT_EQ(*taxpayer->Declarations, QList<TDeclareRec*>({decl}));
}

TEST_F(StoreTest, SavingSetsTheLastChangeTimeOnlyBeforeTheDeclarationIsDeclared)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    const struct {
        int status;
        bool stamped;
    } cases[] = {{QvStatusNew, true}, {QvStatusUndeclared, true}, {QvStatusDeclared, false}, {QvStatusConfirmed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
        ASSERT_NE(decl, nullptr);
        // The extra bit 0x100 lies outside the status, so the store has to pick the status out of
        // the flags and not compare the whole number.
        decl->Flags = 0x100 | c.status;
        decl->LT = 40000.5;
        // Time is read before and after the save, so a new stamp must fall between the two;
        // 40000.5 lies far below both and shows whether a stamp was set.
        const double before = NowSerial();
        ASSERT_EQ(S.Store->SaveDeclaration(decl), 0);
        const double stored = Row(S.Db(), QStringLiteral("SELECT LT FROM QVT_SBB WHERE DID = ?"), {DidOf(decl)})
                                  .value(0).toDouble();
        // Holds in both cases: the record in memory and its row must never disagree about the
        // time.
        EXPECT_EQ(stored, decl->LT);
        if (c.stamped) {
            EXPECT_GE(decl->LT, before);
            EXPECT_LE(decl->LT, NowSerial());
        } else {
            EXPECT_EQ(decl->LT, 40000.5);
        }
    }
}

TEST_F(StoreTest, DeletingADeclarationRemovesItsRowAndRecordOnly)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    TDeclareRec* kept = NewDeclaration(taxpayer, S.AnnualKind);
    TDeclareRec* gone = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_TRUE(kept && gone);
    // The id is taken before the deletion, because the record may not be read after it.
    const QString goneId = DidOf(gone);
    EXPECT_EQ(S.Store->DeleteDeclaration(gone), 0);
    EXPECT_EQ(*taxpayer->Declarations, QList<TDeclareRec*>({kept}));
    EXPECT_EQ(S.AnnualKind.Closed.size(), 1);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB"), QStringLiteral("DID = ?"), {goneId}), 0);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB")), 1);

    // Freeing a record closes it and leaves its row alone.
    EXPECT_EQ(S.Store->FreeDeclaration(kept), 0);
    EXPECT_TRUE(taxpayer->Declarations->isEmpty());
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB")), 1);
}

// Rows are found by bound values: ids holding quotes select exactly their own rows.
TEST_F(StoreTest, RowsOfUnknownKindsAreSkippedOnLoadButGoWithTheirTaxpayer)
{
    // Pasted into a statement, this id would end the text early and add a condition that is true
    // for every row, so the wrong rows would be loaded or deleted.
    const QString quoted = QStringLiteral("AB' OR '1'='1");
    TTaxpayerRec* taxpayer = Add(quoted);
    TTaxpayerRec* neighbour = Add(QStringLiteral("AB"));
    TTaxpayerRec* neverLoaded = Add(QStringLiteral("CD"));
    const QString known = GuidToRegistryString(QUuid::createUuid());
    // Of the three rows of the quoted id only this one can be loaded: the next has a kind that is
    // not registered, and the one after has an id that is no GUID.
    InsertDeclarationRow(S.Db(), known, TStoreSession::Quarterly, quoted, "quarter");
    InsertDeclarationRow(S.Db(), GuidToRegistryString(QUuid::createUuid()), TStoreSession::Unregistered, quoted);
    InsertDeclarationRow(S.Db(), QStringLiteral("not a GUID"), TStoreSession::Annual, quoted);
    InsertDeclarationRow(S.Db(), GuidToRegistryString(QUuid::createUuid()), TStoreSession::Annual, QStringLiteral("AB"));
    InsertDeclarationRow(S.Db(), GuidToRegistryString(QUuid::createUuid()), TStoreSession::Unregistered, QStringLiteral("CD"));
    InsertDeclarationRow(S.Db(), GuidToRegistryString(QUuid::createUuid()), TStoreSession::Annual, QStringLiteral("CD"));

    ASSERT_EQ(S.Store->LoadDeclarations(taxpayer, true), 0);
    ASSERT_EQ(taxpayer->Declarations->size(), 1);
    const TDeclareRec* decl = taxpayer->Declarations->first();
    EXPECT_EQ(GuidToRegistryString(decl->DID), known);
    EXPECT_EQ(decl->Caption, QStringLiteral("旧申报 3002"));
    EXPECT_EQ(*TTestDeclare::Data(decl), QByteArray("quarter"));
    // The two skipped rows stay in the table; loading does not tidy them away.
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB"), QStringLiteral("TPID = ?"), {quoted}), 3);

    // Deleting a taxpayer removes every row it owns, loaded or not, of any kind.
    EXPECT_EQ(S.Store->DeleteTaxpayer(taxpayer), 0);
    // Only the one loaded declaration had a record to close; the skipped rows are removed without
    // the kind hearing of it.
    EXPECT_EQ(S.QuarterlyKind.Closed.size(), 1);
    EXPECT_EQ(S.Store->DeleteTaxpayer(neverLoaded), 0);
    EXPECT_EQ(S.Store->GetCount(), 1);
    EXPECT_EQ(S.Store->GetItem(0), neighbour);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_NSR")), 1);
    // Six rows were inserted; three go with the quoted id and two with CD, which leaves the one of
    // AB.
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB")), 1);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB"), QStringLiteral("TPID = 'AB'")), 1);
}

// A write the database refuses is reported and takes back every row it had changed.
TEST_F(StoreTest, RefusedWritesAreReportedAndLeaveTheTablesAsTheyWere)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    // The trigger makes SQLite abort the matching statement. Its name is fixed, so allow() has to
    // drop it before refuse() can be called again.
    const auto refuse = [&](const QString& event, const QString& table) {
        Exec(S.Db(), QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(event, table));
    };
    const auto allow = [&] { Exec(S.Db(), QStringLiteral("DROP TRIGGER refuse")); };

    refuse(QStringLiteral("UPDATE"), QStringLiteral("QVT_SBB"));
    decl->LT = 40000;
    decl->Caption = QStringLiteral("未保存");
    EXPECT_EQ(S.Store->SaveDeclaration(decl), 1);
    EXPECT_EQ(decl->LT, 40000) << "the record keeps its last-change time";
    EXPECT_EQ(Row(S.Db(), QStringLiteral("SELECT CAPTION FROM QVT_SBB")).value(0), QStringLiteral("2025年度 测试年报"));
    allow();

    refuse(QStringLiteral("INSERT"), QStringLiteral("QVT_SBB"));
    EXPECT_EQ(NewDeclaration(taxpayer, S.AnnualKind), nullptr);
    EXPECT_EQ(*taxpayer->Declarations, QList<TDeclareRec*>({decl}));
    // The record made for the refused row is closed again and not left behind.
    EXPECT_EQ(S.AnnualKind.Closed.size(), 1);
    allow();

    refuse(QStringLiteral("DELETE"), QStringLiteral("QVT_SBB"));
    EXPECT_EQ(S.Store->DeleteDeclaration(decl), 1);
    EXPECT_EQ(taxpayer->Declarations->size(), 1);
    allow();

    // The declaration rows are deleted first; refusing the taxpayer row takes them back.
    refuse(QStringLiteral("DELETE"), QStringLiteral("QVT_NSR"));
    // ABORT undoes only the failing statement and leaves an open transaction open, so the
    // declaration rows deleted before it come back only if the store rolls back.
    EXPECT_EQ(S.Store->DeleteTaxpayer(taxpayer), 1);
    EXPECT_EQ(S.Store->GetCount(), 1);
    EXPECT_EQ(taxpayer->Declarations->size(), 1);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_SBB")), 1);
    EXPECT_EQ(Count(S.Db(), QStringLiteral("QVT_NSR")), 1);
    allow();

    refuse(QStringLiteral("INSERT"), QStringLiteral("QVT_NSR"));
    TTaxpayerRec* refused = TStoreSession::NewTaxpayer(QStringLiteral("T2"), QStringLiteral("QY"), QString());
    EXPECT_FALSE(Accepted(S.Store->AddTaxpayer(refused)));
    EXPECT_EQ(S.Store->GetCount(), 1);
    TStoreSession::FreeTaxpayer(refused);
}

TEST_F(StoreTest, WithoutAnOpenDatabaseEveryOperationFails)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    // The framer is where the store gets its database from, so clearing it here cuts off every
    // later call.
    S.Framer.Database = nullptr;

    EXPECT_EQ(S.Store->LoadDeclarationData(decl), 1);
    EXPECT_EQ(S.Store->SaveDeclaration(decl), 1);
    EXPECT_EQ(S.Store->DeleteDeclaration(decl), 1);
    EXPECT_EQ(S.Store->NewDeclaration(taxpayer, &S.AnnualKind), nullptr);
    EXPECT_EQ(S.Store->UpdateTaxpayer(taxpayer), 1);
    EXPECT_EQ(S.Store->DeleteTaxpayer(taxpayer), 1);
    TTaxpayerRec* other = TStoreSession::NewTaxpayer(QStringLiteral("T2"), QStringLiteral("QY"), QString());
    EXPECT_FALSE(Accepted(S.Store->AddTaxpayer(other)));
    EXPECT_EQ(S.Store->LoadDeclarations(other, false), 1);
    // A failed load must leave the list null: an empty list would look like a taxpayer without
    // declarations.
    EXPECT_EQ(other->Declarations, nullptr);
    TStoreSession::FreeTaxpayer(other);
    EXPECT_EQ(S.Store->GetCount(), 1);
    EXPECT_EQ(S.Store->Open(), 1);
    // A failed Open still empties the register, so taxpayer and decl are not used after this
    // point.
    EXPECT_EQ(S.Store->GetCount(), 0);

    // Backup and restore are not offered by this store yet.
    EXPECT_EQ(S.Store->Backup(QVariant()), 1);
    EXPECT_EQ(S.Store->Restore(QVariant()), 1);
}

TEST_F(StoreTest, OneStorePerProcessUntilItIsFreed)
{
    // Fetches the module's exported function directly, since a second request for the store is
    // what is tested.
    auto get = ResolveFunction<TQvlGetTaxpayers>(
        LoadModule(ModuleFileOf(StoreProgramFolder().Path(), QStringLiteral("payerdesk"))), "QvlGetTaxpayers");
    ASSERT_NE(get, nullptr);
    TTestFramer otherFramer;
    IQvTaxpayers* again = nullptr;
    // The second request succeeds but gives back the existing store, which keeps its first framer;
    // the one passed in here is ignored.
    ASSERT_EQ(get(&otherFramer, &again), S_OK);
    EXPECT_EQ(again, S.Store);
    EXPECT_EQ(again->GetFramer(), &S.Framer);
    EXPECT_EQ(QvQuery<IQvTaxpayers>(again), S.Store);

    Add(QStringLiteral("T1"));
    EXPECT_EQ(S.Reopen(), 0) << "a new store after the old one was freed";
    EXPECT_EQ(S.Store->GetCount(), 1);
    S.Store->SetFramer(&otherFramer);
    EXPECT_EQ(S.Store->GetFramer(), &otherFramer);
    EXPECT_EQ(S.Store->Open(), 1) << "the other framer has no database";
}

// ---------------------------------------------------------------------------------------------
// A save cut short by the end of its process.

constexpr char kCrashChildVariable[] = "QV_PAYERDESK_CRASH_CHILD";
constexpr int kCrashDataSize = 4 * 1024 * 1024;

// The data of generation g: every byte the same, so a mixed or cut value shows.
QByteArray GenerationData(int generation) { return QByteArray(kCrashDataSize, char('A' + generation % 26)); }
// The data letter repeats after 26 generations, so 0 and 26 both give A; the caption has the full
// number and tells them apart.
QString GenerationCaption(int generation) { return QStringLiteral("第%1版").arg(generation); }

// Run by the test below in a child process: saves new generations of the one declaration of the
// register until it is killed.
TEST(StoreCrashChild, SavesUntilKilled)
{
    // In an ordinary run the variable is not set, and without this check the endless loop below
    // would never let the program finish.
    if (qEnvironmentVariableIsEmpty(kCrashChildVariable))
        GTEST_SKIP() << "runs only as the child of the crash test";
    TStoreSession s(qEnvironmentVariable(kCrashChildVariable), qEnvironmentVariable("QVDECLARE_DATA"));
    ASSERT_TRUE(s.IsReady());
    ASSERT_EQ(s.Store->Open(), 0);
    TTaxpayerRec* taxpayer = s.Store->GetItem(0);
    ASSERT_EQ(s.Store->LoadDeclarations(taxpayer, true), 0);
    TDeclareRec* decl = taxpayer->Declarations->first();
    // Continues from the stored number, so the generations keep rising from one child to the next:
    // if one left 5 behind, the next starts with 6.
    for (int generation = decl->ST + 1;; ++generation) {
        decl->ST = generation;
        decl->Caption = GenerationCaption(generation);
        *TTestDeclare::Data(decl) = GenerationData(generation);
        ASSERT_EQ(s.Store->SaveDeclaration(decl), 0);
        printf("saved %d\n", generation);
        // Output to a pipe is buffered, so without the flush the parent might not see the line in
        // time. It is printed only after the save has returned.
        fflush(stdout);
    }
}

TEST_F(StoreTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewRecord)
{
    TTaxpayerRec* taxpayer = Add(QStringLiteral("T1"));
    S.AnnualKind.NewData = GenerationData(0);
    TDeclareRec* decl = NewDeclaration(taxpayer, S.AnnualKind);
    ASSERT_NE(decl, nullptr);
    // The child counts on from ST, so the row has to start as a whole generation 0: number,
    // caption and data.
    decl->ST = 0;
    decl->Caption = GenerationCaption(0);
    ASSERT_EQ(S.Store->SaveDeclaration(decl), 0);
    const QString did = DidOf(decl);

    int lastSeen = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A killed child cannot remove its temporary folders: they go with this one.
        const QTemporaryDir childTemp;
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        environment.insert(QLatin1String(kCrashChildVariable), StoreProgramFolder().Path());
        environment.insert(QStringLiteral("QVDECLARE_DATA"), S.DataFolder());
        child.setProcessEnvironment(environment);
        // Starts this same program with a filter that selects only the saving loop.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StoreCrashChild.SavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Let it finish a save or two, then cut it off at a point that differs per round.
        const QDeadlineTimer deadline(60000);
        while (!child.readAllStandardOutput().contains("saved")) {
            // Ends the wait at once when the child stops by itself, for example on a failed
            // assertion, and shows its error output.
            ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
            ASSERT_FALSE(deadline.hasExpired()) << "the child saved nothing";
            child.waitForReadyRead(100);
        }
        // The pauses are 7, 20, 33 and 46 milliseconds.
        QThread::msleep(7 + round * 13);
        child.kill();
        // The child must be gone before the file is examined, or it could still change the row
        // between two queries.
        ASSERT_TRUE(child.waitForFinished(10000));

        // A new connection sees one whole generation: caption, period key and data agree.
        TStoreSession reader(StoreProgramFolder().Path(), S.DataFolder(), false);
        // Only the database of this session is used; the row is checked with SQL and not through a
        // store.
        ASSERT_TRUE(reader.Database);
        const QSqlDatabase db = reader.Db();
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(Row(db, QStringLiteral("PRAGMA integrity_check")).value(0), QStringLiteral("ok"));
        EXPECT_EQ(Count(db, QStringLiteral("QVT_SBB")), 1);
        // All three values come from one row in one query. If the child was killed while writing 6
        // after saving 5, a whole 5 or a whole 6 is right, but number 6 with the letter F of
        // generation 5 is not.
        const QVariantList row = Row(db, QStringLiteral("SELECT ST, CAPTION, DS FROM QVT_SBB WHERE DID = ?"), {did});
        ASSERT_EQ(row.size(), 3);
        const int generation = row.value(0).toInt();
        // A number below the last one seen would mean that a finished save had been lost.
        EXPECT_GE(generation, lastSeen);
        EXPECT_EQ(row.value(1), GenerationCaption(generation));
        // Compared inside EXPECT_TRUE so that a failure does not print two values of 4 MB.
        EXPECT_TRUE(row.value(2).toByteArray() == GenerationData(generation)) << "data of another generation or cut";
        lastSeen = generation;
    }
    // Without at least one new generation the rounds would have proved nothing, as the row written
    // at the start would pass every check.
    EXPECT_GT(lastSeen, 0);
}

// The copies of the modules the tests load go with the test program that made them.
TEST(StoreKitTest, TheProgramFolderOfTheTestsIsRemovedWhenTheyEnd)
{
    // The variable marks a process that was itself started by the crash test.
    if (!qEnvironmentVariableIsEmpty(kCrashChildVariable))
        GTEST_SKIP() << "not inside a child";
    const QTemporaryDir temp;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Gives the child an empty temporary folder of its own, so whatever is found there afterwards
    // was left by it.
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StoreTest.OneStorePerProcessUntilItIsFreed")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // An exit code of 0 does not show that a test ran, as a filter that matches nothing can also
    // end with 0. If the named test is renamed, the filter above must follow.
    EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("qvprog-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

}  // namespace
