// The one local database of the system: the SQLite file "Qvdata.db" in the data folder,
// opened through Qt SQL and created with the register's tables when it is missing.
#pragma once

#include "QvlObj.h"

#include <QString>

// File name of the database inside DataPath().
inline constexpr char QvDatabaseFileName[] = "Qvdata.db";

class TQvDatabase : public TQvInterfacedObject, public IQvDatabase {
public:
    // Opens (or creates) the database; a failure is reported to the user and leaves the
    // connection closed.
    TQvDatabase();
    ~TQvDatabase() override;

    QString GetConnection() override { return m_connection; }

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    // Empty when the database is open with its tables; else the reason it is not.
    QString Open(const QString& fileName);

    QString m_connection;
};
