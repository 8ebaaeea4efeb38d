// The ZIP wrapper and the folders of a package: writing a whole archive, counting the entries of its
// directories before it is opened, taking entries out by name only, refusing entry paths that leave
// the folder, and deleting trees without following links.
#include "FilingFolders.h"
#include "QvFiles.h"
#include "TestUtil.h"
#include "ZipArchive.h"
#include "ZipEntries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

TEST(Archives, ExtractZipFileTakesEntriesByBaseNameOnly)
{
    QTemporaryDir temp;
    // Two entries match *.xml when case is ignored. The first in archive order is taken, so their
    // order here decides the expected content.
    const QString archive = MakeArchive(temp.filePath("in.zip"), {{"readme.txt", "r"},
                                                                   {"../../evil.XML", "first"},
                                                                   {"sub/data.xml", "second"}});
    QString fileName = archive;
    // The argument goes in as the archive's path and comes out as the path of the extracted file.
    ASSERT_TRUE(ExtractZipFile(fileName, "*.xml"));
    EXPECT_NE(fileName, archive);
    EXPECT_TRUE(QFileInfo(fileName).fileName().startsWith("Tax"));
    // The file lies directly in the system's temporary folder under a name of its own; the ../../
    // of the entry has no effect on the place.
    EXPECT_EQ(QFileInfo(fileName).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(ReadWholeFile(fileName), "first");
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("../evil.XML")));
    // The extracted file lies outside `temp`, so it is not removed with it and the caller has to
    // delete it.
    QFile::remove(fileName);

    fileName = archive;
    // Without a matching entry the call fails and the path keeps its value, so a caller still
    // holds the archive's name.
    EXPECT_FALSE(ExtractZipFile(fileName, "*.dat"));
    EXPECT_EQ(fileName, archive);

    // Begins with the signature of a ZIP entry but has no directory, so a look at the first bytes
    // alone would take it for an archive.
    WriteWholeFile(temp.filePath("broken.zip"), "PK\x03\x04 not an archive");
    fileName = temp.filePath("broken.zip");
    EXPECT_FALSE(ExtractZipFile(fileName, "*"));
    EXPECT_EQ(fileName, temp.filePath("broken.zip"));
}

TEST(Archives, DeleteFolderRemovesTreesWithoutFollowingLinks)
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    WriteWholeFile(outside.filePath("keep.txt"), "keep");
    const QString folder = temp.filePath("plg");
    QDir().mkpath(folder + "/sub/deeper");
    WriteWholeFile(folder + "/a.txt", "a");
    WriteWholeFile(folder + "/.hidden", "h");
    WriteWholeFile(folder + "/sub/deeper/b.txt", "b");
    // The link leads to a folder outside the tree. Deleting through it would remove keep.txt; the
    // link itself must go, or its parent folder would not be empty.
    QFile::link(outside.path(), folder + "/sub/link");

    // 0 means success here, whereas ShellDeleteFolder below reports it with true, also for a
    // folder that does not exist.
    EXPECT_EQ(DeleteFolder(folder), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.txt")));
    EXPECT_TRUE(ShellDeleteFolder(temp.filePath("never-there")));
}

TEST(ZipArchive, WholeArchiveWithUtf8NamesAndNamedEntriesBack)
{
    QTemporaryDir source;
    WriteWholeFile(source.filePath("Qvdata.xml"), "<x/>");
    const QString archive = source.filePath("backup.zip");
    QString error;
    // An empty result is the sign of failure. The expected listing below is in name order,
    // although Qvdata.xml is handed in first.
    const QByteArray bytes = ZipArchiveBytes({{"Qvdata.xml", "<x/>"}, {"Qvdata.dat", QByteArray(70000, 'd')}},
                                             TZipNames::Utf8, QDateTime::currentDateTime(), nullptr, &error);
    ASSERT_FALSE(bytes.isEmpty()) << qPrintable(error);
    WriteWholeFile(archive, bytes);
    EXPECT_EQ(ZipEntries(archive), (QStringList{"Qvdata.dat", "Qvdata.xml"}));

    QTemporaryDir target;
    // Names match without regard to case, and the file gets the spelling asked for: Qvdata.xml is
    // written as QVDATA.XML. A name the archive lacks does not make the call fail.
    EXPECT_EQ(ExtractNamedZipEntries(archive, target.path(), {"QVDATA.XML", "absent.txt"}, &error),
              TZipExtractResult::Extracted);
    EXPECT_EQ(ReadWholeFile(target.filePath("QVDATA.XML")), "<x/>");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);
    // The plain XML file is offered as an archive and gives a result of its own, apart from
    // Extracted.
    EXPECT_EQ(ExtractNamedZipEntries(source.filePath("Qvdata.xml"), target.path(), {"a"}, &error),
              TZipExtractResult::NotArchive);
}

