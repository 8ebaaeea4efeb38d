#include "TestUtil.h"

#include <QProcess>

#include "QvDialogs.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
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

void TTestProgramFolder::AddModule(const QString& name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/") + file, Path() + file)) << file.toStdString();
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
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

void AutoAnswerMessages(int button) { qApp->setProperty(QvAutoAnswerProperty, button); }

QStringList ShownMessages() { return qApp->property(QvShownMessagesProperty).toStringList(); }

void ClearShownMessages() { qApp->setProperty(QvShownMessagesProperty, QStringList()); }

QDialog* ActiveModalDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }
