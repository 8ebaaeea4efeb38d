/*
 * Stands in for the program around the taxpayer store, with simple parameter sets, declarations
 * and kinds that keep their data as plain bytes. TStoreSession points the data folder variable at
 * its own folder, wires these objects into Framer, then asks the modules for the database and the
 * store. Both modules' objects are released in the destructor's body, while the members that
 * Framer points to still exist.
 */
#include "StoreKit.h"

#include "QvModules.h"

#include <QBuffer>
#include <QIODevice>
#include <QMap>

bool TTestParams::LoadFromStream(QIODevice* stream)
{
    Bytes = stream->readAll();
    return true;
}

// With FailSave set nothing reaches the stream; a short write counts as a failure too.
bool TTestParams::SaveToStream(QIODevice* stream)
{
    return !FailSave && stream->write(Bytes) == Bytes.size();
}

QByteArray SavedBytes(IQvParams* params)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return params && params->SaveToStream(&buffer) ? buffer.data() : QByteArray("(not saved)");
}

void* TTestParams::FindInterface(const QUuid& iid)
{
    // The cast picks the IQvParams part of the object, whose address can differ from this; a void*
    // could not be adjusted afterwards.
    if (iid == IQvParams::IID)
        return static_cast<IQvParams*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

bool TTestDeclare::NewDeclare(TDeclareRec* decl)
{
    if (!AcceptNew)
        return false;
    decl->CT = decl->LT = 46000.5;
    decl->ST = 46022;
    decl->SB = 45658;
    decl->SE = 46022;
    decl->Flags = QvStatusUndeclared;
    decl->Caption = QStringLiteral("2025年度 ") + Name;
    decl->PluginData = new QByteArray(NewData);
    return true;
}

// Clearing PluginData makes Data return null, and a second close then deletes nothing. The record
// itself stays with its owner.
std::int32_t TTestDeclare::CloseDeclare(TDeclareRec* decl)
{
    Closed.append(decl);
    delete Data(decl);
    decl->PluginData = nullptr;
    return 0;
}

std::int32_t TTestDeclare::LoadFromStream(TDeclareRec* decl, QIODevice* stream)
{
    ++Loads;
    delete Data(decl);
    decl->PluginData = new QByteArray(stream->readAll());
    return 0;
}

// The record's data must be loaded, since Data is dereferenced unconditionally. The result is the
// number of bytes written, or -1 on a stream error.
std::int32_t TTestDeclare::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    return static_cast<std::int32_t>(stream->write(*Data(decl)));
}

void* TTestTaxpayerKind::FindInterface(const QUuid& iid)
{
    if (iid == IQvTaxpayerKind::IID)
        return static_cast<IQvTaxpayerKind*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

IQvTaxpayerKind* TTestTaxpayerKinds::FindKind(const QString& code)
{
    for (IQvTaxpayerKind* kind : std::as_const(Kinds))
        if (kind->GetCode() == code)
            return kind;
    return nullptr;
}

void* TTestTaxpayerKinds::FindInterface(const QUuid& iid)
{
    if (iid == IQvTaxpayerKinds::IID)
        return static_cast<IQvTaxpayerKinds*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

namespace {

// Modules stay loaded for the life of the process, once per file.
HMODULE ModuleOf(const QString& folder, const char* name)
{
    static QMap<QString, HMODULE> loaded;
    const QString file = ModuleFileOf(folder, QLatin1String(name));
    // Whatever LoadModule returned is kept under the path, even a null handle, so a failed load is
    // not tried again.
    if (!loaded.contains(file))
        loaded.insert(file, LoadModule(file));
    return loaded.value(file);
}

}  // namespace

TStoreSession::TStoreSession(const QString& programFolder, const QString& dataFolder, bool withStore)
    : m_dataFolder(dataFolder.isEmpty() ? MadeFolderPath(m_tempData) : dataFolder), m_oldData(qgetenv("QVDECLARE_DATA"))
{
    // The folder is passed on only through the environment, so it has to be set before the modules
    // are called below.
    qputenv("QVDECLARE_DATA", QFile::encodeName(m_dataFolder));
    Declares.Register(&AnnualKind);
    Declares.Register(&QuarterlyKind);
    Framer.Declares = &Declares;
    TaxpayerKinds.Kinds = {&CompanyKind, &PersonKind};
    Framer.TaxpayerKinds = &TaxpayerKinds;
    Framer.ParamsFactory = [] { return new TTestParams; };
    auto getDatabase = ResolveFunction<TQvlGetDatabase>(ModuleOf(programFolder, "qvdbc"), "QvlGetDatabase");
    m_getTaxpayers = ResolveFunction<TQvlGetTaxpayers>(ModuleOf(programFolder, "payerdesk"), "QvlGetTaxpayers");
    if (!getDatabase || !m_getTaxpayers || getDatabase(&Database) != S_OK)
        return;
    // The store receives Framer in the next call, so the database must already be in it.
    Framer.Database = Database;
    if (withStore && m_getTaxpayers(&Framer, &Store) == S_OK)
        Framer.Taxpayers = Store;
}

TStoreSession::~TStoreSession()
{
    // The store goes before the database, the reverse of the order in which they were obtained.
    if (Store)
        Store->Free();
    if (Database)
        Database->Free();
    qputenv("QVDECLARE_DATA", m_oldData);
}

QSqlDatabase TStoreSession::Db() const
{
    // The false keeps Qt from opening a closed connection, so IsReady sees its real state.
    return Database ? QSqlDatabase::database(Database->GetConnection(), false) : QSqlDatabase();
}

std::int32_t TStoreSession::Reopen()
{
    // The process has one store, so the old one is freed before another is requested. Framer is
    // then pointed at the new one, as its old pointer is dead.
    Store->Free();
    Store = nullptr;
    m_getTaxpayers(&Framer, &Store);
    Framer.Taxpayers = Store;
    return Store->Open();
}

TTaxpayerRec* TStoreSession::NewTaxpayer(const QString& nid, const QString& kind, const QString& name,
                                         const QByteArray& paramBytes)
{
    auto* taxpayer = new TTaxpayerRec;
    taxpayer->NID = nid;
    // NID "A1" gives 91110000A1; NIDs that share their first ten characters get the same number.
    taxpayer->NSRSBH = QStringLiteral("91110000") + nid.left(10);
    taxpayer->NSRMC = name;
    taxpayer->NSRXZ = kind;
    taxpayer->Params = new TTestParams(paramBytes);
    return taxpayer;
}

void TStoreSession::FreeTaxpayer(TTaxpayerRec* taxpayer)
{
    if (taxpayer->Params)
        taxpayer->Params->Free();
    delete taxpayer;
}
