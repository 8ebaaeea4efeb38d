// The XML of a workbook package's parts as the statement import reads it: a part cut anywhere in
// its markup is no XML, never a read past its bytes; the parser reads the characters the scan read
// or none (an encoding it would tell by itself is refused), meets no DTD and resolves no entity but
// the five XML predefines; every value and text reads as the characters it stands for; a prefix no
// declaration binds is no fault, nor is a namespace's name; a part of no element says so; a cell is
// read where its reference places it or named as damaged; a value longer than any number is no
// number; a sheet's merged ranges are read from every writer's .xlsx and .xls, within the sheet,
// none overlapping; what a workbook hides (sheets, columns, rows) is read from every writer's
// .xlsx and .xls and from the records and elements that state it, each range counted as a cell;
// and a number whose format shows a date shows its day, the formats told from every writer's
// styles and records.
#include "ExcelWorkbook.h"
#include "F1Book.h"
#include "TestUtil.h"
#include "ZipArchive.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace Fgn2004;

namespace {

const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray PackageRelations = "http://schemas.openxmlformats.org/package/2006/relationships";

// The parts of a package of one sheet "FF01" whose A1 holds 7, by name; a test changes some.
QMap<QString, QByteArray> SoundParts()
{
    return {
        {QStringLiteral("_rels/.rels"), "<Relationships xmlns=\"" + PackageRelations + "\"><Relationship Id=\"rId1\" Type=\""
                                            + Relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations
                                                + "\"><sheets><sheet name=\"FF01\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationships xmlns=\"" + PackageRelations + "\"><Relationship Id=\"rId1\" Type=\""
                                                           + Relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + Main + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData></worksheet>"},
    };
}

// The sound package with its sheet's part `sheet`.
QMap<QString, QByteArray> WithSheet(const QByteArray& sheet)
{
    QMap<QString, QByteArray> parts = SoundParts();
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet;
    return parts;
}

// The sound sheet's part with `more` after its rows.
QByteArray SheetWith(const QByteArray& more)
{
    return "<worksheet xmlns=\"" + Main + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>" + more + "</worksheet>";
}

// Reads the package of those parts into `sheets`; why the reader refused it, empty when it did not.
std::string ReadSheets(const QMap<QString, QByteArray>& parts, QList<TWorkbookSheet>* sheets)
{
    QList<TZipMemoryEntry> entries;
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        entries.append({part.key(), part.value()});
    QString error;
    const QByteArray bytes = ZipArchiveBytes(entries, TZipNames::Utf8, QDateTime(QDate(2008, 1, 1), QTime(0, 0)), {}, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("package.xlsx"));
    WriteWholeFile(file, bytes);
    if (!ReadExcelWorkbook(file, sheets, &error))
        return error.isEmpty() ? "refused without a reason" : error.toStdString();
    return sheets->isEmpty() ? "no sheet" : "";
}

// What the reader makes of the package of those parts: "name: A1's text" of its first sheet, or
// why it refused the package.
std::string Read(const QMap<QString, QByteArray>& parts)
{
    QList<TWorkbookSheet> sheets;
    if (const std::string refused = ReadSheets(parts, &sheets); !refused.empty())
        return refused;
    return (sheets.first().Name + QStringLiteral(": ") + sheets.first().CellText(0, 0)).toStdString();
}

QByteArray Encoded(const QByteArray& utf8, const char* encoding)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(QString::fromUtf8(utf8));
}

const std::string SheetNotXml = "工作表“FF01”不是正确的 XML：";
const std::string NotUnicode = "工作表“FF01”：XML 的编码不是 UTF-8 或 UTF-16";
const std::string Dtd = "工作表“FF01”：XML 中有文档类型定义（DTD），这不是工作簿会有的内容";

}  // namespace

// A part that ends (or holds a zero byte) at any step of its markup, right after a value's opening
// quote above all, is refused as no well-formed XML: the scan reads to the last byte and never past
// it, the parser stops there. In a sheet, in the package's own relationships, in UTF-16.
TEST(FgnWorkbookXml, APartCutAtAnyStepOfItsMarkupIsNoWellFormedXml)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray sound = SoundParts().value(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray cuts[] = {
        declaration + "<worksheet xmlns=\"",
        declaration + "<worksheet xmlns:a='",
        "<worksheet xmlns=\"" + Main + "\" a=\"",
        "<worksheet a=",
        "<worksheet",
        "<worksheet><sheetData><",
        "<worksheet><sheetData></",
        "<worksheet><sheetData>&",
        "<worksheet><sheetData>&amp",
        "<worksheet><sheetData><?",
        "<worksheet><sheetData><!--",
        "<worksheet><sheetData><![CDATA[",
    };
    for (const QByteArray& cut : cuts) {
        EXPECT_EQ(Read(WithSheet(cut)).rfind(SheetNotXml, 0), 0) << cut.toStdString();
        EXPECT_EQ(Read(WithSheet(cut + '\0' + sound)).rfind(SheetNotXml, 0), 0) << cut.toStdString() << " and a zero byte";
    }
    const QByteArray namespaced = sound.left(sound.indexOf("><sheetData>")) + " xmlns:a=\"";
    EXPECT_EQ(Read(WithSheet(namespaced + '\0' + sound.mid(namespaced.size()))).rfind(SheetNotXml, 0), 0) << "a zero byte in a sound sheet";
    EXPECT_EQ(Read(WithSheet(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                                 .encode(QString::fromUtf8(QByteArray(declaration).replace("UTF-8", "UTF-16") + "<worksheet xmlns=\""))))
                  .rfind(SheetNotXml, 0),
              0)
        << "UTF-16";
    QMap<QString, QByteArray> rels = SoundParts();
    rels[QStringLiteral("_rels/.rels")] = declaration + "<Relationships xmlns=\"";
    EXPECT_EQ(Read(rels).rfind("“_rels/.rels”不是正确的 XML：", 0), 0);
}

