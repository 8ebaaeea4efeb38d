// The property dialogs of a declaration: period, options and status of a prepayment return
// ("企业所得税申报属性") and of a withholding report ("扣缴所得税报告表"). Each changes the declaration
// only when the user confirms with a period no other declaration of the kind has.
#pragma once

#include "QvlIntf.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Levyplan {

// True after OK: the declaration record and its options were written and marked modified.
bool EditVatProperties(TDeclareRec* decl);
bool EditVatwProperties(TDeclareRec* decl);

// A titled group of radio buttons whose choice is an index.
class TRadioGroup : public QWidget {
    Q_OBJECT

public:
    TRadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent);
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetItems(const QStringList& items);
    QGroupBox* Box() const { return m_box; }

signals:
    void Clicked();

private:
    QGroupBox* m_box;
    QButtonGroup* m_buttons;
};

// What both dialogs share: the times, the status and the buttons.
class TPropFormBase : public QDialog {
    Q_OBJECT

public:
    explicit TPropFormBase(TDeclareRec* decl, QWidget* parent);

protected:
    // Lays out the shared parts below the dialog's own `top` part.
    void Build(QWidget* top);
    void LoadTimes();
    // Enables what the status and the rights allow; `editable` gets the period controls.
    void UpdateStates(const QList<QWidget*>& editable);
    // The chosen status, times, LT and Modified into the record.
    void SaveStatus();
    // True when no other declaration of the kind has the period; otherwise says so.
    bool PeriodIsFree(std::int32_t period);

    TDeclareRec* m_decl;
    QLineEdit* m_created = nullptr;
    QLineEdit* m_changed = nullptr;
    QLineEdit* m_declared = nullptr;
    QLineEdit* m_confirmed = nullptr;
    TRadioGroup* rgStatus = nullptr;
    QPushButton* m_ok = nullptr;
};

class TVatPropForm : public TPropFormBase {
    Q_OBJECT

public:
    TVatPropForm(TDeclareRec* decl, QWidget* parent);
    void Save();
    // Closes with OK when no other declaration of the kind has the chosen period and, where the
    // options chosen would remove reports holding entries, the user agrees to it (else the dialog
    // stays open and the declaration as it was).
    void accept() override;

private:
    void PeriodChanged();
    void TypeChanged();
    void BranchClicked();
    void UpdateControls();
    std::int32_t ChosenPeriod() const;

    bool m_monthly = false;
    QSpinBox* Session1 = nullptr;
    QComboBox* Session2 = nullptr;
    QDateEdit* m_begin = nullptr;
    QDateEdit* m_end = nullptr;
    TRadioGroup* rgTypes = nullptr;
    TRadioGroup* rgCalc = nullptr;
    QCheckBox* cbBranch = nullptr;
    TRadioGroup* rgBranch = nullptr;
    QCheckBox* cbKuadiqu = nullptr;
    QCheckBox* cbFinance = nullptr;
};

class TVatwPropForm : public TPropFormBase {
    Q_OBJECT

public:
    TVatwPropForm(TDeclareRec* decl, QWidget* parent);
    void Save();
    void accept() override;

private:
    QDateEdit* edSession = nullptr;
    QDateEdit* m_begin = nullptr;
    QDateEdit* m_end = nullptr;
};

}  // namespace Levyplan
