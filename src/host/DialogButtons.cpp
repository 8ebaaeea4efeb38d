/*
 * Builds a stretch-led row of dialog buttons, connects OK to the dialog's accept and the optional
 * Cancel to its reject, and returns both pointers.
 */
#include "DialogButtons.h"

#include "exImageList.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TDialogButtons AddDialogButtons(QDialog* dialog, const QString& okText, bool withCancel)
{
    TDialogButtons buttons;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    buttons.Ok = new QPushButton(LoadResourceIcon(QStringLiteral("X30027")), okText, dialog);
    // Enter presses this button while no other push button has the focus.
    buttons.Ok->setDefault(true);
    row->addWidget(buttons.Ok);
    QObject::connect(buttons.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    if (withCancel) {
        buttons.Cancel = new QPushButton(LoadResourceIcon(QStringLiteral("X30028")),
                                         QStringLiteral("取消(&C)"), dialog);
        row->addWidget(buttons.Cancel);
        QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    // Adding the row to the dialog's layout also makes the dialog's layout its owner.
    if (auto* layout = qobject_cast<QBoxLayout*>(dialog->layout()))
        layout->addLayout(row);
    return buttons;
}
