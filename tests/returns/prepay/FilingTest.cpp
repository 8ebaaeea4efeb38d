// The filing files of the forms and statements, the package, and the exchange of a declaration
// as an XML file.
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "QvGbk.h"
#include "Reports.h"
#include "ZipEntries.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Levyplan;

namespace {

// Carries one report's output out of the temporary folder. Name and Text describe the file without
// "_CRC" in its name and stay empty when there is none, so a test that compares them then fails on
// the comparison.
struct TFilingFile {
    QString Name;
    QString Text;
    QStringList Others;  // the other files written beside it
};

// Writes one report's filing file into a folder of its own.
TFilingFile WriteFiling(const TDeclareRec* decl, int code)
{
    // The folder is deleted when this function returns, so names and texts are copied into the
    // result before that.
    QTemporaryDir folder;
    TVatReportData* record = Record(decl, code);
    // The check is non-fatal because gtest allows ASSERT only in functions that return void; after
    // a failure the loop still runs over whatever was written.
    EXPECT_EQ(record->Report->WriteXmlFile(record, folder.path() + u'/', 0), 0) << code;
    TFilingFile result;
    // QDir sorts by name by default. Should two files without "_CRC" appear, the later name
    // overwrites the earlier one in the result.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        if (name.contains(QStringLiteral("_CRC"))) {
            result.Others << name;
            continue;
        }
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        result.Name = name;
        // The bytes are decoded as GBK, the encoding named in the XML declaration, so that Chinese
        // texts compare equal to the literals in the tests.
        result.Text = GbkDecode(file.readAll());
    }
    return result;
}

// The texts of every element of that name, in document order.
QStringList Elements(const QString& xml, const QString& name)
{
    QStringList texts;
    // Finds leaf elements without attributes: [^<]* stops at the first child, and a start tag
    // carrying an attribute does not match. An empty element is found as a start and end tag pair,
    // not as a self-closing tag. Entities are returned as written, and the name goes into the
    // pattern unescaped, so it must hold no regex characters.
    const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    for (auto it = pattern.globalMatch(xml); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}

// The fallback text keeps a missing element apart from an empty one; the statement checks use it
// to prove that an element is absent.
QString Element(const QString& xml, const QString& name) { return Elements(xml, name).value(0, QStringLiteral("(none)")); }

}  // namespace

TEST(Filing, AFormsFileCarriesItsCellsTaxpayerAndPeriod)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 2);
    SetCell(decl, 1100, "F8", QStringLiteral("1234.5"));
    SetCell(decl, 1100, "G8", QStringLiteral("2000.005"));
    SetCell(decl, 1100, "F27", QStringLiteral("0.123456789"));
    const TFilingFile file = WriteFiling(decl, 1100);
    // The two dates are the first and last day of the second quarter, the same ones expected in
    // sssqQ and sssqZ.
    EXPECT_EQ(file.Name, "taxML_Qysds2008JdA_1_20110401_20110630_440106555666777_V10.xml");
    EXPECT_TRUE(file.Text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>")));
    EXPECT_TRUE(file.Text.contains(QStringLiteral("xmlns=\"http://www.chinatax.gov.cn/dataspec/\"")));
    EXPECT_EQ(Element(file.Text, QStringLiteral("nsrsbh")), world.Taxpayer.NSRSBH);
    EXPECT_EQ(Element(file.Text, QStringLiteral("nsrmc")), world.Taxpayer.NSRMC);
    EXPECT_EQ(Element(file.Text, QStringLiteral("sssqQ")), "20110401");
    EXPECT_EQ(Element(file.Text, QStringLiteral("sssqZ")), "20110630");
    EXPECT_EQ(Element(file.Text, QStringLiteral("yysrBq")), "1234.5");
    EXPECT_EQ(Element(file.Text, QStringLiteral("yysrLj")), "2000.01") << "cents, halves away from zero";
    EXPECT_EQ(Element(file.Text, QStringLiteral("fpblBq")), "0.12345679") << "a rate keeps eight places";
    EXPECT_EQ(Element(file.Text, QStringLiteral("yycbBq")), "0") << "an empty cell files 0";
    EXPECT_FALSE(file.Text.contains(QStringLiteral("Type="))) << "the template's hints are removed";
    EXPECT_FALSE(file.Text.contains(QStringLiteral("/>"))) << "empty elements as a start and an end tag";
    EXPECT_TRUE(file.Others.isEmpty());
}

