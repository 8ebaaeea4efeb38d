// A report's book: the form's formulas by options and period, the cells the method unlocks,
// stored values entered and read back, and the variable-row regions.
#include "F1Book.h"
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "Reports.h"

using namespace Levyplan;

namespace {

// The report's book as the edit window would show it.
std::unique_ptr<TF1Book> ShownBook(const TDeclareRec* decl, int code)
{
    auto book = std::make_unique<TF1Book>();
    TVatReportData* record = Record(decl, code);
    record->Report->LoadBook(record, book.get());
    return book;
}

bool Locked(const TF1Book& book, const char* cell)
{
    const auto pos = ParseCell(QString::fromLatin1(cell));
    return book.CellStyle(pos.Row, pos.Col).Locked;
}

QString Formula(const TF1Book& book, const char* cell)
{
    const auto pos = ParseCell(QString::fromLatin1(cell));
    return book.FormulaRC(pos.Row, pos.Col);
}

}  // namespace

TEST(ReportBook, TheYearToDateColumnAddsThePreviousDeclarationsValues)
{
    TPrepayWorld world;
    TDeclareRec* february = world.Add(world.Monthly, QDate(2012, 2, 1), QDate(2012, 2, 29));
    SetCell(february, 1110, "G7", QStringLiteral("1000"));
    SetCell(february, 1110, "G33", QStringLiteral("-12.5"));
    // Cents rounded half away from zero.
    SetCell(february, 1110, "G9", QStringLiteral("2.675"));
    SetCell(february, 1110, "G10", QStringLiteral("-0.125"));
    world.Unload(february);
    TDeclareRec* march = world.Add(world.Monthly, QDate(2012, 3, 1), QDate(2012, 3, 31));
    TDeclareRec* january = world.Add(world.Monthly, QDate(2012, 1, 1), QDate(2012, 1, 31));

    // The book keeps the formulas in its own notation ("F7+1000.00" reads back as "F7+1000").
    const auto book = ShownBook(march, 1110);
    EXPECT_EQ(Formula(*book, "G7"), "F7+1000");
    EXPECT_EQ(Formula(*book, "G33"), "F33+-12.5");
    EXPECT_EQ(Formula(*book, "G8"), "F8+0");
    EXPECT_EQ(Formula(*book, "G9"), "F9+2.68");
    EXPECT_EQ(Formula(*book, "G10"), "F10+-0.13");
    book->SetNumberRC(7, 6, 250);
    EXPECT_DOUBLE_EQ(book->NumberRC(7, 7), 1250);
    EXPECT_EQ(Formula(*book, "F25"), "G24/12") << "a month's share of last year's income";
    EXPECT_EQ(Formula(*book, "F16"), "IF(F14*F15>=0,F14*F15,0)");
    EXPECT_EQ(Formula(*ShownBook(january, 1110), "G7"), "F7+0");
    EXPECT_EQ(Formula(*ShownBook(world.AddQuarter(2012, 2), 1110), "F25"), "G24/4");
}

TEST(ReportBook, AConsolidatedPayerAcrossRegionsComputesItsShares)
{
    TPrepayWorld world;
    const struct {
        const char* ctype;
        const char* base;
    } cases[] = {{"0", "G20"}, {"1", "F27"}, {"2", "F29"}};
    int quarter = 1;
    for (const auto& c : cases) {
        TDeclareRec* decl = world.AddQuarter(2013, quarter++, {{"CType", c.ctype}, {"Branch", "0"}, {"TransRegional", "1"}});
        const auto book = ShownBook(decl, 1110);
        EXPECT_EQ(Formula(*book, "F31"), QString::fromLatin1(c.base) + "*0.25") << c.ctype;
        EXPECT_EQ(Formula(*book, "F32"), QString::fromLatin1(c.base) + "*0.25") << c.ctype;
        EXPECT_EQ(Formula(*book, "F33"), QString::fromLatin1(c.base) + "*0.5") << c.ctype;
        // At the standard rate, line 11 keeps its formula.
        EXPECT_EQ(Formula(*book, "F16"), "IF(F14*F15>=0,F14*F15,0)");
        EXPECT_FALSE(Locked(*book, "F34")) << "a head office fills its own lines";
    }
    TDeclareRec* branch = world.AddQuarter(2014, 1, {{"Branch", "1"}});
    const auto book = ShownBook(branch, 1110);
    EXPECT_EQ(Formula(*book, "F31"), QString());
    EXPECT_FALSE(Locked(*book, "F36"));
    EXPECT_TRUE(Locked(*book, "F34"));
}

