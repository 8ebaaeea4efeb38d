/*
 * Fits the framework's loss schedule to this form and adds what is particular to it: the values
 * other schedules may ask for, the reporting date in the sheet and the checks between columns. The
 * constructor hands the base a layout built once from the constants below. Loading and checking
 * run the base's part first and then add to its result. The checks speak in form columns and
 * convert them with ColumnIndex before reading an amount, so a column number must not be passed on
 * without knowing which numbering it belongs to.
 */
#include "UnitReportA0200.h"

#include "F1Book.h"
#include "QvDate.h"
#include "ReportChecks.h"
#include "UnitLevyplanN.h"

#include <functional>

namespace Nonres {

namespace {

// The table: rows 1 .. 6 of the form in sheet rows 8 .. 13, form column n in sheet column n + 2
// and at column index n - 1 of the description.
constexpr int FirstRow = 8;
int SheetColumn(int formColumn) { return formColumn + 2; }
// Form column 2, for instance, lies in sheet column 4 and at description index 1.
int ColumnIndex(int formColumn) { return formColumn - 1; }
constexpr int ResultColumn = 2;

// The mode cells are pairs of sheet row and sheet column and form a staircase: column 5 has row 8
// only, column 6 rows 8 and 9, column 8 rows 8 to 11. Sheet column 9 is left out because it is
// form column 7, the total.
TLossScheduleLayout A0200Layout()
{
    TLossScheduleLayout layout;
    layout.ResultColumn = ColumnIndex(ResultColumn);
    layout.FirstRow = FirstRow;
    layout.CarriedColumns = 9;
    layout.CarryShift = 2;
    // The cells typed in the table mode: what the second to fifth years made up, and this year.
    layout.ModeCells = {{8, 5},  {8, 6},  {9, 6},  {8, 7},  {9, 7},   {10, 7},  {8, 8},   {9, 8},
                        {10, 8}, {11, 8}, {8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}};
    layout.MainForm = QStringLiteral("A0000");
    layout.HistoryPage = QStringLiteral("HIS_I");
    layout.HistoryHint = QStringLiteral(
        "本表计算出来的盈亏弥补数据存在错误？\r\n\r\n由于盈亏弥补计算和企业的历史盈亏（包括超过本表所列5年范围）数据有关，"
        "需要完整并且正确地计算出本表的历史盈亏数据，你需要录入完整的企业历史盈亏数据。");
    layout.HistoryQuestion = QStringLiteral(
        "\r\n\r\n你需要切换到历史盈亏情况数据维护界面进行历史盈亏数据编辑么？\r\n选择〔是〕切换到历史盈亏数据维护界面进行历史盈亏数据维护；"
        "\r\n选择〔否〕继续编辑本表数据。");
    layout.ToHistoryQuestion = QStringLiteral(
        "你确认要切换当前表格直录模式到历史盈亏数据录入模式么？\r\n在历史盈亏数据录入模式下，系统将能自动有效保障本表数据计算的准确性并和其他报表数据能够保持一致。"
        "\r\n请注意：⒈如果本年不愿弥补历史某年的亏损数据，请自行调整历史某年的亏损数据减少本年可弥补该年的亏损额后再行录入；"
        "\r\n　　　　⒉对于超５年前的历史盈亏数据，可以直接填录该年可结转到本５年内的可结转亏损额即可。\r\n\r\n"
        "选择〔是〕切换到历史盈亏数据填录模式；\r\n选择〔否〕继续采用表格直录模式。");
    // The command range is given in sheet columns, here 5 to 11, while the preview range below
    // takes the numbers 3 to 9 unconverted.
    layout.CommandFirstColumn = SheetColumn(3);
    layout.CommandLastColumn = SheetColumn(9);
    layout.PreviewFirstColumn = 3;
    layout.PreviewLastColumn = 9;
    layout.PreviewComputed = true;
    return layout;
}

}  // namespace

TReportA0200::TReportA0200(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TLossScheduleReport(reports, index, std::move(form), A0200Layout())
{
}

// --- what other schedules ask ---------------------------------------------------------------------

double TReportA0200::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // A cell outside the table gives 0 instead of reaching the form report; of row 7 only column 9
    // is answered.
    if ((row >= 1 && row <= 6 && col >= 2 && col <= 9) || (row == 7 && col == 9))
        return TFormReport::GetFloat(data, col, row);
    return 0;
}

QString TReportA0200::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // The last row is the declaration's own year: for 2009, row 1 gives 2009 - 6 + 1 = 2004 and
    // row 6 gives 2009.
    return col == 1 && row >= 1 && row <= 6 && FormData(data) ? QString::number(GetYear(data) - 6 + row) : QString();
}

