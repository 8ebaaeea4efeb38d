// Main form A, the rates schedule A15, form B and the quarterly returns AA1 and BB1: their
// computations, the rules their descriptions cannot say, their checks, their blocks and their
// filing bodies, through the reports' own accessors.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "QvGbk.h"
#include "RemarkLists.h"
#include "StreamOperation.h"
#include "XmlDoc.h"

#include <QBuffer>
#include <QDate>
#include <QSettings>
#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Fgn2004;

namespace {

// Turns the report code into its index and then its class id, and collects the declaration's
// records of that id in list order. `instance` picks among them, so 2 is the third record of that
// report; with too few records, `value` gives null instead of failing, which is why some callers
// assert on the result.
TQvReportData* Form(TFgnTest& t, TDeclareRec* d, const char* code, int instance = 0)
{
    TReportDataList list;
    const std::int32_t id = ReportIdOfIndex(ReportIndexOfCode(QLatin1String(code)));
    for (TQvReportData* data : *d->ReportDataList)
        if (data->Report->GetCode() == id)
            list.append(data);
    return list.value(instance);
}

// Writes the figures one at a time through the report's own setter, in the order given. The setter
// also brings the computed lines up to date, so tests read the results with `Declared` straight
// after, with no separate step to compute.
void Set(TQvReportData* data, const QList<std::pair<int, double>>& declared)
{
    for (const auto& [line, value] : declared)
        data->Report->SetFloat(data, DeclaredIndex, line, value);
}

double Declared(TQvReportData* data, int line) { return data->Report->GetFloat(data, DeclaredIndex, line); }

// The check messages of a report, "kind:text" each.
// The texts of the elements of a report's filing body (and frame) by name.
QMap<QString, QString> Filed(TQvReportData* data, int kind)
{
    // The document is a scratch one: the report writes its elements under the root, and only the
    // names and texts are kept. `kind` goes to the report unchanged; the tests use 0 and 1, which
    // give different PZZL_DM codes for the same form.
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    data->Report->WriteXml(data, doc.Root(), kind);
    QMap<QString, QString> texts;
    // A `std::function` captured by reference lets the lambda call itself, so elements at any
    // depth are collected.
    const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            xmlChar* text = xmlNodeGetContent(child);
            // A name met twice keeps the text met last. An element with children is entered with
            // the joined text of all its descendants, so only the entries of leaf elements are
            // single values.
            texts.insert(QString::fromUtf8(reinterpret_cast<const char*>(child->name)),
                         QString::fromUtf8(reinterpret_cast<const char*>(text)));
            // `xmlNodeGetContent` returns a newly allocated string that the caller owns; the two
            // QStrings are already copies by now.
            xmlFree(text);
            walk(child);
        }
    };
    walk(doc.Root());
    return texts;
}

// The record's stored form as bytes, which tests measure, alter and hand back to `LoadBlock`. Both
// helpers pass the same `DataVersion`, so writing and reading agree on the layout.
QByteArray Block(TQvReportData* data)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    data->Report->SaveToStream(data, &out, DataVersion);
    return bytes;
}

// The voucher kinds as they are without settings of the user's.
void DefaultVoucherCodes()
{
    // These are persistent settings, not a copy for the test: the six keys are really removed. The
    // codes are loaded again only after that, because tests expecting fixed PZZL_DM values such as
    // 130 or 137 would otherwise depend on what was stored before.
    QSettings settings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax"));
    for (const char* name : {"PZZLA1", "PZZLA2", "PZZLA3", "PZZLB1", "PZZLB2", "PZZLB3"})
        settings.remove(QLatin1String(name));
    settings.sync();
    LoadVoucherCodes();
}

// Takes the bytes by value because QBuffer needs a modifiable array to work on; the caller's block
// stays as it was and can be loaded again.
void LoadBlock(TQvReportData* data, QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    data->Report->LoadFromStream(data, &in, static_cast<std::int32_t>(bytes.size()), DataVersion);
}

}  // namespace

