/*
 * Sets up the five-year loss table for the shared loss schedule and answers the amounts that other
 * schedules ask of it. A0400Layout hands the base class the positions, texts and entry cells; from
 * then on GetFloat and CheckReport read the table through FormData and Amount, using form columns
 * turned into description indexes. GetFloat also answers for a calendar year, by running the
 * carry-forward over a copy of the history. CheckReport adds its own rules to the inherited ones
 * and ends with tips that depend on whether the history or direct entry is in use. The history
 * page at the end shares two of those tips.
 */
#include "UnitReportA0400.h"

#include "F1Book.h"
#include "ReportChecks.h"
#include "UnitLevyplanCommon.h"

#include <algorithm>
#include <functional>

namespace {

// The table: rows 1 .. 6 of the form in sheet rows 7 .. 12, form column n in sheet column n + 2
// and at column index n - 1 of the description.
constexpr int FirstRow = 7;
int SheetColumn(int formColumn) { return formColumn + 2; }
int ColumnIndex(int formColumn) { return formColumn - 1; }
constexpr int ResultColumn = 2;
constexpr int MergedColumn = 3;

const char16_t TipThisYearFromMainForm[] = u"本表所示本年盈利或亏损数据将由主表数据自动生成，当主表数据发生修改后该数据将自动更新。";
const char16_t TipNoMakeUp[] = u"如果不需要弥补某历史年度的亏损，可以直接将该年度的亏损金额修改为0即可。";

// ColumnIndex turns the form's columns 2 and 3 into indexes 1 and 2, while FirstRow stays a sheet
// row. The mode cells are pairs of sheet row and sheet column, so form columns 5 to 8 appear as 7
// to 10. They make a triangle, because a year's loss can be made up only by later years: sheet row
// 7 has four such cells, row 10 has one. Sheet column 12 is form column 10, open for the five
// earlier years; the total in sheet column 11 is left out.
TLossScheduleLayout A0400Layout()
{
    TLossScheduleLayout layout;
    layout.ResultColumn = ColumnIndex(ResultColumn);
    layout.MergedColumn = ColumnIndex(MergedColumn);
    layout.FirstRow = FirstRow;
    layout.CarriedColumns = 11;
    // The cells whose entry the mode decides: made up by earlier years' profits and this year.
    layout.ModeCells = {{7, 7},  {7, 8},  {8, 8},  {7, 9},  {8, 9},   {9, 9},   {7, 10}, {8, 10},
                        {9, 10}, {10, 10}, {7, 12}, {8, 12}, {9, 12}, {10, 12}, {11, 12}};
    layout.MainForm = QStringLiteral("A0000");
    layout.HistoryPage = QStringLiteral("HIS_I");
    layout.HistoryHint = QStringLiteral(
        "本表计算出来的盈亏弥补数据存在错误？\r\n\r\n由于盈亏弥补计算和企业的历史盈亏（包括超过本表所列5年范围）数据有关，"
        "需要完整并且正确地计算出本表的历史盈亏数据，你需要录入完整的企业历史盈亏数据。\r\n\r\n单击本功能按钮对历史盈亏数据进行编辑。");
    layout.ToHistoryQuestion = QStringLiteral(
        "你确认要切换当前表格直录模式到历史盈亏数据录入模式么？\r\n在历史盈亏数据录入模式下，系统将能自动有效保障本表数据计算的准确性并和其他报表数据能够保持一致。"
        "\r\n\r\n请注意：\r\n　　⒈如果本年不愿弥补历史某年的亏损数据，请自行调整历史某年的亏损数据减少本年可弥补该年的亏损额后再行录入；"
        "\r\n　　⒉对于超５年前的历史盈亏数据，可以直接填录该年可结转到本５年内的可结转亏损额即可。\r\n\r\n"
        "选择〔是〕切换到历史盈亏数据填录模式；\r\n选择〔否〕继续采用表格直录模式。");
    layout.ShowHistoryAfterSwitch = true;
    layout.CommandFirstColumn = 2;
    layout.CommandLastColumn = 13;
    layout.SwitchInTable = true;
    layout.PreviewFirstColumn = 5;
    layout.PreviewLastColumn = 10;
    return layout;
}

}  // namespace

