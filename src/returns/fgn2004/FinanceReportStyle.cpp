/*
 * Asks for one of four statement sets in a modal dialog, mapping sets 1 to 4 onto radio button ids
 * 0 to 3 and returning 0 when no choice was confirmed.
 */
#include "FinanceReportStyle.h"

#include "DeclareDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace Fgn2004 {

TfrmFinanceReportStyle::TfrmFinanceReportStyle(QWidget* parent, int current) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFinanceReportStyle"));
    setWindowTitle(QStringLiteral("选择财务报表样式"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("请选择本企业适用的财务决算报表样式"),
                                    {QStringLiteral("&1.非金融类财务决算报表"), QStringLiteral("&2.银行类财务决算报表"),
                                     QStringLiteral("&3.证券类财务决算报表"), QStringLiteral("&4.保险类财务决算报表")},
                                    rg1, QStringLiteral("rg1")));
    // NewRadioGroup has to run first, as rg1 is null until then. Set 3 checks the button with id
    // 2; a number outside 1 to 4 checks nothing.
    if (current >= 1 && current <= 4)
        rg1->button(current - 1)->setChecked(true);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    buttons->findChild<QPushButton*>(QStringLiteral("btnOK"))->setIcon(QIcon(QStringLiteral(":/fgn2004/icons/X30027.svg")));
    buttons->findChild<QPushButton*>(QStringLiteral("btnCancel"))->setIcon(QIcon(QStringLiteral(":/fgn2004/icons/X30028.svg")));
    layout->addWidget(buttons);
}

// checkedId is -1 while no button is checked, so adding 1 turns that case into 0.
int TfrmFinanceReportStyle::Chosen() const { return rg1->checkedId() + 1; }

int SelectFinanceReportStyle(int current)
{
    TfrmFinanceReportStyle dialog(QApplication::activeWindow(), current);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : 0;
}

}  // namespace Fgn2004
