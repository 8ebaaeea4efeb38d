// The return of a head office with its branches: the loss offset between establishments (the
// establishment x year matrix), the distribution of the taxable income (A1002) and the summary
// by tax rate (A10) with what it hands to main form A.
#include "F1Book.h"
#include "FgnFixture.h"
#include "ReportA1001.h"
#include "UnitReportA1000.h"
#include "UnitReportA1002.h"
#include "XmlDoc.h"

#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// The report year's figures of one establishment.
struct TCellFigures {
    QString Key;
    double Given = 0, Received = 0, Used = 0, Tech = 0, Taxable = 0, PaidBack = 0, Returned = 0;
    double Tax = 0, Levy = 0, LocalTax = 0, LocalLevy = 0;
};

struct TMatrixCase {
    const char* Name;
    QList<TBranchsProfit> Profits;
    double Tech;
    QList<TCellFigures> Expected;  // the cells of the report year (2006)
};

TBranchsProfit P(const char* key, int year, double profit, double rate, double levy)
{
    return {QString::fromLatin1(key), nullptr, year, profit, rate, levy};
}

}  // namespace

// Local rates 3 % applicable and 1.5 % actual throughout. The expected figures are worked out by
// hand from the offset rules in each case's comment.
TEST(FgnEstablishments, TheLossOffsetWorksOutTheEstablishmentYearMatrix)
{
    const QList<TMatrixCase> cases = {
        // A 30 % and B 15 % earn 1000 each, C 24 % loses 600: the nearest rate is A's (0.06
        // against 0.09), which gives 600 and keeps 400: tax 120, local 12 and 6.
        {"a loss of the same year goes to the nearest rate",
         {P("A", 2006, 1000, 0.30, 0.30), P("B", 2006, 1000, 0.15, 0.15), P("C", 2006, -600, 0.24, 0.24)},
         0,
         {{"A", 600, 0, 0, 0, 400, 0, 0, 120, 120, 12, 6},
          {"B", 0, 0, 0, 0, 1000, 0, 0, 150, 150, 30, 15},
          {"C", 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // 33 % and 15 % are equally far from 24 % (0.09 each, though the doubles differ in the last
        // bit): the earlier establishment A gives. A keeps 400 at 33 %: 132.
        {"at equal distance the earlier establishment's profit makes up the loss",
         {P("A", 2006, 1000, 0.33, 0.33), P("B", 2006, 1000, 0.15, 0.15), P("C", 2006, -600, 0.24, 0.24)},
         0,
         {{"A", 600, 0, 0, 0, 400, 0, 0, 132, 132, 12, 6},
          {"B", 0, 0, 0, 0, 1000, 0, 0, 150, 150, 30, 15},
          {"C", 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // The loss of 2000 is six years back and stays; the 300 of 2001 (five years back) is made
        // up by the establishment's own 1000 of 2006: 700 taxable at 30 %, 210. A record after the
        // report year counts for nothing.
        {"a loss is carried five years, not six",
         {P("A", 2000, -500, 0.3, 0.3), P("A", 2001, -300, 0.3, 0.3), P("A", 2006, 1000, 0.3, 0.3),
          P("A", 2007, 5000, 0.3, 0.3)},
         0,
         {{"A", 0, 0, 300, 0, 700, 0, 0, 210, 210, 21, 10.5}}},
        // B's loss of 300 in 2005: first B's own 100 of 2006, then 200 of the nearest rate (A 30 %
        // against C 15 %): A taxable 800 (tax 240), B nothing left, C 1000 at 15 % (150).
        {"an earlier loss takes the establishment's own profit first, then the nearest rate",
         {P("B", 2005, -300, 0.24, 0.24), P("B", 2006, 100, 0.24, 0.24), P("A", 2006, 1000, 0.30, 0.30),
          P("C", 2006, 1000, 0.15, 0.15)},
         0,
         {{"B", 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
          {"A", 0, 0, 200, 0, 800, 0, 0, 240, 240, 24, 12},
          {"C", 0, 0, 0, 0, 1000, 0, 0, 150, 150, 30, 15}}},
        // In 2004 A (then 33 %, actual 16.5 %) made up B's loss of 400. In 2006 B earns 1000: it
        // pays the 400 back first (B line 7, A line 6) and keeps 600 at its 24 % / 12 %: 144 / 72.
        // A: its own 2000 at 30 % / 15 % plus the 400 at its 2004 rates: 600 + 132 = 732 and
        // 300 + 66 = 366; taxable 2400, local 72 and 36. C: 800 at 15 % / 7.5 %: 120 / 60.
        {"a make-up is paid back first and taxed at the payer's rates of its year",
         {P("A", 2004, 1000, 0.33, 0.165), P("B", 2004, -400, 0.24, 0.12), P("A", 2006, 2000, 0.30, 0.15),
          P("B", 2006, 1000, 0.24, 0.12), P("C", 2006, 800, 0.15, 0.075)},
         0,
         {{"A", 0, 0, 0, 0, 2400, 0, 400, 732, 366, 72, 36},
          {"B", 0, 0, 0, 0, 600, 400, 0, 144, 72, 18, 9},
          {"C", 0, 0, 0, 0, 800, 0, 0, 120, 60, 24, 12}}},
        // The same make-up of 400, of which B's 300 of 2005 pays back 300; in 2006 B's 500 pays
        // the last 100 (A: 100 at 33 % / 16.5 % = 33 / 16.5) and keeps 400 (96 / 48).
        {"a make-up is paid back over the years as far as the profit goes",
         {P("A", 2004, 1000, 0.33, 0.165), P("B", 2004, -400, 0.24, 0.12), P("B", 2005, 300, 0.24, 0.12),
          P("B", 2006, 500, 0.24, 0.12), P("A", 2006, 0, 0.30, 0.15)},
         0,
         {{"A", 0, 0, 0, 0, 100, 0, 100, 33, 16.5, 3, 1.5},
          {"B", 0, 0, 0, 0, 400, 100, 0, 96, 48, 12, 6}}},
        // A deduction of 300 shared by what each earned: 2000 and 1000 give 200 and 100.
        {"the technology deduction is shared in proportion",
         {P("A", 2006, 2000, 0.30, 0.30), P("B", 2006, 1000, 0.15, 0.15)},
         300,
         {{"A", 0, 0, 0, 200, 1800, 0, 0, 540, 540, 54, 27},
          {"B", 0, 0, 0, 100, 900, 0, 0, 135, 135, 27, 13.5}}},
    };
    for (const TMatrixCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<TBranchItem> items = ComputeBranchMatrix(2006, c.Profits, c.Tech, 0.03, 0.015);
        QList<TBranchItem> year;
        for (const TBranchItem& item : items)
            if (item.Year == 2006)
                year.append(item);
        ASSERT_EQ(year.size(), c.Expected.size());
        for (qsizetype i = 0; i < year.size(); ++i) {
            const TBranchItem& got = year[i];
            const TCellFigures& want = c.Expected[i];
            SCOPED_TRACE(want.Key.toStdString());
            EXPECT_EQ(got.Key, want.Key);
            const std::pair<double, double> figures[] = {
                {got.GivenSameYear, want.Given}, {got.ReceivedSameYear, want.Received}, {got.UsedForEarlier, want.Used},
                {got.TechDeduction, want.Tech},  {got.Taxable, want.Taxable},           {got.PaidBack, want.PaidBack},
                {got.Returned, want.Returned},   {got.EnterpriseTax, want.Tax},         {got.EnterpriseLevy, want.Levy},
                {got.LocalTax, want.LocalTax},   {got.LocalLevy, want.LocalLevy}};
            for (size_t f = 0; f < std::size(figures); ++f)
                EXPECT_NEAR(figures[f].first, figures[f].second, 1e-9) << "figure " << f;
        }
    }
}

// The matrix: one row per establishment in the order of its first record, one column per year
// from the earliest record to the report year; nothing without records.
TEST(FgnEstablishments, TheMatrixHasARowPerEstablishmentAndAColumnPerYear)
{
    EXPECT_TRUE(ComputeBranchMatrix(2006, {}, 0, 0.03, 0.03).isEmpty());
    const QList<TBranchItem> items =
        ComputeBranchMatrix(2006, {P("B", 2006, 1, 0.3, 0.3), P("A", 2004, 1, 0.3, 0.3), P("B", 2009, 1, 0.3, 0.3)}, 0, 0.03, 0.03);
    ASSERT_EQ(items.size(), 6);
    const QStringList keys = {"B", "B", "B", "A", "A", "A"};
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Key, keys[i]);
        EXPECT_EQ(items[i].Year, 2004 + i % 3);
    }
}

namespace {

TQvReportData* Find(TFgnTest& t, TDeclareRec* d, std::int32_t id) { return t.Kind->FindReportData(d, id); }

// An establishment of the declaration with its rates and profit history: the head office's own
// record for an empty id, else a new branch.
TQvReportData* Establishment(TFgnTest& t, TDeclareRec* d, const QString& id, double rate, double levy,
                             const QList<TBranchProfitYear>& history)
{
    TQvReportData* record = id.isEmpty() ? Find(t, d, IdA1001) : t.Add(d, QStringLiteral("A1001"));
    TBranchDetails details = BranchDetailsOf(record);
    if (!id.isEmpty()) {
        details.TaxpayerId = id;
        details.BranchName = QStringLiteral("分公司") + id.right(2);
    }
    details.TaxRate = rate;
    details.ActualTaxRate = levy;
    // The report year's entry is the schedule's own: its line 1 typed.
    QList<TBranchProfitYear> earlier;
    for (const TBranchProfitYear& year : history)
        if (year.Year < 2006)
            earlier.append(year);
    details.ProfitHistory = details.AuditHistory = earlier;
    SetBranchDetails(record, details);
    for (const TBranchProfitYear& year : history)
        if (year.Year == 2006)
            record->Report->SetFloat(record, DeclaredIndex, 1, year.Profit);
    return record;
}

// A consolidated return of 2006 with local rates 3 % applicable and 1.5 % actual.
TDeclareRec* Consolidated(TFgnTest& t)
{
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("A"), true);
    TQvReportData* page = Find(t, d, IdEINFO);
    t.Page(d).ActualLocalTaxRate = 0.015;
    page->Report->Recalculate(page);
    return d;
}

QString Filed(TQvReportData* data)
{
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    EXPECT_EQ(data->Report->WriteXml(data, doc.Root(), 0), 0);
    return QString::fromUtf8(doc.Serialize("UTF-8"));
}

double MainLine(TFgnTest& t, TDeclareRec* d, int line)
{
    TQvReportData* main = Find(t, d, IdA0000);
    return main->Report->GetFloat(main, DeclaredIndex, line);
}

}  // namespace

// The head office at 30 % (actual 15 %) made up in 2005 a loss of the 24 % branch; the branch's
// own profit of 2006 first takes the rest of that loss (300), then pays the 500 back, which is
// taxed at the head office's rates of 2005: 30 % / 15 %.
//   head office 2006: rest 2000 + returned 500 = 2500; tax 2000 x 0.3 + 500 x 0.3 = 750,
//     actual 2000 x 0.15 + 500 x 0.15 = 375; local 2500 x 3 % = 75, actual 37.50
//   branch 24 %: 1000 - 300 own - 500 paid back = 200; 48 / 48; local 6 / 3
//   branch 15 % (actual 15 %): 600; 90 / 90; local 18 / 9
//   main form A: line 18 = 888, 20 = 513, 23 = 99, 25 = 49.50
TEST(FgnEstablishments, TheSummaryAddsUpTheEstablishmentsByRateForMainFormA)
{
    TFgnTest t;
    TDeclareRec* d = Consolidated(t);
    Establishment(t, d, QString(), 0.3, 0.15, {{2005, 500, 0.3, 0.15}, {2006, 2000, 0.3, 0.15}});
    Establishment(t, d, QStringLiteral("320500600112201"), 0.24, 0.24, {{2005, -800, 0.24, 0.24}, {2006, 1000, 0.24, 0.24}});
    Establishment(t, d, QStringLiteral("320500600112202"), 0.15, 0.15, {{2006, 600, 0.15, 0.15}});
    TQvReportData* summary = Find(t, d, IdA1000);
    summary->Report->Recalculate(summary);

    const TRepA1000Data* block = A1000Of(summary);
    ASSERT_EQ(block->DeclaredColumns.size(), 3);
    const double expected[3][SummaryLines] = {
        {2000, 0, 0, 0, 0, 500, 0, 0, 2500, 0, 0.3, 750, 0.15, 375, 0.03, 75, 0.015, 37.5},
        {1000, 0, 0, 0, 300, 0, 500, 0, 200, 0, 0.24, 48, 0.24, 48, 0.03, 6, 0.015, 3},
        {600, 0, 0, 0, 0, 0, 0, 0, 600, 0, 0.15, 90, 0.15, 90, 0.03, 18, 0.015, 9},
    };
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < SummaryLines; ++i)
            EXPECT_NEAR(block->DeclaredColumns[k].Lines[i], expected[k][i], 1e-9) << "column " << k << " line " << i + 1;
    EXPECT_NEAR(MainLine(t, d, 18), 888, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 20), 513, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 23), 99, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 25), 49.5, 1e-9);

    // The filing body: a column per rate and the total.
    const QString xml = Filed(summary);
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A10 COUNT=\"4\"><ITEM><SB_LM>30.00%税率的机构</SB_LM>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<YNQY_SYSL>0.2400</YNQY_SYSL><YNQY_SE>48.00</YNQY_SE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_LM>合计</SB_LM><LRE>3600.00</LRE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<YNQY_SYSL>0.0000</YNQY_SYSL><YNQY_SE>888.00</YNQY_SE>")));

    // The stream keeps nothing of the summary; a declaration read back works it out again.
    TDeclareRec* again = t.NewDecl(2006, QStringLiteral("A"), true);
    t.Load(again, t.Stream(d));
    EXPECT_NEAR(MainLine(t, again, 18), 888, 1e-9);
    EXPECT_NEAR(MainLine(t, again, 25), 49.5, 1e-9);
    EXPECT_EQ(A1000Of(Find(t, again, IdA1000))->DeclaredColumns.size(), 3);
}

