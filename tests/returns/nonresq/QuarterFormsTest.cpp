// The forms of the non-resident quarterly return: the committed templates are what the
// descriptions give, the computations of the actual-profit and the deemed-profit form, their
// message bodies, and the declaration stream with its quarter, names and remarks.
#include "F1Book.h"
#include "UnitLevyplanCommon.h"
#include "FormConformance.h"
#include "FormTemplate.h"
#include "QuarterFixture.h"
#include "TaxmlFiling.h"
#include "TestUtil.h"
#include "UnitFormReport.h"
#include "UnitReportEINFO.h"
#include "XmlUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Nonres;
using namespace QuarterTest;

namespace {

// A path that cannot be opened gives empty bytes instead of an error, so a template absent from
// the resources shows up in the caller as a mismatch with the generated JSON.
QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body a form writes, serialized without line breaks.
QString Body(TQvReportData* data, const QString& code)
{
    TXmlDocument doc = LoadTaxmlTemplate(QStringLiteral(":/nonres/XML/") + code, nullptr);
    xmlNode* body = FindXmlNode(doc.Root(), QStringLiteral("body"));
    // The report fills the body element of the loaded template in place. A non-zero answer is
    // recorded as a failure, but the text is still returned, so the caller's own checks run as
    // well.
    EXPECT_EQ(data->Report->WriteXml(data, body, 0), 0);
    // Each line break goes together with the blanks around it, so neighbouring elements touch and
    // an expected fragment can span several of them. Blanks inside a line stay.
    return QString::fromUtf8(doc.Serialize("UTF-8")).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*")));
}

}  // namespace

TEST(NonresQuarterForms, TemplatesAreWhatTheDescriptionsGive)
{
    for (const QString& code : {QStringLiteral("A0A01"), QStringLiteral("B0B01")}) {
        const auto form = LoadFormDescription(QStringLiteral(":/nonres/forms"), code);
        // This has to be an assertion that ends the test, because the description is dereferenced
        // in the next check.
        ASSERT_TRUE(form) << code.toStdString();
        EXPECT_EQ(Resource(QStringLiteral(":/nonres/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8())
            << "run formgen on src/returns/nonresq/forms";
    }
    // Every amount takes 8 bytes, the book column first and the declared one after it: 3 and 13
    // amounts make 128 bytes here, 6 and 26 make 256 for B0B01. The stream test below relies on
    // these offsets.
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("A0A01"))->BlockSize, 3 * 8 + 13 * 8);
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("B0B01"))->BlockSize, 6 * 8 + 26 * 8);
}

