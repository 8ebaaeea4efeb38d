// The declaration document: the report list chosen by the options, erasing after an option
// change, loading and upgrading stored documents, the document as written, synchronisation with
// the taxpayer's data and carry-over from the previous period.
#include "PrepayFixture.h"
#include "QvGbk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "Reports.h"

using namespace Levyplan;

namespace {

using TOptions = QList<std::pair<const char*, QString>>;

// Returns the document exactly as it would be stored. The tests compare these bytes before and
// after a step to show that nothing at all in the document changed.
QByteArray Saved(TDeclareRec* decl)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    decl->Declare->SaveToStream(decl, &buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer needs an array it may modify. The result is the
// number of bytes read, or 0 when the document is refused.
std::int32_t Load(TDeclareRec* decl, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return decl->Declare->LoadFromStream(decl, &buffer);
}

}  // namespace

TEST(Document, TheReportListFollowsThePeriodAndTheOptions)
{
    const struct {
        int year;
        bool withholding;
        TOptions options;
        const char* accounting;
        QList<int> codes;
    } cases[] = {
        {2011, false, {{"Id", "0"}}, "", {1100}},
        {2012, false, {{"Id", "0"}}, "", {1110}},
        {2011, false, {{"Id", "1"}}, "", {2100}},
        {2012, false, {{"Id", "1"}}, "", {2110}},
        {2011, false, {{"Branch", "0"}}, "", {1100, 1201}},
        {2012, false, {{"Branch", "0"}}, "", {1110, 1211}},
        {2012, false, {{"Branch", "1"}}, "", {1110}},
        {2012, false, {{"CWBB", "1"}}, "企业会计制度", {1110, 5001, 5002, 5003}},
        {2012, false, {{"CWBB", "1"}}, "企业会计准则", {1110, 7001, 7002, 7003}},
        {2011, false, {{"Id", "1"}, {"CWBB", "1"}}, "", {2100, 7001, 7002, 7003}},
        // The withholding report keeps its one form, whatever the year.
        {2008, true, {}, "", {3100}},
        {2013, true, {}, "", {3100}},
    };
    // Each case gets a world of its own, so no earlier return can carry figures into it. The
    // accounting standard has to be in the parameters before the return is added, since the report
    // list is already built when Codes() reads it.
    for (const auto& c : cases) {
        TPrepayWorld world;
        world.Params->Values.insert(QStringLiteral("SYKJZD"), QString::fromUtf8(c.accounting));
        TDeclareRec* decl = c.withholding ? world.Add(world.Withholding, QDate(c.year, 5, 1), QDate(c.year, 5, 31))
                                          : world.AddQuarter(c.year, 1, c.options);
        EXPECT_EQ(Codes(decl), c.codes) << c.year << " " << c.accounting;
    }
}

TEST(Document, AHeadOfficeThatBecomesABranchLosesTheHeadOfficeCellsAndItsAllocationTable)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 2, {{"Branch", "0"}});
    ASSERT_EQ(Codes(decl), (QList<int>{1100, 1201}));
    // The cells are a mix: F26 and F27 belong to a branch's own figures and must outlive the
    // change, the others belong to the head office and must go.
    for (const char* cell : {"F8", "G8", "F15", "G22", "F24", "G25", "F26", "F27"})
        SetCell(decl, 1100, cell, QStringLiteral("100"));
    SetCell(decl, 1201, "H6", QStringLiteral("500"));

    // Setting the options alone leaves the reports as they were; BuildReports() then brings the
    // list and the cells into line with them.
    TPrepayWorld::SetOptions(decl, {{"Branch", "1"}});
    TCustomDeclare::Of(decl)->BuildReports(decl);
    EXPECT_EQ(Codes(decl), QList<int>{1100});
    // Erased; the computed ones among them come back as 0.
    for (const char* cell : {"F8", "G8", "F15", "G22", "F24", "G25"})
        EXPECT_TRUE(Cell(decl, 1100, cell).isEmpty() || Cell(decl, 1100, cell) == "0") << cell;
    EXPECT_EQ(Cell(decl, 1100, "F8"), QString());
    EXPECT_EQ(Cell(decl, 1100, "F26"), "100");
    EXPECT_EQ(Cell(decl, 1100, "F27"), "100");
    EXPECT_EQ(Cell(decl, 1100, "F28"), "10000") << "a branch's share is computed anew";
    EXPECT_FALSE(DeclareOptions(decl) == nullptr);
    // The allocation table has to leave the stored document too, not just the list of reports, or
    // the next load would bring it back.
    EXPECT_FALSE(QString::fromUtf8(Saved(decl)).contains(QStringLiteral("Id=\"1201\"")));
}

