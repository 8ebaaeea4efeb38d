// The enterprise information page of the 2004 return: its block and investor list, today's long
// taxpayer ids, its checks, the rate hand-over to the rate module and what the page hands to the
// rates schedule, form B and the head office's establishment schedule.
#include "FgnFixture.h"
#include "PageFixture.h"
#include "QvGbk.h"
#include "RateBook.h"
#include "ReportA1001.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Writes the page into memory in the layout of the given version. The tests compare these bytes,
// cut them and hand them to Read, so no file is involved.
QByteArray Block(const TRepEINFOData& page, std::int32_t version)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteEINFOBlock(&out, page, version);
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may change. The page starts from its
// defaults, so a field that the version does not hold keeps its default, and the tests rely on
// that. The block's size is passed as the reader's limit. A non-null `end` receives the position
// where reading stopped, which shows whether the whole block was consumed.
TRepEINFOData Read(QByteArray bytes, std::int32_t version, qint64* end = nullptr)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TRepEINFOData page;
    ReadEINFOBlock(&in, page, version, bytes.size());
    if (end)
        *end = in.pos();
    return page;
}

// Name, amount and area are the caller's; the rest is the same for each investor. A test that
// needs other values, as FullPage does for its second investor, changes them afterwards.
TOnePartner Investor(const QString& name, double amount, const QString& area)
{
    TOnePartner p;
    p.Name = name;
    p.Amount = amount;
    p.EconomicNature = QStringLiteral("外资");
    p.CertificateKind = QStringLiteral("护照");
    p.CertificateNumber = QStringLiteral("E12345678");
    p.AreaCode = area;
    p.PostalAddress = QStringLiteral("香港中环皇后大道中1号");
    p.Foreign = true;
    return p;
}

// A report that records the values handed to it.
class TRecordingReport : public TBlockReport {
public:
    // The report index is derived from the id in the same way as in Replace, so the recorder takes
    // the place of the report whose id it is given.
    explicit TRecordingReport(std::int32_t id)
        : TBlockReport(nullptr, id, 0, 0, static_cast<std::uint8_t>(ReportIndexOfId(id)))
    {
    }
    // Keeps each call as the text "column,row,value" and stores nothing in the record. Four
    // decimals make the text exact for the rates used here: 0.075 in column 1, row 2 becomes
    // "1,2,0.0750".
    void SetFloat(TQvReportData*, std::int32_t col, std::int32_t row, double value) override
    {
        Calls << QString::asprintf("%d,%d,%.4f", col, row, value);
    }
    QStringList Calls;
};

// Replaces the declaration's records of the report by one of `report`.
TQvReportData* Replace(TFgnTest& t, TDeclareRec* d, TBlockReport& report)
{
    // The old records go first, so that the one created next is the declaration's sole record of
    // this report. It is created by the caller's `report`, which therefore has to outlive the
    // declaration's use of it.
    t.Kind->RemoveReport(d, ReportIndexOfId(report.GetCode()));
    return report.CreateReportData(d);
}

}  // namespace

