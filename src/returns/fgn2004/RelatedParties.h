// The related-party block kept by the hidden report A1300, the related-party information dialog
// that is the only place where the user edits it, and the relationship form A1301 that shows it.
#pragma once

#include "FgnReports.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

struct TQvReportData;
class TF1Book;

namespace Fgn2004 {

enum TRelTradeFlag : std::uint16_t { RelInflow = 1, RelForeign = 2, RelOwnership = 4 };

struct TRelTrade {
    std::uint16_t Kind = 0;  // 1 goods, 2 services, 3 financing, 4 guarantee, 5 tangible, 6 intangible, 7 other
    std::uint16_t Flags = 0;
    double Amount = 0;
    double Fee = 0;
    QString Content;
};

struct TRelEnterprise {
    QString Name;
    QString Address;
    QString MainBusiness;
    QString Manager;
    QString Phone;
    QString AreaCode;
    QString Relations;  // eight '0'/'1', relation types A to H
    double Capital = 0;
    QList<TRelTrade> Trades;
};

struct TRepA1300Data {
    std::array<double, 28> NonRelated{};
    QList<TRelEnterprise> Enterprises;
};

QByteArray SaveA1300Block(const TRepA1300Data& block);
// A damaged or truncated block yields what was read whole: the figures when all 28 are there,
// each enterprise whose own fields are whole, with its trades that are whole. No count read from
// the block makes the reader go past it.
TRepA1300Data LoadA1300Block(const QByteArray& bytes);

// The declaration's related-party block; empty when it has no A1300 record.
TRepA1300Data ReadRelatedBlock(TQvReportData* anyData);

// The related-party information dialog for the declaration of `data`. On OK the A1300 block is
// replaced as a whole and the missing A1300 to A1307 records are created; returns the A1301
// record, or nullptr when cancelled or when the declaration may not be changed.
TQvReportData* ShowRelating(TQvReportData* data);

// A1300, the hidden owner of the block. A following year's declaration takes over the related
// enterprises, without their transactions and without the non-related totals.
class TReportA1300 : public TBlockReport {
public:
    using TBlockReport::TBlockReport;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    // An enterprise, or a non-related total.
    bool HoldsEntries(TQvReportData* data) override;
};

// A1301 to A1307, the forms that show the related-party block: shown, they offer the
// related-party information (command 17) on the report toolbar and as every cell's action. The
// user may remove them in the general edition for the years before 2007 only: later and in the
// Beijing and Shenzhen editions they belong to every return.
class TRelatedFormReport : public TRemovableReport {
public:
    using TRemovableReport::TRemovableReport;
    void ShowReport(TQvReportData* data) override;
    void ShowCellHelp(TQvReportData* data) override;
    bool MayRemove(TQvReportData* data) override;
};

// A1301, the relationships and totals.
class TReportA1301 : public TRelatedFormReport {
public:
    using TRelatedFormReport::TRelatedFormReport;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
};

// A1302 to A1307, the transactions of one kind: the trades in two lists side by side, with the
// related and non-related totals above them.
class TTradeFormReport : public TRelatedFormReport {
public:
    using TRelatedFormReport::TRelatedFormReport;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
};

// The form of report `id` (A1302 to A1307) filled from the block.
void FillTradeForm(TF1Book* book, std::int32_t id, const TRepA1300Data& block);

// A1301: one row per related enterprise from row 6, or "无关联企业数据申报" when there is none.
void FillRelationForm(TF1Book* book, const TRepA1300Data& block);

}  // namespace Fgn2004
