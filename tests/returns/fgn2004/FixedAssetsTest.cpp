// The fixed-asset depreciation schedule A04: typed in its grid, checked by its composite rate,
// its categories kept, last year's closing cost opening the new year, and its filing body.
#include "F1Book.h"
#include "FgnFixture.h"
#include "XmlDoc.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Line n of A04 stands in sheet row n + 6; its amounts in columns C to H.
int RowOf(int line) { return line + 6; }

struct TA04 {
    TFgnTest Test;
    TDeclareRec* Decl = Test.NewDecl(2005);
    TQvReportData* Data = Test.Kind->FindReportData(Decl, ReportIdOfIndex(ReportIndexOfCode(QStringLiteral("A0400"))));

    // Types into the grid: {line, sheet column, text}, then reads the grid back.
    void Type(const QList<std::tuple<int, int, QString>>& cells)
    {
        TF1Book book;
        Data->Report->LoadBook(Data, &book);
        for (const auto& [line, col, text] : cells) {
            bool number = false;
            const double value = text.toDouble(&number);
            if (number)
                book.SetNumberRC(RowOf(line), col, value);
            else
                book.SetTextRC(RowOf(line), col, text);
        }
        book.Recalc();
        Data->Report->ReadBook(Data, &book);
    }
};

}  // namespace

TEST(FgnA04, TheCompositeRateIsCheckedAgainstTheAverageCost)
{
    const struct {
        const char* What;
        QList<std::tuple<int, int, QString>> Cells;
        QStringList Expected;
    } cases[] = {
        {"empty", {}, {"1:未填列相应的固定资产折旧情况数据。"}},
        {"no average cost", {{1, 3, "100"}, {1, 5, "200"}, {1, 8, "10"}}, {}},
        {"50%", {{1, 3, "100"}, {6, 3, "100"}, {2, 8, "60"}, {7, 8, "40"}},
         {"0:当前固定资产综合折旧率为50.00％。折旧率偏大。"}},
        {"20%", {{4, 3, "1000"}, {4, 4, "200"}, {4, 5, "200"}, {4, 8, "200"}},
         {"1:当前固定资产综合折旧率为20.00％。折旧率较大，请确认数据是否正确。"}},
        {"19.99%", {{4, 3, "10000"}, {4, 8, "1999"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TA04 a;
        ASSERT_NE(a.Data, nullptr);
        a.Type(c.Cells);
        EXPECT_EQ(CheckMessages(a.Data), c.Expected);
    }
}

// Closing cost = opening + additions - disposals on every line; subtotals and the total add up;
// categories of the user's own and remarks are kept (trailing blanks cut, blank ones not at all);
// the next year opens with this year's closing cost and categories and nothing else.
TEST(FgnA04, CategoriesAndRemarksAreKeptAndTheClosingCostOpensTheNextYear)
{
    TA04 a;
    ASSERT_NE(a.Data, nullptr);
    a.Type({{1, 3, "1000.5"}, {1, 4, "200"}, {1, 5, "100.25"}, {1, 7, "50"}, {1, 8, "48"},
            {4, 2, "融资租入固定资产"}, {4, 3, "300"}, {9, 3, "70"}, {1, 9, "评估增值  "}, {2, 9, "   "}});
    IQvReport* report = a.Data->Report;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        report->SaveToStream(a.Data, &out, 0x02000008);
    }
    TQvReportData* loaded = a.Test.Add(a.Test.NewDecl(2005), QStringLiteral("A0400"));
    {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        report->LoadFromStream(loaded, &in, static_cast<std::int32_t>(bytes.size()), 0x02000008);
    }
    TF1Book book;
    report->LoadBook(loaded, &book);
    book.Recalc();
    EXPECT_EQ(book.NumberRC(RowOf(1), 6), 1100.25) << "closing cost";
    EXPECT_EQ(book.NumberRC(RowOf(5), 3), 1300.5) << "straight-line subtotal";
    EXPECT_EQ(book.NumberRC(RowOf(11), 3), 1370.5) << "total";
    EXPECT_EQ(book.TextRC(RowOf(4), 2), QStringLiteral("融资租入固定资产"));
    EXPECT_EQ(book.TextRC(RowOf(1), 2), QStringLiteral("房屋、建筑物")) << "the form's category";
    EXPECT_EQ(book.TextRC(RowOf(1), 9), QStringLiteral("评估增值"));
    EXPECT_TRUE(book.TextRC(RowOf(2), 9).isEmpty());

    TQvReportData* next = a.Test.Add(a.Test.NewDecl(2006), QStringLiteral("A0400"));
    report->AssignData(loaded, next);
    TF1Book opened;
    report->LoadBook(next, &opened);
    EXPECT_EQ(opened.NumberRC(RowOf(1), 3), 1100.25) << "last year's closing cost";
    EXPECT_EQ(opened.NumberRC(RowOf(1), 4), 0);
    EXPECT_EQ(opened.NumberRC(RowOf(1), 7), 0);
    EXPECT_EQ(opened.NumberRC(RowOf(9), 3), 70);
    EXPECT_EQ(opened.TextRC(RowOf(4), 2), QStringLiteral("融资租入固定资产"));
    EXPECT_TRUE(opened.TextRC(RowOf(1), 9).isEmpty()) << "remarks stay behind";
}

TEST(FgnA04, TheFilingBodyHasTheItemsOfBothMethodsTheirSubtotalsAndTheTotal)
{
    TA04 a;
    ASSERT_NE(a.Data, nullptr);
    a.Type({{1, 3, "1000"}, {1, 4, "234.567"}, {3, 2, "办公家具"}, {6, 7, "12.5"}, {6, 9, "双倍余额递减"}});
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    ASSERT_EQ(a.Data->Report->WriteXml(a.Data, doc.Root(), 0), 0);
    const QString xml = QString::fromUtf8(doc.Serialize("UTF-8"));
    const auto at = [&](const QString& text) { return xml.indexOf(text); };
    EXPECT_GE(at(QStringLiteral("<ZJFF_ZXF COUNT=\"4\"><ITEM><GDZCFL>房屋、建筑物</GDZCFL><YZ_NCGDZCYZ>1000.00</YZ_NCGDZCYZ>"
                                "<YZ_BNZJZ>234.57</YZ_BNZJZ><YZ_BNJSZ>0.00</YZ_BNJSZ><YZ_NMGDZJYZ>1234.57</YZ_NMGDZJYZ>")),
              0)
        << xml.toStdString();
    EXPECT_GE(at(QStringLiteral("<GDZCFL>办公家具</GDZCFL>")), 0);
    EXPECT_GE(at(QStringLiteral("<ZJ_ZZJE>12.50</ZJ_ZZJE><ZJ_QYYFSBJE>0.00</ZJ_QYYFSBJE><BZ>双倍余额递减</BZ>")), 0);
    QStringList order;
    for (const char* element : {"<BODY>", "<ZJFF_ZXF ", "<ZJFF_ZXF_XJ>", "<ZJFF_FZXF ", "<ZJFF_FZXF_XJ>", "<HJ>", "<BODY_AFFIX"})
        order << QString::number(at(QLatin1String(element)) >= 0);
    EXPECT_EQ(order.join(QString()), QStringLiteral("1111111"));
    EXPECT_LT(at(QStringLiteral("<ZJFF_FZXF_XJ>")), at(QStringLiteral("<HJ>")));
}
