// The adjustment chain of the annual return: the tax adjustment items A0300, the tax incentives
// A0500 and the fixed-grid schedules A0700 to A1000 compute, hand on to A0300 and the main form,
// keep their blocks and check as the return's rules say.
#include "Ent2008Fixture.h"
#include "F1Book.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A0300's columns as its GetFloat and SetFloat number them.
enum { Book = 1, Tax = 2, Increase = 3, Decrease = 4 };

bool HasMessage(const QStringList& messages, const QString& start)
{
    return std::any_of(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.startsWith(start); });
}

}  // namespace

TEST(Ent2008Adjustments, TaxAdjustmentsFollowBookAndTaxAmountsAndReachTheMainForm)
{
    TFormDeclaration d;
    // Line, book, tax, then the increase and decrease the rules give.
    const struct {
        int Line;
        double Book, Tax, Increase, Decrease;
    } cases[] = {
        {5, 100, 300, 200, 0},        // income: a tax amount above the book raises the income
        {5, 300, 100, 0, 200},
        {4, 500, 200, 300, 0},        // discounts: only an increase
        {22, 1000, 1200, 0, 200},     // wages: a deduction above the book lowers the income
        {22, 1200, 1000, 200, 0},
        {26, 50000, 30000, 20000, 0}, // entertainment: the part above the limit
        {28, 100, 300, 0, 0},         // donations: never a decrease
        {31, 700, 0, 700, 0},         // fines: the whole book amount
        {40, 500, 500, 0, 0},
        {42, 100, 400, 0, 300},       // losses: a tax amount above the book lowers the income
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        d.Set("A0300", c.Line, c.Book, Book);
        d.Set("A0300", c.Line, c.Tax, Tax);
        EXPECT_EQ(d.Get("A0300", c.Line, Increase), c.Increase);
        EXPECT_EQ(d.Get("A0300", c.Line, Decrease), c.Decrease);
    }
    // The sections' and the whole table's totals, and what the main form receives.
    EXPECT_EQ(d.Get("A0300", 1, Increase), 0 + 300);
    EXPECT_EQ(d.Get("A0300", 1, Decrease), 200);
    EXPECT_EQ(d.Get("A0300", 20, Increase), 200 + 20000 + 700);
    EXPECT_EQ(d.Get("A0300", 41, Decrease), 300);
    EXPECT_EQ(d.Get("A0300", 55, Increase), 300 + 20900);
    EXPECT_EQ(d.Get("A0300", 55, Decrease), 200 + 300);
    EXPECT_EQ(d.Get("A0000", 14), 21200);
    EXPECT_EQ(d.Get("A0000", 15), 500);
    EXPECT_EQ(d.Get("A0000", 23), 21200 - 500);

    // Computed and always-zero cells keep no value put into them; an entered decrease stays.
    d.Set("A0300", 2, 5000, Decrease);
    d.Set("A0300", 26, 99, Decrease);
    d.Set("A0300", 5, 99, Increase);
    d.Set("A0300", 29, 40, Decrease);
    EXPECT_EQ(d.Get("A0300", 2, Decrease), 0);
    EXPECT_EQ(d.Get("A0300", 26, Decrease), 0);
    EXPECT_EQ(d.Get("A0300", 5, Increase), 0);
    EXPECT_EQ(d.Get("A0300", 29, Decrease), 40);
    EXPECT_EQ(d.Get("A0300", 0, Book), 0) << "outside the lines";
    EXPECT_EQ(d.Get("A0300", 5, 5), 0) << "outside the columns";

    // The block holds the four columns one after the other, line by line.
    const QByteArray block = StreamBlock(d.Data("A0300"));
    ASSERT_EQ(block.size(), 1760);
    const auto element = [&](int column, int line) {
        return qFromLittleEndian<qint64>(block.constData() + 8 * ((column - 1) * 55 + line - 1));
    };
    EXPECT_EQ(element(Book, 26), 500000000);
    EXPECT_EQ(element(Increase, 26), 200000000);
    EXPECT_EQ(element(Decrease, 29), 400000);
}

