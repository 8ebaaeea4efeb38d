/*
 * Holds the register as taxpayer records owned by the store, each with an optional list of
 * declaration records, and carries changes to the database through tables obtained anew for each
 * operation. Open reads the taxpayers alone; a taxpayer's declarations follow through
 * LoadDeclarations, and their data with them or later through LoadDeclarationData. The declaration
 * kind behind each record reads and writes that data and is told when the record closes. Changes
 * go to the table first and to the lists in memory after that.
 */
#include "payerdeskImpl.h"

#include "IEWizard.h"
#include "QvConst.h"
#include "QvDate.h"
#include "RegisterTables.h"
#include "StoredParams.h"

#include <QBuffer>
#include <algorithm>

namespace {

// Set by the constructor and cleared by the destructor; it does not own the store.
TQvTaxpayers* g_store = nullptr;

// A new declaration record of a kind, before its own values are filled in.
TDeclareRec* NewDeclareRecord(TTaxpayerRec* taxpayer, IQvDeclare* declare)
{
    auto* decl = new TDeclareRec;
    decl->Taxpayer = taxpayer;
    decl->Declare = declare;
    decl->Caption = QStringLiteral("新申报 ") + declare->GetName();
    return decl;
}

TDeclareRow RowOfRecord(const TDeclareRec& decl)
{
    TDeclareRow row;
    // BID holds the kind's code, by which LoadDeclarations finds the kind again. DS is left unset
    // here, since WriteDeclarationRow fills it only for a record with data. Taxpayer and Declare
    // must not be null.
    row.DID = GuidToRegistryString(decl.DID);
    row.BID = decl.Declare->GetCode();
    row.TPID = decl.Taxpayer->NID;
    row.CT = decl.CT;
    row.LT = decl.LT;
    row.DT = decl.DT;
    row.AT = decl.AT;
    row.SB = decl.SB;
    row.SE = decl.SE;
    row.ST = decl.ST;
    row.FLAGS = decl.Flags;
    row.CAPTION = decl.Caption;
    row.HINT = decl.Hint;
    return row;
}

// The parameter set's bytes; nothing when the set does not write itself.
std::optional<QByteArray> ParamsBytes(IQvParams* params)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A missing set gives empty bytes, not nullopt, so callers can tell a record without
    // parameters from a set that failed to write.
    if (params && !params->SaveToStream(&buffer))
        return std::nullopt;
    return buffer.data();
}

void ReadDeclareData(TDeclareRec* decl, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    decl->Declare->LoadFromStream(decl, &buffer);
}

}  // namespace

void FillDeclareRecord(TDeclareRec& decl, const TDeclareRow& row, const QUuid& did)
{
    // The id comes in already parsed, so a caller can turn down a bad one before making a record.
    // Taxpayer and Declare are not touched; NewDeclareRecord sets them.
    decl.DID = did;
    decl.CT = row.CT;
    decl.LT = row.LT;
    decl.DT = row.DT;
    decl.AT = row.AT;
    decl.ST = row.ST;
    decl.SB = row.SB;
    decl.SE = row.SE;
    decl.Flags = row.FLAGS;
    decl.Caption = row.CAPTION;
    decl.Hint = row.HINT;
}

TQvTaxpayers::TQvTaxpayers(IQvFramer* framer) : m_framer(framer) { g_store = this; }

TQvTaxpayers::~TQvTaxpayers()
{
    // The records are closed while Instance() still answers with this store. Retired records go
    // later, with the member that holds them, and get no CloseDeclare call.
    Clear();
    // If another store was constructed since, the pointer is that store's and must stay.
    if (g_store == this)
        g_store = nullptr;
}

TQvTaxpayers* TQvTaxpayers::Instance() { return g_store; }

