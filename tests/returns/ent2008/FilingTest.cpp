// The filing package of the 2008 return: taxML messages, ZIP and folder filing.
#include "Ent2008Fixture.h"
#include "LevyplanFiling.h"
#include "TestUtil.h"
#include "XmlUtils.h"
#include "ZipEntries.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

namespace {

QString Golden(const QString& name) { return FixturePath(QStringLiteral("returns/ent2008/fixtures/") + name); }

// Compares a produced file with its golden copy (QV_WRITE_GOLDEN=1 writes the copy anew).
void ExpectGolden(const QString& produced, const QString& name) { ExpectSameAsGolden(produced, Golden(name)); }

}  // namespace

// A return of class B alone, left without figures, gives one message file however many reports it
// holds, and that file is compared whole with the stored copy.
TEST(Ent2008TaxML, EmptyBClassMessageIsTheGolden)
{
    TEnt2008Declaration d;
    d.Header()->CollectionType = QStringLiteral("B");
    d.Header()->LegalRep = QStringLiteral("张三");
    // The report date is fixed because a stored copy cannot match a value that changes with the
    // day of the run.
    d.Header()->ReportDate = DateToSerial(QDate(2009, 3, 1));
    d.ApplyReportSet();
    ASSERT_EQ(d.Codes(), (QStringList{QStringLiteral("EINFO"), QStringLiteral("B0000"), QStringLiteral("B0100")}));
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(WriteTaxMLFilesInto(&d.Decl, dir.path(), &error)) << error.toStdString();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // This must stop the test on a mismatch, since files.first() below needs a non-empty list. Of
    // the three reports only one file comes out; its name carries the period's first and last day
    // and the taxpayer id.
    ASSERT_EQ(files, QStringList{QStringLiteral("taxML_sbbQysds2008NdB_20080101_20081231_110101234567890_V10.xml")});
    ExpectGolden(dir.filePath(files.first()), QStringLiteral("taxML_B_empty.xml"));
}

TEST(Ent2008TaxML, AClassBodyHoldsPresentSchedulesAndAttachesTheRest)
{
    TEnt2008Declaration d;
    d.Header()->CollectionType = QStringLiteral("C");
    d.Header()->ACollectKind = 2;
    d.ApplyReportSet();
    // The clock is passed in, so the two time fields can be checked exactly: the date alone comes
    // out as 20090102 in tbrq, date and time as 20090102030405 in sbrq.
    TXmlDocument doc = BuildTaxMLDocument(&d.Decl, QStringLiteral("A0000"), true, QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)), nullptr);
    ASSERT_FALSE(doc.IsNull());
    const QByteArray text = XmlDocumentBytes(doc.Root()->doc, "GB2312");
    EXPECT_TRUE(text.contains("<yysrTfby>0.00</yysrTfby>"));
    EXPECT_TRUE(text.contains("<sbbQysds2008NdAFb012")) << "A0102 is present";
    EXPECT_FALSE(text.contains("id=")) << "placed elements lose their attributes";
    // The searched text is a prefix of an opening tag, so it would count each schedule numbered
    // 01x once; closing tags start with "</" and don't match. One hit, together with the 012 found
    // above, means no sibling schedule was placed.
    EXPECT_EQ(text.count("<sbbQysds2008NdAFb01"), 1) << "only the income schedule of the declaration's kind";
    EXPECT_TRUE(text.contains("<tbrq>20090102</tbrq>"));
    EXPECT_TRUE(text.contains("<sbrq>20090102030405</sbrq>"));
    EXPECT_TRUE(text.contains("<!--")) << "cover and B-class blocks are attached";
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    // A code that belongs to no message gives a null document, which callers have to test before
    // they use the root.
    EXPECT_TRUE(BuildTaxMLDocument(&d.Decl, QStringLiteral("NONE"), true, QDateTime::currentDateTime(), nullptr).IsNull());
}