TEST(Ent2008Adjustments, TaxAdjustmentChecksAndTheirLimits)
{
    TFormDeclaration d;
    d.Header()->NewStandard = 1;
    d.Set("A0300", 22, 100000, Tax);
    const auto welfare = [&] {
        for (const QString& text : d.Checks())
            if (text.startsWith(QStringLiteral("附表三中“职工福利费支出项目”")))
                return text;
        return QString();
    };
    d.Set("A0300", 23, 14000.004, Tax);
    EXPECT_TRUE(welfare().isEmpty()) << "within half a cent of 14% of the wages";
    d.Set("A0300", 23, 14000.01, Tax);
    EXPECT_EQ(welfare(), QStringLiteral("附表三中“职工福利费支出项目”的税收金额 14,000.01，超过规定的扣除限额 14,000.00，请检查数据的正确性。"));
    d.Set("A0300", 24, 2500.01, Tax);
    d.Set("A0300", 25, 2000, Tax);
    const QStringList checks = d.Checks();
    EXPECT_TRUE(checks.contains(QStringLiteral("附表三中“职工教育经费支出项目”的税收金额 2,500.01，超过规定的扣除限额 2,500.00，请检查数据的正确性。")));
    EXPECT_FALSE(HasMessage(checks, QStringLiteral("附表三中“工会经费支出项目”")));

    // Which lines belong to which accounting standard.
    d.Set("A0300", 3, 10, Tax);
    d.Set("A0300", 4, 1, Book);
    d.Set("A0300", 4, 2, Tax);
    d.Set("A0300", 5, 10, Book);
    d.Set("A0300", 10, 10, Increase);
    const QString donations = QStringLiteral("您在企业基本信息中选择“新企业会计准则”，因此附表三中“接受捐赠收入”下的“税收金额”和“调增金额”不应填写数据。");
    const QString accrual = QStringLiteral("您在企业基本信息中没有选择“新企业会计准则”，因此附表三中“未按权责发生制原则确认的收入”下的“账载金额”和“税收金额”不应填写数据。");
    const QString fairValue = QStringLiteral("您在企业基本信息中没有选择“新企业会计准则”，因此附表三中“公允价值变动净收益”下的“调增金额”和“调减金额”不应填写数据。");
    EXPECT_TRUE(d.Checks().contains(donations));
    EXPECT_FALSE(d.Checks().contains(accrual));
    EXPECT_TRUE(d.Checks().contains(QStringLiteral("附表三中“不符合税收规定的销售折扣和折让”原则上“账载金额”应该大于等于“税收金额”。")));
    d.Header()->NewStandard = 0;
    EXPECT_FALSE(d.Checks().contains(donations));
    EXPECT_TRUE(d.Checks().contains(accrual));
    // The fair-value lines come from A0700, which counts the error too.
    d.Set("A0700", 2, 100, 4);
    ASSERT_EQ(d.Get("A0300", 10, Increase), 100);
    TQvReportData* fair = d.Data("A0700");
    fair->ErrorCount = 0;
    EXPECT_TRUE(d.Checks().contains(fairValue));
    EXPECT_GE(fair->ErrorCount, 1);
}

TEST(Ent2008Adjustments, APublicInstitutionTypesItsOwnCellsAndTheEntertainmentLimitComesFromTheRevenue)
{
    const auto loaded = [](TFormDeclaration& d, TF1Book& book) {
        TQvReportData* data = d.Data("A0300");
        data->Report->LoadBook(data, &book);
        return data;
    };
    {
        TFormDeclaration institution(3);
        institution.Set("A0300", 26, 123, Tax);
        TF1Book book;
        loaded(institution, book);
        EXPECT_TRUE(book.CellStyle(19, 7).Locked) << "its non-taxable income comes from A0103";
        for (const auto& [row, col] : {std::pair{31, 5}, std::pair{7, 6}, std::pair{26, 7}}) {
            EXPECT_FALSE(book.CellStyle(row, col).Locked) << row << "," << col;
            EXPECT_EQ(book.CellStyle(row, col).PatternStyle, 0);
        }
        EXPECT_EQ(book.NumberRC(31, 5), 123);
        EXPECT_EQ(book.NumberRC(7, 6), 0);
    }
    // A general enterprise: 60% of the expense, at most 5‰ of the sales revenue.
    TFormDeclaration d;
    d.Set("A0101", 4, 1000000);
    TF1Book book;
    TQvReportData* data = loaded(d, book);
    EXPECT_TRUE(book.CellStyle(31, 5).Locked);
    EXPECT_EQ(book.NumberRC(6, 8), 5000);
    for (const auto& [spent, limit] : {std::pair{10000.0, 5000.0}, std::pair{8000.01, 4800.01}}) {
        book.SetNumberRC(31, 4, spent);
        book.Recalc();
        data->Report->ReadBook(data, &book);
        EXPECT_DOUBLE_EQ(d.Get("A0300", 26, Tax), limit) << spent;
        EXPECT_DOUBLE_EQ(d.Get("A0300", 26, Increase), spent - limit) << spent;
    }
    EXPECT_DOUBLE_EQ(d.Get("A0000", 14), 3200);
}

