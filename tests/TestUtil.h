// Small helpers shared by the tests of every module.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The folder of test fixtures of a module: tests/<module>/fixtures/.
QString FixturePath(const QString& relative);
// Reads a whole file (empty when it cannot be read).
QByteArray ReadWholeFile(const QString& fileName);
void WriteWholeFile(const QString& fileName, const QByteArray& content);
// Bytes from a hex text ("01 02 ff"); blanks and line breaks are ignored.
QByteArray FromHex(const char* hex);
// Expects a produced file to equal its golden copy byte for byte; with QV_WRITE_GOLDEN=1 in the
// environment the golden copy is written anew instead.
void ExpectSameAsGolden(const QString& produced, const QString& golden);
// A folder for files a test produces for people to look at (screenshots, PDFs).
QString TestOutputPath(const QString& name);
// A program folder for one test: a fresh temporary folder holding copies of the named modules
// of the build's program folder and of the named test plug-ins.
class TTestProgramFolder {
public:
    TTestProgramFolder();
    ~TTestProgramFolder();
    QString Path() const { return m_path + u'/'; }
    // Copies lib<name>.so from the build's program folder.
    void AddModule(const QString& name);
    // Copies lib<name>.so from the test plug-in folder.
    void AddTestPlugin(const QString& name);
    // Copies the folder <name> of the build's program folder with everything in it.
    void AddFolder(const QString& name);

private:
    QString m_path;
};

// Makes message boxes answer at once with `button` and records their texts; see QvDialogs.h.
void AutoAnswerMessages(int button);
QStringList ShownMessages();
void ClearShownMessages();