TEST(FgnMainFormA, TheProfitAndTheTaxAsTheFormComputesThem)
{
    DefaultVoucherCodes();
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* a = Form(t, d, "A0000");
    // The page's rates, and the declaration's period.
    EXPECT_EQ(Declared(a, 17), 0.30);
    EXPECT_EQ(Declared(a, 24), 0.03);
    // Column 0 holds the period as date serials: index 0 is its start and index 1 its end.
    EXPECT_EQ(a->Report->GetFloat(a, 0, 1), DateToSerial(QDate(2006, 12, 31)));

    // Line 13 is what the loss schedule's history of the years before makes up.
    TQvReportData* losses = t.Kind->FindReportData(d, IdA0900);
    ASSERT_NE(losses, nullptr);
    const struct {
        double LastYearsResult;
        QList<std::pair<int, double>> Entries;
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        // A loss beyond this year's profit leaves no taxable income.
        {-105, {{1, 100}}, {{7, 100}, {11, 100}, {13, 100}, {14, 0}, {16, 0}, {18, 0}, {37, 0}}},
        // The R&D deduction equal to the taxable income leaves nothing.
        {0, {{1, 100}, {15, 100}}, {{13, 0}, {14, 100}, {16, 0}}},
        // Rates with four decimals: each tax line to the cent, the totals of the lines as filed.
        {0, {{1, 12345.67}, {15, 0}, {19, 0.1234}, {24, 0.0275}, {30, 100}, {32, 1000.005}, {33, 200}},
         {{18, 3703.70}, {20, 1523.46}, {21, 2180.24}, {23, 370.37}, {25, 339.51}, {27, 1862.97}, {31, 1762.97},
          {34, 562.965}, {37, 562.965}}},
    };
    for (const auto& c : cases) {
        losses->Report->SetFloat(losses, 2005, DeclaredColumn, c.LastYearsResult);
        Set(a, c.Entries);
        for (const auto& [line, value] : c.Expected)
            EXPECT_NEAR(Declared(a, line), value, 1e-9) << "line " << line;
        // The provisional figures follow the declared ones until the return is confirmed.
        for (int line = 1; line <= 37; ++line)
            EXPECT_EQ(a->Report->GetFloat(a, ProvisionalIndex, line), Declared(a, line)) << line;
    }
    // Filed totals add up: line 27 is filed as the sum of the filed lines 20 and 25.
    const QMap<QString, QString> filed = Filed(a, 0);
    // The record still holds the third case, so the filed texts can be compared with its figures:
    // 1523.46 + 339.51 = 1862.97. Amounts are written with two decimals, rates with four.
    EXPECT_EQ(filed.value("YNQY_SJSE"), QStringLiteral("1523.46"));
    EXPECT_EQ(filed.value("YNDF_SJSE"), QStringLiteral("339.51"));
    EXPECT_EQ(filed.value("YBT_SJYN"), QStringLiteral("1862.97"));
    EXPECT_EQ(filed.value("YNQY_SJZSL"), QStringLiteral("0.1234"));
    EXPECT_EQ(filed.value("YBT_SJSE"), QStringLiteral("562.97")) << "halves away from zero, as the sheet shows";
    EXPECT_EQ(filed.value("PZZL_DM"), QStringLiteral("130"));
    EXPECT_EQ(Filed(a, 1).value("PZZL_DM"), QStringLiteral("194"));

    // Column 3 and the lines of no cell store nothing; a declared return changes nothing.
    a->Report->SetFloat(a, ProvisionalIndex, 30, 55);
    a->Report->SetFloat(a, BookIndex, 20, 55);
    EXPECT_EQ(Declared(a, 30), 100);
    EXPECT_EQ(a->Report->GetFloat(a, BookIndex, 20), 0);
    d->Flags = QvStatusDeclared;
    a->Report->SetFloat(a, DeclaredIndex, 30, 55);
    a->Report->SetText(a, 0, 30, QStringLiteral("改"));
    EXPECT_EQ(Declared(a, 30), 100);
    EXPECT_EQ(a->Report->GetText(a, 0, 30), QString());
}

