/*
 * Owns one named Qt SQL connection to an SQLite file. The constructor chooses the connection's
 * name, then Open makes the folder, opens the file, and creates and checks the tables in one
 * transaction. A failure comes back as text, upon which the constructor closes the connection and
 * shows the reason; the object lives on, so users of the connection name must expect a closed or
 * absent connection. The destructor closes the connection and removes it from Qt's list.
 */
#include "QvdbcImpl.h"

#include "QvConst.h"
#include "QvDialogs.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The register's tables; columns in table order (the backup file keeps that order too).
// Day serials are REAL, streams BLOB, so every value comes back exactly as it was written.
const char* const SchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS QVT_NSR ("
    "NID TEXT NOT NULL UNIQUE, "
    "NSRSBH TEXT, "
    "NSRMC TEXT, "
    "NSRXZ TEXT, "
    "NSRXX BLOB)",
    "CREATE TABLE IF NOT EXISTS QVT_SBB ("
    "DID TEXT NOT NULL UNIQUE, "
    "BID INTEGER, "
    "TPID TEXT, "
    "CT REAL, "
    "LT REAL, "
    "DT REAL, "
    "AT REAL, "
    "SB REAL, "
    "SE REAL, "
    "ST INTEGER, "
    "FLAGS INTEGER, "
    "CAPTION TEXT, "
    "HINT TEXT, "
    "DS BLOB)",
    "CREATE INDEX IF NOT EXISTS QVX_SBB_TPID ON QVT_SBB (TPID)",
};

// Reading every column proves that an existing file holds the tables the register needs.
const char* const SchemaChecks[] = {
    "SELECT NID, NSRSBH, NSRMC, NSRXZ, NSRXX FROM QVT_NSR LIMIT 0",
    "SELECT DID, BID, TPID, CT, LT, DT, AT, SB, SE, ST, FLAGS, CAPTION, HINT, DS "
    "FROM QVT_SBB LIMIT 0",
};

QString NewConnectionName()
{
    // Qt keeps connections by name, and adding one under a name in use replaces the older. The
    // counter gives each object its own: "qvdbc-1", "qvdbc-2" and so on.
    static QAtomicInt counter;
    return QStringLiteral("qvdbc-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

TQvDatabase::TQvDatabase() : m_connection(NewConnectionName())
{
    const QString fileName = DataPath() + QLatin1String(QvDatabaseFileName);
    const QString reason = Open(fileName);
    if (reason.isEmpty())
        return;
    {
        // The false keeps Qt from opening the connection again just to close it. If Open failed
        // before adding the connection, the handle is invalid and there is nothing to close.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    qWarning("qvdbc: cannot open %s: %s", qPrintable(fileName), qPrintable(reason));
    ShowErrorMessage(nullptr, QStringLiteral("无法打开数据库文件：\n%1\n\n原因：%2")
                                  .arg(QDir::toNativeSeparators(fileName), reason));
}

TQvDatabase::~TQvDatabase()
{
    {
        // The inner braces end this handle's life before removeDatabase, which warns about a
        // connection still in use while a handle to it exists.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void* TQvDatabase::FindInterface(const QUuid& iid)
{
    if (iid == IQvDatabase::IID)
        return static_cast<IQvDatabase*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

QString TQvDatabase::Open(const QString& fileName)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return QStringLiteral("SQLite 数据库驱动不可用");
    const QFileInfo info(fileName);
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be made
    // stops here.
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("无法建立数据文件夹 %1")
            .arg(QDir::toNativeSeparators(info.absolutePath()));
    if (info.exists() && !info.isFile())
        return QStringLiteral("该路径不是文件");

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(fileName);
    if (!db.open())
        return db.lastError().text();

    // Creating and checking the tables is one transaction: a file that cannot serve as the
    // register is left exactly as it was.
    if (!db.transaction())
        return db.lastError().text();
    QSqlQuery query(db);
    // The order matters: CREATE TABLE IF NOT EXISTS passes over an existing table whatever its
    // columns are, so the checks come after it. An existing QVT_SBB without HINT gets through the
    // first group and fails in the second.
    QStringList statements;
    for (const char* statement : SchemaStatements)
        statements << QLatin1String(statement);
    for (const char* statement : SchemaChecks)
        statements << QLatin1String(statement);
    for (const QString& statement : std::as_const(statements)) {
        if (!query.exec(statement)) {
            // The error text is taken before the rollback, and the query is finished first because
            // a pending statement can keep SQLite from ending the transaction.
            const QString reason = query.lastError().text();
            query.finish();
            db.rollback();
            return reason;
        }
    }
    query.finish();
    if (!db.commit())
        return db.lastError().text();
    return QString();
}

QV_EXPORT HRESULT QvlGetDatabase(IQvDatabase** database)
{
    // S_OK says only that the object was made; a database that could not be opened is handed over
    // in the same way.
    if (!database)
        return E_NOINTERFACE;
    *database = new TQvDatabase();
    return S_OK;
}
