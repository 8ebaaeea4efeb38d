// The enterprise information page (EINFO, id -2): the taxpayer's registration data, the
// enterprise's classification, its income-tax rates and reliefs and its investors, which every
// report of the return and the declaration itself read. Its block is the interface of the whole
// return. The page's sheet is the cover; its data are edited in dialogs: the taxpayer editor, the
// rate dialog, the investment composition dialog and the declaration's properties.
#pragma once

#include "FgnCommon.h"
#include "FgnReports.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Fgn2004 {

// One investor of the enterprise.
struct TOnePartner {
    QString Name;
    double Amount = 0;         // 投资金额, yuan
    QString EconomicNature;    // 经济性质
    QString CertificateKind;   // 证件种类
    QString CertificateNumber;
    QString AreaCode = QStringLiteral("000");  // country code
    QString PostalAddress;
    bool NaturalPerson = false;
    bool StateInvestment = false;
    bool Foreign = false;
    bool operator==(const TOnePartner&) const = default;
};

struct TRepEINFOData {
    QString TaxpayerId;  // the whole id; the stream's fixed field holds its first 17 characters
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
    QList<TOnePartner> Investors;
};

// The four rates (enterprise applicable and actual, local applicable and actual) of an
// enterprise whose rates were not set, by the area mode of its taxpayer.
std::array<double, 4> DefaultRates(std::uint8_t areaMode);
// The rate setting of a new page by the area mode: the default rates, no relief (not set).
TRateSetting DefaultRateSetting(std::uint8_t areaMode);
// The page's four rates in that order.
std::array<double, 4> RatesOf(const TRepEINFOData& info);
// The page's rate setting as the rate dialog edits it, and back (RateSet then true).
TRateSetting RateSettingOf(const TRepEINFOData& info);
void TakeRateSetting(TRepEINFOData& info, const TRateSetting& setting);

// The block of a data stream written by `version`, and back; reading stops at `end` for the
// parts that older versions lack and never reads past it.
void WriteEINFOBlock(QIODevice* stream, const TRepEINFOData& info, std::int32_t version);
void ReadEINFOBlock(QIODevice* stream, TRepEINFOData& info, std::int32_t version, qint64 end);

// The page's record of an instance; null without one.
TRepEINFOData* EINFOOf(const TQvReportData* data);

// The enterprise's four rates as the declaration's page holds them (the edition's defaults
// without a page).
std::array<double, 4> EnterpriseRates(TDeclareRec* decl);
// The one step by which the enterprise's rates reach the forms holding a copy of them as figures
// of their own (form B, AA1 and BB1; TReportEINFO::GiveRates). Whatever changes the page's rates
// (the rate settings, the properties' in-preparation mark, the head office's rates in the branch
// list) ends with it, and so does the making of a return from last year's; nothing else gives a
// form rates, so rates typed into a form stay until the enterprise's change.
void GiveEnterpriseRates(TDeclareRec* decl);

// The check messages of the page, in their order: kind, text and the declaration commands that
// go with each.
struct TEINFOCheck {
    std::uint8_t Kind;
    QString Text;
    QList<int> Commands;
};
// `areaMode` 2 (Shenzhen) makes the incompleteness doubts errors.
QList<TEINFOCheck> CheckEINFO(const TRepEINFOData& info, std::uint8_t areaMode);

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
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // Hands the rates to A15, which shows them, and the registration data, rate setting and
    // rates to the head office's establishment schedule, whose rates are the enterprise's at
    // every moment. Form B and the quarterly forms hold their rates as figures of their own, which
    // the user may type over: GiveRates gives them the page's, never a loading or a computation.
    void Recalculate(TQvReportData* data) override;
    // Gives the page's rates to the forms that hold them as figures of their own (form B, AA1 and
    // BB1: TFgnFormReport::TakePageRates); nothing on a read-only return.
    void GiveRates(TQvReportData* data);
    // The one step by which the return's taxpayer id becomes `id`, wherever the return meets the
    // register's id (opened, made from last year's, the register changed while it is open, a
    // return restored for another taxpayer): the head office's establishment schedules, known by
    // the page's id, take it with their histories, and so do the page and the declaration's
    // header, so that the head office stays the head office.
    void TakeTaxpayerId(TQvReportData* data, const QString& id);
    // After a load: a head office's schedule that an earlier build stored with the beginning of
    // the enterprise's longer id takes the whole id again, on any return (nothing else changes).
    void CompleteHeadOfficeId(TQvReportData* data);

private:
    void ConfigureRates(TQvReportData* data);
    // The establishment schedules of the head office (the enterprise's own taxpayer id).
    TReportDataList HeadOfficeRecords(TQvReportData* data);
};


}  // namespace Fgn2004