TEST(NonresQuarterForms, ActualProfitFormComputesTheTax)
{
    const struct {
        const char* Case;
        QList<std::pair<int, double>> Entries;  // line, declared amount or rate
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"the worked example", {{3, 10000}, {4, 2000}, {5, 1000}, {7, 0.25}, {9, 0.1}, {12, 500}},
         {{6, 7000}, {8, 1750}, {10, 700}, {11, 1050}, {13, 1200}}},
        {"losses above the profit", {{3, 1000}, {4, 1000}, {5, 500}, {7, 0.25}, {9, 0.1}}, {{6, 0}, {8, 0}, {10, 0}, {13, 0}}},
        {"half a cent rounds away from zero", {{3, 0.02}, {7, 0.25}}, {{6, 0.02}, {8, 0.01}}},
        {"the tax is the exact product rounded once to the cent", {{3, 10002.17}, {7, 0.25}, {9, 0.1175}},
         {{8, 2500.54}, {10, 1175.25}, {11, 1325.29}, {13, 1175.25}}},
        {"half a ten-thousandth is no half cent", {{3, 7810.34}, {9, 0.1175}}, {{10, 917.71}}},
        {"an actual rate above the legal one reduces nothing", {{3, 1000}, {7, 0.1}, {9, 0.25}}, {{8, 100}, {10, 250}, {11, 0}}},
        {"no rates yet", {{3, 1000}}, {{8, 0}, {10, 0}, {13, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // A new window for each case keeps the entries of one case out of the results of the next.
        TQuarterWindow w(QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(w.Get("A0A01", Declared, 7), 0) << "a new block has no rate";
        for (const auto& [line, value] : c.Entries)
            w.Set("A0A01", Declared, line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(w.Get("A0A01", Declared, line), value) << "line " << line;
    }
}

TEST(NonresQuarterForms, DeemedProfitFormComputesTheTax)
{
    const struct {
        const char* Case;
        QList<std::pair<int, double>> Entries;
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"by income", {{1, 100000}, {2, 0.15}, {20, 0.25}, {22, 0.2}, {25, 1000}},
         {{3, 15000}, {10, 100000}, {11, 15000}, {21, 3750}, {23, 3000}, {24, 750}, {26, 4000}}},
        {"by expenditure, cents rounded", {{13, 1000.03}, {14, 0.15}, {20, 0.25}}, {{15, 150}, {21, 37.5}}},
        {"each product rounded once to the cent", {{13, 7810.34}, {14, 0.1175}, {20, 0.25}, {22, 0.1175}},
         {{15, 917.71}, {21, 229.43}, {23, 107.83}}},
        {"by costs", {{17, 200000}, {18, 0.1}, {20, 0.25}, {22, 0.25}}, {{19, 20000}, {21, 5000}, {23, 5000}, {24, 0}}},
        {"a negative income is no taxable income", {{4, -500}, {5, 0.1}}, {{6, 0}, {11, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The window keeps the fixture's default method 1 even for the expenditure and cost cases.
        // Setting a figure through the report computes every section whatever the method; blanking
        // happens only by way of the book, as the last test shows.
        TQuarterWindow w(QStringLiteral("B"));
        for (const auto& [line, value] : c.Entries)
            w.Set("B0B01", Declared, line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(w.Get("B0B01", Declared, line), value) << "line " << line;
    }
    TQuarterWindow w(QStringLiteral("B"));
    w.Set("B0B01", Book, 1, 5000);
    w.Set("B0B01", Book, 7, 700);
    w.Set("B0B01", Book, 2, 99);
    EXPECT_DOUBLE_EQ(w.Get("B0B01", Book, 10), 5700) << "the book column totals too";
    EXPECT_DOUBLE_EQ(w.Get("B0B01", Book, 2), 0) << "line 2 has no book amount";
}

TEST(NonresQuarterForms, TheGridComputesWhatTheFormsStore)
{
    // The fixed seed repeats the same figures in every run, so a failure can be reproduced.
    QRandomGenerator random(20091231);
    TQuarterWindow w(QStringLiteral("C"), 4, 0);  // no deeming method: no section blanked
    for (const char* code : {"A0A01", "B0B01"}) {
        SCOPED_TRACE(code);
        ExpectGridComputesWhatTheReportStores(w.Data(code), random);
    }
}

TEST(NonresQuarterForms, BodiesCarryTheFormsFiguresAndRemarks)
{
    TQuarterWindow w(QStringLiteral("C"));
    w.Set("A0A01", Book, 1, 1234.5);
    w.Set("A0A01", Declared, 3, 10000);
    // The body shows this rate with two decimals, as 0.13, while the tax comes from the stored
    // 0.125: 10000 × 0.125 = 1250, not 1300.
    w.Set("A0A01", Declared, 7, 0.125);
    w.SetText("A0A01", Remarks, 2, QStringLiteral("含代购成本"));
    const QString a = Body(w.Data("A0A01"), QStringLiteral("A0A01"));
    for (const QString& part :
         {QStringLiteral("<body><yysr><zzje>1234.50</zzje><yfsbje>0.00</yfsbje></yysr><yycb>"),
          QStringLiteral("<kmbYqjdkse>0.00</kmbYqjdkse><kmbYqndkse>0.00</kmbYqndkse><ynssde>10000.00</ynssde><fdsl>0.13</fdsl>"
                         "<ynsdse>1250.00</ynsdse><sjzsl>0.00</sjzsl>"),
          QStringLiteral("<bndYyjsdse>0.00</bndYyjsdse><bzxx><sbbHh>2</sbbHh><beizhu>含代购成本</beizhu></bzxx></body>")})
        EXPECT_TRUE(a.contains(part)) << part.toStdString() << "\n" << a.toStdString();
    EXPECT_EQ(a.count(QStringLiteral("<bzxx>")), 1) << "only the lines with a remark";

    w.SetText("B0B01", Names, 4, QStringLiteral("设计劳务"));
    EXPECT_EQ(w.Data("B0B01")->Report->GetText(w.Data("B0B01"), Names, 4), QStringLiteral("设计劳务"));
    w.Set("B0B01", Declared, 4, 15000);
    w.Set("B0B01", Declared, 5, 0.15);
    w.SetText("B0B01", Remarks, 26, QStringLiteral("含一季度"));
    const QString b = Body(w.Data("B0B01"), QStringLiteral("B0B01"));
    // Fragments that join a closing tag to the next opening tag also fix the order of the
    // sections. The rate on this form is written with four decimals, and 15000 × 0.15 gives the
    // 2250.00.
    for (const QString& part :
         {QStringLiteral("<srxm><xh>2</xh><xmdm/><xmmc>设计劳务</xmmc><sre><zzje>0.00</zzje><yfsbje>15000.00</yfsbje></sre>"
                         "<swjgHdlrl>0.1500</swjgHdlrl><ynssde>2250.00</ynssde></srxm>"),
          QStringLiteral("</ynssdeAsrze><ynssdeAjfzc><jfzcze>"), QStringLiteral("</ynssdeAjfzc><ynssdeAcbfy><cbfyze>"),
          QStringLiteral("</ynssdeAcbfy><ynsdseJs><sysl>0.0000</sysl>"),
          QStringLiteral("</ynsdseJs><yjsdseJs><bjdqYyjsdse>0.00</bjdqYyjsdse><bndYyjsdse>0.00</bndYyjsdse></yjsdseJs>"
                         "<bzxx><sbbHh>26</sbbHh><beizhu>含一季度</beizhu></bzxx></body>")})
        EXPECT_TRUE(b.contains(part)) << part.toStdString() << "\n" << b.toStdString();
}

TEST(NonresQuarterForms, StreamKeepsTheQuarterFiguresNamesAndRemarks)
{
    TQuarterWindow w(QStringLiteral("C"), 3);
    w.Set("A0A01", Book, 3, 800.25);
    w.Set("A0A01", Declared, 9, 0.1);
    w.SetText("A0A01", Remarks, 13, QStringLiteral("备注十三"));
    w.SetText("B0B01", Names, 1, QStringLiteral("承包工程"));
    w.SetText("B0B01", Remarks, 1, QStringLiteral("一号"));
    w.Set("B0B01", Declared, 2, 0.15);
    const QByteArray bytes = w.Stream();
    EXPECT_EQ(static_cast<std::uint8_t>(bytes.at(14)), 3) << "the quarter in the header byte after the year";

    // Only the year and the kind are given here, so the quarter checked below can come from
    // nowhere but the loaded bytes.
    TNonresDeclaration e(2009, QvStatusUndeclared, QuarterKind());
    e.Load(bytes);
    EXPECT_EQ(e.Info()->Reserved, 3) << "the quarter is kept on loading";
    EXPECT_EQ(e.Codes(), (QStringList{QStringLiteral("EINFO"), QStringLiteral("A0A01"), QStringLiteral("B0B01")}));
    TQvReportData* a = e.Kind->FindReportData(&e.Decl, e.Table().IdOf(QStringLiteral("A0A01")));
    TQvReportData* b = e.Kind->FindReportData(&e.Decl, e.Table().IdOf(QStringLiteral("B0B01")));
    EXPECT_DOUBLE_EQ(a->Report->GetFloat(a, Book, 3), 800.25);
    EXPECT_DOUBLE_EQ(a->Report->GetFloat(a, Declared, 9), 0.1);
    EXPECT_EQ(a->Report->GetText(a, Remarks, 13), QStringLiteral("备注十三"));
    EXPECT_EQ(b->Report->GetText(b, Names, 1), QStringLiteral("承包工程"));
    EXPECT_EQ(b->Report->GetText(b, Remarks, 1), QStringLiteral("一号"));
    // Comparing the whole stream also covers the fields that no getter above reads.
    EXPECT_EQ(e.Stream(), bytes) << "written back byte for byte";

    // The blocks as stored: A0A01's third book amount at byte 16, then B0B01's names after its
    // 256 bytes; the cover ends with the area code right after the local-tax byte.
    const QByteArray aBlock = StreamBlockOf(bytes, QuarterReportIdBase + rqA0A01);
    EXPECT_EQ(qFromLittleEndian<qint64>(aBlock.constData() + 16), 8002500);
    const QByteArray bBlock = StreamBlockOf(bytes, QuarterReportIdBase + rqB0B01);
    // The name is preceded by its length in bytes, not characters: four characters of two bytes
    // each make 8, and with the two length bytes that is the 10 compared.
    EXPECT_EQ(bBlock.mid(256, 10), QByteArray::fromHex("0800b3d0b0fcb9a4b3cc")) << "the first name in GBK";
    QByteArray annual;
    QBuffer out(&annual);
    out.open(QIODevice::WriteOnly);
    // The expected size comes from writing the same cover data in the annual layout, so the
    // lengths of its texts cancel out and only the two flags make the difference.
    WriteCoverBlock(*w.Info(), &out);
    EXPECT_EQ(StreamBlockOf(bytes, QuarterReportIdBase).size(), annual.size() - 2) << "no office and consolidated flags";
}

TEST(NonresQuarterForms, DeemedFormBlanksTheOtherMethodsSections)
{
    const struct {
        int Method;
        QStringList Locked;
        QStringList Open;
    } cases[] = {
        {1, {"E19", "F20", "G22", "E23", "F25", "G26"}, {"C8", "F8", "F9", "G8", "F27"}},
        {2, {"C8", "F9", "E19", "G22"}, {"E23", "F24", "F25", "F27"}},
        {3, {"C14", "F15", "G18", "F23", "G26"}, {"E19", "F20", "F21", "F32"}},
        {0, {}, {"C8", "E19", "F23"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method);
        TQuarterWindow w(QStringLiteral("B"), 4, c.Method);
        w.Set("B0B01", Declared, 17, 900);  // the converted income of the cost method, F24
        TQvReportData* b = w.Data("B0B01");
        TF1Book book;
        // The figure must be set before this call, since the book is filled from the report's data
        // and the protection is then read from the book.
        b->Report->LoadBook(b, &book);
        const auto locked = [&](const QString& name) {
            // The point holds the column in x and the row in y, while the selection takes the row
            // first. The format read next is that of the selected cell, so each query moves the
            // book's selection.
            const QPoint at = ParseShortCellName(name);
            book.SetSelection(at.y(), at.x(), at.y(), at.x());
            return book.GetCellFormat().ProtectionLocked();
        };
        for (const QString& name : c.Locked)
            EXPECT_TRUE(locked(name)) << name.toStdString();
        for (const QString& name : c.Open)
            EXPECT_FALSE(locked(name)) << name.toStdString();
        // What a blanked section held is 0 once the book is read back.
        b->Report->ReadBook(b, &book);
        EXPECT_DOUBLE_EQ(w.Get("B0B01", Declared, 17), c.Method == 2 || c.Method == 0 ? 900 : 0);
    }
}
