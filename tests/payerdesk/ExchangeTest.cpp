// The interchange pair, its date texts and the archive, on real files.
#include "ArchiveZip.h"
#include "ExchangeDates.h"
#include "ExchangePair.h"
#include "QvDate.h"
#include "QvGbk.h"
#include "TestUtil.h"
#include "ZipEntries.h"

#include <QDir>
#include <QtEndian>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Checks the Qvdata.xml and Qvdata.dat pair, the date texts used in it and the ZIP archive around
// it, on files written into temporary folders. The helpers build the input: a row with awkward
// values, a pair written through TExchangeWriter, and archives made directly with libzip so that
// their entry names can be chosen freely. The pair tests compare the raw bytes first and then what
// ReadExchangePair makes of them; the archive tests send files through WriteArchive and
// ExtractNamedEntries. Refused input must also give a reason, which is matched by a part of its
// text. No test uses the files of another.
double Serial(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return DateTimeToSerial(QDateTime(QDate(y, m, d), QTime(h, mi, s, ms)));
}

// Writes the pair of one taxpayer with the given declarations into a folder.
void WritePair(const QString& folder, const TTaxpayerRow& taxpayer, const QList<TDeclareRow>& declarations)
{
    // The order matters: the pair is opened, then the description, the kind, its taxpayer and the
    // taxpayer's declarations are added, and Finish comes last, before anything reads the folder.
    // An ASSERT that fails here ends only this helper; the calling test runs on with whatever was
    // written.
    TExchangeWriter writer(folder);
    ASSERT_TRUE(writer.Open(nullptr));
    writer.SetDescription(QStringLiteral("说明\n第二行"));
    // AddTaxpayer sets this to the taxpayer's element, and AddDeclaration needs it to put each
    // declaration under that taxpayer.
    TXmlNode node = nullptr;
    ASSERT_TRUE(writer.AddTaxpayer(writer.AddKind(QStringLiteral("QY"), QStringLiteral("企业纳税人")), taxpayer, &node));
    for (const TDeclareRow& row : declarations)
        ASSERT_TRUE(writer.AddDeclaration(node, row));
    QString error;
    ASSERT_TRUE(writer.Finish(&error)) << error.toStdString();
}

// A ZIP archive with entries of the given names and contents.
void WriteZip(const QString& file, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // Growing the list moves the QByteArray handles but not the bytes they point to, so pointers
    // given to earlier sources stay good. The list must outlive zip_close.
    QList<QByteArray> kept;  // the sources read the bytes when the archive is closed
    for (const auto& [name, content] : entries) {
        kept.append(content);
        // The final 0 leaves the buffer with the caller: libzip does not free it.
        zip_source_t* source = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW), 0) << name.constData();
    }
    // The contents are read, deflated and written only here, so an entry that was added without
    // error can still fail at this point.
    ASSERT_EQ(zip_close(zip), 0);
}

// A declaration whose values are hard to carry through XML: milliseconds in CT, markup characters
// in the caption and a blob that starts with a zero byte. HINT is left unset on purpose of the
// pair test, which expects no HINT element at all; setting it here would break that check.
TDeclareRow SampleDeclaration()
{
    TDeclareRow row;
    row.DID = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}");
    row.BID = 3001;
    row.TPID = QStringLiteral("00000000000000000000000000000001");
    row.CT = Serial(2025, 3, 1, 9, 30, 15, 250);
    row.LT = Serial(2025, 3, 2, 10, 0, 0);
    row.SB = Serial(2024, 1, 1);
    row.SE = Serial(2024, 12, 31);
    row.ST = int(Serial(2024, 12, 31));
    row.FLAGS = 0x7F01;
    row.CAPTION = QStringLiteral("2024年度 申报 <&>");
    // The length is given because the data starts with a zero byte. The literal has 19 characters,
    // so 20 takes in its terminating zero too. The pair test expects this size in the XML.
    row.DS = QByteArray("\x00\x01 declaration data", 20);
    return row;
}

}  // namespace

