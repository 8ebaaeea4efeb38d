// The forms of the non-resident return: the committed templates are what the descriptions give,
// and the B-class return computes the tax by each deeming method, keeps its names and remarks,
// and blanks and locks the sections of the methods it does not use.
#include "F1Book.h"
#include "FormTemplate.h"
#include "FormConformance.h"
#include "NonresWindow.h"
#include "ReportChecks.h"
#include "TaxmlFiling.h"
#include "TestUtil.h"
#include "UnitFormReport.h"
#include "UnitReportA0200.h"
#include "UnitReportB0000.h"
#include "UnitReportEINFO.h"
#include "XmlUtils.h"

#include <QtEndian>
#include <libxml/tree.h>

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Nonres;

namespace {

// An unreadable path gives an empty array, so a template absent from the resources fails the
// comparison with the generated JSON instead of stopping the run.
QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Kinds of GetFloat and GetText on B0000.
constexpr int Names = 0;
// Book and Declared pick amount columns, while Names and Remarks pick texts; A0000 uses the same
// 1, 2 and 3 for book amounts, declared amounts and remarks.
constexpr int Book = 1;
constexpr int Declared = 2;
constexpr int Remarks = 3;

// A B-class declaration with a chosen deeming method: 1 by income, 2 by costs, 3 by expenditure,
// and 0 for none, which leaves all sections open.
struct TBDeclaration : TNonresDeclaration {
    explicit TBDeclaration(int method = 1)
    {
        // The class and the method go into the record before TaxpayerChanged, because the reports
        // a declaration holds depend on them: B0000 has to exist by the time B() looks for it.
        Info()->CollectionType = QStringLiteral("B");
        Info()->BCollectKind = static_cast<std::uint8_t>(method);
        Kind->TaxpayerChanged(&Decl);
    }
    // Looks the data up anew at each call. Set and Get dereference the result unchecked, so a
    // declaration without B0000 must not reach them.
    TQvReportData* B() { return Kind->FindReportData(&Decl, ReportIdOfIndex(riB0000)); }
    void Set(int line, double value, int kind = Declared) { B()->Report->SetFloat(B(), kind, line, value); }
    double Get(int line, int kind = Declared) { return B()->Report->GetFloat(B(), kind, line); }
};

// An A-class declaration: the main form, its detail schedule and the loss carry-forward.
struct TADeclaration : TNonresDeclaration {
    // The year decides which years the loss table covers: 2009 gives rows for 2004 to 2009, and
    // the amounts expected in the loss tests rest on that.
    explicit TADeclaration(int year = 2009) : TNonresDeclaration(year)
    {
        Info()->CollectionType = QStringLiteral("A");
        Kind->TaxpayerChanged(&Decl);  // the taxpayer's fields, as a new declaration takes them
    }
    TQvReportData* Data(int index) { return Kind->FindReportData(&Decl, ReportIdOfIndex(index)); }
    TQvReportData* A() { return Data(riA0000); }
    TQvReportData* Detail() { return Data(riA0100); }
    // An edit window on the declaration, its grid typed into as the user does.
    void Open() { OpenTestWindow(*this); }
    // Needs Open() first and the wanted report activated, since the text goes into the grid on
    // show. The result is false when the cell refuses typing, which the tests of locked cells rely
    // on.
    bool Type(int row, int col, const QString& text) { return TypeIntoGrid(*this, row, col, text); }
    // The main form alone: without the schedules that feed its lines 1 to 6 and 12.
    void MainFormAlone()
    {
        Kind->RemoveReportData(&Decl, ReportIdOfIndex(riA0100));
        Kind->RemoveReportData(&Decl, ReportIdOfIndex(riA0200));
    }
    void Set(TQvReportData* data, int kind, int line, double value) { data->Report->SetFloat(data, kind, line, value); }
    // The order is kind, then line. The kind is the column: 1 for book and 2 for declared amounts
    // on A0000 and A0100, and the form column on A0200.
    double Get(TQvReportData* data, int kind, int line) { return data->Report->GetFloat(data, kind, line); }
    // The texts of the errors (and the other messages) a report's checks give.
    QStringList Messages(TQvReportData* data, std::uint8_t kind = QvMsgError)
    {
        TReportExInfoList list;
        // CheckReport appends errors, hints and operation hints to one list; the loop keeps those
        // of the wanted kind in the order given, so tests can compare by position.
        data->Report->CheckReport(data, &list);
        QStringList texts;
        for (TReportExInfo* info : list)
            if (info->Kind == kind)
                texts.append(info->Text);
        // The texts have been copied into the string list by now, so the entries can be released
        // before returning.
        ClearReportExInfoList(&list);
        return texts;
    }
    // The A-class message body as the filing writes it, serialized.
    QString ABody()
    {
        // The body node belongs to the document, so filling it changes the document, and
        // serializing the whole document afterwards shows the filled body.
        TXmlDocument doc = LoadTaxmlTemplate(QStringLiteral(":/nonres/XML/A0000"), nullptr);
        xmlNode* body = FindXmlNode(reinterpret_cast<xmlNode*>(doc.Root()), QStringLiteral("body"));
        // The filler knows reports by their codes, and this callback turns a code into the id
        // under which the declaration holds the data.
        FillTaxmlBody(Kind, &Decl, body, [](const QString& code) {
            return Nonres::CodeTable().IdOf(code);
        });
        return QString::fromUtf8(doc.Serialize("UTF-8"));
    }
};

}  // namespace

