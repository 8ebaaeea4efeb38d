// The establishment schedule A1001 (one record per head office or branch) as the declaration core
// needs it before its schedule is built: a new record holds the block in its stored layout with
// the declaration's period and the head office's identity, and the period and the
// establishment's taxpayer id are read from a record's block (they name its filing file, and the
// head office's own record is never deleted).
#pragma once

#include "FgnReports.h"

namespace Fgn2004 {

// What the core reads of an A1001 block; zeros and empty for a block too short to hold it.
struct TBranchIdentity {
    double Start = 0;
    double End = 0;
    QString TaxpayerId;
};
TBranchIdentity ReadBranchIdentity(const QByteArray& block);
// Whether an establishment's id is the enterprise's own: the record's field keeps 17 characters,
// so the head office of an enterprise with a longer id holds its beginning.
bool IsEnterpriseId(const QString& branchId, const QString& enterpriseId);
// A block holding the period and the establishment's id and name, every amount 0.
QByteArray NewBranchBlock(double start, double end, const QString& taxpayerId, const QString& name);

// One year of an establishment's profit history.
struct TBranchProfitYear {
    std::uint16_t Year = 0;
    double Profit = 0;
    double TaxRate = 0;
    double LevyRate = 0;
    bool operator==(const TBranchProfitYear&) const = default;
};

// The establishment's registration and rate settings as the branch list edits them: its
// identity sub-block and the declared rates of lines 23 (applicable) and 24 (actual).
struct TBranchDetails {
    QString TaxpayerId;
    QString ManageCode;
    QString BranchName;
    QString Address;
    QString Postcode;
    QString Phone;
    QString TradeCode;
    double OpeningDate = 0;
    std::uint16_t ProfitYear = 0;
    QString Bank;
    QString TaxOffice;
    bool RateSet = false;
    QString RateCode = QStringLiteral("000");
    QString ReductionCode = QStringLiteral("00");
    std::uint8_t ReductionType = 0;
    QString ReductionYear = QStringLiteral("0");
    QString ApprovalText;
    double TaxRate = 0;
    double ActualTaxRate = 0;
    // The declared profit history and the tax office's audited one.
    QList<TBranchProfitYear> ProfitHistory;
    QList<TBranchProfitYear> AuditHistory;
};
// Empty details for a block too short to hold them.
TBranchDetails ReadBranchDetails(const QByteArray& block);
// The block with the details written over its rates, identity and histories; the amounts and
// remarks are kept. A block too short to hold them is returned unchanged.
QByteArray WriteBranchDetails(const QByteArray& block, const TBranchDetails& details);

// The details of an establishment's record (empty for a record of another report) and writing
// them into it (nothing for another report's); the rates go into the declared and provisional
// figures of lines 23 and 24. Other reports read an establishment through these.
TBranchDetails BranchDetailsOf(const TQvReportData* data);
void SetBranchDetails(TQvReportData* data, const TBranchDetails& details);
// The period and the taxpayer id of an establishment's record.
TBranchIdentity BranchIdentityOf(const TQvReportData* data);

class TBranchReport : public TRemovableReport {
public:
    TBranchReport(IQvReports* reports, std::int32_t code, std::uint8_t nameIndex, int deleteCommand)
        : TRemovableReport(reports, code, nameIndex, deleteCommand)
    {
    }
    void AllocData(TQvReportData* data) override;
    void PeriodChanged(TQvReportData* data) override;
    // A shown establishment offers the branch list's command 30.
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    // The head office's own record is not removed.
    bool MayRemove(TQvReportData* data) override;
};

}  // namespace Fgn2004
