// The restore of one declaration from a file the user picks: a file (or a ZIP entry) larger than
// any declaration's data is refused before it is read whole.
#include "DeclareBackup.h"
#include "DeclframeFixture.h"
#include "DeclareStream.h"
#include "FilingPackage.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "StreamOperation.h"
#include "TestUtil.h"
#include "WizardDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A sound stream of a declaration without reports: the header and the terminator.
QByteArray EmptyDeclareStream()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteDeclareStreamHeader(&buffer, {});
    WriteStreamInteger(&buffer, DeclareStreamTerminator);
    return bytes;
}

// What the restore command makes of the file picked in its dialog: the stream read, and the
// messages shown.
bool RestorePicked(const QString& file, QByteArray* stream)
{
    bool read = false;
    TModalDriver driver({ChooseFile(file)});
    RunRestoreDialog([&](const QString& fileName, QString* error) { return read = ReadDeclareBackup(fileName, stream, error); });
    EXPECT_EQ(driver.StepsLeft(), 0);
    return read;
}

}  // namespace

TEST(DeclareBackup, AFileBeyondTheSizeOfADeclarationIsRefusedUnread)
{
    AutoAnswerMessages(QMessageBox::Ok);
    QTemporaryDir dir;
    const QByteArray sound = EmptyDeclareStream();
    // A data file whose stream frames soundly all through (blocks of id 0 and length 0) but is far
    // larger than any declaration; the same as the entry of a ZIP file; and a sound small one.
    QByteArray huge = sound.left(DeclareStreamHeaderSize);
    huge.append(QByteArray(MaxDeclareBackupSize + 1 - huge.size(), '\0'));
    const QString plain = dir.filePath(QStringLiteral("大.etf"));
    ASSERT_TRUE(WriteFileAtomically(plain, huge, nullptr));
    const QString zip = dir.filePath(QStringLiteral("大.zip"));
    {
        TFilingPackage package;
        ASSERT_TRUE(package.Add(QStringLiteral("110105123456789(2008).etf"), huge));
        ASSERT_TRUE(package.WriteZip(zip, nullptr));
    }
    huge.clear();
    for (const QString& file : {plain, zip}) {
        SCOPED_TRACE(file.toStdString());
        ClearShownMessages();
        QByteArray stream;
        EXPECT_FALSE(RestorePicked(file, &stream));
        EXPECT_TRUE(stream.isEmpty());
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("备份数据未能恢复，当前申报数据没有改变：")));
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("64 MB"))) << ShownMessages().first().toStdString();
    }

    const QString small = dir.filePath(QStringLiteral("小.etf"));
    ASSERT_TRUE(WriteFileAtomically(small, sound, nullptr));
    ClearShownMessages();
    QByteArray stream;
    EXPECT_TRUE(RestorePicked(small, &stream));
    EXPECT_EQ(stream, sound);
    EXPECT_TRUE(ShownMessages().isEmpty());
    qApp->setProperty(QvAutoAnswerProperty, QVariant());
}

TEST(DeclareBackup, ARestoreWhoseDataTheKindRefusesSaysSoAndChangesNothing)
{
    AutoAnswerMessages(QMessageBox::Ok);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("备份.etf"));
    ASSERT_TRUE(WriteFileAtomically(file, EmptyDeclareStream(), nullptr));
    // The test kind's LoadFromStream reads nothing of any stream: it takes none.
    TTestDeclare kind;
    TTestDeclaration d(&kind);
    ClearShownMessages();
    TModalDriver driver({ChooseFile(file)});
    bool restored = true;
    RunRestoreDialog([&](const QString& fileName, QString* error) { return restored = kind.ReadBackupInto(&d.Decl, fileName, error); });
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_FALSE(restored);
    EXPECT_EQ(d.Decl.Modified, 0) << "nothing was restored";
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("备份数据未能恢复，当前申报数据没有改变：")));
    EXPECT_TRUE(ShownMessages().first().contains(file)) << ShownMessages().first().toStdString();
    qApp->setProperty(QvAutoAnswerProperty, QVariant());
}