void* TQvTaxpayers::FindInterface(const QUuid& iid)
{
    if (iid == IQvTaxpayers::IID)
        return static_cast<IQvTaxpayers*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

TRegisterTables TQvTaxpayers::Tables() const
{
    IQvDatabase* database = m_framer ? m_framer->GetDatabase() : nullptr;
    if (!database)
        return TRegisterTables(QSqlDatabase());
    // The false keeps Qt from opening a closed connection here, which is why callers test IsOpen()
    // before they use the tables.
    return TRegisterTables(QSqlDatabase::database(database->GetConnection(), false));
}

IQvFramer* TQvTaxpayers::GetFramer() { return m_framer; }

void TQvTaxpayers::SetFramer(IQvFramer* framer) { m_framer = framer; }

std::int32_t TQvTaxpayers::Open()
{
    // All records are freed first, so pointers to taxpayers or declarations taken before Open are
    // dead afterwards, even when the reading then fails.
    Clear();
    try {
        TRegisterTables tables = Tables();
        if (!tables.IsOpen())
            return 1;
        const auto rows = tables.ReadTaxpayers();
        if (!rows)
            return 1;
        m_taxpayers.reserve(rows->size());
        for (const TTaxpayerRow& row : *rows) {
            auto taxpayer = std::make_unique<TTaxpayerRec>();
            taxpayer->NID = row.NID;
            taxpayer->NSRSBH = row.NSRSBH;
            taxpayer->NSRMC = row.NSRMC;
            taxpayer->NSRXZ = row.NSRXZ;
            taxpayer->Params = new TStoredParams(m_framer, row.NSRXX);
            m_taxpayers.push_back(std::move(taxpayer));
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

std::int32_t TQvTaxpayers::Clear()
{
    while (!m_taxpayers.empty()) {
        // The record leaves the vector before it is freed, so code called while its declarations
        // close cannot find it in the store, and the vector does not delete it a second time.
        TTaxpayerRec* taxpayer = m_taxpayers.back().release();
        m_taxpayers.pop_back();
        FreeTaxpayer(taxpayer);
    }
    return 0;
}

void TQvTaxpayers::FreeTaxpayer(TTaxpayerRec* taxpayer)
{
    // The set is freed and the pointer nulled before the declarations are closed, so a
    // CloseDeclare that looks at Params finds null and not a freed set. The record must already be
    // out of m_taxpayers.
    if (taxpayer->Params)
        taxpayer->Params->Free();
    taxpayer->Params = nullptr;
    UnloadDeclarations(taxpayer);
    delete taxpayer;
}

std::int32_t TQvTaxpayers::AddTaxpayer(TTaxpayerRec* taxpayer)
{
    // Ownership passes to the store only at the end, once the row is written. After any refusal
    // the record still belongs to the caller.
    if (!taxpayer || taxpayer->NID.isEmpty())
        return QvTaxpayerRefused;
    const auto params = ParamsBytes(taxpayer->Params);
    if (!params)
        return QvTaxpayerRefused;
    const TTaxpayerRow row{taxpayer->NID, taxpayer->NSRSBH, taxpayer->NSRMC, taxpayer->NSRXZ, *params};
    TRegisterTables tables = Tables();
    if (!tables.IsOpen() || tables.InsertTaxpayer(row) != TWriteResult::Done)
        return QvTaxpayerRefused;
    m_taxpayers.emplace_back(taxpayer);
    return 0;
}

std::int32_t TQvTaxpayers::UpdateTaxpayer(TTaxpayerRec* taxpayer)
{
    if (!taxpayer)
        return 1;
    const auto params = ParamsBytes(taxpayer->Params);
    if (!params)
        return 1;
    const TTaxpayerRow row{taxpayer->NID, taxpayer->NSRSBH, taxpayer->NSRMC, QString(), *params};
    TRegisterTables tables = Tables();
    if (!tables.IsOpen())
        return 1;
    // The flag says whether the parameter bytes come from a real set: a record without one passes
    // empty bytes and false.
    return tables.UpdateTaxpayer(row, taxpayer->Params != nullptr) == TWriteResult::Done ? 0 : 1;
}

std::int32_t TQvTaxpayers::DeleteTaxpayer(TTaxpayerRec* taxpayer)
{
    if (!taxpayer)
        return 1;
    // The row goes first, so a failed delete leaves the record and its declarations in memory as
    // they were.
    TRegisterTables tables = Tables();
    if (!tables.IsOpen() || !tables.DeleteTaxpayer(taxpayer->NID))
        return 1;
    const auto owned = std::find_if(m_taxpayers.begin(), m_taxpayers.end(),
                                    [taxpayer](const auto& item) { return item.get() == taxpayer; });
    // A record the store does not hold is left to its caller; only its row is gone.
    if (owned == m_taxpayers.end())
        return 0;
    // Released before the erase, which would otherwise destroy the record while its declarations
    // still have to be closed.
    owned->release();
    m_taxpayers.erase(owned);
    if (taxpayer->Declarations) {
        // FreeDeclaration takes the record out of this list, which is what ends the loop. Params
        // still exists at this point, whereas FreeTaxpayer frees it before closing declarations.
        while (!taxpayer->Declarations->isEmpty())
            FreeDeclaration(taxpayer->Declarations->last());
    }
    FreeTaxpayer(taxpayer);
    return 0;
}

std::int32_t TQvTaxpayers::LoadDeclarations(TTaxpayerRec* taxpayer, bool withData)
{
    // A list that exists counts as loaded and is refused, so records in use are not replaced.
    // Reading again takes an UnloadDeclarations first.
    if (!taxpayer || taxpayer->Declarations)
        return 1;
    TRegisterTables tables = Tables();
    if (!tables.IsOpen())
        return 1;
    const auto rows = tables.ReadDeclarations(taxpayer->NID, withData);
    if (!rows)
        return 1;
    // Made only after the rows were read, so a failed read leaves it null and can be tried again.
    // A taxpayer without rows gets an empty list and counts as loaded.
    taxpayer->Declarations = std::make_unique<QList<TDeclareRec*>>();
    // The user's rights on the taxpayer come with its declarations, whoever reads them first (the
    // taxpayer list, a restore placing its declarations, the previous version's import checking
    // what it imported), so that no declaration is read or opened under rights never applied.
    if (IQvUser* user = m_framer->GetUser())
        user->ApplyPermits(taxpayer, 0);
    IQvDeclares* declares = m_framer->GetDeclares();
    for (const TDeclareRow& row : *rows) {
        IQvDeclare* declare = declares ? declares->FindByID(row.BID) : nullptr;
        const QUuid did = QUuid::fromString(row.DID);
        // A row of a kind that is not installed, or one without a usable id, stays in the table.
        if (!declare || did.isNull())
            continue;
        TDeclareRec* decl = NewDeclareRecord(taxpayer, declare);
        FillDeclareRecord(*decl, row, did);
        // Appended before its data is read, so the list already holds the record if the reading
        // throws.
        taxpayer->Declarations->append(decl);
        if (withData)
            ReadDeclareData(decl, row.DS);
    }
    return 0;
}

std::int32_t TQvTaxpayers::UnloadDeclarations(TTaxpayerRec* taxpayer)
{
    if (taxpayer && taxpayer->Declarations) {
        while (!taxpayer->Declarations->isEmpty())
            FreeDeclaration(taxpayer->Declarations->first());
        taxpayer->Declarations.reset();
    }
    return 1;
}

TDeclareRec* TQvTaxpayers::NewDeclaration(TTaxpayerRec* taxpayer, IQvDeclare* declare)
{
    if (!taxpayer || !declare || !Tables().IsOpen())
        return nullptr;
    // The stored declarations are loaded first: a list holding just the new record would pass for
    // loaded and hide the rows in the table.
    if (!taxpayer->Declarations && LoadDeclarations(taxpayer, false) != 0)
        return nullptr;
    TDeclareRec* decl = NewDeclareRecord(taxpayer, declare);
    decl->DID = QUuid::createUuid();
    // The kind prepares the record before its row is written. If either step fails, the record is
    // closed and freed; it is not in the list yet, so there is nothing to take out.
    if (!declare->NewDeclare(decl) || !WriteDeclarationRow(decl)) {
        FreeDeclaration(decl);
        return nullptr;
    }
    taxpayer->Declarations->append(decl);
    return decl;
}

std::int32_t TQvTaxpayers::FreeDeclaration(TDeclareRec* decl)
{
    if (!decl)
        return 1;
    // The order matters: the record leaves the list, its kind closes it, and only then is it
    // deleted. The row in the table is not touched.
    if (decl->Taxpayer && decl->Taxpayer->Declarations)
        decl->Taxpayer->Declarations->removeOne(decl);
    if (decl->Declare)
        decl->Declare->CloseDeclare(decl);
    delete decl;
    return 0;
}

std::int32_t TQvTaxpayers::LoadDeclarationData(TDeclareRec* decl)
{
    if (!decl || !decl->Declare)
        return 1;
    TRegisterTables tables = Tables();
    if (!tables.IsOpen())
        return 1;
    const auto data = tables.ReadDeclarationData(GuidToRegistryString(decl->DID));
    if (!data)
        return 1;
    ReadDeclareData(decl, *data);
    return 0;
}

bool TQvTaxpayers::WriteDeclarationRow(TDeclareRec* decl)
{
    if (!decl->Declare || !decl->Taxpayer)
        return false;
    TRegisterTables tables = Tables();
    if (!tables.IsOpen())
        return false;
    TDeclareRow row = RowOfRecord(*decl);
    // Without PluginData there is nothing to save, and false tells the table that DS was not
    // filled.
    const bool withData = decl->PluginData != nullptr;
    if (withData) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        decl->Declare->SaveToStream(decl, &buffer);
        row.DS = buffer.data();
    }
    return tables.WriteDeclaration(row, withData);
}

std::int32_t TQvTaxpayers::SaveDeclaration(TDeclareRec* decl)
{
    if (!decl)
        return 1;
    const double lastChanged = decl->LT;
    try {
        // Only a declaration whose status is below QvStatusDeclared gets a new change time; from
        // that status on, saving keeps the old one.
        if ((decl->Flags & QvStatusMask) < QvStatusDeclared)
            decl->LT = NowSerial();
        if (WriteDeclarationRow(decl))
            return 0;
    } catch (...) {
    }
    // Reached when the write failed or threw: the old time is put back, as the new one was not
    // stored.
    decl->LT = lastChanged;
    return 1;
}

std::int32_t TQvTaxpayers::DeleteDeclaration(TDeclareRec* decl)
{
    if (!decl)
        return 1;
    TRegisterTables tables = Tables();
    if (!tables.IsOpen() || !tables.DeleteDeclaration(GuidToRegistryString(decl->DID)))
        return 1;
    // The record is freed here, so the caller's pointer is dead after a result of 0. After a 1 it
    // is still valid.
    FreeDeclaration(decl);
    return 0;
}

std::int32_t TQvTaxpayers::Restore(const QVariant& source)
{
    return RunWizard(m_framer, source, TWizardMode::Restore) ? 0 : 1;
}

std::int32_t TQvTaxpayers::Backup(const QVariant& selector)
{
    return RunWizard(m_framer, selector, TWizardMode::Backup) ? 0 : 1;
}

TTaxpayerRec* TQvTaxpayers::FindByNid(const QString& nid) const
{
    for (const auto& taxpayer : m_taxpayers)
        if (taxpayer->NID == nid)
            return taxpayer.get();
    return nullptr;
}

void TQvTaxpayers::Adopt(TTaxpayerRec* taxpayer) { m_taxpayers.emplace_back(taxpayer); }

// The caller must have taken the record out of its taxpayer's list; otherwise closing that list
// would delete it and m_retired would delete it again.
void TQvTaxpayers::Retire(TDeclareRec* decl) { m_retired.emplace_back(decl); }

std::int32_t TQvTaxpayers::GetCount() { return static_cast<std::int32_t>(m_taxpayers.size()); }

TTaxpayerRec* TQvTaxpayers::GetItem(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_taxpayers.size())
        return nullptr;
    return m_taxpayers[static_cast<std::size_t>(index)].get();
}

QV_EXPORT HRESULT QvlGetTaxpayers(IQvFramer* framer, IQvTaxpayers** taxpayers)
{
    if (!taxpayers)
        return E_NOINTERFACE;
    // The constructor registers the new store, so the pointer is not kept here. The framer counts
    // only when the store is created; later calls ignore it.
    if (!TQvTaxpayers::Instance())
        new TQvTaxpayers(framer);
    *taxpayers = TQvTaxpayers::Instance();
    return S_OK;
}
