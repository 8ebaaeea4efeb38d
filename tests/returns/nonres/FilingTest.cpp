// Filing of the non-resident annual return: the taxML messages by collection type, the B form's
// body, the ZIP and folder packages put in place only when complete, the declared status.
#include "FilingPackage.h"
#include "LossSchedule.h"
#include "NonresFiling.h"
#include "NonresWindow.h"
#include "QvGbk.h"
#include "TestUtil.h"
#include "UnitReportB0000.h"
#include "UnitReportEINFO.h"
#include "XmlUtils.h"
#include "ZipEntries.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Nonres;

namespace {

// These names follow from the window's own defaults: tax year 2009 and taxpayer number
// 310101234567890. A test that changes either must not compare with them.
const QString BMessage = QStringLiteral("taxML_sbbQysds2008FjmNdB_20090101_20091231_310101234567890_v10.xml");
const QString AMessage = QStringLiteral("taxML_sbbQysds2008FjmNdA_20090101_20091231_310101234567890_v10.xml");

// A text of the message without its line breaks and indentation.
QString Flat(const QByteArray& gbk) { return GbkDecode(gbk).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*"))); }

}  // namespace

TEST(NonresFiling, BClassZipCarriesTheFormsValuesAndSetsDeclared)
{
    TNonresWindow w(QStringLiteral("B"));
    // Chooses the method of deeming the profit, and with it which section of the B form is filed;
    // the check for ynssdeAjfzc further down makes sure that another method's section stays out.
    w.Info()->BCollectKind = 1;
    // This date appears twice in the message, as 20100315 in tbrq and as 20100315000000 in sbrq.
    w.Info()->ReportDate = DateToSerial(QDate(2010, 3, 15));
    // The employees and the foreign ones as the register gave them.
    w.Info()->Employees = 25;
    w.Info()->ForeignEmployees = 3;
    TQvReportData* b = w.Data("B0000");
    // The arguments are column, then form line: column 0 is the project name, 1 the book amount, 2
    // the declared amount and 3 the remark. The name 咨询经纪 is filed along with its code 106.
    b->Report->SetText(b, 0, 1, QStringLiteral("咨询经纪"));
    b->Report->SetFloat(b, 1, 1, 200000);
    // The extra 0.80 tells the declared amount from the book amount. 200000.80 × 0.15 = 30000.12
    // and × 0.25 = 7500.03, whereas the book amount would give 30000.00 and 7500.00.
    b->Report->SetFloat(b, 2, 1, 200000.8);
    b->Report->SetFloat(b, 2, 2, 0.15);
    b->Report->SetFloat(b, 2, 38, 0.25);
    b->Report->SetText(b, 3, 42, QStringLiteral("按季预缴"));
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("310101234567890(2009).ZIP"));
    QString error;
    // False asks for a ZIP; the folder test passes true in the same place.
    ASSERT_TRUE(w.Kind->DeclareTo(&w.Decl, zip, false, &error)) << error.toStdString();
    ASSERT_EQ(ZipEntries(zip), QStringList{BMessage});
    const QString text = Flat(ZipEntry(zip, BMessage));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>")));
    // Most parts span several neighbouring elements, so they check order and nesting as well as
    // values. That works because Flat has taken out the line breaks and indentation between the
    // elements.
    for (const QString& part : {QStringLiteral("<nsrsbh>310101234567890</nsrsbh><nsrmc>测试外国公司</nsrmc><tbrq>20100315</tbrq>"),
                                QStringLiteral("<rqQ>20090101</rqQ><rqZ>20091231</rqZ>"),
                                QStringLiteral("<gjDm>840</gjDm>"),
                                QStringLiteral("<srxm><xh>1</xh><xmdm>106</xmdm><xmmc>咨询经纪</xmmc><sre><zzje>200000.00</zzje>"
                                               "<yfsbje>200000.80</yfsbje></sre><swjgHdlrl>0.1500</swjgHdlrl><ynssde>30000.12</ynssde></srxm>"),
                                QStringLiteral("<srze><zzje>200000.00</zzje><yfsbje>200000.80</yfsbje></srze><ynssdeHj>30000.12</ynssdeHj>"),
                                QStringLiteral("<ynsdseJs><fdsl>0.2500</fdsl><ynsdse>7500.03</ynsdse><sjzsl>0.2500</sjzsl>"
                                               "<sjYnsdse>7500.03</sjYnsdse><jmsdse>0.00</jmsdse></ynsdseJs>"),
                                QStringLiteral("<bzxx><sbbHh>42</sbbHh><beizhu>按季预缴</beizhu></bzxx>"),
                                QStringLiteral("<sbfsDm>32</sbfsDm><zsxmDm>04</zsxmDm><pzzlDm>322</pzzlDm><lsbBz>N</lsbBz><sbrq>20100315000000</sbrq>")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ynssdeAjfzc"))) << "only the section of the deeming method";
    EXPECT_TRUE(text.contains(QStringLiteral("<!--"))) << "the cover is attached";
    TDeclareInfoRec cover;
    // The cover travels inside an XML comment of the message. It is taken out again, its block
    // found by report id and read back, which shows that the attachment can be used and is not
    // merely present.
    ReadCoverBlock(cover, StreamBlockOf(AttachedBlocksOf(ZipEntry(zip, BMessage)), ReportIdOfIndex(riEINFO), 0), QString());
    EXPECT_EQ(cover.TaxpayerId, QStringLiteral("310101234567890"));
    EXPECT_EQ(cover.Employees, 25);
    EXPECT_EQ(cover.ForeignEmployees, 3);
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusDeclared);
    // Filing saves exactly once, to keep the declared status.
    EXPECT_EQ(w.Keeping.Saves, 1);
    EXPECT_EQ(ProjectKindCode(QStringLiteral("其他")), QStringLiteral("115"));
    // A project name that is not in the list gives an empty code, not an error.
    EXPECT_EQ(ProjectKindCode(QStringLiteral("自拟项目")), QString());
}

TEST(NonresFiling, CollectionTypeChoosesTheMessagesAndAbsentSchedulesLeaveTheBody)
{
    TNonresWindow w(QStringLiteral("C"));
    // Removed before filing, so that the message has to cope with a schedule the return does not
    // hold: its element must vanish altogether, not stay behind empty.
    w.Kind->RemoveReportData(&w.Decl, ReportIdOfIndex(riA0200));
    TFilingPackage package;
    QString error;
    ASSERT_TRUE(WriteFilingFiles(&w.Decl, &package, false, &error)) << error.toStdString();
    // Collection type C files both forms, each in a message of its own, the A form first.
    EXPECT_EQ(package.Names(), (QStringList{AMessage, BMessage}));
    const QString a = Flat(package.Bytes(AMessage));
    EXPECT_TRUE(a.contains(QStringLiteral("<sbbFjmQysdsNdAZb>"))) << "a present schedule's element loses its attributes";
    EXPECT_FALSE(a.contains(QStringLiteral("id=\"A0000\"")));
    EXPECT_FALSE(a.contains(QStringLiteral("sbbFjmQysdsNdAFb2"))) << "an absent schedule's element goes";
    EXPECT_TRUE(a.contains(QStringLiteral("<pzzlDm>314</pzzlDm>")));
    EXPECT_TRUE(a.contains(QStringLiteral("<!--")));

    // The A form alone in an A-class return.
    TNonresWindow onlyA(QStringLiteral("A"));
    TFilingPackage other;
    ASSERT_TRUE(WriteFilingFiles(&onlyA.Decl, &other, false, &error));
    EXPECT_EQ(other.Names(), QStringList{AMessage});
}

TEST(NonresFiling, FolderFilingByAreaPutsTheMessagesIntoTheirSubfolder)
{
    TNonresWindow w(QStringLiteral("B"));
    // The area decides whether a return is filed as a folder; 440100 is one of those for which
    // IsGuangdongOutsideShenzhen holds.
    w.Info()->AreaCode = QStringLiteral("440100");
    EXPECT_TRUE(IsGuangdongOutsideShenzhen(w.Info()->AreaCode));
    EXPECT_EQ(TLevyplanDecalre::FilingFolderName(w.Info()), QStringLiteral("310101234567890(2009年度)所得税申报"));
    QTemporaryDir dir;
    const QString target = dir.filePath(TLevyplanDecalre::FilingFolderName(w.Info()));
    QString error;
    ASSERT_TRUE(w.Kind->WritePackage(&w.Decl, target, true, &error)) << error.toStdString();
    // No file lies directly in the target folder; the message goes into the subfolder 年度申报数据.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(target + QStringLiteral("/年度申报数据")).entryList(QDir::Files), QStringList{BMessage});
    // Again into the same folder: the files are replaced, no work folder is left beside it.
    ASSERT_TRUE(w.Kind->WritePackage(&w.Decl, target, true, &error));
    // Hidden entries are counted too, so a work folder with a dotted name would be noticed. The
    // one entry allowed is the target itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST(NonresFiling, AFailedPackageLeavesNothingAndTheStatus)
{
    QTemporaryDir dir;
    QString error;
    {
        TNonresWindow w(QStringLiteral("B"));
        // The taxpayer number becomes part of the message's file name. One with path characters
        // has to make the filing fail, leaving neither a ZIP nor a declared status.
        w.Info()->TaxpayerId = QStringLiteral("../evil");
        const QString zip = dir.filePath(QStringLiteral("out.zip"));
        EXPECT_FALSE(w.Kind->DeclareTo(&w.Decl, zip, false, &error));
        EXPECT_FALSE(QFile::exists(zip));
        EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusUndeclared);
    }
    TNonresWindow w(QStringLiteral("B"));
    // The parent folders do not exist and are not created for the caller. The failure has to come
    // with an error text, and nothing may have been saved.
    EXPECT_FALSE(w.Kind->DeclareTo(&w.Decl, dir.filePath(QStringLiteral("no/such/folder/out.zip")), false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusUndeclared);
    EXPECT_EQ(w.Keeping.Saves, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // A store that refuses the declared status: the files are written, the status stays.
    w.Keeping.Refuse = true;
    const QString zip = dir.filePath(QStringLiteral("kept.zip"));
    EXPECT_FALSE(w.Kind->DeclareTo(&w.Decl, zip, false, &error));
    EXPECT_TRUE(QFile::exists(zip));
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusUndeclared);
}

TEST(NonresFiling, DeclareNeedsRightsAndAnEditableStatus)
{
    // The first window has a status that allows filing but only rights 2; the second has rights 4
    // but is already declared. Each thus fails for one reason. Both return 1, so the result does
    // not tell the reasons apart.
    TNonresWindow editor(QStringLiteral("B"), QvStatusUndeclared, 2);
    EXPECT_EQ(editor.Kind->Declare(&editor.Decl), 1);
    TNonresWindow declared(QStringLiteral("B"), QvStatusDeclared, 4);
    EXPECT_EQ(declared.Kind->Declare(&declared.Decl), 1);
    EXPECT_EQ(GetDeclareStatus(&declared.Decl), QvStatusDeclared);
}

TEST(NonresFiling, AClassZipCarriesTheFormsFiguresAndTheStatementsFiles)
{
    TNonresWindow w(QStringLiteral("A"));
    w.Kind->TaxpayerChanged(&w.Decl);
    // Adds the financial statements, among them F0501. Each of the three brings a file of its own,
    // which makes four ZIP entries with the message.
    w.Kind->SetStatementSet(&w.Decl, 1);
    TQvReportData* a = w.Data("A0000");
    TQvReportData* detail = w.Data("A0100");
    TQvReportData* losses = w.Data("A0200");
    detail->Report->SetFloat(detail, 1, 3, 500000);  // sales of goods, book and declared
    detail->Report->SetFloat(detail, 2, 3, 500000);
    // Only the declared cost is set, so the book amount must be filed as 0.00 and not be copied
    // from it. The profit is 500000 - 320000.45 = 179999.55.
    detail->Report->SetFloat(detail, 2, 10, 320000.45);
    a->Report->SetText(a, 3, 21, QStringLiteral("已预缴四个季度"));
    a->Report->SetFloat(a, 2, 21, 10000);
    // A loss of 2006 made up by this year's profit.
    auto* schedule = dynamic_cast<TLossScheduleReport*>(losses->Report);
    ASSERT_NE(schedule, nullptr);
    // History mode comes first, then the result of 2006, and Recalculate works out the amount made
    // up. The loss of 30000 is used up entirely, nothing remains to be carried, and 179999.55 -
    // 30000 = 149999.55 is left as taxable income.
    schedule->SetHistoryMode(losses, true);
    schedule->SetHistoryYear(losses, 2006, CurrencyOfDouble(-30000));
    losses->Report->Recalculate(losses);
    TQvReportData* sheet = w.Data("F0501");
    ASSERT_NE(sheet, nullptr);

    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("310101234567890(2009).ZIP"));
    QString error;
    ASSERT_TRUE(w.Kind->DeclareTo(&w.Decl, zip, false, &error)) << error.toStdString();
    const QStringList entries = ZipEntries(zip);
    ASSERT_TRUE(entries.contains(AMessage)) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.size(), 4) << "the three statements' own files go with the message: " << entries.join(u',').toStdString();
    const QString text = Flat(ZipEntry(zip, AMessage));
    for (const QString& part :
         {QStringLiteral("<yysr><zzje>500000.00</zzje><yfsbje>500000.00</yfsbje></yysr>"),
          QStringLiteral("<yycb><zzje>0.00</zzje><yfsbje>320000.45</yfsbje></yycb>"),
          QStringLiteral("<kmbYqndks>30000.00</kmbYqndks>"),
          QStringLiteral("<ynssde>149999.55</ynssde>"),
          QStringLiteral("<bnYyjsdse>10000.00</bnYyjsdse>"),
          QStringLiteral("<bzxx><sbbHh>21</sbbHh><beizhu>已预缴四个季度</beizhu></bzxx>"),
          QStringLiteral("<xshwsr><zzje>500000.00</zzje><yfsbje>500000.00</yfsbje></xshwsr>"),
          QStringLiteral("<dsann><nd>2006</nd><kshylje>-30000.00</kshylje><ymbgdkseDsin>0.00</ymbgdkseDsin><ymbgdkseDwn>0.00</ymbgdkseDwn>"
                         "<ymbgdkseHj>0.00</ymbgdkseHj><bndkmbkse>30000.00</bndkmbkse>"),
          QStringLiteral("<gjDm>840</gjDm>")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" id=\""))) << "the report elements lose their attributes";
    EXPECT_TRUE(text.contains(QStringLiteral("<!--"))) << "the cover and the statements are attached";
}