TEST(FgnMainFormA, ChecksThePolicyCreditThePeriodAndInShenzhenThePrepaidTax)
{
    const QString credit = QStringLiteral("2:当前依法申报金额政策性抵免所得税额100.50，政策性抵免所得税额需要在主管税务机关进行备案。");
    const QString startError = QStringLiteral("0:年度报表纳税年度开始时间错误，时间不在年度范围或是开始时间超过截止时间。");
    const QString endError = QStringLiteral("0:年度报表纳税年度截止时间错误，时间不在年度范围或是截止时间提前于开始时间。");
    // The dates probe the limits for tax year 2006 from both sides: a start on 1 June 2005 passes
    // and 31 May 2005 does not, an end on 1 July 2007 passes and 31 May 2006 does not. A start
    // later than the end brings both errors. The last row has the same amounts in area 440305,
    // where 1,000 + 234.50 is reported as 1234.50 prepaid.
    const struct {
        QString Area;
        QDate Start, End;
        QStringList Expected;
    } cases[] = {
        {"310115", {2005, 6, 1}, {2006, 12, 31}, {credit}},
        {"310115", {2005, 5, 31}, {2006, 12, 31}, {credit, startError}},
        {"310115", {2006, 7, 2}, {2007, 7, 1}, {credit, startError}},
        {"310115", {2006, 1, 1}, {2006, 5, 31}, {credit, endError}},
        {"310115", {2006, 12, 1}, {2006, 11, 30}, {credit, startError, endError}},
        {"440305", {2006, 1, 1}, {2006, 12, 31},
         {credit, QStringLiteral("2:当前年度申报预缴企业所得税和地方所得税合计为：1234.50元，请确认预缴金额和预缴凭证一致以备税务机关查验核实。")}},
    };
    for (const auto& c : cases) {
        // A fixture is made for each case because the area is given when it is constructed.
        TFgnTest t(c.Area);
        TDeclareRec* d = t.NewDecl(2006);
        TQvReportData* a = Form(t, d, "A0000");
        Set(a, {{30, 100.5}, {32, 1000}, {33, 234.5}});
        a->Report->SetFloat(a, 0, 0, DateToSerial(c.Start));
        a->Report->SetFloat(a, 0, 1, DateToSerial(c.End));
        EXPECT_EQ(CheckMessages(a), c.Expected) << c.Start.toString().toStdString();
    }
}

TEST(FgnMainFormA, TheBlockItsRemarksAndTheAuditView)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* a = Form(t, d, "A0000");
    Set(a, {{3, 12.5}, {32, 7}});
    // The trailing blank is there to be trimmed: the text is expected back without it, and the
    // remark made of blanks alone must leave no entry in the list.
    a->Report->SetText(a, 0, 3, QStringLiteral("税金 "));
    a->Report->SetText(a, 0, 4, QStringLiteral("   "));
    const QByteArray block = Block(a);
    // The period, 12 book, 37 declared and 37 provisional figures, then one remark (index 2).
    ASSERT_EQ(block.size(), 704 + 4 + 2 + 1 + 4 + 4);
    QByteArray remarks = block.mid(704);
    QBuffer in(&remarks);
    in.open(QIODevice::ReadOnly);
    const TRemarkList list = ReadRemarkList(&in);
    ASSERT_EQ(list.size(), 1) << "a remark of blanks is not kept";
    EXPECT_EQ(list[0].Index, 2);
    EXPECT_EQ(list[0].Text, QStringLiteral("税金"));

    // Loaded back into another declaration; a remark of an index beyond the lines is dropped.
    QByteArray extended = block.left(704);
    QBuffer out(&extended);
    out.open(QIODevice::Append);
    WriteRemarkList(&out, {{2, QStringLiteral("税金")}, {37, QStringLiteral("多余")}});
    TDeclareRec* other = t.NewDecl(2006);
    TQvReportData* b = Form(t, other, "A0000");
    LoadBlock(b, extended);
    EXPECT_EQ(Declared(b, 3), 12.5);
    EXPECT_EQ(Declared(b, 32), 7);
    EXPECT_EQ(b->Report->GetText(b, 0, 3), QStringLiteral("税金"));
    EXPECT_EQ(b->Report->GetText(b, 0, 38), QString());

    // Confirmed: the audit view shows the tax authority's figures beside the declared ones and
    // the remark further right; nothing is computed or changed.
    other->Flags = QvStatusConfirmed;
    QByteArray audited = block;
    const double provisional = 99;
    audited.replace(408 + 8 * 2, 8, QByteArray(reinterpret_cast<const char*>(&provisional), 8));
    LoadBlock(b, audited);
    TF1Book book;
    b->Report->LoadBook(b, &book);
    EXPECT_EQ(book.TextRC(10, 6), QStringLiteral("税务机关暂核数"));
    EXPECT_EQ(book.NumberRC(13, 4), 12.5);
    EXPECT_EQ(book.NumberRC(13, 6), 99);
    EXPECT_EQ(book.TextRC(13, 8), QStringLiteral("税金"));
    EXPECT_EQ(b->Report->GetFloat(b, ProvisionalIndex, 3), 99);
    // The filing body of the confirmed return carries the provisional 99, not the declared 12.5.
    EXPECT_EQ(Filed(b, 1).value("KCE_ZYYWSJFJ"), QStringLiteral("99.00"));
}