// A rate beyond the three gets a column of its own, shown after them with its rate as heading
// (the sheet grows by a column) and filed before the total; rates of one whole percent share a
// column (0.3 and 0.30000001 are one rate), which the checks name when the rates differ (29.5 %).
TEST(FgnEstablishments, EveryOtherRateGetsAColumnThatSaysItsRate)
{
    TFgnTest t;
    TDeclareRec* d = Consolidated(t);
    Establishment(t, d, QString(), 0.3, 0.3, {{2006, 1000, 0.3, 0.3}});
    Establishment(t, d, QStringLiteral("320500600112201"), 0.33, 0.33, {{2006, 1000, 0.33, 0.33}});
    Establishment(t, d, QStringLiteral("320500600112202"), 0.125, 0.125, {{2006, 1000, 0.125, 0.125}});
    Establishment(t, d, QStringLiteral("320500600112203"), 0.30000001, 0.3, {{2006, 1000, 0.30000001, 0.3}});
    Establishment(t, d, QStringLiteral("320500600112204"), 0.295, 0.295, {{2006, 1000, 0.295, 0.295}});
    TQvReportData* summary = Find(t, d, IdA1000);
    summary->Report->Recalculate(summary);
    const TRepA1000Data* block = A1000Of(summary);
    ASSERT_EQ(block->DeclaredColumns.size(), 5);
    EXPECT_NEAR(block->DeclaredColumns[0].Lines[8], 3000, 1e-9);  // 0.3, 0.30000001 and 0.295 share "30"

    TF1Book book;
    summary->Report->LoadBook(summary, &book);
    EXPECT_EQ(book.TextRC(4, 4), QStringLiteral("30%税率的机构"));
    EXPECT_EQ(book.TextRC(4, 7), QStringLiteral("33%税率的机构"));
    EXPECT_EQ(book.TextRC(4, 8), QStringLiteral("12.5%税率的机构"));
    EXPECT_EQ(book.NumberRC(13, 8), 1000);
    EXPECT_EQ(book.TextRC(4, 9), QStringLiteral("合计"));
    EXPECT_NEAR(book.NumberRC(13, 9), 5000, 1e-9);
    EXPECT_EQ(book.MaxCol(), 9);

    const QString xml = Filed(summary);
    EXPECT_TRUE(xml.contains(QStringLiteral("COUNT=\"6\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_LM>12.50%税率的机构</SB_LM>")));
    EXPECT_LT(xml.indexOf(QStringLiteral("12.50%税率的机构")), xml.indexOf(QStringLiteral("合计")));

    const QStringList messages = CheckMessages(summary);
    EXPECT_TRUE(messages.contains(QStringLiteral("1:30%税率的机构一栏汇总了适用税率不同的机构（30.00%、29.50%），"
                                                 "该栏第11行只能列示其中一种税率，请核对各机构的适用税率。")))
        << messages.join(u'\n').toStdString();
}

