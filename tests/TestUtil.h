// Small helpers shared by the tests of every module.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QTimer>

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
// The number of pages of a PDF file as pdfinfo counts them; -1 when it cannot tell.
int PdfPageCount(const QString& pdf);
// The text of a PDF file as pdftotext extracts it (what a reader copies), pages laid out and
// separated by form feeds; empty when it cannot be read.
QString PdfText(const QString& pdf);
// Puts a file of the build into a test's program folder (hard-linked or copied); empty when done,
// else what failed, with the disk space left.
QString PlaceBuildFile(const QString& source, const QString& target);
// A program folder for one test: a fresh temporary folder holding the named modules of the
// build's program folder and copies of the named test plug-ins.
class TTestProgramFolder {
public:
    TTestProgramFolder();
    ~TTestProgramFolder();
    QString Path() const { return m_path + u'/'; }
    // Puts lib<name>.so of the build's program folder in.
    void AddModule(const QString& name);
    // Copies lib<name>.so from the test plug-in folder.
    void AddTestPlugin(const QString& name);
    // Puts in the folder <name> of the build's program folder with everything in it.
    void AddFolder(const QString& name);

private:
    QString m_path;
};

// Makes message boxes answer at once with `button` and records their texts; see QvDialogs.h.
void AutoAnswerMessages(int button);
QStringList ShownMessages();
void ClearShownMessages();

// The modal dialog shown now; null when none.
QDialog* ActiveModalDialog();

// Answers every modal dialog that opens while it lives: accepted, or rejected from the
// dialog numbered `rejectAt` (counted from 1) on.
class TDialogAnswerer {
public:
    explicit TDialogAnswerer(int rejectAt = 0) : m_rejectAt(rejectAt)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = ActiveModalDialog();
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            Names.append(dialog->objectName());
            if (m_rejectAt > 0 && Names.size() >= m_rejectAt)
                dialog->reject();
            else
                dialog->accept();
        });
        m_timer.start(10);
    }
    QStringList Names;

private:
    QTimer m_timer;
    QPointer<QDialog> m_last;
    int m_rejectAt;
};
