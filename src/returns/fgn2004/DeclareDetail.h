// The properties dialog of a declaration of the 2004 return ("申报报表属性"): its year and
// period, the enterprise's collection type and B-type assessment method, consolidation with
// branches, branch and representative-office status, the foreign-capital area, the first
// profit-making year, a conversion from a domestic enterprise, the stock listing, the number of
// the declaration among several of the year and, for administrators, the declaration status.
#pragma once

#include "QvlIntf.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TInvestorAreaField;

namespace Fgn2004 {

struct TRepEINFOData;

class TfrmDeclareDetail : public QDialog {
public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    QSpinBox* edtReportYear = nullptr;
    QDateEdit* edtBegindate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QLineEdit* edtDeclareDate = nullptr;
    QLineEdit* edtAllowDate = nullptr;
    QButtonGroup* rgiEnterpriseType = nullptr;
    QButtonGroup* rgiBCollectType = nullptr;
    QCheckBox* ckSummarize = nullptr;
    QCheckBox* ckParted = nullptr;
    QCheckBox* ckOffice = nullptr;
    QCheckBox* ckProgress = nullptr;
    QCheckBox* ckEntConvert = nullptr;
    QSpinBox* edtConvertYear = nullptr;
    QSpinBox* edtProfitYear = nullptr;
    QLineEdit* edtAreaCode = nullptr;
    QButtonGroup* rgiMarket = nullptr;
    QCheckBox* ckMult = nullptr;
    QSpinBox* edtMult = nullptr;
    QButtonGroup* rgiDeclareStatus = nullptr;
    QPushButton* btnOK = nullptr;

    void accept() override;

private:
    void LoadValues();
    void UpdateControls();
    void YearChanged();
    void Apply();
    // A new type, consolidation or year that removes reports holding what the user entered
    // names them and asks first: false (the dialog stays, nothing changed) when not confirmed.
    bool RemovalConfirmed();
    // A year and number that another return of the taxpayer has (NumbersOfYear), given to the
    // return by OK: asks whether it is to take the next free number of the year instead. 〔否〕
    // (false: the dialog stays) sets the year, period and number of a return back; a new return
    // keeps what the user chose, to be chosen again, and 〔取消〕 gives it up.
    bool NumberConfirmed();
    // The number of the return among several of its year (0: the first) that OK gives it.
    int ChosenSequence() const;
    // The mark "in preparation" ticked on a return not marked yet: an enterprise not yet operating
    // has no tax relief, so the relief of the rate settings goes with the opening date and the
    // profit year when OK sets the mark; the user is told which and may leave the mark off (false).
    bool PreparationConfirmed();
    TRepEINFOData* Info() const;

    TDeclareRec* m_decl;
    bool m_shenzhen;
    TInvestorAreaField* m_area = nullptr;
    std::optional<int> m_sequence;  // the number the year question gave
};

// Shows the dialog; true when the user confirmed it. *changed (when given) tells whether the
// declaration changed: only then is it marked modified.
bool ShowDeclareDetail(TDeclareRec* decl, bool* changed = nullptr);

}  // namespace Fgn2004
