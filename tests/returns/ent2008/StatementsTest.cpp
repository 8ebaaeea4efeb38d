// The financial statements: their cell areas and data blocks, the values between block and sheet,
// the sheets' totals as a reader of the official forms adds them up, and each statement's own
// filing file with its CRC list.
#include "Ent2008Window.h"
#include "F1Book.h"
#include "TestUtil.h"
#include "LevyplanFiling.h"
#include "UnitReportF2009.h"
#include "XmlDoc.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QtEndian>
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <set>

namespace {

// The two code lists drive the tests: TBothStandards::Of looks a code up in NewStandard to choose
// a declaration, and the accounting standard test expects exactly these codes for each standard.
const QStringList OldStandard = {QStringLiteral("F0501"), QStringLiteral("F0502"), QStringLiteral("F0503")};
const QStringList NewStandard = {QStringLiteral("F0701"), QStringLiteral("F0702"), QStringLiteral("F0703"),
                                 QStringLiteral("F0704")};

// An A-class declaration carrying the statements of the old or of the new standard.
struct TStatementDeclaration : TEnt2008Declaration {
    // Builds a return that already holds its statements. The parameters and header fields are
    // filled first and ApplyReportSet comes last, because it has to find the standard and the
    // statements setting in place when it puts the reports together.
    explicit TStatementDeclaration(bool newStandard)
    {
        // The taxpayer's accounting system decides which statements the return carries.
        if (newStandard)
            Params.Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("新企业会计准则"));
        Header()->NewStandard = newStandard ? 1 : 0;
        Header()->StatementsKind = 1;
        ApplyReportSet();
    }
    // Gives null when the declaration has no data under the code, for example F0701 in an
    // old-standard return. The cast is unchecked, so only statement codes may be passed.
    TReportF2009* Statement(const QString& code)
    {
        TQvReportData* data = Data(code.toLatin1().constData());
        return data ? static_cast<TReportF2009*>(data->Report) : nullptr;
    }
    // Returns a reference to the live block, not a copy, and dereferences Statement without a null
    // check. The code must therefore belong to this declaration's own standard; TBothStandards::Of
    // makes that choice for tests that walk both lists.
    QByteArray& Block(const QString& code) { return *Statement(code)->Block(Data(code.toLatin1().constData())); }
};

// A declaration of each standard; the one carrying a statement.
struct TBothStandards {
    TStatementDeclaration Old{false};
    TStatementDeclaration New{true};
    // A code outside NewStandard goes to the old-standard declaration, so a code in neither list
    // ends there too and its Statement comes back null.
    TStatementDeclaration& Of(const QString& code) { return NewStandard.contains(code) ? New : Old; }
};

// The statement's template loaded into a book through its report, as the window shows it.
std::unique_ptr<TF1Book> ShownBook(TStatementDeclaration& d, const QString& code)
{
    // Each call builds a new book from the block as it stands at that moment. A test that changes
    // the block and wants to see the effect on the sheet has to call this again. The caller owns
    // the book.
    auto book = std::make_unique<TF1Book>();
    TQvReportData* data = d.Data(code.toLatin1().constData());
    data->Report->LoadBook(data, book.get());
    return book;
}

// The point holds the column in x and the row in y, both counted from 1, so (3, 7) becomes "C7".
// One letter is produced, which covers columns 1 to 26. The book's own RC calls take the row
// first, so the two orders must not be mixed.
QString CellName(QPoint cell) { return QChar(u'A' + cell.x() - 1) + QString::number(cell.y()); }

// The elements of a parsed file by name, depth first.
QList<xmlNode*> ElementsNamed(xmlNode* node, const char* name)
{
    // A match is added before its own descendants are searched, so the result follows document
    // order and includes matches nested in other matches. The starting node itself is not tested.
    // Callers rely on the order when they take the first or last item.
    QList<xmlNode*> found;
    for (xmlNode* child : QvXml::Elements(node)) {
        if (QvXml::Name(child) == QLatin1String(name))
            found.append(child);
        found += ElementsNamed(child, name);
    }
    return found;
}

QString ChildText(xmlNode* node, const char* name)
{
    // Despite the name it searches at any depth and takes the first match in document order. The
    // "(none)" text keeps a missing element apart from one that is present but empty.
    const QList<xmlNode*> children = ElementsNamed(node, name);
    return children.isEmpty() ? QStringLiteral("(none)") : QvXml::Text(children.first());
}

