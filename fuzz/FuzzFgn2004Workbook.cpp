// A workbook of any bytes read for the statement import (.xlsx when it begins as a ZIP archive,
// .xls as a compound file) and its sheets offered to the statements of a return: a refused file
// says why; what is read stays within the limits and the sheet (every cell, every merged range of
// two cells at least, none overlapping another, every range of hidden columns or rows, sorted and
// apart), a sheet passed over holds no cell and hides nothing, a date is a number's (its text the
// number's) and a day of the years 1900 to 9999 that reads back the same when set, and the
// statements keep only finite amounts, those that took no sheet the amounts they had.
#include "ExcelWorkbook.h"
#include "FgnFixture.h"
#include "FuzzKit.h"
#include "UnitReportF0000.h"

#include <cmath>
#include <map>

using namespace Fgn2004;

namespace {

// Whether no two of the ranges overlap: a walk down the rows, where the ranges that cover the row
// walked must stand apart, each beside its neighbours in the order of their left columns.
bool NoneOverlaps(std::vector<TWorkbookSheet::TMerge> merges)
{
    std::sort(merges.begin(), merges.end(), [](const auto& a, const auto& b) { return a.Top < b.Top; });
    std::map<int, TWorkbookSheet::TMerge> covering;  // by left column
    std::multimap<int, int> bottoms;  // the left columns of the ranges covering, by bottom row
    for (const TWorkbookSheet::TMerge& merge : merges) {
        while (!bottoms.empty() && bottoms.begin()->first < merge.Top) {
            covering.erase(bottoms.begin()->second);
            bottoms.erase(bottoms.begin());
        }
        const auto after = covering.lower_bound(merge.Left);
        if ((after != covering.end() && after->first <= merge.Right) || (after != covering.begin() && std::prev(after)->second.Right >= merge.Left))
            return false;
        covering.emplace(merge.Left, merge);
        bottoms.emplace(merge.Bottom, merge.Left);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    // One return for the whole run (making one reads the report table and the templates); its
    // statements are emptied before each input.
    static TFgnTest t;
    static TDeclareRec* const decl = t.NewDecl(2006);
    static TQvReportData* const current = t.Kind->FindReportData(decl, IdAFF10);
    FuzzCheck(current != nullptr, "the return has its statements");
    static const TReportDataList statements = [] {
        TReportDataList list;
        static_cast<TReportAF000*>(current->Report)->ListStatements(decl, list);
        return list;
    }();

    const QString file = FuzzFolder() + QStringLiteral("statements.xls");
    FuzzWriteFile(file, FuzzBytes(data, size));
    QList<TWorkbookSheet> sheets;
    QString error;
    if (!ReadStatementWorkbook(file, statements, &sheets, &error)) {
        FuzzCheck(!error.isEmpty(), "a refused workbook says why");
        return 0;
    }
    FuzzCheck(sheets.size() <= MaxWorkbookSheets, "no more sheets than the limit");
    qint64 cells = 0;
    for (const TWorkbookSheet& sheet : std::as_const(sheets)) {
        cells += qint64(sheet.Cells().size());
        FuzzCheck(sheet.Name.size() <= LongestSheetName, "a sheet's name is kept short");
        FuzzCheck(sheet.NotRead.isEmpty() || sheet.Cells().empty(), "a sheet passed over holds no cell");
        for (std::size_t i = 0; i < sheet.Cells().size(); ++i) {
            const TWorkbookSheet::TCell& cell = sheet.Cells()[i];
            FuzzCheck(i == 0 || sheet.Cells()[i - 1].Key < cell.Key, "one cell for each place, in the order of their places");
            FuzzCheck(TWorkbookSheet::ColOf(cell.Key) < SheetColumns && TWorkbookSheet::RowOf(cell.Key) < SheetRows, "every cell on the sheet");
            FuzzCheck(sheet.Text(cell).isEmpty() == TWorkbookSheet::Fault(cell).has_value(), "a cell holds a text or was not read");
            if (const std::optional<QDate> date = TWorkbookSheet::DateOf(cell)) {
                FuzzCheck(cell.Kind == TWorkbookSheet::TCell::TKind::Number && sheet.Text(cell) == WorkbookNumberText(cell.Number),
                          "a date is a number's, its text the number's");
                FuzzCheck(date->isValid() && date->year() >= 1900 && date->year() <= 9999, "a date is a day of the years 1900 to 9999");
                TSheetCells set;
                set.SetDate(0, 0, *date);
                TWorkbookSheet back;
                set.MoveInto(&back);
                FuzzCheck(back.DateAt(0, 0) == date, "a date set reads back as the same day");
            }
        }
        cells += qint64(sheet.Merges().size());
        FuzzCheck(sheet.NotRead.isEmpty() || sheet.Merges().empty(), "a sheet passed over holds no merged range");
        for (std::size_t i = 0; i < sheet.Merges().size(); ++i) {
            const TWorkbookSheet::TMerge& m = sheet.Merges()[i];
            FuzzCheck(0 <= m.Left && m.Left <= m.Right && m.Right < SheetColumns && 0 <= m.Top && m.Top <= m.Bottom && m.Bottom < SheetRows,
                      "every merged range on the sheet");
            FuzzCheck(m.Left < m.Right || m.Top < m.Bottom, "a merged range of two cells at least");
            FuzzCheck(i == 0 || TWorkbookSheet::Key(sheet.Merges()[i - 1].Left, sheet.Merges()[i - 1].Top) < TWorkbookSheet::Key(m.Left, m.Top),
                      "merged ranges in the order of their top left cells");
            FuzzCheck(sheet.MergeFrom(m.Left, m.Top) == &m, "a merged range found by its top left cell");
        }
        FuzzCheck(NoneOverlaps(sheet.Merges()), "no two merged ranges overlap");
        for (const bool columns : {true, false}) {
            const TWorkbookSheet::TSpans& spans = columns ? sheet.HiddenColumns() : sheet.HiddenRows();
            cells += qint64(spans.size());
            FuzzCheck(sheet.NotRead.isEmpty() || spans.empty(), "a sheet passed over hides nothing");
            for (std::size_t i = 0; i < spans.size(); ++i) {
                FuzzCheck(0 <= spans[i].first && spans[i].first <= spans[i].second && spans[i].second < (columns ? SheetColumns : SheetRows),
                          "every hidden range on the sheet");
                FuzzCheck(i == 0 || spans[i - 1].second + 1 < spans[i].first, "hidden ranges sorted and apart");
                FuzzCheck((columns ? sheet.ColumnHidden(spans[i].second) : sheet.RowHidden(spans[i].second))
                              && (spans[i].first == 0 || !(columns ? sheet.ColumnHidden(spans[i].first - 1) : sheet.RowHidden(spans[i].first - 1))),
                          "a hidden range found where it stands, and no further");
            }
        }
    }
    FuzzCheck(cells <= MaxWorkbookCells, "no more cells, merged ranges and hidden ranges than the limit");

    for (TQvReportData* statement : statements) {
        auto* report = static_cast<TReportAF000*>(statement->Report);
        for (int line = 1; line <= report->Layout().Rows; ++line)
            for (int k = 0; k < report->Layout().Cols; ++k)
                report->SetFloat(statement, k, line, 0);
    }
    const TStatementImport result = ImportStatementSheets(current, statements, sheets);
    for (TQvReportData* statement : statements) {
        auto* report = static_cast<TReportAF000*>(statement->Report);
        const bool took = result.Imported.contains(statement->Name);
        for (int line = 1; line <= report->Layout().Rows; ++line)
            for (int k = 0; k < report->Layout().Cols; ++k) {
                const double value = report->GetFloat(statement, k, line);
                FuzzCheck(std::isfinite(value), "amounts are finite");
                FuzzCheck(took || value == 0, "a statement that took no sheet keeps its amounts");
            }
    }
    return 0;
}
