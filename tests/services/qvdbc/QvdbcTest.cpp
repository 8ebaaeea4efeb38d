/*
 * Tests the module that opens the SQLite register, each time against a fresh data folder named by
 * the QVDECLARE_DATA environment variable. A database object hands out only the name of its Qt
 * connection, and the tests use that name to inspect tables and rows directly. Message boxes are
 * answered automatically and recorded, so a test can tell a silent success from a reported
 * failure. Each object is ended with Free, which also removes its connection.
 */
#include "QvModules.h"
#include "TestUtil.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own data folder and the database module of the build.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back.
        m_oldData = qgetenv("QVDECLARE_DATA");
        // Set before the module is loaded and a database is asked for, so that the register is
        // made in the temporary folder.
        qputenv("QVDECLARE_DATA", QFile::encodeName(MadeFolderPath(m_data)));
        m_module = LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QStringLiteral("qvdbc")));
        ASSERT_NE(m_module, nullptr);
        m_get = ResolveFunction<TQvlGetDatabase>(m_module, "QvlGetDatabase");
        ASSERT_NE(m_get, nullptr);
        AutoAnswerMessages(QMessageBox::Ok);
        // Messages left by an earlier test would spoil the checks for none or exactly one.
        ClearShownMessages();
    }
    void TearDown() override
    {
        qputenv("QVDECLARE_DATA", m_oldData);
        // GoogleTest runs TearDown even when an ASSERT ended SetUp early, and the module can then
        // still be null.
        if (m_module)
            UnloadModule(m_module);
    }
    QString DatabaseFile() const { return m_data.path() + QStringLiteral("/Qvdata.db"); }
    // The caller owns the object and must call Free, after its own QSqlDatabase and QSqlQuery
    // objects are gone.
    IQvDatabase* NewDatabase()
    {
        IQvDatabase* database = nullptr;
        EXPECT_EQ(m_get(&database), S_OK);
        return database;
    }

    QTemporaryDir m_data;
    QByteArray m_oldData;
    HMODULE m_module = nullptr;
    TQvlGetDatabase m_get = nullptr;
};

QStringList ColumnsOf(QSqlDatabase db, const QString& table)
{
    QStringList columns;
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    while (query.next())
        columns << query.value(1).toString() + u' ' + query.value(2).toString();
    return columns;
}

}  // namespace