TEST(ReportBook, TheMethodUnlocksItsCells)
{
    TPrepayWorld world;
    const struct {
        const char* ctype;
        QList<const char*> open, closed;
    } cases[] = {
        {"0", {"F8", "F9", "F10", "F13", "G14"}, {"G8", "G17", "F22", "F12"}},
        {"1", {"G17"}, {"F8", "F22"}},
        {"2", {"F22"}, {"F8", "G17"}},
    };
    int quarter = 1;
    for (const auto& c : cases) {
        TDeclareRec* decl = world.AddQuarter(2010, quarter++, {{"CType", c.ctype}});
        const auto book = ShownBook(decl, 1100);
        for (const char* cell : c.open)
            EXPECT_FALSE(Locked(*book, cell)) << c.ctype << " " << cell;
        for (const char* cell : c.closed)
            EXPECT_TRUE(Locked(*book, cell)) << c.ctype << " " << cell;
    }
    // A branch fills only its own lines.
    const auto branch = ShownBook(world.AddQuarter(2010, 4, {{"Branch", "1"}}), 1100);
    EXPECT_FALSE(Locked(*branch, "F27"));
    EXPECT_TRUE(Locked(*branch, "F8"));
}

TEST(ReportBook, StoredValuesGoIntoTheBookAndComeBack)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 1);
    SetCell(decl, 1110, "F7", QStringLiteral("1234.5"));
    SetCell(decl, 1110, "F8", QStringLiteral("=F7*2"));  // a formula is never entered
    SetCell(decl, 1110, "F14", QStringLiteral("77"));    // the template's own formula stays
    const auto book = ShownBook(decl, 1110);
    EXPECT_DOUBLE_EQ(book->NumberRC(7, 6), 1234.5);
    EXPECT_EQ(book->FormulaRC(8, 6), QString());
    EXPECT_EQ(book->FormulaRC(14, 6), "F9+F10-F11-F12-F13");
    EXPECT_EQ(book->TextRC(2, 3), "税款所属期间：") << "the caption overlay";
    EXPECT_TRUE(book->TextRC(1, 1).contains(QStringLiteral("预缴纳税申报表(A类)"))) << book->TextRC(1, 1).toStdString();
    EXPECT_EQ(book->TextRC(2, 4), "2012年1月1日至2012年3月31日");
    EXPECT_EQ(book->TextRC(4, 3), world.Taxpayer.NSRMC);
    EXPECT_FALSE(book->Modified());

    book->SetNumberRC(9, 6, 300.25);
    book->SetTextRC(7, 6, QString());
    TVatReportData* record = Record(decl, 1110);
    record->Report->ReadBook(record, book.get());
    EXPECT_EQ(Cell(decl, 1110, "F9"), "300.25");
    EXPECT_EQ(Cell(decl, 1110, "F7"), QString()) << "an emptied cell loses its value";
    EXPECT_EQ(Cell(decl, 1110, "F14"), "300.25") << "a formula's number is stored";
    EXPECT_EQ(Cell(decl, 1110, "G7"), "0");
}

