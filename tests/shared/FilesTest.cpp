// Files the user chose: written whole, on disk before they take their name, with the
// permissions any file of the user gets.
#include "QvFiles.h"
#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The flushes and renames this process makes, in order, while a test records them.
bool g_recording = false;
std::vector<std::string> g_calls;

// Resolves an open descriptor to its path through Linux's /proc. readlink adds no terminating
// zero, so the string is built from the returned length; a failure gives an empty string.
std::string PathOfDescriptor(int fd)
{
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return std::string(path, length > 0 ? std::size_t(length) : 0);
}

// Permission bits only: the mask drops the file type, so 0100644 becomes 0644. stat follows links,
// and if it fails the zeroed struct gives 0.
mode_t ModeOf(const QString& fileName)
{
    struct stat info {};
    ::stat(QFile::encodeName(fileName).constData(), &info);
    return info.st_mode & 07777;
}

// Hidden and system entries are included so that a leftover partial file shows up whatever its
// name.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// The real calls, seen on their way (the shared units are linked into this program).
extern "C" int fsync(int fd)
{
    // RTLD_NEXT finds the definition after this one, the C library's. Calling fsync by name here
    // would recurse without end.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_recording)
        g_calls.push_back("fsync " + PathOfDescriptor(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    if (g_recording)
        g_calls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

TEST(ChosenFiles, ContentReachesTheDiskBeforeTheName)
{
    QTemporaryDir dir;
    // /proc reports resolved paths, so the folder must be canonical too, or the string comparisons
    // below fail where the temporary folder is reached through a link.
    const QString target = QDir(dir.path()).canonicalPath() + QStringLiteral("/备份.zip");
    g_calls.clear();
    g_recording = true;
    const bool written = WriteFileAtomically(target, QByteArray("archive bytes"));
    g_recording = false;
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadWholeFile(target), "archive bytes");

    // fsync(partial), rename(partial, target), fsync(folder).
    ASSERT_EQ(g_calls.size(), 3u);
    // Drops the six characters of "fsync " to get the partial file's name, which the rename must
    // then move from.
    const std::string partial = g_calls[0].substr(6);
    EXPECT_EQ(g_calls[0].rfind("fsync ", 0), 0u);
    EXPECT_EQ(g_calls[1], "rename " + partial + " " + QFile::encodeName(target).toStdString());
    // Flushing the folder after the rename makes the new directory entry itself durable.
    EXPECT_EQ(g_calls[2], "fsync " + QFile::encodeName(QFileInfo(target).absolutePath()).toStdString());
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("备份.zip")});
}

TEST(ChosenFiles, PermissionsAreThoseOfTheUsersFiles)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("申报.zip"));
    struct Case {
        mode_t umask;
        mode_t expected;
    };
    // Expected modes are 0666 without the umask bits: 0666 & ~027 is 0640.
    for (const Case& c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}}) {
        // Each round must create the file anew, since a replaced file would keep the mode of the
        // round before.
        QFile::remove(target);
        // The umask belongs to the whole process, so it is put back before an assertion can leave
        // the test.
        const mode_t old = ::umask(c.umask);
        const bool written = WriteFileAtomically(target, QByteArray("new"));
        ::umask(old);
        ASSERT_TRUE(written);
        EXPECT_EQ(ModeOf(target), c.expected) << std::oct << c.umask;
    }
    // A replaced file keeps its own permissions, whatever the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
    const mode_t old = ::umask(077);
    EXPECT_TRUE(WriteFileAtomically(target, QByteArray("again")));
    ::umask(old);
    EXPECT_EQ(ModeOf(target), mode_t(0604));
}

TEST(ChosenFiles, FailuresLeaveTheOldFileAndLinksKeepTheirTarget)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.etf"));
    const QString link = dir.filePath(QStringLiteral("link.etf"));
    WriteWholeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));

    QString error;
    // The callback writes four bytes and returns 4 < 0, that is false, so it reports failure after
    // part of the content has gone out.
    EXPECT_FALSE(WriteFileAtomically(link, [](QIODevice* device) { return device->write("part") < 0; }, &error));
    EXPECT_EQ(ReadWholeFile(real), "old");
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{QStringLiteral("link.etf"), QStringLiteral("real.etf")}));

    // The link is followed: its target gets the new content and the link itself is not replaced by
    // a plain file.
    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("new"), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadWholeFile(real), "new");

    // A folder under the chosen name is no file to replace.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(QStringLiteral("folder")), QByteArray("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}