TEST(FgnMainFormA, WithEstablishmentsTheirTaxStandsAndWithoutThePageTheHeadIsEmpty)
{
    TFgnTest t;
    // The third argument makes the declaration one with establishments, which is what brings the
    // A1000 record asserted below.
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("A"), true);
    TQvReportData* a = Form(t, d, "A0000");
    ASSERT_NE(Form(t, d, "A1000"), nullptr);
    Set(a, {{1, 1000}, {18, 240}, {20, 120}, {23, 30}, {25, 15}});
    EXPECT_EQ(Declared(a, 18), 240) << "A10's figure stands";
    EXPECT_EQ(Declared(a, 27), 135);
    TF1Book book;
    a->Report->LoadBook(a, &book);
    book.Recalc();
    EXPECT_EQ(book.TextRC(27, 4), QStringLiteral("-"));
    EXPECT_EQ(book.TextRC(29, 4), QStringLiteral("-"));
    EXPECT_EQ(book.NumberRC(28, 4), 240);
    EXPECT_EQ(book.NumberRC(37, 4), 135);

    // Without the enterprise page every HEAD element is there, empty.
    TQvReportData* page = Form(t, d, "EINFO");
    page->Report->FreeReportData(page);
    const QMap<QString, QString> filed = Filed(a, 0);
    // Presence is checked apart from emptiness, because `value` gives an empty string for a
    // missing name too.
    for (const QString& name : AnnualHeadElements())
        EXPECT_TRUE(filed.contains(name) && filed.value(name).isEmpty()) << name.toStdString();
}

TEST(FgnRatesSchedule, PassesTheRatesOnToMainFormA)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* rates = Form(t, d, "A1500");
    TQvReportData* a = Form(t, d, "A0000");
    EXPECT_EQ(rates->Report->GetFloat(rates, 1, 1), 0.30) << "the page's rates";
    // Pairs of the schedule's row and the form A line that takes its rate.
    const QList<std::pair<int, int>> lines = {{1, 17}, {2, 19}, {3, 22}, {4, 24}};
    const double set[] = {0.24, 0.12, 0.03, 0.015};
    for (int n = 0; n < 4; ++n)
        rates->Report->SetFloat(rates, 1, lines[n].first, set[n]);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Declared(a, lines[n].second), set[n]);
    // Column 3 stores nothing but passes the rates on again.
    a->Report->SetFloat(a, DeclaredIndex, 17, 0.5);
    rates->Report->SetFloat(rates, 3, 1, 0.9);
    EXPECT_EQ(rates->Report->GetFloat(rates, 1, 1), 0.24);
    EXPECT_EQ(Declared(a, 17), 0.24);
    // Saved unconfirmed and loaded: the provisional rates are the declared ones.
    rates->Report->SetText(rates, 0, 2, QStringLiteral("减半征收"));
    const QByteArray block = Block(rates);
    // The block begins with four declared rates of 8 bytes each, followed by the four provisional
    // ones; the second 32 bytes must equal the first.
    EXPECT_EQ(block.left(64).mid(32), block.left(32));
    TDeclareRec* other = t.NewDecl(2006);
    // Confirmed before loading, so that the provisional rates read below are those of the block
    // and the grid is laid out as the audit view.
    other->Flags = QvStatusConfirmed;
    TQvReportData* loaded = Form(t, other, "A1500");
    LoadBlock(loaded, block);
    EXPECT_EQ(loaded->Report->GetFloat(loaded, 2, 2), 0.12);
    // The audit view: provisional rates beside the declared ones, the remarks a column further.
    TF1Book book;
    loaded->Report->LoadBook(loaded, &book);
    EXPECT_EQ(book.NumberRC(11, 1), 0.12);
    EXPECT_EQ(book.NumberRC(11, 2), 0.12);
    EXPECT_EQ(book.TextRC(11, 3), QStringLiteral("减半征收"));
    EXPECT_EQ(book.NumberRC(7, 4), 0.03);
}

