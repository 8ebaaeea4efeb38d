// The XML pieces of a filing package: CRC-32, the CRC list, compressed base64 and the control
// manifest.
#include "FilingPackage.h"
#include "TestUtil.h"
#include "XmlUtils.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString Golden(const QString& name) { return FixturePath(QStringLiteral("filing/fixtures/") + name); }

// Expects a file of the package to equal its golden copy.
void ExpectFileSameAsGolden(const TFilingPackage& package, const QString& name, const QString& golden)
{
    // The bytes are put in a file first because the golden comparison works on paths. The folder
    // and the file go when the function returns.
    QTemporaryDir dir;
    const QString produced = dir.filePath(name);
    WriteWholeFile(produced, package.Bytes(name));
    ExpectSameAsGolden(produced, Golden(golden));
}
}  // namespace

TEST(FilingXml, Crc32AndCrcListNames)
{
    // The usual check value of CRC-32, the checksum of the digits 1 to 9.
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(QByteArray()), 0u);
    // The first version mark is replaced, whatever its case, and the later one stays.
    EXPECT_EQ(CrcFileName(QStringLiteral("a_v10_B_V10.xml")), QStringLiteral("a_CRC_B_V10.xml"));

    TFilingPackage package;
    QString error;
    ASSERT_TRUE(package.Add(QStringLiteral("taxML_x_V10.xml"), "123456789", &error));
    ASSERT_TRUE(package.AddCrcList(QStringLiteral("taxML_x_V10.xml"), &error)) << error.toStdString();
    ExpectFileSameAsGolden(package, QStringLiteral("taxML_x_CRC.xml"), QStringLiteral("taxML_x_CRC.xml"));
}

TEST(FilingXml, Base64LinesBreakAfterEvery76Characters)
{
    // Base64 turns three bytes into four characters: 57 bytes give exactly 76, and the line break
    // adds two more.
    EXPECT_EQ(Base64Lines(QByteArray(57, 'a')).size(), 76 + 2);  // exactly one full line ends with CR LF
    // One byte more gives 80 characters: a full line, a break, and four characters without a break
    // after them.
    const QString longer = Base64Lines(QByteArray(58, 'a'));
    EXPECT_EQ(longer.indexOf(QStringLiteral("\r\n")), 76);
    EXPECT_FALSE(longer.endsWith(QStringLiteral("\r\n")));
    // Empty input gives empty text, not the encoding of an empty compressed stream.
    EXPECT_TRUE(CompressToBase64(QByteArray()).isEmpty());
}

TEST(FilingXml, ManifestListsDataFilesInFixedOrderAndNeverACrcList)
{
    TFilingPackage package;
    QString error;
    // The names mix upper and lower case, a CRC list and files of other kinds. Each file holds its
    // own name as content, so an overwritten or exchanged file shows in the checks below.
    for (const char* name : {"taxML_b_V10.xml", "TAXML_a_v10.XML", "taxML_c_CRC.xml", "notes.xml", "readme.txt"})
        ASSERT_TRUE(package.Add(QString::fromLatin1(name), name, &error));
    const QDateTime now(QDate(2009, 4, 3), QTime(9, 5, 7));
    ASSERT_TRUE(package.AddControlManifest(QStringLiteral("110101234567890"), now, &error));
    ExpectFileSameAsGolden(package, QStringLiteral("Control_110101234567890_20090403090507_V10.XML"),
                           QStringLiteral("manifest.xml"));
    // The earlier CRC list and the other file kept their content.
    EXPECT_EQ(package.Bytes(QStringLiteral("taxML_c_CRC.xml")), QByteArray("taxML_c_CRC.xml"));
    EXPECT_EQ(package.Bytes(QStringLiteral("notes.xml")), QByteArray("notes.xml"));

    // A package without data files still gets its manifest, with a count of 0.
    TFilingPackage none;
    ASSERT_TRUE(none.AddControlManifest(QStringLiteral("1"), now, &error));
    EXPECT_TRUE(none.Bytes(QStringLiteral("Control_1_20090403090507_V10.XML")).contains("COUNT=\"0\""));
}
