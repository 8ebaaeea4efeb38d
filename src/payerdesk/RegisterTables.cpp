/*
 * Turns calls on the register into SQL against QVT_NSR and QVT_SBB and turns result rows back into
 * structs. Calls pass their statement and ordered values to one helper that prepares, binds,
 * executes and logs failures. Inserting a taxpayer, deleting one and writing a declaration also
 * open a savepoint that undoes itself unless committed. InOneUnit puts the same savepoint around a
 * caller's work, so such units nest. TUnitBatch holds an outer savepoint on the same connection,
 * so inner units reach the disk together when the batch is released.
 */
#include "RegisterTables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QStringList>

namespace {

// The order is a contract: DeclareRowOf reads these twelve columns by position 0 to 11, and the
// INSERT in WriteDeclaration binds its first twelve values in the same order. Queries append
// further columns from position 12 on, so a column added here shifts those as well.
constexpr char kDeclareColumns[] = "DID, BID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, HINT";

// Prepares `sql`, binds `values` in order and runs it; false (logged) on any failure.
bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        // The logged statement still has its question marks; the bound values are not written into
        // it.
        qWarning("payerdesk: cannot prepare \"%s\": %s", qPrintable(sql),
                 qPrintable(query.lastError().text()));
        return false;
    }
    // Binding is positional, so the list must follow the question marks from left to right; in an
    // UPDATE the key for WHERE therefore comes last.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("payerdesk: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// A blob value that is never bound as NULL: an empty blob is stored as zero bytes.
QVariant Blob(const QByteArray& bytes) { return bytes.isNull() ? QVariant(QByteArray("")) : QVariant(bytes); }

// Makes the statements run while it lives one unit: Commit keeps them, leaving without Commit
// takes them all back. Savepoints nest, so a caller may hold a transaction of its own.
class TSavepoint {
public:
    // The savepoint name is the same at each nesting level. That works because ROLLBACK TO and
    // RELEASE act on the most recent savepoint of that name, so units must end in the reverse
    // order of their start, which scoped objects guarantee.
    explicit TSavepoint(const QSqlDatabase& db) : m_query(db)
    {
        m_active = m_query.exec(QStringLiteral("SAVEPOINT qv_register"));
        if (!m_active)
            qWarning("payerdesk: cannot begin a savepoint: %s", qPrintable(m_query.lastError().text()));
    }
    ~TSavepoint()
    {
        if (m_active) {
            // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; the RELEASE
            // after it takes it off.
            m_query.exec(QStringLiteral("ROLLBACK TO qv_register"));
            m_query.exec(QStringLiteral("RELEASE qv_register"));
        }
    }
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    bool IsActive() const { return m_active; }
    bool Commit()
    {
        if (!m_active)
            return false;
        // When the release fails, m_active stays true, so the destructor still rolls the unit
        // back.
        if (!m_query.exec(QStringLiteral("RELEASE qv_register"))) {
            qWarning("payerdesk: cannot commit: %s", qPrintable(m_query.lastError().text()));
            return false;
        }
        m_active = false;
        return true;
    }

private:
    QSqlQuery m_query;
    bool m_active = false;
};

// Reads the current row of a SELECT that begins with kDeclareColumns. With withData set, DS must
// be the thirteenth column. TPID is left empty for the caller to fill.
TDeclareRow DeclareRowOf(const QSqlQuery& query, bool withData)
{
    TDeclareRow row;
    row.DID = query.value(0).toString();
    row.BID = query.value(1).toInt();
    row.CT = query.value(2).toDouble();
    row.LT = query.value(3).toDouble();
    row.DT = query.value(4).toDouble();
    row.AT = query.value(5).toDouble();
    row.SB = query.value(6).toDouble();
    row.SE = query.value(7).toDouble();
    row.ST = query.value(8).toInt();
    row.FLAGS = query.value(9).toInt();
    row.CAPTION = query.value(10).toString();
    row.HINT = query.value(11).toString();
    if (withData)
        row.DS = query.value(12).toByteArray();
    return row;
}

}  // namespace

std::optional<QList<TTaxpayerRow>> TRegisterTables::ReadTaxpayers()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT NID, NSRSBH, NSRMC, NSRXZ, NSRXX FROM QVT_NSR ORDER BY NSRXZ"), {}))
        return std::nullopt;
    QList<TTaxpayerRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toByteArray()});
    // next() answers false both at the end of the rows and on an error. Checking lastError keeps a
    // list cut short from passing as the whole register.
    if (query.lastError().isValid())
        return std::nullopt;
    return rows;
}

