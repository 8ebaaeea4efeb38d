// The schedules that keep figures per year: the loss carry-forward A09 worked out from its profit
// history by the five-year rule, handing line 13 to main form A; its stream of two histories.
#include "FgnFixture.h"
#include "FgnForms.h"
#include "F1Book.h"
#include "ReportA0900.h"
#include "ReportA1200.h"
#include "ReportA1400.h"
#include "QvDate.h"
#include "StreamOperation.h"
#include "XmlDoc.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Fgn2004;

namespace {

struct TLossCase {
    const char* Name;
    QList<QPair<int, double>> History;  // year, result
    // Cells (row 0..5, column 0..7) expected not to be 0; every other cell of the grid is 0.
    QMap<QPair<int, int>, double> Cells;
    double Line13;
};

TQvReportData* Find(TFgnTest& t, TDeclareRec* d, const char* code)
{
    return t.Kind->FindReportData(d, ReportIdOfIndex(ReportIndexOfCode(QLatin1String(code))));
}

QByteArray Block(TQvReportData* data)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    data->Report->SaveToStream(data, &out, 0x02000008);
    return bytes;
}

}  // namespace

// The cases of the five-year rule: oldest loss first, by the oldest profits first; a loss of the
// first year is never carried on; a loss older than the table still takes profits of its five
// following years; the report year's result comes from main form A.
TEST(FgnHistories, TheLossScheduleWorksOutItsGridByTheFiveYearRule)
{
    const QList<TLossCase> cases = {
        {"losses of 2001-2003 made up by 2004, 2005 and the report year",
         {{2001, -100000}, {2002, -50000}, {2003, -30000}, {2004, 60000}, {2005, 40000}, {2006, 70000}},
         {{{0, 0}, -100000}, {{0, 3}, 60000}, {{0, 4}, 40000}, {{0, 5}, 100000}, {{1, 0}, -50000}, {{1, 6}, 50000},
          {{2, 0}, -30000}, {{2, 6}, 20000}, {{2, 7}, 10000}, {{3, 0}, 60000}, {{4, 0}, 40000}, {{5, 0}, 70000}, {{5, 6}, 70000}},
         70000},
        {"a loss of the first year left open expires; of the second year it is carried on",
         {{2001, -1000}, {2002, -500}, {2006, 0}},
         {{{0, 0}, -1000}, {{1, 0}, -500}, {{1, 7}, 500}},
         0},
        {"a profit of the third year covers two losses, the older first",
         {{2001, -300}, {2002, -200}, {2003, 800}},
         {{{0, 0}, -300}, {{0, 2}, 300}, {{0, 5}, 300}, {{1, 0}, -200}, {{1, 2}, 200}, {{1, 5}, 200}, {{2, 0}, 800}},
         0},
        {"a loss seven years back is outside the table but takes the profits of its five years",
         {{1999, -1000}, {2001, 600}, {2002, -300}, {2004, 700}, {2006, 1000}},
         {{{0, 0}, 600}, {{1, 0}, -300}, {{1, 3}, 300}, {{1, 5}, 300}, {{3, 0}, 700}, {{5, 0}, 1000}},
         0},
    };
    for (const TLossCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFgnTest t;
        TDeclareRec* d = t.NewDecl(2006);
        TQvReportData* a = Find(t, d, "A0000");
        TQvReportData* losses = Find(t, d, "A0900");
        for (const auto& [year, amount] : c.History)
            if (year < 2006)
                losses->Report->SetFloat(losses, year, DeclaredColumn, amount);
        // The report year's result is main form A's lines 11 + 12 (line 3 typed as a negative
        // tax makes line 11 positive).
        const double result = c.History.last().first == 2006 ? c.History.last().second : 0;
        a->Report->SetFloat(a, DeclaredIndex, 3, -result);
        for (int r = 0; r < 6; ++r)
            for (int col = 0; col < 8; ++col)
                EXPECT_DOUBLE_EQ(losses->Report->GetFloat(losses, r * 8 + col, DeclaredColumn), c.Cells.value({r, col}))
                    << "row " << r << " column " << col;
        EXPECT_DOUBLE_EQ(a->Report->GetFloat(a, DeclaredIndex, 13), c.Line13);
        EXPECT_DOUBLE_EQ(losses->Report->GetFloat(losses, 2006, DeclaredColumn), result);
    }
}