TEST(Ent2008Adjustments, IncentivesFeedTheMainFormAndTheAdjustments)
{
    TFormDeclaration d;
    d.Set("A0500", 2, 100);   // government bonds
    d.Set("A0500", 7, 20);    // reduced income
    d.Set("A0500", 10, 30);   // research
    d.Set("A0500", 16, 5);    // exempt projects
    d.Set("A0500", 39, 1000); // venture investment
    d.Set("A0500", 34, 7);
    d.Set("A0500", 41, 3);
    const struct {
        const char* Code;
        int Line, Col;
        double Value;
    } fed[] = {
        {"A0500", 1, 0, 100}, {"A0500", 9, 0, 30}, {"A0500", 14, 0, 5}, {"A0500", 33, 0, 7}, {"A0500", 40, 0, 3},
        {"A0000", 17, 0, 100}, {"A0000", 18, 0, 20}, {"A0000", 20, 0, 30}, {"A0000", 21, 0, 1000}, {"A0000", 19, 0, 5},
        {"A0000", 28, 0, 7}, {"A0000", 29, 0, 3},
        {"A0300", 15, Decrease, 100}, {"A0300", 16, Decrease, 20}, {"A0300", 39, Decrease, 30},
        {"A0300", 17, Decrease, 5}, {"A0300", 18, Decrease, 1000},
    };
    for (const auto& f : fed)
        EXPECT_EQ(d.Get(f.Code, f.Line, f.Col), f.Value) << f.Code << " line " << f.Line;
    EXPECT_EQ(d.Get("A0000", 15), 1155) << "the decreases of A0300 in the main form";

    // The employee count travels with the declaration; the facts keep their own storage.
    d.Header()->Employees = 0;
    d.Set("A0500", 45, 80.9);
    EXPECT_EQ(d.Get("A0500", 45), 80);
    EXPECT_EQ(d.Header()->Employees, 80);
    d.Set("A0500", 46, 1234567.891);
    d.Set("A0500", 47, 1);
    TQvReportData* data = d.Data("A0500");
    EXPECT_EQ(data->Report->GetText(data, 1, 45), QStringLiteral("80"));
    EXPECT_EQ(data->Report->GetText(data, 1, 47), QStringLiteral("01"));
    EXPECT_EQ(d.Get("A0500", 46), 1234567.891);
    // The block as the data stream holds it, its reserved bytes kept as they were read.
    QByteArray block = StreamBlock(data);
    ASSERT_EQ(block.size(), 376);
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 352), 80);
    EXPECT_EQ(block.at(368), 1);
    block[356] = 'r';
    block[375] = 's';
    QBuffer in(&block);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(data->Report->LoadFromStream(data, &in, static_cast<std::int32_t>(block.size()), 0), 376);
    EXPECT_EQ(StreamBlock(data), block);
    EXPECT_EQ(d.Get("A0000", 21), 1000) << "recalculated after loading";
}

TEST(Ent2008Adjustments, ANewIncentivesScheduleTakesItsIndustryAndEmployeesFromTheTaxpayer)
{
    const struct {
        const char* Code;
        double Industry;
    } cases[] = {{"1310", 1}, {"5210", 2}, {"X123", 2}, {"", 2}};
    for (const auto& c : cases) {
        TEnt2008Declaration d;
        d.Params.Values.insert(QStringLiteral("GBHY"), QLatin1String(c.Code));
        d.Header()->Employees = 42;
        d.ApplyReportSet();
        TQvReportData* data = d.Kind->FindReportData(&d.Decl, ReportIdOfCode(QStringLiteral("A0500")));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Report->GetFloat(data, 0, 47), c.Industry) << c.Code;
        EXPECT_EQ(data->Report->GetFloat(data, 0, 45), 42);
    }
}

