// Backup of one declaration and its restore, with hostile archives refused.
#include "Ent2008Fixture.h"
#include "QvGbk.h"
#include "QvTaxpayerId.h"
#include "TestUtil.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Writes an archive with entry names taken as raw bytes, so tests can make names that an export
// would not produce, such as paths leading out of a directory or names in GBK.
void WriteZip(const QString& fileName, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& entry : entries) {
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it and
        // reads it when the archive is closed. The entries must therefore stay alive until
        // `zip_close`, which the reference to the caller's list ensures.
        zip_source_t* source = zip_source_buffer(archive, entry.second.constData(), entry.second.size(), 0);
        zip_file_add(archive, entry.first.constData(), source, ZIP_FL_OVERWRITE);
    }
    // The entries are only queued until this call, which writes the file.
    zip_close(archive);
}

}  // namespace

TEST(Ent2008Backup, ProposedNameCarriesIdYearAndTime)
{
    TEnt2008Declaration d;
    // The year in brackets is that of the declaration, not of the clock: 2008 here, although the
    // backup is made in 2009. The time is written as two digits each for year, month, day, hour
    // and minute, so 3 April 2009, 9:05 becomes 0904030905.
    EXPECT_EQ(TLevyplanDecalre::BackupFileName(d.Header(), QDateTime(QDate(2009, 4, 3), QTime(9, 5))),
              QStringLiteral("110101234567890(2008)备份0904030905.ZIP"));
}

TEST(Ent2008Backup, ZipAndPlainFilesRestoreAndMarkModified)
{
    QTemporaryDir dir;
    // The same round trip is run for an archive and for a bare stream, with the file name as the
    // sole difference.
    for (const QString& name : {QStringLiteral("b.zip"), QStringLiteral("b.etf")}) {
        TEnt2008Declaration d;
        d.Add("EINFO");
        d.Header()->ReportDate = 39900;  // the cover's filling date
        QString error;
        const QString file = dir.filePath(name);
        ASSERT_TRUE(d.Kind->ExportTo(&d.Decl, file, &error)) << error.toStdString();
        const QByteArray saved = d.Stream();

        // The target is already confirmed, and the restore is still accepted.
        TEnt2008Declaration e(2008, QvStatusConfirmed);
        ASSERT_TRUE(e.Kind->ImportFrom(&e.Decl, file, &error)) << error.toStdString();
        EXPECT_EQ(e.Decl.Modified, 1) << "a restore must be saved";
        // A restore leaves this flag set in the header. It is put back to 0 below before the
        // streams are compared, since otherwise they would differ although all restored data
        // agree.
        EXPECT_EQ(e.Header()->LockFlag, 0xFF);
        EXPECT_EQ(e.Header()->ReportDate, 39900);
        e.Header()->LockFlag = 0;
        EXPECT_EQ(e.Stream(), saved);
    }
}

TEST(Ent2008Backup, AnotherTaxpayersBackupIsTakenOverOnlyWhenTheUserSaysSo)
{
    QTemporaryDir dir;
    TEnt2008Declaration other;
    other.Add("EINFO");
    // A date that the other declaration does not have by itself, so finding it later proves that
    // the data were taken over.
    other.Header()->ReportDate = 39901;
    const QString file = dir.filePath(QStringLiteral("other.zip"));
    QString error;
    ASSERT_TRUE(other.Kind->ExportTo(&other.Decl, file, &error)) << error.toStdString();

    TEnt2008Declaration own;
    own.Taxpayer.NSRSBH = QStringLiteral("91440300MA5G8K2L3N");
    own.Taxpayer.NSRMC = QStringLiteral("深圳某某有限公司");
    // The name is given in the parameters as well as in the taxpayer record, so both sources agree
    // on who the owner is.
    own.Params.Values[QStringLiteral("NSRMC")] = own.Taxpayer.NSRMC;
    own.Header()->TaxpayerId = own.Taxpayer.NSRSBH;
    // The state to compare with after the refusal; it must be taken before the first import.
    const QByteArray before = own.Stream();
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::No);
    EXPECT_FALSE(own.Kind->ImportFrom(&own.Decl, file, &error));
    // An import that returns false with an empty error was declined by the user, while a failed
    // one carries a text, as the tests of refused files require. Callers can tell the two apart by
    // this.
    EXPECT_TRUE(error.isEmpty()) << "the user said no: nothing more to say";
    // Stops the test if there is no question, because the next lines read the first message.
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("110101234567890"))) << "the question names both";
    EXPECT_TRUE(ShownMessages().first().contains(own.Taxpayer.NSRSBH));
    EXPECT_EQ(own.Stream(), before);

    AutoAnswerMessages(QMessageBox::Yes);
    ASSERT_TRUE(own.Kind->ImportFrom(&own.Decl, file, &error)) << error.toStdString();
    // Taking over a backup brings its figures, here the date, but not its identity: the id and the
    // name remain those of the taxpayer who restores it.
    EXPECT_EQ(own.Header()->ReportDate, 39901);
    EXPECT_EQ(own.Header()->TaxpayerId, own.Taxpayer.NSRSBH);
    EXPECT_EQ(own.Header()->TaxpayerName, own.Taxpayer.NSRMC);

    // A backup of the taxpayer's own declarations asks nothing.
    ClearShownMessages();
    // Overwrites the other taxpayer's file with the own declaration, so the import that follows
    // reads a backup with matching id and name.
    ASSERT_TRUE(own.Kind->ExportTo(&own.Decl, file, &error));
    ASSERT_TRUE(own.Kind->ImportFrom(&own.Decl, file, &error));
    EXPECT_TRUE(ShownMessages().isEmpty());
}