TEST(Filing, TheWithholdingReportFilesOneElementPerPayment)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.Add(world.Withholding, QDate(2012, 5, 31), QDate(2012, 5, 31));
    TXmlNode rows = NewRegion(decl, 3100, 8, 12);
    // Each inner list alternates cell address and value. The last payment leaves out most cells on
    // purpose, to show what absent ones are filed as.
    const QList<QStringList> payments = {
        {"A8", "US123", "B8", "Acme Inc.", "C8", "840 美国", "D8", "技术费", "G8", "41000", "H8", "100",
         "I8", "840 美元", "J8", "200", "K8", "6.5", "P8", "0.1", "Q8", "140"},
        {"A9", "", "B9", "无识别号的收款人"},  // skipped: no identification number
        {"A19", "HK999", "B19", "港商公司", "D19", "租金", "G19", "0"},
    };
    for (const QStringList& cells : payments)
        for (int i = 0; i < cells.size(); i += 2)
            LevyXml::SetCellValue(rows, cells[i], cells[i + 1]);
    const TFilingFile file = WriteFiling(decl, 3100);
    EXPECT_EQ(file.Name, "taxML_Qysds2008Kjbgb_1_20120531_20120531_440106555666777_V10.xml");
    // Two entries for three payments show that the skipped row leaves no empty element behind. The
    // taxpayer's own number is expected under kjywrsbh and so does not mix into this list.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("nsrsbh")), (QStringList{"US123", "HK999"}));
    EXPECT_EQ(Elements(file.Text, QStringLiteral("nsrmc")), (QStringList{"Acme Inc.", "港商公司"}));
    // The income kinds are stored as words and filed as codes: 技术费 becomes 04 and 租金 becomes 06.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("sdxm")), (QStringList{"04", "06"}));
    // A cell such as "840 美国" is filed by the part before the blank. The last payment has no
    // country cell and files an empty code.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("gjDm")), (QStringList{"840", ""}));
    // G8 holds a date as a spreadsheet day number: counted from 30 December 1899, 41000 is 1 April
    // 2012. The 0 in G19 stands for no date and files an empty text.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("qdsdrq")), (QStringList{"2012-04-01", ""}));
    // The currency cell "840 美元" is split over two elements, the code here and the name in the
    // next check. Using value(0) makes a missing element an empty text, which fails the comparison
    // instead of crashing.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("sreWbbzDm")).value(0), "840");
    EXPECT_EQ(Elements(file.Text, QStringLiteral("sreWbmc")).value(0), "美元");
    EXPECT_EQ(Elements(file.Text, QStringLiteral("sreWbhl")).value(0), "6.5");
    // The amount missing from the last payment files 0, unlike the missing country code above,
    // which files an empty text.
    EXPECT_EQ(Elements(file.Text, QStringLiteral("kjsdse")), (QStringList{"140", "0"}));
    EXPECT_FALSE(file.Text.contains(QStringLiteral("VarRows"))) << "the row template is gone";
    EXPECT_EQ(Element(file.Text, QStringLiteral("kjywrsbh")), world.Taxpayer.NSRSBH);
}

TEST(Filing, TheAllocationTableFilesItsBranchesAndTheHeadOffice)
{
    TPrepayWorld world;
    // The Branch option with value 0 is what brings table 1211 into the declaration; the exchange
    // test below sees the same pairing in its list of codes.
    TDeclareRec* decl = world.AddQuarter(2012, 2, {{"Branch", "0"}});
    TVatReportData* table = Record(decl, 1211);
    TXmlNode rows = NewRegion(decl, 1211, 9, 10);
    LevyXml::SetCellValue(rows, QStringLiteral("B9"), QStringLiteral("440106000000001"));
    LevyXml::SetCellValue(rows, QStringLiteral("C9"), QStringLiteral("番禺分公司"));
    LevyXml::SetCellValue(rows, QStringLiteral("H9"), QStringLiteral("0.5225"));
    // Row 10 gets a name but no identification number, so only the branch of row 9 may appear in
    // the file.
    LevyXml::SetCellValue(rows, QStringLiteral("C10"), QStringLiteral("没有识别号"));
    // H6 lies outside the branch rows and is written to the table's own data rather than to the
    // region.
    LevyXml::SetCellValue(table->Data, QStringLiteral("H6"), QStringLiteral("10000"));
    const TFilingFile file = WriteFiling(decl, 1211);
    EXPECT_EQ(file.Name, "taxML_Qysds2011HznsFzjgFpb_1_20120401_20120630_440106555666777_V10.xml");
    EXPECT_EQ(Elements(file.Text, QStringLiteral("fzjgNsrsbh")), QStringList{"440106000000001"});
    EXPECT_EQ(Element(file.Text, QStringLiteral("fpbl")), "0.5225");
    EXPECT_EQ(Element(file.Text, QStringLiteral("zjgNsrsbh")), world.Taxpayer.NSRSBH);
    EXPECT_EQ(Element(file.Text, QStringLiteral("zjgMc")), world.Taxpayer.NSRMC);
    EXPECT_EQ(Element(file.Text, QStringLiteral("fzjgftsdse")), "10000");
}