TEST(NonresForms, TemplatesAreWhatTheDescriptionsGive)
{
    const QStringList names = QDir(QStringLiteral(":/nonres/forms")).entryList({QStringLiteral("*.form")});
    // Without this check an empty resource folder would pass, as the loop below would compare
    // nothing.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        // Cuts the five characters of ".form", so "A0100.form" gives the code A0100 that also
        // names the JSON template.
        const QString code = name.chopped(5);
        const auto form = LoadFormDescription(QStringLiteral(":/nonres/forms"), code);
        ASSERT_TRUE(form) << code.toStdString();
        // Compared byte for byte, so a template edited by hand, or a description changed without
        // running formgen, fails here.
        EXPECT_EQ(Resource(QStringLiteral(":/nonres/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8())
            << "run formgen on src/returns/nonres/forms";
    }
    // The A-class message holds each A-class form's body as formgen writes it.
    const QString message = QString::fromUtf8(Resource(QStringLiteral(":/nonres/XML/A0000")));
    for (const char* code : {"A0000", "A0100", "A0200"})
        EXPECT_TRUE(message.contains(FormXmlBody(*LoadFormDescription(QStringLiteral(":/nonres/forms"), QString::fromLatin1(code)), 3)))
            << code;
    // These sizes are the offsets at which the texts start in the stream tests: 512 for B0000, 88
    // + 184 = 272 for A0000 and 96 * 8 = 768 for A0100. A line added to a form moves them.
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("B0000"))->BlockSize, 512);
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("A0000"))->BlockSize, 11 * 8 + 23 * 8);
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("A0100"))->BlockSize, 96 * 8);
}

TEST(NonresForms, EachDeemingMethodComputesTheTax)
{
    const struct {
        const char* Case;
        int Method;
        QList<std::pair<int, double>> Entries;  // line, declared amount or rate
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"by income", 1, {{1, 100000}, {2, 0.15}}, {{3, 15000}, {11, 15000}, {37, 3750}, {39, 0}, {40, 3750}, {42, 0}}},
        {"three projects, cents rounded half away from zero", 1, {{1, 333.33}, {2, 0.1}, {4, 100.5}, {5, 0.05}, {7, 1000}, {8, 0.2}},
         {{3, 33.33}, {6, 5.03}, {9, 200}, {10, 1433.83}, {11, 238.36}, {37, 59.59}}},
        {"a loss is no taxable income", 1, {{1, -100}, {2, 0.1}}, {{3, 0}, {11, 0}, {37, 0}}},
        {"by costs", 2, {{33, 200000}, {34, 0.1}, {38, 0.2}, {41, 1000}}, {{35, 20000}, {37, 5000}, {39, 4000}, {40, 1000}, {42, 3000}}},
        {"by expenditure, prepaid more than due", 3, {{29, 80000}, {30, 0.15}, {38, 0.25}, {41, 5000}},
         {{31, 12000}, {37, 3000}, {39, 3000}, {40, 0}, {42, -2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // A new declaration for each case, so no amount of an earlier case enters the sums.
        TBDeclaration d(c.Method);
        ASSERT_NE(d.B(), nullptr);
        EXPECT_DOUBLE_EQ(d.Get(36), 0.25) << "the legal rate of a new block";
        for (const auto& [line, value] : c.Entries)
            d.Set(line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Get(line), value) << "line " << line;
    }
    TBDeclaration d;
    d.Set(1, 5000, Book);
    d.Set(4, 700, Book);
    EXPECT_DOUBLE_EQ(d.Get(10, Book), 5700) << "the book column totals too";
}

TEST(NonresForms, NamesAndRemarksTravelWithTheBlock)
{
    TBDeclaration d;
    TQvReportData* b = d.B();
    b->Report->SetText(b, Names, 1, QStringLiteral("承包工程"));
    b->Report->SetText(b, Names, 27, QStringLiteral("会议费"));
    b->Report->SetText(b, Remarks, 42, QStringLiteral("已预缴两次"));
    b->Report->SetText(b, Remarks, 43, QStringLiteral("no line 43"));
    d.Set(1, 1234.5);
    EXPECT_EQ(b->Report->GetText(b, Names, 2), QString()) << "line 2 has no name";
    const QByteArray bytes = d.Stream();

    // Built without a collection class: the class comes from the stream, and B0000 can be found
    // only because loading sets up the reports from it.
    TNonresDeclaration e;
    e.Load(bytes);
    TQvReportData* loaded = e.Kind->FindReportData(&e.Decl, ReportIdOfIndex(riB0000));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Report->GetText(loaded, Names, 1), QStringLiteral("承包工程"));
    EXPECT_EQ(loaded->Report->GetText(loaded, Names, 27), QStringLiteral("会议费"));
    EXPECT_EQ(loaded->Report->GetText(loaded, Remarks, 42), QStringLiteral("已预缴两次"));
    EXPECT_DOUBLE_EQ(loaded->Report->GetFloat(loaded, Declared, 1), 1234.5);
    // Writing the loaded declaration again also covers the fields that no getter above has read.
    EXPECT_EQ(e.Stream(), bytes) << "written back byte for byte";
    // The block: 512 bytes of amounts and rates, then 48 texts of 2-byte length and GBK bytes.
    const QByteArray block = StreamBlockOf(bytes, ReportIdOfIndex(riB0000));
    // The amounts of B0000 are little-endian doubles of 8 bytes. Offset 496 is 62 * 8, the last
    // but one of the 64 places in the 512 bytes, so the rate does not stand at the place its line
    // number suggests.
    EXPECT_EQ(block.mid(496, 8), QByteArray::fromHex("000000000000d03f")) << "the rate of line 20, 0.25";
    // 0800 is the little-endian length 8, counted in bytes and not characters: four Chinese
    // characters take two GBK bytes each.
    EXPECT_EQ(block.mid(512, 10), QByteArray::fromHex("0800b3d0b0fcb9a4b3cc")) << "the first name in GBK";
}

TEST(NonresForms, TheSectionsOfTheOtherMethodsAreBlankedAndLocked)
{
    // Cells are named as on the sheet. Locked lists samples from the sections the method does not
    // use, Open samples from its own section and from cells that stay open under all three
    // methods, such as F45.
    const struct {
        int Method;
        QStringList Locked;
        QStringList Open;
    } cases[] = {
        {1, {"E19", "F37", "B33", "F41", "G42"}, {"C8", "F8", "F9", "G8", "F45"}},
        {2, {"C8", "F9", "E19", "G38"}, {"E39", "F40", "F41", "F45"}},
        {3, {"C8", "F15", "E39", "F41"}, {"E19", "F36", "F37", "B33", "F45"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method);
        TBDeclaration d(c.Method);
        // Set under all three methods on purpose: method 2 must keep the 900, and the other two
        // must lose it on the way through the book.
        d.Set(33, 900);  // the converted income of the cost method, F40
        TF1Book book;
        // Blanking and locking happen while the book is filled from the data, so the cells are
        // examined after this call.
        d.B()->Report->LoadBook(d.B(), &book);
        const auto locked = [&](const QString& name) {
            const QPoint at = ParseShortCellName(name);
            // The format is read from the selection, so a single cell is selected first. The
            // parsed point has the column in x and the row in y, hence y before x here.
            book.SetSelection(at.y(), at.x(), at.y(), at.x());
            return book.GetCellFormat().ProtectionLocked();
        };
        for (const QString& name : c.Locked)
            EXPECT_TRUE(locked(name)) << name.toStdString();
        for (const QString& name : c.Open)
            EXPECT_FALSE(locked(name)) << name.toStdString();
        // What a blanked section held is 0 once the book is read back.
        d.B()->Report->ReadBook(d.B(), &book);
        EXPECT_DOUBLE_EQ(d.Get(33), c.Method == 2 ? 900 : 0);
    }
}

TEST(NonresForms, TheAClassReturnComputesTheTax)
{
    const struct {
        const char* Case;
        QList<std::pair<int, double>> Declared;  // line, declared amount or rate
        // The rounding goes in two steps: 10002.17 * 0.1175 = 1175.254975 is first held as
        // 1175.2550 and then gives 1175.26, where a single rounding would give 1175.25. Likewise
        // 917.71495 becomes 917.7150 and then 917.72.
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"the legal rate", {{1, 1000}}, {{7, 1000}, {10, 1000}, {13, 1000}, {15, 250}, {17, 0}, {18, 250}, {20, 0}, {23, 0}}},
        {"cents rounded half away from zero", {{1, 0.02}, {16, 0.25}}, {{13, 0.02}, {15, 0.01}, {17, 0.01}, {18, 0}}},
        {"the tax held to four decimals, then rounded to the cent", {{11, 10002.17}, {16, 0.1175}},
         {{17, 1175.26}, {15, 2500.54}, {18, 1325.28}}},
        {"a product of half a ten-thousandth held to four decimals", {{11, 7810.34}, {16, 0.1175}}, {{17, 917.72}}},
        {"a loss is no taxable income", {{1, 100}, {2, 600}, {11, 50}}, {{7, -500}, {10, -500}, {13, 0}, {15, 0}}},
        {"the whole chain", {{1, 5000}, {2, 1000}, {3, 100}, {4, 200}, {5, 300}, {6, 400}, {8, 50}, {9, 50}, {11, 20}, {12, 1000},
                             {16, 0.1}, {19, 30}, {21, 100}, {22, -10}},
         {{7, 3000}, {10, 3000}, {13, 2020}, {15, 505}, {17, 202}, {18, 303}, {20, 232}, {23, 122}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TADeclaration d;
        ASSERT_NE(d.A(), nullptr);
        d.MainFormAlone();
        EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 14), 0.25) << "the legal rate of a new block";
        for (const auto& [line, value] : c.Declared)
            d.Set(d.A(), 2, line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, line), value) << "line " << line;
    }
    TADeclaration d;
    d.Set(d.A(), 1, 1, 800);
    d.Set(d.A(), 1, 9, 300);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 1, 10), 500) << "the book column computes lines 7 and 10 too";
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 1, 12), 0) << "lines 12 to 23 have no book amount";
}

