// Where a sheet of a workbook holds a year-end statement: the row of each of its lines and the
// column of each of its amounts, or why the sheet cannot be placed. The statement import takes
// the amounts it is handed from here and nothing else, so that no figure lands on a line the sheet
// does not show it on.
//
// A sheet whose header names 行次 is placed by its header: the lines are read from the column under
// each such heading alone (every block of lines its own heading, side by side or one under
// another), and the amounts from the columns its captions name, found by caption and not by
// position (年初数, 年初余额 …; a column between them, or in another order, is passed over or read
// where it stands). A sheet without such a header is placed by the numbers alone: the lines are a
// column's run of line numbers 1, 2, 3 …, continued in a column further right (or lower down) for
// the next block, the amounts the columns right of each run. There a second column that numbers a
// run of the statement's lines, or a second run of line 1 … down one column, leaves the lines'
// place unclear, and the sheet is refused naming both; a lone number, or two (a page's number,
// a footnote's mark), or a column of counts that is no run of lines, is neither.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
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
    // A line kept without a number of its own in the row under another: {line, the line above it}.
    std::optional<std::pair<int, int>> Extra;
    // A segment statement: the text of the cell left of its first line (its lines follow in the rows
    // below, its amounts in the columns right of it).
    QString Marker;
};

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
    // The lines the sheet does not hold (the statement's last, which the sheet may leave out).
    std::vector<int> Missing() const;
};

TStatementPlacement PlaceStatement(const TWorkbookSheet& sheet, const TStatementShape& shape);

// Whether a text heads the line numbers: 行次, blanks aside (told without a copy: most texts of a
// sheet are none).
bool IsLineHeading(QStringView text);

// A caption as the placement compares it: without blanks, full-width letters, digits and signs as
// their ASCII forms, and without a leading 减：, 加： or 其中： and a trailing (元).
QString CaptionKey(QStringView text);

}  // namespace Fgn2004
