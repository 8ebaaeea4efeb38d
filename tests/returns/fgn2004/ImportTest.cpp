// The previous version's data files converted into the interchange pair of the register's
// restore, through the command the legacy-data provider gives.
#include "ExchangePair.h"
#include "FgnFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Old data files of one test and the folder the conversion writes into.
class FgnImport : public ::testing::Test {
protected:
    // A data file of the taxpayer `id` for `year` as its declaration's stream, the page first
    // unless `pageLast`.
    QString OldFile(const QString& name, const QString& id, int year, const std::function<void(TRepEINFOData&)>& fill = {},
                    bool pageLast = false)
    {
        TDeclareRec* d = t.NewDecl(year);
        HeaderOf(d)->TaxpayerId = id;
        HeaderOf(d)->TaxpayerName = QStringLiteral("名称") + QString::number(year);
        if (pageLast) {
            TQvReportData* page = d->ReportDataList->takeFirst();
            d->ReportDataList->append(page);
        }
        TRepEINFOData& info = *EINFOOf(t.Kind->FindReportData(d, IdEINFO));
        info.TaxpayerId = id;
        if (fill)
            fill(info);
        const QString path = m_files.filePath(name);
        WriteWholeFile(path, t.Stream(d));
        return path;
    }
    // Runs the conversion as the legacy-data provider does; its result.
    int Convert(const QStringList& files)
    {
        return t.Kind->DoAction(0, QVariantList{QStringLiteral("Import"), files.join(QStringLiteral("\r\n")), Folder()});
    }
    QString Folder() const { return MadeFolderPath(m_out) + u'/'; }
    TExchangeData Read()
    {
        TExchangeData data;
        QString error;
        EXPECT_TRUE(ReadExchangePair(Folder(), &data, &error)) << error.toStdString();
        return data;
    }
    // A taxpayer's parameter document as name=value pairs.
    QMap<QString, QString> Params(const TExchangeTaxpayer& taxpayer)
    {
        const TExchangeField* blob = taxpayer.Field(ExchangeColumn::NSRXX);
        QMap<QString, QString> values;
        if (!blob)
            return values;
        QXmlStreamReader xml(ReadWholeFile(Folder() + QStringLiteral("Qvdata.dat")).mid(blob->Data, blob->Size));
        xml.readNextStartElement();
        EXPECT_EQ(xml.name(), QStringLiteral("Params"));
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            values[name] = xml.readElementText();
        }
        return values;
    }

    TFgnTest t;

private:
    QTemporaryDir m_files;
    QTemporaryDir m_out;
};

}  // namespace

