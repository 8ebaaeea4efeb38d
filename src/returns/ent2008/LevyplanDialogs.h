// The dialogs of the 2008 declaration: the confirmation of taxpayer id and tax authority shown
// when a declaration is created, the declaration properties and the choice of ledger schedules.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

struct TDeclareRec;
struct TQvReportData;
class QButtonGroup;
class QDialogButtonBox;
class QGroupBox;
class QWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TInvestorAreaField;

// True when closed with OK (the declaration is then flagged as modified).
bool ShowDeclareDetail(TDeclareRec* decl);
// Creates one instance of each ticked ledger schedule; the last one made, null when cancelled.
TQvReportData* ShowNewBA(TQvReportData* data);

class TfrmDeclareDetail : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    // Applies the dialog to the declaration (what OK does once the checks pass).
    void Apply();
    // The checks of OK: an empty text when the dialog may close.
    QString CheckBeforeClose() const;

    QSpinBox* edtReportYear = nullptr;
    QDateEdit* edtBegindate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QLineEdit* edtDeclareDate = nullptr;
    QLineEdit* edtAllowDate = nullptr;
    QButtonGroup* rgiEnterpriseType = nullptr;
    QButtonGroup* rgiACollectType = nullptr;
    QButtonGroup* rgiBCollectType = nullptr;
    QButtonGroup* rgiSummarize = nullptr;
    QButtonGroup* rgiDeclareStatus = nullptr;
    QCheckBox* ckAccRep = nullptr;
    QCheckBox* ckFinRep = nullptr;
    QLineEdit* edtAreaCode = nullptr;
    QPushButton* btnAreaCode = nullptr;  // the button of the button edit: opens the country picker
    QComboBox* edtGat = nullptr;
    QCheckBox* rdRepDateSet = nullptr;
    QDateEdit* rdRepDate = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lbl14 = nullptr;
    QPushButton* btnOK = nullptr;

    void accept() override;

private:
    void FillFromDeclare();
    void UpdateControls();
    void YearChanged();

    TDeclareRec* m_decl;
    TInvestorAreaField* m_area = nullptr;
};