// Collects the elements that contain no further elements, in document order, so a position in the
// list can stand for a statement line. A node without child elements yields an empty list, not
// itself.
QList<xmlNode*> Leaves(xmlNode* node)
{
    QList<xmlNode*> leaves;
    for (xmlNode* child : QvXml::Elements(node))
        leaves += QvXml::HasElementChildren(child) ? Leaves(child) : QList<xmlNode*>{child};
    return leaves;
}

}  // namespace

TEST(Ent2008Statements, AreasGiveTheCellsAndTheBlocks)
{
    // Expected layout of each statement. Cells are lines times amount columns, entries are one
    // more than cells, and bytes are 4 for the count plus 8 for each entry. F0501 has 64 lines in
    // 2 columns: 128 cells, 129 entries, 4 + 129 * 8 = 1036 bytes. F0704 has 26 lines in 12
    // columns: 312 cells, 313 entries, 2508 bytes.
    const struct {
        const char* Code;
        int Areas;
        int Lines;
        int Cells;
        int Entries;
        int Bytes;
    } statements[] = {{"F0501", 26, 64, 128, 129, 1036}, {"F0502", 10, 22, 44, 45, 364}, {"F0503", 14, 31, 31, 32, 260},
                      {"F0701", 2, 66, 132, 133, 1068}, {"F0702", 1, 20, 40, 41, 332},  {"F0703", 2, 66, 132, 133, 1068},
                      {"F0704", 1, 26, 312, 313, 2508}};
    TBothStandards both;
    for (const auto& s : statements) {
        const QString code = QLatin1String(s.Code);
        SCOPED_TRACE(s.Code);
        TReportF2009* report = both.Of(code).Statement(code);
        ASSERT_NE(report, nullptr);
        const TDataRectList& areas = report->Areas();
        // A set, because two areas may cover the same line in different columns and such a line
        // must count once.
        std::set<int> lines;
        int cells = 0;
        for (const TDataRect& area : areas.Areas()) {
            // Areas follow each other in the block without gaps: each one starts at the number of
            // cells in the areas before it.
            EXPECT_EQ(area.StartIndex, cells);
            cells += area.CellCount;
            for (int line = area.FirstLine; line <= area.LastLine; ++line)
                lines.insert(line);
        }
        EXPECT_EQ(areas.Areas().size(), s.Areas);
        EXPECT_EQ(static_cast<int>(lines.size()), s.Lines);
        EXPECT_EQ(cells, s.Cells);
        EXPECT_EQ(areas.EntryCount(), s.Entries);
        // A fresh block: the count, then zeros.
        QByteArray& block = both.Of(code).Block(code);
        // The size is asserted before the count is read, so the read of four bytes below stays
        // within the block.
        ASSERT_EQ(block.size(), s.Bytes);
        EXPECT_EQ(qFromLittleEndian<std::int32_t>(block.constData()), s.Entries);
        EXPECT_EQ(block.mid(4).count('\0'), s.Bytes - 4);
    }
    // Saved and loaded again, the same bytes.
    both.Old.Set("F0501", 67, 12.34, 2);
    both.New.Set("F0704", 26, 56.78, 12);
    for (TStatementDeclaration* d : {&both.Old, &both.New}) {
        const QByteArray stream = d->Stream();
        d->Load(stream);
        EXPECT_EQ(d->Stream(), stream);
    }

    // Cells of the balance sheet: down the lines of the first column, then the second.
    const TDataRectList balance(QStringLiteral("C7,1,1,11,2|C18,21,1,21,2|G7,68,1,75,2"));
    const struct {
        int Column, Line, Index;
        const char* Cell;
    } cells[] = {{1, 1, 0, "C7"}, {1, 11, 10, "C17"}, {2, 1, 11, "D7"}, {2, 11, 21, "D17"}, {1, 21, 22, "C18"},
                 {2, 21, 23, "D18"}, {1, 68, 24, "G7"}, {2, 75, 39, "H14"}, {1, 12, -1, ""}, {3, 1, -1, ""}, {0, 1, -1, ""}};
    for (const auto& c : cells) {
        EXPECT_EQ(balance.CellIndex(c.Column, c.Line), c.Index) << c.Column << "," << c.Line;
        EXPECT_EQ(c.Index < 0 ? QString() : CellName(balance.SheetCell(c.Column, c.Line)), QLatin1String(c.Cell));
    }
    // Texts as they come: trimmed areas, empty ones skipped, missing or odd numbers defaulted.
    const struct {
        const char* Text;
        int Areas, Entries;
        bool Refused = false;
    } texts[] = {{"", 0, 0},
                 {" | ", 0, 0},
                 {"C7", 1, 1},
                 {" C7,1,1,2,1 || D9, 5, 2, 6, 3 ", 2, 7},
                 {"C7,x,1,3,1", 1, 4},
                 {"C7,5,3,1,1", 1, 1},
                 {"C7,1,1,65535,16", 1, 1048561},
                 // Numbers or cells beyond the bounds refuse the whole text.
                 {"C7,1,1,2147483647,2147483647", 0, 0, true},
                 {"C7,1,1,3,1|D9,1,1,65535,17", 0, 0, true},
                 {"C7,-2147483648,1,2147483647,1", 0, 0, true},
                 {"C7,1,1,99999999999,1", 0, 0, true}};
    for (const auto& t : texts) {
        const TDataRectList list{QLatin1String(t.Text)};
        EXPECT_EQ(list.Areas().size(), t.Areas) << t.Text;
        EXPECT_EQ(list.EntryCount(), t.Entries) << t.Text;
        // Refusal is all or nothing: a valid first area is dropped too when a later one breaks the
        // bounds, so no half-read layout can be used.
        EXPECT_EQ(!list.Error().isEmpty(), t.Refused) << t.Text;
    }
    // The error quotes the area at fault, not just the fact of a refusal, so a bad layout can be
    // found among many areas.
    EXPECT_TRUE(TDataRectList(QStringLiteral("C7,1,1,3,1|D9,1,1,65535,17")).Error().contains(QStringLiteral("D9,1,1,65535,17")));
}