TReportA0400::TReportA0400(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TLossScheduleReport(reports, index, std::move(form), A0400Layout())
{
}

// --- what other schedules ask ---------------------------------------------------------------------

double TReportA0400::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Without form data each question is answered with 0, so callers cannot tell a missing table
    // from an empty amount.
    if (!FormData(data))
        return 0;
    const auto cell = [&](int r, int c) { return Amount(data, r, ColumnIndex(c)); };
    TQvCurrency sum = 0;
    switch (row) {
    case -1:  // what is left of the losses of the five years before this one (negative)
        // Only loss years count. A loss of -100 in column 4 with 60 in column 9 adds -40; a year
        // with a profit adds nothing.
        for (int r = 1; r <= 5; ++r)
            if (cell(r, 4) < 0)
                sum += cell(r, 4) + cell(r, 9);
        return DoubleOfCurrency(sum);
    case -2:
    case -3:  // to carry forward, from the second year or the first on
        // Row -2 starts at the second year and row -3 at the first; both run on to this year in
        // row 6.
        for (int r = row == -2 ? 2 : 1; r <= 6; ++r)
            sum += cell(r, 11);
        // A negative total is answered as 0.
        return DoubleOfCurrency(std::max<TQvCurrency>(sum, 0));
    default:
        break;
    }
    // Here col is the form's column number, not an index from 0; column 1 and numbers above 11
    // give 0.
    if (row >= 1 && row <= 6)
        return col >= 2 && col <= 11 ? DoubleOfCurrency(cell(row, col)) : 0;
    if (row >= 1900 && row <= 2100) {
        // The carry-forward fills in a local list, so asking for a year does not change the table.
        QList<TLossYear> years = History(data);
        CarryLossesForward(years, GetYear(data));
        for (const TLossYear& y : years)
            if (y.Year == row) {
                // The year is scaled like the amounts because DoubleOfCurrency takes the scale out
                // again: 2008 comes back as 2008. The order of this array is what col 0 to 5 means
                // to callers.
                const TQvCurrency values[] = {TQvCurrency(y.Year) * CurrencyScale, y.Result, y.MergedLoss,
                                              y.Available, y.MadeUp, y.Used};
                return col >= 0 && col <= 5 ? DoubleOfCurrency(values[col]) : 0;
            }
    }
    return 0;
}

// --- the book --------------------------------------------------------------------------------

void TReportA0400::LoadBook(TQvReportData* data, TF1Book* book)
{
    // The inherited load has to come first, or it could write over the asterisk set below.
    TLossScheduleReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    // The first year's loss is carried no further: the form shows no amount there.
    const bool modified = book->Modified();
    // Form column 11 of the first year is sheet row 7, column 13. The modified flag is saved
    // before this write and put back after it, so that the asterisk does not count as an edit.
    book->SetTextRC(FirstRow, SheetColumn(11), QStringLiteral("*"));
    book->SetModified(modified);
}

// --- checks -----------------------------------------------------------------------------------