TEST(NonresForms, TheGridComputesWhatTheFormsStore)
{
    // A fixed seed, so a failure comes back with the same amounts on the next run.
    QRandomGenerator random(20091231);
    TADeclaration a;
    for (TQvReportData* data : {a.A(), a.Detail()}) {
        SCOPED_TRACE(data->Name.toStdString());
        // Compares two computations of the same form, the formulas in the grid and the code that
        // stores the data, so a formula changed on one side alone fails here.
        ExpectGridComputesWhatTheReportStores(data, random);
    }
    TBDeclaration b(0);  // no deeming method: no section blanked
    ExpectGridComputesWhatTheReportStores(b.B(), random);
}

TEST(NonresForms, TheAClassChecks)
{
    // Fragments that tell the messages apart: the legal tax not matching the real tax plus the
    // reduction, an offset despite a loss, an offset above the profit, and a negative amount.
    const QString rate = QStringLiteral("应纳企业所得税额的依法申报金额为");
    const QString lossWithoutProfit = QStringLiteral("小于0时，按规定可弥补的以前年度亏损额应为0");
    const QString lossAboveProfit = QStringLiteral("不得超过利润（亏损）总额的依法申报金额");
    const QString foreign = QStringLiteral("不得为负数");
    const struct {
        const char* Case;
        QList<std::pair<int, double>> Declared;
        QStringList Errors;  // a part of each error's text, in order
    } cases[] = {
        {"a loss with no offset", {{2, 500}}, {}},
        {"an offset without profit", {{2, 500}, {12, 0.01}}, {lossWithoutProfit}},
        {"an offset within the tolerance", {{1, 1000}, {12, 1000.004}}, {}},
        {"an offset above the profit", {{1, 1000}, {12, 1000.01}}, {lossAboveProfit}},
        {"a real rate above the legal one", {{1, 1000}, {16, 0.3}}, {rate}},
        {"a negative foreign tax", {{19, -1}}, {foreign}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TADeclaration d;
        d.MainFormAlone();
        for (const auto& [line, value] : c.Declared)
            d.Set(d.A(), 2, line, value);
        const QStringList errors = d.Messages(d.A());
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(errors.size(), c.Errors.size()) << errors.join(u'\n').toStdString();
        for (int i = 0; i < errors.size(); ++i)
            EXPECT_TRUE(errors[i].contains(c.Errors[i])) << errors[i].toStdString();
    }
    TADeclaration d;
    d.Set(d.A(), 2, 1, 1000);
    d.Set(d.A(), 2, 16, 0.3);
    // The legal tax is 1000 * 0.25 = 250 and the real one 1000 * 0.3 = 300. The reduction reads
    // 0.00 and not -50, so the two sides differ and the check speaks. value(0) gives an empty text
    // if there is no error, so the comparison fails instead of running out of range.
    EXPECT_EQ(d.Messages(d.A()).value(0),
              QStringLiteral("应纳企业所得税额的依法申报金额为250.00，应等于（实际应纳企业所得税额的依法申报金额300.00+"
                             "减（免）企业所得税额的依法申报金额0.00之和300.00。"));
}

TEST(NonresForms, TheDetailScheduleTotalsFeedsTheMainFormAndChecksItsDetails)
{
    TADeclaration d;
    TQvReportData* s = d.Detail();
    ASSERT_NE(s, nullptr);
    d.Set(s, 1, 3, 1000);
    d.Set(s, 1, 7, 200);
    d.Set(s, 2, 8, 50);
    d.Set(s, 2, 10, 300);
    d.Set(s, 1, 14, 100);
    d.Set(s, 2, 30, 70);
    d.Set(s, 2, 46, 5);
    EXPECT_DOUBLE_EQ(d.Get(s, 1, 6), 200) << "line 7 updates line 6 and line 1 at once";
    EXPECT_DOUBLE_EQ(d.Get(s, 1, 1), 1200);
    EXPECT_DOUBLE_EQ(d.Get(s, 2, 13), 75);
    // What the main form takes: lines 1, 9, 14, 30 and 46 as its lines 1, 2, 4, 5 and 6.
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 1, 1), 1200);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 1), 50);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 2), 300);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 1, 4), 100);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 5), 70);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 6), 5);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 7), 50 - 300 - 70 - 5);

    // The details, Count lines from First on with the amount Each, are held against their total.
    // Four times 25.001 is 100.004 against 100 and passes, while four times 25.0025 is 100.01 and
    // does not. The declared cases have 72 against 70 and 6 against 5.
    const struct {
        const char* Case;
        int Kind, First, Count;
        double Each;
        int Errors;
    } cases[] = {
        {"book details within the tolerance", 1, 15, 4, 25.001, 0},
        {"book details above the total", 1, 15, 4, 25.0025, 1},
        {"declared administrative details above", 2, 31, 2, 36, 1},
        {"declared financial details above", 2, 47, 2, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TADeclaration e;
        e.Set(e.Detail(), 1, 14, 100);
        e.Set(e.Detail(), 2, 30, 70);
        e.Set(e.Detail(), 2, 46, 5);
        for (int line = c.First; line < c.First + c.Count; ++line)
            e.Set(e.Detail(), c.Kind, line, c.Each);
        EXPECT_EQ(e.Messages(e.Detail()).size(), c.Errors) << e.Messages(e.Detail()).join(u'\n').toStdString();
    }
    TNonresDeclaration b;
    b.Info()->CollectionType = QStringLiteral("B");
    // Applying the report set is enough to choose the reports by collection class; no taxpayer
    // data is needed for this check.
    b.Kind->ApplyReportSet(&b.Decl);
    EXPECT_EQ(b.Kind->FindReportData(&b.Decl, ReportIdOfIndex(riA0100)), nullptr) << "a B-class return has no detail schedule";
}

