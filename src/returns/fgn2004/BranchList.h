// The branch list of a consolidated return ("分支机构情况列表"): the head office and every
// branch, one establishment schedule each, with their registration details, rate settings and
// profit histories. The dialog edits copies of the schedules; only OK puts them into the
// declaration, passes the head office's rate setting to the enterprise page and has the
// schedules, the page and the summary by rate compute again. The profit history of the shown
// establishment is edited on the history editor, years from its opening year to the year before
// the report year (the record of the report year follows the schedule's own lines).
#pragma once

#include "FgnCommon.h"
#include "HistoryEditor.h"
#include "QvlIntf.h"

#include <QDate>
#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabBar;

namespace Fgn2004 {

struct TBranchProfitYear;

// The Selected value of a new establishment.
inline constexpr char16_t NewBranchKey[] = u"*|New";

// Opens the list for `data` (an establishment schedule, whose tab is selected, or the enterprise
// information); `addNew` starts a new establishment. True when the user accepted: the
// declaration then holds the dialog's establishments after its other reports, and *chosen (when
// given) the one to show: the schedule the list was opened for, with `addNew` the new one, none
// when it was opened for the enterprise information.
bool ShowBranchList(TQvReportData* data, bool addNew, TQvReportData** chosen = nullptr);

class TfrmBranch : public THistoryEditor {
public:
    TfrmBranch(QWidget* owner, const QString& selected, TQvReportData* info);
    ~TfrmBranch() override;

    // The working copies, one per tab.
    const QList<TQvReportData*>& Records() const { return m_records; }
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void FillList() override;
    QString EntryKey() const override;
    QString EntryProblem() const override;
    bool EntryDiffers(const QTreeWidgetItem* row) const override;
    void TakeRow(const QTreeWidgetItem* row) override;
    void StoreEntry() override;
    void DeleteRow(const QString& key) override;
    void Commit() override;

private:
    bool IsHeadOffice(const TQvReportData* record) const;
    void RebuildTabs();
    void TabChanged(int index);
    void ShowBranch();
    void ShowRateInfo();
    void EditRates();
    bool ValidateBranch();
    bool StoreBranch();
    void NewBranch();
    void DeleteBranch();
    void PickTradeCode();
    // The opening year of the opening date: the first year the history takes. Without a date
    // the history takes the years from NoOpeningYear, and the entry row shows no year.
    void SetFirstYear(const QDate& opening);
    // The history the current tab shows of the shown establishment, changed through `change`.
    QList<TBranchProfitYear> ShownHistory() const;
    template <class F>
    void ChangeShownHistory(F change);

    TQvReportData* m_info;
    QList<TQvReportData*> m_records;
    TQvReportData* m_current = nullptr;
    int m_currentTab = -1;
    bool m_readOnly;
    bool m_confirmed;
    int m_year;
    bool m_rateSet = false;
    TRateSetting m_rate;  // the shown establishment's; the local rates are the enterprise's

    QTabBar* m_tabs;
    QWidget* m_side;
    QWidget* m_registration;
    QPushButton* m_new;
    QPushButton* m_delete;
    QLineEdit* m_taxId;
    QLineEdit* m_manageId;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_postcode;
    QLineEdit* m_phone;
    QLineEdit* m_trade;
    QLineEdit* m_bank;
    QSpinBox* m_profitYear;
    QDateEdit* m_opening;
    QLineEdit* m_taxOffice;
    QGroupBox* m_rateBox;
    QPushButton* m_rateButton;
    QLabel* m_rateLabel;
    QSpinBox* m_entryYear;
    QDoubleSpinBox* m_entryProfit;
    QComboBox* m_entryTaxRate;
    QComboBox* m_entryLevyRate;
};

}  // namespace Fgn2004