TEST_F(DatabaseTest, FreshDataFolderGetsBothTablesWithExactColumnTypes)
{
    IQvDatabase* database = NewDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_TRUE(QFile::exists(DatabaseFile()));
    {
        // The false keeps Qt from opening the connection here, so isOpen shows what the module
        // did. The enclosing block ends the local handle before Free, since Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::database(database->GetConnection(), false);
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(db.databaseName(), DatabaseFile());
        EXPECT_EQ(ColumnsOf(db, QStringLiteral("QVT_NSR")),
                  QStringList({"NID TEXT", "NSRSBH TEXT", "NSRMC TEXT", "NSRXZ TEXT", "NSRXX BLOB"}));
        EXPECT_EQ(ColumnsOf(db, QStringLiteral("QVT_SBB")),
                  QStringList({"DID TEXT", "BID INTEGER", "TPID TEXT", "CT REAL", "LT REAL",
                               "DT REAL", "AT REAL", "SB REAL", "SE REAL", "ST INTEGER",
                               "FLAGS INTEGER", "CAPTION TEXT", "HINT TEXT", "DS BLOB"}));
    }
    // Copied first, because the object cannot be asked for its name after Free.
    const QString name = database->GetConnection();
    database->Free();
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_F(DatabaseTest, ValuesComeBackExactlyKeysAreUniqueAndRowsSurviveReopening)
{
    // The length is given because the literal starts with a zero byte and would otherwise count as
    // empty. The 12 bytes are the 11 written ones and the literal's closing zero.
    const QByteArray blob("\x00\x01\xff\xfe GBK \xd6\xd0", 12);
    // Stored in a REAL column and compared exactly below, so a rounding on the way in or out would
    // show.
    const double created = 46000.123456789;
    IQvDatabase* database = NewDatabase();
    {
        QSqlDatabase db = QSqlDatabase::database(database->GetConnection(), false);
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.prepare(QStringLiteral(
            "INSERT INTO QVT_SBB (DID, BID, TPID, CT, ST, FLAGS, CAPTION, DS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
        // The order must follow the column list, as the placeholders are positional. The smallest
        // 32-bit number is written as a subtraction because 2147483648 alone does not fit an int.
        for (const QVariant& value :
             {QVariant(QStringLiteral("{A}")), QVariant(3001), QVariant(QStringLiteral("T1")),
              QVariant(created), QVariant(46022), QVariant(-2147483647 - 1),
              QVariant(QStringLiteral("2025年度 年报")), QVariant(blob)})
            insert.addBindValue(value);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        // The bound values stay with the prepared statement, so a second exec inserts the same DID
        // again.
        EXPECT_FALSE(insert.exec()) << "DID must be unique";

        QSqlQuery nsr(db);
        ASSERT_TRUE(nsr.exec(QStringLiteral("INSERT INTO QVT_NSR (NID) VALUES ('N1')")));
        EXPECT_FALSE(nsr.exec(QStringLiteral("INSERT INTO QVT_NSR (NID) VALUES ('N1')")))
            << "NID must be unique";
    }
    // Ending the first object closes its connection; the second one must read the row back from
    // the file.
    database->Free();

    database = NewDatabase();
    {
        QSqlDatabase db = QSqlDatabase::database(database->GetConnection(), false);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT BID, CT, ST, FLAGS, CAPTION, DS FROM QVT_SBB")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 3001);
        EXPECT_EQ(query.value(1).toDouble(), created);
        EXPECT_EQ(query.value(2).toInt(), 46022);
        EXPECT_EQ(query.value(3).toInt(), -2147483647 - 1);
        EXPECT_EQ(query.value(4).toString(), QStringLiteral("2025年度 年报"));
        EXPECT_EQ(query.value(5).toByteArray(), blob);
    }
    database->Free();
    EXPECT_TRUE(ShownMessages().isEmpty());
}

TEST_F(DatabaseTest, EachObjectHasItsOwnConnection)
{
    IQvDatabase* first = NewDatabase();
    IQvDatabase* second = NewDatabase();
    EXPECT_NE(first->GetConnection(), second->GetConnection());
    // Freeing one object must remove only its own connection, so the name is kept to check for
    // that while the second stays open.
    const QString name = first->GetConnection();
    first->Free();
    EXPECT_FALSE(QSqlDatabase::contains(name));
    EXPECT_TRUE(QSqlDatabase::database(second->GetConnection(), false).isOpen());
    second->Free();
}

// A file that cannot serve as the register is reported with its path and reason, the
// connection stays closed and the file is left exactly as it was.
TEST_F(DatabaseTest, UnusableDatabaseFileIsReportedAndLeftUntouched)
{
    // Three obstacles at the database's path: a file with foreign content, a folder, and a genuine
    // SQLite file whose tables do not fit.
    enum TKind { PlainText, Folder, IncompleteTables };
    for (TKind kind : {PlainText, Folder, IncompleteTables}) {
        SCOPED_TRACE(kind);
        // The previous round leaves either a file or a folder at this path. QFile::remove clears
        // only a file, so the folder is removed separately; an empty answer means success.
        QFile::remove(DatabaseFile());
        ASSERT_EQ(RemoveTestFolder(DatabaseFile()), QString());
        if (kind == Folder) {
            ASSERT_TRUE(QDir().mkpath(DatabaseFile()));
        } else if (kind == IncompleteTables) {
            // Builds a database with one of the two tables and one of its five columns, over a
            // separate connection that must be gone before the module opens the file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(DatabaseFile());
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE QVT_NSR (NID TEXT)")));
            db.close();
            // Drops the last handle to the connection, which removeDatabase needs in order not to
            // find it in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        } else {
            // The content must not be empty, as SQLite takes an empty file for a new database.
            // These 200 lines also reach well past its 100-byte header.
            WriteWholeFile(DatabaseFile(),
                           QByteArray("A plain text file, not a database at all.\n").repeated(200));
        }
        const QByteArray before = ReadWholeFile(DatabaseFile());

        ClearShownMessages();
        IQvDatabase* database = NewDatabase();
        // A failed open still returns an object with a connection name, so a caller has to check
        // whether the connection is open.
        ASSERT_NE(database, nullptr);
        EXPECT_FALSE(QSqlDatabase::database(database->GetConnection(), false).isOpen());
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages().first().contains(DatabaseFile()));
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("原因")));
        database->Free();
        EXPECT_EQ(ReadWholeFile(DatabaseFile()), before);
    }
}
