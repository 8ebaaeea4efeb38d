/*
 * Extends the form report at two points: after loading it shows the investment area in the sheet,
 * and after the body is written it appends the remarks of the form's thirteen lines.
 */
#include "UnitReportA0A01.h"

#include "F1Book.h"
#include "UnitLevyplanN.h"
#include "UnitReportA0000.h"

namespace Nonres {

namespace {
constexpr int LineCount = 13;
constexpr int RemarkColumn = 3;
}  // namespace

void TReportA0A01::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    // Columns counts from 0, so column 3 is entry 2.
    ShowInvestArea(data, book, Form().Columns[RemarkColumn - 1].SheetColumn);
}

std::int32_t TReportA0A01::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    const std::int32_t result = TFormReport::WriteXml(data, node, reserved);
    AppendRemarkElements(data, node, LineCount, RemarkColumn);
    return result;
}

}  // namespace Nonres