void TReportA0400::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TLossScheduleReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int row, int column) { return Amount(data, row, ColumnIndex(column)); };
    // The search stops at the first row that fails, so a rule gives one message however many years
    // break it.
    const auto any = [](int first, int last, const std::function<bool(int)>& test) {
        for (int row = first; row <= last; ++row)
            if (test(row))
                return true;
        return false;
    };
    using C = TReportChecks;
    // The first year is left out because its column 11 holds the asterisk, not an amount.
    if (any(2, 6, [&](int r) { return C::Compare(cell(r, 4), 0) >= 0 && C::Compare(cell(r, 11), 0) != 0; }))
        checks.Error(QStringLiteral("附表四第2至6行中第四列“本年可弥补的所得额”大于或等于0时，第11列“可结转以后年度弥补的亏损额”应为0。"));
    if (any(1, 5, [&](int r) { return C::Compare(cell(r, 4), 0) >= 0 && C::Compare(cell(r, 9), 0) != 0; }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，当第4列“当年可弥补的所得额”不小于0时，第9列“合计”应为0。"));
    if (TQvReportData* main = Sibling(data, QStringLiteral("A0000"))) {
        const TQvCurrency income = CurrencyOfDouble(main->Report->GetFloat(main, 0, 23));
        if (C::Compare(cell(6, 10), income < 0 ? -income : income) > 0)
            checks.Error(QStringLiteral("附表四的本年“本年度实际弥补以前年度亏损额”应不超过主表第23行“纳税调整后所得”。"), main);
    }
    // The two branches exclude each other by the sign of this year's column 4. At 0 or below,
    // column 10 must be 0; at 500, an amount of 600 in column 10 is reported and 500 passes.
    if (C::Compare(cell(6, 4), 0) <= 0 && C::Compare(cell(6, 10), 0) != 0)
        checks.Error(QStringLiteral("附表四本年的“当年可弥补所得额”不大于0时，第10列“本年度实际弥补以前年度亏损额”不应填写数据。"));
    else if (C::Compare(cell(6, 4), 0) > 0 && C::Compare(cell(6, 10), cell(6, 4)) > 0)
        checks.Error(QStringLiteral("附表四中本年的“本年度实际弥补以前年度亏损额”应不大于本年的“当年可弥补的所得额”。"));
    // With -100 in column 4 and 70 already made up in column 9, at most 30 may stand in column 10;
    // 40 is reported.
    if (any(1, 5, [&](int r) {
            const TQvCurrency available = cell(r, 4) < 0 ? -cell(r, 4) : cell(r, 4);
            return C::Compare(cell(r, 10), available - cell(r, 9)) > 0;
        }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，第10列“本年度实际弥补以前年度亏损额”应不大于第4列“当年可弥补的所得额”的绝对值减去第9列“合计”。"));
    if (any(1, 5, [&](int r) { return C::Compare(cell(r, 4), 0) < 0 && C::Compare(cell(r, 9), -cell(r, 4)) > 0; }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，当第4列“当年可弥补的所得额”小于0时，第9列“合计”应不大于 第4列的绝对值。"));
    // The checks above run for inactive instances as well; only the tips are kept for the active
    // one.
    if (!data->Active)
        return;
    const QStringList tips = HistoryMode(data)
                                 ? QStringList{QString::fromUtf16(TipThisYearFromMainForm),
                                               QStringLiteral("准确计算本表将可能需要填录５年以前可结转的盈亏数据，请通过“盈亏”功能进行填录。"),
                                               QString::fromUtf16(TipNoMakeUp)}
                                 : QStringList{QStringLiteral("由于要保障本表数据自动计算的准确性并能和其他报表数据的更新保持一致比较复杂，建议采用历史盈亏数据的填录方式。"),
                                               QStringLiteral("采用历史盈亏数据的填录方式的时候，系统将自动计算本表数据并能自动和其他报表的更新保持一致。"),
                                               QStringLiteral("本表直录计算相对复杂，请仔细计算本表数据的准确性！")};
    // The index has to be signed: the loop ends when it drops to -1.
    for (qsizetype i = tips.size() - 1; i >= 0; --i)
        checks.Tip(tips[i]);
}

// --- HIS_I ---------------------------------------------------------------------------------------

TReportHIS_I::TReportHIS_I(IQvReports* reports, int index)
    : TLossHistoryPage(reports, index, QStringLiteral("A0400"),
                       {QString::fromUtf16(TipNoMakeUp),
                        QStringLiteral("对于相对本年超过５年的历史数据，可以直接填写可结转到５年内进行弥补的亏损数据即可。"),
                        QString::fromUtf16(TipThisYearFromMainForm)})
{
}