TWriteResult TRegisterTables::InsertTaxpayer(const TTaxpayerRow& row)
{
    TSavepoint savepoint(m_db);
    if (!savepoint.IsActive())
        return TWriteResult::Failed;
    QSqlQuery query(m_db);
    if (!Run(query, QStringLiteral("SELECT 1 FROM QVT_NSR WHERE NID = ?"), {row.NID}))
        return TWriteResult::Failed;
    // A row means the NID is taken. Leaving here rolls back a savepoint in which nothing was
    // written.
    if (query.next())
        return TWriteResult::Refused;
    if (!Run(query,
             QStringLiteral("INSERT INTO QVT_NSR (NID, NSRSBH, NSRMC, NSRXZ, NSRXX) VALUES (?, ?, ?, ?, ?)"),
             {row.NID, row.NSRSBH, row.NSRMC, row.NSRXZ, Blob(row.NSRXX)}))
        return TWriteResult::Failed;
    return savepoint.Commit() ? TWriteResult::Done : TWriteResult::Failed;
}

TWriteResult TRegisterTables::UpdateTaxpayer(const TTaxpayerRow& row, bool withParams)
{
    QSqlQuery query(m_db);
    const bool ok = withParams
        ? Run(query, QStringLiteral("UPDATE QVT_NSR SET NSRSBH = ?, NSRMC = ?, NSRXX = ? WHERE NID = ?"),
              {row.NSRSBH, row.NSRMC, Blob(row.NSRXX), row.NID})
        : Run(query, QStringLiteral("UPDATE QVT_NSR SET NSRSBH = ?, NSRMC = ? WHERE NID = ?"),
              {row.NSRSBH, row.NSRMC, row.NID});
    if (!ok)
        return TWriteResult::Failed;
    // The statement can succeed without matching a row; the affected count tells that case apart
    // and makes it Refused.
    return query.numRowsAffected() > 0 ? TWriteResult::Done : TWriteResult::Refused;
}

// Declarations go first, then their owner, and the && chain stops at the first failure, leaving
// the savepoint to restore what was deleted. An unknown nid still answers true, since deleting no
// rows is not an error.
bool TRegisterTables::DeleteTaxpayer(const QString& nid)
{
    TSavepoint savepoint(m_db);
    QSqlQuery query(m_db);
    return savepoint.IsActive() && Run(query, QStringLiteral("DELETE FROM QVT_SBB WHERE TPID = ?"), {nid})
        && Run(query, QStringLiteral("DELETE FROM QVT_NSR WHERE NID = ?"), {nid}) && savepoint.Commit();
}

std::optional<QList<TDeclareRow>> TRegisterTables::ReadDeclarations(const QString& tpid, bool withData)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1%2 FROM QVT_SBB WHERE TPID = ?")
                            .arg(QLatin1String(kDeclareColumns), withData ? QStringLiteral(", DS") : QString());
    if (!Run(query, sql, {tpid}))
        return std::nullopt;
    QList<TDeclareRow> rows;
    while (query.next()) {
        rows.append(DeclareRowOf(query, withData));
        // TPID is not among the selected columns; it equals the value the query filtered by.
        rows.last().TPID = tpid;
    }
    if (query.lastError().isValid())
        return std::nullopt;
    return rows;
}

std::optional<QByteArray> TRegisterTables::ReadDeclarationData(const QString& did)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT DS FROM QVT_SBB WHERE DID = ?"), {did}) || !query.next())
        return std::nullopt;
    // A row with empty data gives an empty array, which differs from the nullopt of a missing row.
    return query.value(0).toByteArray();
}

bool TRegisterTables::WriteDeclaration(const TDeclareRow& row, bool withData)
{
    TSavepoint savepoint(m_db);
    if (!savepoint.IsActive())
        return false;
    QSqlQuery query(m_db);
    if (!Run(query, QStringLiteral("SELECT 1 FROM QVT_SBB WHERE DID = ?"), {row.DID}))
        return false;
    const bool exists = query.next();
    // Ends the SELECT, which may still stand on its row, before the same query object is reused
    // for the write.
    query.finish();
    bool ok;
    // Three cases: update with DS, update leaving DS alone, and insert. An insert without data
    // stores DS as zero bytes through Blob.
    if (exists && withData)
        ok = Run(query,
                 QStringLiteral("UPDATE QVT_SBB SET CT = ?, LT = ?, DT = ?, AT = ?, SB = ?, SE = ?, ST = ?, "
                                "FLAGS = ?, CAPTION = ?, HINT = ?, DS = ? WHERE DID = ?"),
                 {row.CT, row.LT, row.DT, row.AT, row.SB, row.SE, row.ST, row.FLAGS, row.CAPTION, row.HINT,
                  Blob(row.DS), row.DID});
    else if (exists)
        ok = Run(query,
                 QStringLiteral("UPDATE QVT_SBB SET CT = ?, LT = ?, DT = ?, AT = ?, SB = ?, SE = ?, ST = ?, "
                                "FLAGS = ?, CAPTION = ?, HINT = ? WHERE DID = ?"),
                 {row.CT, row.LT, row.DT, row.AT, row.SB, row.SE, row.ST, row.FLAGS, row.CAPTION, row.HINT,
                  row.DID});
    else
        ok = Run(query,
                 QStringLiteral("INSERT INTO QVT_SBB (%1, TPID, DS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(QLatin1String(kDeclareColumns)),
                 {row.DID, row.BID, row.CT, row.LT, row.DT, row.AT, row.SB, row.SE, row.ST, row.FLAGS,
                  row.CAPTION, row.HINT, row.TPID, Blob(withData ? row.DS : QByteArray())});
    return ok && savepoint.Commit();
}

bool TRegisterTables::DeleteDeclaration(const QString& did)
{
    QSqlQuery query(m_db);
    // True means the statement ran, even when no row had the DID.
    return Run(query, QStringLiteral("DELETE FROM QVT_SBB WHERE DID = ?"), {did});
}

std::optional<TTaxpayerRow> TRegisterTables::ReadTaxpayer(const QString& nid)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT NID, NSRSBH, NSRMC, NSRXZ, NSRXX FROM QVT_NSR WHERE NID = ?"), {nid})
        || !query.next())
        return std::nullopt;
    return TTaxpayerRow{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toByteArray()};
}