// --- the book --------------------------------------------------------------------------------

void TReportA0200::LoadBook(TQvReportData* data, TF1Book* book)
{
    TLossScheduleReport::LoadBook(data, book);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !info || info->ReportDate < 1)
        return;
    // The flag is taken before the date is written and put back afterwards, so that filling in the
    // date does not change whether the book counts as modified.
    const bool modified = book->Modified();
    book->SetTextRC(3, 1, SerialToDate(info->ReportDate).toString(QStringLiteral("填报时间：yyyy年MM月dd日")));
    book->SetModified(modified);
}

// --- checks -----------------------------------------------------------------------------------

void TReportA0200::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TLossScheduleReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int row, int column) { return Amount(data, row, ColumnIndex(column)); };
    using C = TReportChecks;
    // Stops at the first of the five earlier years that matches, so a rule tested this way gives
    // one message however many rows break it. Row 6, this year, has its own rules below.
    const auto any = [](const std::function<bool(int)>& test) {
        for (int row = 1; row <= 5; ++row)
            if (test(row))
                return true;
        return false;
    };
    if (any([&](int r) { return C::Compare(cell(r, 2), 0) >= 0 && C::Compare(cell(r, 7), 0) != 0; }))
        checks.Error(QStringLiteral("附表二第一年至第五年的“亏损或盈利额”不小于0时，同一行次的第7列\"合计\"应为0。"));
    if (any([&](int r) { return C::Compare(cell(r, 2), 0) >= 0 && C::Compare(cell(r, 9), 0) != 0; }))
        checks.Error(QStringLiteral("附表二第2至6行中第2列\"亏损或盈利额\"大于或等于0时，第9列\"可结转下一年度未弥补完的亏损额\"应为0。"));
    // Unlike the two rules above, this one reports every row that breaks it. With a loss of -100
    // and 30 in column 7, column 8 may hold at most 100 - 30 = 70.
    for (int r = 1; r <= 5; ++r)
        if (C::Compare(cell(r, 2), 0) < 0 && C::Compare(cell(r, 8), -cell(r, 2) - cell(r, 7)) > 0)
            checks.Error(QStringLiteral("附表二第一年至第五年当中，第8列\"本年度可弥补的亏损额\"应不大于同一行次的第2列\"亏损或盈利额\"的绝对值减去第7列\"合计\"的差额。"));
    // A year without profit must leave column 8 at zero; with a profit of 50 the amount may reach
    // 50 but not pass it.
    if (C::Compare(cell(6, 2), 0) <= 0 && C::Compare(cell(6, 8), 0) != 0)
        checks.Error(QStringLiteral("附表二本年的亏损或利润额不大于0时，本年度可弥补的亏损额不应填写数据。"));
    else if (C::Compare(cell(6, 2), 0) > 0 && C::Compare(cell(6, 8), cell(6, 2)) > 0)
        checks.Error(QStringLiteral("附表二中本年的\"本年度可弥补的亏损额\"%1应不大于本年的\"亏损或盈利额\"%2。")
                         .arg(C::Amount(cell(6, 8)), C::Amount(cell(6, 2))));
    // Added whether or not an error was found.
    checks.Hint(QStringLiteral("企业根据税务机关确认后的历史亏损结转金额进行填报。"));
}

}  // namespace Nonres