// A backup is known by the whole id its cover holds, and by its name, through the one rule: another
// taxpayer's sharing the first 15 characters, or extending the id under another name, is asked
// about and on 否 changes nothing; the taxpayer's own made before its id was extended, or spelt in
// lower case, is taken without a question, under the taxpayer's whole id. Another year's backup is
// asked about, naming both returns.
TEST(Ent2008Backup, ABackupIsTheTaxpayersByTheOneRuleOfItsWholeIdAndName)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("上海浦江精工有限公司");
    const struct {
        const char* What;
        // In the first case the two ids agree up to the fifteenth character and differ after it,
        // so comparing only that many would wrongly take them as one. In the second and third, one
        // id is the other with two characters added, and the name decides: a different name is
        // asked about, the same name is not.
        QString BackupId, BackupName, OwnId;
        int Year;
        bool Asked;
    } cases[] = {
        {"codes sharing 15 characters", QStringLiteral("91310115MA1H7ABC1A"), name, QStringLiteral("91310115MA1H7ABD2E"), 2008, true},
        {"an id extending this one, another name", QStringLiteral("31011560011770102"), QStringLiteral("上海浦东机电有限公司"),
         QStringLiteral("310115600117701"), 2008, true},
        {"its own before the id was extended", QStringLiteral("310115600117703"), name, QStringLiteral("31011560011770301"), 2008, false},
        {"its own in lower case", QStringLiteral("91310115ma1h7abc1a"), name, QStringLiteral("91310115MA1H7ABC1A"), 2008, false},
        {"its own of another year", QStringLiteral("91310115MA1H7ABC1A"), name, QStringLiteral("91310115MA1H7ABC1A"), 2007, true},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TEnt2008Declaration backup(c.Year);
        backup.Taxpayer.NSRSBH = c.BackupId;
        backup.Taxpayer.NSRMC = c.BackupName;
        backup.Header()->TaxpayerId = c.BackupId;
        backup.Header()->TaxpayerName = c.BackupName;
        backup.Add("EINFO");
        backup.Header()->ReportDate = 39901;
        // The counter gives each case a file of its own in the shared directory.
        const QString file = dir.filePath(QStringLiteral("%1.etf").arg(++i));
        QString error;
        ASSERT_TRUE(backup.Kind->ExportTo(&backup.Decl, file, &error)) << error.toStdString();

        // The owner has no date set here, so 39901 can reach this declaration only through a
        // restore.
        TEnt2008Declaration own;
        own.Taxpayer.NSRSBH = c.OwnId;
        own.Taxpayer.NSRMC = name;
        own.Params.Values[QStringLiteral("NSRMC")] = name;
        own.Header()->TaxpayerId = c.OwnId;
        own.Header()->TaxpayerName = name;
        own.Add("EINFO");
        const QByteArray before = own.Stream();
        // No comes first because a restore would change `own` and make the snapshot in `before`
        // useless. Where nothing is asked, the answer plays no part and the backup is simply
        // restored twice.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            ClearShownMessages();
            AutoAnswerMessages(answer);
            const bool taken = own.Kind->ImportFrom(&own.Decl, file, &error);
            ASSERT_EQ(ShownMessages().size(), c.Asked ? 1 : 0);
            if (c.Asked) {
                // Within the same year the question names both ids and both names, the backup's id
                // in its normalized form; for another year it names the titles of the two returns
                // instead.
                for (const QString& named : c.Year == 2008 ? QStringList{NormalizedTaxpayerId(c.BackupId), c.BackupName, c.OwnId, name}
                                                           : QStringList{QStringLiteral("2007年度企业所得税申报表"),
                                                                         QStringLiteral("2008年度企业所得税申报表")})
                    EXPECT_TRUE(ShownMessages().first().contains(named)) << ShownMessages().first().toStdString();
            }
            // With a question the answer decides; without one the backup is always taken.
            EXPECT_EQ(taken, !c.Asked || answer == QMessageBox::Yes);
            if (!taken) {
                EXPECT_EQ(own.Stream(), before) << "否 changes nothing";
                continue;
            }
            EXPECT_EQ(own.Header()->ReportDate, 39901);
            // Matters most for the backup made under the shorter id: its 15 characters must not
            // replace the 17 of the present one.
            EXPECT_EQ(own.Header()->TaxpayerId, c.OwnId) << "the taxpayer's whole id";
            EXPECT_EQ(own.Header()->TaxpayerName, name);
        }
    }
}