TEST_F(FgnImport, OneTaxpayerPerIdWithTheLatestYearsParametersWhateverTheOrder)
{
    const QString id = QStringLiteral("310115600112233");
    const QString y2004 = OldFile(QStringLiteral("a2004.etf"), id, 2004, [](TRepEINFOData& e) {
        e.EnterpriseName = QStringLiteral("旧名称");
    });
    const QString y2005 = OldFile(QStringLiteral("b2005.etf"), id, 2005, [](TRepEINFOData& e) {
        e.EnterpriseName = QStringLiteral("新名称");
    }, true);
    for (const QStringList& files : {QStringList{y2004, y2005}, QStringList{y2005, y2004}}) {
        ASSERT_EQ(Convert(files), 0);
        const TExchangeData data = Read();
        ASSERT_EQ(data.Kinds.size(), 1);
        EXPECT_EQ(data.Kinds[0].Id, QStringLiteral("10"));
        ASSERT_EQ(data.Kinds[0].Taxpayers.size(), 1);
        const TExchangeTaxpayer& taxpayer = data.Kinds[0].Taxpayers[0];
        EXPECT_EQ(taxpayer.Text(ExchangeColumn::NSRSBH), id);
        EXPECT_EQ(taxpayer.Text(ExchangeColumn::NSRMC), QStringLiteral("名称2005"));
        EXPECT_EQ(Params(taxpayer).value(QStringLiteral("NSRMC")), QStringLiteral("新名称")) << "the page of 2005, found after other blocks";
        ASSERT_EQ(taxpayer.Declarations.size(), 2);
        for (const TExchangeRecord& declaration : taxpayer.Declarations) {
            EXPECT_EQ(declaration.Text(ExchangeColumn::BID), QStringLiteral("2004"));
            EXPECT_EQ(declaration.Text(ExchangeColumn::TPID), taxpayer.Text(ExchangeColumn::NID));
            EXPECT_EQ(declaration.Text(ColumnIndex(DeclareColumns(), QStringLiteral("FLAGS"))), QStringLiteral("2")) << "FLAGS: declared";
        }
        EXPECT_TRUE(data.Description.startsWith(QStringLiteral("从老版本数据文件导入:\r\n")));
        const QByteArray xml = ReadWholeFile(Folder() + QStringLiteral("Qvdata.xml"));
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>")) << xml.left(60).constData();
        EXPECT_TRUE(xml.contains("Year=\"2005\""));
        EXPECT_TRUE(xml.contains("Y=\"2004\" C=\"A\" F=\"a2004.etf\""));
        EXPECT_TRUE(xml.contains("Y=\"2005\" C=\"A\" F=\"b2005.etf\""));
        EXPECT_FALSE(xml.contains("Data=\"0\"")) << "the first blob's offset is not written";
    }
}