TEST(FgnEnterprisePage, TheBlockOfEachVersionReadsBackWhatItHolds)
{
    // CompletePage fills the page, then the fields that arrived with later versions get values of
    // their own, so that a value read back can be told from a default.
    TRepEINFOData page;
    CompletePage(page);
    page.TaxpayerId = QStringLiteral("310115600112233");
    page.AreaCode = QStringLiteral("344");
    page.RateCode = QStringLiteral("204");
    page.ReductionCode = QStringLiteral("11");
    page.ReductionType = 2;
    page.ReductionYear = QStringLiteral("3");
    page.TaxRate = 0.24;
    page.ActualTaxRate = 0.12;
    page.ApprovalText = QStringLiteral("沪税外字(2004)第12号");
    page.ListingKind = 3;
    // The half in the second amount shows that fractions of an amount survive the block.
    page.Investors = {Investor(QStringLiteral("香港精工控股有限公司"), 6000000, QStringLiteral("344")),
                      Investor(QStringLiteral("上海浦江投资公司"), 4000000.5, QStringLiteral("156"))};
    // The expected values for fields that a version lacks: the reader must leave them as a new
    // page has them.
    const TRepEINFOData defaults;
    struct {
        // Each flag says whether the version holds that group of fields. The rates are there from
        // 0x02000005, the approval text from 0x02000006, the listing kind and the investors from
        // 0x02000008.
        std::int32_t version;
        bool rates, capital, investors;
    } const cases[] = {{0x02000005, true, false, false}, {0x02000006, true, true, false}, {0x02000008, true, true, true}};
    for (const auto& c : cases) {
        qint64 end = 0;
        const QByteArray bytes = Block(page, c.version);
        const TRepEINFOData back = Read(bytes, c.version, &end);
        // The reader has to stop exactly at the block's end; a field of the wrong width would
        // leave bytes over or run short even if the fields compared below happened to agree.
        EXPECT_EQ(end, bytes.size()) << c.version;
        EXPECT_EQ(back.EnterpriseName, page.EnterpriseName);
        EXPECT_EQ(back.AreaCode, QStringLiteral("344"));
        EXPECT_EQ(back.RateCode, c.rates ? page.RateCode : defaults.RateCode) << c.version;
        EXPECT_EQ(back.ActualTaxRate, c.rates ? page.ActualTaxRate : defaults.ActualTaxRate) << c.version;
        EXPECT_EQ(back.ApprovalText, c.capital ? page.ApprovalText : QString()) << c.version;
        EXPECT_EQ(back.ListingKind, c.investors ? page.ListingKind : 0) << c.version;
        EXPECT_EQ(back.Investors, c.investors ? page.Investors : QList<TOnePartner>()) << c.version;
        // Writing the page just read in the same version must give the same bytes. This also
        // covers the fields that are not compared one by one above.
        EXPECT_EQ(Block(back, c.version), bytes) << c.version;
    }
    // The first version keeps the area as a digit: the three regions and no other.
    for (const auto& [area, coded, back] : {std::tuple{"344", '1', "344"}, std::tuple{"158", '3', "158"},
                                            std::tuple{"840", '0', "000"}}) {
        // Area 840 has no digit of its own: it is written as '0' and comes back as "000", so the
        // area is lost in this version. 344 and 158 become '1' and '3' and come back unchanged.
        page.AreaCode = QString::fromLatin1(area);
        const QByteArray bytes = Block(page, 0x02000004);
        EXPECT_EQ(Read(bytes, 0x02000004).AreaCode, QString::fromLatin1(back)) << area;
        EXPECT_TRUE(bytes.contains(QByteArray("310") + coded + "106920")) << area << ": between the type and the trade";
    }
}

