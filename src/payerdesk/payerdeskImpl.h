// The taxpayer store: the register of taxpayers and their declarations, kept in QVT_NSR and
// QVT_SBB of the database and held in memory as taxpayer and declaration records.
#pragma once

#include "QvlObj.h"

#include <memory>
#include <vector>

class TRegisterTables;
struct TDeclareRow;

// Fills a declaration record's stored values (ids, times, period, flags, caption, hint) from its row.
void FillDeclareRecord(TDeclareRec& decl, const TDeclareRow& row, const QUuid& did);

// AddTaxpayer's answer for a record it did not take over (its NID is taken, or the row could
// not be written): negative, as the host takes every non-negative answer for acceptance.
inline constexpr std::int32_t QvTaxpayerRefused = -1;

class TQvTaxpayers : public TQvInterfacedObject, public IQvTaxpayers {
public:
    explicit TQvTaxpayers(IQvFramer* framer);
    ~TQvTaxpayers() override;

    // The one store of the process; null until the first QvlGetTaxpayers and after it is freed.
    static TQvTaxpayers* Instance();

    IQvFramer* GetFramer() override;
    void SetFramer(IQvFramer* framer) override;
    std::int32_t Open() override;
    std::int32_t Clear() override;
    std::int32_t AddTaxpayer(TTaxpayerRec* taxpayer) override;
    std::int32_t UpdateTaxpayer(TTaxpayerRec* taxpayer) override;
    std::int32_t DeleteTaxpayer(TTaxpayerRec* taxpayer) override;
    std::int32_t LoadDeclarations(TTaxpayerRec* taxpayer, bool withData) override;
    std::int32_t UnloadDeclarations(TTaxpayerRec* taxpayer) override;
    TDeclareRec* NewDeclaration(TTaxpayerRec* taxpayer, IQvDeclare* declare) override;
    std::int32_t FreeDeclaration(TDeclareRec* decl) override;
    std::int32_t LoadDeclarationData(TDeclareRec* decl) override;
    std::int32_t SaveDeclaration(TDeclareRec* decl) override;
    std::int32_t DeleteDeclaration(TDeclareRec* decl) override;
    std::int32_t Restore(const QVariant& source) override;
    std::int32_t Backup(const QVariant& selector) override;
    std::int32_t GetCount() override;
    TTaxpayerRec* GetItem(std::int32_t index) override;

    // The tables on the framer's database connection (closed when there is none).
    TRegisterTables Tables() const;
    // The loaded taxpayer with this register id; null when none.
    TTaxpayerRec* FindByNid(const QString& nid) const;
    // Takes over a record whose row the caller has written already.
    void Adopt(TTaxpayerRec* taxpayer);
    // Keeps a declaration record that left its taxpayer's list until the store is freed: windows
    // that still show it (the declaration list behind a restore) never see it freed.
    void Retire(TDeclareRec* decl);

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    bool WriteDeclarationRow(TDeclareRec* decl);
    void FreeTaxpayer(TTaxpayerRec* taxpayer);

    IQvFramer* m_framer;
    std::vector<std::unique_ptr<TTaxpayerRec>> m_taxpayers;
    std::vector<std::unique_ptr<TDeclareRec>> m_retired;
};
