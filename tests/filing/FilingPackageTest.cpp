// A filing package built in memory: zipped or written as a folder only when every file reads back,
// with its CRC lists and manifest, never leaving a partial file or folder behind.
#include "FilingPackage.h"
#include "TestUtil.h"
#include "XmlUtils.h"
#include "ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/tree.h>

namespace {

// libxml takes text as unsigned char; the cast changes neither the bytes nor who owns them.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A small document whose text is `text` (raw, as libxml takes it).
TXmlDocument Document(const char* text)
{
    // xmlNodeSetContent resolves entity references, so a text with a bare & or < has to be escaped
    // by the caller.
    TXmlDocument doc = TXmlDocument::Create("taxML");
    xmlNodeSetContent(doc.Root(), X(text));
    return doc;
}

// Hidden entries are listed too, so a leftover work file whose name starts with a dot is noticed.
QStringList Visible(const QString& folder) { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

}  // namespace

TEST(FilingPackage, ZipHoldsEveryFileWithItsCrcListAndTheManifest)
{
    TFilingPackage package;
    QString error;
    // Long, repetitive text that deflates well. Its last amount is 1999 * 7 = 13993, which is
    // looked for later to show that the end of the text arrived.
    QByteArray large;
    for (int i = 0; i < 2000; ++i)
        large += "hj=" + QByteArray::number(i * 7) + ".00;";
    // Random bytes do not get smaller by deflating, which leads to the stored method checked
    // below.
    QByteArray noise(8192, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(QRandomGenerator::global()->generate());
    const TXmlDocument message = Document(large.constData());
    ASSERT_TRUE(package.AddXml(QStringLiteral("taxML_A_V10.xml"), message.Root()->doc, "GBK", &error)) << error.toStdString();
    ASSERT_TRUE(package.Add(QStringLiteral("附件/noise.bin"), noise, &error));
    // Comes after the data files, because the manifest describes what the package already holds.
    // The time 2009-03-01 08:05:09 enters its name as 20090301080509, each part padded with zeros.
    ASSERT_TRUE(package.AddControlManifest(QStringLiteral("110101234567890"), QDateTime(QDate(2009, 3, 1), QTime(8, 5, 9)), &error));
    // AddXml brought taxML_A_CRC.xml along without a call for it; the file put in by Add got no
    // such list.
    EXPECT_EQ(package.Names(), (QStringList{"Control_110101234567890_20090301080509_V10.XML", "taxML_A_CRC.xml",
                                            "taxML_A_V10.xml", "附件/noise.bin"}));

    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    ASSERT_TRUE(package.WriteZip(zip, &error)) << error.toStdString();
    const auto entries = RawZipEntries(zip);
    ASSERT_EQ(entries.size(), 4);
    const TRawZipEntry a = entries.value("taxML_A_V10.xml");
    EXPECT_EQ(a.Bytes, package.Bytes(QStringLiteral("taxML_A_V10.xml")));
    EXPECT_TRUE(a.Bytes.contains("hj=13993.00;"));
    EXPECT_EQ(a.Method, ZIP_CM_DEFLATE);
    const TRawZipEntry random = entries.value("\xb8\xbd\xbc\xfe/noise.bin");  // GBK name, no UTF-8 flag
    EXPECT_EQ(random.Bytes, noise);
    EXPECT_EQ(random.Method, ZIP_CM_STORE) << "bytes that do not deflate smaller are stored";
    // The checksum is expected as eight upper-case hex digits; the padding keeps leading zeros,
    // without which a small value would not match.
    const QString crc = QStringLiteral("%1").arg(Crc32Of(a.Bytes), 8, 16, QLatin1Char('0')).toUpper();
    EXPECT_TRUE(entries.value("taxML_A_CRC.xml").Bytes.contains(crc.toLatin1())) << crc.toStdString();
    const QByteArray manifest = entries.value("Control_110101234567890_20090301080509_V10.XML").Bytes;
    EXPECT_TRUE(manifest.contains("<FILENAME>taxML_A_V10.xml</FILENAME>"));
    EXPECT_TRUE(manifest.contains("<CRCNAME>taxML_A_CRC.xml</CRCNAME>"));
    // Of the two files added by name, the manifest counts the XML document and not noise.bin.
    EXPECT_TRUE(manifest.contains("COUNT=\"1\""));
    EXPECT_EQ(Visible(dir.path()), QStringList{"p.zip"});
}

TEST(FilingPackage, AFileThatDoesNotReadBackWritesNothing)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    // Stands for the result of an earlier run: a failed write must leave it as it was.
    WriteWholeFile(zip, "earlier package");
    const QString folder = dir.filePath(QStringLiteral("申报"));

    TFilingPackage package;
    QString error;
    const TXmlDocument good = Document("1.00");
    // A vertical tab is not allowed in XML 1.0. The tree accepts it, and so does AddXml below; the
    // fault comes out when the package is written and the file is read back.
    const TXmlDocument bad = Document("\x0b");
    ASSERT_TRUE(package.AddXml(QStringLiteral("good_V10.xml"), good.Root()->doc, "GBK", &error));
    ASSERT_TRUE(package.AddXml(QStringLiteral("bad_V10.xml"), bad.Root()->doc, "GBK", &error));

    EXPECT_FALSE(package.WriteZip(zip, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad_V10.xml")) && error.contains(QStringLiteral("不是有效的XML文件")))
        << error.toStdString();
    EXPECT_EQ(ReadWholeFile(zip), "earlier package");
    // Emptied so that the name found in the next message can come from WriteFolder alone.
    error.clear();
    EXPECT_FALSE(package.WriteFolder(folder, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad_V10.xml"))) << error.toStdString();
    EXPECT_EQ(Visible(dir.path()), QStringList{"p.zip"}) << "no partial file or folder";

    // Replaced by a good file of the same name, the package is written.
    ASSERT_TRUE(package.AddXml(QStringLiteral("bad_V10.xml"), good.Root()->doc, "GBK", &error));
    // The same package object can be written after a failure, and the earlier archive no longer
    // stands in the way.
    EXPECT_TRUE(package.WriteZip(zip, &error)) << error.toStdString();
}

TEST(FilingPackage, NamesLeavingThePackageAreRefused)
{
    TFilingPackage package;
    // Refused are an empty name, steps upward at the start or in the middle, an absolute path, an
    // empty part between slashes, a backslash and a colon.
    for (const char* name : {"", "../a.xml", "a/../../b.xml", "/abs.xml", "a//b.xml", "a\\b.xml", "c:x.xml"}) {
        // Declared inside the loop, so that a message left by one name cannot satisfy the check
        // for the next.
        QString error;
        EXPECT_FALSE(package.Add(QString::fromUtf8(name), "x", &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    EXPECT_TRUE(package.IsEmpty());
}

TEST(FilingPackage, FolderFilingMakesTheFolderOrReplacesTheFilesOfAnEarlierOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("110101234567890(2008年度)所得税申报"));
    TFilingPackage first;
    QString error;
    ASSERT_TRUE(first.Add(QStringLiteral("年度申报数据/a_V10.xml"), "first", &error));
    ASSERT_TRUE(first.Add(QStringLiteral("财务报表/b_V10.xml"), "kept", &error));
    ASSERT_TRUE(first.WriteFolder(target, &error)) << error.toStdString();
    EXPECT_EQ(Visible(dir.path()).size(), 1) << "no work folder left beside it";

    // Holds one of the two files of the first package, to tell replacing single files from
    // replacing the folder.
    TFilingPackage second;
    ASSERT_TRUE(second.Add(QStringLiteral("年度申报数据/a_V10.xml"), "second", &error));
    // The target exists by now: a_V10.xml is overwritten, while b_V10.xml, which this package
    // lacks, keeps its content.
    ASSERT_TRUE(second.WriteFolder(target, &error)) << error.toStdString();
    EXPECT_EQ(ReadWholeFile(target + QStringLiteral("/年度申报数据/a_V10.xml")), "second");
    EXPECT_EQ(ReadWholeFile(target + QStringLiteral("/财务报表/b_V10.xml")), "kept");
    EXPECT_EQ(Visible(dir.path()).size(), 1);
}