TEST(Ent2008Statements, ValuesGoBetweenTheBlockAndTheSheet)
{
    TStatementDeclaration d(false);
    TQvReportData* income = d.Data("F0502");
    auto book = ShownBook(d, QStringLiteral("F0502"));
    // The taxpayer and the period, as the statement shows them.
    EXPECT_EQ(book->TextRC(3, 1), QStringLiteral("纳税人识别号：110101234567890"));
    EXPECT_EQ(book->TextRC(4, 1), QStringLiteral("纳税人名称：测试公司"));
    EXPECT_EQ(book->NumberRC(2, 1), d.Decl.SB);
    EXPECT_EQ(book->NumberRC(2, 3), d.Decl.SE);
    // Loading writes the taxpayer, the dates and the amounts into the cells, yet the book must not
    // count as edited by the user afterwards.
    EXPECT_FALSE(book->Modified());

    // Line 4 of column 1 is C7; the template's total of line 10 is kept and its value stored.
    book->SetNumberRC(6, 3, 100);
    book->SetNumberRC(7, 3, 30.25);
    book->SetNumberRC(8, 3, 20);
    book->Recalc();
    income->Report->ReadBook(income, book.get());
    EXPECT_EQ(d.Get("F0502", 4, 1), 30.25);
    EXPECT_EQ(d.Get("F0502", 10, 1), 49.75);
    EXPECT_EQ(d.Get("F0502", 2, 1), 0.0) << "a line without a cell";
    d.Set("F0502", 4, 1234.565, 2);
    EXPECT_EQ(d.Get("F0502", 4, 2), 1234.565);
    const int index = d.Statement(QStringLiteral("F0502"))->Areas().CellIndex(2, 4);
    // Cell values start at byte 8 of the block, 8 bytes each, as little-endian integers in
    // ten-thousandths: 1234.565 is stored as 12345650. The third decimal therefore survives
    // storage, although the filing files show two.
    EXPECT_EQ(qFromLittleEndian<std::int64_t>(d.Block(QStringLiteral("F0502")).constData() + 8 + 8 * index), 12345650);
    // Held by value, so later writes to the block do not reach it and it can serve as the
    // reference for the comparisons below.
    const QByteArray before = d.Block(QStringLiteral("F0502"));
    d.Set("F0502", 2, 5, 1);
    d.Set("F0502", 4, 5, 3);
    EXPECT_EQ(d.Block(QStringLiteral("F0502")), before) << "cells that do not exist";

    auto shown = ShownBook(d, QStringLiteral("F0502"));
    EXPECT_EQ(shown->NumberRC(7, 4), 1234.565);
    EXPECT_EQ(shown->FormulaRC(9, 3), QStringLiteral("C6-C7-C8")) << "the total keeps its formula";

    // A confirmed declaration: neither the sheet nor another report changes the block.
    d.Decl.Flags = QvStatusConfirmed;
    shown->SetNumberRC(6, 3, 999);
    income->Report->ReadBook(income, shown.get());
    d.Set("F0502", 1, 7, 1);
    EXPECT_EQ(d.Block(QStringLiteral("F0502")), before);

    // The dates of the balance sheets and of the equity statement.
    EXPECT_EQ(ShownBook(d, QStringLiteral("F0501"))->NumberRC(4, 5), d.Decl.SE);
    TStatementDeclaration n(true);
    auto equity = ShownBook(n, QStringLiteral("F0704"));
    EXPECT_EQ(equity->NumberRC(2, 6), n.Decl.SB);
    EXPECT_EQ(equity->NumberRC(2, 8), n.Decl.SE);
}