TEST_F(FgnImport, TheParametersComeFromThePage)
{
    const QString file = OldFile(QStringLiteral("p.etf"), QStringLiteral("991234600112233"), 2007, [](TRepEINFOData& e) {
        e.BankAccount = QStringLiteral("中国银行上海分行123-456");
        e.TradeCode = QStringLiteral("106920");
        e.RegisterDate = DateToSerial(QDate(2001, 3, 1));
        e.OpeningDate = DateToSerial(QDate(2002, 5, 1));
        e.NonIndependent = true;
        e.LegalRepPhone = QStringLiteral("021-12345678");
        e.RegisteredCapital = 1234567.5;
    });
    ASSERT_EQ(Convert({file}), 0);
    const TExchangeData data = Read();
    const TExchangeTaxpayer& taxpayer = data.Kinds.value(0).Taxpayers.value(0);
    EXPECT_EQ(taxpayer.Declarations.value(0).Text(ColumnIndex(DeclareColumns(), QStringLiteral("FLAGS"))), QStringLiteral("1")) << "FLAGS: 2007 is being filled in";
    const QMap<QString, QString> params = Params(taxpayer);
    const QString opening = QString::number(static_cast<qint64>(DateToSerial(QDate(2001, 3, 1))));
    const QMap<QString, QString> expected{
        {"KHYH", QStringLiteral("中国银行上海分行")}, {"YHZH", "123-456"}, {"GBHY", "6920"}, {"SZDQ", "000000"},
        {"KYRQ", opening}, {"SWDJRQ", opening}, {"SCJYRQ", QString::number(static_cast<qint64>(DateToSerial(QDate(2002, 5, 1))))},
        {"HSFS", QStringLiteral("非独立核算")}, {"FDDBR_GDDH", "021-12345678"}, {"FDDBR_YDDH", "021-12345678"},
        {"ZCZB", "1234567.5"}, {"ZCLX", "310"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(params.value(it.key()), it.value()) << it.key().toStdString();
}

// A damaged page may hold any number where a date belongs; converting it to a day number was
// undefined. Such a date is not taken, and the user is told which file and date.
TEST_F(FgnImport, DatesThatAreNoDaysAreLeftOutAndNamed)
{
    AutoAnswerMessages(QMessageBox::Ok);
    const double good = DateToSerial(QDate(2002, 5, 1));
    const struct {
        double registered, opening;
        const char* refused;
    } cases[] = {
        {std::nan(""), good, "nan.etf：开业日期"},
        {good, 1e300, "huge.etf：生产经营日期"},
        {-std::numeric_limits<double>::infinity(), -1e20, "both.etf：开业日期、生产经营日期"},
        {DateToSerial(QDate(9999, 12, 31)) + 1, good, "after9999.etf：开业日期"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.refused).section(u'：', 0, 0);
        const QString file = OldFile(name, QStringLiteral("310115600112233"), 2006, [&](TRepEINFOData& e) {
            e.RegisterDate = c.registered;
            e.OpeningDate = c.opening;
        });
        ClearShownMessages();
        ASSERT_EQ(Convert({file}), 0) << name.toStdString();
        const QMap<QString, QString> params = Params(Read().Kinds.value(0).Taxpayers.value(0));
        const QString opening = QString::number(static_cast<qint64>(good));
        EXPECT_EQ(params.value(QStringLiteral("KYRQ")), std::isfinite(c.registered) && c.registered == good ? opening : QString());
        EXPECT_EQ(params.value(QStringLiteral("SWDJRQ")), params.value(QStringLiteral("KYRQ")));
        EXPECT_EQ(params.value(QStringLiteral("SCJYRQ")), c.opening == good ? opening : QString());
        ASSERT_EQ(ShownMessages().size(), 1) << name.toStdString();
        EXPECT_TRUE(ShownMessages().first().endsWith(QString::fromUtf8(c.refused))) << ShownMessages().first().toStdString();
        EXPECT_TRUE(RemoveTestFolder(Folder()).isEmpty() && QDir().mkpath(Folder()));
    }
}

TEST_F(FgnImport, FilesThatAreNoneOfOursAreSkippedAndNothingIsWrittenWithoutAny)
{
    QTemporaryDir other;
    const QString good = OldFile(QStringLiteral("good.etf"), QStringLiteral("310115600112233"), 2005);
    QByteArray damaged = ReadWholeFile(good);
    damaged[128 + 4] = 0x70;
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {{"short.etf", ReadWholeFile(good).left(100)},
               {"foreign.etf", QByteArray(ReadWholeFile(good)).replace(0, 4, FromHex("BC BC AD AD"))},
               {"damaged.etf", damaged}};
    QStringList files{other.filePath(QStringLiteral("missing.etf")), other.path()};
    for (const auto& b : bad) {
        files << other.filePath(QLatin1String(b.name));
        WriteWholeFile(files.last(), b.bytes);
    }
    EXPECT_EQ(Convert(files), 1);
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("Qvdata.dat")));
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("Qvdata.xml")));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"Qvdata.dat"});

    EXPECT_EQ(Convert(files << good), 0);
    EXPECT_EQ(Read().Kinds.value(0).Taxpayers.value(0).Declarations.size(), 1);

    // Only the command "Import" (in any case) converts.
    EXPECT_EQ(t.Kind->DoAction(0, QVariantList{QStringLiteral("import"), good, Folder()}), 0);
    EXPECT_EQ(t.Kind->DoAction(0, QVariantList{QStringLiteral("Export"), good, Folder()}), 1);
    EXPECT_EQ(t.Kind->DoAction(0, QStringLiteral("Import")), 1);
    EXPECT_EQ(t.Kind->DoAction(0, QVariantList{1, good, Folder()}), 1);
}

TEST_F(FgnImport, AFileTheListNamesManyTimesIsImportedOnce)
{
    const QString file = OldFile(QStringLiteral("same.etf"), QStringLiteral("310115600112233"), 2005);
    const QFileInfo info(file);
    const QString link = info.dir().filePath(QStringLiteral("link.etf"));
    ASSERT_TRUE(QFile::link(file, link));
    QStringList files(300, file);
    files << info.dir().filePath(QStringLiteral("./../%1/same.etf").arg(info.dir().dirName())) << link;
    ASSERT_EQ(Convert(files), 0);
    const QList<TExchangeTaxpayer> taxpayers = Read().Kinds.value(0).Taxpayers;
    ASSERT_EQ(taxpayers.size(), 1);
    EXPECT_EQ(taxpayers[0].Declarations.size(), 1);
}