TEST(ZipArchive, EntriesAreReadByBaseNameUpToALimit)
{
    QTemporaryDir temp;
    // The bytes c9 ea b1 a8 are 申报 in GBK. The first name uses a backslash and the second slashes;
    // both count as folder separators when the base name is taken.
    const QString path = MakeArchive(temp.filePath("a.zip"), {{"dir\\\xc9\xea\xb1\xa8.etf", "gbk"},
                                                              {"../x/plain.etf", QByteArray(100, 'p')}});
    const TZipArchive zip = TZipArchive::OpenForReading(path);
    ASSERT_TRUE(zip.IsOpen());
    EXPECT_EQ(zip.EntryBaseName(0), QStringLiteral("申报.etf"));
    EXPECT_EQ(zip.FindEntry([](const QString& base) { return base == "plain.etf"; }), 1);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    // The entry has 100 bytes, one more than the limit, so the copy is refused with a message
    // instead of being cut to 99.
    EXPECT_FALSE(zip.CopyEntry(1, &out, 99, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(zip.CopyEntry(-1, &out, 99, &error));
    // Opening a missing file still returns an object, so callers have to ask IsOpen before using
    // it.
    EXPECT_FALSE(TZipArchive::OpenForReading(temp.filePath("none.zip"), &error).IsOpen());
}

TEST(ZipArchive, EntryPathsOutsideTheFolderAreRefused)
{
    QTemporaryDir temp;
    QString error;
    // Backslashes count as separators here too: sub\..\..\a goes one folder down and two up, which
    // ends outside.
    const struct {
        QByteArray name;
        bool safe;
    } cases[] = {{"a.etf", true}, {"sub/a.etf", true}, {"../a.etf", false}, {"/etc/a", false},
                 {"c:\\a.etf", false}, {"sub\\..\\..\\a", false}};
    for (const auto& c : cases) {
        const QString path = MakeArchive(temp.filePath("t.zip"), {{c.name, "x"}});
        EXPECT_EQ(CheckZipEntryNames(path, &error), c.safe) << c.name.constData();
    }
    WriteWholeFile(temp.filePath("plain.zip"), "not a zip");
    // A file that is no archive also gives false, so false alone does not mean that an entry path
    // was refused.
    EXPECT_FALSE(CheckZipEntryNames(temp.filePath("plain.zip"), &error));
}

// The entries counted before an archive is opened are those of its directory, however often an
// entry's bytes hold the signature of a directory entry; and those of every end record libzip reads
// near the end of the file: a comment holding the end record again makes libzip read the
// directory twice, while the archive it opens still has the directory's entries.
TEST(ZipArchive, TheEntriesCountedAreThoseOfTheDirectoriesLibzipReads)
{
    QTemporaryDir temp;
    const QString path = temp.filePath("stored.zip");
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The signature of a directory entry, a thousand times over. Three entries thus hold 3000
    // false ones, which a plain search through the file would count.
    const QByteArray signatures = QByteArray("PK\x01\x02").repeated(1000);
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        // The last argument of zip_source_buffer is 0, so libzip neither copies nor frees the
        // bytes; `signatures` has to live until zip_close has read them.
        const zip_int64_t index =
            zip_file_add(zip, name, zip_source_buffer(zip, signatures.constData(), zip_uint64_t(signatures.size()), 0), 0);
        // Stored without compression, or the signatures would not appear in the file as they are.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // libzip writes the archive on closing; before this there is nothing to count.
    ASSERT_EQ(zip_close(zip), 0);
    const auto counted = [](const QString& file, qint64 most) {
        const TZipDirectories directories = ZipDirectoryEntries(file, most);
        return std::pair(directories.Largest, directories.Read);
    };
    EXPECT_EQ(counted(path, 100), std::pair(3ll, 3ll));

    const QByteArray bytes = ReadWholeFile(path);
    // An end record without a comment has 22 bytes, its last two giving the comment's length.
    const QByteArray end = bytes.right(22);
    ASSERT_TRUE(end.startsWith("PK\x05\x06"));
    // The comment length becomes 0x16 = 22 and the old end record follows as the comment. The file
    // now holds two end records that point to the same directory.
    WriteWholeFile(path, bytes.left(bytes.size() - 2) + QByteArray("\x16\x00", 2) + end);
    // The largest directory still has 3 entries, but it is read once for each end record: 3 + 3 =
    // 6.
    EXPECT_EQ(counted(path, 100), std::pair(3ll, 6ll));
    EXPECT_EQ(TZipArchive::OpenForReading(path).EntryCount(), 3);
    EXPECT_EQ(counted(path, 4), std::pair(3ll, 5ll)) << "counted up to one past the most asked for";
    // A missing file gives -1 as the largest count, which tells it apart from an archive with 0
    // entries.
    EXPECT_EQ(counted(temp.filePath("none.zip"), 4), std::pair(-1ll, 0ll));
}
