/*
 * Lets each profit year, from the oldest on, make up the open losses before it, and enters the
 * amounts that fall into the table. The order matters: the sort puts older losses and profits
 * first, and the sums and the remaining losses are taken after all amounts are in.
 */
#include "LossCarryForward.h"

#include <algorithm>

TLossTable CarryLossesForward(QList<TLossYear>& years, int year)
{
    std::stable_sort(years.begin(), years.end(), [](const TLossYear& a, const TLossYear& b) { return a.Year < b.Year; });
    TLossTable table;
    for (TLossYear& y : years) {
        y.Available = y.Result + y.MergedLoss;
        y.MadeUp = 0;
        y.Used = 0;
    }
    // The row of a year of the table (1 .. 6), 0 outside it.
    const auto rowOf = [year](int y) { return year - y >= 0 && year - y <= LossCarryYears ? 6 - (year - y) : 0; };
    for (qsizetype r = 0; r < years.size(); ++r) {
        TLossYear& profit = years[r];
        if (profit.Year > year)
            continue;
        if (const int row = rowOf(profit.Year)) {
            table.At(row, 2) = profit.Result;
            table.At(row, 3) = profit.MergedLoss;
            table.At(row, 4) = profit.Available;
        }
        // The profit of this year makes up the losses of the five years before it, oldest first.
        for (qsizetype p = 0; p < r; ++p) {
            TLossYear& loss = years[p];
            if (loss.Year >= profit.Year || profit.Year - loss.Year > LossCarryYears || loss.Available + loss.MadeUp >= 0
                || profit.Available - profit.Used <= 0)
                continue;
            const TQvCurrency left = profit.Available - profit.Used;
            const TQvCurrency owed = -(loss.Available + loss.MadeUp);
            TQvCurrency amount = 0;
            // With 100 left and 60 owed the loss is closed and 40 remains for the next one; with
            // 30 left the loss stays open with 30 owed.
            if (left >= owed) {
                amount = owed;
                profit.Used += owed;
                loss.MadeUp = -loss.Available;
            } else {
                amount = left;
                loss.MadeUp += left;
                profit.Used = profit.Available;
            }
            const int lossRow = loss.Year <= year - 1 ? rowOf(loss.Year) : 0;
            // For the tax year 2020 a profit of 2016 goes to column 5, one of 2019 to column 8 and
            // that of 2020 to column 10; older profits still reduce the loss but have no column.
            const int column = profit.Year == year ? 10 : (year - profit.Year <= 4 ? 9 - (year - profit.Year) : 0);
            if (lossRow && column)
                table.At(lossRow, column) = amount;
        }
    }
    for (int row = 1; row <= 6; ++row) {
        table.At(row, 9) = table.At(row, 5) + table.At(row, 6) + table.At(row, 7) + table.At(row, 8);
        table.At(row, 11) = 0;
    }
    for (int row = 1; row <= 5; ++row)
        table.At(6, 10) += table.At(row, 10);
    for (int row = 1; row <= 6; ++row) {
        // A loss of 100 with 60 made up earlier and 10 this year leaves x = -30, shown as 30.
        const TQvCurrency x = table.At(row, 4) + table.At(row, 9) + table.At(row, 10);
        if (x < 0)
            table.At(row, 11) = -x;
    }
    return table;
}
