// The B-class annual return of an enterprise taxed on deemed profit: a form report that blanks
// and locks the sections of the two methods the declaration does not use.
#pragma once

#include "UnitFormReport.h"

namespace Nonres {

class TReportB0000 : public TFormReport {
public:
    using TFormReport::TFormReport;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
};

// The cells of the sections a deeming method (1 income, 2 costs, 3 expenditure) leaves unused,
// as cell names and ranges ("G8:G18").
QStringList UnusedCellsOfMethod(int method);

}  // namespace Nonres