// The stream: the declared history, then the audit one (the declared again while the return is
// not confirmed), each holding the report year; a damaged sub-block ends at its length.
TEST(FgnHistories, TheLossScheduleStreamsItsTwoHistories)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* losses = Find(t, d, "A0900");
    // An empty history: the report year with 0 in both: 4 + 10 + 2 bytes each.
    QByteArray bytes = Block(losses);
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(bytes.mid(0, 6).toHex(), QByteArray("0c000000d607"));
    EXPECT_EQ(bytes.mid(14, 2).toHex(), QByteArray("ffff"));

    losses->Report->SetFloat(losses, 2004, DeclaredColumn, -1234.56);
    losses->Report->SetFloat(losses, 2007, DeclaredColumn, 99);  // after the report year: refused
    bytes = Block(losses);
    ASSERT_EQ(bytes.size(), 52);
    TQvReportData* again = Find(t, t.NewDecl(2006), "A0900");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(again->Report->LoadFromStream(again, &in, bytes.size(), 0x02000008), 52);
    EXPECT_EQ(again->Report->GetFloat(again, 2004, DeclaredColumn), -1234.56);
    EXPECT_EQ(again->Report->GetFloat(again, 2004, AuditColumn), -1234.56);
    EXPECT_EQ(again->Report->GetFloat(again, 8 * 3, DeclaredColumn), -1234.56);
    EXPECT_EQ(again->Report->GetInteger(again, 0, 0), 2);

    // A sub-block announcing more than the block holds is read up to the block's end.
    QByteArray damaged = bytes.left(20);
    damaged[0] = char(0x7f);
    QBuffer short_(&damaged);
    short_.open(QIODevice::ReadOnly);
    TQvReportData* third = Find(t, t.NewDecl(2006), "A0900");
    EXPECT_EQ(third->Report->LoadFromStream(third, &short_, damaged.size(), 0x02000008), 20);
    EXPECT_EQ(third->Report->GetFloat(third, 2004, DeclaredColumn), -1234.56);
}

// A confirmed return: nothing is written into the histories, the audit grid is filed as the
// audit result.
TEST(FgnHistories, AConfirmedLossScheduleTakesNothing)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* losses = Find(t, d, "A0900");
    losses->Report->SetFloat(losses, 2005, DeclaredColumn, -500);
    SetDeclareStatus(d, QvStatusConfirmed);
    losses->Report->SetFloat(losses, 2005, DeclaredColumn, 900);
    EXPECT_EQ(losses->Report->GetFloat(losses, 2005, DeclaredColumn), -500);
    EXPECT_EQ(losses->Report->GetFloat(losses, -2, AuditColumn), 500);
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    ASSERT_EQ(losses->Report->WriteXml(losses, doc.Root(), 1), 0);
    const QString xml = QString::fromUtf8(doc.Serialize("UTF-8"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A09 COUNT=\"7\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_XM>第四年 </SB_XM>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_XM>可结转下一年未弥补完的亏损额</SB_XM><ND>0.00</ND>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<KJZXYNKSE>500.00</KJZXYNKSE></ITEM></SB_WZ_NDSDS_FB_A09>")));
}

namespace {

void SetForeignLines(TQvReportData* data, const TForeignLines& lines)
{
    A1200Of(data)->DeclaredLines = lines;
    data->Report->Recalculate(data);
}

}  // namespace

