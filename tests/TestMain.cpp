// Entry point of every test program: one QApplication (offscreen), and private folders for the
// settings file, the database and the user's remembered values, so no test touches real data.
// The locale is the machine's: the program's start-up sets the one its users read.
#include "TestUtil.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvtest-XXXXXX"));
    // Without a folder of its own every test would write into the root's folders: none runs.
    if (!home.isValid()) {
        std::fprintf(stderr, "The tests' temporary folder cannot be made in %s: %s\n", qPrintable(QDir::tempPath()),
                     qPrintable(home.errorString()));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    if (qEnvironmentVariableIsEmpty("QVDECLARE_DATA"))
        qputenv("QVDECLARE_DATA", QFile::encodeName(home.path() + QStringLiteral("/qvdata")));
    QuietOffscreenWarnings();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pellago·企业版"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Golden copies written anew are compared with themselves: the run names them for review.
    for (const QString& note : RewrittenGoldens())
        std::printf("QV_WRITE_GOLDEN: %s\n", qPrintable(note));
    return result;
}