TEST(Ent2008Adjustments, SmallLowProfitEnterpriseChecks)
{
    TFormDeclaration d;
    const QString rate = QStringLiteral("附表五中的\"符合条件的小型微利企业\"减按20%的税率征收企业所得税，请检查数据的准确性。");
    const QString limits = QStringLiteral("附表五中“所属行业”、“资产总额”、“从业人数”与主表中的“应纳税所得额”不符合属于“小型微利企业”相关条件。");
    const QString incomplete = QStringLiteral("您在附表五中的用于判断是否为小型微利企业的条件没有填写完整");
    d.Set("A0500", 34, 5000);
    d.Set("A0500", 45, 0);
    EXPECT_TRUE(HasMessage(d.Checks(), incomplete));
    // Taxable income, employees and industry against the limits.
    const struct {
        double Taxable, Employees, Assets, Industry;
        bool RateMessage, LimitsMessage;
    } cases[] = {
        {100000, 100, 30000000, 1, false, false},
        {100001, 100, 30000000, 1, true, false},
        {300000, 100, 30000000, 1, true, false},
        {300000, 101, 30000000, 1, true, true},
        {300000, 100, 30000000.01, 1, true, true},
        {300000, 80, 10000000, 2, true, false},
        {300000, 81, 10000000, 2, true, true},
        {300000.01, 80, 10000000, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Taxable << " " << c.Employees << " " << c.Assets << " " << c.Industry);
        d.Set("A0000", 1, c.Taxable);
        ASSERT_EQ(d.Get("A0000", 25), c.Taxable);
        d.Set("A0500", 45, c.Employees);
        d.Set("A0500", 46, c.Assets);
        d.Set("A0500", 47, c.Industry);
        const QStringList checks = d.Checks();
        EXPECT_EQ(checks.contains(rate), c.RateMessage);
        EXPECT_EQ(checks.contains(limits), c.LimitsMessage);
        EXPECT_FALSE(HasMessage(checks, incomplete));
        EXPECT_TRUE(HasMessage(checks, QStringLiteral("在填报《税收优惠明细表》时"))) << "always hinted";
    }
}

TEST(Ent2008Adjustments, FairValueAdvertisingDepreciationAndReservesHandTheirAdjustmentsToA0300)
{
    TFormDeclaration d;
    d.Set("A0101", 4, 500000);
    // Fair value: (end tax - start tax) - (end book - start book), the total to line 10.
    d.Set("A0700", 2, 1000, 1);
    d.Set("A0700", 2, 1000, 2);
    d.Set("A0700", 2, 1500, 3);
    d.Set("A0700", 2, 1000, 4);
    EXPECT_EQ(d.Get("A0700", 2, 5), -500);
    EXPECT_EQ(d.Get("A0700", 10, 5), -500);
    EXPECT_EQ(d.Get("A0300", 10, Increase), 0);
    EXPECT_EQ(d.Get("A0300", 10, Decrease), 500);
    d.Set("A0700", 2, 1500, 4);
    EXPECT_EQ(d.Get("A0300", 10, Increase), 0) << "no adjustment in either column";
    EXPECT_EQ(d.Get("A0300", 10, Decrease), 0);

    // Advertising: 15% of the revenue is deductible, the rest carried over.
    EXPECT_EQ(d.Get("A0800", 4), 500000) << "the revenue of the income schedule";
    EXPECT_EQ(d.Get("A0800", 5), 0.15);
    d.Set("A0800", 1, 100000);
    const double advertising[][2] = {{6, 75000}, {7, 25000}, {8, 25000}, {10, 0}, {11, 25000}};
    for (const auto& [line, value] : advertising)
        EXPECT_EQ(d.Get("A0800", static_cast<int>(line)), value) << line;
    EXPECT_EQ(d.Get("A0300", 27, Increase), 25000);
    EXPECT_EQ(d.Get("A0300", 27, Decrease), 0);
    // Below the limit: earlier carry-overs are deducted up to the room left.
    d.Set("A0800", 1, 60000);
    d.Set("A0800", 9, 10000);
    EXPECT_EQ(d.Get("A0800", 10), 10000);
    EXPECT_EQ(d.Get("A0800", 7), 0) << "line 2";
    EXPECT_EQ(d.Get("A0300", 27, Decrease), 10000);
    d.Set("A0800", 9, 20000);
    EXPECT_EQ(d.Get("A0800", 10), 15000);
    EXPECT_EQ(d.Get("A0800", 10, 5), 15000) << "any column reads the one column";

    // Depreciation: book minus tax charge per heading line.
    d.Set("A0900", 15, 1000, 5);
    d.Set("A0900", 15, 1500, 6);
    d.Set("A0900", 1, 800, 5);
    d.Set("A0900", 1, 300, 6);
    EXPECT_EQ(d.Get("A0300", 46, Increase), 0);
    EXPECT_EQ(d.Get("A0300", 46, Decrease), 500);
    EXPECT_EQ(d.Get("A0300", 43, Increase), 500);
    EXPECT_EQ(d.Get("A0900", 18, 7), 0);
    EXPECT_EQ(d.Get("A0900", 18, 5), 1800);

    // Reserves: line 3 is part of line 2, counted neither in the total nor in A0300.
    d.Set("A1000", 1, 700, 3);
    d.Set("A1000", 1, 200, 2);
    d.Set("A1000", 3, 999, 3);
    d.Set("A1000", 5, 50, 2);
    EXPECT_EQ(d.Get("A1000", 5, 2), 0) << "line 5 has no reversal";
    EXPECT_EQ(d.Get("A1000", 17, 3), 700);
    EXPECT_EQ(d.Get("A1000", 17, 5), 500);
    EXPECT_EQ(d.Get("A0300", 51, Increase), 500);
    EXPECT_EQ(d.Get("A0300", 41, Increase), 500);
    EXPECT_EQ(d.Get("A0300", 41, Decrease), 500);
}

