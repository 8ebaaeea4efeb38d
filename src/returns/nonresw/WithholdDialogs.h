// The details dialog of the withholding report: year and period, the filling date and, for an
// administrator, the status.
#pragma once

#include <QDialog>

struct TDeclareRec;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace NonresW {

// Shows the dialog modally; true when closed with OK (the declaration is then marked modified).
bool EditWithholdDetail(TDeclareRec* decl);

class TfrmDeclareDetail : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    // Applies the dialog to the declaration (what OK does).
    void Apply();
    void accept() override;

    // The calendar closing on a date of either picker (the user's choice of a day).
    void BeginDateChosen();
    void EndDateChosen();

    QLabel* lblInfo = nullptr;
    QSpinBox* edtReportYear = nullptr;
    QDateEdit* edtBegindate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QCheckBox* rdRepDateSet = nullptr;
    QDateEdit* rdRepDate = nullptr;
    QLineEdit* edtDeclareDate = nullptr;
    QLineEdit* edtAllowDate = nullptr;
    QButtonGroup* rgiDeclareStatus = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void UpdateControls();
    void YearChanged();
    void EndDateChanged();
    void SetYear(int year);
    QDate YearEnd() const;

    TDeclareRec* m_decl;
};

}  // namespace NonresW
