// The rows of the taxpayer register (QVT_NSR) and of the declarations (QVT_SBB), and every
// statement the store runs on them. Values always travel as bound parameters; a change that
// touches several rows runs inside one savepoint, so a failure leaves the tables as they were.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// One row of QVT_NSR.
struct TTaxpayerRow {
    QString NID;
    QString NSRSBH;
    QString NSRMC;
    QString NSRXZ;
    QByteArray NSRXX;  // the parameter set's own bytes
};

// One row of QVT_SBB. Times are day serials.
struct TDeclareRow {
    QString DID;  // registry-format GUID text
    std::int32_t BID = 0;
    QString TPID;
    double CT = 0;
    double LT = 0;
    double DT = 0;
    double AT = 0;
    double SB = 0;
    double SE = 0;
    std::int32_t ST = 0;
    std::int32_t FLAGS = 0;
    QString CAPTION;
    QString HINT;
    QByteArray DS;  // the declaration's data, uninterpreted
};

// What a write came to.
enum class TWriteResult { Done, Refused, Failed };

// Runs the register's statements on one open connection. Failures are logged with the
// statement and the driver's text and answered as results; nothing throws.
class TRegisterTables {
public:
    explicit TRegisterTables(QSqlDatabase db) : m_db(std::move(db)) {}

    bool IsOpen() const { return m_db.isValid() && m_db.isOpen(); }

    // Every taxpayer, ordered by kind code.
    std::optional<QList<TTaxpayerRow>> ReadTaxpayers();
    // Inserts a taxpayer; Refused when a row with its NID exists already.
    TWriteResult InsertTaxpayer(const TTaxpayerRow& row);
    // Rewrites NSRSBH, NSRMC and (when given) NSRXX of the row with the NID; the kind code is
    // never rewritten. Refused when no row has the NID.
    TWriteResult UpdateTaxpayer(const TTaxpayerRow& row, bool withParams);
    // Deletes the taxpayer's row together with every declaration row it owns, of whatever kind.
    bool DeleteTaxpayer(const QString& nid);

    // The declaration rows of a taxpayer, with their data when withData is set.
    std::optional<QList<TDeclareRow>> ReadDeclarations(const QString& tpid, bool withData);
    // The stored data of a declaration; nothing when no row has the DID or reading fails.
    std::optional<QByteArray> ReadDeclarationData(const QString& did);
    // Updates the row with the DID (DID, BID and TPID stay as stored) or inserts it. DS is
    // written only when withData is set; otherwise an existing row keeps its stored data.
    bool WriteDeclaration(const TDeclareRow& row, bool withData);
    bool DeleteDeclaration(const QString& did);

    // One whole row with its blobs; nothing when no row has the key or reading fails.
    std::optional<TTaxpayerRow> ReadTaxpayer(const QString& nid);
    std::optional<TDeclareRow> ReadDeclaration(const QString& did);
    // The TPID of the declaration row with the DID; nothing when there is no such row.
    std::optional<QString> DeclarationOwner(const QString& did);
    // Writes the given columns of the row whose key column holds keyValue, inserting the row when
    // there is none (the key column then gets keyValue); other columns keep what they hold.
    // Table and column names must be the program's own constants, never text from outside.
    bool WriteColumns(const char* table, const char* keyColumn, const QString& keyValue,
                      const QList<std::pair<const char*, QVariant>>& values);
    // Runs work as one unit: its changes stay only when it answers true and the unit commits.
    bool InOneUnit(const std::function<bool()>& work);

    const QSqlDatabase& Database() const { return m_db; }

private:
    QSqlDatabase m_db;
};

// Gathers the units committed while it lives into one commit to disk about every `periodMs`
// (Tick) and at its end: a long import does not wait for the disk after each unit. A unit that
// fails still takes back only its own changes; a crash loses at most the last period's units,
// never anything that was there before.
class TUnitBatch {
public:
    explicit TUnitBatch(const TRegisterTables& tables, int periodMs = 500);
    ~TUnitBatch();
    TUnitBatch(const TUnitBatch&) = delete;
    TUnitBatch& operator=(const TUnitBatch&) = delete;

    // Commits what the units wrote when the period is over; false when that commit failed.
    bool Tick();
    // Commits what the units wrote; false when that failed.
    bool Finish();

private:
    void Begin();

    QSqlQuery m_query;
    int m_periodMs;
    QElapsedTimer m_since;
    bool m_active = false;
};