// The related-party report set adds a second message to the package, so the ZIP grows to five
// entries: one control file, and the rest shared between the annual and the related-party message.
TEST(Ent2008Package, ZipHoldsMessagesCrcListsAndManifestAndSetsDeclared)
{
    TEnt2008Declaration d;
    d.Header()->RelatedParty = 1;
    d.ApplyReportSet();
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("110101234567890(2008).ZIP"));
    QString error;
    ASSERT_TRUE(d.Kind->DeclareTo(&d.Decl, zip, false, &error)) << error.toStdString();
    const QStringList entries = ZipEntries(zip);
    // The size is asserted before the entries are indexed, as a shorter list would be read past
    // its end. The fifth entry is covered by this count only.
    ASSERT_EQ(entries.size(), 5) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("Control_110101234567890_")));
    EXPECT_EQ(entries[1], QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_110101234567890_CRC.xml"));
    EXPECT_EQ(entries[2], QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_110101234567890_V10.xml"));
    EXPECT_EQ(entries[3], QStringLiteral("taxML_QysdsGlqyNd_20080101_20081231_110101234567890_CRC.xml"));
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusDeclared);
}

TEST(Ent2008Package, GuangdongFolderFilingUsesSubfolders)
{
    TEnt2008Declaration d;
    d.Header()->AreaCode = QStringLiteral("440100");
    d.ApplyReportSet();
    EXPECT_EQ(TLevyplanDecalre::FilingFolderName(d.Header()), QStringLiteral("110101234567890(2008年度)所得税申报"));
    QTemporaryDir dir;
    // Only the path is built here; the folder doesn't exist yet, so WritePackage has to create it
    // along with its subfolder.
    const QString target = dir.filePath(TLevyplanDecalre::FilingFolderName(d.Header()));
    QString error;
    ASSERT_TRUE(d.Kind->WritePackage(&d.Decl, target, true, &error)) << error.toStdString();
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(target + QStringLiteral("/年度申报数据")).entryList(QDir::Files),
              QStringList{QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_110101234567890_V10.xml")});
    // Filing again into the same folder replaces the files and leaves no work folder behind.
    ASSERT_TRUE(d.Kind->WritePackage(&d.Decl, target, true, &error));
    // The parent folder is listed, hidden entries included. The one entry allowed is the filing
    // folder itself; a work folder left beside it would make two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

// The taxpayer id becomes part of the file names, so an id with a path separator, or an empty one,
// has to be refused before anything is written. A refusal returns false, gives an error text and
// leaves the status undeclared.
TEST(Ent2008Package, UnsafeTaxpayerIdOrUnwritableTargetLeavesNothing)
{
    QTemporaryDir dir;
    QString error;
    for (const QString& id : {QStringLiteral("../evil"), QStringLiteral("a/b"), QString()}) {
        TEnt2008Declaration d;
        d.Header()->TaxpayerId = id;
        d.ApplyReportSet();
        const QString zip = dir.filePath(QStringLiteral("out.zip"));
        EXPECT_FALSE(d.Kind->DeclareTo(&d.Decl, zip, false, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(zip));
        EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusUndeclared);
    }
    TEnt2008Declaration d;
    d.ApplyReportSet();
    // The id is valid this time, but the target's parent folders are missing. Filing fails and
    // doesn't create them.
    EXPECT_FALSE(d.Kind->DeclareTo(&d.Decl, dir.filePath(QStringLiteral("no/such/folder/out.zip")), false, &error));
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusUndeclared);
    // All four attempts share this folder, so one listing at the end shows that none left a file
    // or folder in it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

namespace {
// A report whose values name their place: column x 1000 + row, and -1234.5 at (2, 3).
class TPlaceReport : public TLevyplanReport {
public:
    TPlaceReport() : TLevyplanReport(nullptr, 8) {}
    double GetFloat(TQvReportData*, std::int32_t col, std::int32_t row) override
    {
        return col == 2 && row == 3 ? -1234.5 : col * 1000 + row;
    }
    QString GetText(TQvReportData*, std::int32_t col, std::int32_t row) override
    {
        return QStringLiteral("文%1-%2").arg(col).arg(row);
    }
};
}  // namespace

// The cell attribute names the sheet cell that counts as column 1, row 1 of the report. With base
// D6, E8 is column 5-4+1=2 and row 8-6+1=3, giving -1234.5, and G60 is column 4, row 55, giving
// 4055. F7 is marked String, so it is read through GetText at column 3, row 2.
TEST(Ent2008TaxML, CellFillerReadsOffsetsFromTheBaseCell)
{
    TPlaceReport report;
    TQvReportData data;
    data.Report = &report;
    TXmlDocument doc = TXmlDocument::Parse(
        "<b id=\"A0300\" cell=\"D6\"><g><x>D6</x><y>E8</y><e></e></g><z>G60</z><s type=\"String\">F7</s><n>1</n></b>",
        "UTF-8", nullptr);
    ASSERT_FALSE(doc.IsNull());
    FillXmlCells(&data, doc.Root());
    const QByteArray text = XmlDocumentBytes(doc.Root()->doc, "GBK");
    EXPECT_TRUE(text.contains("<x>1001.00</x>"));
    EXPECT_TRUE(text.contains("<y>-1234.50</y>"));
    EXPECT_TRUE(text.contains("<e/>"));
    EXPECT_TRUE(text.contains("<z>4055.00</z>"));
    // The same document is written a second time as UTF-8, so that the Chinese text can be decoded
    // and compared with the literal; the checks on the GBK bytes look for ASCII only.
    EXPECT_TRUE(QString::fromUtf8(XmlDocumentBytes(doc.Root()->doc, "UTF-8")).contains(QStringLiteral("<s>文3-2</s>")));
    EXPECT_TRUE(text.contains("<n>1</n>")) << "a text that names no cell stays";
}

TEST(Ent2008Package, TodaysEighteenCharacterIdsAreCarriedWhole)
{
    const QString id = QStringLiteral("91440300MA5G8K2L3N");
    TEnt2008Declaration d;
    // The id is set in the taxpayer record as well as in the header, because loading restores the
    // header's id from that record.
    d.Taxpayer.NSRSBH = id;
    d.Header()->TaxpayerId = id;
    d.ApplyReportSet();
    // The header's fixed field keeps its 15 characters for existing readers; the whole id comes
    // back from the taxpayer on loading.
    const QByteArray stream = d.Stream();
    // The id's field starts at byte 16 of the stream. Its first 15 characters are there, and the
    // last three of the 18 are not.
    EXPECT_EQ(stream.mid(16, 17).left(15), id.left(15).toLatin1());
    // Cleared first, so that the comparison after loading can't pass on the value left from
    // before.
    d.Header()->TaxpayerId.clear();
    d.Load(stream);
    EXPECT_EQ(d.Header()->TaxpayerId, id);

    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    QString error;
    ASSERT_TRUE(d.Kind->DeclareTo(&d.Decl, zip, false, &error)) << error.toStdString();
    const QStringList entries = ZipEntries(zip);
    EXPECT_TRUE(entries.contains(QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_%1_V10.xml").arg(id)))
        << entries.join(u',').toStdString();
    // value(0) gives an empty string for an empty list, so this check fails instead of reading out
    // of range.
    EXPECT_TRUE(entries.value(0).startsWith(QStringLiteral("Control_%1_").arg(id)));
    const QByteArray message = ZipEntry(zip, QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_%1_V10.xml").arg(id));
    EXPECT_TRUE(message.contains("<nsrsbh>" + id.toLatin1() + "</nsrsbh>")) << message.left(600).toStdString();
    EXPECT_EQ(TLevyplanDecalre::FilingFolderName(d.Header()), id + QStringLiteral("(2008年度)所得税申报"));
}

TEST(Ent2008Package, ControlCharactersInTaxpayerTextsStillGiveWellFormedFiles)
{
    TEnt2008Declaration d;
    // U+000B and U+0001 are not allowed in XML 1.0, not even as character references, so escaping
    // can't carry them and they must not reach the message. The hex escape ends before 公, which is
    // no hex digit.
    d.Header()->TaxpayerName = QStringLiteral("甲\v乙\x01公司");  // pasted from a word processor
    d.ApplyReportSet();
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    QString error;
    ASSERT_TRUE(d.Kind->DeclareTo(&d.Decl, zip, false, &error)) << error.toStdString();
    const QByteArray message = ZipEntry(zip, QStringLiteral("taxML_Qysds2008Nd_20080101_20081231_110101234567890_V10.xml"));
    ASSERT_FALSE(message.isEmpty());
    // No encoding is passed, so the parser goes by the one the message declares. Without the
    // recover option libxml2 returns null for malformed input; the flags only silence its output
    // and forbid network access.
    xmlDoc* parsed = xmlReadMemory(message.constData(), static_cast<int>(message.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(parsed, nullptr) << "the filed message is well-formed";
    // xmlFreeDoc accepts null, so this line is harmless when the expectation above has failed.
    xmlFreeDoc(parsed);
}
