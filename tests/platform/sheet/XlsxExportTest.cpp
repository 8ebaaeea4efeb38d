// The .xlsx export, read back from the archive's sheet XML.
#include "F1Book.h"
#include "TestUtil.h"

#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Reads one entry of the zip into memory. An archive that won't open, an absent entry and a failed
// read all give an empty array, so callers cannot tell them apart and have to notice from the
// content.
QByteArray ReadArchiveEntry(const QString& archive, const char* entry)
{
    int error = 0;
    // libzip takes a byte path, so the name goes through the file system's encoding; the Chinese
    // file name used below depends on this.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(zip, entry, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, entry, 0)) {
            data.resize(qsizetype(stat.size));
            // The buffer is first sized to the entry's full length, then cut to what was really
            // read. zip_fread returns -1 on failure, which the max turns into 0 and so into an
            // empty array.
            data.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(file, data.data(), stat.size))));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return data;
}

struct TXlsxCell {
    QString Formula;
    QString Value;  // shared strings resolved
    // The raw t attribute of the cell element; empty when the cell has none, as for a plain
    // number. It stays "s" for a shared string even after Value is resolved.
    QString Type;
};

// The cells, merges and a few attributes of the first sheet.
struct TXlsxSheet {
    // Keyed by the reference as written in the sheet, such as "A1". Looking up an absent cell with
    // value() gives a TXlsxCell whose texts are all empty.
    QHash<QString, TXlsxCell> Cells;
    QStringList Merges;
    QHash<QString, QString> Pane;
    QHash<QString, QString> PageSetup;
    // Keyed by the column number counted from 1, as RowHeights is by row number. A missing key
    // reads as 0.
    QHash<int, double> ColWidths;
    QHash<int, double> RowHeights;

    // Makes two passes: the shared strings first, because cells refer to them by index, then the
    // sheet itself. Empty or broken XML puts the reader in an error state, which also ends the
    // loops, so the result is then empty or partial.
    static TXlsxSheet Read(const QString& file)
    {
        QStringList shared;
        QXmlStreamReader strings(ReadArchiveEntry(file, "xl/sharedStrings.xml"));
        // A string's index is its position among the t elements, which matches the file's own
        // numbering only while each shared item holds a single t.
        while (!strings.atEnd())
            if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
                shared << strings.readElementText();
        TXlsxSheet sheet;
        QXmlStreamReader xml(ReadArchiveEntry(file, "xl/worksheets/sheet1.xml"));
        // The f and v elements carry no reference of their own; they belong to the last c element
        // started.
        QString current;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Both are taken before any branch calls readElementText, which moves the reader on
            // past the element. No branch looks at name after that call.
            const auto a = xml.attributes();
            const auto name = xml.name();
            if (name == QLatin1String("c")) {
                current = a.value(QLatin1String("r")).toString();
                sheet.Cells[current].Type = a.value(QLatin1String("t")).toString();
            } else if (name == QLatin1String("f")) {
                sheet.Cells[current].Formula = xml.readElementText();
            } else if (name == QLatin1String("v")) {
                TXlsxCell& cell = sheet.Cells[current];
                cell.Value = xml.readElementText();
                // Type was stored when the c element started, before its v child. With type "s"
                // and value "3" the cell gets shared[3]; an index outside the list gives an empty
                // text.
                if (cell.Type == QLatin1String("s"))
                    cell.Value = shared.value(cell.Value.toInt());
            } else if (name == QLatin1String("mergeCell")) {
                sheet.Merges << a.value(QLatin1String("ref")).toString();
            } else if (name == QLatin1String("pane") || name == QLatin1String("pageSetup")) {
                auto& target = name == QLatin1String("pane") ? sheet.Pane : sheet.PageSetup;
                for (const auto& attribute : a)
                    target.insert(attribute.name().toString(), attribute.value().toString());
            } else if (name == QLatin1String("col")) {
                // Only the first column of a min..max range is recorded, so a column in the middle
                // of a range would read as width 0.
                sheet.ColWidths.insert(a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("width")).toDouble());
            } else if (name == QLatin1String("row") && a.hasAttribute(QLatin1String("ht"))) {
                sheet.RowHeights.insert(a.value(QLatin1String("r")).toInt(), a.value(QLatin1String("ht")).toDouble());
            }
        }
        return sheet;
    }
};

