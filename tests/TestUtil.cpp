/*
 * Gives the tests their shared tools for files, golden copies, PDF text, program folders and
 * dialogs. Program folders are assembled from the build output by following each module's needed
 * libraries, and are removed again when their object goes. Message boxes are answered by an event
 * filter on the application, other modal dialogs by a polling timer; a property set on an answered
 * message box keeps the two apart. Clicks on buttons go through one function that records a test
 * failure when a user could not have clicked, and callers then close the dialog another way so
 * that its loop ends.
 */
#include "TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

QString FixturePath(const QString& relative)
{
    // The macro has to be a string literal: the compiler joins it with the slash.
    return QStringLiteral(QV_TEST_SOURCE_DIR "/") + relative;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers that must
// tell them apart check first.
QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteWholeFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    // A failed assertion leaves only this function; the caller goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(content);
}

void ExpectSameAsGolden(const QString& produced, const QString& golden)
{
    const QByteArray bytes = ReadWholeFile(produced);
    // Without this check a missing product and a missing golden would both read as empty and
    // compare equal.
    ASSERT_FALSE(bytes.isEmpty()) << produced.toStdString();
    // The comparison below then reads the copy just written, so in this mode it checks the writing
    // and not the content.
    if (WritingGoldens())
        RewriteGolden(golden, bytes);
    EXPECT_EQ(bytes, ReadWholeFile(golden)) << golden.toStdString();
}

namespace {
QStringList& Rewritten()
{
    // Made at the first call, so the list exists whenever a test first adds to it, and it lasts
    // until the test program reads it after the run.
    static QStringList files;
    return files;
}
}  // namespace

// Only the number 1 turns writing on; an unset variable or a text that is no number counts as 0.
bool WritingGoldens() { return qEnvironmentVariableIntValue("QV_WRITE_GOLDEN") == 1; }

// Empty bytes stand for a golden that should not exist: an existing one is removed and an absent
// one left alone. Otherwise the file is written only when its content differs, so the notes name
// real changes only.
void RewriteGolden(const QString& golden, const QByteArray& bytes)
{
    const bool exists = QFile::exists(golden);
    // An empty golden equals empty bytes too, but must not return here: it goes on to be removed.
    if (exists && ReadWholeFile(golden) == bytes && !bytes.isEmpty())
        return;
    if (!exists && bytes.isEmpty())
        return;
    if (bytes.isEmpty()) {
        QFile::remove(golden);
    } else {
        // A golden written for the first time may lie in a folder that does not exist yet.
        QDir().mkpath(QFileInfo(golden).path());
        WriteWholeFile(golden, bytes);
    }
    const QString note = (bytes.isEmpty() ? QStringLiteral("removed golden ") : QStringLiteral("rewrote golden ")) + golden;
    Rewritten().append(note);
    std::printf("QV_WRITE_GOLDEN: %s\n", qPrintable(note));
    ::testing::Test::RecordProperty("golden", golden.toStdString());
}

QStringList RewrittenGoldens() { return Rewritten(); }

// Drops whatever is not a hex digit, so dumps may hold blanks and line breaks: "0A 1b\n2C" gives
// the three bytes 0A 1B 2C. A "0x" prefix must be left out, as its 0 would count as a digit.
QByteArray FromHex(const char* hex)
{
    QByteArray clean;
    // The cast keeps the argument in the range isxdigit accepts; a negative char would be
    // undefined behaviour.
    for (const char* p = hex; *p; ++p)
        if (std::isxdigit(static_cast<unsigned char>(*p)))
            clean.append(*p);
    return QByteArray::fromHex(clean);
}

// Reads the count from the "Pages:" line of pdfinfo: of "Pages:   3", the text after the first six
// characters is trimmed and read as 3. The answer is -1 when the tool does not start, takes over
// 30 seconds or prints no such line.
int PdfPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfText(const QString& pdf, bool layout)
{
    QProcess process;
    // The last argument, "-", sends the text to standard output, so no file is left behind.
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    if (layout)
        arguments.prepend(QStringLiteral("-layout"));
    process.start(QStringLiteral("pdftotext"), arguments);
    // A failed run gives a null string, while a document without text may give an empty or blank
    // one from the tool itself.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString TestOutputPath(const QString& name)
{
    const QString folder = QStringLiteral(QV_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

// Throws instead of returning an empty path, since an empty path joined with a file name would
// point into the root folder.
QString MadeFolderPath(const QTemporaryDir& dir)
{
    if (!dir.isValid() || !QDir::isAbsolutePath(dir.path()))
        throw TTestFolderError(QStringLiteral("the test's temporary folder cannot be made in %1: %2")
                                   .arg(QDir::tempPath(), dir.errorString())
                                   .toStdString());
    return dir.path();
}

// The answer is empty on success, which includes a folder that is already gone; otherwise it is
// the reason to show. Nothing is deleted until the path has passed the checks below.
QString RemoveTestFolder(const QString& path)
{
    // QDir takes an empty path as the working directory, so this test has to come before any QDir
    // is made from it.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("not removed: \"%1\" is no absolute path").arg(path);
    // Cleaned of "..", doubled and trailing slashes, so that the prefix test below compares like
    // with like. The slash added there keeps names apart: from /tmp/ab, the folder /tmp is refused
    // but /tmp/a is not.
    const QString folder = QDir::cleanPath(path);
    const QString here = QDir::cleanPath(QDir::currentPath());
    // The folder as named and as its links resolve: either may be the one the working directory is in.
    for (const QString& name : {folder, QFileInfo(folder).canonicalFilePath()})
        if (!name.isEmpty() && (QDir(name).isRoot() || here == name || here.startsWith(name + u'/')))
            return QStringLiteral("not removed: %1 is the root or holds the working directory %2").arg(path, here);
    // What can be deleted is deleted even when some entry resists, so a failure here may leave a
    // partly emptied folder.
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        return QStringLiteral("%1 could not be removed entirely").arg(folder);
    return {};
}

TTestProgramFolder::TTestProgramFolder()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qvprog-XXXXXX"));
    m_path = MadeFolderPath(dir);
    // The QTemporaryDir ends with this constructor and would take the folder along; from here on
    // the destructor of this class removes it. Turned off only after the path has been checked, so
    // a throw above leaves the clean-up to the QTemporaryDir.
    dir.setAutoRemove(false);
}

TTestProgramFolder::~TTestProgramFolder()
{
    const QString refused = RemoveTestFolder(m_path);
    // A destructor has no result to return, so a folder left behind is reported as a failure of
    // the running test.
    if (!refused.isEmpty())
        ADD_FAILURE() << refused.toStdString();
}

namespace {

// The libraries an ELF shared object or program names as needed (its DT_NEEDED entries); empty
// when it is no 64-bit ELF file.
QStringList NeededLibraries(const QString& file)
{
    const QByteArray elf = ReadWholeFile(file);
    // Gives a pointer only when the whole range lies inside the file, so a truncated or odd file
    // yields null and not a read past its end.
    const auto at = [&](qint64 offset, qint64 size) {
        return offset >= 0 && size >= 0 && offset + size <= elf.size() ? elf.constData() + offset : nullptr;
    };
    Elf64_Ehdr header;
    // The size test comes first: it guarantees that the identification bytes read after it exist.
    if (!at(0, sizeof header) || std::memcmp(elf.constData(), ELFMAG, SELFMAG) != 0 || elf[EI_CLASS] != ELFCLASS64)
        return {};
    // Copied out, as the bytes in the array need not be aligned for the structure.
    std::memcpy(&header, elf.constData(), sizeof header);
    const auto section = [&](int index) {
        // Zeroed, so a section header outside the file reads as an unused section: its type is not
        // SHT_DYNAMIC, and as a string table its size of 0 rejects each name offset.
        Elf64_Shdr shdr{};
        if (const char* p = at(qint64(header.e_shoff) + qint64(index) * header.e_shentsize, sizeof shdr))
            std::memcpy(&shdr, p, sizeof shdr);
        return shdr;
    };
    QStringList needed;
    for (int i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // For a dynamic section, sh_link is the index of the string table that its names are
        // offsets into.
        const Elf64_Shdr strings = section(int(dynamic.sh_link));
        for (qint64 offset = 0; offset + qint64(sizeof(Elf64_Dyn)) <= qint64(dynamic.sh_size); offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            const char* p = at(qint64(dynamic.sh_offset) + offset, sizeof entry);
            if (!p)
                break;
            std::memcpy(&entry, p, sizeof entry);
            // DT_NULL ends the table, though the section may have spare entries behind it.
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            if (const char* name = at(qint64(strings.sh_offset) + qint64(entry.d_un.d_val), 1))
                needed << QString::fromUtf8(name, qstrnlen(name, strings.sh_size - entry.d_un.d_val));
        }
    }
    return needed;
}


// Whether this test program has `file` mapped now, under any name: a library it links, or a module
// an earlier program run left loaded. A link to it would be loaded as that very library (the loader
// knows a library by its file), where an installation loads the folder's own.
bool MappedHere(const QString& file)
{
    struct stat info {};
    QFile maps(QStringLiteral("/proc/self/maps"));
    // When the question cannot be settled the answer is yes, which makes PlaceBuildFile copy: a
    // copy is a file of its own in either case.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 || !maps.open(QIODevice::ReadOnly))
        return true;
    // Built in the notation of the maps file, hexadecimal with at least two digits: major 8 and
    // minor 1 become "08:01". The inode is decimal there.
    const QByteArray device = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0');
    const QByteArray inode = QByteArray::number(quint64(info.st_ino));
    // address perms offset device inode [path]
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Runs of blanks are collapsed first, so the device is field 3 and the inode field 4. The
        // empty piece after the last line break has too few fields and is passed over.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[4] == inode && fields[3] == device)
            return true;
    }
    return false;
}
}  // namespace

// Returns an empty string on success, else a message naming both paths, the error and the free
// space.
QString PlaceBuildFile(const QString& source, const QString& target)
{
    // The sanitizer builds of the modules are large, and every test makes a program folder: a
    // hard link costs no disk, a copy where the file systems differ or the library is mapped.
    if (!MappedHere(source) && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    // Also reached when the link failed. QFile::copy does not overwrite, so an existing target
    // ends in the failure message.
    QFile file(source);
    if (file.copy(target))
        return {};
    // The target may not exist after a failed copy, so its folder is asked for the disk.
    const QStorageInfo disk(QFileInfo(target).path());
    return QStringLiteral("%1 -> %2: %3 (%4 MB free)")
        .arg(source, target, file.errorString())
        .arg(disk.bytesAvailable() / (1024 * 1024));
}

// Places the module and then whatever it needs from the build. A failed copy ends the function
// before the libraries are looked up, as there would be no file to read them from.
void TTestProgramFolder::AddModule(const QString& name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    // A library another module needed may be here already.
    if (!QFile::exists(Path() + file)) {
        const QString failure = PlaceBuildFile(QStringLiteral(QV_BIN_DIR "/") + file, Path() + file);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    // Done for a file that was already here as well; libraries already placed are skipped.
    AddLibrariesOf(Path() + file);
}

void TTestProgramFolder::AddTestPlugin(const QString& name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    // A library another module needed may be here already.
    if (!QFile::exists(Path() + file)) {
        // Plugins come from a folder of their own and are copied, not linked; the libraries they
        // need still come from the main build folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/") + file, Path() + file)) << file.toStdString();
    }
    AddLibrariesOf(Path() + file);
}

void TTestProgramFolder::AddLibrariesOf(const QString& file)
{
    // The folder is complete by itself, as an installation is: the program finds its libraries
    // next to it, never through the build tree (which another user may not be able to read).
    for (const QString& library : NeededLibraries(file)) {
        const QString source = QStringLiteral(QV_BIN_DIR "/") + library;
        // A library the build did not make is left for the loader to find elsewhere. Skipping
        // those already placed also ends the recursion: if A needs B and B needs A, then A is
        // present when B is read.
        if (QFile::exists(Path() + library) || !QFile::exists(source))
            continue;
        const QString failure = PlaceBuildFile(source, Path() + library);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        AddLibrariesOf(Path() + library);
    }
}

void TTestProgramFolder::AddFolder(const QString& name)
{
    const QDir source(QStringLiteral(QV_BIN_DIR "/") + name);
    ASSERT_TRUE(source.exists()) << source.path().toStdString();
    // Lists files only, so an empty subfolder is not recreated in the program folder.
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The place below the source is kept: for the name "forms", the file forms/a/b.txt of the
        // build folder lands in forms/a/b.txt of the program folder.
        const QString target = Path() + name + u'/' + source.relativeFilePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path())) << target.toStdString();
        const QString failure = PlaceBuildFile(file, target);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
}

namespace {

// Answers the message boxes of the application as they show, with a click on the button given,
// and records each with its kind.
class TMessageAnswerer : public QObject {
public:
    // The first call installs the filter on the application, so the QApplication must exist by
    // then. Later calls return the same object, which is never deleted.
    static TMessageAnswerer& Instance()
    {
        static auto* answerer = [] {
            auto* made = new TMessageAnswerer;
            qApp->installEventFilter(made);
            return made;
        }();
        return *answerer;
    }
    // While this is empty, message boxes are neither answered nor recorded.
    std::optional<int> Answer;
    // The three lists grow together: one index means the same box in each.
    QStringList Texts, WithKinds, Details;

protected:
    // Answers false on each path, so the box still gets its show event and opens as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !Answer)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || box->property(AnsweredMessageProperty).toBool())
            return false;
        // Marks the box so that a second show event does not answer it again, and so that
        // ActiveModalDialog leaves it to this filter.
        box->setProperty(AnsweredMessageProperty, true);
        Texts.append(box->text());
        WithKinds.append(KindOf(box->icon()) + QStringLiteral(": ") + box->text());
        Details.append(box->detailedText());
        const auto answer = static_cast<QMessageBox::StandardButton>(*Answer);
        // Taken now, before the box becomes the active window; the QPointer turns null if that
        // window is destroyed meanwhile.
        const QPointer<QWidget> under = QApplication::activeWindow();
        // Clicked once the box runs its own loop, as a user's click comes.
        QMetaObject::invokeMethod(
            box,
            [box, answer, under] {
                // Falls back from the button asked for to the box's default button, then to a sole
                // button. If none is found, ClickEnabled records the failure and reject closes the
                // box, so the test does not wait in its loop for good.
                QAbstractButton* button = box->button(answer);
                if (!button)
                    button = static_cast<QAbstractButton*>(box->defaultButton());
                if (!button && box->buttons().size() == 1)
                    button = box->buttons().first();
                if (!ClickEnabled(button, QStringLiteral("the answer to \"%1\"").arg(box->text())))
                    box->reject();
                // The window under the box is active again, its focus where it was, as the window
                // manager makes it once the box is gone (the offscreen platform leaves none active).
                QTimer::singleShot(0, qApp, [under] {
                    // Left alone when another window has become active meanwhile, such as the next
                    // dialog.
                    if (under && under->isVisible() && !QApplication::activeWindow()) {
                        under->activateWindow();
                        QApplication::setActiveWindow(under);
                    }
                });
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // These words are the prefixes that ExpectMessages compares, as in "warning: " followed by the
    // text.
    static QString KindOf(QMessageBox::Icon icon)
    {
        switch (icon) {
        case QMessageBox::Critical: return QStringLiteral("error");
        case QMessageBox::Warning: return QStringLiteral("warning");
        case QMessageBox::Question: return QStringLiteral("question");
        case QMessageBox::Information: return QStringLiteral("info");
        default: return QStringLiteral("message");
        }
    }
};

// isVisible also asks the parents, so a control on a tab page that is not in front is not usable.
bool Usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// A button of a dialog's button box in one of the roles, or else one named or captioned as the
// windows name theirs.
QAbstractButton* DialogButton(QWidget* dialog, QDialogButtonBox::ButtonRole role, const QStringList& names,
                              const QStringList& captions)
{
    if (!dialog)
        return nullptr;
    // The role in a button box is the surest sign and is tried first, then object names, then
    // captions. Hidden buttons are passed over at each stage.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        if (box->isVisible())
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == role && button->isVisible())
                    return button;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && names.contains(button->objectName()))
            return button;
    // The caption is compared without mnemonic and key hint: "确定(&O)" loses the "&", is cut at the
    // bracket and matches "确定".
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && captions.contains(button->text().remove(u'&').section(u'(', 0, 0).trimmed()))
            return button;
    return nullptr;
}

// Holds the handler that was installed before, and being set also tells that QuietOffscreen is in
// place.
QtMessageHandler shownBefore = nullptr;

void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only warnings with this beginning are dropped; other messages go on to the earlier handler.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    shownBefore(type, context, text);
}

}  // namespace

