// The establishment schedule A1001 (总、分支机构或营业机构年度所得税情况表): one record per head
// office or branch of an enterprise that files one consolidated return. Each record holds the
// establishment's own period, its lines, its two rates (lines 23 and 24), its registration and
// rate setting and its profit history; the branch list edits the registration, the rate setting
// and the earlier years of the history, the record keeps the report year's entry of its history
// in step with lines 21 and 22. The head office's record is the one whose taxpayer id is the
// enterprise's own; it takes its registration and rates from the enterprise page and is never
// deleted. The block in the data stream: the period, the book, declared and provisional amounts
// (24 slots each), the rates, then the registration, both histories and the remark list.
#pragma once

#include "FgnCommon.h"
#include "FgnReports.h"

#include <QList>

namespace Fgn2004 {

// What the core reads of an A1001 block; zeros and empty for a block too short to hold it.
struct TBranchIdentity {
    double Start = 0;
    double End = 0;
    QString TaxpayerId;
};
TBranchIdentity ReadBranchIdentity(const QByteArray& block);
// Whether an establishment's id is what the record's 17-byte stream field keeps of the
// enterprise's longer id: the head office's record as an earlier build stored it, without the
// whole id that now follows the registration.
bool IsEnterpriseIdCut(const QString& branchId, const QString& enterpriseId);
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
// Gives an establishment's record another taxpayer id and changes nothing else of it (the head
// office takes the enterprise's, also on a return that may not be edited).
void SetBranchTaxpayerId(TQvReportData* data, const QString& id);
// Whether the record is the head office's: its taxpayer id is the enterprise's own.
bool IsHeadOfficeRecord(TQvReportData* data);
// The first record of `year` in a history; with `create` a new one (profit 0, both rates 30 %)
// is appended when there is none, else null.
TBranchProfitYear* FindProfitYear(QList<TBranchProfitYear>& history, int year, bool create);

// The rate setting of an establishment as the rate dialog edits it (its own two rates; the local
// ones 0), and taking one back (RateSet is left as it is).
TRateSetting RateSettingOf(const TBranchDetails& details);
void TakeRateSetting(TBranchDetails& details, const TRateSetting& setting);

// Sets up an establishment's record that belongs to no declaration yet (the branch list makes
// them so) as a new branch of `decl`: the declaration's period, postcode "000000", opening today,
// no rate setting and 30 % for both rates.
void InitNewBranch(TQvReportData* data, const TDeclareRec* decl);

}  // namespace Fgn2004