TEST(Ent2008Statements, EveryAmountTheUserTypesHasItsCell)
{
    TBothStandards both;
    for (const QString& code : OldStandard + NewStandard) {
        SCOPED_TRACE(code.toStdString());
        const TDataRectList& areas = both.Of(code).Statement(code)->Areas();
        auto book = ShownBook(both.Of(code), code);
        // Pairs are held as row and column, the order of the scan below, so the x and y of
        // SheetCell are swapped on insertion.
        std::set<std::pair<int, int>> valueCells;
        for (const TDataRect& area : areas.Areas())
            for (int column = area.FirstColumn; column <= area.LastColumn; ++column)
                for (int line = area.FirstLine; line <= area.LastLine; ++line) {
                    const QPoint cell = areas.SheetCell(column, line);
                    valueCells.insert({cell.y(), cell.x()});
                }
        // Counts the unlocked cells. Without the final check that there is at least one, a
        // template that loaded empty or fully locked would pass the loop unnoticed.
        int open = 0;
        for (int row = 1; row <= book->MaxRow(); ++row)
            for (int col = 1; col <= book->MaxCol(); ++col) {
                const bool inArea = valueCells.count({row, col}) > 0;
                const bool entry = !book->CellStyle(row, col).Locked;
                open += entry ? 1 : 0;
                // An unlocked cell outside the areas would let the user type an amount that has no
                // place in the block and is lost when the sheet is read back.
                EXPECT_TRUE(inArea || !entry) << "an entry outside the areas at " << CellName({col, row}).toStdString();
                // A formula outside the areas would show a total that is not stored with the
                // statement. The reverse is allowed: a cell inside an area may be locked or hold a
                // formula.
                EXPECT_TRUE(inArea || book->FormulaRC(row, col).isEmpty())
                    << "a total outside the areas at " << CellName({col, row}).toStdString();
            }
        EXPECT_GT(open, 0);
    }
}