// The foreign tax credit: per country a limit of 33 % of the foreign income; tax above what the
// limit leaves is carried five years, the oldest absorbed first; A line 28 is the limit less the
// credit.
TEST(FgnHistories, TheForeignCreditCarriesTaxAboveTheLimitFiveYears)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* a = Find(t, d, "A0000");
    TQvReportData* foreign = Find(t, d, "A1200");
    // No lines: no rows, nothing on line 28.
    SetForeignLines(foreign, {});
    EXPECT_EQ(foreign->Report->GetInteger(foreign, 1, 0), 0);
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 28), 0);

    // 2005: 40 000 paid on a limit of 33 000, 7 000 carried; 2006: 20 000 on 33 000 takes it.
    SetForeignLines(foreign, {{2005, QStringLiteral("日本"), 0, 100000, 40000}, {2006, QStringLiteral("日本"), 50000, 100000, 20000},
                              {2001, QStringLiteral("韩国"), 0, 10000, 9300}, {2003, QStringLiteral("韩国"), 0, 1000, 0}});
    const TRepA1200Data* block = A1200Of(foreign);
    ASSERT_EQ(block->DeclaredRows.size(), 2);
    const std::array<double, ForeignColumns> japan = {50000, 100000, 150000, 49500, 33000, 20000, 0, 0, 0, 0, 7000,
                                                      20000, 27000, 27000, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(block->DeclaredRows[0].Values, japan);
    // A country without a line this year still shows what it carries: 2001's 6 000 over the limit,
    // 330 of it absorbed in 2003, the rest still carried in its fifth year.
    const std::array<double, ForeignColumns> korea = {0, 0, 0, 0, 0, 0, 5670, 0, 0, 0, 0, 0, 5670, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(block->DeclaredRows[1].Nation, QStringLiteral("韩国"));
    EXPECT_EQ(block->DeclaredRows[1].Values, korea);
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 28), 6000);
    EXPECT_EQ(foreign->Report->GetFloat(foreign, 0, DeclaredColumn), 6000);
    // The credit of each line is what its year credits, as the schedule's column 14 shows it.
    EXPECT_EQ(block->DeclaredLines[0].Credit, 33000);
    EXPECT_EQ(block->DeclaredLines[1].Credit, 27000);

    // The stream keeps the lines up to the report year; a block shorter than 16 bytes is not read.
    A1200Of(foreign)->DeclaredLines.append(TForeignLine{2007, QStringLiteral("日本"), 0, 1, 1});
    QByteArray bytes = Block(foreign);
    TQvReportData* again = Find(t, t.NewDecl(2006), "A1200");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(again->Report->LoadFromStream(again, &in, bytes.size(), 0x02000008), bytes.size());
    EXPECT_EQ(again->Report->GetInteger(again, 0, 0), 4);
    EXPECT_EQ(again->Report->GetFloat(again, 0, DeclaredColumn), 6000);
    QByteArray tiny = bytes.left(15);
    QBuffer small(&tiny);
    small.open(QIODevice::ReadOnly);
    again->Report->LoadFromStream(again, &small, tiny.size(), 0x02000008);
    EXPECT_EQ(again->Report->GetInteger(again, 0, 0), 0);
}

// Seventeen countries: a sheet row more above the total row.
TEST(FgnHistories, TheForeignScheduleGrowsBeyondSixteenCountries)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* foreign = Find(t, d, "A1200");
    TForeignLines lines;
    for (int i = 1; i <= 17; ++i)
        lines.append(TForeignLine{2006, QStringLiteral("国家%1").arg(i), 0, 1000.0 * i, 100});
    SetForeignLines(foreign, lines);
    TF1Book book;
    foreign->Report->LoadBook(foreign, &book);
    EXPECT_EQ(book.TextRC(23, 1), QStringLiteral("国家17"));
    EXPECT_EQ(book.NumberRC(23, 3), 17000);
    EXPECT_EQ(book.TextRC(24, 1), QStringLiteral("合计"));
    EXPECT_EQ(book.NumberRC(24, 3), 153000);
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    ASSERT_EQ(foreign->Report->WriteXml(foreign, doc.Root(), 0), 0);
    const QString xml = QString::fromUtf8(doc.Serialize("UTF-8"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A12 COUNT=\"17\"><ITEM><GJ_DM>国家1</GJ_DM><JNWYNSSDE_JN>0.00</JNWYNSSDE_JN>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A12_HJ><JNWYNSSDE_JN>0.00</JNWYNSSDE_JN><JNWYNSSDE_JW>153000.00</JNWYNSSDE_JW>")));
}

namespace {

TAdjustYear AdjustYear(int year, std::initializer_list<std::pair<int, double>> amounts)
{
    TAdjustYear record;
    record.Year = year;
    for (const auto& [k, v] : amounts)
        record.Values[k] = v;
    return record;
}

QString FiledXml(TQvReportData* data)
{
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    EXPECT_EQ(data->Report->WriteXml(data, doc.Root(), 0), 0);
    return QString::fromUtf8(doc.Serialize("UTF-8"));
}

}  // namespace

