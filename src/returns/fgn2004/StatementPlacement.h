// Where a sheet of a workbook holds a year-end statement: the row of each of its lines and the
// column of each of its amounts, or why the sheet cannot be placed. The statement import takes
// the amounts it is handed from here and nothing else, so that no figure lands on a line the sheet
// does not show it on: a figure is taken only where the sheet names both its line and its column,
// and where a cue of the sheet contradicts the reading the sheet is refused, never guessed.
//
// A header is the row, or two rows, whose captions name the statement's amount columns, whatever
// heads the column of the line numbers (行次, 行号, 栏次, 序号, nothing). Captions are known by their
// meaning (the opening balance, the closing balance, this year's and last year's amounts, with
// 数, 金额, 余额, a unit in brackets) or as the statement's own; a caption merged over several columns
// names the one its sub-caption names. Each header heads a block of lines: the line numbers in
// the column left of its captions that numbers them (the one headed 行次 where one is), read down
// to the next header, the amounts from the columns its captions name. A sheet without any header
// is placed by its numbers alone: the lines are a column's run 1, 2, 3 …, the amounts the columns
// right of it with nothing but amounts between. Either way the statement's lines are one table:
// a block of line 1 and the blocks that go on from it (beside it, or under it with a header of
// their own), to its last line; a second numbering of the same lines, a line number on two rows,
// a gap, two tables that could each be the statement's, leave the place unclear and refuse the
// sheet naming the cells; a number here and there (a page's, a note's, a count) is no line.
#pragma once

#include "StatementTexts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Fgn2004 {

class TWorkbookSheet;

// What the placement knows of a statement.
struct TStatementShape {
    int Rows = 0;  // lines
    int Cols = 0;  // amounts of each line
    // The captions the statement's form heads its amount columns with, one for each.
    QStringList Captions;
    // The names of its lines as its form prints them (line n's at n - 1): where two tables of the
    // statement's lines stand on a sheet, the names beside them may tell its own.
    QStringList LineNames;
    // A line kept without a number of its own in the row under another: {line, the line above it}.
    std::optional<std::pair<int, int>> Extra;
    // A segment statement: the text of the cell left of its first line (its lines follow in the rows
    // below, its amounts in the columns right of it).
    QString Marker;
    // The lines the form numbers but that hold no amount (its headings, "一、经营活动产生的现金流量："),
    // which an export may print as a heading without a number.
    std::vector<int> HeadingLines;
    // The amounts the form measures otherwise than in money (persons, households, areas, energy,
    // US dollars), line n's amount k at (n - 1) * Cols + k: a sheet's unit of money leaves them as
    // written. Empty where every amount is money.
    std::vector<char> Measured;
    bool Money(int line, int k) const
    {
        const std::size_t at = std::size_t(line - 1) * std::size_t(Cols) + std::size_t(k);
        return at >= Measured.size() || !Measured[at];
    }
    // What the placement reads its captions and line names as (PrepareShape): worked out once for
    // a statement placed on many sheets; the placement works them out where they are missing.
    std::vector<TCaptionReading> CaptionReadings;
    QStringList LineKeys;
};

// Works out what the placement reads a statement's captions and line names as.
void PrepareShape(TStatementShape* shape);

// A line's name as the placement compares names: its letters alone, without the numbering or the
// 加：, 减：, 其中： before it ("一、营业收入", "（一）", "1.", "*合并价差").
QString LineNameKey(QStringView name);

struct TStatementPlacement {
    enum class TState : std::uint8_t {
        Absent,  // the sheet shows nothing of the statement
        Placed,
        Refused,  // it shows the statement, but where its lines or amounts stand cannot be told: Problem
    };
    struct TLine {
        int Row = -1;  // from 0; -1 where the sheet does not hold the line
        int Block = -1;  // of Blocks
    };
    TState State = TState::Absent;
    QString Problem;
    std::vector<TLine> Lines;  // line n at n - 1
    // The columns of the amounts (from 0) of each block of lines, the statement's first amount first.
    std::vector<std::vector<int>> Blocks;
    // The unit the sheet states its amounts in (单位：万元, a caption's （千元）) as the digits an
    // amount moves by to be in yuan (万元: 4), and its name; 0 and empty for yuan or none stated.
    int UnitDigits = 0;
    QString Unit;
    // The heading lines the sheet prints without their numbers (they hold no amount).
    std::vector<int> Unnumbered;
    // The lines the sheet does not hold (the statement's last, which the sheet may leave out),
    // heading lines printed without their numbers aside.
    std::vector<int> Missing() const;
    static TStatementPlacement Refused(const QString& problem);
};

namespace Placing {
class TSheetView;
class TPlacer;
}  // namespace Placing

// A sheet readied for the placement of the statements it is offered to: where its cells stand and
// what its texts say, worked out once for them all.
class TPlacementSheet {
public:
    explicit TPlacementSheet(const TWorkbookSheet& sheet);
    ~TPlacementSheet();
    TPlacementSheet(const TPlacementSheet&) = delete;
    TPlacementSheet& operator=(const TPlacementSheet&) = delete;

private:
    friend TStatementPlacement PlaceStatement(const TPlacementSheet& sheet, const TStatementShape& shape, int year);
    std::unique_ptr<Placing::TSheetView> m_view;
};

// `year`: the return's, against which a caption naming a year or a day is read (0: none is read).
TStatementPlacement PlaceStatement(const TPlacementSheet& sheet, const TStatementShape& shape, int year = 0);
TStatementPlacement PlaceStatement(const TWorkbookSheet& sheet, const TStatementShape& shape, int year = 0);

// Whether a text heads the line numbers: 行次 (or 行号, 行次号; Line No.), blanks and a colon aside.
bool IsLineHeading(QStringView text);

}  // namespace Fgn2004