TEST(FgnFormB, TheDeemedProfitCaseOfTheForm)
{
    DefaultVoucherCodes();
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("B"));
    TQvReportData* b = Form(t, d, "B0000");
    // Traced through the form: 1,000,000 × 0.1 = 100,000 of income; at 30 % and 15 % that is
    // 30,000 and 15,000, and 3,000 at either local rate. Less the prepaid 20,000 and 1,000 this
    // leaves −5,000 and 2,000, together −3,000: a refund stays negative and is not cut off at
    // zero.
    Set(b, {{1, 1000000}, {2, 0.1}, {8, 0.3}, {10, 0.15}, {13, 0.03}, {15, 0.03}, {18, 20000}, {19, 1000}});
    const QList<std::pair<int, double>> expected = {{3, 100000}, {9, 30000}, {11, 15000}, {12, 15000}, {14, 3000},
                                                    {16, 3000},  {17, 0},    {20, -5000}, {21, 2000},  {22, -3000}};
    for (const auto& [line, value] : expected)
        EXPECT_EQ(Declared(b, line), value) << "line " << line;
    Set(b, {{4, 850}, {6, 0.1}});
    EXPECT_EQ(Declared(b, 5), 1000);
    EXPECT_EQ(Declared(b, 7), 100);
    Set(b, {{4, 0}});
    EXPECT_EQ(Declared(b, 5), 0);
    // Only lines 1 and 4 have a book figure; there is no line 23.
    b->Report->SetFloat(b, BookIndex, 2, 5);
    b->Report->SetFloat(b, DeclaredIndex, 23, 5);
    EXPECT_EQ(b->Report->GetFloat(b, BookIndex, 2), 0);
    EXPECT_EQ(Declared(b, 23), 0);
    const QMap<QString, QString> filed = Filed(b, 0);
    EXPECT_EQ(filed.value("HDYN_HDSL"), QStringLiteral("0.1000"));
    EXPECT_EQ(filed.value("YBT_YBTSDSE"), QStringLiteral("-3000.00"));
    EXPECT_EQ(filed.value("PZZL_DM"), QStringLiteral("137"));
    EXPECT_EQ(Filed(b, 1).value("PZZL_DM"), QStringLiteral("195"));
    // A stored block keeps its rates whatever the page says.
    Set(b, {{8, 0.33}});
    TDeclareRec* other = t.NewDecl(2006, QStringLiteral("B"));
    TFgnTest::Page(other).TaxRate = 0.24;
    LoadBlock(Form(t, other, "B0000"), Block(b));
    EXPECT_EQ(Declared(Form(t, other, "B0000"), 8), 0.33);
}

TEST(FgnFormB, DefaultRatesByEditionAndTheShenzhenReminder)
{
    for (const auto& [area, rates] : {std::pair{QStringLiteral("440305"), std::array<double, 4>{0.15, 0.15, 0.03, 0}},
                                      std::pair{QStringLiteral("110105"), std::array<double, 4>{0.3, 0.3, 0.03, 0.03}}}) {
        TFgnTest t(area);
        TDeclareRec* d = t.NewDecl(2006, QStringLiteral("B"));
        TQvReportData* page = Form(t, d, "EINFO");
        // The order matters: the page is freed first, then form B is freed and added anew. The
        // form B that came with the declaration was made while the page was there, so only a new
        // one shows the defaults for the area.
        page->Report->FreeReportData(page);
        TQvReportData* b = Form(t, d, "B0000");
        b->Report->FreeReportData(b);
        b = t.Add(d, "B0000");
        const int lines[] = {8, 10, 13, 15};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Declared(b, lines[i]), rates[i]) << area.toStdString() << " line " << lines[i];
    }
    TFgnTest t(QStringLiteral("440305"));
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("B"));
    TQvReportData* b = Form(t, d, "B0000");
    // The reminder is expected only for a real prepaid sum: half a cent brings none, nor does a
    // negative amount, while 1,000 + 234.50 is named as 1234.50.
    const struct {
        double Enterprise, Local;
        QStringList Expected;
    } cases[] = {
        {0.005, 0, {}},
        {1000, 234.5, {QStringLiteral("2:当前年度申报预缴企业所得税和地方所得税合计为：1234.50元，请确认预缴金额和预缴凭证一致以备税务机关查验核实。")}},
        {-100, 0, {}},
    };
    for (const auto& c : cases) {
        Set(b, {{18, c.Enterprise}, {19, c.Local}});
        EXPECT_EQ(CheckMessages(b), c.Expected) << c.Enterprise;
    }
}

TEST(FgnQuarterly, FourRecordsForTheFourQuartersWithTheirDatesAndNames)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004, QStringLiteral("C"));
    for (const char* code : {"A0A01", "B0B01"}) {
        const QString prefix = QLatin1String(code) == u"A0A01" ? QStringLiteral("AA1") : QStringLiteral("BB1");
        for (int q = 1; q <= 4; ++q) {
            TQvReportData* data = Form(t, d, code, q - 1);
            ASSERT_NE(data, nullptr) << code << q;
            EXPECT_EQ(data->Report->GetInteger(data, 0, 0), q);
            EXPECT_EQ(data->Name, QStringLiteral("%1　%2季度所得税申报表").arg(prefix, QuarterOrdinals()[q - 1]));
            // Quarter q begins in month 3q − 2, so the fourth begins in October; three months on
            // and one day back gives 31 December, without a table of month lengths.
            const QDate first(2004, 3 * q - 2, 1);
            EXPECT_EQ(data->Report->GetFloat(data, 0, 0), DateToSerial(first));
            EXPECT_EQ(data->Report->GetFloat(data, 0, 1), DateToSerial(first.addMonths(3).addDays(-1)));
            EXPECT_EQ(Filed(data, 0).value("SSSQ_Z"), first.addMonths(3).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
        }
    }
    // A quarter out of range is the first; a record after another report's is the first too.
    TQvReportData* third = Form(t, d, "B0B01", 2);
    // Setting the quarter also renames the record, so an out-of-range 7 changes both the number
    // and the caption to the first quarter.
    third->Report->SetInteger(third, 0, 0, 7);
    EXPECT_EQ(third->Report->GetInteger(third, 0, 0), 1);
    EXPECT_EQ(third->Name, QStringLiteral("BB1　第一季度所得税申报表"));
    // The A1500 record is put in between so that the new quarterly record follows one of another
    // report and has no quarter to continue from.
    t.Add(d, "A1500");
    TQvReportData* fifth = t.Add(d, "A0A01");
    EXPECT_EQ(fifth->Report->GetInteger(fifth, 0, 0), 1);
    // A stored quarter outside 1..4 takes the one after its predecessor's when loaded.
    TQvReportData* second = Form(t, d, "A0A01", 1);
    QByteArray block = Block(second);
    // The block begins with the quarter; clearing its first byte turns the stored 2 into 0. The
    // record before it in the list is the first quarter, so loading must arrive at 2 again.
    block[0] = 0;
    LoadBlock(second, block);
    EXPECT_EQ(second->Report->GetInteger(second, 0, 0), 2);
}