// The prior-year adjustments: the adjusted income is never below 0; the taxes are worked out
// from the adjusted rates; only years before the report year are totalled, pushed to main form
// A's lines 35 and 36, saved and filed; the body is there even without any year.
TEST(FgnHistories, TheAdjustmentsTotalOnlyEarlierYearsAndFileTheirBody)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    TQvReportData* a = Find(t, d, "A0000");
    TQvReportData* adjust = Find(t, d, "A1400");
    TRepA1400Data* block = A1400Of(adjust);
    ASSERT_NE(block, nullptr);

    // Without a year: 0 on A's lines, and a body with an empty list and zero totals.
    adjust->Report->Recalculate(adjust);
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 35), 0);
    QString xml = FiledXml(adjust);
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A14 COUNT=\"0\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A14_HJ><YQNDSYTZE>0.00</YQNDSYTZE><YNSSDE>0.00</YNSSDE><QYSJZSL>0.0000</QYSJZSL>")));

    block->Declared = {
        AdjustYear(2002, {{AdjYQNDSYTZE, 100000}, {AdjTZH_QYSJZSL, 0.3}, {AdjYJQYSDS, 10000}, {AdjTZH_DFSJZSL, 0.03}}),
        AdjustYear(2003, {{AdjYQNDSYTZE, 50000}, {AdjYNSSDE, 20000}, {AdjKMBKSE, 100000}, {AdjTZH_QYSJZSL, 0.3}, {AdjYJQYSDS, 500}}),
        AdjustYear(2004, {{AdjYQNDSYTZE, 7}, {AdjTZH_QYSJZSL, 0.3}}),
    };
    adjust->Report->Recalculate(adjust);
    const std::array<double, AdjustAmounts>& first = block->Declared[0].Values;
    EXPECT_EQ(first[AdjTZH_YNSSDE], 100000);
    EXPECT_EQ(first[AdjSJYJQYSDS], 30000);
    EXPECT_EQ(first[AdjYBTQYSDS], 20000);
    EXPECT_EQ(first[AdjSJYJDFSDS], 3000);
    EXPECT_EQ(first[AdjYBTDFSDS], 3000);
    EXPECT_EQ(block->Declared[1].Values[AdjTZH_YNSSDE], 0) << "a loss left to make up leaves nothing taxable";
    EXPECT_EQ(block->Declared[1].Values[AdjYBTQYSDS], -500);
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 35), 19500) << "the report year's own record is not totalled";
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 36), 3000);
    EXPECT_EQ(adjust->Report->GetFloat(adjust, 3, DeclaredColumn), 0) << "rates are not totalled";

    xml = FiledXml(adjust);
    EXPECT_TRUE(xml.contains(QStringLiteral("<SB_WZ_NDSDS_FB_A14 COUNT=\"2\"><ITEM><ND>2002</ND><YQNDSYTZE>100000.00</YQNDSYTZE>")))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("<ND>2004</ND>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<TZH_QYSJZSL>0.3000</TZH_QYSJZSL>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<YBTQYSDS>19500.00</YBTQYSDS><TZH_DFSYSL>0.0000</TZH_DFSYSL>")));

    // The stream: the two list blocks of the earlier years, each record a year and 13 amounts.
    const QByteArray bytes = Block(adjust);
    EXPECT_EQ(bytes.size(), 2 * (4 + 2 * (2 + 13 * 8) + 2));
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    TQvReportData* again = Find(t, t.NewDecl(2004), "A1400");
    EXPECT_EQ(again->Report->LoadFromStream(again, &in, copy.size(), 0x02000008), copy.size());
    EXPECT_EQ(again->Report->GetInteger(again, 0, 0), 2);
    EXPECT_EQ(again->Report->GetFloat(again, 13, DeclaredColumn), 19500);
    EXPECT_EQ(again->Report->GetFloat(again, 18, DeclaredColumn), 3000);
}