// The checks: an enterprise with branches needs a second establishment; main form A's figures
// against the sums over the establishments (the profit total an error, the taxes a doubt); the
// loss schedule's yearly results against the establishments' histories.
TEST(FgnEstablishments, TheSummaryChecksMainFormAAndTheHistoriesAgainstTheEstablishments)
{
    TFgnTest t;
    TDeclareRec* d = Consolidated(t);
    TQvReportData* summary = Find(t, d, IdA1000);
    // The head office alone, nothing typed: main form A's tax lines are 0.
    summary->Report->Recalculate(summary);
    EXPECT_EQ(A1000Of(summary)->DeclaredTotals[11], 0);
    EXPECT_EQ(MainLine(t, d, 18), 0);
    Establishment(t, d, QString(), 0.3, 0.3, {{2005, -100, 0.3, 0.3}});
    EXPECT_TRUE(CheckMessages(summary).contains(QStringLiteral(
        "0:当前选择了包含分支机构的企业类型，系统中未发现其他分支机构信息。通过分支机构信息管理可以建立其他机构。")));

    Establishment(t, d, QStringLiteral("320500600112201"), 0.24, 0.24, {});
    TQvReportData* main = Find(t, d, IdA0000);
    main->Report->SetFloat(main, DeclaredIndex, 3, -1234.5);  // line 11 becomes 1234.50
    const QStringList messages = CheckMessages(summary);
    EXPECT_FALSE(messages.join(u'\n').contains(QStringLiteral("未发现其他分支机构信息")));
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "0:合并申报报表利润（亏损）总额的依法申报金额数据和各机构合计数据不一致，合并报表数据为1234.50，各机构合计数据为0.00。")))
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "1:合并申报报表主营业务税金及附加的依法申报金额数据和各机构合计数据不一致，合并报表数据为-1234.50，各机构合计数据为0.00。")));
    // A09 holds the report year's 1234.50 (from main form A) and nothing of 2005.
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "0:2005年度依法申报金额各机构盈亏合计和合并报表盈亏合计数据不一致，合并报表数据为0.00，而各机构合计数据为-100.00。\r\n"
        "2006年度依法申报金额各机构盈亏合计和合并报表盈亏合计数据不一致，合并报表数据为1234.50，而各机构合计数据为0.00。")))
        << messages.join(u'\n').toStdString();

    // Confirmed: the tax authority's figures are checked too.
    SetDeclareStatus(d, QvStatusConfirmed);
    EXPECT_TRUE(CheckMessages(summary).contains(QStringLiteral(
        "0:合并申报报表利润（亏损）总额的税务机关核定金额数据和各机构合计数据不一致，合并报表数据为1234.50，各机构合计数据为0.00。")));
}

