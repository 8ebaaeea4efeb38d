// Backup of one declaration to a ZIP or data file and its restore, byte for byte; hostile
// archives refused without a change.
#include "NonresWindow.h"
#include "TestUtil.h"
#include "ZipEntries.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <limits>
#include <gtest/gtest.h>

using namespace Nonres;

TEST(NonresBackup, ZipAndDataFilesRestoreByteForByte)
{
    QTemporaryDir dir;
    TNonresWindow source(QStringLiteral("C"));
    // The cover as a loaded declaration holds it: the taxpayer's current registration.
    source.Kind->TaxpayerChanged(&source.Decl);
    TQvReportData* b = source.Data("B0000");
    b->Report->SetFloat(b, 2, 1, 1234.56);
    b->Report->SetText(b, 3, 7, QStringLiteral("备注"));
    // The stamp in the name is two digits each of year, month, day, hour and minute: 2010-04-03
    // 09:05 gives 1004030905.
    EXPECT_EQ(TLevyplanDecalre::BackupFileName(source.Info(), QDateTime(QDate(2010, 4, 3), QTime(9, 5))),
              QStringLiteral("310101234567890(2009)备份1004030905.ZIP"));
    // Taken after both edits, so it is the reference for the ZIP and the plain data file alike.
    const QByteArray saved = source.Stream();
    for (const QString& name : {QStringLiteral("b.zip"), QStringLiteral("b.etf")}) {
        const QString file = dir.filePath(name);
        QString error;
        ASSERT_TRUE(source.Kind->ExportTo(&source.Decl, file, &error)) << error.toStdString();
        if (name.endsWith(u"zip")) {
            // The entry inside carries the number and year but no 备份 and no time stamp, unlike the
            // name proposed for the archive.
            EXPECT_EQ(ZipEntries(file), QStringList{QStringLiteral("310101234567890(2009).etf")});
        }

        // Starts as type A, so finding C after the import proves that the value came from the
        // file.
        TNonresWindow target(QStringLiteral("A"));
        ASSERT_TRUE(target.Kind->ImportFrom(&target.Decl, file, &error)) << error.toStdString();
        EXPECT_EQ(target.Decl.Modified, 1) << "a restore must be saved";
        EXPECT_EQ(target.Info()->CollectionType, QStringLiteral("C"));
        EXPECT_EQ(target.Stream(), saved) << name.toStdString();
    }
}

TEST(NonresBackup, ArchivesWithoutADeclarationOrWithPathsOutsideAreRefused)
{
    QTemporaryDir dir;
    TNonresWindow w(QStringLiteral("B"));
    const QByteArray before = w.Stream();
    const QString escaping = dir.filePath(QStringLiteral("escape.zip"));
    // The content is the window's own valid stream, which leaves the entry's path, climbing out
    // with "../", as the reason to refuse.
    MakeArchive(escaping, {{QByteArray("../x.etf"), w.Stream()}});
    const QString empty = dir.filePath(QStringLiteral("empty.zip"));
    MakeArchive(empty, {{QByteArray("readme.txt"), QByteArray("none")}});
    const QString damaged = dir.filePath(QStringLiteral("damaged.etf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first 140 bytes are kept, so the data breaks off early; this needs a stream longer
    // than that, since left() returns a shorter one whole.
    file.write(before.left(140));
    file.close();
    for (const QString& name : {escaping, empty, damaged}) {
        QString error;
        EXPECT_FALSE(w.Kind->ImportFrom(&w.Decl, name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
        // One window serves all three files, so anything a refused import left behind would also
        // show in the next round.
        EXPECT_EQ(w.Stream(), before) << name.toStdString();
        EXPECT_FALSE(w.Decl.Modified);
    }
}

TEST(NonresBackup, ABackupHoldingAnAmountTheFormsCannotComputeWithIsRefusedWithoutAChange)
{
    QTemporaryDir dir;
    TNonresWindow source(QStringLiteral("C"));
    TQvReportData* b = source.Data("B0000");
    b->Report->SetFloat(b, 2, 1, 1234.56);
    // The amount as the block holds it, replaced by -2^63: what only damaged data holds.
    QByteArray stream = source.Stream();
    QByteArray amount(8, '\0');
    // Amounts are stored as little-endian 64-bit integers in units of 1/10000: 1234.56 becomes
    // 12345600.
    qToLittleEndian<qint64>(12345600, amount.data());
    const qsizetype at = stream.indexOf(amount);
    // Must stop the test here: indexOf gives -1 when the bytes are not found, and the write below
    // would then start before the buffer.
    ASSERT_GE(at, 0);
    // Overwrites the same eight bytes in place, so the stream keeps its length and only the amount
    // differs.
    qToLittleEndian<qint64>(std::numeric_limits<qint64>::min(), stream.data() + at);
    const QString file = dir.filePath(QStringLiteral("l.etf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(stream);
    out.close();

    TNonresWindow w(QStringLiteral("B"));
    const QByteArray before = w.Stream();
    QString error;
    EXPECT_FALSE(w.Kind->ImportFrom(&w.Decl, file, &error));
    // Checking the message ties the refusal to the amount; a failure to open or parse the file
    // would not pass.
    EXPECT_TRUE(error.contains(QStringLiteral("超出可计算范围的金额"))) << error.toStdString();
    EXPECT_EQ(w.Stream(), before);
    EXPECT_FALSE(w.Decl.Modified);
}