TEST(Filing, StatementsFillTheirOwnTemplates)
{
    TPrepayWorld world;
    // The accounting system is set before the declaration is added. This one goes with statements
    // 5001 to 5003, the one set further down with 7001 and 7002.
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计制度"));
    TDeclareRec* old = world.AddQuarter(2011, 4, {{"CWBB", "1"}});
    SetCell(old, 5001, "C7", QStringLiteral("1234.5"));
    const TFilingFile balance = WriteFiling(old, 5001);
    EXPECT_EQ(balance.Name, "ZCFZB_20111001_20111231_440106555666777_V10.xml");
    // Statement amounts keep two decimals, so 1234.5 is filed as 1234.50, while form 1100 files
    // the same value as 1234.5.
    EXPECT_EQ(Elements(balance.Text, QStringLiteral("NCS")).value(0), "1234.50");
    EXPECT_EQ(Elements(balance.Text, QStringLiteral("QMS")).value(0), "0.00") << "an unstored cell";
    EXPECT_EQ(Elements(balance.Text, QStringLiteral("FBLC")).value(0), "1") << "line numbers stay";
    EXPECT_TRUE(balance.Text.contains(QStringLiteral("CRC=\"ZCFZB_20111001_20111231_440106555666777_CRC.xml\"")));
    EXPECT_EQ(balance.Others, QStringList{"ZCFZB_20111001_20111231_440106555666777_CRC.xml"});
    EXPECT_EQ(Element(balance.Text, QStringLiteral("BZDW")), world.Taxpayer.NSRMC);
    EXPECT_EQ(Element(balance.Text, QStringLiteral("SSSQ_Q")), "20111001");
    EXPECT_TRUE(balance.Text.contains(QStringLiteral("\n\t<HEAD>"))) << "tab-indented";
    const TFilingFile cash = WriteFiling(old, 5003);
    EXPECT_EQ(Element(cash.Text, QStringLiteral("ND")), "2011");
    const TFilingFile income = WriteFiling(old, 5002);
    EXPECT_EQ(Elements(income.Text, QStringLiteral("XM")).value(0), "出售、处置部门或被投资单位所得收益");

    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    TDeclareRec* modern = world.AddQuarter(2012, 4, {{"CWBB", "1"}});
    SetCell(modern, 7001, "C7", QStringLiteral("1234.5"));
    SetCell(modern, 7001, "H38", QStringLiteral("-88"));
    const TFilingFile sheet = WriteFiling(modern, 7001);
    EXPECT_EQ(sheet.Name, "taxML_2007ZCFZB_20121001_20121231_440106555666777_V10.xml");
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("hbzj")), "1234.50");
    // In this template an unstored cell files a plain 0, where statement 5001 files 0.00.
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("ldzc")), "0");
    EXPECT_EQ(Elements(sheet.Text, QStringLiteral("fzhSyzZj")).value(1), "-88.00") << "the second column of the group";
    // The expected value is the day the test runs, so no fixed date can stand here.
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("bzrq")), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // The balance sheet carries bzrq and no nd; the profit statement checked below has them the
    // other way round.
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("nd")), "(none)");
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("rqQ")), "20121001");
    EXPECT_EQ(Element(sheet.Text, QStringLiteral("sbfsDm")), "34");
    EXPECT_TRUE(sheet.Others.size() == 1) << "every statement gets its CRC file";
    const TFilingFile profit = WriteFiling(modern, 7002);
    EXPECT_EQ(Element(profit.Text, QStringLiteral("nd")), "2012");
    EXPECT_EQ(Element(profit.Text, QStringLiteral("bzrq")), "(none)");
}