TEST(Ent2008Backup, HostileFilesAreRefusedAndChangeNothing)
{
    QTemporaryDir dir;
    TEnt2008Declaration good;
    const QByteArray stream = good.Stream();
    QByteArray pastEnd = stream;
    // The last four bytes of a good stream are exchanged for eight others, so the archive itself
    // is in order and the fault lies in the stream inside it.
    pastEnd.chop(4);
    pastEnd += FromHex("00 00 09 20 FF FF 00 00");
    const QString traversal = dir.filePath(QStringLiteral("t.zip"));
    WriteZip(traversal, {{"../../x.etf", stream}});
    const QString noEtf = dir.filePath(QStringLiteral("n.zip"));
    WriteZip(noEtf, {{"a.txt", "x"}});
    const QString damaged = dir.filePath(QStringLiteral("d.zip"));
    WriteZip(damaged, {{"a.etf", pastEnd}});
    const QString notZip = dir.filePath(QStringLiteral("z.zip"));
    // A valid stream under an archive's name: it is refused although the same bytes would be
    // readable as a plain file.
    WriteWholeFile(notZip, stream);
    // This file is never created, which covers the path that cannot be opened.
    const QString missing = dir.filePath(QStringLiteral("missing.etf"));
    const QString lowest = dir.filePath(QStringLiteral("l.etf"));
    WriteWholeFile(lowest, StreamWithLowestAmount());

    for (const QString& file : {traversal, noEtf, damaged, notZip, missing, lowest}) {
        TEnt2008Declaration d;
        // Gives the declaration a report beyond the fresh state, so a refused import that emptied
        // or replaced it would show in the stream.
        d.Add("A0300");
        const QByteArray before = d.Stream();
        QString error;
        EXPECT_FALSE(d.Kind->ImportFrom(&d.Decl, file, &error)) << file.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(d.Stream(), before);
        // A refused file must not mark the declaration as modified either, or the user would be
        // asked to save nothing new.
        EXPECT_EQ(d.Decl.Modified, 0);
        if (file == lowest) {
            EXPECT_TRUE(error.contains(QStringLiteral("超出可计算范围的金额"))) << error.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("../x.etf"))));
}

TEST(Ent2008Backup, RefusalsNameTheEntryAndWhatIsWrongWithIt)
{
    QTemporaryDir dir;
    TEnt2008Declaration good;
    const QByteArray stream = good.Stream();

    const QString outside = dir.filePath(QStringLiteral("o.zip"));
    // The entry name is stored in GBK and uses a backslash as separator; the refusal must quote it
    // decoded, so that the user can recognise it.
    WriteZip(outside, {{GbkEncode(QStringLiteral("..\\备份(2008).etf")), stream}});
    // An entry whose directory states more than may be taken out of an archive.
    const QString huge = dir.filePath(QStringLiteral("h.zip"));
    WriteZip(huge, {{"a.etf", stream}});
    QByteArray bytes = ReadWholeFile(huge);
    // These bytes open an entry's record in the central directory of a ZIP file. The entry's own
    // data come before it, so a position of 0 or -1 would mean that the archive is not as
    // expected, and the write below would go astray.
    const qsizetype directory = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(directory, 0);
    // Offset 24 of that record holds the uncompressed size as 32 bits, low byte first. The value
    // states about 4 GB for an entry that is really small, so it is the stated size that runs into
    // the limit of 64 MB.
    qToLittleEndian<quint32>(0xF0000000u, bytes.data() + directory + 24);
    WriteWholeFile(huge, bytes);
    const QString none = dir.filePath(QStringLiteral("n.zip"));
    // The content is a valid stream; only the extension is wrong, which shows that entries are
    // picked by name.
    WriteZip(none, {{"a.txt", stream}});

    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {outside, QStringLiteral("“..\\备份(2008).etf”")},
        {huge, QStringLiteral("中的申报备份数据文件不能读取：a.etf: 解压后超过了 64 MB")},
        {none, QStringLiteral("中没有申报备份数据文件(*.etf)")},
    };
    for (const auto& c : cases) {
        TEnt2008Declaration d;
        QString error;
        EXPECT_FALSE(d.Kind->ImportFrom(&d.Decl, c.file, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

TEST(Ent2008Backup, ABackupArchiveIsMadeLikeAnyFileOfTheUser)
{
    QTemporaryDir dir;
    TEnt2008Declaration d;
    const QString file = dir.filePath(QStringLiteral("b.zip"));
    // The mask belongs to the whole process, so it is set to a known value and put back before the
    // assertion, which could leave the test early.
    const mode_t umask = ::umask(022);
    QString error;
    const bool written = d.Kind->ExportTo(&d.Decl, file, &error);
    ::umask(umask);
    ASSERT_TRUE(written) << error.toStdString();
    // Qt also reports what the current user may do, which depends on who runs the test; those bits
    // are masked out.
    const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // With a mask of 022 an ordinary new file gets 0666 & ~022 = 0644: the owner reads and writes,
    // the group and others read. An archive readable by its owner alone would fail here.
    EXPECT_EQ(QFileInfo(file).permissions() & ~user,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}
