// What a statement's own layout says, read from its report and its template: its lines, amounts
// and blocks, the names of its lines, and which of its cells are totals its sheet computes.
#pragma once

#include "F1Book.h"
#include "FgnConst.h"
#include "StatementPlacement.h"
#include "UnitReportF0000.h"

#include <set>
#include <utility>

namespace StatementTables {

// Whether a statement's report code is of the 2007 accounting forms (AFF01 .., AFFF1 ..).
inline bool IsLaterStatement(const QString& code)
{
    return code.startsWith(QStringLiteral("AFF0")) || code.startsWith(QStringLiteral("AFFF"));
}

struct TStatementForm {
    QString Code;
    QString Number;  // the form number a sheet's name carries
    QString Name;  // as the closing message names the statement
    Fgn2004::TStatementShape Shape;
    int PerBlock = 0;
    std::set<std::pair<int, int>> Totals;  // (line, amount)
    QStringList LineNames;  // line n's at n - 1, as its own sheet names it
    // The last line that has a number of its own (AFB12 keeps its line 60 under its line 13).
    int Numbered() const { return Shape.Extra && Shape.Extra->first == Shape.Rows ? Shape.Rows - 1 : Shape.Rows; }
    bool Later() const { return IsLaterStatement(Code); }
};

// The form of a statement of a return, its totals those cells of a line that its template fills
// with a formula.
inline TStatementForm StatementFormOf(TQvReportData* statement)
{
    TStatementForm form;
    form.Code = Fgn2004::ReportCode(Fgn2004::ReportIndexOfId(statement->Report->GetDataCode(statement)));
    auto* report = static_cast<Fgn2004::TReportAF000*>(statement->Report);
    form.Number = report->FormNumber();
    form.Name = statement->Name;
    form.Shape = report->Shape();
    form.PerBlock = report->Layout().LinesPerBlock;
    TF1Book book;
    report->LoadBook(statement, &book);
    form.LineNames.resize(form.Shape.Rows);
    Fgn2004::WalkStatementLines(report->Layout(), &book, [&](int line, int row, int col) {
        form.LineNames[line - 1] = book.TextRC(row, col - 2).trimmed();
        for (int k = 0; k < form.Shape.Cols; ++k)
            if (!book.FormulaRC(row, col + k).isEmpty())
                form.Totals.insert({line, k});
    });
    return form;
}

}  // namespace StatementTables