// The totals of each statement's sheet, computed by the spreadsheet on a filled example, are the
// sums a reader of the official form makes.
TEST(Ent2008Statements, TheSheetsAddUpAsTheFormsDo)
{
    using TTerms = QList<int>;  // lines; a negative one is subtracted
    const auto range = [](int first, int last) {
        TTerms lines;
        for (int line = first; line <= last; ++line)
            lines.append(line);
        return lines;
    };
    const struct {
        const char* Code;
        QList<std::pair<int, TTerms>> Totals;
    } statements[] = {
        {"F0501",
         {{31, range(1, 11) + TTerms{21, 24}}, {38, {32, 34}}, {41, {39, -40}}, {43, {41, -42}}, {50, {43, 44, 45, 46}},
          {60, {51, 52, 53}}, {67, {31, 38, 50, 60, 61}}, {100, range(68, 75) + range(80, 83) + TTerms{86, 90}},
          {110, {101, 102, 103, 106, 108}}, {114, {100, 110, 111}}, {117, {115, -116}}, {122, {117, 118, 119, 121}},
          {135, {114, 122}}}},
        {"F0502", {{10, {1, -4, -5}}, {18, {10, 11, -14, -15, -16}}, {27, {18, 19, 22, 23, -25}}, {30, {27, -28}}}},
        {"F0503",
         {{9, {1, 3, 8}}, {20, {10, 12, 13, 18}}, {21, {9, -20}}, {29, {22, 23, 25, 28}}, {36, {30, 31, 35}}, {37, {29, -36}},
          {44, {38, 40, 43}}, {53, {45, 46, 52}}, {54, {44, -53}}, {56, {21, 37, 54, 55}}}},
        {"F0701",
         {{13, range(2, 12)}, {32, range(15, 31)}, {33, {13, 32}}, {47, range(35, 46)}, {56, range(49, 55)}, {57, {47, 56}},
          {64, {59, 60, -61, 62, 63}}, {66, {57, 64}}}},
        {"F0702", {{11, {1, -2, -3, -4, -5, -6, -7, 8, 9}}, {15, {11, 12, -13}}, {17, {15, -16}}}},
        {"F0703",
         {{5, {2, 3, 4}}, {10, {6, 7, 8, 9}}, {11, {5, -10}}, {18, range(13, 17)}, {23, range(19, 22)}, {24, {18, -23}},
          {29, {26, 27, 28}}, {33, {30, 31, 32}}, {34, {29, -33}}, {36, {11, 24, 34, 35}}, {38, {36, 37}},
          {56, range(40, 55)}, {66, {62, -63, 64, -65}}}},
        {"F0704",
         {{4, {1, 2, 3}}, {7, {8, 9, 10, 11}}, {12, {6, 7}}, {13, {14, 15, 16}}, {17, {18, 19, 20}}, {21, {22, 23, 24, 25}},
          {5, {12, 13, 17, 21}}, {26, {4, 5}}}},
    };
    TBothStandards both;
    for (const auto& s : statements) {
        const QString code = QLatin1String(s.Code);
        SCOPED_TRACE(s.Code);
        const TDataRectList& areas = both.Of(code).Statement(code)->Areas();
        auto book = ShownBook(both.Of(code), code);
        // Every open cell gets an amount of its own.
        int n = 0;
        // 7919 and 100003 share no factor, so the remainders do not repeat for any n below 100003.
        // The first cell gets 79.19 and the thirteenth 102947 - 100003 = 2944, that is 29.44. With
        // differing amounts, a formula that picks up the wrong line changes the sum and shows.
        for (int row = 1; row <= book->MaxRow(); ++row)
            for (int col = 1; col <= book->MaxCol(); ++col)
                if (!book->CellStyle(row, col).Locked)
                    book->SetNumberRC(row, col, (++n * 7919 % 100003) / 100.0);
        book->Recalc();
        // Amounts are compared as currency, since sums of binary fractions may differ in their
        // last digits from the same sum made in another order.
        const auto value = [&](int column, int line) {
            const QPoint cell = areas.SheetCell(column, line);
            return CurrencyOfFloat(book->NumberRC(cell.y(), cell.x()));
        };
        // Apart from the equity statement, the first area tells how many amount columns a
        // statement has, and its totals must hold in each of them separately.
        const int columns = code == u"F0704" ? 12 : areas.Areas().first().LastColumn;
        for (int column = 1; column <= columns; ++column) {
            // The equity statement's total columns add up across its line.
            if (code == u"F0704" && (column == 6 || column == 12)) {
                for (int line = 1; line <= 26; ++line)
                    EXPECT_EQ(value(column, line), value(column - 5, line) + value(column - 4, line) -
                                                       value(column - 3, line) + value(column - 2, line) +
                                                       value(column - 1, line))
                        << "line " << line << " column " << column;
                continue;
            }
            for (const auto& [total, terms] : s.Totals) {
                TQvCurrency sum = 0;
                for (int term : terms)
                    sum += term < 0 ? -value(column, -term) : value(column, term);
                // A total that the template leaves empty would equal a sum of empty cells, so it
                // also has to differ from zero.
                EXPECT_NE(value(column, total), 0) << "line " << total;
                EXPECT_EQ(value(column, total), sum) << "line " << total << " column " << column;
            }
        }
    }
}

