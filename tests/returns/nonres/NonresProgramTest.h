// The real program in-process over every real module and the given return plug-ins, with the
// cell help archive of the plug-in under test beside it (where it ships).
#pragma once

#include "ProgramRun.h"

class TNonresProgramTest : public TProgramTest {
protected:
    TNonresProgramTest(QStringList returns, QString helpArchive)
        : TProgramTest(std::move(returns)), m_helpArchive(std::move(helpArchive))
    {
    }

    void SetUp() override
    {
        TProgramTest::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/") + m_helpArchive, folder.Path() + m_helpArchive));
    }

private:
    QString m_helpArchive;
};
