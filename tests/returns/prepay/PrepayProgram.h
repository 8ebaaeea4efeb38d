// The real program in-process over every real module and the prepayment plug-in with its
// definitions file beside it.
#pragma once

#include "ProgramRun.h"

#include <QPushButton>

// The properties of a new return as offered.
inline const TModalDriver::TStep ConfirmProperties = [](QWidget* window) {
    window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
};

class PrepayProgram : public TProgramTest {
protected:
    PrepayProgram() : TProgramTest({QStringLiteral("Levyplan")}) {}

    void SetUp() override
    {
        TProgramTest::SetUp();
        QFile::copy(QStringLiteral(QV_BIN_DIR "/Levyplan.xml"), folder.Path() + QStringLiteral("Levyplan.xml"));
    }
};