TEST(Ent2008Adjustments, GridChecks)
{
    TFormDeclaration d;
    const QString rate = QStringLiteral("当前附表八中“税收规定的扣除率”不为15%，请您进行确认核实。");
    EXPECT_FALSE(d.Checks().contains(rate)) << "a new schedule holds 15%";
    d.Set("A0800", 5, 0.154);
    EXPECT_FALSE(d.Checks().contains(rate));
    d.Set("A0800", 5, 0.156);
    EXPECT_TRUE(d.Checks().contains(rate));
    d.Set("A0800", 2, 1);
    EXPECT_TRUE(d.Checks().contains(QStringLiteral("附表八中“本年度广告费和业务宣传费支出”不应小于“其中：不允许扣除的广告费和业务宣传费支出”。")));

    // Buildings depreciated in fewer than 20 years are doubted; a zero charge is no division.
    const QString buildings = QStringLiteral("当前资产折旧、摊销中，本期“房屋建筑物”的折旧、摊销额为 %1，根据“房屋建筑物”资产原值 1,000,000.00推断计算，“折旧、摊销年限”不足20年。");
    d.Set("A0900", 2, 1000000, 2);
    EXPECT_FALSE(HasMessage(d.Checks(), QStringLiteral("当前资产折旧、摊销中")));
    d.Set("A0900", 2, 60000, 6);
    EXPECT_TRUE(d.Checks().contains(buildings.arg(QStringLiteral("60,000.00"))));
    d.Set("A0900", 2, 50000, 6);
    EXPECT_FALSE(d.Checks().contains(buildings.arg(QStringLiteral("50,000.00"))));
    // The heading below its details, and a cost without a book charge.
    d.Set("A0900", 3, 400, 1);
    const QStringList checks = d.Checks();
    EXPECT_TRUE(checks.contains(QStringLiteral("附表九中固定资产“账载金额”不能小于各明细项账载金额合计数 400.00。")));
    EXPECT_TRUE(checks.contains(QStringLiteral("附表九中固定资产“本期折旧、摊销－税收额”不能小于各明细项“本期折旧、摊销－税收”合计数 50,000.00。")));
    EXPECT_TRUE(checks.contains(QStringLiteral("附表九下，“飞机、火车、轮船、机器、机械和其他生产设备”的“资产原值”中的“账载金额”为 400.00，您是否确认“本期折旧、摊销额”中的“会计”值为空。")));

    // Reserves of the other accounting standard are doubted.
    const QString shortTerm = QStringLiteral("您在企业基本信息中选择了“执行新企业会计准则”，请确认附表十中 “短期投资跌价准备”是否应填写数据。");
    const QString heldToMaturity = QStringLiteral("您在企业基本信息中没有选择“新企业会计准则”，请确认附表十中 “持有至到期投资减值准备”是否应填写数据。");
    d.Set("A1000", 4, 1, 1);
    d.Set("A1000", 6, 1, 1);
    d.Header()->NewStandard = 0;
    EXPECT_TRUE(d.Checks().contains(heldToMaturity));
    EXPECT_FALSE(d.Checks().contains(shortTerm));
    d.Header()->NewStandard = 1;
    EXPECT_TRUE(d.Checks().contains(shortTerm));
    EXPECT_FALSE(d.Checks().contains(heldToMaturity));
}