TEST(Ent2008Statements, OldStandardFilesListTheirLinesAsItems)
{
    TStatementDeclaration d(false);
    // The values sit on the borders of the lists: 67 is the last line of the assets and 68 the
    // first of the claims, 31 opens the income statement's supplement and 56 closes the cash flow
    // statement. An item list cut one line early or late would miss them.
    d.Set("F0501", 67, 500.5, 1);
    d.Set("F0501", 68, 1.25, 2);
    d.Set("F0502", 31, -3, 1);
    d.Set("F0503", 56, 77, 1);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(WriteTaxMLFilesInto(&d.Decl, dir.path(), &error)) << error.toStdString();

    const QString balance = QStringLiteral("ZCFZB_20080101_20081231_110101234567890_V10.xml");
    // The filter keeps the data files and leaves out the CRC lists beside them, whose names end in
    // _CRC.xml.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*_V10.xml")}, QDir::Files);
    for (const char* name : {"ZCFZB", "LRB", "XJLLB"})
        EXPECT_TRUE(files.contains(QStringLiteral("%1_20080101_20081231_110101234567890_V10.xml").arg(QLatin1String(name))))
            << files.join(u',').toStdString();
    // An unreadable file is reported here, while the caller's ASSERT on IsNull stops the test
    // before an empty document is searched.
    const auto parsed = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return TXmlDocument::Parse(file.readAll(), "GBK", nullptr);
    };

    TXmlDocument sheet = parsed(balance);
    ASSERT_FALSE(sheet.IsNull());
    xmlNode* root = sheet.Root();
    EXPECT_EQ(QvXml::Attribute(root, "CRC"), QStringLiteral("ZCFZB_20080101_20081231_110101234567890_CRC.xml"));
    EXPECT_EQ(ChildText(root, "TBRQ"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))) << "no filling date set";
    EXPECT_EQ(ChildText(root, "SSSQ_Q"), QStringLiteral("20080101"));
    EXPECT_EQ(ChildText(root, "BZDW"), QStringLiteral("测试公司"));
    const QList<xmlNode*> assets = ElementsNamed(ElementsNamed(root, "SB_ZCFZB_ZC").value(0), "ITEM");
    const QList<xmlNode*> claims = ElementsNamed(ElementsNamed(root, "SB_ZCFZB_FZHSYZQY").value(0), "ITEM");
    ASSERT_EQ(assets.size(), 32);
    ASSERT_EQ(claims.size(), 32);
    EXPECT_EQ(QvXml::Attribute(ElementsNamed(root, "SB_ZCFZB_ZC").value(0), "COUNT"), QStringLiteral("32"));
    EXPECT_EQ(ChildText(assets.last(), "FBLC"), QStringLiteral("67"));
    EXPECT_EQ(ChildText(assets.last(), "NCS"), QStringLiteral("500.50"));
    EXPECT_EQ(ChildText(claims.first(), "FBLC"), QStringLiteral("68"));
    EXPECT_EQ(ChildText(claims.first(), "QMS"), QStringLiteral("1.25"));
    EXPECT_EQ(ChildText(claims.first(), "NCS"), QStringLiteral("0.00"));
    // The CRC list beside the file names it with its checksum.
    TXmlDocument crc = parsed(QStringLiteral("ZCFZB_20080101_20081231_110101234567890_CRC.xml"));
    ASSERT_FALSE(crc.IsNull());
    // The checksum covers the file's bytes as they lie on disk and is written as eight upper-case
    // hexadecimal digits with leading zeros, so a value of 1A2B3C would read 001A2B3C.
    EXPECT_EQ(QvXml::Attribute(ElementsNamed(crc.Root(), "FILE").value(0), "CRCVALUE"),
              QStringLiteral("%1").arg(Crc32Of(ReadWholeFile(dir.filePath(balance))), 8, 16, QLatin1Char('0')).toUpper());

    TXmlDocument income = parsed(QStringLiteral("LRB_20080101_20081231_110101234567890_V10.xml"));
    ASSERT_FALSE(income.IsNull());
    QStringList lines;
    for (xmlNode* item : ElementsNamed(ElementsNamed(income.Root(), "SB_LRB").value(0), "ITEM"))
        lines << ChildText(item, "FBLC");
    EXPECT_EQ(lines.join(u','), QStringLiteral("1,4,5,10,11,14,15,16,18,19,22,23,25,27,28,30"));
    const QList<xmlNode*> supplement = ElementsNamed(ElementsNamed(income.Root(), "SB_LRB_BCZL").value(0), "ITEM");
    ASSERT_EQ(supplement.size(), 6);
    EXPECT_EQ(ChildText(supplement.first(), "XM"), QStringLiteral("1．出售、处置部门或被投资单位所得收益"));
    EXPECT_EQ(ChildText(supplement.first(), "BNLJS"), QStringLiteral("-3.00"));
    EXPECT_EQ(ChildText(supplement.last(), "XM"), QStringLiteral("6、其他"));
    EXPECT_TRUE(ElementsNamed(income.Root(), "ND").isEmpty());

    TXmlDocument cash = parsed(QStringLiteral("XJLLB_20080101_20081231_110101234567890_V10.xml"));
    ASSERT_FALSE(cash.IsNull());
    const QList<xmlNode*> flows = ElementsNamed(cash.Root(), "ITEM");
    ASSERT_EQ(flows.size(), 31);
    EXPECT_EQ(ChildText(flows.last(), "JE"), QStringLiteral("77.00"));
    EXPECT_EQ(ChildText(cash.Root(), "ND"), QStringLiteral("2008"));
}

