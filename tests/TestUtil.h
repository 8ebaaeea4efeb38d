// Small helpers shared by the tests of every module.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <QPointer>
#include <QTimer>

class QAbstractButton;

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
// Whether this run writes golden copies anew (QV_WRITE_GOLDEN=1).
bool WritingGoldens();
// Writes a golden copy anew (empty `bytes`: removes it) when it differs, and names it in the
// test's output and in the summary at the end of the run, so that a review sees which changed.
void RewriteGolden(const QString& golden, const QByteArray& bytes);
// The golden copies this run wrote anew or removed.
QStringList RewrittenGoldens();
// A folder for files a test produces for people to look at (screenshots, PDFs).
QString TestOutputPath(const QString& name);
// The number of pages of a PDF file as pdfinfo counts them; -1 when it cannot tell.
int PdfPageCount(const QString& pdf);
// The text of a PDF file as pdftotext extracts it (what a reader copies), pages laid out (or, with
// `layout` false, in reading order, so that a cell's wrapped text stays together) and separated by
// form feeds; empty when it cannot be read.
QString PdfText(const QString& pdf, bool layout = true);
// The path of a temporary folder a test made. Where it could not be made (a full disk, a temporary
// folder that is no folder) the test fails at once with the reason: a test goes on with no path of
// its own to write into or remove. Throws TTestFolderError, which GoogleTest reports as the test's
// failure wherever it is raised (a test body, a fixture's constructor or SetUp).
QString MadeFolderPath(const QTemporaryDir& dir);
struct TTestFolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Removes a folder a test made, with everything in it. A path that cannot be one is refused and
// kept, with the reason returned (empty when the folder was removed or was not there): an empty or
// relative path (QDir takes either for the working directory), the root, the working directory or
// a folder holding it.
QString RemoveTestFolder(const QString& path);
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
    // Puts in lib<name>.so of the build's program folder, with the libraries of that folder it
    // needs, so that the folder is complete by itself.
    void AddModule(const QString& name);
    // Copies lib<name>.so from the test plug-in folder, with the libraries it needs likewise.
    void AddTestPlugin(const QString& name);
    // Puts in the libraries of the build's program folder that the file in this folder needs (and
    // those they need) where they are not here yet.
    void AddLibrariesOf(const QString& file);
    // Puts in the folder <name> of the build's program folder with everything in it.
    void AddFolder(const QString& name);

private:
    QString m_path;
};

// Leaves out of the output what the offscreen platform says of every window it cannot do (raise
// it, grab the keyboard, size hints): those lines would bury what a program prints.
void QuietOffscreenWarnings();

// Message boxes are shown as the user sees them and answered at once by a click on `button` (on
// the box's default button when it has no such button); each is recorded with its kind.
void AutoAnswerMessages(int button);
// From here on message boxes wait for the test (a TModalDriver step answers them).
void StopAnsweringMessages();
// The texts of the message boxes shown since the last ClearShownMessages.
QStringList ShownMessages();
// The same with their kinds as the box's icon shows them: "error: ", "warning: ", "question: ",
// "info: " (or "message: " without an icon), then the text.
QStringList ShownMessagesWithKind();
// The text behind each of those boxes' 〔显示详细信息〕 button (empty for a box without one).
QStringList ShownMessageDetails();
void ClearShownMessages();
// Expects the message boxes shown since the last check to be these, in order, each given by its
// kind and the start of its text ("info: 保存申报文件成功"), naming `after` in the failure; then
// clears the list for the next check.
void ExpectMessages(const QStringList& expected, const QString& after);
// The property that marks a message box the answerer takes care of; drivers of modal windows
// leave such a box alone.
inline constexpr char AnsweredMessageProperty[] = "qvAnsweredMessage";

// Clicks a button as the user does. It must be there, shown and enabled; otherwise the test fails
// (naming `what`) and nothing is clicked. True when clicked.
bool ClickEnabled(QAbstractButton* button, const QString& what);
// Types a text into the focused widget, or into `widget`, as the user does: a key for each
// character a key gives, the others as an input method sends them.
void TypeKeys(QWidget* widget, const QString& text);
// Checks or unchecks a check box or radio button as the user does: a click where it is not so
// already (which needs it shown and enabled).
void SetChecked(QAbstractButton* button, bool checked = true);
// The button that confirms a dialog (its OK: the accept button of its button box, or a button
// named as the windows name their OK) and the one that cancels it; null when it has none.
QAbstractButton* OkButtonOf(QWidget* dialog);
QAbstractButton* CancelButtonOf(QWidget* dialog);
// Confirms or cancels a dialog through that button, which must be shown and enabled; true when
// clicked.
bool ConfirmDialog(QWidget* dialog);
bool CancelDialog(QWidget* dialog);
// The named control of a window as the user reaches it: there, shown and enabled. Otherwise the
// test fails and the answer is null.
QWidget* UsableWidget(QWidget* window, const QString& name, const QMetaObject& type);
template <class T>
T* Usable(QWidget* window, const QString& name)
{
    return static_cast<T*>(UsableWidget(window, name, T::staticMetaObject));
}

// The modal dialog shown now, message boxes the answerer takes care of aside; null when none.
QDialog* ActiveModalDialog();

// Answers every modal dialog that opens while it lives by a click on its OK button, or on its
// cancel button from the dialog numbered `rejectAt` (counted from 1) on; a dialog without that
// button, or with it disabled, fails the test and is closed.
class TDialogAnswerer {
public:
    explicit TDialogAnswerer(int rejectAt = 0);
    QStringList Names;

private:
    QTimer m_timer;
    QPointer<QDialog> m_last;
    int m_rejectAt;
};