// A part whose first bytes the parser would take for another encoding (EBCDIC from "<?xm", UCS-4 in
// the orders no byte order mark names) is refused before it is parsed: the sound sheet in EBCDIC,
// and in EBCDIC a DTD whose entities would put 10^10 characters into a cell. A DTD, and a
// reference to an entity no part can declare, are refused whatever the encoding.
TEST(FgnWorkbookXml, APartIsReadInTheCharactersTheScanReadWithNoDtdAndNoEntity)
{
    const QByteArray sound = SoundParts().value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QByteArray laughs;
    for (int i = 0; i < 10; ++i)
        laughs += "<!ENTITY e" + QByteArray::number(i) + " \""
                  + (i == 0 ? QByteArray(10, '9') : ("&e" + QByteArray::number(i - 1) + ";").repeated(10)) + "\">";
    const QByteArray entities = "<?xml version=\"1.0\" encoding=\"IBM500\"?><!DOCTYPE worksheet [" + laughs + "]>"
                                + QByteArray(sound).replace("<v>7</v>", "<v>&e9;</v>");
    QByteArray ucs4;
    for (const char c : sound)
        ucs4 += QByteArray("\0\0", 2) + c + '\0';
    const struct {
        const char* What;
        QByteArray Sheet;
        std::string Read;
    } cases[] = {
        {"the sound sheet in EBCDIC", Encoded("<?xml version=\"1.0\" encoding=\"IBM037\"?>" + sound, "IBM037"), NotUnicode},
        {"entities in EBCDIC", Encoded(entities, "IBM500"), NotUnicode},
        {"UCS-4 of the order 2143", ucs4, NotUnicode},
        {"UCS-4 of the order 3412", ucs4.mid(1) + '\0', NotUnicode},
        {"an entity declared", "<!DOCTYPE worksheet [<!ENTITY amt \"777.25\">]>" + QByteArray(sound).replace("<v>7</v>", "<v>&amt;</v>"), Dtd},
        {"an entity referred to", QByteArray(sound).replace("<v>7</v>", "<v>&amt;</v>"), SheetNotXml + "Entity 'amt' not defined"},
        {"an entity referred to in a value", QByteArray(sound).replace("r=\"A1\"", "r=\"&amt;\""), SheetNotXml + "Entity 'amt' not defined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(WithSheet(c.Sheet)), c.Read) << c.What;
}

namespace {

// The parser by itself, given a part as if the scan had passed it: what it calls the reader with.
class TEventsXml : public TWorkbookXml {
public:
    std::string Parsed(const QByteArray& xml)
    {
        QString error;
        return Parse(xml, QStringLiteral("部分"), &error) ? m_events : m_events + "|" + error.toStdString();
    }

protected:
    void StartElement(QByteArrayView name, int, std::span<const TAttribute>) override { m_events += '<' + name.toByteArray().toStdString(); }
    void Characters(QByteArrayView text) override { m_events += text.toByteArray().toStdString(); }

private:
    std::string m_events;
};

}  // namespace

// The parser itself stops at a document type declaration before it reads what it declares, and
// knows no entity but the predefined ones, so that a part the scan misread still expands nothing.
TEST(FgnWorkbookXml, TheParserReadsNoDtdAndNoEntityButThePredefinedOnes)
{
    const std::string dtd = "|部分：XML 中有文档类型定义（DTD），这不是工作簿会有的内容";
    EXPECT_EQ(TEventsXml().Parsed("<!DOCTYPE r [<!ENTITY amt \"777.25\">]><r>&amt;</r>"), dtd);
    EXPECT_EQ(TEventsXml().Parsed("<!DOCTYPE r [<!ATTLIST r a CDATA \"v\">]><r/>"), dtd);
    EXPECT_EQ(TEventsXml().Parsed("<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r>&x;</r>"), dtd);
    EXPECT_EQ(TEventsXml().Parsed("<r>&amp;&lt;&gt;&quot;&apos;&#x4E2D;&amt;</r>"), "<r&<>\"'中|部分不是正确的 XML：Entity 'amt' not defined");
}

// Attribute values and texts read as the characters they stand for, the five predefined entities
// and character references resolved, an escaped escape kept as written: a sheet named
// "FF01 资产负债表&附注", a relationship whose target holds "&amp;", a shared string "R&D 费用".
TEST(FgnWorkbookXml, ValuesAndTextsReadAsTheCharactersTheyStandFor)
{
    const auto named = [](const QByteArray& name, const QByteArray& target = "worksheets/sheet1.xml") {
        QMap<QString, QByteArray> parts = SoundParts();
        parts[QStringLiteral("xl/workbook.xml")].replace("name=\"FF01\"", "name=\"" + name + "\"");
        parts[QStringLiteral("xl/_rels/workbook.xml.rels")].replace("worksheets/sheet1.xml", target);
        return parts;
    };
    EXPECT_EQ(Read(named("FF01 资产负债表&amp;附注")), "FF01 资产负债表&附注: 7");
    EXPECT_EQ(Read(named("R&#38;D &#x8D39;用 &lt;1&gt; &quot;&apos; a&#x26;b")), "R&D 费用 <1> \"' a&b: 7");
    EXPECT_EQ(Read(named("&amp;#38; &amp;amp;")), "&#38; &amp;: 7") << "an escaped escape";
    QMap<QString, QByteArray> target = named("FF01", "worksheets/r&amp;d.xml");
    target[QStringLiteral("xl/worksheets/r&d.xml")] = target.take(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(Read(target), "FF01: 7");
    EXPECT_EQ(Read(named("FF01", "../../XL/./Worksheets//Sheet1.xml#a&amp;b")), "FF01: 7") << "above the root, in capitals, with a fragment";

    QMap<QString, QByteArray> shared = WithSheet(QByteArray(SheetWith({})).replace("<c r=\"A1\">", "<c r=\"A1\" t=\"s\">").replace("<v>7", "<v>0"));
    shared[QStringLiteral("xl/_rels/workbook.xml.rels")].replace("</Relationships>", "<Relationship Id=\"rId2\" Type=\"" + Relations
                                                                                         + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    shared[QStringLiteral("xl/sharedStrings.xml")] = "<sst xmlns=\"" + Main + "\"><si><t>R&amp;D &#36153;用 &#38;&lt;&amp;#38;</t></si></sst>";
    EXPECT_EQ(Read(shared), "FF01: R&D 费用 &<&#38;");
    EXPECT_EQ(Read(WithSheet(QByteArray(SheetWith({})).replace("<c r=\"A1\"><v>7</v>", "<c r=\"A1\" t=\"inlineStr\"><is><t>R&amp;D&#x26;</t></is>"))),
              "FF01: R&D&");
}

// An element or attribute of a prefix no declaration binds is read as any other, wherever it
// stands and however many there are, the root's own too; such prefixes count with the
// declarations in scope and with the root's attributes. A namespace's name is not looked at: one
// that is no URI (Chinese letters, a blank; the default namespace of the whole sheet too), an empty
// one under a prefix, one XML keeps for itself (declarations the parser leaves out, their prefixes
// then bound by none) are read past. A name that is no qualified name is a fault.
TEST(FgnWorkbookXml, APrefixNoDeclarationBindsAndANamespacesNameAreNoFault)
{
    const QByteArray sound = SoundParts().value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QByteArray declarations, attributes;
    for (int i = 0; i < 63; ++i)
        declarations += " xmlns:d" + QByteArray::number(i) + "=\"urn:d\"";
    for (int i = 0; i < 125; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const auto rooted = [&](const QByteArray& more, const QByteArray& after = "<p:e/>") {
        return QByteArray(sound).replace("<worksheet", "<worksheet" + more).replace("</sheetData>", "</sheetData>" + after);
    };
    const std::string namespaces = "工作表“FF01”：XML 中同时有效的命名空间声明超过了 64 个，超出了允许的数目";
    const std::string manyAttributes = "工作表“FF01”：XML 元素的属性超过了 128 个，超出了允许的数目";
    const struct {
        const char* What;
        QByteArray Sheet;
        std::string Read;
    } cases[] = {
        {"every element prefixed", "<x:worksheet><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>",
         "FF01: 7"},
        {"attributes prefixed", SheetWith(QByteArray("<e p:a=\"\" q:a=\"\" p:b=\"\"/>").repeated(1000)), "FF01: 7"},
        {"a prefix out of the scope of its declaration", SheetWith("<e xmlns:p=\"urn:p\"/><p:e p:a=\"\"/>"), "FF01: 7"},
        {"a default namespace that is no absolute URI", SheetWith(QByteArray("<e xmlns=\"u\"/>").repeated(1000)), "FF01: 7"},
        {"63 declarations in scope and one prefix", rooted(declarations), namespaces},
        {"62 and one", rooted(declarations.left(declarations.lastIndexOf(" xmlns"))), "FF01: 7"},
        {"a root of 126 attributes and two prefixes", rooted(attributes, "<p:e/><q:e/>"), "FF01: 7"},
        {"a root of 127 attributes and two prefixes", rooted(attributes + " b=\"\"", "<p:e/><q:e/>"), manyAttributes},
        {"the sheet's namespace named in Chinese", QByteArray(sound).replace(Main, "http://例子.cn/表"), "FF01: 7"},
        {"a prefix's namespace named with a blank", rooted(" xmlns:p=\"urn:a b\""), "FF01: 7"},
        {"an empty namespace under a prefix", SheetWith("<e xmlns:p=\"\"><p:e p:a=\"\"/></e>"), "FF01: 7"},
        {"an empty one at the root", rooted(" xmlns:p=\"\""), "FF01: 7"},
        {"XML's own namespace under a prefix", rooted(" xmlns:p=\"http://www.w3.org/XML/1998/namespace\""), "FF01: 7"},
        {"the namespace of declarations", SheetWith("<e xmlns=\"http://www.w3.org/2000/xmlns/\" xmlns:xmlns=\"urn:x\"/>"), "FF01: 7"},
        {"two colons", SheetWith("<a:b:c/>"), SheetNotXml + "Failed to parse QName 'a:b:'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(WithSheet(c.Sheet)), c.Read) << c.What;
}

// A part of no element at all, empty or in UTF-16 of its declaration or byte order mark alone, is
// refused saying so (the parser takes no empty buffer, and such a part was once refused as "out
// of memory").
TEST(FgnWorkbookXml, APartOfNoElementIsRefusedSayingSo)
{
    const std::string none = SheetNotXml + "其中没有任何元素";
    const auto utf16 = [](const char16_t* text) {
        return QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(QStringView(text)));
    };
    EXPECT_EQ(Read(WithSheet({})), none);
    EXPECT_EQ(Read(WithSheet(utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"))), none);
    EXPECT_EQ(Read(WithSheet(QByteArray("\xFF\xFE"))), none) << "a byte order mark";
    QMap<QString, QByteArray> rels = SoundParts();
    rels[QStringLiteral("_rels/.rels")] = {};
    EXPECT_EQ(Read(rels), "“_rels/.rels”不是正确的 XML：其中没有任何元素");
}

// A cell is read where its reference places it, in capitals or small letters; one without a
// reference, or with an empty one, right of the cell before it in its row. A cell whose reference
// names no place is put there too, as a damaged cell, so that the import names it and never
// takes its value for another place's; one that would stand off the sheet (right of a cell in
// XFD, in a row after the last) is a damaged cell in the last column or row, wherever it stands.
TEST(FgnWorkbookXml, ACellIsReadWhereItsReferencePlacesItOrNamedAsDamaged)
{
    // The cells of a sheet of those rows, "place:text" in the order of their places.
    const auto read = [](const QByteArray& rows) {
        const QByteArray sheet = "<worksheet xmlns=\"" + Main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
        QList<TWorkbookSheet> sheets;
        if (const std::string refused = ReadSheets(WithSheet(sheet), &sheets); !refused.empty())
            return refused;
        std::string read;
        const TWorkbookSheet& first = sheets.first();
        for (const TWorkbookSheet::TCell& cell : first.Cells()) {
            const QString place = TWorkbookSheet::CellName(TWorkbookSheet::ColOf(cell.Key), TWorkbookSheet::RowOf(cell.Key));
            read += (read.empty() ? "" : " ") + place.toStdString() + ':'
                    + (TWorkbookSheet::Fault(cell) ? std::string("damaged") : first.Text(cell).toStdString());
        }
        return read;
    };
    // Row 5's cells: "x" in A5, then 7 with the reference tried.
    const auto cells = [&](const QByteArray& reference) {
        return read("<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>x</t></is></c><c" + reference + "><v>7</v></c></row>");
    };
    const struct {
        QByteArray Reference;
        std::string Read;
    } cases[] = {
        {" r=\"C5\"", "A5:x C5:7"},
        {" r=\"c5\"", "A5:x C5:7"},
        {" r=\"xFd1048576\"", "A5:x XFD1048576:7"},
        {"", "A5:x B5:7"},
        {" r=\"\"", "A5:x B5:7"},
        {" r=\"$C$5\"", "A5:x B5:damaged"},
        {" r=\" C5 \"", "A5:x B5:damaged"},
        {" r=\"C0\"", "A5:x B5:damaged"},
        {" r=\"XFE5\"", "A5:x B5:damaged"},
        {" r=\"C1048577\"", "A5:x B5:damaged"},
        {" r=\"5C\"", "A5:x B5:damaged"},
        {" r=\"C\"", "A5:x B5:damaged"},
        {" r=\"XFD5\"><v>1</v></c><c", "A5:x XFD5:damaged"},
        {" r=\"XFD5\"><v>1</v></c><c r=\"XFE5\"", "A5:x XFD5:damaged"},
        {" r=\"XFD5\"><v>1</v></c><c r=\"C5\"><v>3</v></c><c", "A5:x C5:3 D5:7 XFD5:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cells(c.Reference), c.Read) << c.Reference.toStdString();

    const struct {
        QByteArray Rows;
        std::string Read;
    } rows[] = {
        {"<row r=\"1048576\"><c r=\"B1048576\"><v>1</v></c></row><row><c><v>2</v></c></row>", "A1048576:damaged B1048576:1"},
        {"<row r=\"1048576\"><c><v>1</v></c></row><row r=\"1048577\"><c r=\"B5\"><v>2</v></c><c><v>3</v></c><c r=\"D0\"><v>4</v></c></row>",
         "A1048576:1 B5:2 C1048576:damaged D1048576:damaged"},
        {"<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c><c><v>2</v></c></row><row><c r=\"XFE1\"><v>3</v></c></row>",
         "A1048576:damaged XFD1048576:damaged"},
    };
    for (const auto& c : rows)
        EXPECT_EQ(read(c.Rows), c.Read) << c.Rows.toStdString();
}

namespace {

// "B2:C3" for a merged range.
std::string RangeName(const TWorkbookSheet::TMerge& m)
{
    return (TWorkbookSheet::CellName(m.Left, m.Top) + u':' + TWorkbookSheet::CellName(m.Right, m.Bottom)).toStdString();
}

// A sheet's merged ranges as read, in their order: "A3:A4 B2:C3".
std::string MergesOf(const TWorkbookSheet& sheet)
{
    std::string read;
    for (const TWorkbookSheet::TMerge& m : sheet.Merges())
        read += (read.empty() ? "" : " ") + RangeName(m);
    return read;
}

QString WorkbookPath(const char* file) { return QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(file); }

}  // namespace

// A sheet's merged ranges (<mergeCell ref="B2:C3"/>, under any prefix) are read in the order of
// their top left cells, a walk down each column, whatever their order in the part: where two
// overlap (one reaching into another, one across another, two from one cell), the one whose top
// left cell comes first is kept. A range of one cell, a reversed one, and a reference that names
// no range (past XFD, "$A$40", a cell alone, none) are none; one reaching the sheet's last cell
// is kept. Each is found by its top left cell, and by no other.
TEST(FgnWorkbookXml, MergedRangesAreReadInTheOrderOfTheirTopLeftCellsNoneOverlapping)
{
    QByteArray ranges;
    for (const char* ref : {"E3:F5", "D3:E3", "B2:C2", "A3:A4", "D7:D7", "C9:B8", "B10:B12", "A11:C11", "C21:D21", "A21:B21", "A21:A22",
                            "XFC1:XFD1048576", "A30:XFE30", "$A$40:$B$40", "A50", "a60:b60"})
        ranges += "<x:mergeCell ref=\"" + QByteArray(ref) + "\"/>";
    QList<TWorkbookSheet> sheets;
    ASSERT_EQ(ReadSheets(WithSheet(SheetWith("<x:mergeCells>" + ranges + "<mergeCell/></x:mergeCells>")), &sheets), "");
    const TWorkbookSheet& sheet = sheets.first();
    EXPECT_EQ(MergesOf(sheet), "A3:A4 A11:C11 A21:B21 A60:B60 B2:C2 C21:D21 D3:E3 XFC1:XFD1048576");
    EXPECT_EQ(sheet.CellText(0, 0), QStringLiteral("7")) << "the cells as before";
    ASSERT_NE(sheet.MergeFrom(3, 2), nullptr);
    EXPECT_EQ(RangeName(*sheet.MergeFrom(3, 2)), "D3:E3");
    EXPECT_EQ(sheet.MergeFrom(4, 2), nullptr) << "inside a range";
    EXPECT_EQ(sheet.MergeFrom(1, 9), nullptr) << "a range dropped";
    EXPECT_EQ(sheet.MergeFrom(16382, 0), &sheet.Merges().back());
}

// A header merged as accountants' exports merge it (the title over A1:E1, 项目 down over two rows,
// 行次 over two columns, 金额 over 上年 | 本年) and 1,100 ranges beside the table read alike as
// openpyxl, xlsxwriter and xlwt write them (xlwt in two MERGEDCELLS records, the last ranges first)
// and as the program's own export writes the cells a user merged on the grid.
TEST(FgnWorkbookReader, MergedRangesReadAlikeFromEveryWriter)
{
    std::string expected = "A1:E1 A3:A4 B3:C3 D3:E3";
    for (int row = 10; row < 1110; ++row)
        expected += " G" + std::to_string(row) + ":H" + std::to_string(row);
    for (const char* file : {"merges.xlsx", "merges-xlsxwriter.xlsx", "merges.xls"}) {
        SCOPED_TRACE(file);
        QList<TWorkbookSheet> sheets;
        QString error;
        ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath(file), &sheets, &error)) << error.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(MergesOf(sheets.first()), expected);
        EXPECT_EQ(sheets.first().CellText(1, 2), QStringLiteral("行次"));
        EXPECT_EQ(sheets.first().CellText(4, 107), QStringLiteral("10400.5")) << "line 104's 本年";
    }

    TF1Book book;
    book.SetMaxRow(1109);
    book.SetMaxCol(8);
    book.SetTextRC(3, 2, QStringLiteral("行次"));
    const auto merge = [&](int row1, int col1, int row2, int col2) {
        book.SetSelection(row1, col1, row2, col2);
        TF1CellFormat format;
        format.SetMergeCells(true);
        book.SetCellFormat(format);
    };
    merge(1, 1, 1, 5);
    merge(3, 1, 4, 1);
    merge(3, 2, 3, 3);
    merge(3, 4, 3, 5);
    for (int row = 10; row < 1110; ++row)
        merge(row, 7, row, 8);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("export.xlsx"));
    ASSERT_TRUE(book.WriteEx(file));
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(file, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(MergesOf(sheets.first()), expected) << "the program's export";
    EXPECT_EQ(sheets.first().CellText(1, 2), QStringLiteral("行次"));
}

// MERGEDCELLS records of Excel 97 as a writer may split them: one running on into a CONTINUE record
// in the middle of a range, and a second record stating more ranges than it holds. A range
// reaching past the sheet's last column is cut at XFD; one beginning past it, one reversed, one
// of one cell and those overlapping one kept are none.
TEST(FgnWorkbookReader, MergedCellsRecordsAreReadAcrossTheirContinuesCutAtTheSheetsEdge)
{
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("merges-records.xls"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(MergesOf(sheets.first()), "A3:A4 A11:C11 A21:B21 B2:C2 C21:D21 D3:E3 F1:XFD1");
    EXPECT_EQ(sheets.first().CellText(1, 1), QStringLiteral("1"));
}

// A merged range counts with the cells toward the limit of a workbook's cells: a sheet of one cell
// fewer than the limit and two ranges is refused.
TEST(FgnWorkbookReader, MergedRangesCountWithTheCells)
{
    QByteArray rows;
    qint64 cells = MaxWorkbookCells - 1;
    for (; cells >= SheetColumns; cells -= SheetColumns)
        rows += "<row>" + QByteArray("<c/>").repeated(SheetColumns) + "</row>";
    rows += "<row>" + QByteArray("<c/>").repeated(int(cells)) + "</row>";
    const QByteArray sheet = "<worksheet xmlns=\"" + Main + "\"><sheetData>" + rows
                             + "</sheetData><mergeCells><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B2:C2\"/></mergeCells></worksheet>";
    QList<TWorkbookSheet> sheets;
    EXPECT_EQ(ReadSheets(WithSheet(sheet), &sheets), TooManyCellsText().toStdString());
}

// A number cell's value is its number between blanks and with a sign, as long as a number is
// written: longer it is kept as written, never read as a number (one of 31 million digits once
// took the reader seconds).
TEST(FgnWorkbookXml, ANumberCellsValueIsANumberOnlyAsLongAsANumberIsWritten)
{
    const struct {
        QByteArray Value;
        std::string Read;
    } cases[] = {
        {" +7\t", "7"},
        {"-7E-1", "-0.7"},
        {QByteArray(1099, '0') + '7', "7"},
        {QByteArray(1100, '0') + '7', QByteArray(1100, '0').toStdString() + '7'},
        {"1,234.5", "1,234.5"},
        {"1e400", "1e400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(WithSheet(QByteArray(SheetWith({})).replace("<v>7</v>", "<v>" + c.Value + "</v>"))), "FF01: " + c.Read)
            << c.Value.left(20).toStdString();
}

namespace {

// The ranges of hidden columns ("B D:F") or rows ("5 7:8") a sheet gives.
std::string SpansOf(const TWorkbookSheet::TSpans& spans, bool columns)
{
    const auto name = [&](int at) { return columns ? TWorkbookSheet::CellName(at, 0).chopped(1).toStdString() : std::to_string(at + 1); };
    std::string read;
    for (const auto& [first, last] : spans)
        read += (read.empty() ? "" : " ") + name(first) + (last > first ? ':' + name(last) : "");
    return read;
}

// What a sheet hides: "cols B D:F; rows 5 7:8".
std::string HiddenOf(const TWorkbookSheet& sheet)
{
    return "cols " + SpansOf(sheet.HiddenColumns(), true) + "; rows " + SpansOf(sheet.HiddenRows(), false);
}

// What the sheet of that part hides, or why the reader refused it.
std::string HiddenIn(const QByteArray& sheet)
{
    QList<TWorkbookSheet> sheets;
    if (const std::string refused = ReadSheets(WithSheet(sheet), &sheets); !refused.empty())
        return refused;
    return HiddenOf(sheets.first());
}

QByteArray Worksheet(const QByteArray& body) { return "<worksheet xmlns=\"" + Main + "\">" + body + "</worksheet>"; }

}  // namespace

// The columns a sheet hides (<col min max>, from 1: hidden, or of width 0) and the rows (<row>:
// hidden, or given a height of 0 by hand), under any prefix, sorted and joined where they touch or
// overlap; a column range cut at XFD, none where it names no column (reversed, from 0, past XFD,
// a bound missing or no whole number). A height of 0 not set by hand, or a height set by hand that
// is not stated, hides nothing. The cells of what is hidden are read as any other.
TEST(FgnWorkbookXml, TheColumnsAndRowsASheetHidesAreReadAsRanges)
{
    const QByteArray cols = "<cols><col min=\"2\" max=\"2\" hidden=\"1\"/><x:col min=\"4\" max=\"5\" hidden=\" true \"/>"
                            "<col min=\"6\" max=\"6\" width=\"0\"/><col min=\"8\" max=\"8\" width=\"0.0\" customWidth=\"1\"/>"
                            "<col min=\"9\" max=\"9\" hidden=\"0\" width=\"9\"/><col min=\"10\" max=\"10\" hidden=\"false\"/>"
                            "<col min=\"7\" max=\"7\" width=\"8.43\" customWidth=\"1\"/><col min=\"12\" max=\"11\" hidden=\"1\"/>"
                            "<col min=\"0\" max=\"1\" hidden=\"1\"/><col min=\"a\" max=\"13\" hidden=\"1\"/><col max=\"14\" hidden=\"1\"/>"
                            "<col min=\"15\" max=\"1e1\" hidden=\"1\"/><col min=\"16385\" max=\"16390\" hidden=\"1\"/>"
                            "<col min=\"16382\" max=\"99999999999\" hidden=\"1\"/><col min=\"3\" max=\"3\"/></cols>";
    const QByteArray rows = "<row r=\"2\" hidden=\"1\"><c r=\"B2\"><v>5</v></c></row><row r=\"3\" hidden=\"true\"/><row hidden=\"1\"/>"
                            "<row r=\"6\" ht=\"0\" customHeight=\"1\"/><row r=\"7\" ht=\"0\"/><row r=\"8\" customHeight=\"1\"/>"
                            "<row r=\"9\" ht=\" 0.0 \" customHeight=\"true\"/><row r=\"10\" hidden=\"0\"/><x:row r=\"12\" hidden=\"1\"/>"
                            "<row r=\"13\" ht=\"15\" customHeight=\"1\"/>";
    QList<TWorkbookSheet> sheets;
    ASSERT_EQ(ReadSheets(WithSheet(Worksheet(cols + "<sheetData>" + rows + "</sheetData>")), &sheets), "");
    const TWorkbookSheet& sheet = sheets.first();
    EXPECT_EQ(HiddenOf(sheet), "cols B D:F H XFB:XFD; rows 2:4 6 9 12");
    EXPECT_EQ(sheet.CellText(1, 1), QStringLiteral("5")) << "a hidden row's cell";
    EXPECT_TRUE(sheet.ColumnHidden(4));
    EXPECT_FALSE(sheet.ColumnHidden(6));
    EXPECT_TRUE(sheet.ColumnHidden(SheetColumns - 1));
    EXPECT_TRUE(sheet.RowHidden(3));
    EXPECT_FALSE(sheet.RowHidden(4));
    EXPECT_FALSE(sheet.RowHidden(12));
}

// A sheet whose rows are hidden unless an element names them (<sheetFormatPr zeroHeight>, as a
// spreadsheet program saves a sheet whose unused rows the user hid): every row no element names is
// hidden, whatever the order of the elements, and a row an element names is shown unless that
// element hides it. As the format places it, before the rows: one after a row is passed over.
TEST(FgnWorkbookXml, RowsNoElementNamesAreHiddenInASheetOfZeroHeight)
{
    const QByteArray zero = "<x:sheetFormatPr defaultRowHeight=\"15\" zeroHeight=\"1\"/>";
    const struct {
        QByteArray Body;
        std::string Hidden;
    } cases[] = {
        {zero + "<sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"3\"/><row r=\"4\" hidden=\"1\"/><row r=\"6\"/></sheetData>",
         "cols ; rows 2 4:5 7:1048576"},
        {zero + "<sheetData><row r=\"6\"/><row r=\"1\"/><row r=\"3\"/></sheetData>", "cols ; rows 2 4:5 7:1048576"},
        {zero + "<sheetData><row/><row/><row r=\"1048576\"/></sheetData>", "cols ; rows 3:1048575"},
        {zero + "<sheetData/>", "cols ; rows 1:1048576"},
        {"<sheetFormatPr zeroHeight=\"true\"/><sheetData><row r=\"2\"/></sheetData>", "cols ; rows 1 3:1048576"},
        {"<sheetFormatPr zeroHeight=\"0\"/><sheetData><row r=\"2\"/></sheetData>", "cols ; rows "},
        {"<sheetData><row r=\"2\"/></sheetData>" + zero, "cols ; rows "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HiddenIn(Worksheet(c.Body)), c.Hidden) << c.Body.toStdString();
}

// A sheet the workbook hides (state "hidden" or "veryHidden") is known hidden, read or not; one
// "visible" or of no state is shown.
TEST(FgnWorkbookXml, ASheetTheWorkbookHidesIsKnownHiddenReadOrNot)
{
    QMap<QString, QByteArray> parts = SoundParts();
    const char* states[] = {" state=\"hidden\"", " state=\"veryHidden\"", " state=\"visible\"", ""};
    QByteArray named, related;
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        named += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\"" + states[i - 1] + " r:id=\"rId" + n + "\"/>";
        related += "<Relationship Id=\"rId" + n + "\" Type=\"" + Relations + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts[QStringLiteral("xl/worksheets/sheet%1.xml").arg(i)] = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    }
    parts[QStringLiteral("xl/workbook.xml")] = "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations + "\"><sheets>" + named + "</sheets></workbook>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = "<Relationships xmlns=\"" + PackageRelations + "\">" + related + "</Relationships>";
    QList<TZipMemoryEntry> entries;
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        entries.append({part.key(), part.value()});
    QString error;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("package.xlsx"));
    WriteWholeFile(file, ZipArchiveBytes(entries, TZipNames::Utf8, QDateTime(QDate(2008, 1, 1), QTime(0, 0)), {}, &error));
    for (const bool all : {true, false}) {
        QList<TWorkbookSheet> sheets;
        ASSERT_TRUE(ReadExcelWorkbook(file, &sheets, &error, [&](const QString& name, bool, qsizetype) { return all || name == u"S3"; }))
            << error.toStdString();
        ASSERT_EQ(sheets.size(), 4);
        std::string hidden;
        for (const TWorkbookSheet& sheet : sheets)
            hidden += sheet.Hidden ? 'h' : '-';
        EXPECT_EQ(hidden, "hh--") << (all ? "all read" : "S3 read");
        EXPECT_EQ(sheets[1].CellText(0, 0), all ? QStringLiteral("7") : QString());
    }
}

// Every range of hidden columns or rows a sheet states counts with the cells toward the limit of a
// workbook's cells, a column range once however wide, and so does each range of rows a sheet of
// zero height hides: a sheet of two cells fewer than the limit, a range of hidden columns, a
// hidden row and the rows zero height hides after its rows is refused; one whose columns, rows
// and format hide nothing is read.
TEST(FgnWorkbookReader, HiddenRangesCountWithTheCells)
{
    QByteArray rows;
    qint64 cells = MaxWorkbookCells - 2;
    for (; cells >= SheetColumns; cells -= SheetColumns)
        rows += "<row>" + QByteArray("<c/>").repeated(SheetColumns) + "</row>";
    rows += "<row>" + QByteArray("<c/>").repeated(int(cells)) + "</row>";
    const auto read = [&](const char* before, const char* row) {
        return HiddenIn(Worksheet(QByteArray(before) + "<sheetData>" + rows + row + "</sheetData>"));
    };
    EXPECT_EQ(read("<sheetFormatPr zeroHeight=\"1\"/><cols><col min=\"2\" max=\"16384\" hidden=\"1\"/></cols>", "<row r=\"200\" hidden=\"1\"/>"),
              TooManyCellsText().toStdString());
    EXPECT_EQ(read("<sheetFormatPr zeroHeight=\"0\"/><cols><col min=\"2\" max=\"16384\" width=\"9\"/></cols>", "<row r=\"200\" ht=\"20\"/>"),
              "cols ; rows ");
}

// A workbook as accountants' exports hide things in it, as openpyxl, xlsxwriter and xlwt write it:
// a hidden draft before the statement's sheet and a very hidden sheet after it (hidden where the
// writer cannot hide it more); in the statement's sheet, between the line numbers and the amounts,
// a hidden column of other figures, another column hidden or of width 0 and two more hidden
// together or one by one, and rows hidden one by one or of height 0. Each reads alike, its hidden
// cells read as any other; and a sheet of zero height as xlsxwriter writes it, hiding the rows it
// does not name beside one it hides and columns of width 0 and to XFD.
TEST(FgnWorkbookReader, WhatAWorkbookHidesReadsAlikeFromEveryWriter)
{
    for (const char* file : {"hidden.xlsx", "hidden-xlsxwriter.xlsx", "hidden.xls"}) {
        SCOPED_TRACE(file);
        for (const bool all : {true, false}) {
            QList<TWorkbookSheet> sheets;
            QString error;
            ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath(file), &sheets, &error,
                                          [&](const QString& name, bool, qsizetype) { return all || name.startsWith(u"FF01"); }))
                << error.toStdString();
            ASSERT_EQ(sheets.size(), 3);
            EXPECT_EQ(sheets[0].Name, QStringLiteral("草稿"));
            EXPECT_TRUE(sheets[0].Hidden);
            EXPECT_FALSE(sheets[1].Hidden);
            EXPECT_TRUE(sheets[2].Hidden);
            EXPECT_EQ(sheets[0].CellText(0, 0), all ? QStringLiteral("1") : QString());
            EXPECT_EQ(HiddenOf(sheets[0]), "cols ; rows ");
            const TWorkbookSheet& sheet = sheets[1];
            EXPECT_EQ(HiddenOf(sheet), "cols B D:F; rows 5 7:8 10");
            EXPECT_EQ(sheet.CellText(1, 4), QStringLiteral("21")) << "line 3's other figure, in a hidden column and row";
            EXPECT_EQ(sheet.CellText(2, 11), QStringLiteral("1000.25")) << "line 10's amount";
        }
    }

    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("zero-height.xlsx"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(HiddenOf(sheets.first()), "cols C G:XFD; rows 5 8:1048576");
    EXPECT_EQ(sheets.first().CellText(3, 3), QStringLiteral("400.25"));
}

// Excel 97 records of what a workbook hides: a sheet entry's hidden state in the two low bits of
// its byte (1 hidden, 2 very hidden; the bits above passed over); COLINFO records hiding columns
// (flagged hidden, or of width 0; of 10, 11 or 12 bytes; one reaching past the sheet cut at XFD,
// one reversed none) and ROW records hiding rows (flagged, or of height 0; a height with the
// default height's flag hides nothing). A record shorter than the fields read is a damaged sheet,
// and refuses the file as one. A hidden range counts with the cells toward the workbook's limit.
TEST(FgnWorkbookReader, XlsRecordsOfWhatASheetHides)
{
    const auto shown = [](const QString& name, bool, qsizetype) { return !name.startsWith(u'短'); };
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("hidden-records.xls"), &sheets, &error, shown)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 6);
    std::string hidden;
    for (const TWorkbookSheet& sheet : sheets)
        hidden += sheet.Hidden ? 'h' : '-';
    EXPECT_EQ(hidden, "hh----");
    EXPECT_EQ(sheets[3].Name, QStringLiteral("FF01"));
    EXPECT_EQ(HiddenOf(sheets[3]), "cols B D F:XFD; rows 3 5");
    EXPECT_EQ(sheets[3].CellText(1, 1), QStringLiteral("1"));
    for (const QString& name : {QStringLiteral("短列"), QStringLiteral("短行")}) {
        EXPECT_FALSE(ReadExcelWorkbook(WorkbookPath("hidden-records.xls"), &sheets, &error,
                                       [&](const QString& n, bool, qsizetype) { return n == name; }));
        EXPECT_EQ(error.toStdString(), DamagedSheetText(name).toStdString());
    }

    const struct {
        const char* Beside;
        QString Error;
    } limits[] = {{"列", TooManyCellsText()}, {"行", TooManyCellsText()}, {"宽", QString()}};
    for (const auto& c : limits) {
        error.clear();
        const bool read = ReadExcelWorkbook(WorkbookPath("hostile/hidden-limit.xls"), &sheets, &error, [&](const QString& name, bool, qsizetype) {
            return name == u"格" || name == QString::fromUtf8(c.Beside);
        });
        EXPECT_EQ(read, c.Error.isEmpty()) << c.Beside;
        EXPECT_EQ(error.toStdString(), c.Error.toStdString()) << c.Beside;
    }
}

// --- dates -----------------------------------------------------------------------------------------

namespace {

// The days a sheet's cells show, in the order of their places: "A1:2007-12-31 B1:2006-12-31".
std::string DatesOf(const TWorkbookSheet& sheet)
{
    std::string read;
    for (const TWorkbookSheet::TCell& cell : sheet.Cells())
        if (const std::optional<QDate> date = TWorkbookSheet::DateOf(cell))
            read += (read.empty() ? "" : " ") + TWorkbookSheet::CellName(TWorkbookSheet::ColOf(cell.Key), TWorkbookSheet::RowOf(cell.Key)).toStdString()
                    + ':' + date->toString(Qt::ISODate).toStdString();
    return read;
}

}  // namespace

// Number formats that show a date and those that show none: a number, a currency, a percent, a
// time of the day or an elapsed time; letters quoted, escaped or in brackets, and those of the
// sections after the first, are no date. Of the built-in formats, the dates as Excel shows them
// in a Chinese locale, not its times.
TEST(FgnWorkbookReader, WhetherANumberFormatShowsADate)
{
    const struct {
        const char* Code;
        bool Date;
    } cases[] = {
        {"yyyy-mm-dd", true},
        {"mm-dd-yy", true},
        {"D-MMM-YY", true},
        {"mmm-yy", true},
        {"dddd", true},
        {"mm", true},
        {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", true},
        {"[$-409]d-mmm-yy;[Red]@", true},
        {"yyyy-mm-dd h:mm:ss", true},
        {"m/d/yy h:mm AM/PM", true},
        {"[$-F800]dddd, mmmm dd, yyyy", true},
        {"yyyy;0", true},
        {"General", false},
        {"", false},
        {"@", false},
        {"#,##0.00", false},
        {"\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00", false},
        {"[$USD-409]#,##0.00", false},
        {"_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ", false},
        {"0.00%", false},
        {"0.00E+00", false},
        {"0.00 \"days\"", false},
        {"0\\d", false},
        {"0_d*y", false},
        {"[yyyy]0", false},
        {"0;yyyy-mm-dd", false},
        {"\"yyyy", false},
        {"[$-804 yyyy", false},
        {"h:mm", false},
        {"h:mm:ss AM/PM", false},
        {"h:mm A/P", false},
        {"mm:ss.0", false},
        {"mmss.0", false},
        {"[h]:mm:ss", false},
        {"[h]:mm", false},
        {"[mm]:ss", false},
        {"[MM]", false},
        {"上午/下午h\"时\"mm\"分\"", false},
        {"h\"时\"mm\"分\"ss\"秒\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatShowsDate(QString::fromUtf8(c.Code)), c.Date) << c.Code;

    std::string dates;
    for (quint32 id = 0; id < 400; ++id)
        if (BuiltInFormatShowsDate(id))
            dates += (dates.empty() ? "" : " ") + std::to_string(id);
    EXPECT_EQ(dates, "14 15 16 17 22 27 28 29 30 31 36 50 51 52 53 54 57 58");
}

// A number under a format that shows a date shows the day it counts: from 1900 as Excel counts (1
// the first of January 1900, 60 the 29 February 1900 no calendar has) or from 1904 (0 its first of
// January), a time the day it falls on to the millisecond (a sum a rounding short of midnight is
// the next day); a number that is no day of the years 1900 to 9999 shows none, nor does a number
// of a format that shows no date, or a text. Its text is the number's. A date set in memory is
// counted from 1900; one outside those years leaves its place empty.
TEST(FgnWorkbookReader, ADateCellShowsTheDayItsNumberCounts)
{
    using enum TWorkbookSheet::TDays;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double Number;
        TWorkbookSheet::TDays Days;
        const char* Date;
    } cases[] = {
        {39447, From1900, "2007-12-31"},       {39447.999, From1900, "2007-12-31"}, {39447.9999999999, From1900, "2008-01-01"},
        {1, From1900, "1900-01-01"},           {59.5, From1900, "1900-02-28"},      {60, From1900, ""},
        {61, From1900, "1900-03-01"},          {0.5, From1900, ""},                 {-1, From1900, ""},
        {2958465.5, From1900, "9999-12-31"},   {2958466, From1900, ""},             {1e300, From1900, ""},
        {inf, From1900, ""},                   {std::nan(""), From1900, ""},        {0, From1904, "1904-01-01"},
        {37985, From1904, "2007-12-31"},       {-0.5, From1904, ""},                {2957003, From1904, "9999-12-31"},
        {2957004, From1904, ""},               {39447, None, ""},
    };
    TSheetCells cells;
    for (int row = 0; row < int(std::size(cases)); ++row)
        cells.SetNumber(0, row, cases[row].Number, cases[row].Days);
    cells.SetText(1, 0, QStringLiteral("2007-12-31"));
    const struct {
        QDate Date;
        const char* Text;
    } set[] = {
        {QDate(2007, 12, 31), "39447"}, {QDate(1900, 1, 1), "1"},         {QDate(1900, 2, 28), "59"}, {QDate(1900, 3, 1), "61"},
        {QDate(9999, 12, 31), "2958465"}, {QDate(1899, 12, 31), ""},        {QDate(10000, 1, 1), ""},   {QDate(), ""},
    };
    for (int row = 0; row < int(std::size(set)); ++row)
        cells.SetDate(2, row, set[row].Date);
    TWorkbookSheet sheet;
    cells.MoveInto(&sheet);

    for (int row = 0; row < int(std::size(cases)); ++row) {
        const std::optional<QDate> date = sheet.DateAt(0, row);
        EXPECT_EQ(date ? date->toString(Qt::ISODate).toStdString() : "", cases[row].Date) << cases[row].Number;
    }
    EXPECT_EQ(sheet.CellText(0, 0), QStringLiteral("39447"));
    EXPECT_FALSE(sheet.DateAt(1, 0).has_value()) << "a text";
    for (int row = 0; row < int(std::size(set)); ++row) {
        const std::string text = set[row].Date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(sheet.CellText(2, row).toStdString(), set[row].Text) << text;
        const std::optional<QDate> date = sheet.DateAt(2, row);
        EXPECT_EQ(date ? date->toString(Qt::ISODate).toStdString() : "", *set[row].Text ? text : "");
    }
}

// Dates heading amount columns as openpyxl, xlsxwriter and xlwt write them (xlwt counting days from
// 1900 and from 1904), under built-in formats and formats of their own (in Chinese, with the time,
// with a locale and a second section of a color): each the day it shows. Numbers under formats of
// thousands, a currency, a quoted "days", a percent, a time, an elapsed time, General and none show
// none. Each cell's text is its number's.
TEST(FgnWorkbookReader, DatesReadAlikeFromEveryWriter)
{
    for (const char* file : {"dates.xlsx", "dates-xlsxwriter.xlsx", "dates.xls", "dates-1904.xls"}) {
        SCOPED_TRACE(file);
        QList<TWorkbookSheet> sheets;
        QString error;
        ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath(file), &sheets, &error)) << error.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(DatesOf(sheets.first()), "A1:2007-12-31 B1:2006-12-31 C1:2007-12-31 D1:2007-12-31 E1:2007-12-31 F1:2007-12-01");
        EXPECT_EQ(sheets.first().CellText(0, 0), QLatin1String(std::strcmp(file, "dates-1904.xls") == 0 ? "37985" : "39447"));
        EXPECT_EQ(sheets.first().CellText(0, 1), QStringLiteral("39447")) << "a number of thousands";
    }
}

// Excel 97 records of cell formats: a FORMAT record of a built-in's id replaces it, one cut short
// is none (the built-in of its id, if any, stands); an XF record too short to name a format names
// none and keeps the places of those after it. A number of each record of numbers (NUMBER, RK,
// MULRK, a FORMULA's result) shows the day its cell format shows; one of no such cell format none.
TEST(FgnWorkbookReader, XlsRecordsOfCellFormats)
{
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("dates-records.xls"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(DatesOf(sheets.first()), "A1:2007-12-31 B1:2007-12-31 C1:2007-12-31 E1:2007-12-31 J1:2007-12-31");
    EXPECT_EQ(sheets.first().CellText(3, 0), QStringLiteral("39447"));
}

// The styles part is read only where the package states room for it beside the sheets read, so
// that no sheet is passed over for it: beside a sheet of 17 MB it is not, and both sheets are read
// showing no date; beside the small sheet alone it is.
TEST(FgnWorkbookReader, TheStylesPartIsReadOnlyWhereTheSheetsStillFitBesideIt)
{
    for (const bool both : {true, false}) {
        QList<TWorkbookSheet> sheets;
        QString error;
        ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("styles-room.xlsx"), &sheets, &error,
                                      [&](const QString& name, bool, qsizetype) { return both || name == u"小"; }))
            << error.toStdString();
        ASSERT_EQ(sheets.size(), 2);
        EXPECT_TRUE(sheets[0].NotRead.isEmpty() && sheets[1].NotRead.isEmpty());
        EXPECT_EQ(sheets[0].CellText(0, 0), both ? QStringLiteral("39447") : QString());
        EXPECT_EQ(sheets[1].CellText(0, 0), QStringLiteral("39447"));
        EXPECT_EQ(DatesOf(sheets[1]), both ? "" : "A1:2007-12-31");
    }
}

// A package's styles part is read once, when a sheet is, for the cell formats (<xf> in <cellXfs>,
// the first that of a cell naming none) and the number formats of its own (<numFmt> in <numFmts>,
// in any order, a later one of an id replacing an earlier or a built-in; those of the formats
// conditional formats apply, and the cell styles' formats, name no cell's); the workbook part
// tells whether days count from 1904. A cell format that is no place names none, and a text
// shows no date however formatted. A styles part that is no XML, missing, or one the sheet or the
// workbook is read from leaves every cell a number, and the sheet is read.
TEST(FgnWorkbookXml, TheStylesPartTellsWhichNumbersAreDates)
{
    const QByteArray sheet = Worksheet(
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>39447</v></c><c r=\"B1\" s=\"1\"><v>39447</v></c><c r=\"C1\" s=\" 2 \"><v>39447.5</v></c>"
        "<c r=\"D1\" s=\"3\"><v>39447</v></c><c r=\"E1\" s=\"4\"><v>39447</v></c><c r=\"F1\" s=\"x\"><v>39447</v></c>"
        "<c r=\"G1\" s=\"5\"><v>39447</v></c><c r=\"H1\" s=\"1\"><f>A1</f><v>39447</v></c>"
        "<c r=\"I1\" s=\"1\" t=\"inlineStr\"><is><t>39447</t></is></c></row></sheetData>");
    const QByteArray numFmts = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
                               "<numFmt numFmtId=\"165\" formatCode=\"h:mm\"/></numFmts>";
    const QByteArray cellXfs = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\" 22 \"/><xf numFmtId=\"165\"/><xf numFmtId=\"4\"/></cellXfs>";
    const QByteArray around = "<cellStyleXfs><xf numFmtId=\"14\"/><xf numFmtId=\"14\"/></cellStyleXfs>";
    const QByteArray dxfs = "<dxfs><dxf><numFmt numFmtId=\"4\" formatCode=\"yyyy\"/></dxf></dxfs>";
    const auto styles = [&](const QByteArray& body) { return "<styleSheet xmlns=\"" + Main + "\">" + body + "</styleSheet>"; };
    const QByteArray sound = styles(numFmts + around + cellXfs + dxfs);
    const std::string dated = "B1:2007-12-31 C1:2007-12-31 H1:2007-12-31";
    const struct {
        QByteArray Target;  // of the styles relationship; none where empty
        QByteArray Styles;  // the part xl/styles.xml; none where empty
        QByteArray WorkbookPr;
        std::string Dates;
    } cases[] = {
        {"styles.xml", sound, {}, dated},
        {"styles.xml", sound, "<workbookPr date1904=\"1\"/>", "B1:2012-01-01 C1:2012-01-01 H1:2012-01-01"},
        {"/xl/styles.xml", sound, "<workbookPr date1904=\"false\"/>", dated},
        {"styles.xml", "<x:styleSheet xmlns:x=\"" + Main + "\">" + QByteArray(around + cellXfs + numFmts).replace("<", "<x:").replace("<x:/", "</x:") + "</x:styleSheet>",
         {}, dated},
        {"styles.xml", styles(numFmts + cellXfs + "<numFmts><numFmt numFmtId=\"22\" formatCode=\"#,##0\"/><numFmt numFmtId=\"165\" formatCode=\"d\"/></numFmts>"),
         {}, "B1:2007-12-31 D1:2007-12-31 H1:2007-12-31"},
        {"styles.xml", styles(numFmts + QByteArray(cellXfs).replace("<xf numFmtId=\"0\"/>", "<xf numFmtId=\"14\"/>")), {},
         "A1:2007-12-31 " + dated},
        {"styles.xml", "<styleSheet xmlns=\"" + Main + "\">" + numFmts + cellXfs, {}, ""},
        {"styles.xml", "<!DOCTYPE s [<!ENTITY e \"yyyy\">]>" + sound, {}, ""},
        {{}, sound, {}, ""},
        {"missing.xml", sound, {}, ""},
        {"worksheets/sheet1.xml", sound, {}, ""},
        {"workbook.xml", sound, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.toStdString() + " " + c.Styles.left(120).toStdString());
        QMap<QString, QByteArray> parts = WithSheet(sheet);
        parts[QStringLiteral("xl/styles.xml")] = c.Styles;
        if (!c.Target.isEmpty())
            parts[QStringLiteral("xl/_rels/workbook.xml.rels")].replace(
                "</Relationships>", "<Relationship Id=\"rId9\" Type=\"" + Relations + "/styles\" Target=\"" + c.Target + "\"/></Relationships>");
        parts[QStringLiteral("xl/workbook.xml")].replace("<sheets>", c.WorkbookPr + "<sheets>");
        QList<TWorkbookSheet> sheets;
        ASSERT_EQ(ReadSheets(parts, &sheets), "");
        EXPECT_EQ(DatesOf(sheets.first()), c.Dates);
        EXPECT_EQ(sheets.first().CellText(1, 0), QStringLiteral("39447"));
    }
}