TEST(Document, AReportHoldsEntriesForTheFiguresTheUserGaveItAndAChangeNamesWhatItWouldRemove)
{
    // New reports of every set hold none: the taxpayer's data and what the formula lines compute
    // (the year to date from the first quarter's figures) are not the user's entries.
    TPrepayWorld world;
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    TDeclareRec* first = world.AddQuarter(2011, 1, {{"Branch", "0"}});
    // The figure goes into the first quarter and the formulas are run there, so that the second
    // quarter's returns below start with a computed year to date of 40000 that nobody typed into
    // them.
    SetCell(first, 1100, "F8", QStringLiteral("40000"));
    TCustomDeclare::Of(first)->ApplyDeclareFormulas(first);
    SetCell(world.AddQuarter(2012, 1, {{"Branch", "0"}}), 1110, "F7", QStringLiteral("40000"));
    for (const int year : {2011, 2012})
        for (const char* form : {"0", "1"}) {
            TDeclareRec* decl = world.AddQuarter(year, 2, {{"Id", QString::fromLatin1(form)}, {"Branch", "0"}, {"CWBB", "1"}});
            for (TVatReportData* record : ReportRecords(decl))
                EXPECT_FALSE(TCustomReport::HoldsEntries(record)) << year << " " << record->Code;
            if (year == 2011 && *form == '0')
                EXPECT_EQ(Cell(decl, 1100, "G8"), QStringLiteral("40000")) << "the year to date is there";
        }

    TDeclareRec* decl = world.AddQuarter(2012, 3, {{"Branch", "0"}, {"CWBB", "1"}});
    TCustomDeclare* kind = TCustomDeclare::Of(decl);
    // The choice names the form, the year, whether the enterprise is a head office and whether
    // financial statements are attached. This one moves to the other form and drops both the
    // allocation table and the statements.
    const TCustomDeclare::TReportSetChoice deemed{1, 2012, false, false};
    SetCell(decl, 1110, "F7", QStringLiteral("0.00"));
    NewRegion(decl, 1211, 9, 10);
    EXPECT_EQ(kind->RemovedReportsHoldingEntries(decl, deemed), QStringList()) << "zeros and empty rows are no figures";
    // One number in a statement and one name in an allocation row are enough to make those two
    // reports count as filled in. 7002 and 7003 would go as well but hold nothing, so they are not
    // named.
    SetCell(decl, 7001, "C7", QStringLiteral("1000"));
    LevyXml::AppendCellValue(StoredRegion(Record(decl, 1211), 9), QStringLiteral("C9"), QStringLiteral("番禺分公司"));
    EXPECT_EQ(kind->RemovedReportsHoldingEntries(decl, deemed),
              (QStringList{QStringLiteral("2011版企业所得税汇总纳税分支机构分配表"), QStringLiteral("2007年企业财务报表资产负债表")}));
    // Here the return stays a head office on the same form and gives up the statements alone, so
    // the allocation table, although filled in, is not listed.
    EXPECT_EQ(kind->RemovedReportsHoldingEntries(decl, {0, 2012, true, false}), QStringList{QStringLiteral("2007年企业财务报表资产负债表")});
    EXPECT_EQ(kind->RemovedReportsHoldingEntries(decl, kind->ReportSetChoiceOf(decl)), QStringList()) << "no change";
    EXPECT_EQ(Codes(decl), (QList<int>{1110, 1211, 7001, 7002, 7003})) << "asking removes nothing";
}