// A text that is just a number is taken as the serial itself, with a point or a comma, so "2009"
// is day 2009 while "in 2009" is 1 January 2009. A loosely written date loses its time, as
// "2009-3-15 10:23:45" does; the padded form with milliseconds keeps it.
TEST(ExchangeDatesTest, TextsAreReadByTheThreeRules)
{
    // An empty expected value means the text must be refused. That differs from 0.0, which is the
    // answer for an empty text, for day zero (1899-12-30) and for a date before it.
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"39887.5", 39887.5},
        {"39887,5", 39887.5},
        {"2009-3-15 10:23:45", Serial(2009, 3, 15)},
        {"15/3/2009", Serial(2009, 3, 15)},
        {"2009年3月15日", Serial(2009, 3, 15)},
        {"2009-3-5", Serial(2009, 3, 5)},
        {"2009", 2009.0},
        {"in 2009", Serial(2009, 1, 1)},
        {"12/11/1899", 0.0},
        {"", 0.0},
        {"1899-12-30", 0.0},
        {"2025-03-01 09:30:15.250", Serial(2025, 3, 1, 9, 30, 15, 250)},
        {"2009-2-30", std::nullopt},
        {"99999-1-1", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = ReadDateTimeText(QString::fromUtf8(c.text));
        // Whether there is a value is compared first, so a wrong refusal is reported and neither
        // optional is read while empty.
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read && c.expected) {
            EXPECT_DOUBLE_EQ(*read, *c.expected) << c.text;
        }
    }
    // What DateTimeText writes must read back as exactly the same double; the table above allows a
    // few units in the last place. The values cover day zero, a whole day, the last second of a
    // day and milliseconds.
    for (const double serial : {0.0, Serial(2025, 3, 1), Serial(2025, 3, 1, 23, 59, 59), Serial(2025, 3, 1, 9, 30, 15, 250)})
        EXPECT_EQ(ReadDateTimeText(DateTimeText(serial)), serial) << DateTimeText(serial).toStdString();
}

TEST(ExchangePairTest, WrittenPairIsGb2312WithReferencesAndReadsBack)
{
    QTemporaryDir folder;
    // 镕 is in GBK but not in GB2312, 😀 in neither: both must survive as character references.
    const TTaxpayerRow taxpayer{QStringLiteral("00000000000000000000000000000001"), QStringLiteral("91110000X"),
                                QStringLiteral("朱镕科技 😀 & <公司>"), QStringLiteral("QY"), QByteArray("params")};
    // The second declaration differs in its empty blob, which shows how a blob without bytes is
    // written and read.
    TDeclareRow empty = SampleDeclaration();
    empty.DID = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000002}");
    empty.DS.clear();
    empty.HINT.clear();
    WritePair(folder.path(), taxpayer, {SampleDeclaration(), empty});

    const QByteArray xml = ReadWholeFile(folder.filePath(QStringLiteral("Qvdata.xml")));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>")) << xml.left(60).constData();
    // XML allows a reference in decimal or hexadecimal, so both are accepted: 38229 is 0x9555.
    EXPECT_TRUE(xml.contains("&#38229;") || xml.contains("&#x9555;")) << xml.constData();
    // The character lies beyond U+FFFF and must be one reference to 128512 (0x1F600), not one for
    // each half of its UTF-16 surrogate pair.
    EXPECT_TRUE(xml.contains("&#128512;") || xml.contains("&#x1F600;")) << "😀 as a reference";
    // GBK extends GB2312 with the same codes, so GbkEncode gives the bytes a GB2312 file holds for
    // this character.
    EXPECT_TRUE(xml.contains(GbkEncode(QStringLiteral("朱"))));
    // The first blob starts at 0 and carries no Data; an empty blob has neither Data nor Size; an
    // empty text column is not written.
    EXPECT_TRUE(xml.contains("<NSRXX Blob=\"1\" Size=\"6\"/>")) << xml.constData();
    // Blobs follow one another in the .dat: the taxpayer's "params" takes bytes 0 to 5, so this
    // one starts at 6.
    EXPECT_TRUE(xml.contains("<DS Blob=\"1\" Data=\"6\" Size=\"20\"/>"));
    EXPECT_TRUE(xml.contains("<DS Blob=\"1\"/>"));
    EXPECT_FALSE(xml.contains("<HINT"));
    // The pattern also matches the longer names that begin with NSR, so a line break before NSRXZ,
    // NSRXX or NSRMC fails here too.
    EXPECT_FALSE(xml.contains("\n<NSR")) << "compact";
    // 6 + 20 bytes and nothing more: the empty blob of the second declaration adds none.
    EXPECT_EQ(ReadWholeFile(folder.filePath(QStringLiteral("Qvdata.dat"))), QByteArray("params") + SampleDeclaration().DS);

    TExchangeData data;
    QString error;
    ASSERT_TRUE(ReadExchangePair(folder.path(), &data, &error)) << error.toStdString();
    EXPECT_EQ(data.Description, QStringLiteral("说明\n第二行"));
    ASSERT_EQ(data.Kinds.size(), 1);
    EXPECT_EQ(data.Kinds[0].Id, QStringLiteral("QY"));
    EXPECT_EQ(data.Kinds[0].Name, QStringLiteral("企业纳税人"));
    ASSERT_EQ(data.Kinds[0].Taxpayers.size(), 1);
    const TExchangeTaxpayer& read = data.Kinds[0].Taxpayers[0];
    EXPECT_EQ(read.Text(ExchangeColumn::NSRMC), taxpayer.NSRMC);
    ASSERT_EQ(read.Declarations.size(), 2);
    const TExchangeField* ds = read.Declarations[0].Field(ExchangeColumn::DS);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->Data, 6);
    EXPECT_EQ(ds->Size, 20);
    EXPECT_EQ(read.Declarations[0].Text(ExchangeColumn::CAPTION), SampleDeclaration().CAPTION);
    // Columns count from 0 in the order DID, BID, TPID, CT, so 3 is CT; its milliseconds must
    // survive the way through text.
    EXPECT_EQ(ReadDateTimeText(read.Declarations[0].Text(3)), SampleDeclaration().CT);
    // The element of an empty blob is still there, so the field is found, and its missing Size
    // reads as 0.
    EXPECT_EQ(read.Declarations[1].Field(ExchangeColumn::DS)->Size, 0);
}

