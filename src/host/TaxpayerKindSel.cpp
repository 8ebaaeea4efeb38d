/*
 * Finds the kind for a new taxpayer and asks with radio buttons only when there are several. Each
 * button's id is the index of its kind, so the id last clicked is what ChooseTaxpayerKind hands to
 * GetItem.
 */
#include "TaxpayerKindSel.h"

#include "DialogButtons.h"
#include "QvlIntf.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

TTPKindDialog::TTPKindDialog(IQvTaxpayerKinds* kinds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TPKindDialog"));
    setWindowTitle(QStringLiteral("添加纳税人"));
    setFont(QToolTip::font());
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择新建纳税人的性质"), this));
    auto* group = new QButtonGroup(this);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (int i = 0; i < kinds->GetCount(); ++i) {
        IQvTaxpayerKind* kind = kinds->GetItem(i);
        auto* button = new QRadioButton(kind ? kind->GetName() : QString(), this);
        group->addButton(button, i);
        buttons->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons.append(button);
    }
    if (!m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    // The setChecked above sends no idClicked; m_choice starts at 0 and so already agrees with the
    // first button.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_choice = id; });
    layout->addLayout(buttons);
    layout->addStretch(1);
    AddDialogButtons(this, QStringLiteral("确定(&O)"), true);
    resize(320, 120 + 24 * int(m_buttons.size()));
}

IQvTaxpayerKind* ChooseTaxpayerKind(IQvFramer* framer, QWidget* parent)
{
    IQvTaxpayerKinds* kinds = framer ? framer->GetTaxpayerKinds() : nullptr;
    if (!kinds || kinds->GetCount() == 0)
        return nullptr;
    if (kinds->GetCount() == 1)
        return kinds->GetItem(0);
    // Kept for the rest of the run (with the window it belongs to), so it remembers the choice.
    static QPointer<TTPKindDialog> dialog;
    // The pointer turns null when the parent window deletes the dialog; the next call then builds
    // a new one.
    if (!dialog)
        dialog = new TTPKindDialog(kinds, parent);
    // Cancelling undoes no click: the button and m_choice both keep it, so they still agree next
    // time.
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    return kinds->GetItem(dialog->Choice());
}