TEST(Document, ChangingTheMethodErasesTheCellsOfTheOtherMethods)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 2, {{"CType", "0"}, {"Branch", "0"}});
    // The cells are picked from different groups: F7 and F29 belong to method 0, G24 to method 1,
    // F34 to a head office and F36 to a branch. After the change to method 1, G24 and F34 must be
    // what is left.
    for (const char* cell : {"F7", "G18", "G24", "F29", "F34", "F36"})
        SetCell(decl, 1110, cell, QStringLiteral("100"));
    TPrepayWorld::SetOptions(decl, {{"CType", "1"}, {"Branch", "0"}});
    TCustomDeclare::Of(decl)->BuildReports(decl);
    EXPECT_EQ(Cell(decl, 1110, "F7"), QString());
    EXPECT_EQ(Cell(decl, 1110, "F29"), QString());
    EXPECT_EQ(Cell(decl, 1110, "G24"), "100") << "the chosen method's cells stay";
    EXPECT_EQ(Cell(decl, 1110, "F34"), "100") << "a head office keeps its own cells";
    EXPECT_EQ(Cell(decl, 1110, "F36"), QString()) << "the branch cells go";
}

TEST(Document, AnOldDocumentIsUpgradedOnce)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 1);
    // The document has no "Ver", which marks it as old. In report 1100 the block from row 7 to row
    // 21 moves down one row, so F7 becomes F8 and F21 becomes F22. The old F22 and G27 are not
    // moved on, which is why F23 and G28 are expected empty. In report 2100 cells move one row
    // down and one column right: F6 becomes G7 and F20 becomes G21.
    const QByteArray old =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><Levyplan Id=\"3002\">"
        "<Declare Branch=\"0\"/>"
        "<Report Id=\"1100\"><F7>1</F7><G7>2</G7><F21>3</F21><G21>4</G21><F22>5</F22><G27>6</G27><C3>x</C3></Report>"
        "<Report Id=\"2100\"><F6>7</F6><F20>8</F20></Report>"
        "<Report Id=\"1201\"><H6>9</H6></Report>"
        "<Report Id=\"9999\"><A1>kept aside</A1></Report>"
        "</Levyplan>";
    ASSERT_EQ(Load(decl, old), old.size());
    EXPECT_EQ(Codes(decl), (QList<int>{1100, 2100})) << "1201 is removed, an unknown report is left out";
    EXPECT_EQ(Cell(decl, 1100, "F8"), "1");
    EXPECT_EQ(Cell(decl, 1100, "G8"), "2");
    EXPECT_EQ(Cell(decl, 1100, "F22"), "3");
    EXPECT_EQ(Cell(decl, 1100, "G22"), "4");
    for (const char* cell : {"F7", "G7", "F23", "G28"})
        EXPECT_EQ(Cell(decl, 1100, cell), QString()) << cell;
    EXPECT_EQ(Cell(decl, 1100, "C3"), world.Taxpayer.NSRSBH) << "cells outside the moved block stay (then synchronised)";
    EXPECT_EQ(Cell(decl, 2100, "G7"), "7");
    EXPECT_EQ(Cell(decl, 2100, "G21"), "8");
    EXPECT_EQ(Cell(decl, 2100, "F6"), QString());
    // The upgrade writes the current version into the root. That is what keeps the next load from
    // moving the same rows a second time.
    EXPECT_EQ(LevyXml::Integer(DataOf(decl)->Document.Root(), "Ver"), DocumentVersion);
    // Being upgraded does not count as a change by the user, so the return is not marked as having
    // something to save.
    EXPECT_EQ(decl->Modified, 0);

    // Loaded again, it is upgraded no further.
    const QByteArray saved = Saved(decl);
    ASSERT_GT(Load(decl, saved), 0);
    EXPECT_EQ(Cell(decl, 1100, "F8"), "1");
    // Loading and saving again must give the same bytes; a row moved twice or a cell lost on the
    // way would show here.
    EXPECT_EQ(Saved(decl), saved);
}

