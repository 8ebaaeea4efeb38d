// The purchase and sales table ACC03 and the services table ACC04 of the related-party report set
// share one shape: fourteen amounts in two halves of seven (ACC03 adds four export amounts), and
// four sections of foreign counterparties (related and non-related on two sides), each line with
// its country kept by code, its amount, the pricing method of a related line and a remark. What
// their descriptions cannot say is here, once: the country typed or picked (China not offered),
// the related party picked from the relations table, the pricing method picked or chosen from the
// cell's drop-down, the check that a side's counterparties do not exceed its total, and the body.
#pragma once

#include "UnitFormReport.h"

// What tells the two tables apart.
struct TTradeTableTraits {
    const char* Summary;         // the body's element of the two halves
    const char* Halves[2];       // their elements: the D column's items, the H column's
    const char* Leaves[2][7];    // the items' elements in each half
    const char* Sides[2];        // the elements of the counterparties of sections 1, 2 and 3, 4
    const char16_t* Errors[2];   // the counterparties of a side exceed its total
    int SideTotals[2];           // the half (0: D, 1: H) whose first item is each side's total
};

class TTradeReport : public TFormReport {
public:
    TTradeReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form, const TTradeTableTraits& traits);

    // Item 1 .. 14 (ACC03 also 15 .. 18) as an amount; any other Col gives 0.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

protected:
    QString ShownText(int column, const QString& stored) const override;
    QString StoredText(int column, const QString& shown) const override;
    // What a table writes between the halves and the counterparties.
    virtual void WriteMoreXml(TQvReportData* data, _xmlNode* node) {}
    // The amount of an item of the fixed part.
    TFormCurrency Item(const TQvReportData* data, int item) const;

private:
    // The book when the current cell of the shown instance is in `column` of a counterparty row
    // (of a related section when `related`); null otherwise.
    TF1Book* PartyCellBook(TQvReportData* data, int column, bool related) const;

    const TTradeTableTraits& m_traits;
    int m_country = -1;  // form columns of the country, the amount, the method and the name
    int m_amount = -1;
    int m_method = -1;
    int m_name = -1;
    int m_remark = -1;
};

class TReportACC03 : public TTradeReport {
public:
    TReportACC03(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

protected:
    void WriteMoreXml(TQvReportData* data, _xmlNode* node) override;
};

class TReportACC04 : public TTradeReport {
public:
    TReportACC04(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);
};