namespace {

// A page whose every field differs from its default and from the other fields of its kind.
TRepEINFOData FullPage()
{
    // CompletePage comes first and the assignments after it replace its values. The result must
    // stay equal to what the stored fixture block holds: changing a value here makes the
    // comparison with that block fail.
    TRepEINFOData e;
    CompletePage(e);
    e.TaxpayerId = QStringLiteral("91310115MA1H7ABC4X");
    e.ArchiveCode = QStringLiteral("3101156001");
    e.PostCode = QStringLiteral("201203");
    e.LegalRepMail = QStringLiteral("wang@pujiang.cn");
    e.FinanceChiefMail = QStringLiteral("li@pujiang.cn");
    e.EnterpriseType = QStringLiteral("C");
    e.RateCode = QStringLiteral("204");
    e.ReductionCode = QStringLiteral("12");
    e.ApprovalText = QStringLiteral("沪税外字(2004)第12号");
    e.AreaCode = QStringLiteral("344");
    // Registration dates are day numbers, so 0.25 adds six hours. A block that kept whole days
    // alone would lose it.
    e.RegisterDate += 0.25;  // a time of day
    e.RegisteredCapital = 12345678.9;
    e.TaxRate = 0.24;
    e.ActualTaxRate = 0.12;
    e.LocalTaxRate = 0.025;
    e.ActualLocalTaxRate = 0.015;
    e.ProfitYear = 2001;
    e.Year = 2006;
    e.Reserved = 7;
    e.Employees = 120;
    e.ReductionYear = QStringLiteral("3");
    e.ReductionType = 2;
    e.PreparationState = 3;
    e.BCollectMethod = 2;
    e.Summarized = e.IsBranch = e.RepOffice = e.Converted = e.NonIndependent = true;
    e.ForeignEmployees = 8;
    e.OperatingPeriod = QStringLiteral("30年");
    e.ConvertYear = 2002;
    e.FilerName = QStringLiteral("张办税");
    e.FilerPhone = QStringLiteral("021-58881237");
    e.FilerMail = QStringLiteral("zhang@pujiang.cn");
    e.ListingKind = 3;
    e.ApprovingAuthority = QStringLiteral("上海市外国投资工作委员会");
    e.ApprovalNumber = QStringLiteral("外经贸沪字[1998]0123号");
    e.BusinessScope = QStringLiteral("精密机械的生产和销售");
    e.AccountingSystem = QStringLiteral("企业会计制度");
    e.ReservedAmount = 99.5;
    // The second investor sets the two flags that Investor leaves alone and clears Foreign, so
    // that between them the two records have each of the three flags set once.
    TOnePartner person = Investor(QStringLiteral("陈大文"), 4000000.5, QStringLiteral("840"));
    person.EconomicNature = QStringLiteral("个体");
    person.CertificateKind = QStringLiteral("居民身份证");
    person.CertificateNumber = QStringLiteral("310101196501011234");
    person.PostalAddress = QStringLiteral("上海市黄浦区南京东路1号");
    person.NaturalPerson = person.StateInvestment = true;
    person.Foreign = false;
    e.Investors = {Investor(QStringLiteral("香港精工控股有限公司"), 6000000, QStringLiteral("344")), person};
    return e;
}

// Every field of a page by name, its value as text.
QList<std::pair<QString, QString>> Fields(const TRepEINFOData& e)
{
    // Seventeen significant digits tell any two different doubles apart, so comparing the texts is
    // as strict as comparing the values. The integers and flags pass through double without loss.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    // A field added to the page has to be added here by hand, or the field-by-field tests will not
    // notice when it is lost. The single fields come first and the investors last, so a given
    // index means the same single field on two pages whatever their investor counts.
    QList<std::pair<QString, QString>> fields = {
        {"TaxpayerId", e.TaxpayerId}, {"CollectionCode", e.CollectionCode}, {"ArchiveCode", e.ArchiveCode},
        {"EnterpriseName", e.EnterpriseName}, {"Address", e.Address}, {"PostCode", e.PostCode}, {"Phone", e.Phone},
        {"LegalRep", e.LegalRep}, {"LegalRepPhone", e.LegalRepPhone}, {"LegalRepMail", e.LegalRepMail},
        {"FinanceChief", e.FinanceChief}, {"FinanceChiefPhone", e.FinanceChiefPhone}, {"FinanceChiefMail", e.FinanceChiefMail},
        {"EconomicType", e.EconomicType}, {"TradeCode", e.TradeCode}, {"BankAccount", e.BankAccount},
        {"EnterpriseType", e.EnterpriseType}, {"RateCode", e.RateCode}, {"ReductionCode", e.ReductionCode},
        {"ApprovalText", e.ApprovalText}, {"AreaCode", e.AreaCode}, {"RegisterDate", number(e.RegisterDate)},
        {"OpeningDate", number(e.OpeningDate)}, {"RegisteredCapital", number(e.RegisteredCapital)},
        {"TaxRate", number(e.TaxRate)}, {"ActualTaxRate", number(e.ActualTaxRate)}, {"LocalTaxRate", number(e.LocalTaxRate)},
        {"ActualLocalTaxRate", number(e.ActualLocalTaxRate)}, {"ProfitYear", number(e.ProfitYear)}, {"Year", number(e.Year)},
        {"Reserved", number(e.Reserved)}, {"Employees", number(e.Employees)}, {"ReductionYear", e.ReductionYear},
        {"ReductionType", number(e.ReductionType)}, {"PreparationState", number(e.PreparationState)},
        {"BCollectMethod", number(e.BCollectMethod)}, {"Summarized", number(e.Summarized)}, {"RateSet", number(e.RateSet)},
        {"IsBranch", number(e.IsBranch)}, {"RepOffice", number(e.RepOffice)}, {"ForeignEmployees", number(e.ForeignEmployees)},
        {"OperatingPeriod", e.OperatingPeriod}, {"Converted", number(e.Converted)}, {"ConvertYear", number(e.ConvertYear)},
        {"FilerName", e.FilerName}, {"FilerPhone", e.FilerPhone}, {"FilerMail", e.FilerMail},
        {"ListingKind", number(e.ListingKind)}, {"ApprovingAuthority", e.ApprovingAuthority},
        {"ApprovalNumber", e.ApprovalNumber}, {"BusinessScope", e.BusinessScope}, {"AccountingSystem", e.AccountingSystem},
        {"NonIndependent", number(e.NonIndependent)}, {"ReservedAmount", number(e.ReservedAmount)},
        {"Investors", number(e.Investors.size())}};
    // Each investor adds ten entries, named by its index, for example "Investors[1].Amount".
    for (qsizetype i = 0; i < e.Investors.size(); ++i) {
        const TOnePartner& p = e.Investors[i];
        const QString at = QStringLiteral("Investors[%1].").arg(i);
        fields += {{at + "Name", p.Name}, {at + "Amount", number(p.Amount)}, {at + "EconomicNature", p.EconomicNature},
                   {at + "CertificateKind", p.CertificateKind}, {at + "CertificateNumber", p.CertificateNumber},
                   {at + "AreaCode", p.AreaCode}, {at + "PostalAddress", p.PostalAddress},
                   {at + "NaturalPerson", number(p.NaturalPerson)}, {at + "StateInvestment", number(p.StateInvestment)},
                   {at + "Foreign", number(p.Foreign)}};
    }
    return fields;
}

// Compares two pages entry by entry, so that a failure names the field; `what` says which block
// was read.
void ExpectSameFields(const TRepEINFOData& back, const TRepEINFOData& page, const char* what)
{
    const auto read = Fields(back), expected = Fields(page);
    // Pages with different investor counts give lists of different lengths, so this stops before
    // the loop can index past the shorter one. ASSERT leaves this helper alone; the calling test
    // goes on.
    ASSERT_EQ(read.size(), expected.size()) << what;
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].second, expected[i].second) << what << ": " << expected[i].first.toStdString();
}

}  // namespace