TEST(NonresForms, RemarksAndItemNamesTravelAndReachTheMessage)
{
    TADeclaration d;
    TQvReportData* a = d.A();
    TQvReportData* s = d.Detail();
    a->Report->SetText(a, 3, 1, QStringLiteral("含出口收入"));
    // Text shaped like a cell name, to prove that the message filler does not take a remark for a
    // reference and put a cell's value in its place.
    a->Report->SetText(a, 3, 23, QStringLiteral("E12"));
    a->Report->SetText(a, 3, 24, QStringLiteral("no line 24"));
    // The item name is written as kind 3 here and read back as kind 0 after the reload; both reach
    // the same name on A0100.
    s->Report->SetText(s, 3, 7, QStringLiteral("租金收入"));
    d.Set(s, 1, 7, 1234.5);
    d.Set(s, 2, 7, 1234.5);
    const QByteArray bytes = d.Stream();
    // A0000: 88 + 184 bytes of amounts, then 23 remarks of 2-byte length and GBK bytes.
    const QByteArray block = StreamBlockOf(bytes, ReportIdOfIndex(riA0000));
    ASSERT_EQ(block.size(), 272 + 23 * 2 + 10 + 3);
    EXPECT_EQ(block.mid(88 + 13 * 8, 8), QByteArray::fromHex("c409000000000000")) << "the rate of line 14, 0.25";
    EXPECT_EQ(block.mid(272, 12), QByteArray::fromHex("0a00baacb3f6bfdacad5c8eb")) << "the first remark in GBK";
    // After the 768 bytes of amounts come two names: one with its length and 8 GBK bytes, and an
    // empty one that is just its length.
    EXPECT_EQ(StreamBlockOf(bytes, ReportIdOfIndex(riA0100)).size(), 768 + 2 + 8 + 2);

    TNonresDeclaration e;
    e.Load(bytes);
    EXPECT_EQ(e.Stream(), bytes) << "written back byte for byte";
    TQvReportData* loaded = e.Kind->FindReportData(&e.Decl, ReportIdOfIndex(riA0100));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Report->GetText(loaded, 0, 7), QStringLiteral("租金收入")) << "the name left of the amounts";
    EXPECT_EQ(loaded->Report->GetText(loaded, 0, 9), QString());

    const QString body = d.ABody();
    EXPECT_TRUE(body.contains(QStringLiteral("<yysr><zzje>1234.50</zzje><yfsbje>1234.50</yfsbje></yysr>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("<fdsl>0.25</fdsl>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<bzxx><sbbHh>1</sbbHh><beizhu>含出口收入</beizhu></bzxx>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<bzxx><sbbHh>23</sbbHh><beizhu>E12</beizhu></bzxx>")))
        << "a remark that reads like a cell name stays a remark";
    EXPECT_EQ(body.count(QStringLiteral("<bzxx>")), 2) << "only lines with a remark";
    EXPECT_TRUE(body.contains(QStringLiteral("<qtywsrMx><qtywsrMc>租金收入</qtywsrMc><qtywsrJe><zzje>1234.50</zzje>"
                                             "<yfsbje>1234.50</yfsbje></qtywsrJe></qtywsrMx>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<qtywsrMx><qtywsrMc/><qtywsrJe><zzje>0.00</zzje>")))
        << "an item without a name gives an empty name";
    EXPECT_FALSE(body.contains(QStringLiteral(" id=\""))) << "the report elements lose their attributes";
}

TEST(NonresForms, TheMainFormShowsItsHeaderAndTakesWhatIsTyped)
{
    TADeclaration d;
    // Area, amount and remark are set before the window opens, so what the grid shows below must
    // come from the stored data.
    d.Info()->InvestorArea = QStringLiteral("840");
    TQvReportData* a = d.A();
    d.Set(a, 2, 21, 99.5);
    a->Report->SetText(a, 3, 5, QStringLiteral("备注五"));
    d.Open();
    d.Kind->ActivateReport(a);
    TF1Book& book = *d.Decl.EditWindow->GetReportBook();
    EXPECT_EQ(book.TextRC(5, 3), QStringLiteral("310101234567890"));
    EXPECT_EQ(book.TextRC(6, 3), QStringLiteral("测试外国公司"));
    EXPECT_TRUE(book.TextRC(6, 6).startsWith(QStringLiteral("840 "))) << book.TextRC(6, 6).toStdString();
    EXPECT_DOUBLE_EQ(book.NumberRC(28, 5), 99.5);
    EXPECT_EQ(book.TextRC(12, 6), QStringLiteral("备注五")) << "the remarks stand right after the amounts";
    EXPECT_TRUE(d.Type(10, 5, QStringLiteral("400")));  // line 3
    EXPECT_TRUE(d.Type(30, 6, QStringLiteral("最后一行")));
    EXPECT_DOUBLE_EQ(d.Get(a, 2, 3), 400);
    EXPECT_DOUBLE_EQ(d.Get(a, 2, 10), -400) << "the taxes lower the profit";
    EXPECT_EQ(a->Report->GetText(a, 3, 23), QStringLiteral("最后一行"));

    // What the detail schedule and the loss schedule hand in is shown, and refuses typing.
    d.Set(d.Detail(), 2, 3, 5000);
    d.Kind->ActivateReport(a);
    for (const auto& [line, col] : {std::pair(1, 4), std::pair(1, 5), std::pair(2, 4), std::pair(2, 5), std::pair(4, 4),
                                    std::pair(4, 5), std::pair(5, 4), std::pair(5, 5), std::pair(6, 4), std::pair(6, 5),
                                    std::pair(12, 5)}) {
        SCOPED_TRACE(line);
        // The amount on show is remembered before typing, so that a refused entry can be seen to
        // change neither the grid nor the stored amount.
        const double shown = book.NumberRC(line + 7, col);
        EXPECT_FALSE(d.Type(line + 7, col, QStringLiteral("777")));
        EXPECT_DOUBLE_EQ(book.NumberRC(line + 7, col), shown);
        EXPECT_DOUBLE_EQ(d.Get(a, col - 3, line), shown);
    }
    EXPECT_DOUBLE_EQ(d.Get(a, 2, 1), 5000);
    EXPECT_DOUBLE_EQ(book.NumberRC(8, 5), 5000);
    EXPECT_DOUBLE_EQ(d.Get(a, 2, 3), 400) << "the typed line stays";
}

TEST(NonresCover, TheBlockKeepsTheRecordAndOlderBlocksTakeTheTaxpayersArea)
{
    TNonresDeclaration d;
    // A reference into the declaration, so what is set here also goes into the stream written near
    // the end of the test.
    TDeclareInfoRec& info = *d.Info();
    info.CollectionType = QStringLiteral("C");
    info.RegisterType = QStringLiteral("310");
    info.InvestorArea = QStringLiteral("840");
    info.Address = QStringLiteral("上海市");
    info.BankAccount = QStringLiteral("某银行 123");
    info.Employees = 12;
    info.ForeignEmployees = 3;
    info.BCollectKind = 3;
    info.StatementsKind = 2;
    info.ReportDate = 40000;
    info.RegCapital = 1.5e6;
    info.RepOffice = 1;
    info.AreaCode = QStringLiteral("440300");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteCoverBlock(info, &out);
    const QByteArray block = out.data();
    // The block starts with the 15 characters of the taxpayer id, followed directly by the
    // collection class.
    EXPECT_EQ(block.left(16), QByteArray("310101234567890C"));
    // The last 22 bytes are the area code of 6, a length byte of 15 and the id once more. The cuts
    // below are counted from this end.
    EXPECT_EQ(block.right(6 + 16), QByteArray("440300") + '\x0f' + "310101234567890");

    TDeclareInfoRec back;
    ReadCoverBlock(back, block, QStringLiteral("310000"));
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    WriteCoverBlock(back, &again);
    EXPECT_EQ(again.data(), block) << "read and written back byte for byte";
    EXPECT_EQ(back.InvestorArea, QStringLiteral("840"));
    EXPECT_DOUBLE_EQ(back.ReportDate, 40000);
    EXPECT_EQ(back.BCollectKind, 3);
    EXPECT_EQ(back.Employees, 12);
    EXPECT_EQ(back.ForeignEmployees, 3) << "the foreign employees have their own field";

    // Without these 22 bytes the block has no area code, and the area passed as the third argument
    // is taken instead.
    ReadCoverBlock(back, block.chopped(6 + 16), QStringLiteral("310000"));
    EXPECT_EQ(back.AreaCode, QStringLiteral("310000")) << "a block ending after the consolidated byte";
    EXPECT_EQ(back.RepOffice, 1);
    // Cuts the trailing id with its length byte and the last digit of the area code, then puts 9
    // in that digit's place: 440300 becomes 440309. The area comes from the block and not from the
    // argument, and the id from the field at the front.
    ReadCoverBlock(back, block.chopped(17) + '9', QStringLiteral("310000"));
    EXPECT_EQ(back.AreaCode, QStringLiteral("440309"));
    EXPECT_EQ(back.TaxpayerId, QStringLiteral("310101234567890"));

    // An id longer than the block's field comes back whole.
    info.TaxpayerId = QStringLiteral("91310101MA1FL0XX2Q");
    QBuffer longId;
    longId.open(QIODevice::WriteOnly);
    WriteCoverBlock(info, &longId);
    ReadCoverBlock(back, longId.data(), QString());
    EXPECT_EQ(back.TaxpayerId, QStringLiteral("91310101MA1FL0XX2Q"));
    // Put back, because the same record is streamed below.
    info.TaxpayerId = QStringLiteral("310101234567890");

    // Through the declaration stream: the details survive a reload.
    d.Kind->TaxpayerChanged(&d.Decl);
    TNonresDeclaration e;
    e.Load(d.Stream());
    EXPECT_EQ(e.Info()->InvestorArea, QStringLiteral("840"));
    // The cover's book shows the filling date and takes it back.
    TQvReportData* cover = e.Kind->FindReportData(&e.Decl, ReportIdOfIndex(riEINFO));
    TF1Book book;
    cover->Report->LoadBook(cover, &book);
    EXPECT_DOUBLE_EQ(book.NumberRC(6, 2), 40000);
    // Changed in the book alone; the record follows when ReadBook runs.
    book.SetNumberRC(6, 2, 40100);
    cover->Report->ReadBook(cover, &book);
    EXPECT_DOUBLE_EQ(e.Info()->ReportDate, 40100);
    // Undoes the change made through the book, or the final comparison of the two streams would
    // fail on the date.
    e.Info()->ReportDate = 40000;
    EXPECT_EQ(e.Info()->BCollectKind, 3);
    EXPECT_DOUBLE_EQ(e.Info()->ReportDate, 40000);
    EXPECT_EQ(e.Stream(), d.Stream());
}

TEST(NonresCover, RegistrationTypeAgainstInvestorRegion)
{
    // The first digit of the type is held against the region: 1** takes 156, 2** takes 344, and
    // 3** refuses both but takes 840. An empty type gives no error with any region tried here.
    const struct {
        const char* Type;
        const char* Area;
        const char* Error;  // a part of the error, or null
    } cases[] = {
        {"110", "156", nullptr},      {"110", "840", "1**系列"}, {"210", "344", nullptr}, {"210", "840", "2**系列"},
        {"310", "344", "3**系列"},    {"310", "156", "3**系列"}, {"310", "840", nullptr}, {"", "840", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + "/" + c.Area);
        TADeclaration d;
        d.Info()->RegisterType = QString::fromLatin1(c.Type);
        d.Info()->InvestorArea = QString::fromLatin1(c.Area);
        const QStringList errors = d.Messages(d.Data(riEINFO));
        if (c.Error) {
            // One error exactly, and checked before the first is indexed.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.Error)));
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
    }
    TADeclaration d;
    d.Decl.Flags = QvStatusDeclared;
    TQvReportData* cover = d.Data(riEINFO);
    // Inactive, though the return is declared: the undo tip depends on the status and must still
    // appear, while the tip about the taxpayer must not.
    cover->Active = 0;
    const QStringList tips = d.Messages(cover, QvMsgOperationHint);
    EXPECT_TRUE(tips.value(0).contains(QStringLiteral("撤销"))) << "a declared return shows the undo tip first";
    EXPECT_FALSE(tips.join(QString()).contains(QStringLiteral("“企业”按钮"))) << "an inactive cover gives no taxpayer tip";
}

namespace {

// The loss carry-forward of an A-class declaration of 2009.
struct TLossDeclaration : TADeclaration {
    TQvReportData* L() { return Data(riA0200); }
    // Gives null if the report is of another class, which the first test of the table asserts
    // before using it.
    TReportA0200* Report() { return dynamic_cast<TReportA0200*>(L()->Report); }
    // Takes row before column as one reads the table, and swaps them for Get, where the column is
    // the kind and the row the line.
    double Cell(int row, int column) { return Get(L(), column, row); }
    void History(const QList<std::pair<int, double>>& years)
    {
        // History mode comes first, since the offsets are then worked out from the yearly results
        // instead of being typed.
        Report()->SetHistoryMode(L(), true);
        for (const auto& [year, amount] : years)
            if (year == 2009)
                Set(Detail(), 2, 3, amount);  // this year's result comes through the main form
            else
                Report()->SetHistoryYear(L(), year, CurrencyOfDouble(amount));
        // Works out the table once, after all years are in, so the order in which they are listed
        // does not matter.
        L()->Report->Recalculate(L());
    }
};

}  // namespace

TEST(NonresLosses, TheHistoryMakesUpTheOldestLossesFirstForFiveYears)
{
    // Rows 1 to 6 are 2004 to 2009. Column 2 is the year's result, 3 to 6 the offsets from the
    // four years before the current one, 7 their sum, 8 this year's offset and 9 what is left. In
    // the first case 30 + 50 from 2005 and 2006 leave 20 of the loss of 100, so 2007 gives 20 of
    // its 40 and 2009 nothing.
    const struct {
        const char* Case;
        QList<std::pair<int, double>> History;
        QList<std::tuple<int, int, double>> Expected;  // row, form column, amount
        // The loss of 2004 has had its five years by 2009. In the third case it gets this year's
        // 20 and its remaining 80 lapses, so the 30 left of 2006 is all that is carried on.
        double CarriedOn;
    } cases[] = {
        {"one loss made up over three years",
         {{2004, -100}, {2005, 30}, {2006, 50}, {2007, 40}, {2009, 10}},
         {{1, 2, -100}, {1, 3, 30}, {1, 4, 50}, {1, 5, 20}, {1, 6, 0}, {1, 7, 100}, {1, 9, 0}, {2, 2, 30}, {6, 2, 10}, {6, 8, 0}},
         0},
        {"a loss older than the table is made up first",
         {{2003, -100}, {2004, 60}, {2006, -50}, {2008, 100}},
         {{1, 2, 60}, {1, 7, 0}, {3, 2, -50}, {3, 6, 50}, {3, 7, 50}, {3, 9, 0}, {5, 2, 100}, {6, 8, 0}},
         0},
        {"what is left after five years is not carried on",
         {{2004, -100}, {2006, -30}, {2009, 20}},
         {{3, 8, 0}, {1, 8, 20}, {6, 8, 20}, {3, 9, 30}, {1, 9, 80}},
         30},
        {"this year's profit makes up earlier losses",
         {{2005, -70}, {2007, -20}, {2009, 1000}},
         {{2, 8, 70}, {4, 8, 20}, {6, 8, 90}, {2, 9, 0}, {6, 9, 0}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TLossDeclaration d;
        ASSERT_NE(d.Report(), nullptr);
        d.History(c.History);
        for (const auto& [row, column, amount] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Cell(row, column), amount) << "row " << row << " column " << column;
        EXPECT_DOUBLE_EQ(d.Get(d.L(), 9, 7), c.CarriedOn) << "the total carried on counts rows 2 to 6";
        EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 12), d.Cell(6, 8)) << "this year's offset is the main form's line 12";
    }
}

TEST(NonresLosses, TheTypedTableIsTotalledAndFeedsTheMainForm)
{
    TLossDeclaration d;
    // Gives this year a profit of 500 through the main form, as the cell for it cannot be typed
    // into.
    d.Set(d.Detail(), 2, 3, 500);
    d.Open();
    d.Kind->ActivateReport(d.L());
    TF1Book& book = *d.Decl.EditWindow->GetReportBook();
    EXPECT_DOUBLE_EQ(book.NumberRC(13, 4), 500) << "this year's result from the main form";
    EXPECT_DOUBLE_EQ(book.NumberRC(8, 3), 2004);
    EXPECT_FALSE(d.Type(13, 4, QStringLiteral("1"))) << "this year's result is the main form's";
    // In this grid row 8 is 2004 and form column 2 stands in column 4, so this is the loss of
    // 2005. It can be made up from 2006 on, hence the offsets start at column 6.
    EXPECT_TRUE(d.Type(9, 4, QStringLiteral("-50")));
    for (const int col : {6, 7, 8})
        EXPECT_TRUE(d.Type(9, col, QStringLiteral("10")));
    EXPECT_TRUE(d.Type(9, 10, QStringLiteral("5")));
    EXPECT_TRUE(d.Type(12, 10, QStringLiteral("3")));
    EXPECT_DOUBLE_EQ(d.Cell(2, 7), 30);
    // The loss of 50 less 30 from earlier years and 5 from this one leaves 15. This year's offsets
    // 5 + 3 make 8, which lowers the taxable 500 to 492.
    EXPECT_DOUBLE_EQ(d.Cell(2, 9), 15);
    EXPECT_DOUBLE_EQ(d.Cell(6, 8), 8);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 12), 8);
    EXPECT_DOUBLE_EQ(d.Get(d.A(), 2, 13), 492);
    EXPECT_EQ(d.L()->Report->GetText(d.L(), 1, 6), QStringLiteral("2009"));

    // Only the years of the table, and only results and the second year's offsets, are taken.
    d.Set(d.L(), 1, 2004, -7);
    d.Set(d.L(), 1, 2010, -9);
    d.Set(d.L(), 1, 1899, -9);
    d.Set(d.L(), 3, 2004, -9);
    EXPECT_DOUBLE_EQ(d.Cell(1, 2), -7);
    EXPECT_DOUBLE_EQ(d.Cell(6, 2), 500);

    const QStringList errors = d.Messages(d.L());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(d.Messages(d.L(), QvMsgHint).size(), 1);
    d.Kind->ActivateReport(d.L());
    // Makes 2006 a profit of 20 and then gives it an offset of 5, which the check refuses because
    // there is no loss to make up.
    EXPECT_TRUE(d.Type(10, 4, QStringLiteral("20")));
    EXPECT_TRUE(d.Type(10, 7, QStringLiteral("5")));
    EXPECT_FALSE(d.Type(13, 10, QStringLiteral("0"))) << "this year's offset is the total of the years'";
    EXPECT_EQ(d.Messages(d.L()).size(), 1) << "an offset of a year with a profit";
}

TEST(NonresLosses, SwitchingTheEntryModeKeepsWhatWasTyped)
{
    TLossDeclaration d;
    d.Set(d.L(), 1, 2004, -100);
    d.Set(d.L(), 1, 2005, 40);
    IReportAction* toggle = d.L()->Report->GetAction(d.L(), 3);
    ASSERT_NE(toggle, nullptr);
    // The action asks before it switches, so the answer has to be in place before Execute.
    AutoAnswerMessages(QMessageBox::Yes);
    toggle->Execute();
    ASSERT_TRUE(d.Report()->HistoryMode(d.L()));
    EXPECT_EQ(d.L()->Report->GetInteger(d.L(), 0, 0), 6) << "the five earlier years and this one";
    EXPECT_DOUBLE_EQ(d.Cell(1, 3), 40) << "the typed results now make up the losses";
    // In typed mode 2005's 40 was just a result. The history uses it against the loss of 2004, 100
    // - 40 = 60 left.
    EXPECT_DOUBLE_EQ(d.Cell(1, 9), 60);
    toggle->Execute();
    EXPECT_FALSE(d.Report()->HistoryMode(d.L()));
    // Leaving history mode empties the list of years but not the computed table, from which typing
    // can go on.
    EXPECT_EQ(d.L()->Report->GetInteger(d.L(), 0, 0), 0) << "the history is given up";
    EXPECT_DOUBLE_EQ(d.Cell(1, 3), 40) << "the table stays as it was computed";
    AutoAnswerMessages(QMessageBox::No);
    toggle->Execute();
    EXPECT_FALSE(d.Report()->HistoryMode(d.L())) << "No changes nothing";
}

TEST(NonresLosses, TheHistoryTravelsWithTheBlockAndHistoryPageEditsIt)
{
    TLossDeclaration d;
    d.History({{2004, -100}, {2005, 30}, {2009, 10}});
    const QByteArray bytes = d.Stream();
    const QByteArray block = StreamBlockOf(bytes, ReportIdOfIndex(riA0200));
    // After a fixed part of 385 bytes come a 4-byte length, three years of 10 bytes and 2 closing
    // bytes. The length counts the years and the closing bytes, 3 * 10 + 2 = 32, which is the 20
    // in hex below.
    ASSERT_EQ(block.size(), 385 + 4 + 3 * 10 + 2);
    EXPECT_EQ(block.at(0), 1) << "history entry";
    // A year is 2 bytes, d407 for 2004, and its amount an 8-byte integer of ten-thousandths with
    // the low byte first: -100 is stored as -1000000.
    EXPECT_EQ(block.mid(385, 4 + 10), QByteArray::fromHex("20000000d407c0bdf0ffffffffff")) << "2004: -100";
    TNonresDeclaration e;
    e.Load(bytes);
    EXPECT_EQ(e.Stream(), bytes) << "written back byte for byte";

    // HIS_I lists the years from the report year down to 1949.
    TADeclaration old(2008);
    TQvReportData* losses = old.Data(riA0200);
    auto* report = dynamic_cast<TReportA0200*>(losses->Report);
    report->SetHistoryMode(losses, true);
    report->SetHistoryYear(losses, 2003, CurrencyOfDouble(-40));
    TQvReportData* history = old.Data(riHIS_I);
    ASSERT_NE(history, nullptr);
    old.Open();
    old.Kind->ActivateReport(history);
    TF1Book& book = *old.Decl.EditWindow->GetReportBook();
    // Three heading rows and 60 years, 2008 down to 1949. A year's row is 4 + 2008 - year, so 2003
    // is row 9 and 2004 row 8.
    EXPECT_EQ(book.MaxRow(), 63);
    EXPECT_DOUBLE_EQ(book.NumberRC(4, 1), 2008);
    EXPECT_DOUBLE_EQ(book.NumberRC(63, 1), 1949);
    EXPECT_DOUBLE_EQ(book.NumberRC(9, 2), -40);
    EXPECT_TRUE(old.Type(9, 2, QStringLiteral("0")));
    EXPECT_TRUE(old.Type(8, 2, QStringLiteral("-60")));
    // Hands the typed years to the loss schedule, which is recomputed from them; the amounts are
    // then read from A0200 and not from this page.
    history->Report->ReadBook(history, &book);
    EXPECT_DOUBLE_EQ(old.Get(losses, 2, 1), 0) << "2003 is no longer a loss";
    EXPECT_DOUBLE_EQ(old.Get(losses, 2, 2), -60);
    EXPECT_DOUBLE_EQ(old.Get(losses, 9, 2), 60);
}

TEST(NonresLosses, TheBodyOfTheTable)
{
    TLossDeclaration d;
    // Of the loss of 100, 30 is made up by 2005 and 10 by this year. The remaining 60 lapses, so
    // the total carried on in the message is 0.00.
    d.History({{2004, -100}, {2005, 30}, {2009, 10}});
    const QString body = d.ABody();
    EXPECT_TRUE(body.contains(QStringLiteral("<dyn><nd>2004</nd><kshylje>-100.00</kshylje><ymbgdkseDen>30.00</ymbgdkseDen>"
                                             "<ymbgdkseDsann>0.00</ymbgdkseDsann><ymbgdkseDsin>0.00</ymbgdkseDsin>"
                                             "<ymbgdkseDwn>0.00</ymbgdkseDwn><ymbgdkseHj>30.00</ymbgdkseHj>"
                                             "<bndkmbkse>10.00</bndkmbkse></dyn>")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("<bn><nd>2009</nd><kshylje>10.00</kshylje><bndkmbkse>10.00</bndkmbkse>"
                                             "<kjzXyndWmbwkse>0.00</kjzXyndWmbwkse></bn><kjzXyndWmbwkse>0.00</kjzXyndWmbwkse>")));
}

TEST(NonresStatements, TheEnterpriseStatementsWithThisReturnsHeaderAndNoCrcLists)
{
    TNonresDeclaration d(2008);
    d.Info()->CollectionType = QStringLiteral("A");
    d.Info()->StatementsKind = 1;
    // Called after the class and the kind of statements are set, because both decide which reports
    // the declaration has.
    d.Kind->TaxpayerChanged(&d.Decl);
    TQvReportData* balance = d.Kind->FindReportData(&d.Decl, ReportIdOfIndex(riF0501));
    ASSERT_NE(balance, nullptr);
    // Skips the four reports that come before the statements; the history page stays last.
    EXPECT_EQ(d.Codes().mid(4), (QStringList{"F0501", "F0502", "F0503", "HIS_I"}));
    balance->Report->SetFloat(balance, 1, 67, 500.5);

    TF1Book book;
    balance->Report->LoadBook(balance, &book);
    EXPECT_EQ(book.TextRC(3, 1), QStringLiteral("纳税人识别号：310101234567890"));
    EXPECT_EQ(book.TextRC(4, 1), QStringLiteral("纳税人名称：测试外国公司"));
    EXPECT_DOUBLE_EQ(book.NumberRC(4, 5), d.Decl.SE) << "a balance sheet shows the period's end";

    QTemporaryDir dir;
    // Only the folder of the given path counts: the report names the file itself, from its form,
    // the period and the taxpayer id. A result of 0 means it was written.
    ASSERT_EQ(balance->Report->WriteXmlFile(balance, dir.filePath(QStringLiteral("x.xml")), 0), 0);
    const QString name = QStringLiteral("ZCFZB_20080101_20081231_310101234567890_V10.xml");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name}) << "no CRC list beside the file";
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is GBK, so it is parsed as such and serialized as UTF-8 before the texts are
    // compared.
    const QString text = QString::fromUtf8(TXmlDocument::Parse(file.readAll(), "GBK", nullptr).Serialize("UTF-8"));
    // The header still names a CRC list, although the folder holds no such file.
    EXPECT_TRUE(text.contains(QStringLiteral("CRC=\"ZCFZB_20080101_20081231_310101234567890_CRC.xml\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<TBRQ>") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))))
        << "no filling date set: today";
    EXPECT_TRUE(text.contains(QStringLiteral("<NCS>500.50</NCS>"))) << text.toStdString();

    const QByteArray bytes = d.Stream();
    // The same year as the declaration that was written, so both start from the same period.
    TNonresDeclaration e(2008);
    e.Load(bytes);
    EXPECT_EQ(e.Stream(), bytes) << "the statements' blocks written back byte for byte";
}