std::optional<TDeclareRow> TRegisterTables::ReadDeclaration(const QString& did)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const QString sql =
        QStringLiteral("SELECT %1, DS, TPID FROM QVT_SBB WHERE DID = ?").arg(QLatin1String(kDeclareColumns));
    if (!Run(query, sql, {did}) || !query.next())
        return std::nullopt;
    TDeclareRow row = DeclareRowOf(query, true);
    // Position 13 follows the twelve shared columns (0 to 11) and DS (12).
    row.TPID = query.value(13).toString();
    return row;
}

std::optional<QString> TRegisterTables::DeclarationOwner(const QString& did)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {did}) || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

// Looks for the key first, then builds either an UPDATE or an INSERT from the given columns. Names
// are pasted into the SQL text because only values can be bound. No savepoint is opened here; a
// caller combining several writes can wrap them in InOneUnit.
bool TRegisterTables::WriteColumns(const char* table, const char* keyColumn, const QString& keyValue,
                                   const QList<std::pair<const char*, QVariant>>& values)
{
    QSqlQuery query(m_db);
    const QString tableName = QLatin1String(table);
    const QString keyName = QLatin1String(keyColumn);
    if (!Run(query, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(tableName, keyName), {keyValue}))
        return false;
    const bool exists = query.next();
    query.finish();
    QStringList names;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        // On insert the key column is prepended below, so a copy in the list would name it twice.
        // On update it stays and is written like the other columns.
        if (!exists && keyName == QLatin1String(column))
            continue;
        names.append(QLatin1String(column));
        bound.append(value.typeId() == QMetaType::QByteArray ? Blob(value.toByteArray()) : value);
    }
    QString sql;
    if (exists) {
        // An existing row with no columns to write is already as asked; an UPDATE with an empty
        // SET list would not be valid SQL.
        if (names.isEmpty())
            return true;
        // For NSRSBH and NSRMC keyed by NID this gives "SET NSRSBH = ?, NSRMC = ? WHERE NID = ?",
        // so keyValue is bound last.
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(tableName, names.join(QStringLiteral(" = ?, ")), keyName);
        bound.append(keyValue);
    } else {
        names.prepend(keyName);
        bound.prepend(keyValue);
        // With the key and two columns, names holds three entries: one question mark plus two
        // repeats. With the key alone nothing is repeated.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                  .arg(tableName, names.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(names.size() - 1));
    }
    return Run(query, sql, bound);
}

bool TRegisterTables::InOneUnit(const std::function<bool()>& work)
{
    TSavepoint savepoint(m_db);
    // When work answers false, Commit is skipped and the destructor undoes everything since the
    // savepoint, including inner units that had committed.
    return savepoint.IsActive() && work() && savepoint.Commit();
}

TUnitBatch::TUnitBatch(const TRegisterTables& tables, int periodMs) : m_query(tables.Database()), m_periodMs(periodMs)
{
    Begin();
}

TUnitBatch::~TUnitBatch() { Finish(); }

void TUnitBatch::Begin()
{
    // If this fails, m_active is false and Finish has nothing to release; units then commit
    // without the batch. The timer starts regardless, so Tick tries a new batch after the next
    // period.
    m_active = m_query.exec(QStringLiteral("SAVEPOINT qv_batch"));
    m_since.start();
}

bool TUnitBatch::Finish()
{
    if (!m_active)
        return true;
    // Cleared before the release so that a later Finish, such as the destructor's, does not
    // release a second time.
    m_active = false;
    // The units inside committed each; the batch keeps them all.
    if (m_query.exec(QStringLiteral("RELEASE qv_batch")))
        return true;
    qWarning("payerdesk: cannot commit: %s", qPrintable(m_query.lastError().text()));
    m_query.exec(QStringLiteral("ROLLBACK TO qv_batch"));
    m_query.exec(QStringLiteral("RELEASE qv_batch"));
    return false;
}

// Call this between units, not inside one: releasing the outer savepoint also releases those
// nested in it. With the default period, a call after 499 ms does nothing and one after 500 ms
// commits and starts a new batch, even when the commit failed.
bool TUnitBatch::Tick()
{
    if (m_since.elapsed() < m_periodMs)
        return true;
    const bool committed = Finish();
    Begin();
    return committed;
}