// Every field of the page comes back by its name, and a block the program wrote earlier (the
// fixture, see fixtures/README.md) still reads field by field and is what the page writes today.
TEST(FgnEnterprisePage, EveryFieldReadsBackAndAnEarlierBlockReadsTheSame)
{
    const TRepEINFOData page = FullPage();
    const TRepEINFOData defaults;
    const auto set = Fields(page), unset = Fields(defaults);
    // Guards the test itself: a field left at its default would compare equal even if the block
    // never held it. The loop follows the default page's list, so the investors enter through
    // their count and their single entries are left out.
    for (qsizetype i = 0; i < unset.size(); ++i)
        EXPECT_NE(set[i].second, unset[i].second) << "the full page leaves " << set[i].first.toStdString() << " at its default";

    const QByteArray bytes = Block(page, DataVersion);
    qint64 end = 0;
    ExpectSameFields(Read(bytes, DataVersion, &end), page, "written today");
    EXPECT_EQ(end, bytes.size());

    // The fixture holds the same values as FullPage. The check for an empty result stops the test
    // with a plain failure when the file cannot be read, before an empty block is parsed.
    const QByteArray earlier = ReadWholeFile(QStringLiteral(FGN2004_FIXTURES "/einfo-2.0.0.8.bin"));
    ASSERT_FALSE(earlier.isEmpty());
    ExpectSameFields(Read(earlier, DataVersion, &end), page, "written earlier");
    EXPECT_EQ(end, earlier.size());
    // Reading back alone would miss a change made to writer and reader together; comparing with
    // the stored bytes catches it. The hex text makes the differing bytes visible in the failure
    // message.
    EXPECT_EQ(bytes.toHex(' '), earlier.toHex(' ')) << "the block's layout changed";
}

// The investor list is read from its own bytes alone: a list without its end mark ends with
// its block, an investor cut off is dropped, and a count past the block reads no further.
TEST(FgnEnterprisePage, TheInvestorListStaysInsideItsBlock)
{
    TRepEINFOData page;
    page.TaxpayerId = QStringLiteral("310115600112233");
    page.Investors = {Investor(QStringLiteral("甲公司"), 100, QStringLiteral("344")),
                      Investor(QStringLiteral("乙公司"), 200, QStringLiteral("840"))};
    const QByteArray whole = Block(page, DataVersion);
    TRepEINFOData without = page;
    without.Investors.clear();
    // Finds the list by counting back from the end of a block without investors. Behind the start
    // of the list stand its 4-byte length, the 2-byte end mark, one byte and the taxpayer id; with
    // the 15-character id the list starts 22 bytes before the end. What precedes the list is the
    // same in both blocks, so the offset holds for `whole` too.
    const qsizetype listAt = Block(without, DataVersion).size() - 1 - page.TaxpayerId.size() - 4 - 2;
    std::int32_t length = 0;
    // Copied rather than read through a cast pointer, because the offset need not be aligned for
    // an int32.
    std::memcpy(&length, whole.constData() + listAt, sizeof length);
    // The stored length counts the end mark, so taking 2 off leaves the investors' records alone.
    const QByteArray records = whole.mid(listAt + 4, length - 2);
    // The offset where the second investor's record starts; records.left(second) therefore holds
    // the first investor complete and nothing of the second.
    const qsizetype second = records.indexOf(QByteArray("\x01\x00", 2) + char(6));

    // Builds a block that ends with its list: the untouched bytes before the list, then a length
    // of the caller's choice, then the given bytes. The length may contradict the bytes, and the
    // byte and id that normally follow are left out.
    auto list = [&](std::int32_t count, const QByteArray& bytes) {
        QByteArray block = whole.left(listAt);
        block.append(reinterpret_cast<const char*>(&count), 4);
        return block + bytes;
    };
    // The cut-off case shortens length and bytes alike by five, so the length is true but the
    // second record is incomplete. With 1 << 30 the length goes far beyond the data and the
    // block's own size has to stop the reader. A negative length yields no investors although the
    // records follow it.
    const struct {
        const char* what;
        QByteArray block;
        int investors;
    } cases[] = {
        {"as written", whole, 2},
        {"no end mark", list(static_cast<std::int32_t>(records.size()), records), 2},
        {"the second cut off", list(static_cast<std::int32_t>(records.size() - 5), records.left(records.size() - 5)), 1},
        {"a count past the block", list(1 << 30, records.left(second)), 1},
        {"a negative count", list(-7, records), 0},
    };
    for (const auto& c : cases) {
        qint64 end = 0;
        const TRepEINFOData back = Read(c.block, DataVersion, &end);
        // ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(back.Investors.size(), c.investors) << c.what;
        if (c.investors > 0) {
            EXPECT_EQ(back.Investors.first(), page.Investors.first()) << c.what;
        }
        // Just an upper limit: for the damaged blocks the test does not fix where the reader
        // stops, as long as it is not past the block.
        EXPECT_LE(end, c.block.size()) << c.what;
    }
}

