#include "QvFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool Fail(QString* error, const QString& fileName, int code)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), SystemErrorText(code));
    return false;
}

// Flushes a file or folder to disk; the error number, 0 on success.
int SyncToDisk(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// The work folders alive in the process (their paths with a trailing '/'). What is written into
// them is removed when the operation ends, so it is never waited for to reach the disk.
QMutex g_workFoldersLock;
QStringList g_workFolders;

bool InWorkFolder(const QString& path)
{
    const QMutexLocker lock(&g_workFoldersLock);
    return std::any_of(g_workFolders.cbegin(), g_workFolders.cend(),
                       [&path](const QString& folder) { return path.startsWith(folder); });
}

}  // namespace

TQvPendingFile::TQvPendingFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Like any editor, a link keeps pointing at the file it names, which gets the new content.
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

TQvPendingFile::~TQvPendingFile()
{
    if (!m_committed && !m_partial.isEmpty())
        ::unlink(QFile::encodeName(m_partial).constData());
}

bool TQvPendingFile::Open(QString* error)
{
    if (!m_partial.isEmpty())
        return true;
    const QFileInfo target(m_target);
    if (target.isDir())
        return Fail(error, m_target, EISDIR);
    if (target.exists() && !target.isWritable())
        return Fail(error, m_target, EACCES);
    // A new file is made as any file of the user (0666 less the umask); a replacement stays
    // private until it takes the permissions of the file it replaces.
    const mode_t mode = target.exists() ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.'
            + QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36);
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Fail(error, m_target, errno);
        struct stat made {};
        ::fstat(fd, &made);
        ::close(fd);
        m_newFileMode = made.st_mode & 07777;
        m_partial = name;
        return true;
    }
    return Fail(error, m_target, EEXIST);
}

bool TQvPendingFile::Commit(QString* error)
{
    if (m_partial.isEmpty() || m_committed)
        return m_committed;
    const QByteArray partial = QFile::encodeName(m_partial);
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : m_newFileMode;
    // The writer may have replaced the partial file with one of its own, so the mode is set here.
    if (::chmod(partial.constData(), mode) != 0)
        return Fail(error, m_target, errno);
    // The content reaches the disk before the name does: a power loss right after the rename
    // must not leave an empty file under the chosen name.
    const bool durable = !InWorkFolder(m_target);
    if (const int code = durable ? SyncToDisk(m_partial, O_RDONLY) : 0)
        return Fail(error, m_target, code);
    if (::rename(partial.constData(), target.constData()) != 0)
        return Fail(error, m_target, errno);
    m_committed = true;
    // The rename itself; a folder that cannot be synchronised (some file systems) is no failure.
    if (durable)
        SyncToDisk(QFileInfo(m_target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& writer,
                         QString* error)
{
    TQvPendingFile pending(fileName);
    if (!pending.Open(error))
        return false;
    QFile file(pending.PartialName());
    const auto fail = [&] {
        if (error && error->isEmpty())
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (!writer(&file) || !file.flush())
        return fail();
    file.close();
    return pending.Commit(error);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& content, QString* error)
{
    return WriteFileAtomically(
        fileName, [&](QIODevice* device) { return device->write(content) == content.size(); },
        error);
}

bool ReadFileBounded(const QString& fileName, qint64 maxSize, QByteArray* bytes, QString* error)
{
    bytes->clear();
    QFile file(fileName);
    const auto fail = [&](const QString& reason) {
        bytes->clear();
        if (error)
            *error = reason;
        return false;
    };
    const auto tooLarge = [&] {
        return fail(QStringLiteral("%1 超过了 %2 MB 的上限, 不能读取").arg(QDir::toNativeSeparators(fileName)).arg(maxSize >> 20));
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    if (file.size() > maxSize)
        return tooLarge();
    while (bytes->size() <= maxSize) {
        const QByteArray piece = file.read(std::min<qint64>(qint64(1) << 20, maxSize + 1 - bytes->size()));
        if (piece.isEmpty())
            break;
        bytes->append(piece);
    }
    if (bytes->size() > maxSize)
        return tooLarge();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("无法读取 %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return true;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

TQvWorkFolder::TQvWorkFolder()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvdeclare-XXXXXX")))
{
    if (IsValid()) {
        const QMutexLocker lock(&g_workFoldersLock);
        g_workFolders.append(Path());
    }
}

TQvWorkFolder::~TQvWorkFolder()
{
    if (IsValid()) {
        const QMutexLocker lock(&g_workFoldersLock);
        g_workFolders.removeOne(Path());
    }
}

bool TQvWorkFolder::IsValid() const { return m_dir->isValid(); }

QString TQvWorkFolder::Path() const { return m_dir->path() + u'/'; }

QString TQvWorkFolder::FilePath(const QString& name) const
{
    Q_ASSERT(IsPlainFileName(name));
    return Path() + name;
}
