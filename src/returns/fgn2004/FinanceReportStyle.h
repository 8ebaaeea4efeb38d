// The choice of the set of financial statements a declaration carries (选择财务报表样式): the
// statements of non-financial enterprises, banks, securities firms or insurers. The 2007 forms
// are not chosen here: every declaration from 2007 on carries them.
#pragma once

#include <QDialog>

class QButtonGroup;

namespace Fgn2004 {

class TfrmFinanceReportStyle : public QDialog {
    Q_OBJECT

public:
    // `current` is the declaration's present set, 1 to 4 preselected; another none.
    TfrmFinanceReportStyle(QWidget* parent, int current);
    // The chosen set 1 to 4; 0 while none is chosen.
    int Chosen() const;

private:
    QButtonGroup* rg1 = nullptr;
};

// Shows the dialog: the chosen set on OK, 0 on cancel or when none was chosen.
int SelectFinanceReportStyle(int current);

}  // namespace Fgn2004