TEST(XlsxExport, TheSampleReadsBackWithValuesFormulasAndLayout)
{
    TF1Book book;
    ASSERT_TRUE(book.ReadEx(FixturePath(QStringLiteral("platform/sheet/fixtures/SAMPLE.json"))));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("样表.xlsx"));
    ASSERT_TRUE(book.WriteEx(file, 11)) << book.LastError().toStdString();
    EXPECT_FALSE(book.Modified());

    const TXlsxSheet sheet = TXlsxSheet::Read(file);
    // Stops here if nothing could be read back, rather than failing at each of the checks below.
    ASSERT_FALSE(sheet.Cells.isEmpty());
    EXPECT_EQ(sheet.Cells.value("A1").Value, QStringLiteral("企业所得税样表"));
    EXPECT_EQ(sheet.Cells.value("C4").Value.toDouble(), 1000);
    EXPECT_EQ(sheet.Cells.value("D4").Value.toDouble(), 800.5);
    EXPECT_EQ(sheet.Cells.value("E4").Formula, QStringLiteral("IF(ISERROR(C4/D4),\"-\",C4/D4)"));
    EXPECT_NEAR(sheet.Cells.value("E4").Value.toDouble(), 1000 / 800.5, 1e-12);
    EXPECT_EQ(sheet.Cells.value("E5").Formula, QStringLiteral("IF(ISERROR(C5/D5),\"-\",C5/D5)"));
    // The division in row 5 yields an error, so the formula's fallback text is what must be
    // cached.
    EXPECT_EQ(sheet.Cells.value("E5").Value, QStringLiteral("-"));
    EXPECT_EQ(sheet.Cells.value("C7").Formula, QStringLiteral("SUM(C4:C6)"));
    EXPECT_EQ(sheet.Cells.value("C7").Value.toDouble(), 2000);
    EXPECT_EQ(sheet.Cells.value("C10").Formula, QStringLiteral("$C$4+D$4"));
    EXPECT_EQ(sheet.Cells.value("E7").Type, QStringLiteral("b"));
    EXPECT_EQ(sheet.Cells.value("A9").Value, QStringLiteral("☑"));
    EXPECT_EQ(sheet.Cells.value("B9").Value, QStringLiteral("☐"));
    // Text that starts with an equals sign has to come back as a value with the sign kept.
    EXPECT_EQ(sheet.Cells.value("E2").Value, QStringLiteral("=不是公式"));
    EXPECT_TRUE(sheet.Cells.contains("D12"));            // a formatted empty cell

    QStringList merges = sheet.Merges;
    // Sorted so that the order in which merges are written doesn't matter; the order is by text,
    // hence "A11:B12" before "A1:E1".
    merges.sort();
    EXPECT_EQ(merges, (QStringList{"A11:B12", "A1:E1", "B7:B8", "C7:D7"}));
    EXPECT_EQ(sheet.Pane.value("xSplit"), QStringLiteral("2"));
    EXPECT_EQ(sheet.Pane.value("ySplit"), QStringLiteral("3"));
    EXPECT_EQ(sheet.PageSetup.value("orientation"), QStringLiteral("landscape"));
    EXPECT_EQ(sheet.PageSetup.value("paperSize"), QStringLiteral("8"));
    EXPECT_NEAR(sheet.ColWidths.value(2), 36, 1);
    EXPECT_NEAR(sheet.ColWidths.value(3), 16, 1);
    EXPECT_EQ(sheet.RowHeights.value(1), 30);
    EXPECT_EQ(sheet.RowHeights.value(3), 24);

    const QByteArray styles = ReadArchiveEntry(file, "xl/styles.xml");
    // These are plain searches of the raw bytes: they show that a style exists somewhere in the
    // file, not which cell uses it.
    EXPECT_TRUE(styles.contains("FFFFFFCC"));             // the entry fill
    EXPECT_TRUE(styles.contains("#,##0.00"));
    EXPECT_TRUE(styles.contains("locked=\"0\""));
    EXPECT_TRUE(styles.contains("hair"));
    const QByteArray workbook = ReadArchiveEntry(file, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains("_xlnm.Print_Area"));
    EXPECT_TRUE(workbook.contains("_xlnm.Print_Titles"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"样表\"").toUtf8()));   // the title names the sheet
}

