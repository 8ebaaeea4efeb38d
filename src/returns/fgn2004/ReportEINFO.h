// The enterprise information page (EINFO, id -2): the taxpayer's registration data that every
// report of the return and the declaration itself read. Its block is the interface of the
// whole return; the page's dialogs and checks come with the schedules.
#pragma once

#include "FgnReports.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace Fgn2004 {

struct TRepEINFOData {
    QString TaxpayerId;
    QString CollectionCode;
    QString ArchiveCode = QStringLiteral("0000000000");
    QString EnterpriseName;
    QString Address;
    QString PostCode = QStringLiteral("000000");
    QString Phone;
    QString LegalRep, LegalRepPhone, LegalRepMail;
    QString FinanceChief, FinanceChiefPhone, FinanceChiefMail;
    QString EconomicType;
    QString TradeCode;
    QString BankAccount;
    QString EnterpriseType = QStringLiteral("A");
    QString RateCode = QStringLiteral("000");
    QString ReductionCode = QStringLiteral("00");
    QString ApprovalText;
    QString AreaCode;
    double RegisterDate = 0;
    double OpeningDate = 0;
    double RegisteredCapital = 0;
    double TaxRate = 0.30;
    double ActualTaxRate = 0.30;
    double LocalTaxRate = 0.03;
    double ActualLocalTaxRate = 0.03;
    std::uint16_t ProfitYear = 0;
    std::uint16_t Year = 0;
    std::uint16_t Reserved = 0;
    std::int32_t Employees = 0;
    QString ReductionYear = QStringLiteral("0");
    std::uint8_t ReductionType = 0;
    std::uint8_t PreparationState = 0;
    std::uint8_t BCollectMethod = 0;
    bool Summarized = false;
    bool RateSet = false;
    bool IsBranch = false;
    bool RepOffice = false;
    std::int32_t ForeignEmployees = 0;
    QString OperatingPeriod;
    bool Converted = false;
    std::uint16_t ConvertYear = 0;
    QString FilerName, FilerPhone, FilerMail;
    std::uint8_t ListingKind = 0;
    QString ApprovingAuthority, ApprovalNumber, BusinessScope, AccountingSystem;
    bool NonIndependent = false;
    double ReservedAmount = 0;
    QByteArray Investors;  // the investor list as stored (count of bytes, then the records)
};

// The four rates (enterprise applicable and actual, local applicable and actual) of an
// enterprise whose rates were not set, by the area mode of its taxpayer.
std::array<double, 4> DefaultRates(std::uint8_t areaMode);
// The page's four rates in that order.
std::array<double, 4> RatesOf(const TRepEINFOData& info);

// The block of a data stream written by `version`, and back; reading stops at `end` for the
// parts that older versions lack.
void WriteEINFOBlock(QIODevice* stream, const TRepEINFOData& info, std::int32_t version);
void ReadEINFOBlock(QIODevice* stream, TRepEINFOData& info, std::int32_t version, qint64 end);

// The page's record of an instance; null without one.
TRepEINFOData* EINFOOf(const TQvReportData* data);

class TReportEINFO : public TCustomReport {
public:
    explicit TReportEINFO(IQvReports* reports);
    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
};

}  // namespace Fgn2004
