// The choice of the kind of a new taxpayer.
#pragma once

#include <QDialog>
#include <QList>

class IQvFramer;
class IQvTaxpayerKind;
class IQvTaxpayerKinds;
class QRadioButton;

class TTPKindDialog : public QDialog {
    Q_OBJECT
public:
    TTPKindDialog(IQvTaxpayerKinds* kinds, QWidget* parent = nullptr);
    int Choice() const { return m_choice; }
    const QList<QRadioButton*>& Buttons() const { return m_buttons; }

private:
    QList<QRadioButton*> m_buttons;
    int m_choice = 0;
};

// The kind of a new taxpayer: none when there are no kinds, the only one without asking, else
// the one the user picks (the dialog is kept and remembers the last choice); null when the user
// cancels.
IQvTaxpayerKind* ChooseTaxpayerKind(IQvFramer* framer, QWidget* parent);