TEST(Document, WhatIsNotADeclarationDocumentIsRefusedAndChangesNothing)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 1);
    SetCell(decl, 1110, "F7", QStringLiteral("1000"));
    const QByteArray before = Saved(decl);
    // In order: nothing, plain text, XML that breaks off, a foreign root element, and a proper
    // root that holds no report.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><Levyplan Id=\"3002\"><Report Id=\"1110\">",  // cut short
        "<?xml version=\"1.0\"?><Declaration Id=\"3002\"><Report Id=\"1110\"/></Declaration>",
        "<?xml version=\"1.0\"?><Levyplan Id=\"3002\" Ver=\"100\"><Declare/></Levyplan>",
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(Load(decl, bytes), 0) << bytes.constData();
        // The return was filled before the loop, so equal bytes show that a refused load leaves
        // the earlier document in place instead of a half-read one.
        EXPECT_EQ(Saved(decl), before) << bytes.constData();
        EXPECT_EQ(Cell(decl, 1110, "F7"), "1000");
    }
}

// A name GB2312 cannot hold (雛 is GBK only) cannot be written as a character reference: such a
// document, accepted once, was saved in a form no later load could read.
TEST(Document, ADocumentWhoseNamesGb2312CannotHoldIsRefusedWithItsReason)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 1);
    SetCell(decl, 1110, "F7", QStringLiteral("1000"));
    const QByteArray before = Saved(decl);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("import.xml"));
    // The document is encoded as GBK and says so, so it can be decoded without loss. The trouble
    // comes later, when it has to be written as GB2312.
    const auto document = [](const QString& report) {
        return GbkEncode(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Levyplan Id=\"3002\" Ver=\"100\">"
                                        "<Declare/>%1</Levyplan>").arg(report));
    };
    // The character stands in the name of a cell, of an attribute and of an element beside the
    // reports. XML allows character references in text and attribute values but not in names, so
    // none of the three could be written.
    const QString refused[] = {
        QStringLiteral("<Report Id=\"1110\"><F7雛>5</F7雛></Report>"),
        QStringLiteral("<Report Id=\"1110\" 雛=\"1\"><F7>5</F7></Report>"),
        QStringLiteral("<Report Id=\"1110\"><F7>5</F7></Report><雛/>"),
    };
    for (const QString& report : refused) {
        // Both ways in are tried: loading from a stream answers with 0, importing from a file also
        // gives the reason, which has to name the encoding.
        EXPECT_EQ(Load(decl, document(report)), 0) << report.toStdString();
        WriteWholeFile(file, document(report));
        QString error;
        EXPECT_FALSE(world.Quarterly->ImportFrom(decl, file, &error)) << report.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("GB2312"))) << error.toStdString();
        EXPECT_EQ(Saved(decl), before) << report.toStdString();
    }
    // In a text the character is written as a reference and reads back.
    const QByteArray text = document(QStringLiteral("<Report Id=\"1110\"><F30>雛鸟公司</F30></Report>"));
    ASSERT_GT(Load(decl, text), 0);
    const QByteArray saved = Saved(decl);
    ASSERT_GT(Load(decl, saved), 0);
    EXPECT_EQ(Cell(decl, 1110, "F30"), QStringLiteral("雛鸟公司"));
    EXPECT_EQ(Saved(decl), saved);
}

TEST(Document, TheDocumentIsCompactGb2312WithoutDefaults)
{
    TPrepayWorld world;
    // This character takes two UTF-16 units in a QString. It has to be written as one reference
    // for the whole code point, since XML does not allow a reference to half of a pair.
    world.Taxpayer.NSRMC = QStringLiteral("上海𠀋远帆物流有限公司");  // a character GB2312 lacks
    world.Params->Values[QStringLiteral("NSRMC")] = world.Taxpayer.NSRMC;
    TDeclareRec* decl = world.AddQuarter(2012, 3, {{"Id", "0"}, {"CType", "0"}, {"CWBB", "0"}});
    const QByteArray bytes = Saved(decl);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>")) << bytes.left(60).constData();
    // The XML declaration is on a line of its own; the body is what follows the first line break,
    // and it must hold no further ones.
    const QByteArray body = bytes.mid(bytes.indexOf('\n') + 1).trimmed();
    EXPECT_FALSE(body.contains('\n')) << "written compactly";
    EXPECT_TRUE(body.contains("<Declare/>")) << "zero attributes are not written: " << body.left(200).constData();
    EXPECT_TRUE(body.contains("<Levyplan Id=\"3002\" Ver=\"100\">"));

    // Read back, the text is whole.
    TDeclareRec* other = world.AddQuarter(2012, 4);
    ASSERT_GT(Load(other, bytes), 0);
    EXPECT_EQ(Cell(other, 1110, "C4"), world.Taxpayer.NSRMC);
}