// The header's field keeps the first 15 characters of the taxpayer id (and a further return's
// number in its last bytes); the page carries the whole id, under which the taxpayer is converted,
// its files of every year together. A page whose id does not complete the header's leaves the
// header's.
TEST_F(FgnImport, TheTaxpayerIsTheWholeIdThePageCarries)
{
    // The id of the return; the page's when it names another; the taxpayer converted.
    const struct {
        const char* name;
        QString id;
        std::uint8_t sequence;
        QString page, expected;
    } cases[] = {
        {"15 characters", QStringLiteral("310115600112233"), 0, {}, QStringLiteral("310115600112233")},
        {"17 characters", QStringLiteral("31011560011223301"), 0, {}, QStringLiteral("31011560011223301")},
        {"unified code", QStringLiteral("91310115600119931H"), 0, {}, QStringLiteral("91310115600119931H")},
        {"20 characters", QStringLiteral("31011519800101123X01"), 0, {}, QStringLiteral("31011519800101123X01")},
        {"second return", QStringLiteral("91310115600119931H"), 2, {}, QStringLiteral("91310115600119931H")},
        {"another id on the page", QStringLiteral("91310115600119931H"), 0, QStringLiteral("310115600112233"),
         QStringLiteral("913101156001199")},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (int year : {2005, 2006}) {
            TDeclareRec* d = t.NewDecl(year, QStringLiteral("A"), false, c.sequence);
            HeaderOf(d)->TaxpayerId = c.id;
            HeaderOf(d)->TaxpayerName = QStringLiteral("名称");
            EINFOOf(t.Kind->FindReportData(d, IdEINFO))->TaxpayerId = c.page.isEmpty() ? c.id : c.page;
            files << folder.filePath(QStringLiteral("%1-%2.etf").arg(QLatin1String(c.name)).arg(year));
            WriteWholeFile(files.last(), t.Stream(d));
        }
        ASSERT_EQ(Convert(files), 0);
        const QList<TExchangeTaxpayer> taxpayers = Read().Kinds.value(0).Taxpayers;
        ASSERT_EQ(taxpayers.size(), 1);
        EXPECT_EQ(taxpayers[0].Text(ExchangeColumn::NSRSBH).toStdString(), c.expected.toStdString());
        EXPECT_EQ(taxpayers[0].Declarations.size(), 2);
        EXPECT_TRUE(RemoveTestFolder(Folder()).isEmpty() && QDir().mkpath(Folder()));
    }
}

