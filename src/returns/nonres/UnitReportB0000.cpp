#include "UnitReportB0000.h"

#include "F1Book.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

namespace Nonres {

namespace {
const QStringList IncomeSection{"C8", "C11", "C14", "E8", "E11", "E14", "F8", "F9", "F11", "F12", "F14", "F15", "G8:G18"};
const QStringList ExpenditureSection{"B33:B35", "E19:E35", "F19:F37", "G19:G38"};
const QStringList CostSection{"E39", "F39", "F40", "F41", "G39:G42"};
}  // namespace

QStringList UnusedCellsOfMethod(int method)
{
    switch (method) {
    case 1: return ExpenditureSection + CostSection;
    case 2: return IncomeSection + ExpenditureSection;
    case 3: return IncomeSection + CostSection;
    default: return {};
    }
}

void TReportB0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !info)
        return;
    for (const QString& range : UnusedCellsOfMethod(info->DeemedMethod)) {
        const QPoint from = ParseShortCellName(range.section(u':', 0, 0));
        const QPoint to = range.contains(u':') ? ParseShortCellName(range.section(u':', 1, 1)) : from;
        // Names and remarks are texts.
        const bool text = from.x() == 2 || from.x() == 3 || from.x() == 7;
        for (int row = from.y(); row <= to.y(); ++row)
            BlankCell(book, row, from.x(), text);
    }
    book->SetSelection(1, 1, 1, 1);
    book->SetModified(false);
}

}  // namespace Nonres
