// The investment composition dialog ("企业投资构成情况") of the enterprise information page: the
// list of the enterprise's investors with their regions, economic nature, certificates and
// amounts, each investor's share of the total.
#pragma once

#include "ReportEINFO.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Fgn2004 {

class TfrmEnterpriseRegDetail : public QDialog {
public:
    TfrmEnterpriseRegDetail(QWidget* parent, const QList<TOnePartner>& investors, bool readOnly);

    // The investors of the list, in its order.
    QList<TOnePartner> Investors() const;

    QTreeWidget* rpList = nullptr;
    QLineEdit* rePRegAmount = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnReset = nullptr;
    QGroupBox* gbInput = nullptr;
    QLineEdit* rePName = nullptr;
    QDoubleSpinBox* rePAmount = nullptr;
    QComboBox* rzcPEc = nullptr;
    QCheckBox* ckState = nullptr;
    QCheckBox* ckForeign = nullptr;
    QCheckBox* ckNatural = nullptr;
    QComboBox* rzcPZhengjian = nullptr;
    QLineEdit* rePZNo = nullptr;
    QLineEdit* rePCountry = nullptr;
    QPushButton* btnCountry = nullptr;
    QLineEdit* rePAddress = nullptr;
    QPushButton* btnOK = nullptr;

    void accept() override;

private:
    void UpdateControls();
    void Store();
    void SelectionChanged();
    void Delete();
    void Reset();
    void PickArea();
    QTreeWidgetItem* ItemOf(const QString& name) const;

    bool m_readOnly;
};

// Shows the dialog for the enterprise information page's instance (nothing for another report's);
// an OK while the page may be edited replaces its investors and marks the declaration modified.
// False in every case, as the declaration needs no refresh.
bool ShowEnterpriseRegDetail(TQvReportData* data);

}  // namespace Fgn2004