TEST(FgnQuarterly, TheQuarterlyCasesAndTheDefaultAmounts)
{
    DefaultVoucherCodes();
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"));
    TQvReportData* aa1 = Form(t, d, "A0A01");
    Set(aa1, {{2, 100000}, {3, 30000}, {4, 80000}, {16, 4000}});
    for (const int line : {5, 7, 9, 10, 12, 14, 15})
        EXPECT_EQ(Declared(aa1, line), 0) << "line " << line;
    EXPECT_EQ(Declared(aa1, 18), 4000);
    Set(aa1, {{2, 500000}, {3, 0}, {4, 0}, {6, 0.3}, {8, 0.15}, {11, 0.03}, {13, 0.03}, {16, 40000}, {17, 5000}});
    const QList<std::pair<int, double>> expected = {{5, 500000}, {7, 150000}, {9, 75000}, {10, 75000}, {12, 15000},
                                                    {14, 15000}, {15, 0},     {18, 115000}, {19, 20000}};
    for (const auto& [line, value] : expected)
        EXPECT_EQ(Declared(aa1, line), value) << "line " << line;
    TQvReportData* bb1 = Form(t, d, "B0B01", 3);
    Set(bb1, {{4, 850}, {6, 0.1}});
    EXPECT_EQ(Declared(bb1, 5), 1000);
    EXPECT_EQ(Declared(bb1, 7), 100);
    EXPECT_EQ(Filed(bb1, 1).value("PZZL_DM"), QStringLiteral("140")) << "BB1's voucher kind whatever the kind";
    EXPECT_EQ(Filed(aa1, 0).value("PZZL_DM"), QStringLiteral("124"));

    // The default amounts copy the book figures of lines 1 and 2 alone, on the grid.
    TF1Book book;
    aa1->Report->LoadBook(aa1, &book);
    for (int row = 11; row <= 14; ++row)
        book.SetNumberRC(row, 3, row * 100);
    // The leading `::` is needed: with `using namespace Fgn2004` in force, a plain `TCustomReport`
    // would be ambiguous between the global class and the one of the namespace. The casts go down
    // one level at a time and are not checked at run time.
    static_cast<Fgn2004::TCustomReport*>(static_cast<::TCustomReport*>(aa1->Report))->ApplyAllDefaultAmounts(aa1, &book);
    EXPECT_EQ(book.NumberRC(11, 4), 1100);
    EXPECT_EQ(book.NumberRC(12, 4), 1200);
    EXPECT_EQ(book.NumberRC(13, 4), 0);
    EXPECT_EQ(Declared(aa1, 1), 0) << "the block follows when the grid is read";
}

TEST(FgnMainFormA, ItsCellsTellTheirItemTheirNatureAndTheirHintInEitherView)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* a = Form(t, d, "A0000");
    auto* report = dynamic_cast<Fgn2004::TCustomReport*>(a->Report);
    ASSERT_NE(report, nullptr);
    // Takes the column before the row, the reverse of the book's `TextRC` and `NumberRC`. Only the
    // item, the nature and the hint text are returned; the other two outputs are ignored.
    const auto hint = [&](int col, int row) {
        QString item, nature, text, annotation, references;
        report->GetCellHint(a, col, row, item, nature, text, annotation, references);
        return QStringList{item, nature, text};
    };
    const QStringList line3 = hint(4, 13);
    EXPECT_EQ(line3.value(0), QStringLiteral("主营业务税金及附加"));
    EXPECT_EQ(line3.value(1), QStringLiteral("依法申报金额"));
    EXPECT_TRUE(line3.value(2).contains(QStringLiteral("营业税"))) << line3.value(2).toStdString();
    EXPECT_EQ(hint(5, 13), line3) << "the declared figure's merged cell";
    EXPECT_EQ(hint(6, 13).value(1), QStringLiteral("备注"));
    EXPECT_EQ(hint(3, 5).value(2), QStringLiteral("/n纳税年度的开始日期。外商投资企业以公历年度为纳税年度；年度中间开业或终止经营的，以实际经营期为纳税年度。"));
    // No book is loaded again here: the hints follow the declaration's status at the moment of the
    // call, so column 6 changes from the remark to the provisional figure and the remark is found
    // in column 8.
    d->Flags = QvStatusConfirmed;
    EXPECT_EQ(hint(6, 13).value(1), QStringLiteral("税务机关暂核数"));
    EXPECT_EQ(hint(8, 13).value(1), QStringLiteral("备注"));
}