// Seven years fill the prepared rows: a spare row is added under them, above the total row.
TEST(FgnHistories, TheAdjustmentScheduleGrowsFromSevenYears)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    TQvReportData* adjust = Find(t, d, "A1400");
    for (int year = 1997; year <= 2003; ++year)
        A1400Of(adjust)->Declared.append(AdjustYear(year, {{AdjYQNDSYTZE, 1000.0}, {AdjYJQYSDS, 10}}));
    adjust->Report->Recalculate(adjust);
    TF1Book book;
    adjust->Report->LoadBook(adjust, &book);
    EXPECT_EQ(book.NumberRC(13, 1), 2003);
    EXPECT_EQ(book.NumberRC(13, 2), 1000);
    EXPECT_EQ(book.NumberRC(14, 1), 0) << "the spare row";
    EXPECT_EQ(book.TextRC(15, 1), QStringLiteral("合计"));
    EXPECT_EQ(book.NumberRC(15, 2), 7000);
    EXPECT_EQ(book.NumberRC(15, 14), -70);
}

// The registered capital schedule: fourteen instalments grow the sheet by three rows and a spare
// one, read back as fourteen and are filed with "YYYY-MM-DD" dates, a payment not made as day 0;
// an unpaid instalment is late until the period's end. A row typed without its due date is no
// instalment: it is neither totalled nor filed, but stays in its row, stored after the
// instalments' end mark, and named by the checks.
TEST(FgnHistories, TheCapitalScheduleGrowsReadsBackAndFilesItsInstalments)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    TQvReportData* capital = Find(t, d, "A0600");
    ASSERT_NE(capital, nullptr);
    TF1Book book;
    capital->Report->LoadBook(capital, &book);
    const double due = DateToSerial(QDate(2003, 1, 1));
    book.SetNumberRC(4, 3, 1400000);
    for (int i = 0; i < 14; ++i) {
        const int row = 8 + i;
        if (i == 11) {
            // Typing into the last row of the sheet opens the next ones, as the program does.
            for (int k = 0; k < 3; ++k) {
                const int total = [&] { int r = 19; while (!book.FormulaRC(r, 3).startsWith(QStringLiteral("SUM"))) ++r; return r; }();
                book.InsertRange(total, 1, total, 1, F1ShiftRows);
                book.SetMaxRow(book.MaxRow() + 1);
            }
        }
        book.SetNumberRC(row, 2, due + 30 * i);
        book.SetNumberRC(row, 3, 100000);
        if (i != 13)
            book.SetNumberRC(row, 4, due + 30 * i + 10);
        book.SetNumberRC(row, 5, i == 13 ? 0 : 100000);
    }
    capital->Report->ReadBook(capital, &book);
    EXPECT_EQ(capital->Report->GetInteger(capital, 0, 0), 14);
    EXPECT_EQ(capital->Report->GetFloat(capital, 2, 0), 1400000);
    EXPECT_EQ(capital->Report->GetFloat(capital, 9, 0), 100000);

    TF1Book shown;
    capital->Report->LoadBook(capital, &shown);
    EXPECT_EQ(shown.NumberRC(21, 1), 14);
    EXPECT_EQ(shown.NumberRC(21, 3), 100000);
    EXPECT_EQ(shown.NumberRC(21, 8), 100000) << "outstanding";
    EXPECT_EQ(shown.NumberRC(20, 9), 10) << "paid ten days late";
    EXPECT_EQ(shown.NumberRC(21, 9), DateToSerial(QDate(2004, 12, 31)) - (due + 390)) << "unpaid: late until the period's end";
    EXPECT_EQ(shown.NumberRC(22, 1), 15) << "a spare row";
    EXPECT_TRUE(shown.FormulaRC(23, 3).endsWith(QStringLiteral("IF(B22>0,C22,0))"))) << "the total runs to the spare row";
    EXPECT_EQ(shown.NumberRC(23, 3), 1400000);

    // A row without its due date: no instalment, but shown where it was typed and named.
    shown.SetNumberRC(22, 3, 5000);
    capital->Report->ReadBook(capital, &shown);
    EXPECT_EQ(capital->Report->GetInteger(capital, 0, 0), 14);
    EXPECT_EQ(capital->Report->GetFloat(capital, 2, 0), 1400000);
    EXPECT_TRUE(CheckMessages(capital, 0).contains(QStringLiteral("第15行注册资本应到位时间未填列。")))
        << CheckMessages(capital).join(u'|').toStdString();
    TF1Book again;
    capital->Report->LoadBook(capital, &again);
    EXPECT_EQ(again.NumberRC(22, 3), 5000) << "the undated row stays in view";
    EXPECT_EQ(again.NumberRC(23, 1), 16) << "a spare row under it";
    EXPECT_EQ(again.NumberRC(24, 3), 1400000) << "the total leaves it out";

    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    ASSERT_EQ(capital->Report->WriteXml(capital, doc.Root(), 0), 0);
    const QString xml = QString::fromUtf8(doc.Serialize("UTF-8"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ZCZBDWQK COUNT=\"14\"><ITEM><FBLC>0</FBLC><SJ>2003-01-01</SJ><YDWZCZB>100000.00</YDWZCZB>"
                                            "<YDW_SJ>2003-01-11</YDW_SJ>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<FBLC>13</FBLC><SJ>2004-01-26</SJ><YDWZCZB>100000.00</YDWZCZB><YDW_SJ>1899-12-30</YDW_SJ>"
                                            "<YDW_JE>0.00</YDW_JE><WF_YDW_SJ>1899-12-30</WF_YDW_SJ>")))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("5000.00")));

    // The stream holds the fourteen instalments and their end mark, then the undated row (a count,
    // its line number and six figures); read back, it is in its place again.
    const QByteArray bytes = Block(capital);
    EXPECT_EQ(bytes.size(), 8 + 4 + 14 * 48 + 8 + 4 + 7 * 8);
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    TQvReportData* reread = Find(t, t.NewDecl(2004), "A0600");
    EXPECT_EQ(reread->Report->LoadFromStream(reread, &in, copy.size(), 0x02000008), copy.size());
    EXPECT_EQ(reread->Report->GetInteger(reread, 0, 0), 14);
    EXPECT_EQ(reread->Report->GetFloat(reread, 0, 0), 1400000);
    EXPECT_EQ(reread->Report->GetFloat(reread, 2, 0), 1400000);
    EXPECT_EQ(CheckMessages(reread, 0), QStringList{QStringLiteral("第15行注册资本应到位时间未填列。")})
        << CheckMessages(reread).join(u'|').toStdString();
    TF1Book rereadBook;
    reread->Report->LoadBook(reread, &rereadBook);
    EXPECT_EQ(rereadBook.NumberRC(22, 3), 5000);
    EXPECT_EQ(Block(reread), bytes) << "written back as read";

    // A list that an earlier build stored with an undated record in its middle: the dated
    // records after it are instalments still, the undated one is named.
    QByteArray old;
    QBuffer out(&old);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, 300000);
    WriteStreamInteger(&out, 3 * 48 + 8);
    for (const double date : {due, 0.0, due + 30})
        for (const double v : {date, 100000.0, 0.0, 0.0, 0.0, 0.0})
            WriteStreamDouble(&out, v);
    WriteStreamDouble(&out, 0);
    out.close();
    QBuffer oldIn(&old);
    oldIn.open(QIODevice::ReadOnly);
    EXPECT_EQ(reread->Report->LoadFromStream(reread, &oldIn, old.size(), 0x02000008), old.size());
    EXPECT_EQ(reread->Report->GetInteger(reread, 0, 0), 2);
    EXPECT_EQ(reread->Report->GetFloat(reread, 2, 0), 200000);
    EXPECT_TRUE(CheckMessages(reread, 0).contains(QStringLiteral("第2行注册资本应到位时间未填列。")))
        << CheckMessages(reread).join(u'|').toStdString();
    // Written again: the two instalments before the end mark, the undated row after it, still the
    // second line when read.
    const QByteArray rewritten = Block(reread);
    EXPECT_EQ(rewritten.size(), 8 + 4 + 2 * 48 + 8 + 4 + 7 * 8);
    QByteArray copied = rewritten;
    QBuffer againIn(&copied);
    againIn.open(QIODevice::ReadOnly);
    EXPECT_EQ(reread->Report->LoadFromStream(reread, &againIn, copied.size(), 0x02000008), copied.size());
    EXPECT_EQ(reread->Report->GetInteger(reread, 0, 0), 2);
    EXPECT_EQ(CheckMessages(reread, 0), QStringList{QStringLiteral("第2行注册资本应到位时间未填列。")})
        << CheckMessages(reread).join(u'|').toStdString();
    EXPECT_EQ(Block(reread), rewritten);
}
