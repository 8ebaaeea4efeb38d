// The details dialog of the withholding report: year and period, the filling date and, for an
// administrator, the status.
#pragma once

#include "DeclareDialogs.h"

#include <QDate>

struct TDeclareRec;

namespace NonresW {

class TfrmDeclareDetail : public TDeclareDetailDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    void Apply() override;

    // The calendar closing on a date of either picker (the user's choice of a day).
    void BeginDateChosen();
    void EndDateChosen();

protected:
    // The whole year, the end date's change not followed.
    void YearChanged() override;

private:
    void EndDateChanged();
    void SetYear(int year);
    QDate YearEnd() const;
};

}  // namespace NonresW
