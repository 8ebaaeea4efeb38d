#include "FuzzKit.h"

#include "QvDialogs.h"
#include "TestUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void FuzzStartApplication()
{
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        made->setProperty(QvAutoAnswerProperty, int(QMessageBox::Ok));
        return made;
    }();
    // Shown texts are recorded by the message boxes; they are not needed here.
    application->setProperty(QvShownMessagesProperty, QStringList());
}

namespace {

[[noreturn]] void FuzzStop(const QString& reason)
{
    std::fprintf(stderr, "fuzz folder: %s\n", qUtf8Printable(reason));
    std::exit(2);
}

}  // namespace

QString FuzzFolder()
{
    // Made once for the run; where it cannot be made (a full disk) the run stops with the reason,
    // and it is emptied only through the tests' guard, which never removes an empty or relative
    // path (QDir reads either as the working directory), the root or a folder holding the
    // working directory.
    static const QString path = [] {
        static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qvfuzz-XXXXXX"));
        try {
            return MadeFolderPath(folder);
        } catch (const TTestFolderError& error) {
            FuzzStop(QString::fromStdString(error.what()));
        }
    }();
    if (const QString refused = RemoveTestFolder(path); !refused.isEmpty())
        FuzzStop(refused);
    if (!QDir().mkpath(path))
        FuzzStop(QStringLiteral("%1 cannot be made again").arg(path));
    return path + u'/';
}

QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void FuzzWriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    FuzzCheck(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "a file is written");
}

QByteArray FuzzReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FuzzCheck(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

namespace {
QString g_seedRoot;
}

int FuzzSeedsMain(int argc, char** argv, const std::function<void()>& write)
{
    // The folder's seed folders are emptied before they are written: an empty name (the working
    // directory) is refused.
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    FuzzStartApplication();
    g_seedRoot = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    write();
    return 0;
}

void FuzzSeed(const char* target, const QString& name, const QByteArray& bytes)
{
    static QSet<QString> made;
    const QString folder = g_seedRoot + QLatin1String(target) + u'/';
    if (!made.contains(folder)) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        made.insert(folder);
    }
    FuzzWriteFile(folder + name, bytes);
}