void QuietOffscreenWarnings()
{
    // Installing twice would make QuietOffscreen its own predecessor, and passing a message on
    // would never end.
    if (!shownBefore)
        shownBefore = qInstallMessageHandler(QuietOffscreen);
}

// The value is a QMessageBox::StandardButton and stays in force for later boxes until
// StopAnsweringMessages.
void AutoAnswerMessages(int button) { TMessageAnswerer::Instance().Answer = button; }

// Only the answering ends; the recorded messages stay until ClearShownMessages.
void StopAnsweringMessages() { TMessageAnswerer::Instance().Answer.reset(); }

QStringList ShownMessages() { return TMessageAnswerer::Instance().Texts; }

QStringList ShownMessagesWithKind() { return TMessageAnswerer::Instance().WithKinds; }

QStringList ShownMessageDetails() { return TMessageAnswerer::Instance().Details; }

void ClearShownMessages()
{
    TMessageAnswerer::Instance().Texts.clear();
    TMessageAnswerer::Instance().WithKinds.clear();
    TMessageAnswerer::Instance().Details.clear();
}

// Number and order have to match, but each expected entry need only be the beginning of the
// message shown, so variable endings can be left out. The record is emptied afterwards, so the
// next check sees only newer messages.
void ExpectMessages(const QStringList& expected, const QString& after)
{
    const QStringList shown = ShownMessagesWithKind();
    bool same = shown.size() == expected.size();
    for (qsizetype i = 0; same && i < shown.size(); ++i)
        same = shown[i].startsWith(expected[i]);
    EXPECT_TRUE(same) << "the messages after " << after.toStdString() << ":\n  " << shown.join(QStringLiteral("\n  ")).toStdString()
                      << "\nexpected:\n  " << expected.join(QStringLiteral("\n  ")).toStdString();
    ClearShownMessages();
}

// True means the click was sent, not that it had an effect. A missing, hidden or disabled button
// is a test failure, because a user could not have pressed it.
bool ClickEnabled(QAbstractButton* button, const QString& what)
{
    if (!button) {
        ADD_FAILURE() << "no button: " << what.toStdString();
        return false;
    }
    if (!Usable(button)) {
        ADD_FAILURE() << "the button \"" << button->text().toStdString() << "\" is "
                      << (button->isEnabled() ? "not shown" : "disabled") << ": " << what.toStdString();
        return false;
    }
    // Where a user clicks: a check box or radio button on its box and caption, which need not
    // fill the whole widget; any other button in its middle.
    QPoint where = button->rect().center();
    // The style computes the clickable area from this option, so it needs the caption and icon
    // that the button really shows.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    if (qobject_cast<QCheckBox*>(button))
        where = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
    else if (qobject_cast<QRadioButton*>(button))
        where = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center();
    // Runs the button's slots before returning: if one of them opens a modal dialog, this call
    // lasts until that dialog is closed.
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
    return true;
}

void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Looked up for each character, since a key may move the focus to the next field.
        QWidget* target = widget ? widget : QApplication::focusWidget();
        // A character without a Latin-1 code gives 0 here, so Chinese text takes the other branch,
        // where the event carries the character itself and no known key.
        if (c.toLatin1() > 0x20 || c == u' ')
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void SetChecked(QAbstractButton* button, bool checked)
{
    if (!button) {
        ADD_FAILURE() << "no box to check";
        return;
    }
    // Clicks only when the state differs, as a click on a box already right would turn it over.
    if (button->isChecked() != checked)
        ClickEnabled(button, button->text());
    // Checked after the click, because a slot may set the state back.
    EXPECT_EQ(button->isChecked(), checked) << button->text().toStdString();
}

