// A workbook of any bytes read for the statement import (.xlsx when it begins as a ZIP archive,
// .xls as a compound file) and its sheets offered to the statements of a return: a refused file
// says why; what is read stays within the limits, a sheet passed over holds no cell, and the
// statements keep only finite amounts, those that took no sheet the amounts they had.
#include "ExcelWorkbook.h"
#include "FgnFixture.h"
#include "FuzzKit.h"
#include "UnitReportF0000.h"

#include <cmath>

using namespace Fgn2004;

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
            FuzzCheck(TWorkbookSheet::ColOf(cell.Key) < 16384 && TWorkbookSheet::RowOf(cell.Key) < (1 << 20), "every cell on the sheet");
            FuzzCheck(sheet.Text(cell).isEmpty() == TWorkbookSheet::Fault(cell).has_value(), "a cell holds a text or was not read");
        }
    }
    FuzzCheck(cells <= MaxWorkbookCells, "no more cells than the limit");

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
