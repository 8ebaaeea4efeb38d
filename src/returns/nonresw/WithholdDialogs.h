// The details dialog of the withholding report: year and period, the filling date and, for an
// administrator, the status.
#pragma once

#include "DeclareDialogs.h"

#include <QDate>

struct TDeclareRec;

namespace NonresW {

// Shows the dialog modally; true when closed with OK (the declaration is then marked modified).
bool EditWithholdDetail(TDeclareRec* decl);

class TfrmDeclareDetail : public TDeclareDetailDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    void Apply() override;

    // The calendar closing on a date of either picker (the user's choice of a day).
    void BeginDateChosen();
    void EndDateChosen();

private:
    void YearChanged();
    void EndDateChanged();
    void SetYear(int year);
    QDate YearEnd() const;
};

}  // namespace NonresW