QAbstractButton* OkButtonOf(QWidget* dialog)
{
    return DialogButton(dialog, QDialogButtonBox::AcceptRole,
                        {QStringLiteral("btnOK"), QStringLiteral("btnOk"), QStringLiteral("OkButton"), QStringLiteral("OkBtn")},
                        {QStringLiteral("确定"), QStringLiteral("OK")});
}

QAbstractButton* CancelButtonOf(QWidget* dialog)
{
    return DialogButton(dialog, QDialogButtonBox::RejectRole,
                        {QStringLiteral("btnCancel"), QStringLiteral("CancelButton"), QStringLiteral("CancelBtn")},
                        {QStringLiteral("取消"), QStringLiteral("放弃"), QStringLiteral("关闭"), QStringLiteral("Cancel")});
}

namespace {
QString DialogName(QWidget* dialog)
{
    // Used to word failure messages, so a missing dialog gets a name too.
    if (!dialog)
        return QStringLiteral("(no dialog)");
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(dialog->metaObject()->className()), dialog->windowTitle());
}
}  // namespace

bool ConfirmDialog(QWidget* dialog) { return ClickEnabled(OkButtonOf(dialog), QStringLiteral("OK of ") + DialogName(dialog)); }

bool CancelDialog(QWidget* dialog) { return ClickEnabled(CancelButtonOf(dialog), QStringLiteral("cancel of ") + DialogName(dialog)); }

