// The branch list of a consolidated return ("分支机构情况列表"): the head office and every
// branch, one establishment schedule each, with their registration details and rate settings.
// The dialog edits copies of the schedules; only OK puts them into the declaration.
#pragma once

#include "QvlIntf.h"

#include <QDialog>
#include <QList>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QComboBox;
class QDoubleSpinBox;
class QTreeWidget;
class QWidget;

namespace Fgn2004 {

// The Selected value of a new establishment.
inline constexpr char16_t NewBranchKey[] = u"*|New";

// Opens the list for `data` (an establishment schedule, whose tab is selected, or the enterprise
// information); `addNew` starts a new establishment. True when the user accepted: the
// declaration then holds the dialog's establishments after its other reports and the one chosen
// (with `addNew` the new one) is shown.
bool ShowBranchList(TQvReportData* data, bool addNew);

class TfrmBranch : public QDialog {
public:
    TfrmBranch(QWidget* owner, const QString& selected, TQvReportData* info);
    ~TfrmBranch() override;

    // The working copies, one per tab.
    const QList<TQvReportData*>& Records() const { return m_records; }
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHeadOffice(const TQvReportData* record) const;
    void RebuildTabs();
    void TabChanged(int index);
    void ShowBranch();
    void ShowRateInfo();
    bool ValidateBranch();
    bool StoreBranch();
    void NewBranch();
    void DeleteBranch();
    void PickTradeCode();
    // The profit history of the shown establishment: the declared one, or in a confirmed
    // declaration on the second tab the audited one.
    bool HistoryEditable() const;
    void ShowHistory();
    void HistorySelected();
    void HistoryEntryChanged();
    void StoreHistoryYear(bool modify);
    void DeleteHistoryYear();

    TQvReportData* m_info;
    QList<TQvReportData*> m_records;
    TQvReportData* m_current = nullptr;
    int m_currentTab = -1;
    bool m_readOnly;
    bool m_confirmed;
    int m_year;
    QString m_fullRateCode;
    QString m_approvalText;
    double m_rates[4] = {};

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
    QLabel* m_rateLabel;
    QPushButton* m_ok;
    QTabBar* m_historyTabs;
    QTreeWidget* m_profits;
    QWidget* m_historyButtons;
    QWidget* m_historyEntry;
    QPushButton* m_append;
    QPushButton* m_modify;
    QPushButton* m_deleteYear;
    QSpinBox* m_entryYear;
    QDoubleSpinBox* m_entryProfit;
    QComboBox* m_entryTaxRate;
    QComboBox* m_entryLevyRate;
};

}  // namespace Fgn2004