TEST(Ent2008Statements, NewStandardFilesFillTheirElementsByPosition)
{
    TStatementDeclaration d(true);
    // With a filing date in the header the files carry that date. The old-standard test leaves it
    // unset and gets the current day instead.
    d.Header()->ReportDate = DateToSerial(QDate(2009, 4, 30));
    for (int line = 1; line <= 66; ++line) {
        d.Set("F0701", line, line, 1);
        d.Set("F0701", line, line + 0.5, 2);
    }
    d.Set("F0702", 20, 0.35, 2);
    d.Set("F0703", 39, 8, 1);
    d.Set("F0703", 66, 9, 2);
    d.Set("F0704", 26, 12, 12);
    d.Set("F0704", 1, 7, 1);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(WriteTaxMLFilesInto(&d.Decl, dir.path(), &error)) << error.toStdString();
    const auto parsed = [&](const char* form) {
        QFile file(dir.filePath(QStringLiteral("taxML_2007%1_20080101_20081231_110101234567890_V10.xml").arg(QLatin1String(form))));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << form;
        // The new-standard files have a CRC list beside them too, though their root has no CRC
        // attribute naming it, as is checked below.
        EXPECT_TRUE(QFile::exists(CrcFileName(file.fileName()))) << form;
        return TXmlDocument::Parse(file.readAll(), "GBK", nullptr);
    };
    const auto texts = [](xmlNode* node) {
        QStringList out;
        for (xmlNode* leaf : Leaves(node))
            out << QvXml::Text(leaf);
        return out;
    };

    TXmlDocument balance = parsed("ZCFZB");
    ASSERT_FALSE(balance.IsNull());
    xmlNode* root = balance.Root();
    // Asserted because the next line reads the address through this pointer.
    ASSERT_NE(root->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.chinatax.gov.cn/dataspec/");
    EXPECT_FALSE(QvXml::HasAttribute(root, "CRC"));
    EXPECT_EQ(ChildText(root, "bzrq"), QStringLiteral("20090430"));
    EXPECT_EQ(ChildText(root, "tbrq"), QStringLiteral("20090430"));
    EXPECT_EQ(ChildText(root, "rqZ"), QStringLiteral("20081231"));
    EXPECT_EQ(ChildText(root, "sbfsDm"), QStringLiteral("34"));
    const QStringList assets = texts(ElementsNamed(ElementsNamed(root, "zc").value(0), "qmye").value(0));
    ASSERT_EQ(assets.size(), 33);
    EXPECT_EQ(assets[0], QStringLiteral("0")) << "a heading line";
    EXPECT_EQ(assets[1], QStringLiteral("2.00"));
    EXPECT_EQ(assets[13], QStringLiteral("0"));
    EXPECT_EQ(texts(ElementsNamed(ElementsNamed(root, "zc").value(0), "ncye").value(0)).value(32), QStringLiteral("33.50"));
    const QStringList claims = texts(ElementsNamed(ElementsNamed(root, "fzhsyzqy").value(0), "qmye").value(0));
    ASSERT_EQ(claims.size(), 32);
    EXPECT_EQ(claims[0], QStringLiteral("0"));
    EXPECT_EQ(claims[1], QStringLiteral("35.00"));
    EXPECT_EQ(claims[30], QStringLiteral("64.00"));
    EXPECT_EQ(claims[31], QStringLiteral("66.00")) << "line 65 is never written";
    EXPECT_FALSE(texts(root).contains(QStringLiteral("65.00")));

    TXmlDocument income = parsed("LRB");
    ASSERT_FALSE(income.IsNull());
    EXPECT_EQ(ChildText(income.Root(), "nd"), QStringLiteral("2008"));
    EXPECT_EQ(texts(ElementsNamed(income.Root(), "sqje").value(0)).value(19), QStringLiteral("0.35"));

    TXmlDocument cash = parsed("XJLLB");
    ASSERT_FALSE(cash.IsNull());
    EXPECT_EQ(texts(ElementsNamed(ElementsNamed(cash.Root(), "bczl").value(0), "bqje").value(0)).value(0), QStringLiteral("8.00"));
    EXPECT_EQ(texts(ElementsNamed(ElementsNamed(cash.Root(), "bczl").value(0), "sqje").value(0)).value(27), QStringLiteral("9.00"));

    TXmlDocument equity = parsed("SYZQYBDB");
    ASSERT_FALSE(equity.IsNull());
    xmlNode* thisYear = ElementsNamed(equity.Root(), "bnje").value(0);
    xmlNode* lastYear = ElementsNamed(equity.Root(), "snje").value(0);
    EXPECT_EQ(texts(ElementsNamed(thisYear, "sszb").value(0)).value(0), QStringLiteral("7.00"));
    EXPECT_EQ(texts(ElementsNamed(lastYear, "syzqyHj").value(0)).value(25), QStringLiteral("12.00"));
    EXPECT_EQ(texts(ElementsNamed(lastYear, "sszb").value(0)).value(0), QStringLiteral("0.00"));
}

TEST(Ent2008Statements, EveryValueElementOfTheTemplatesIsFilled)
{
    // The runs of each new-standard statement take exactly the value elements of its template.
    TStatementDeclaration d(true);
    for (const QString& code : NewStandard) {
        TXmlDocument doc = LoadXmlTemplate(code, nullptr);
        ASSERT_FALSE(doc.IsNull()) << code.toStdString();
        xmlNode* body = FindXmlNode(doc.Root(), QStringLiteral("body"));
        ASSERT_NE(body, nullptr);
        // Gathered before writing and read afterwards, so WriteXml has to fill the template's
        // existing elements and not replace them.
        const QList<xmlNode*> leaves = Leaves(body);
        TQvReportData* data = d.Data(code.toLatin1().constData());
        // The question mark is a text no amount produces, so a leaf that still holds it after
        // WriteXml was passed over. Zero would not do as a marker, since the block is empty and
        // zeros are written.
        for (xmlNode* leaf : leaves)
            SetXmlNodeText(leaf, QStringLiteral("?"));
        data->Report->WriteXml(data, body, 0);
        int unfilled = 0;
        for (xmlNode* leaf : leaves)
            unfilled += QvXml::Text(leaf) == u"?" ? 1 : 0;
        EXPECT_EQ(unfilled, 0) << code.toStdString();
        EXPECT_EQ(leaves.size(), (QMap<QString, int>{{"F0701", 130}, {"F0702", 40}, {"F0703", 132}, {"F0704", 312}}.value(code)))
            << code.toStdString();
    }
}

TEST(Ent2008Statements, AStatementThatCannotBeWrittenFailsTheFiling)
{
    TStatementDeclaration d(false);
    QTemporaryDir dir;
    // A folder stands where the income statement's file goes.
    const QString income = QStringLiteral("LRB_20080101_20081231_110101234567890_V10.xml");
    // A directory under the file's name makes opening it for writing fail without depending on
    // access rights. One statement that cannot be written must fail the whole filing, and the
    // error must name its file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(income));
    QString error;
    EXPECT_FALSE(WriteTaxMLFilesInto(&d.Decl, dir.path(), &error));
    EXPECT_TRUE(error.contains(income)) << error.toStdString();

}

TEST(Ent2008Statements, TheTaxpayersAccountingStandardPicksTheStatementsAndAnUnknownOneIsAskedAbout)
{
    const struct {
        const char16_t* Text;
        // A reference to one of the lists at the top of the file, which outlive the table.
        const QStringList& Statements;
    } cases[] = {
        {u"企业会计准则", NewStandard},  // the standards' official name
        {u"新企业会计准则", NewStandard},
        {u"企业会计制度", OldStandard},
        {u"", OldStandard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        TEnt2008Window d;
        d.Params.Values.insert(QStringLiteral("SYKJZD"), QString::fromUtf16(c.Text));
        d.Kind->TaxpayerChanged(&d.Decl);
        // A known or empty text must raise no question at all. The answer is set only so that an
        // unexpected message cannot hold up the test, and the message list is cleared so that just
        // those of this run count.
        AutoAnswerMessages(QMessageBox::No);
        ClearShownMessages();
        d.Run(cmdAddStatements, 1);
        EXPECT_TRUE(ShownMessages().isEmpty());
        for (const QString& code : c.Statements)
            EXPECT_TRUE(d.Codes().contains(code)) << code.toStdString();
        EXPECT_FALSE(d.Checks().join(u'\n').contains(QStringLiteral("适用会计制度")));
    }

    // A text the return does not know: the user chooses when statements are added, the cover
    // says what the return follows, and the choice stays when the return is opened again.
    TEnt2008Window d;
    d.Params.Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("2006年准则"));
    d.Kind->TaxpayerChanged(&d.Decl);
    // Yes chooses the new standard for the unknown text, which is why F0701 appears afterwards.
    AutoAnswerMessages(QMessageBox::Yes);
    ClearShownMessages();
    d.Run(cmdAddStatements, 1);
    // Asserted to be exactly one, since the first message is read next and a second would mean the
    // user is asked twice.
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("纳税人基本信息中的“适用会计制度”为“2006年准则”，不能识别"))) << ShownMessages().first().toStdString();
    EXPECT_TRUE(d.Codes().contains(QStringLiteral("F0701")));
    const QString doubt = QStringLiteral("纳税人基本信息中的“适用会计制度”为“2006年准则”，不能识别（可填“企业会计制度”或“企业会计准则”），"
                                         "本申报表按“企业会计准则”处理。");
    EXPECT_TRUE(d.Checks().contains(doubt));
    // The parameter text is just as unknown in the second window, so the new-standard statements
    // can only come from the choice kept in the stream.
    TEnt2008Window reopened(false);
    reopened.Params.Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("2006年准则"));
    reopened.Load(d.Stream());
    EXPECT_TRUE(reopened.Codes().contains(QStringLiteral("F0701")));
    EXPECT_FALSE(reopened.Codes().contains(QStringLiteral("F0501")));
    // The list of shown messages is shared by the tests, so it is left empty for the next one.
    ClearShownMessages();
}