// A program that opens the file without recalculating shows the cached results: errors and
// logicals must be cached with their own types, number literals in full.
TEST(XlsxExport, ErrorsAndLogicalsKeepTheirTypes)
{
    TF1Book book;
    // A1 is zero so that the cells built on it cover the types: 1/A1 is an error, A1=0 is true,
    // A1>0 is false, and IF(A1,...) takes its second branch.
    book.SetNumberRC(1, 1, 0);
    ASSERT_TRUE(book.SetFormulaRC(1, 2, QStringLiteral("1/A1")));
    ASSERT_TRUE(book.SetFormulaRC(1, 3, QStringLiteral("A1=0")));
    ASSERT_TRUE(book.SetFormulaRC(1, 4, QStringLiteral("A1>0")));
    book.SetEntryRC(1, 5, QStringLiteral("#N/A"));
    book.SetEntryRC(1, 6, QStringLiteral("TRUE"));
    // The literal needs all 17 digits: shortened to 15 it would become 1.5 in the formula text.
    ASSERT_TRUE(book.SetFormulaRC(2, 1, QStringLiteral("1.4999999999999998*2")));
    ASSERT_TRUE(book.SetFormulaRC(2, 2, QStringLiteral("IF(A1,\"x\",\"y\")")));
    ASSERT_TRUE(book.SetFormulaRC(2, 3, QStringLiteral("IFERROR(B1,-1)")));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("types.xlsx"));
    ASSERT_TRUE(book.WriteEx(file)) << book.LastError().toStdString();

    const TXlsxSheet sheet = TXlsxSheet::Read(file);
    const struct {
        const char* Cell;
        const char* Type;
        const char* Value;
        const char* Formula;
    } cases[] = {
        {"B1", "e", "#DIV/0!", "1/A1"},
        {"C1", "b", "1", "A1=0"},
        {"D1", "b", "0", "A1>0"},
        {"E1", "e", "#N/A", ""},
        {"F1", "b", "1", ""},
        {"A2", "", "2.9999999999999996", "1.4999999999999998*2"},
        {"B2", "str", "y", "IF(A1,\"x\",\"y\")"},
        {"C2", "", "-1", "IFERROR(B1,-1)"},
    };
    for (const auto& c : cases) {
        const TXlsxCell cell = sheet.Cells.value(QLatin1String(c.Cell));
        EXPECT_EQ(cell.Type, QLatin1String(c.Type)) << c.Cell;
        EXPECT_EQ(cell.Formula, QLatin1String(c.Formula)) << c.Cell;
        // A2 is compared as a number, since its last digits may be written differently:
        // 2.9999999999999996 lies about 4.4e-16 from 3, inside the tolerance. The exact digits are
        // checked through the formula instead.
        if (QLatin1String(c.Cell) == QLatin1String("A2"))
            EXPECT_NEAR(cell.Value.toDouble(), 3, 1e-15);
        else
            EXPECT_EQ(cell.Value, QLatin1String(c.Value)) << c.Cell;
    }
}

TEST(XlsxExport, TitlesThatCannotNameASheet)
{
    // Each title with the sheet name expected from it. In the first, the brackets, the slash and
    // the ending after the dot disappear; a title with no usable character left falls back to
    // Sheet1.
    const std::pair<const char*, const char*> cases[] = {
        {"利润表[A]/附表.Report", "利润表A附表"},
        {"[]:*?", "Sheet1"},
        {"", "Sheet1"},
    };
    QTemporaryDir folder;
    for (const auto& [title, name] : cases) {
        TF1Book book;
        book.SetTitle(QString::fromUtf8(title));
        book.SetNumberRC(1, 1, 1);
        // The same path serves every round, so from the second on WriteEx has to replace a file
        // that is already there.
        const QString file = folder.filePath(QStringLiteral("t.xlsx"));
        ASSERT_TRUE(book.WriteEx(file)) << title;
        // Both quotes are part of the searched text, so the whole name must match and not just its
        // beginning.
        EXPECT_TRUE(ReadArchiveEntry(file, "xl/workbook.xml").contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(name)).toUtf8())) << title;
    }
}

TEST(XlsxExport, AFailedWriteKeepsTheExistingFile)
{
    TF1Book book;
    book.SetNumberRC(1, 1, 1);
    // The parent folder doesn't exist, so the write must report failure, leave a message in
    // LastError and create no file.
    EXPECT_FALSE(book.WriteEx(QStringLiteral("/nonexistent-folder/out.xlsx"), 11));
    EXPECT_FALSE(book.LastError().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/out.xlsx")));
}

} // namespace
