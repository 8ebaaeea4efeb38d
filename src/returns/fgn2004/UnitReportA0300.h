// The management and operating expense schedule A03 (A0300): 25 expense lines on two sides,
// operating expenses (营业费用) and management expenses (管理费用), on the forms' kit. Besides its
// cells it keeps, for each side, an itemised list of the "其他" expenses (while a list has items
// their totals are line 24 of that side) and the two figures of the entertainment limit, the
// year's net sales and business income. Its dialogs (ExA0300List.h, ServeFee.h) edit them; the
// declaration's commands 33 to 35 reach them through the schedule's commands 1 to 3.
//
// Accessors: GetFloat(C, L) with C 1..3 the operating book, declared and provisional figure of
// line L (1..25), C 4..6 the management side's; L 100 the net sales and L 101 the business income
// (C 2 declared, C 3 provisional). GetText(K, L): K 1 the operating remark, K 2 the management
// remark. GetInteger(K): the items of the operating (K 0) or management (K 1) list.
#pragma once

#include <memory>

#include "FgnForms.h"

class TReportChecks;

#include <QList>
#include <QString>

namespace Fgn2004 {

// One itemised "其他" expense of a side.
struct TA0300ExSingleLine {
    QString Item;  // its name, unique within the list
    double Book = 0;
    double Declared = 0;
    double Provisional = 0;
    QString Remark;
    bool operator==(const TA0300ExSingleLine&) const = default;
};
using TA0300ExList = QList<TA0300ExSingleLine>;

// The sides of the schedule, as the dialogs and commands name them.
inline constexpr int OperatingSide = 1;
inline constexpr int ManagementSide = 2;

// The deductible entertainment expenses: 5‰ of the year's net sales up to 15 million and 3‰ of
// the rest; 10‰ of the business income up to 5 million and 5‰ of the rest.
double SalesLimit(double netSales);
double IncomeLimit(double income);

class TReportA0300 : public TFgnFormReport {
public:
    TReportA0300(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    // The itemised other expenses of a side.
    TA0300ExList OtherItems(const TQvReportData* data, int side) const;
    // Takes a side's list over from the dialog: line 24 of the side is cleared and the list
    // replaced; the caller computes.
    void TakeOtherItems(TQvReportData* data, int side, const TA0300ExList& items);
    // Stores the declared figures of the entertainment limit and computes.
    void TakeLimitFigures(TQvReportData* data, double netSales, double income);
    // The operating income schedule A01 of the instance's declaration; null without one.
    TQvReportData* IncomeSchedule(TQvReportData* data) { return Sibling(data, QStringLiteral("A0100")); }
    // The total operating income the limits rest on: A01's line 4, declared or provisional (0
    // without A01).
    double OperatingIncome(TQvReportData* data, int index);

    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // The other items of either side are typed.
    bool HoldsEntries(TQvReportData* data) override;
    void ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book) override;
    void Recalculate(TQvReportData* data) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    QString GetText(TQvReportData* data, std::int32_t kind, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t kind, std::int32_t row, const QString& text) override;
    std::int32_t GetInteger(TQvReportData* data, std::int32_t kind, std::int32_t row) override;
    void ShowReport(TQvReportData* data) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                     QString& annotation, QString& references) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

    // Opens the list of a side's other expenses; an OK computes and, with a book, shows the
    // side's new line 24.
    void EditOtherItems(TF1Book* book, TQvReportData* data, int side);

protected:
    TFgnFormData* NewFormData() const override;
    bool Computes(TQvReportData* data, const TFormCellRef& ref) override;
    void AfterCompute(TQvReportData* data) override;
    bool ComputesAfterReading() const override { return false; }

private:
    // The form's column of a side's figure (BookIndex .. RemarkIndex).
    int SideColumn(int side, int index) const { return m_columns[side - 1][index - 1]; }
    double Figure(const TQvReportData* data, int side, int index, int line) const;
    void StoreFigure(TQvReportData* data, int side, int index, int line, double value);
    // The side whose figures a sheet column of the instance's view shows, the figure in *index
    // (BookIndex, DeclaredIndex or, in the audit view, ProvisionalIndex); 0 for none.
    int SideOfSheetColumn(const TQvReportData* data, int column, int* index = nullptr) const;
    QString EntertainmentHint(TQvReportData* data, int index);
    QString OtherItemsTable(const TQvReportData* data, int side) const;
    void CheckEntertainment(TQvReportData* data, TReportChecks& checks, int index);

    int m_columns[2][4];
    // The sides whose list the key being handled has opened already (bits 1 and 2): a key that
    // edits several cells of a side's line 24 at once (Delete over a selection) opens it once.
    // Cleared once the key is done.
    std::shared_ptr<int> m_listsOpened = std::make_shared<int>(0);
};

}  // namespace Fgn2004