// One enterprise's files carry one header and ids that begin its whole id: a page that names no
// id, a year before the id was extended. They are one taxpayer under the longest id (in its
// parameters too), whatever the order of the files, its name in whatever width or case; enterprises
// whose ids begin alike stay apart, and so do two whose ids extend one another under other names
// where the user answers the question 否. A file whose page names no id goes to the enterprise of
// its name, else is named in a warning and left out.
TEST_F(FgnImport, OneEnterprisesFilesAreOneTaxpayerUnderItsLongestId)
{
    AutoAnswerMessages(QMessageBox::Ok);
    // A file: the id its header keeps, the page's (empty: none), the name, its year.
    struct TFile {
        QString id, page, name;
        int year;
    };
    const QString code = QStringLiteral("91310115600119931H"), sibling = QStringLiteral("91310115600119942M");
    const QString first = QStringLiteral("浦江"), second = QStringLiteral("申联");
    const struct {
        const char* name;
        QList<TFile> files;
        QStringList taxpayers;  // each id and its number of declarations
        QString unresolved;     // the warning's last line
    } cases[] = {
        {"the id extended",
         {{"310115600112233", "310115600112233", first, 2005}, {"31011560011223301", "31011560011223301", first, 2006}},
         {"31011560011223301 2"}},
        {"the extension earlier",
         {{"31011560011223301", "31011560011223301", first, 2005}, {"310115600112233", "310115600112233", first, 2006}},
         {"31011560011223301 2"}},
        {"no id on a page", {{code, "", first, 2005}, {code, code, first, 2006}}, {code + " 2"}},
        {"two codes of one header", {{code, code, first, 2006}, {sibling, sibling, second, 2006}}, {code + " 1", sibling + " 1"}},
        {"no id, the name of one", {{code, "", second, 2005}, {code, code, first, 2006}, {sibling, sibling, second, 2006}},
         {code + " 1", sibling + " 2"}},
        {"no id, no name",
         {{code, "", QStringLiteral("某公司"), 2005}, {code, code, first, 2006}, {sibling, sibling, second, 2006}},
         {code + " 1", sibling + " 1"},
         QStringLiteral("0.etf：%1、%2").arg(code, sibling)},
        {"no id, the name of none", {{code, "", QStringLiteral("某公司"), 2005}, {code, code, first, 2006}}, {code + " 1"},
         QStringLiteral("0.etf：%1").arg(code)},
        {"two enterprises, one id extending the other",
         {{"310115600117701", "310115600117701", first, 2006}, {"31011560011770102", "31011560011770102", second, 2006}},
         {"310115600117701 1", "31011560011770102 1"}},
        {"one enterprise, its name's brackets and letters in another width and case",
         {{"310115600112244", "310115600112244", QStringLiteral("浦江（精密）ＡＢＣ"), 2005},
          {"31011560011224401", "31011560011224401", QStringLiteral("浦江(精密)abc"), 2006}},
         {"31011560011224401 2"}},
        {"the id in lower case", {{"91310115ma1h7abc1a", "91310115ma1h7abc1a", first, 2005}, {"91310115MA1H7ABC1A", "91310115MA1H7ABC1A", first, 2006}},
         {"91310115MA1H7ABC1A 2"}},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (const TFile& f : c.files) {
            TDeclareRec* d = t.NewDecl(f.year);
            HeaderOf(d)->TaxpayerId = f.id;
            HeaderOf(d)->TaxpayerName = f.name;
            EINFOOf(t.Kind->FindReportData(d, IdEINFO))->TaxpayerId = f.page;
            files << folder.filePath(QStringLiteral("%1.etf").arg(files.size()));
            WriteWholeFile(files.last(), t.Stream(d));
        }
        for (const QStringList& order : {files, QStringList(files.rbegin(), files.rend())}) {
            ClearShownMessages();
            ASSERT_EQ(Convert(order), 0);
            QStringList taxpayers;
            for (const TExchangeTaxpayer& taxpayer : Read().Kinds.value(0).Taxpayers) {
                taxpayers << QStringLiteral("%1 %2").arg(taxpayer.Text(ExchangeColumn::NSRSBH)).arg(taxpayer.Declarations.size());
                EXPECT_EQ(Params(taxpayer).value(QStringLiteral("NSRSBH")), taxpayer.Text(ExchangeColumn::NSRSBH));
            }
            taxpayers.sort();
            EXPECT_EQ(taxpayers.join(u',').toStdString(), c.taxpayers.join(u',').toStdString());
            // The warning, after any question (answered 否) about files of one enterprise's ids
            // under other names.
            QStringList warnings;
            for (const QString& message : ShownMessages())
                if (!message.contains(QStringLiteral("选择〔是〕")))
                    warnings << message;
            EXPECT_EQ(warnings.value(0).section(QStringLiteral("\r\n"), 1).toStdString(), c.unresolved.toStdString());
            EXPECT_TRUE(RemoveTestFolder(Folder()).isEmpty() && QDir().mkpath(Folder()));
        }
    }
}

