// The declaration details dialog of the non-resident returns: year (and in the quarterly return the
// quarter) and period, collection type, deeming method, the main investor's region, the
// representative-office and consolidated flags (annual only), the filling date and, for an
// administrator, the status.
#pragma once

#include <QDialog>

struct TDeclareRec;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TInvestorAreaField;

namespace Nonres {

// Shows the dialog modally; true when closed with OK (the declaration is then marked modified).
bool EditDeclareDetail(TDeclareRec* decl);

class TfrmDeclareDetail : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    // The checks of OK: an empty text when the dialog may close.
    QString CheckBeforeClose() const;
    // Applies the dialog to the declaration (what OK does once the checks pass).
    void Apply();
    void accept() override;

    QLabel* lblInfo = nullptr;
    QSpinBox* edtReportYear = nullptr;
    QSpinBox* edtReportJ = nullptr;  // the quarter; only in the quarterly return
    QDateEdit* edtBegindate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QLineEdit* edtAreaCode = nullptr;
    QPushButton* btnAreaCode = nullptr;  // the button of the button edit: the region picker
    QComboBox* edtGat = nullptr;
    QLabel* lbl14 = nullptr;
    QButtonGroup* rgiEnterpriseType = nullptr;
    QButtonGroup* rgiBCollectType = nullptr;
    QCheckBox* ckCZDB = nullptr;
    QCheckBox* ckHZNS = nullptr;
    QCheckBox* rdRepDateSet = nullptr;
    QDateEdit* rdRepDate = nullptr;
    QLineEdit* edtDeclareDate = nullptr;
    QLineEdit* edtAllowDate = nullptr;
    QButtonGroup* rgiDeclareStatus = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void FillFromDeclare();
    void UpdateControls();
    void YearChanged();

    TDeclareRec* m_decl;
    bool m_quarterly = false;
    TInvestorAreaField* m_area = nullptr;
};

}  // namespace Nonres