// The B form's rates are filed with four decimals, halves away from zero.
TEST(NonresFiling, FiledRatesRoundHalvesAwayFromZero)
{
    // Each rate lies halfway between two values of four decimals. Rounding to even would turn
    // 0.03125 into 0.0312, and adding a half and rounding down would turn -0.03125 into -0.0312.
    // The values in 32nds are exact in binary and so true ties; 0.15005 is not exact and must
    // still go up to 0.1501.
    const struct {
        double rate;
        const char* filed;
    } cases[] = {{0.03125, "0.0313"}, {-0.03125, "-0.0313"}, {0.15005, "0.1501"}, {-0.28125, "-0.2813"}};
    for (const auto& c : cases) {
        TNonresWindow w(QStringLiteral("B"));
        w.Info()->BCollectKind = 1;
        w.Info()->ReportDate = DateToSerial(QDate(2010, 3, 15));
        TQvReportData* b = w.Data("B0000");
        b->Report->SetFloat(b, 2, 1, 1000);
        b->Report->SetFloat(b, 2, 2, c.rate);
        b->Report->SetFloat(b, 2, 38, c.rate);
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("310101234567890(2009).ZIP"));
        QString error;
        ASSERT_TRUE(w.Kind->DeclareTo(&w.Decl, zip, false, &error)) << error.toStdString();
        const QString text = Flat(ZipEntry(zip, BMessage));
        for (const char* element : {"swjgHdlrl", "sjzsl"})
            EXPECT_TRUE(text.contains(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), QLatin1String(c.filed))))
                << c.rate << " " << element << "\n" << text.toStdString();
    }
}
