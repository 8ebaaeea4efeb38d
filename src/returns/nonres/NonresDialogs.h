// The declaration details dialog of the non-resident returns: year (and in the quarterly return the
// quarter) and period, collection type, deeming method, the main investor's region, the
// representative-office and consolidated flags (annual only), the filling date and, for an
// administrator, the status.
#pragma once

#include "DeclareDialogs.h"

namespace Nonres {

class TfrmDeclareDetail : public TDeclareDetailDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    void Apply() override;

    QSpinBox* edtReportJ = nullptr;  // the quarter; only in the quarterly return
    QCheckBox* ckCZDB = nullptr;
    QCheckBox* ckHZNS = nullptr;

protected:
    void ShowKindFields() override;
    void UpdateControls() override;
    // A quarter's period in the quarterly return.
    void YearChanged() override;
    // What the collection type chosen leaves out.
    bool RemovesReport(TQvReportData* data) const override;

private:
    bool m_quarterly = false;
};

}  // namespace Nonres
