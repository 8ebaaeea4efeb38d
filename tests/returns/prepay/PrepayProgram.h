// The real program in-process over every real module and the prepayment plug-in with its
// definitions file beside it.
#pragma once

#include "ProgramRun.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

// The properties of a new return as offered.
inline const TModalDriver::TStep ConfirmProperties = [](QWidget* window) { ConfirmDialog(window); };

// The period of a new return: the year and the quarter (or month) in the properties dialog.
inline void ChoosePeriod(QWidget* window, int year, int quarter)
{
    if (auto* years = Usable<QSpinBox>(window, QStringLiteral("Session1")))
        years->setValue(year);
    if (auto* quarters = Usable<QComboBox>(window, QStringLiteral("Session2")))
        quarters->setCurrentIndex(quarter - 1);
}

// An option of a radio group of the properties dialog (rgTypes, rgCalc, rgBranch), by its place.
inline void ChooseRadio(QWidget* window, const char* group, int index)
{
    auto* box = Usable<QWidget>(window, QLatin1String(group));
    const QList<QRadioButton*> buttons = box ? box->findChildren<QRadioButton*>() : QList<QRadioButton*>();
    ASSERT_LT(index, buttons.size()) << group;
    SetChecked(buttons[index]);
}

class PrepayProgram : public TProgramTest {
protected:
    PrepayProgram() : TProgramTest({QStringLiteral("Levyplan")}) {}

    void SetUp() override
    {
        TProgramTest::SetUp();
        QFile::copy(QStringLiteral(QV_BIN_DIR "/Levyplan.xml"), folder.Path() + QStringLiteral("Levyplan.xml"));
    }
};