namespace {
// Brings a control of a tab page into view as the user does, with a click on the page's tab.
void ShowPageOf(QWidget* widget, QWidget* window)
{
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the parent of a
    // page's parent. The walk goes on to the window, so enclosing tab widgets are handled too,
    // from the inside out.
    for (QWidget* inner = widget; inner && inner != window; inner = inner->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(inner->parentWidget() ? inner->parentWidget()->parentWidget() : nullptr))
            if (const int page = tabs->indexOf(inner); page >= 0 && page != tabs->currentIndex() && tabs->isTabEnabled(page)) {
                QTabBar* bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
            }
}
}  // namespace

// Takes the first child with this name that is of the type asked for, and brings its tab page to
// the front if needed. Null is returned only after a failure has been recorded, so the caller can
// simply stop.
QWidget* UsableWidget(QWidget* window, const QString& name, const QMetaObject& type)
{
    QWidget* widget = nullptr;
    if (window)
        for (QWidget* child : window->findChildren<QWidget*>(name))
            if (type.cast(child)) {
                widget = child;
                break;
            }
    if (widget && !widget->isVisible())
        ShowPageOf(widget, window);
    if (!widget) {
        ADD_FAILURE() << "no " << type.className() << " " << name.toStdString() << " in " << DialogName(window).toStdString();
        return nullptr;
    }
    if (!Usable(widget)) {
        ADD_FAILURE() << name.toStdString() << " of " << DialogName(window).toStdString() << " is "
                      << (widget->isEnabled() ? "not shown" : "disabled");
        return nullptr;
    }
    return widget;
}

QDialog* ActiveModalDialog()
{
    // A message box already marked by the event filter has its click on the way and counts as no
    // dialog here.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && !dialog->property(AnsweredMessageProperty).toBool() ? dialog : nullptr;
}

// Polls for a modal dialog, which works because the dialog's own loop keeps timers running.
// rejectAt counts from 1, and 0 or less confirms throughout: with 2, the first dialog is
// confirmed, the second and those after it are cancelled.
TDialogAnswerer::TDialogAnswerer(int rejectAt) : m_rejectAt(rejectAt)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* dialog = ActiveModalDialog();
        if (!dialog || dialog == m_last)
            return;
        // Remembered so that a dialog still open at the next tick is not clicked or counted again.
        m_last = dialog;
        Names.append(dialog->objectName());
        const bool reject = m_rejectAt > 0 && Names.size() >= m_rejectAt;
        // With no usable button the failure is already recorded; rejecting ends the dialog's loop
        // so that the test can go on.
        if (!(reject ? CancelDialog(dialog) : ConfirmDialog(dialog)))
            dialog->reject();
    });
    m_timer.start(10);
}