// Today's ids (18 characters) are kept whole beside the block's 17-character field, and the
// declaration's 15-character field is completed from the taxpayer.
TEST(FgnEnterprisePage, TodaysLongIdsAreKeptWhole)
{
    const QString id = QStringLiteral("91310115MA1H7ABC4X");
    TRepEINFOData page;
    page.TaxpayerId = id;
    const QByteArray bytes = Block(page, DataVersion);
    // The id's field opens the block and holds 17 characters, here "91310115MA1H7ABC4"; the last
    // "X" does not fit.
    EXPECT_EQ(bytes.left(17), id.left(17).toLatin1());
    // The whole id comes from the end of the block, where it is written again behind one byte.
    // Cutting off those 1 + 18 bytes, as the next check does, leaves the 17 characters of the
    // field.
    EXPECT_EQ(Read(bytes, DataVersion).TaxpayerId, id);
    EXPECT_EQ(Read(bytes.left(bytes.size() - 1 - id.size()), DataVersion).TaxpayerId, id.left(17))
        << "an older block holds the field alone";

    TFgnTest t;
    // Taxpayer and parameters both get the long id before the declaration is made, since the new
    // page is expected to carry it from the start.
    t.Taxpayer.NSRSBH = id;
    t.Params.Values[QStringLiteral("NSRSBH")] = id;
    TDeclareRec* d = t.NewDecl(2006);
    EXPECT_EQ(TFgnTest::Page(d).TaxpayerId, id);
    t.Taxpayer.Rights = 1;  // read only: nothing refills the page from the taxpayer
    // Saves the declaration and loads it again over itself. The 15-character field can carry no
    // more than "91310115MA1H7AB", so the header's full id has to come from the taxpayer, while
    // the page's comes from its own block.
    t.Load(d, t.Stream(d));
    EXPECT_EQ(HeaderOf(d)->TaxpayerId, id);
    EXPECT_EQ(TFgnTest::Page(d).TaxpayerId, id);
}

