// The outward investment table ACC08 of the related-party report set: one table per foreign
// enterprise the enterprise has invested in (the declaration adds and deletes them), with its
// basic data, shares, two questions, tax burden, shareholders, statements and dividends.
//
// Its grid has two row areas that grow (the share rows, which show two stored lists side by
// side, and the shareholders), and everything below each area moves with it; its stream keeps
// three lines blocks after the texts. So the table is a report class of its own on the shared
// pieces (lines blocks, the stream's texts, country and currency entry, the checks), not a form
// description.
#pragma once

#include "FormAmounts.h"
#include "UnitReports.h"

#include <QList>
#include <QString>
#include <array>

// A record of the foreign enterprise's total shares.
struct TAcc08Total {
    double Quantity = 0;
    double Start = 0;
    double End = 0;
};

// A record of the shares the enterprise holds.
struct TAcc08Held {
    QString Kind;  // one of the four share kinds, or any text the user typed
    double Start = 0;
    double End = 0;
    double Number = 0;
    double Ratio = 0;
};

// A shareholder of the foreign enterprise.
struct TAcc08Holder {
    QString Name;
    QString Area;  // area code, 3 characters
    QString TaxId;
    QString Kind;
    double Start = 0;
    double End = 0;
    double Share = 0;
};

struct TAcc08Data {
    // The enterprise's texts: name, taxpayer id, registered address, legal representative, main
    // business address, the representative's residence address, currency code, business scope.
    enum : int { Name, TaxId, Address, LegalRep, BusinessAddress, Residence, Currency, Scope, TextCount };
    std::array<QString, TextCount> Texts;
    std::array<std::uint8_t, 2> Answers{};  // 0 unanswered, 1 是, 2 否
    double Founded = 0, YearStart = 0, YearEnd = 0, Rate = 0;
    TFormCurrency Taxable = 0, TaxPaid = 0, AfterTax = 0;
    double Burden = 0;     // tax paid / taxable income, a fraction
    double Statutory = 0;  // the statutory income-tax rate
    std::array<TFormCurrency, 15> Income{};
    std::array<TFormCurrency, 19> Balance{};
    TFormCurrency DividendsDue = 0, DividendsPaid = 0;
    double DividendRatio = 0;  // paid / due, a fraction
    QList<TAcc08Total> Totals;
    QList<TAcc08Held> Held;
    QList<TAcc08Holder> Holders;
    // Rows of the share and the shareholder areas in the open book (working values).
    int ShareRows = 3;
    int HolderRows = 5;
};

class TReportACC08 : public TBlockDataReport<TAcc08Data, TCustomRowResizeReport> {
public:
    TReportACC08(IQvReports* reports, int index);

    // The block of an instance of this report; null for another report's.
    TAcc08Data* TableData(const TQvReportData* data) const;

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void Recalculate(TQvReportData* data) override;
    void InsertRow(TQvReportData* data, TF1Book* book) override;
    void DeleteRow(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

    // The table's name after its enterprise.
    static QString TableName(const TAcc08Data& table);
    // The number of a share kind's text (1 .. 4), 0 for any other text.
    static int ShareKind(const QString& text);

private:
    // The area of a sheet row: 1 share rows, 2 shareholder rows, 0 neither; *first its first row.
    static int AreaOf(const TAcc08Data& table, int row, int* first = nullptr);
    // One more row in an area, after its first (its contents are not moved).
    static void AddAreaRow(TAcc08Data& t, TF1Book* book, int area);
    static bool IsQuestionRow(const TAcc08Data& table, int row);
    // The book of the shown instance while it may be edited.
    TF1Book* EditBook(TQvReportData* data) const;
};
