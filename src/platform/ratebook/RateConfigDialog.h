// The dialog of the rate module: the applicable-rate code with its rate, the reduction situation,
// its kind and the year within the reduction period, the approval document, and the four rates.
// The year is asked as the year of the whole relief counted from the first profit-making year
// (the 4th year of two years free and three at half rate is 4); the buffer keeps, as its readers
// count it, the year within the kind (free or halved) that year falls in (there: halved, 2).
#pragma once

#include "RateBook.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TfrmRateConfig : public QDialog {
public:
    // The lists as "code=name" lines; `kind` 1 for the enterprise's own rates, 0 for an
    // establishment's.
    TfrmRateConfig(QWidget* parent, const QStringList& rateItems, const QStringList& reductionItems, bool editable,
                   int kind);

    // Shows the setting held by a rate buffer (RateBook.h) and the four rates (fractions).
    void Show(const char* buffer, const std::array<double, 4>& rates);
    // Writes the shown setting into the buffer; the four rates as fractions.
    std::array<double, 4> Take(char* buffer) const;

    QComboBox* cbRateCode = nullptr;
    QComboBox* cbReduction = nullptr;
    QComboBox* cbReductionType = nullptr;
    QSpinBox* spReductionYear = nullptr;
    QLabel* lblReductionYear = nullptr;  // what the year is within its kind
    QLineEdit* edtApproval = nullptr;
    // Enterprise tax applicable and actual, local tax applicable and actual, in percent.
    std::array<QDoubleSpinBox*, 4> edtRates{};

private:
    void RateCodeChosen();
    void ReductionChanged();
    void ReductionKindChosen();
    void ReductionYearChanged();
    void UpdateControls();
    // The free and halved years of the chosen reduction's schedule; {0, 0} for none.
    TReliefSchedule Schedule() const;

    bool m_editable;
};
