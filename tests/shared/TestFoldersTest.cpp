// The tests' own folders: a folder that cannot be made stops the test before it writes anything,
// and a folder is removed only where it can be one a test made.
#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs `work` in `folder` as the working directory, with TMPDIR at `temp`; both back after.
template <class TWork>
void RunIn(const QString& folder, const QString& temp, TWork work)
{
    const QString here = QDir::currentPath();
    const QByteArray tmpdir = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir::setCurrent(folder));
    qputenv("TMPDIR", QFile::encodeName(temp));
    work();
    qputenv("TMPDIR", tmpdir);
    QDir::setCurrent(here);
}

class TestFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = MadeFolderPath(m_scratch);
        ASSERT_TRUE(QDir().mkpath(Work()));
        WriteWholeFile(Work() + QStringLiteral("/canary"), "kept");
        // A temporary folder that is a file: nothing can be made in it, as on a full disk.
        WriteWholeFile(m_root + QStringLiteral("/no-folder"), "a file");
    }
    QString Work() const { return m_root + QStringLiteral("/clone/src"); }
    bool CanaryKept() const { return ReadWholeFile(Work() + QStringLiteral("/canary")) == "kept"; }

    QTemporaryDir m_scratch;
    QString m_root;
};

TEST_F(TestFolders, AProgramFolderThatCannotBeMadeFailsAtOnceAndRemovesNothing)
{
    RunIn(Work(), m_root + QStringLiteral("/no-folder"), [&] {
        try {
            TTestProgramFolder folder;
            ADD_FAILURE() << "made in a temporary folder that is a file: " << folder.Path().toStdString();
        } catch (const TTestFolderError& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("no-folder"))) << error.what();
        }
    });
    EXPECT_TRUE(CanaryKept());
}

TEST_F(TestFolders, OnlyAFolderATestCanHaveMadeIsRemoved)
{
    RunIn(Work(), QDir::tempPath(), [&] {
        for (const QString& path : {QString(), QStringLiteral("."), QStringLiteral("src"), QStringLiteral("/"),
                                    Work(), Work() + QStringLiteral("/"), m_root + QStringLiteral("/clone"),
                                    m_root + QStringLiteral("/clone/../clone/src/..")}) {
            EXPECT_FALSE(RemoveTestFolder(path).isEmpty()) << path.toStdString();
            ASSERT_TRUE(CanaryKept()) << path.toStdString();
        }
        // A link to the working directory is the working directory.
        ASSERT_TRUE(QFile::link(Work(), m_root + QStringLiteral("/link")));
        EXPECT_FALSE(RemoveTestFolder(m_root + QStringLiteral("/link")).isEmpty());
        EXPECT_TRUE(CanaryKept());
    });
    const QString made = m_root + QStringLiteral("/made/inner");
    ASSERT_TRUE(QDir().mkpath(made));
    WriteWholeFile(made + QStringLiteral("/file"), "x");
    EXPECT_EQ(RemoveTestFolder(m_root + QStringLiteral("/made")), QString());
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/made")));
    EXPECT_EQ(RemoveTestFolder(m_root + QStringLiteral("/made")), QString()) << "a folder already gone";
    EXPECT_TRUE(CanaryKept());
}

}  // namespace
