// The figures of A03's entertainment limit (TfrmServeFee, "交际应酬费附加说明"): the year's net
// sales and business income, and the limits they give beside the total operating income of A01.
#pragma once

#include "UnitReportA0300.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Fgn2004 {

class TfrmServeFee : public QDialog {
public:
    // The figures of `data` (an A03 instance): the declared ones, once confirmed the provisional
    // ones, read-only then or when the return may not be changed.
    TfrmServeFee(QWidget* parent, TReportA0300& report, TQvReportData* data);

    double NetSales() const;
    double Income() const;

    QGroupBox* gb1 = nullptr;
    QLineEdit* rn1 = nullptr;
    QGroupBox* gb2 = nullptr;
    QLineEdit* rn2 = nullptr;
    QPlainTextEdit* mmInfo = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void ShowLimits();

    double m_income = 0;
    bool m_hasIncome = false;
    bool m_readOnly = false;
};

// Shows the dialog for an A03 instance (false at once for another report's). True when the user
// changed the figures of a return that may be changed: they are then the declared figures, the
// schedule computed and the declaration modified.
bool ShowServeFee(TQvReportData* data);

}  // namespace Fgn2004
