// Texts a workbook does not hold are named, never read as empty: a shared string the table does
// not hold (lost, empty, cut short, or a place that is no place) and a cell of Excel 97 records in
// a column past the sheet are damaged cells, and a sheet of Excel 97 records that ends inside a
// chart's substream or before its own EOF is a damaged sheet.
#include "ExcelWorkbook.h"

#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

QString WorkbookPath(const char* file) { return QStringLiteral(FGN2004_WORKBOOKS "/") + QLatin1String(file); }

// A cell as the import meets it: its text, "damaged" or "no result" for a cell not read, "" where
// the sheet holds nothing.
std::string Read(const TWorkbookSheet& sheet, int col, int row)
{
    if (const std::optional<TWorkbookSheet::TFault> fault = sheet.FaultOf(col, row))
        return *fault == TWorkbookSheet::TFault::Damaged ? "damaged" : "no result";
    return sheet.CellText(col, row).toStdString();
}

}  // namespace

// "FF01 资产负债表" whose captions and amounts are shared strings: where the package lost its
// table (the part, its relationship) or holds none, every such cell is damaged and the line
// numbers, numbers, still read; a table cut short loses exactly the cells of the strings after
// the cut (the last row: lines 52 and 104).
TEST(FgnWorkbookReader, ASharedStringTheTableDoesNotHoldIsADamagedCell)
{
    const struct {
        const char* File;
        const char* Caption;  // A5, line 1's
        const char* Line1;  // C5, its 年初数
        const char* Line103;  // H55, its 期末数
        const char* Line104;  // H56
    } cases[] = {
        {"shared-whole.xlsx", "项目1", "100.25", "10300.50", "10400.50"},
        {"shared-lost.xlsx", "damaged", "damaged", "damaged", "damaged"},
        {"shared-unrelated.xlsx", "damaged", "damaged", "damaged", "damaged"},
        {"shared-empty.xlsx", "damaged", "damaged", "damaged", "damaged"},
        {"shared-cut.xlsx", "项目1", "100.25", "10300.50", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        QList<TWorkbookSheet> sheets;
        QString error;
        ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath(c.File), &sheets, &error)) << error.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        const TWorkbookSheet& sheet = sheets.first();
        EXPECT_EQ(Read(sheet, 0, 4), c.Caption);
        EXPECT_EQ(Read(sheet, 1, 4), "1") << "the line number";
        EXPECT_EQ(Read(sheet, 2, 4), c.Line1);
        EXPECT_EQ(Read(sheet, 7, 54), c.Line103);
        EXPECT_EQ(Read(sheet, 7, 55), c.Line104);
    }
}

// A cell's value names a place in the table of "100.25", "200.50" and "" only as a whole number
// of it; any other value is damaged, and only a cell without a value, or of the empty string, is
// empty.
TEST(FgnWorkbookReader, ACellNamingNoPlaceInTheSharedStringsIsDamaged)
{
    const struct {
        const char* Value;  // of A1, A2… in turn
        const char* Read;
    } cases[] = {
        {"0", "100.25"},         {" 1 ", "200.50"},     {"2: the empty string", ""}, {"3: beyond the table", "damaged"},
        {"0.0", "damaged"},      {"1e0", "damaged"},    {"-1", "damaged"},           {"0x0", "damaged"},
        {"an empty value", "damaged"}, {"no value", ""},      {"4294967296", "damaged"},
    };
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("shared-indexes.xlsx"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(Read(sheets.first(), 0, row), cases[row].Read) << cases[row].Value;
}

// The balance sheet whose chart's substream is never closed (its records after the chart's BOF
// would be lost, the sheet's EOF taken for the chart's), or whose records end before its own EOF,
// is damaged and refuses the file; the sheet beside it, read alone, is whole.
TEST(FgnWorkbookReader, AnXlsSheetWhoseRecordsEndInsideASubstreamOrBeforeItsEofIsDamaged)
{
    for (const char* file : {"chart-open.xls", "sheet-open.xls"}) {
        SCOPED_TRACE(file);
        QList<TWorkbookSheet> sheets;
        QString error;
        EXPECT_FALSE(ReadExcelWorkbook(WorkbookPath(file), &sheets, &error));
        EXPECT_EQ(error, QStringLiteral("工作表“FF01 资产负债表”已损坏"));
        ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath(file), &sheets, &error, [](const QString& name, bool, qsizetype) { return name == u"无图表"; }))
            << error.toStdString();
        const auto whole = std::find_if(sheets.cbegin(), sheets.cend(), [](const TWorkbookSheet& sheet) { return sheet.Name == u"无图表"; });
        ASSERT_NE(whole, sheets.cend());
        EXPECT_EQ(whole->CellText(7, 55), QStringLiteral("10400.5")) << "line 104's 年末数";
    }
}

// A cell record whose column is past the sheet's last (a field reading 0xFF03, or 16384) is a
// damaged cell right of the cell before it in its row, in A where it comes first in its row, in XFD
// where the cell before it stood there (the later of two at one place winning), whatever the
// record (a number, a run of numbers reaching past XFD, a shared string); the cells after it are
// read as they stand.
TEST(FgnWorkbookReader, AnXlsCellPastTheSheetsLastColumnIsADamagedCell)
{
    QList<TWorkbookSheet> sheets;
    QString error;
    ASSERT_TRUE(ReadExcelWorkbook(WorkbookPath("off-sheet.xls"), &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    const TWorkbookSheet& sheet = sheets.first();
    std::string read;
    for (const TWorkbookSheet::TCell& cell : sheet.Cells()) {
        const int col = TWorkbookSheet::ColOf(cell.Key);
        const int row = TWorkbookSheet::RowOf(cell.Key);
        read += (read.empty() ? "" : " ") + TWorkbookSheet::CellName(col, row).toStdString() + ':' + Read(sheet, col, row);
    }
    EXPECT_EQ(read, "A5:1 A6:damaged A8:damaged A10:damaged B5:damaged D5:4 XFC9:1 XFD7:damaged XFD9:damaged");
}
