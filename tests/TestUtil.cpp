#include "TestUtil.h"

#include <QProcess>

#include "QvDialogs.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cctype>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

QString FixturePath(const QString& relative)
{
    return QStringLiteral(QV_TEST_SOURCE_DIR "/") + relative;
}

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteWholeFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(content);
}

void ExpectSameAsGolden(const QString& produced, const QString& golden)
{
    const QByteArray bytes = ReadWholeFile(produced);
    ASSERT_FALSE(bytes.isEmpty()) << produced.toStdString();
    if (qEnvironmentVariableIntValue("QV_WRITE_GOLDEN") == 1)
        WriteWholeFile(golden, bytes);
    EXPECT_EQ(bytes, ReadWholeFile(golden)) << golden.toStdString();
}

QByteArray FromHex(const char* hex)
{
    QByteArray clean;
    for (const char* p = hex; *p; ++p)
        if (std::isxdigit(static_cast<unsigned char>(*p)))
            clean.append(*p);
    return QByteArray::fromHex(clean);
}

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

QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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

TTestProgramFolder::TTestProgramFolder()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qvprog-XXXXXX"));
    dir.setAutoRemove(false);
    m_path = dir.path();
}

TTestProgramFolder::~TTestProgramFolder() { QDir(m_path).removeRecursively(); }

namespace {
// Whether this test program has `file` mapped now, under any name: a library it links, or a module
// an earlier program run left loaded. A link to it would be loaded as that very library (the loader
// knows a library by its file), where an installation loads the folder's own.
bool MappedHere(const QString& file)
{
    struct stat info {};
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 || !maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray device = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0');
    const QByteArray inode = QByteArray::number(quint64(info.st_ino));
    // address perms offset device inode [path]
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[4] == inode && fields[3] == device)
            return true;
    }
    return false;
}
}  // namespace

QString PlaceBuildFile(const QString& source, const QString& target)
{
    // The sanitizer builds of the modules are large, and every test makes a program folder: a
    // hard link costs no disk, a copy where the file systems differ or the library is mapped.
    if (!MappedHere(source) && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    QFile file(source);
    if (file.copy(target))
        return {};
    const QStorageInfo disk(QFileInfo(target).path());
    return QStringLiteral("%1 -> %2: %3 (%4 MB free)")
        .arg(source, target, file.errorString())
        .arg(disk.bytesAvailable() / (1024 * 1024));
}

void TTestProgramFolder::AddModule(const QString& name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    const QString failure = PlaceBuildFile(QStringLiteral(QV_BIN_DIR "/") + file, Path() + file);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

void TTestProgramFolder::AddTestPlugin(const QString& name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/") + file, Path() + file)) << file.toStdString();
}

void TTestProgramFolder::AddFolder(const QString& name)
{
    const QDir source(QStringLiteral(QV_BIN_DIR "/") + name);
    ASSERT_TRUE(source.exists()) << source.path().toStdString();
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = Path() + name + u'/' + source.relativeFilePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path())) << target.toStdString();
        const QString failure = PlaceBuildFile(file, target);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
}

void AutoAnswerMessages(int button) { qApp->setProperty(QvAutoAnswerProperty, button); }

QStringList ShownMessages() { return qApp->property(QvShownMessagesProperty).toStringList(); }

void ClearShownMessages() { qApp->setProperty(QvShownMessagesProperty, QStringList()); }

QDialog* ActiveModalDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }
