// What the taxpayer store needs around it in tests and benchmarks: a parameter set, two
// declaration kinds whose data is a byte array, their registry, and a session that loads the
// database and store modules on a fresh data folder.
#pragma once

#include "QvlObj.h"
#include "TestDeclare.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QTemporaryDir>

// A parameter set that keeps its bytes as they are.
class TTestParams : public TQvInterfacedObject, public IQvParams {
public:
    explicit TTestParams(QByteArray bytes = QByteArray()) : Bytes(std::move(bytes)) {}
    QByteArray Bytes;
    bool FailSave = false;

    bool LoadFromStream(QIODevice* stream) override;
    bool SaveToStream(QIODevice* stream) override;
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool value) override { m_readOnly = value; }
    void Reset() override { Bytes.clear(); }
    QString GetValueText(const QString&) override { return QString(); }
    std::int32_t GetCount() override { return 0; }
    TParamItem* GetItem(std::int32_t) override { return nullptr; }
    TParamItem* FindItem(const QString&) override { return nullptr; }
    TParamItem* Define(const TParamItem&) override { return nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    bool m_readOnly = false;
};

// What a parameter set writes, through its interface (the register may hold a set it has not
// read yet).
QByteArray SavedBytes(IQvParams* params);


// A declaration kind whose data is a byte array held in PluginData.
class TTestDeclare : public TTestDeclareBase {
public:
    TTestDeclare(std::int32_t code, QString name) : TTestDeclareBase(code, std::move(name)) {}

    bool AcceptNew = true;             // NewDeclare's answer
    QByteArray NewData = "fresh data";  // the data of a new declaration
    QList<TDeclareRec*> Closed;        // the records CloseDeclare has seen (compared only)
    int Loads = 0;                     // LoadFromStream calls

    // The data of a record; null while it is not loaded.
    static QByteArray* Data(const TDeclareRec* decl) { return static_cast<QByteArray*>(decl->PluginData); }

    bool NewDeclare(TDeclareRec* decl) override;
    std::int32_t CloseDeclare(TDeclareRec* decl) override;
    std::int32_t LoadFromStream(TDeclareRec* decl, QIODevice* stream) override;
    std::int32_t SaveToStream(TDeclareRec* decl, QIODevice* stream) override;
};

// A taxpayer kind with a code and a name.
class TTestTaxpayerKind : public TQvInterfacedObject, public IQvTaxpayerKind {
public:
    TTestTaxpayerKind(QString code, QString name) : m_code(std::move(code)), m_name(std::move(name)) {}
    QString GetCode() override { return m_code; }
    QString GetName() override { return m_name; }
    QIcon GetIcon() override { return QIcon(); }
    QIcon GetTaxpayerIcon() override { return QIcon(); }
    void InitParams(IQvParams*) override {}

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    QString m_code;
    QString m_name;
};

// The registered taxpayer kinds handed out by the framer.
class TTestTaxpayerKinds : public TQvInterfacedObject, public IQvTaxpayerKinds {
public:
    QList<IQvTaxpayerKind*> Kinds;
    IQvTaxpayerKind* GetItem(std::int32_t index) override { return Kinds.value(index); }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(Kinds.size()); }
    IQvTaxpayerKind* FindKind(const QString& code) override;

protected:
    void* FindInterface(const QUuid& iid) override;
};

// The database and store modules of a program folder on a data folder of their own: the
// database module makes its tables there, and the store is the process's one store.
class TStoreSession {
public:
    // Kind codes: Annual and Quarterly are registered, Unregistered is not.
    static constexpr std::int32_t Annual = 3001;
    static constexpr std::int32_t Quarterly = 3002;
    static constexpr std::int32_t Unregistered = 9999;

    // dataFolder empty: a fresh temporary one. Without withStore only the database is opened
    // (the process has one store, which another session may hold).
    explicit TStoreSession(const QString& programFolder, const QString& dataFolder = QString(),
                           bool withStore = true);
    ~TStoreSession();
    TStoreSession(const TStoreSession&) = delete;
    TStoreSession& operator=(const TStoreSession&) = delete;

    bool IsReady() const { return Store && Db().isOpen(); }
    QString DataFolder() const { return m_dataFolder; }
    QSqlDatabase Db() const;
    // Frees the store and makes a new one that loads the register again; the result of Open.
    std::int32_t Reopen();
    // A new taxpayer record with a parameter set holding paramBytes (not yet in the store).
    static TTaxpayerRec* NewTaxpayer(const QString& nid, const QString& kind, const QString& name,
                                     const QByteArray& paramBytes = QByteArray());
    // Frees a record the store did not take over.
    static void FreeTaxpayer(TTaxpayerRec* taxpayer);

    TTestFramer Framer;
    TTestDeclares Declares;
    TTestDeclare AnnualKind{Annual, QStringLiteral("测试年报")};
    TTestDeclare QuarterlyKind{Quarterly, QStringLiteral("测试季报")};
    // Taxpayer kinds "QY" and "GT" are registered.
    TTestTaxpayerKind CompanyKind{QStringLiteral("QY"), QStringLiteral("企业纳税人")};
    TTestTaxpayerKind PersonKind{QStringLiteral("GT"), QStringLiteral("个体纳税人")};
    TTestTaxpayerKinds TaxpayerKinds;
    IQvDatabase* Database = nullptr;
    IQvTaxpayers* Store = nullptr;

private:
    TQvlGetTaxpayers m_getTaxpayers = nullptr;
    QTemporaryDir m_tempData;
    QString m_dataFolder;
    QByteArray m_oldData;
};

// The program folder of the tests: the database and store modules, made once per process and
// removed when it ends (the modules stay loaded until then).
inline const TTestProgramFolder& StoreProgramFolder()
{
    static TTestProgramFolder folder;
    static const bool filled = [] {
        folder.AddModule(QStringLiteral("qvdbc"));
        folder.AddModule(QStringLiteral("payerdesk"));
        return true;
    }();
    (void)filled;
    return folder;
}