TEST(ExchangePairTest, LineBreaksSurviveAndControlCharactersKeepTheFileReadable)
{
    QTemporaryDir folder;
    // The literal is split after \x01 because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and B is one.
    const QString name = QStringLiteral("A\x01" "B\r\nC\tD\x1F");
    TDeclareRow row = SampleDeclaration();
    // An XML parser turns a plain CR LF or a lone CR into LF, so these breaks come back unchanged
    // only if the writer puts the CR down in a form that escapes this.
    row.HINT = QStringLiteral("第一行\r\n第二行\r第三行");
    WritePair(folder.path(), {QStringLiteral("N"), QStringLiteral("S"), name, QStringLiteral("QY"), {}}, {row});
    TExchangeData data;
    QString error;
    ASSERT_TRUE(ReadExchangePair(folder.path(), &data, &error)) << error.toStdString();
    // Control characters XML cannot carry become U+FFFD; the document stays readable.
    EXPECT_EQ(data.Kinds[0].Taxpayers[0].Text(ExchangeColumn::NSRMC), QStringLiteral("A\uFFFDB\r\nC\tD\uFFFD"));
    EXPECT_EQ(data.Kinds[0].Taxpayers[0].Declarations[0].Text(12), row.HINT);
}

TEST(ExchangePairTest, DamagedPairsAreRefusedWithTheirReason)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
    // A template for one taxpayer: each case replaces %1 (offset) and %2 (size) in its own copy.
    // The .dat written below has 10 bytes, so offset 2 with size 9 ends at 11, one past its end.
    const QByteArray nsr = "<QVDATA><NSRXZ ID=\"QY\"><NSR><NID>A</NID><NSRXX Blob=\"1\" Data=\"%1\" Size=\"%2\"/>"
                           "</NSR></NSRXZ></QVDATA>";
    struct Case {
        const char* what;
        QByteArray xml;
        const char* reason;  // a part of the reason given
    };
    // In the case of the huge size, 5 + 9223372036854775807 does not fit a signed 64-bit number,
    // yet the reason must show the true sum. The bytes 81 20 are no GBK character: 81 opens a pair
    // that 20 cannot close. The UTF-16 case gives its length because it holds zero bytes.
    const Case cases[] = {
        {"broken XML", head + "<QVDATA><NSRXZ></QVDATA>", "格式错误"},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QVDATA/>", "UTF-8"},
        {"UTF-16 mark", QByteArray("\xFF\xFE<\0?\0", 6), "编码"},
        {"bytes that are not GBK", head + "<QVDATA><DESC>\x81\x20</DESC></QVDATA>", "格式错误"},
        {"another root", head + "<ROOT/>", "ROOT"},
        {"blob beyond the .dat", head + QByteArray(nsr).replace("%1", "2").replace("%2", "9"), "不完整"},
        {"negative offset", head + QByteArray(nsr).replace("%1", "-1").replace("%2", "1"), "无效"},
        {"a size whose end is beyond any number",
         head + QByteArray(nsr).replace("%1", "5").replace("%2", "9223372036854775807"), "9223372036854775812"},
        {"UTF-8 without a declaration", "<QVDATA><DESC>说明</DESC></QVDATA>", "编码是 UTF-8"},
        {"a UTF-8 mark with a GB2312 declaration", "\xEF\xBB\xBF" + head + "<QVDATA/>", "编码是 UTF-8"},
        {"offset that is no number", head + QByteArray(nsr).replace("%1", "x").replace("%2", "1"), "无效"},
        {"external entity", head + "<!DOCTYPE QVDATA [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><QVDATA><DESC>&e;</DESC></QVDATA>", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.xml")), c.xml);
        WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), "0123456789");
        TExchangeData data;
        QString error;
        const bool read = ReadExchangePair(folder.path(), &data, &error);
        // "root:" would show up in the description if the entity were replaced by the content of
        // /etc/passwd. No reason is compared, since the pair may also be read.
        if (QByteArray(c.what) == "external entity") {
            // Read or refused, the file's content never enters the description.
            EXPECT_FALSE(data.Description.contains(QStringLiteral("root:"))) << c.what;
            continue;
        }
        EXPECT_FALSE(read) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
    }
    // A document larger than anything parsed whole in memory is refused before it is read.
    {
        QTemporaryDir folder;
        QFile xml(folder.filePath(QStringLiteral("Qvdata.xml")));
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write(head + "<QVDATA>");
        // 256 MiB is 268435456 bytes; the file is one byte longer, the smallest size over the
        // limit. The zero bytes would make it bad XML as well, so the reason is checked to be the
        // limit.
        ASSERT_TRUE(xml.resize((qint64(256) << 20) + 1));  // sparse: nothing is written
        xml.close();
        WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), "");
        TExchangeData data;
        QString error;
        EXPECT_FALSE(ReadExchangePair(folder.path(), &data, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("256 MB 的上限"))) << error.toStdString();
    }
    // Unknown element names are passed over; the SBB inside an NSR is no column of it.
    QTemporaryDir folder;
    WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.xml")),
                   head + "<QVDATA><NSRXZ ID=\"QY\"><NSR Skip=\"1\" Year=\"2009\"><NID>A</NID><EVIL>x</EVIL>"
                          "<NSRMC>n</NSRMC><SBB><DID>d</DID><BID>1</BID></SBB></NSR></NSRXZ></QVDATA>");
    WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), "");
    TExchangeData data;
    ASSERT_TRUE(ReadExchangePair(folder.path(), &data, nullptr));
    const TExchangeTaxpayer& taxpayer = data.Kinds[0].Taxpayers[0];
    EXPECT_EQ(taxpayer.Skip, 1);
    // NID and NSRMC are the two; EVIL is dropped and SBB is counted among the declarations
    // instead.
    EXPECT_EQ(taxpayer.Fields.size(), 2);
    EXPECT_EQ(taxpayer.Declarations.size(), 1);
}