// The page's checks, case by case from a page that passes them all.
TEST(FgnEnterprisePage, ChecksNameWhatIsMissingOrWrong)
{
    // Turns each message into "kind:text", such as "1:企业名称可能未填写完整。". Comparing whole lists also
    // catches additional messages and a changed order.
    const auto texts = [](const TRepEINFOData& page, std::uint8_t area) {
        QStringList shown;
        for (const TEINFOCheck& check : CheckEINFO(page, area))
            shown << QString::number(check.Kind) + u':' + check.Text;
        return shown;
    };
    TRepEINFOData complete;
    CompletePage(complete);
    complete.TaxpayerId = QStringLiteral("310115600112233");
    complete.Year = 2004;
    // Each case below changes this page, so a message shown here already would appear in all of
    // them; the test stops at once instead.
    ASSERT_EQ(texts(complete, 0), QStringList());

    const QString badId = QStringLiteral("0:纳税人识别号错误，不是标准的15位、18位或者扩展的17位、20位纳税人识别号。");
    const QString profit = QStringLiteral("0:通过当前所选的所得税优惠情况，当前的获利年度可能填写错误。");
    using TChange = std::function<void(TRepEINFOData&)>;
    // Returns a change that sets the relief and the profitable year together. It captures by value
    // because it is called after relief has returned. The approval text is filled in so that the
    // message about a missing approval does not join the one being tested.
    const auto relief = [](const char* code, int type, const char* year, int profitYear) {
        return [=](TRepEINFOData& e) {
            e.ReductionCode = QLatin1String(code);
            e.ReductionType = static_cast<std::uint8_t>(type);
            e.ReductionYear = QLatin1String(year);
            e.ProfitYear = static_cast<std::uint16_t>(profitYear);
            e.ApprovalText = QStringLiteral("批文");
        };
    };
    // The id cases start from 15 characters, so adding "01" gives 17 and "01234" gives 20. The
    // relief cases test both edges of a range: for report year 2004 and the first halved year,
    // 2001 and 2002 are accepted, 2000 and 2003 are not. Area 2 stands for Shenzhen, where the
    // short name that elsewhere gives kind 1 gives kind 0.
    const struct {
        const char* what;
        TChange change;
        std::uint8_t area;
        QStringList shown;
    } cases[] = {
        {"14 characters", [](TRepEINFOData& e) { e.TaxpayerId.chop(1); }, 0, {badId}},
        {"16 characters", [](TRepEINFOData& e) { e.TaxpayerId += u'1'; }, 0, {badId}},
        {"17 characters", [](TRepEINFOData& e) { e.TaxpayerId += QStringLiteral("01"); }, 0, {}},
        {"18 characters", [](TRepEINFOData& e) { e.TaxpayerId = QStringLiteral("91310115MA1H7ABC4X"); }, 0, {}},
        {"19 characters", [](TRepEINFOData& e) { e.TaxpayerId += QStringLiteral("0123"); }, 0, {badId}},
        {"20 characters", [](TRepEINFOData& e) { e.TaxpayerId += QStringLiteral("01234"); }, 0, {}},
        {"21 characters", [](TRepEINFOData& e) { e.TaxpayerId += QStringLiteral("012345"); }, 0, {badId}},
        {"a name of two characters", [](TRepEINFOData& e) { e.EnterpriseName = QStringLiteral("精工"); }, 0,
         {QStringLiteral("1:企业名称可能未填写完整。")}},
        {"a name of three characters", [](TRepEINFOData& e) { e.EnterpriseName = QStringLiteral("精工厂"); }, 0, {}},
        {"Shenzhen: doubts are errors", [](TRepEINFOData& e) { e.EnterpriseName = QStringLiteral("精工"); }, 2,
         {QStringLiteral("0:企业名称可能未填写完整。")}},
        {"Shenzhen: eight-figure phones", [](TRepEINFOData& e) { e.Phone = QStringLiteral("5888123"); }, 2,
         {QStringLiteral("0:企业联系电话可能未填写完整。")}},
        {"Shenzhen: no class C after 2005", [](TRepEINFOData& e) { e.Year = 2006; e.EnterpriseType = QStringLiteral("C"); }, 2,
         {QStringLiteral("0:不允许进行C类企业申报，请重新选择企业类型。")}},
        {"no rates set", [](TRepEINFOData& e) { e.RateSet = false; }, 0, {QStringLiteral("0:没有设置相应的税率信息。")}},
        {"relief 12, halved in the first year: 2001", relief("12", 2, "1", 2001), 0, {}},
        {"relief 12, halved in the first year: 2002", relief("12", 2, "1", 2002), 0, {}},
        {"relief 12, halved in the first year: 2000", relief("12", 2, "1", 2000), 0, {profit}},
        {"relief 12, halved in the first year: 2003", relief("12", 2, "1", 2003), 0, {profit}},
        {"relief 65 without a profitable year", relief("65", 0, "0", 0), 0,
         {QStringLiteral("0:通过当前所选的所得税优惠情况，当前的获利年度信息填写错误。")}},
        {"a relief without its approval", [](TRepEINFOData& e) { e.ReductionCode = QStringLiteral("41"); e.ReductionType = 1; }, 0,
         {QStringLiteral("1:当前选择享受税收优惠，没有录入相关的优惠批文信息。")}},
        {"a profitable year after the report year", [](TRepEINFOData& e) { e.ProfitYear = 2005; }, 0,
         {QStringLiteral("0:获利年度填写错误。获利年度大于当前汇算清缴年度或小于开业年度。未获利的企业请填写0。")}},
        {"opened after the report year", [](TRepEINFOData& e) { e.OpeningDate = DateToSerial(QDate(2005, 1, 1)); }, 0,
         {QStringLiteral("0:开业时间填写错误。开业时间晚于当前汇算清缴年度或是异常错误。")}},
        {"Hong Kong registration, American investor", [](TRepEINFOData& e) { e.EconomicType = QStringLiteral("210"); }, 0,
         {QStringLiteral("0:当前的外资区域信息和经济类型之间存在不匹配，２××系列的经济类型代码仅仅适用于港澳台企业。")}},
        {"an unknown area", [](TRepEINFOData& e) { e.AreaCode = QStringLiteral("99"); }, 0,
         {QStringLiteral("0:合资区域填写错误，选择的合资区域不在相应的列表中。")}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that changes do not add up.
        TRepEINFOData page = complete;
        c.change(page);
        EXPECT_EQ(texts(page, c.area), c.shown) << c.what;
    }
    // The commands offered with a message: the rate settings and the declaration's properties.
    TRepEINFOData page = complete;
    relief("12", 2, "1", 2000)(page);
    // value(0) gives an empty check when there is no message, so the comparison fails instead of
    // indexing an empty list.
    EXPECT_EQ(CheckEINFO(page, 0).value(0).Commands, (QList<int>{23, 25}));
}

// The rate text travels in a buffer of 300 bytes: cut after a whole character so that its
// terminating zero byte fits, and read back as far as that byte.
TEST(FgnEnterprisePage, TheRateTextIsCutOnACharacterAndKeepsItsEnd)
{
    TRateSetting setting;
    setting.RateCode = QStringLiteral("205");
    setting.ReductionCode = QStringLiteral("11");
    setting.ReductionType = 2;
    setting.ReductionYear = QStringLiteral("3");
    // Seven code bytes and one more: the characters after them start at an even offset and the
    // 297 bytes the text may use end inside one.
    setting.ApprovalText = u'a' + QString(200, QChar(0x6279));  // 批
    char buffer[RateBufferSize];
    // Filled with a byte other than zero, so that a zero found later was put there by
    // WriteRateBuffer.
    std::memset(buffer, 0x55, sizeof buffer);
    WriteRateBuffer(buffer, RateSettingText(setting));
    // The first two bytes hold the buffer's size, low byte first: 300 is 0x2C, 0x01. Without the
    // casts a byte above 0x7F could be extended as a negative char.
    EXPECT_EQ(static_cast<std::uint8_t>(buffer[0]) | static_cast<std::uint8_t>(buffer[1]) << 8, RateBufferSize);
    // This constructor stops at the first zero byte, so the size below measures where the text was
    // ended.
    const QByteArray text(buffer + RateTextOffset);
    // The three code parts and the year take 3 + 2 + 1 + 1 bytes and the 'a' one more, 8 in all.
    // Of the 297 usable bytes 289 remain, room for 144 two-byte characters; the odd byte left over
    // is not filled with half a character.
    EXPECT_EQ(text.size(), 8 + 288);
    EXPECT_EQ(buffer[RateBufferSize - 1], 0);
    TRateSetting back;
    TakeRateSettingText(RateBufferText(buffer), back);
    EXPECT_EQ(back.RateCode, setting.RateCode);
    EXPECT_EQ(back.ReductionCode, setting.ReductionCode);
    EXPECT_EQ(back.ReductionType, 2);
    EXPECT_EQ(back.ReductionYear, QStringLiteral("3"));
    // The 'a' and the 144 characters that fitted come back, without a broken character at the end.
    EXPECT_EQ(back.ApprovalText, setting.ApprovalText.left(1 + 144));

    // A buffer the module filled to its end without a zero byte is read to its end.
    std::memset(buffer + RateTextOffset, 'x', RateBufferSize - RateTextOffset);
    EXPECT_EQ(RateBufferText(buffer).size(), RateBufferSize - RateTextOffset);
    // Short texts leave the defaults.
    TakeRateSettingText(QStringLiteral("1"), back);
    // `back` still held type 2 and year "3" from the longer text, so this shows that a short text
    // resets them and does not leave the old values standing.
    EXPECT_EQ(back.ReductionType, 0);
    EXPECT_EQ(back.ReductionYear, QStringLiteral("0"));
}

// The page hands its rates to A15 through its value accessors, and its registration data, rate
// setting and rates to the head office's own establishment schedule whenever it computes; its
// rates reach form B and every quarterly record when it gives them, never on a computation
// (those rates may be typed over); a page that may not be changed hands over nothing.
TEST(FgnEnterprisePage, RatesAndRegistrationReachTheSchedulesThatShowThem)
{
    // Declared before the fixture and so destroyed after it, because the declaration holds a
    // record created by this report.
    TRecordingReport rates(IdA1500);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "C", true);
    TQvReportData* page = d->ReportDataList->first();
    Replace(t, d, rates);
    // A second establishment record beside the head office's. It gets an id and name of its own,
    // so that the page's data written to the wrong record would show.
    TQvReportData* branch = t.Add(d, "A1001");
    TBranchDetails branchBefore = BranchDetailsOf(branch);
    branchBefore.TaxpayerId = QStringLiteral("320500600112299");
    branchBefore.BranchName = QStringLiteral("苏州分公司");
    SetBranchDetails(branch, branchBefore);
    // The four rates of the forms that hold them (form B, each BB1 and AA1 record), one text each.
    const auto held = [&] {
        QStringList texts;
        const std::pair<std::int32_t, QList<int>> forms[] = {
            {IdB0000, {8, 10, 13, 15}}, {IdB0B01, {8, 10, 13, 15}}, {IdA0A01, {6, 8, 11, 13}}};
        for (const auto& [id, lines] : forms) {
            TReportDataList records;
            t.Kind->GetReportDataList(d, id, &records);
            for (TQvReportData* record : records) {
                QStringList four;
                for (const int line : lines)
                    four << QString::number(record->Report->GetFloat(record, 2, line));
                texts << four.join(u',');
            }
        }
        return texts;
    };
    // One form B record and eight quarterly ones.
    ASSERT_EQ(held().size(), 9);
    // A reference into the declaration's own page, so later assignments to `e` change what the
    // next Recalculate and GiveRates work with.
    TRepEINFOData& e = TFgnTest::Page(d);
    // Has to run before the rates are set, as it fills in the page and could replace them.
    CompletePage(e);
    e.TaxRate = 0.15;
    e.ActualTaxRate = 0.075;
    e.LocalTaxRate = 0.03;
    e.ActualLocalTaxRate = 0;
    e.RateCode = QStringLiteral("203");
    e.ReductionCode = QStringLiteral("11");
    e.ReductionType = 2;

    auto* report = static_cast<TReportEINFO*>(page->Report);
    page->Report->Recalculate(page);
    EXPECT_EQ(rates.Calls, (QStringList{"1,1,0.1500", "1,2,0.0750", "1,3,0.0300", "1,4,0.0000"}));
    // The forms still show the rates they started with, although A15 has just received the new
    // ones.
    EXPECT_EQ(held(), QStringList(9, QStringLiteral("0.3,0.3,0.03,0.03"))) << "computing gives no form rates";
    report->GiveRates(page);
    EXPECT_EQ(held(), QStringList(9, QStringLiteral("0.15,0.075,0.03,0"))) << "new rates";
    TReportDataList offices;
    t.Kind->GetReportDataList(d, IdA1001, &offices);
    // Checked before first() is used; the head office's record is the first and the added branch
    // the second.
    ASSERT_EQ(offices.size(), 2);
    const TBranchDetails head = BranchDetailsOf(offices.first());
    EXPECT_EQ(head.BranchName, e.EnterpriseName);
    EXPECT_EQ(head.Address, e.Address);
    EXPECT_EQ(head.Bank, e.BankAccount);
    EXPECT_EQ(head.TradeCode, e.TradeCode);
    EXPECT_EQ(head.RateCode, QStringLiteral("203"));
    EXPECT_EQ(head.ReductionType, 2);
    EXPECT_TRUE(head.RateSet);
    EXPECT_EQ(head.TaxRate, 0.15) << "the enterprise's rates";
    EXPECT_EQ(head.ActualTaxRate, 0.075);
    const TBranchDetails branchAfter = BranchDetailsOf(branch);
    EXPECT_EQ(branchAfter.BranchName, branchBefore.BranchName) << "a branch keeps its own";
    // The branch keeps the starting rate 0.3 and is not marked as having its rates set, so the
    // hand-over reached the head office's record alone.
    EXPECT_EQ(branchAfter.TaxRate, 0.3);
    EXPECT_FALSE(branchAfter.RateSet);

    // A rate typed over on form B stays while the page's rates stay, and gives way to new ones.
    TQvReportData* formB = t.Kind->FindReportData(d, IdB0000);
    formB->Report->SetFloat(formB, 2, 8, 0.2);
    page->Report->Recalculate(page);
    EXPECT_EQ(held().first(), QStringLiteral("0.2,0.075,0.03,0")) << "computing leaves form B's rates";
    report->GiveRates(page);
    EXPECT_EQ(held().first(), QStringLiteral("0.15,0.075,0.03,0"));
    // Now a rate on the page changes as well. All nine records must take the new actual rate, and
    // form B's typed 0.2 must give way again.
    e.ActualTaxRate = 0.15;
    formB->Report->SetFloat(formB, 2, 8, 0.2);
    page->Report->Recalculate(page);
    report->GiveRates(page);
    EXPECT_EQ(held(), QStringList(9, QStringLiteral("0.15,0.15,0.03,0")));
    EXPECT_EQ(BranchDetailsOf(offices.first()).ActualTaxRate, 0.15);

    // Drops the calls recorded by the computations above, so that the list stays empty unless the
    // declared page hands something over.
    rates.Calls.clear();
    d->Flags = QvStatusDeclared;
    // A rate the forms do not hold yet: if the declared page still gave its rates, 0.1 would
    // appear in held().
    e.ActualTaxRate = 0.1;
    page->Report->Recalculate(page);
    report->GiveRates(page);
    EXPECT_TRUE(rates.Calls.isEmpty()) << "declared";
    EXPECT_EQ(held(), QStringList(9, QStringLiteral("0.15,0.15,0.03,0"))) << "declared";
    d->Flags = QvStatusUndeclared;
}