// The distribution: the method whose ratios add up to 100 % (the later one when two do), each
// class's share of the total to the cent; the summary then takes only the distributed income
// and its taxes. Ratios that add up to no 100 % distribute nothing, are kept and say why.
//   total 10000: 30 % class (actual 30 %) 60 % -> 6000, tax 1800 / 1800, local 180 / 90;
//   15 % class (actual 7.5 %) 40 % -> 4000, tax 600 / 300, local 120 / 60;
//   main form A: 18 = 2400, 20 = 2100, 23 = 300, 25 = 150
TEST(FgnEstablishments, TheDistributionFindsItsMethodAndFeedsTheSummary)
{
    TFgnTest t;
    TDeclareRec* d = Consolidated(t);
    Establishment(t, d, QString(), 0.3, 0.3, {{2006, 99999, 0.3, 0.3}});
    TQvReportData* shares = Find(t, d, IdA1002);
    TF1Book book;
    shares->Report->LoadBook(shares, &book);
    book.SetNumberRC(4, 2, 10000);
    const double rows[][12] = {
        // A, B, then the five ratio/amount pairs: revenue 0.6 + 0.4 and payroll 0.5 + 0.5 both add up
        {0.3, 0.3, 0.6, 0, 0.2, 0, 0, 0, 0, 0, 0.6, 0},
        {0.15, 0.075, 0.4, 0, 0.2, 0, 0, 0, 0, 0, 0.4, 0},
        {0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},  // no rate class: ignored
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 12; ++c)
            if (c < 2 || c % 2 == 0)
                book.SetNumberRC(7 + r, c + 1, rows[r][c]);
    shares->Report->ReadBook(shares, &book);
    EXPECT_EQ(shares->Report->GetInteger(shares, 0, DeclaredColumn), 1);
    EXPECT_EQ(shares->Report->GetInteger(shares, 1, DeclaredColumn), 5);
    const TRepA1002Data* block = A1002Of(shares);
    ASSERT_EQ(block->Declared.Lines.size(), 2);
    EXPECT_EQ(block->Declared.Lines[0].Income, 6000);
    EXPECT_EQ(block->Declared.Lines[1].Income, 4000);

    const TRepA1000Data* summary = A1000Of(Find(t, d, IdA1000));
    ASSERT_EQ(summary->DeclaredColumns.size(), 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(summary->DeclaredTotals[i], 0) << "line " << i + 1;
    EXPECT_EQ(summary->DeclaredColumns[0].Lines[9], 6000);
    EXPECT_EQ(summary->DeclaredColumns[2].Lines[9], 4000);
    EXPECT_NEAR(MainLine(t, d, 18), 2400, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 20), 2100, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 23), 300, 1e-9);
    EXPECT_NEAR(MainLine(t, d, 25), 150, 1e-9);
    const QString xml = Filed(shares);
    EXPECT_TRUE(xml.contains(QStringLiteral("<YNSSDE><YNSESZE>10000.00</YNSESZE><SB_WZ_NDSDS_A1002_HJ>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_A1002_BCZL COUNT=\"2\"><ITEM><SB_LM>30.00%税率的机构</SB_LM><SJZSL>0.3000</SJZSL>"
                                            "<ASRBL_BL>0.0000</ASRBL_BL>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<GZSEBL_BL>0.6000</GZSEBL_BL><GZSEBL_SE>6000.00</GZSEBL_SE></ITEM>")));

    // The payroll ratios changed to 0.5 and 0.4, the revenue ones to 0.7: nothing adds up.
    book.SetNumberRC(7, 3, 0.7);
    book.SetNumberRC(7, 11, 0.5);
    shares->Report->ReadBook(shares, &book);
    EXPECT_EQ(shares->Report->GetInteger(shares, 0, DeclaredColumn), 0);
    EXPECT_EQ(CheckMessages(shares), QStringList(QStringLiteral(
                                    "0:分配情况表按工资数额比例的比例合计为90.00%，不是100%，没有一种方法的比例合计为100%，"
                                    "应纳税所得额没有按比例分配。请核对各类机构的分配比例。")));
    // The summary falls back on the establishments: the head office's 99999 at 30 %.
    EXPECT_NEAR(MainLine(t, d, 18), 29999.7, 1e-9);
    // What was typed is kept in the stream and shown again.
    TDeclareRec* again = t.NewDecl(2006, QStringLiteral("A"), true);
    t.Load(again, t.Stream(d));
    TQvReportData* kept = Find(t, again, IdA1002);
    TF1Book shown;
    kept->Report->LoadBook(kept, &shown);
    EXPECT_EQ(shown.NumberRC(4, 2), 10000);
    EXPECT_EQ(shown.NumberRC(8, 1), 0.15);
    EXPECT_EQ(shown.NumberRC(8, 2), 0.075);
    EXPECT_EQ(shown.NumberRC(7, 11), 0.5);
    EXPECT_EQ(shown.NumberRC(8, 11), 0.4);
}
