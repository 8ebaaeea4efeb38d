// Losses carried forward: how the losses of earlier years are made up by later profits, oldest
// loss first and for at most five years, and the table of the five years before a tax year and
// the tax year itself that the loss schedules show (the annual returns of resident and of
// non-resident enterprises lay it out alike).
#pragma once

#include "StreamOperation.h"

#include <QList>
#include <array>

// One year of the history: its result (a loss negative) and the loss taken over through mergers
// and divisions (negative), with what the carry-forward works out for it.
struct TLossYear {
    int Year = 0;
    TQvCurrency Result = 0;
    TQvCurrency MergedLoss = 0;
    TQvCurrency Available = 0;  // Result + MergedLoss
    TQvCurrency MadeUp = 0;     // of the year's own loss, made up by later profits
    TQvCurrency Used = 0;       // of the year's profit, used to make up earlier losses
};

// The table: rows 1 .. 6 (the years Y - 5 .. Y - 1 and Y), columns 2 .. 11 of the form: 2 result,
// 3 merged loss, 4 available, 5 .. 8 made up by the profit of Y - 4 .. Y - 1, 9 their sum, 10
// made up this year (row 6: all made up this year), 11 left to carry forward.
struct TLossTable {
    std::array<std::array<TQvCurrency, 12>, 7> Cells{};  // [row][column], from 1
    TQvCurrency& At(int row, int column) { return Cells[row][column]; }
    TQvCurrency At(int row, int column) const { return Cells[row][column]; }
};

inline constexpr int LossCarryYears = 5;

// Sorts the years (a stable sort by year), works out each year's available, made-up and used
// amounts and answers the table of the tax year `year`. Years after it are left out; a loss
// older than five years before a profit year is never made up by it.
TLossTable CarryLossesForward(QList<TLossYear>& years, int year);