TEST(ArchiveTest, ArchivesRoundTripAndOnlyThePairIsTakenFromThem)
{
    QTemporaryDir folder;
    WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.xml")), "<QVDATA/>");
    WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), QByteArray(100000, 'd'));
    const QString archive = folder.filePath(QStringLiteral("备份 1.zip"));
    QString error;
    ASSERT_TRUE(WriteArchive(archive, folder.path(), {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error))
        << error.toStdString();
    EXPECT_LT(QFileInfo(archive).size(), 10000) << "deflated";
    // A new archive is made like any file of the user.
    const mode_t umask = ::umask(027);
    // With the mask 027 an ordinary new file, 0666, becomes 0640: the owner reads and writes, the
    // group reads, others get nothing.
    ASSERT_TRUE(WriteArchive(archive + QStringLiteral(".new"), folder.path(), {QStringLiteral("Qvdata.xml")}, &error));
    ::umask(umask);
    // Qt also reports what the current user may do, beside the owner's rights; these bits are
    // taken out so that only the file's own mode is compared.
    const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFileInfo(archive + QStringLiteral(".new")).permissions() & ~user,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The count of files further down expects just the pair and the archive, so this one has to
    // go.
    QFile::remove(archive + QStringLiteral(".new"));
    QTemporaryDir out;
    ASSERT_EQ(ExtractNamedEntries(archive, out.path(), {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error),
              TExtractResult::Extracted);
    EXPECT_EQ(ReadWholeFile(out.filePath(QStringLiteral("Qvdata.dat"))), QByteArray(100000, 'd'));

    // A failed write leaves the old archive and no partial file.
    const QByteArray before = ReadWholeFile(archive);
    EXPECT_FALSE(WriteArchive(archive, folder.path(), {QStringLiteral("missing.dat")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadWholeFile(archive), before);
    // Hidden files are listed too, so a temporary file left under a dotted name would raise the
    // count above 3.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // Hostile entry names are never read; nothing lands outside the folder.
    QTemporaryDir hostile;
    const QString evil = hostile.filePath(QStringLiteral("evil.zip"));
    WriteZip(evil, {{"../x", "outside"}, {"../Qvdata.xml", "<QVDATA/>"}, {"/tmp/Qvdata.dat", "abs"},
                    {"sub/Qvdata.dat", "nested"}});
    // The target is one level below the checked folder, so an entry such as "../x" written as
    // named would land where the checks after the extraction look.
    QDir(hostile.path()).mkdir(QStringLiteral("in"));
    const QString target = hostile.filePath(QStringLiteral("in"));
    // Names are matched whole, so "sub/Qvdata.dat" does not count as Qvdata.dat. An archive with
    // none of the wanted entries still answers Extracted; the caller has to look at which files
    // came out.
    EXPECT_EQ(ExtractNamedEntries(evil, target, {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error),
              TExtractResult::Extracted);
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_FALSE(QFile::exists(hostile.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(hostile.filePath(QStringLiteral("Qvdata.xml"))));

    // A file that is no archive is told apart.
    WriteWholeFile(hostile.filePath(QStringLiteral("old.etf")), "ETF data");
    EXPECT_EQ(ExtractNamedEntries(hostile.filePath(QStringLiteral("old.etf")), target, {QStringLiteral("Qvdata.xml")}, &error),
              TExtractResult::NotArchive);
}

// Files are deflated in pieces of 1 MiB on several threads: whatever their size, what comes out
// of the archive (with its checksum checked) is every byte that went in.
TEST(ArchiveTest, FilesOfManyPiecesReadBackWhole)
{
    QByteArray mixed;
    QRandomGenerator random(7);
    // 7 << 19 is 3.5 MiB, and one round adds less than 100 KB, so the data ends inside its fourth
    // piece. The fixed seed gives the same bytes on each run.
    while (mixed.size() < (7 << 19)) {
        // Runs that repeat across the pieces' edges, between bytes that do not deflate.
        mixed += QByteArray(int(random.bounded(70000)), char('a' + random.bounded(3)));
        QByteArray noise(int(random.bounded(30000)), Qt::Uninitialized);
        for (char& c : noise)
            c = char(random.bounded(256));
        mixed += noise;
    }
    // The sizes sit at the edges of the splitting: no piece at all or an empty one, a piece of one
    // byte, and a full piece with nothing after it.
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"one piece exactly", QByteArray(1 << 20, 'p')},
        {"several pieces", mixed},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), bytes);
        WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.xml")), "<QVDATA/>");
        const QString archive = folder.filePath(QStringLiteral("backup.zip"));
        QString error;
        ASSERT_TRUE(WriteArchive(archive, folder.path(), {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error))
            << error.toStdString();
        EXPECT_EQ(ZipEntry(archive, QStringLiteral("Qvdata.dat")), bytes);
        QTemporaryDir out;
        ASSERT_EQ(ExtractNamedEntries(archive, out.path(), {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error),
                  TExtractResult::Extracted)
            << error.toStdString();
        EXPECT_EQ(ReadWholeFile(out.filePath(QStringLiteral("Qvdata.dat"))), bytes);
        EXPECT_EQ(ReadWholeFile(out.filePath(QStringLiteral("Qvdata.xml"))), QByteArray("<QVDATA/>"));
    }
    // A long run spread over several pieces still deflates to almost nothing: each piece sees
    // the one before it.
    QTemporaryDir folder;
    WriteWholeFile(folder.filePath(QStringLiteral("Qvdata.dat")), QByteArray(5 << 20, 'r'));
    QString error;
    ASSERT_TRUE(WriteArchive(folder.filePath(QStringLiteral("run.zip")), folder.path(), {QStringLiteral("Qvdata.dat")}, &error));
    // Deflate shrinks at best about 1032 to 1, which makes some 5 KB of these 5 MiB; the bound
    // leaves room for what the pieces add.
    EXPECT_LT(QFileInfo(folder.filePath(QStringLiteral("run.zip"))).size(), 20000);
}

TEST(ArchiveTest, EntriesThatExpandBeyondTheirLimitsAreRefused)
{
    // 66 MiB of one byte deflate to some 66 KB: beyond the grace, 1000 times its size.
    QTemporaryDir folder;
    // The size is chosen closely: 69206016 equal bytes deflate at about 1032 to 1, only just above
    // the limit of 1000.
    const QString bomb = folder.filePath(QStringLiteral("bomb.zip"));
    WriteZip(bomb, {{"Qvdata.xml", "<QVDATA/>"}, {"Qvdata.dat", QByteArray(66 << 20, '\0')}});
    const QByteArray archive = ReadWholeFile(bomb);
    ASSERT_LT(archive.size(), 200000);

    // The sizes of the .dat as its directory entry states them (the second entry).
    const qsizetype directory = archive.indexOf("PK\x01\x02", archive.indexOf("PK\x01\x02") + 1);
    // The second central directory signature found belongs to the .dat, because it was added
    // second.
    ASSERT_GT(directory, 0);
    // Gives a copy of the archive whose directory entry states other sizes; the data stays as it
    // is. The compressed size stands 20 bytes into the entry and the full size 24, both
    // little-endian. A compressed size of 0 keeps the real one.
    const auto stating = [&](quint32 compressed, quint32 size) {
        QByteArray patched = archive;
        if (compressed)
            qToLittleEndian<quint32>(compressed, patched.data() + directory + 20);
        qToLittleEndian<quint32>(size, patched.data() + directory + 24);
        return patched;
    };
    struct Case {
        const char* what;
        QByteArray archive;
        const char* reason;
    };
    // Stating 1000 bytes passes a check of the stated sizes, so the limit has to hold while the
    // data is inflated. The last case states 3840 MB from 16 MB, a ratio of 240, so that only the
    // size limit can refuse it.
    const Case cases[] = {
        {"stated as it is", archive, "倍"},
        {"stated small, found while inflating", stating(0, 1000), "倍"},
        {"stated beyond the size limit", stating(16u << 20, 0xF0000000u), "2048 MB"},
    };
    for (const Case& c : cases) {
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("in.zip"));
        WriteWholeFile(file, c.archive);
        QString error;
        EXPECT_EQ(ExtractNamedEntries(file, out.path(), {QStringLiteral("Qvdata.dat")}, &error), TExtractResult::Failed)
            << c.what;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Qvdata.dat"))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        // The archive lies in the target folder itself, so it must be the only file there: a
        // refused entry leaves no partly written .dat.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList(QStringLiteral("in.zip"))) << c.what;
    }
}