TEST(Document, TheTaxpayersDataIsSynchronisedAndInitItemsOnlyOnce)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 1);
    EXPECT_EQ(Cell(decl, 1100, "C3"), world.Taxpayer.NSRSBH);
    EXPECT_EQ(Cell(decl, 1100, "C4"), world.Taxpayer.NSRMC);
    EXPECT_EQ(Cell(decl, 1100, "D31"), "李明") << "an item tagged init is applied when the report is new";
    // The tag is taken off the stored report once its items have been applied, and this is how
    // later synchronisations know to leave those items alone.
    EXPECT_FALSE(QvXml::HasAttribute(Record(decl, 1100)->Data, "init"));

    world.Params->Values[QStringLiteral("NSRMC")] = QStringLiteral("广州南岭科技有限公司");
    world.Params->Values[QStringLiteral("FDDBR")] = QStringLiteral("王芳");
    // Both the name and the legal representative have changed, but just the name is followed: C4
    // takes the new value while D31, filled when the report was new, keeps the first. The answer 0
    // means the return was brought up to date.
    EXPECT_EQ(decl->Declare->TaxpayerChanged(decl), 0);
    EXPECT_EQ(Cell(decl, 1100, "C4"), "广州南岭科技有限公司");
    EXPECT_EQ(Cell(decl, 1100, "D31"), "李明") << "an init item is not applied again";

    // Pieces that all come out empty leave an earlier value.
    world.Params->Values.remove(QStringLiteral("NSRSBH"));
    decl->Declare->TaxpayerChanged(decl);
    EXPECT_EQ(Cell(decl, 1100, "C3"), world.Taxpayer.NSRSBH);

    // A declared return is not touched.
    decl->Flags = QvStatusDeclared;
    world.Params->Values[QStringLiteral("NSRMC")] = QStringLiteral("别的名称");
    // The answer 1 tells that the return was passed over because of its status, and C4 keeps the
    // name it had before.
    EXPECT_EQ(decl->Declare->TaxpayerChanged(decl), 1);
    EXPECT_EQ(Cell(decl, 1100, "C4"), "广州南岭科技有限公司");
}

TEST(Document, ANewReportCarriesCellsOverFromThePreviousPeriod)
{
    TPrepayWorld world;
    TDeclareRec* first = world.AddQuarter(2011, 1, {{"Branch", "0"}});
    SetCell(first, 1100, "G17", QStringLiteral("80000"));
    TXmlNode rows = NewRegion(first, 1201, 9, 10);
    LevyXml::SetCellValue(rows, QStringLiteral("B9"), QStringLiteral("440106000000001"));
    LevyXml::SetCellValue(rows, QStringLiteral("C9"), QStringLiteral("番禺分公司"));
    LevyXml::SetCellValue(rows, QStringLiteral("D9"), QStringLiteral("1200"));
    // With the first quarter unloaded, its figures can reach the second one only through the
    // store, which the count of loads then confirms.
    world.Unload(first);
    ASSERT_EQ(DataOf(first), nullptr);

    TDeclareRec* second = world.AddQuarter(2011, 2, {{"Branch", "0"}});
    EXPECT_EQ(world.Store.Loads, 1) << "the previous period's data was loaded for it";
    EXPECT_EQ(Cell(second, 1100, "G17"), "80000");
    TXmlNode carried = StoredRegion(Record(second, 1201), 9);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(LevyXml::CellValue(carried, QStringLiteral("B9")), "440106000000001");
    EXPECT_EQ(LevyXml::CellValue(carried, QStringLiteral("C9")), "番禺分公司");
    // The number and the name of a branch are taken over, but the 1200 in column D belongs to the
    // earlier quarter and must be entered anew.
    EXPECT_EQ(LevyXml::CellValue(carried, QStringLiteral("D9")), QString()) << "only the listed columns";

    // The first quarter of the next year starts afresh.
    TDeclareRec* next = world.AddQuarter(2012, 1);
    EXPECT_EQ(Cell(next, 1110, "G24"), QString());
}