// The register would hold their declarations without ever listing them: the files of a taxpayer
// whose registration type is not 2xx or 3xx are not converted, and the user is told why.
TEST_F(FgnImport, FilesOfATaxpayerNotOfferedTheReturnAreRefusedWithTheReason)
{
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    const QString foreign = OldFile(QStringLiteral("foreign.etf"), QStringLiteral("310115600112233"), 2005);
    const QString domestic = OldFile(QStringLiteral("domestic.etf"), QStringLiteral("310115100000001"), 2005,
                                     [](TRepEINFOData& e) { e.EconomicType = QStringLiteral("110"); });
    const QString untyped = OldFile(QStringLiteral("untyped.etf"), QStringLiteral("310115100000002"), 2006,
                                    [](TRepEINFOData& e) { e.EconomicType.clear(); });
    EXPECT_EQ(Convert({domestic, untyped}), 1);
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("Qvdata.xml")));
    ASSERT_EQ(ShownMessages().size(), 1);
    const QString shown = ShownMessages().first();
    for (const QString& line : {QStringLiteral("310115100000001 名称2005：数据文件中的登记注册类型为“110 国有企业”\r\n　　domestic.etf"),
                                QStringLiteral("310115100000002 名称2006：数据文件中的登记注册类型未填写\r\n　　untyped.etf")})
        EXPECT_TRUE(shown.contains(line)) << shown.toStdString();

    // The others of the list are converted.
    ClearShownMessages();
    EXPECT_EQ(Convert({domestic, foreign}), 0);
    const QList<TExchangeTaxpayer> taxpayers = Read().Kinds.value(0).Taxpayers;
    ASSERT_EQ(taxpayers.size(), 1);
    EXPECT_EQ(taxpayers[0].Text(ExchangeColumn::NSRSBH), QStringLiteral("310115600112233"));
    EXPECT_EQ(ShownMessages().size(), 1);
}

// Where one id extends the other and a file names no taxpayer, the rule cannot tell: the user is
// asked, naming both files' ids and names; 是 makes one taxpayer under the whole id, 否 two.
TEST_F(FgnImport, OneIdExtendingAnotherWithoutANameIsAskedAbout)
{
    const QString name = QStringLiteral("上海浦江精工有限公司");
    QTemporaryDir folder;
    const auto file = [&](const QString& fileName, const QString& id, const QString& named, int year) {
        TDeclareRec* d = t.NewDecl(year);
        HeaderOf(d)->TaxpayerId = id;
        HeaderOf(d)->TaxpayerName = named;
        TRepEINFOData* page = EINFOOf(t.Kind->FindReportData(d, IdEINFO));
        page->TaxpayerId = id;
        page->EnterpriseName = named;
        WriteWholeFile(folder.filePath(fileName), t.Stream(d));
        return folder.filePath(fileName);
    };
    const QString unnamed = file(QStringLiteral("unnamed.etf"), QStringLiteral("310115600112233"), QString(), 2005);
    const QString named = file(QStringLiteral("named.etf"), QStringLiteral("31011560011223301"), name, 2006);
    for (const auto& [answer, expected] : {std::pair{QMessageBox::Yes, QStringList{"31011560011223301 2"}},
                                           std::pair{QMessageBox::No, QStringList{"310115600112233 1", "31011560011223301 1"}}}) {
        AutoAnswerMessages(answer);
        ClearShownMessages();
        ASSERT_EQ(Convert({unnamed, named}), 0);
        ASSERT_EQ(ShownMessages().size(), 1);
        for (const QString& text : {QStringLiteral("unnamed.etf"), QStringLiteral("“310115600112233”"), QStringLiteral("named.etf"),
                                    QStringLiteral("“31011560011223301 %1”").arg(name)})
            EXPECT_TRUE(ShownMessages().first().contains(text)) << ShownMessages().first().toStdString();
        QStringList taxpayers;
        for (const TExchangeTaxpayer& taxpayer : Read().Kinds.value(0).Taxpayers)
            taxpayers << QStringLiteral("%1 %2").arg(taxpayer.Text(ExchangeColumn::NSRSBH)).arg(taxpayer.Declarations.size());
        taxpayers.sort();
        EXPECT_EQ(taxpayers, expected);
        EXPECT_TRUE(RemoveTestFolder(Folder()).isEmpty() && QDir().mkpath(Folder()));
    }
}