TEST(Filing, ThePackageHoldsTheFilesTheirCrcListsAndTheManifest)
{
    TPrepayWorld world;
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    TDeclareRec* decl = world.AddQuarter(2012, 2, {{"Branch", "0"}, {"CWBB", "1"}});
    QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("申报.zip"));
    QString error;
    ASSERT_TRUE(TCustomDeclare::Of(decl)->WritePackage(decl, zip, &error)) << error.toStdString();
    const QStringList entries = ZipEntries(zip);
    // The filter is case-sensitive, so the manifest, which ends in "_V10.XML", is not counted
    // among these five.
    EXPECT_EQ(entries.filter(QStringLiteral("_V10.xml")).size(), 5) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("_CRC.xml")).size(), 5);
    // The fourteen digits differ between runs, so the name is matched by pattern.
    EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^Control_440106555666777_\\d{14}_V10.XML$"))).size(), 1);
    // Five files, five CRC lists and one manifest make eleven, which rules out any further entry.
    EXPECT_EQ(entries.size(), 11);

    // A package that cannot be written leaves nothing and says why.
    EXPECT_FALSE(TCustomDeclare::Of(decl)->WritePackage(decl, folder.filePath(QStringLiteral("no/such/folder/p.zip")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Filing, TheTitleNamesTheMonthOrTheQuarter)
{
    TPrepayWorld world;
    // October to December gives quarter 4; the monthly declaration below names March by its month
    // instead.
    EXPECT_EQ(world.Quarterly->FilingTitle(world.AddQuarter(2011, 4)), "企业所得税月(季)度纳税申报表-440106555666777(2011年4季度)");
    EXPECT_EQ(world.Monthly->FilingTitle(world.Add(world.Monthly, QDate(2011, 3, 1), QDate(2011, 3, 31))),
              "企业所得税月(季)度纳税申报表-440106555666777(2011年3月份)");
}

TEST(Exchange, ADeclarationTravelsAsAnXmlFileToAnotherOfItsKind)
{
    TPrepayWorld world;
    TDeclareRec* source = world.AddQuarter(2012, 2, {{"Branch", "0"}});
    SetCell(source, 1110, "F7", QStringLiteral("1000"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("季报.xml"));
    QString error;
    ASSERT_TRUE(world.Quarterly->ExportTo(source, file, &error)) << error.toStdString();

    TPrepayWorld other;
    // The target is made without the Branch option and for another quarter, so finding 1211 after
    // the import proves that the option came from the file.
    TDeclareRec* target = other.AddQuarter(2012, 3);
    ASSERT_TRUE(other.Quarterly->ImportFrom(target, file, &error)) << error.toStdString();
    EXPECT_EQ(Codes(target), (QList<int>{1110, 1211})) << "the options travel with the data";
    EXPECT_EQ(Cell(target, 1110, "F7"), "1000");
    EXPECT_EQ(target->Modified, 1);

    // A document of another kind, or no declaration at all, is refused and changes nothing.
    TDeclareRec* withholding = other.Add(other.Withholding, QDate(2012, 5, 31), QDate(2012, 5, 31));
    // Taken before the refused import so that the whole document can be compared byte for byte
    // afterwards.
    const QByteArray before = other.Withholding->DocumentBytes(withholding);
    EXPECT_FALSE(other.Withholding->ImportFrom(withholding, file, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("其他种类"))) << error.toStdString();
    // This is well-formed XML with a known report number under a foreign root, so a matching
    // Report element alone must not be enough.
    WriteWholeFile(folder.filePath(QStringLiteral("x.xml")), "<?xml version=\"1.0\"?><Other><Report Id=\"1110\"/></Other>");
    EXPECT_FALSE(other.Quarterly->ImportFrom(target, folder.filePath(QStringLiteral("x.xml")), &error));
    EXPECT_EQ(error, "无法读取数据, 请检查文件内容。");
    EXPECT_EQ(other.Withholding->DocumentBytes(withholding), before);
    EXPECT_EQ(Cell(target, 1110, "F7"), "1000");

    // A file is read only up to a bound: a larger one, or a device that never ends, is refused.
    const QString large = folder.filePath(QStringLiteral("large.xml"));
    // The large file starts as a copy of the valid export and is then extended to one byte over
    // the limit, so its beginning alone would look like a good declaration.
    WriteWholeFile(large, ReadWholeFile(file));
    QFile grown(large);
    ASSERT_TRUE(grown.resize(MaxDocumentFileSize + 1));
    // The device reports no useful size and never reaches an end, so the bound has to hold while
    // reading and not just in a size check beforehand.
    for (const QString& name : {large, QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(other.Quarterly->ImportFrom(target, name, &error)) << name.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("超过了 16 MB 的上限"))) << error.toStdString();
    }
    EXPECT_EQ(Cell(target, 1110, "F7"), "1000");
}

// A statement's cells are filed in cents, halves away from zero.
TEST(Filing, StatementCellsRoundHalvesAwayFromZero)
{
    TPrepayWorld world;
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计制度"));
    TDeclareRec* decl = world.AddQuarter(2011, 4, {{"CWBB", "1"}});
    // 0.125 is an exact tie in binary, whereas 2.675 is stored slightly below its decimal value
    // and plain binary rounding would give 2.67. The last case rounds to zero and must lose its
    // sign.
    const struct {
        const char* stored;
        const char* filed;
    } cases[] = {{"0.125", "0.13"}, {"-0.125", "-0.13"}, {"2.675", "2.68"}, {"-2.675", "-2.68"}, {"1234.565", "1234.57"},
                 {"-0.004", "0.00"}};
    for (const auto& c : cases) {
        // The same cell is overwritten on each pass, and WriteFiling uses a new folder every time,
        // so no earlier result can be read back.
        SetCell(decl, 5001, "C7", QLatin1String(c.stored));
        EXPECT_EQ(Elements(WriteFiling(decl, 5001).Text, QStringLiteral("NCS")).value(0), QLatin1String(c.filed)) << c.stored;
    }
}