TEST(ReportBook, IdentificationNumbersStayTexts)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.Add(world.Withholding, QDate(2012, 5, 20), QDate(2012, 5, 20));
    ASSERT_EQ(StoredRegion(Record(decl, 3100), 8), nullptr) << "made when the book is first shown";
    TXmlNode rows = NewRegion(decl, 3100, 8, 10);
    LevyXml::SetCellValue(rows, QStringLiteral("A8"), QStringLiteral("110105199001011234"));
    const auto book = ShownBook(decl, 3100);
    EXPECT_EQ(book->TypeRC(8, 1), F1TypeText);
    book->SetModified(true);
    TVatReportData* record = Record(decl, 3100);
    record->Report->ReadBook(record, book.get());
    EXPECT_EQ(LevyXml::CellValue(StoredRegion(record, 8), QStringLiteral("A8")), "110105199001011234");
}

TEST(ReportBook, AVariableRegionGrowsToItsStoredRowsAndKeepsItsCells)
{
    // The allocation table with a merged area beside its branch rows, which grows with them.
    QFile file(DefinitionsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    bytes.replace("R1=\"9\" Rows=\"10\" HH=\"1\">B9:I9", "R1=\"9\" Rows=\"10\" HH=\"1\" Merged=\"I9:I18\">B9:I9");
    QString error;
    TPrepayWorld world(TDefinitions::Parse(bytes, QStringLiteral("Levyplan.xml"), &error));
    TDeclareRec* decl = world.AddQuarter(2011, 1, {{"Branch", "0"}});
    TVatReportData* record = Record(decl, 1201);
    TXmlNode rows = NewRegion(decl, 1201, 9, 13);
    LevyXml::SetCellValue(rows, QStringLiteral("B21"), QStringLiteral("440106000000013"));

    TF1Book plain;
    ASSERT_TRUE(LoadBookResource(&plain, 1201));
    const auto book = ShownBook(decl, 1201);
    EXPECT_EQ(book->MaxRow(), plain.MaxRow() + 3);
    EXPECT_EQ(book->TextRC(21, 2), "440106000000013");
    EXPECT_DOUBLE_EQ(book->NumberRC(21, 1), 13) << "the running number";
    EXPECT_EQ(book->RowHeight(19), plain.RowHeight(18));
    EXPECT_EQ(book->TextRC(22, 1), "合计") << "the total moved below the rows";
    EXPECT_EQ(book->FormulaRC(22, 4), "SUM(D9:D21)");
    const auto merged = book->MergedRangeAt(9, 9);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->EndRow, 21);

    // Rows can be added inside the region but not on its first row, and removed only above the
    // template's number.
    bool insert = false, remove = false;
    TCustomReport::RowCommandsAllowed(record, 9, insert, remove);
    EXPECT_FALSE(insert);
    EXPECT_TRUE(remove);
    TCustomReport::RowCommandsAllowed(record, 22, insert, remove);
    EXPECT_FALSE(insert || remove) << "the total row is not in the region";
    book->SetActiveCell(12, 3);
    TCustomReport::ChangeRows(record, book.get(), -1);
    TCustomReport::ChangeRows(record, book.get(), -1);
    TCustomReport::ChangeRows(record, book.get(), -1);
    EXPECT_EQ(LevyXml::Integer(rows, "Rows"), 10);
    TCustomReport::RowCommandsAllowed(record, 12, insert, remove);
    EXPECT_TRUE(insert);
    EXPECT_FALSE(remove) << "the template's rows stay";
    TCustomReport::ChangeRows(record, book.get(), -1);
    EXPECT_EQ(LevyXml::Integer(rows, "Rows"), 10);
    EXPECT_EQ(book->MergedRangeAt(9, 9)->EndRow, 18);
    EXPECT_DOUBLE_EQ(book->NumberRC(18, 1), 10);

    TCustomReport::ChangeRows(record, book.get(), 1);
    record->Report->ReadBook(record, book.get());
    EXPECT_EQ(LevyXml::Integer(rows, "Rows"), 11);
    EXPECT_EQ(LevyXml::CellValue(rows, QStringLiteral("B19")), "440106000000013") << "the region is stored anew";
    EXPECT_EQ(LevyXml::CellValue(rows, QStringLiteral("B21")), QString());
}
