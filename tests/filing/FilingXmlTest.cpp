// The XML pieces of a filing package: CRC-32 of a file, the CRC list, compressed base64 and the
// control manifest.
#include "TestUtil.h"
#include "XmlUtils.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString Golden(const QString& name) { return FixturePath(QStringLiteral("filing/fixtures/") + name); }
}  // namespace

TEST(FilingXml, Crc32AndCrcListNames)
{
    QTemporaryDir dir;
    const QString nine = dir.filePath(QStringLiteral("taxML_x_V10.xml"));
    WriteWholeFile(nine, "123456789");
    const QString empty = dir.filePath(QStringLiteral("empty.xml"));
    WriteWholeFile(empty, "");
    EXPECT_EQ(FileCrc32(nine), 0xCBF43926u);
    EXPECT_EQ(FileCrc32(empty), 0u);
    EXPECT_EQ(FileCrc32(dir.filePath(QStringLiteral("missing"))), 0u);
    EXPECT_EQ(CrcFileName(QStringLiteral("a_v10_B_V10.xml")), QStringLiteral("a_CRC_B_V10.xml"));

    QString error;
    ASSERT_TRUE(WriteCrcFile(nine, &error)) << error.toStdString();
    ExpectSameAsGolden(dir.filePath(QStringLiteral("taxML_x_CRC.xml")), Golden(QStringLiteral("taxML_x_CRC.xml")));
}

TEST(FilingXml, Base64LinesBreakAfterEvery76Characters)
{
    EXPECT_EQ(Base64Lines(QByteArray(57, 'a')).size(), 76 + 2);  // exactly one full line ends with CR LF
    const QString longer = Base64Lines(QByteArray(58, 'a'));
    EXPECT_EQ(longer.indexOf(QStringLiteral("\r\n")), 76);
    EXPECT_FALSE(longer.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(CompressToBase64(QByteArray()).isEmpty());
}

TEST(FilingXml, ManifestListsDataFilesInFixedOrderAndNeverACrcList)
{
    QTemporaryDir dir;
    for (const char* name : {"taxML_b_V10.xml", "TAXML_a_v10.XML", "taxML_c_CRC.xml", "notes.xml", "readme.txt"})
        WriteWholeFile(dir.filePath(QString::fromLatin1(name)), name);
    const QDateTime now(QDate(2009, 4, 3), QTime(9, 5, 7));
    QString error;
    ASSERT_TRUE(WriteControlManifest(dir.path(), QStringLiteral("110101234567890"), now, &error));
    const QString manifest = dir.filePath(QStringLiteral("Control_110101234567890_20090403090507_V10.XML"));
    ExpectSameAsGolden(manifest, Golden(QStringLiteral("manifest.xml")));
    // The earlier CRC list and the other file kept their content.
    EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("taxML_c_CRC.xml"))), QByteArray("taxML_c_CRC.xml"));
    EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("notes.xml"))), QByteArray("notes.xml"));

    QTemporaryDir none;
    ASSERT_TRUE(WriteControlManifest(none.path(), QStringLiteral("1"), now, &error));
    EXPECT_TRUE(ReadWholeFile(none.filePath(QStringLiteral("Control_1_20090403090507_V10.XML"))).contains("COUNT=\"0\""));
}
