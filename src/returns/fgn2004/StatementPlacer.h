// The steps of a statement's placement on a sheet (StatementPlacement.h says what it finds), each
// in a file of its own:
//   StatementSheetView.cpp  the sheet as the user sees it, walked down a column or along a row;
//   StatementPlacement.cpp  the steps in their order, and the one pass over the sheet's texts;
//   StatementHeaders.cpp    headers to blocks of lines;
//   StatementLines.cpp      the line column and the lines of each block;
//   StatementChains.cpp     the blocks that go on from each, the tables they make, the one taken;
//   StatementRuns.cpp       the runs of line numbers of a sheet without a header;
//   StatementChoice.cpp     the choice between the tables of the statement's lines on a sheet;
//   StatementFinish.cpp     the checks of the table taken: its extra line, its amount columns,
//                           the header a headerless table must not have, its unit;
//   StatementRefusals.cpp   the reasons a sheet is refused for, each worded once.
#pragma once

#include "ExcelWorkbook.h"
#include "StatementPlacement.h"
#include "StatementTexts.h"

#include <QHash>
#include <array>
#include <functional>
#include <limits>
#include <span>
#include <tuple>
#include <vector>

namespace Fgn2004::Placing {

using TCell = TWorkbookSheet::TCell;
using TCells = std::vector<TCell>;

constexpr int Unbounded = std::numeric_limits<int>::max();

// A run this long is a column's numbering of lines; a shorter one may be a page's number, a
// footnote's mark or an amount that happens to equal its line's number.
constexpr int RunOfLines = 3;
// A run of line 1 this long is a table of lines: three numbered notes under a table are none.
constexpr int RunOfTable = 5;
// The column of the line numbers stands at most this many columns left of a header's first
// caption (行次 | 项目 | 附注 | amounts, 序号 | 项目 | 附注 | 行次 | amounts, spacer columns between), or
// right of its last (项目 | amounts | 行次).
constexpr int LineColumnReach = 10;
// A caption merged over more columns than this names none of them.
constexpr int CaptionSpanReach = 16;
// A block of lines without a header of its own stands at most this many columns right of the
// block whose header it shares.
constexpr int BesideReach = 12;
// Two lines of a table stand at most this many rows apart: a heading and a blank row between
// them; a number further down is a note under the table.
constexpr int LineGapReach = 6;
// The rows above a headerless table's first line looked at for a header it would have.
constexpr int HeaderReach = 3;

QString ColumnName(int col);
QString CellName(int col, int row);

// Whether a text holds a word (a letter of any script): a ledger's header, a note's 注.
inline bool HasWords(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// A place's text with the range it is merged over.
struct TSpan {
    int Col = 0;
    int Row = 0;
    int Right = 0;
    int Bottom = 0;
};

// The cells of a row between two columns, left to right: a view of the sheet's index of its
// cells by row.
class TRowCells {
public:
    class iterator {
    public:
        iterator(const TCells* cells, const std::uint32_t* at) : m_cells(cells), m_at(at) {}
        const TCell* operator*() const { return &(*m_cells)[*m_at]; }
        iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_at != other.m_at; }

    private:
        const TCells* m_cells;
        const std::uint32_t* m_at;
    };
    TRowCells(const TCells* cells, const std::uint32_t* first, const std::uint32_t* last) : m_cells(cells), m_first(first), m_last(last) {}
    iterator begin() const { return {m_cells, m_first}; }
    iterator end() const { return {m_cells, m_last}; }

private:
    const TCells* m_cells;
    const std::uint32_t* m_first;
    const std::uint32_t* m_last;
};

// What a text says whatever the statement: the heading, caption and unit it is read as, and the
// line's number it shows (0 for none).
struct TTextReading {
    QString Text;  // as the placement reads it: its Traditional characters as the Simplified
    bool Year = false;  // a number a year could be, read as a caption
    THeading Heading = THeading::None;
    TCaptionReading Caption;
    TUnitReading Unit;
    int Number = 0;
    bool Blank = false;  // blanks only: no text the user sees
    bool Amount = false;  // reads as an amount
    int StemId = -1;  // its caption's stem among the sheet's (TSheetView::StemIdOf); -1 for none
};

// The sheet as the user sees it: the cells of the rows and columns it shows, walked down a column
// (the order the sheet keeps them in) or along a row (an index made when first asked for), and
// what each of its texts says, read once whatever statements the sheet is offered to.
class TSheetView {
public:
    explicit TSheetView(const TWorkbookSheet& sheet);
    const TWorkbookSheet& Sheet() const { return m_sheet; }
    const TCells& Cells() const { return *m_cells; }
    // The cells of column `col` in rows `top` to `bottom`.
    std::span<const TCell> Column(int col, int top = 0, int bottom = SheetRows - 1) const;
    // The cells of row `row` in columns `left` to `right`, left to right.
    TRowCells RowCells(int row, int left, int right) const;
    // The texts of the sheet, each read once: their number, and which of them a cell of Cells()
    // shows (-1 for a cell that is no text); the cells whose text may be a cue (MayBeCue), in the
    // order of Cells(): the others say nothing of any statement.
    int Readings() const;
    int ReadingIdOf(const TCell& cell) const;
    // The reading of the cell at `at` of Cells(), once the texts are read (CueCells gives the
    // places): no check.
    int ReadingIdAt(std::uint32_t at) const { return m_readingOf[at]; }
    const TTextReading& Reading(int id) const { return m_readings[std::size_t(id)]; }
    const std::vector<std::uint32_t>& CueCells() const;
    // A caption's stem among those of the sheet's texts; -1 where no text of the sheet has it.
    int StemIdOf(const QString& stem) const;
    // The cells that show a line's number (any, however large), in the order of Cells(): each
    // cell's place in Cells() and its number; and the places (row, column) of those up to
    // `limit`, by row.
    const std::vector<std::pair<std::uint32_t, int>>& NumberCells() const;
    // What a text cell says; a cell that is no text says nothing.
    const TTextReading& ReadingOf(const TCell& cell) const;
    const TCell* At(int col, int row) const;
    // A cell's text as the placement reads it: a text's own with its Traditional characters as the
    // Simplified (one longer than LongestReadText is none), nothing for a number or a cell that was
    // not read.
    QString Text(const TCell* cell) const;
    QString TextAt(int col, int row) const { return Text(At(col, row)); }
    // A cell's text as the sheet shows it, to quote it to the user.
    QString Shown(int col, int row) const;
    // A number a year could be, or a date a cell shows, as the user sees it ("2007", "2007-12-31").
    static QString DateText(const TCell& cell);
    // The unit the sheet's name states, read once.
    const TUnitReading& SheetNameUnit() const;
    // The number a cell shows as a line's: a whole number from 1 to `limit`, or a text of it.
    int LineNumber(const TCell& cell, int limit) const;
    // Whether a cell shows an amount: a number, or a text that reads as one.
    bool ShowsAmount(const TCell* cell) const;
    TSpan SpanOf(int col, int row) const;
    // The `n`th column right of `col` (n from 1) the sheet shows; SheetColumns where there is none.
    int ShownRightOf(int col, int n) const;
    // Whether the sheet hides a column, a row, a cell's place.
    bool Hides(int col) const { return m_sheet.ColumnHidden(col); }
    bool HidesRow(int row) const { return m_sheet.RowHidden(row); }
    bool HidesCell(const TCell& cell) const
    {
        return HidesRow(TWorkbookSheet::RowOf(cell.Key)) || Hides(TWorkbookSheet::ColOf(cell.Key));
    }
    bool HidesRows() const { return !m_sheet.HiddenRows().empty(); }
    // The rows the user sees between rows `a` and `b` (both excluded).
    int ShownRowsBetween(int a, int b) const;
    // The first row under `row` the sheet shows; SheetRows where there is none.
    int ShownRowUnder(int row) const;
    // Of two rows holding one line, the one the sheet shows where it hides the other; -1 where
    // it shows or hides both.
    int ShownOfTwo(int a, int b) const
    {
        const bool hidesA = HidesRow(a), hidesB = HidesRow(b);
        return hidesA == hidesB ? -1 : hidesA ? b : a;
    }

private:
    // The rows the sheet hides above `row`.
    qint64 HiddenRowsBefore(int row) const;
    const TWorkbookSheet& m_sheet;
    const TCells* m_cells;
    std::vector<qint64> m_hiddenBefore;  // the rows hidden by the hidden ranges before each
    mutable std::vector<std::uint32_t> m_byRow;  // the cells by row, then column, once asked for
    mutable std::vector<std::uint32_t> m_rowStarts;  // where each row's cells begin in m_byRow
    void ReadTexts() const;
    void ReadWords(TTextReading& reading) const;
    mutable bool m_read = false;
    mutable std::vector<TTextReading> m_readings;
    mutable std::vector<int> m_readingOf;  // of each cell of Cells()
    mutable std::vector<std::uint32_t> m_cueCells;
    mutable std::vector<std::pair<std::uint32_t, int>> m_numberCells;
    mutable QHash<QString, int> m_stemIds;
    mutable std::optional<TUnitReading> m_nameUnit;
};

bool IsShown(const TCell& cell);
// The year whose end or course a caption naming a date or a year names: a year, a year's end, the
// day after the year before's end; 0 for any other day.
int DatedYear(const TCaptionReading& caption);
// Whether a text's reading may be a cue to a statement: a heading, a caption that is read, a unit.
bool MayBeCue(const TTextReading& reading);
// The year a whole number could be (1990 to 2100); 0 for any other number.
int YearOfNumber(double number);

// What a text of the sheet is to the placement, told once for each text.
struct TTextKind {
    THeading Heading = THeading::None;
    TUnitReading Unit;
    int Column = -1;  // the amount column a caption names
    int Stem = -1;  // the caption's stem, of TPlacer::m_stems
    int CaptionUnit = -1;  // the unit its brackets state
    bool CaptionUnitUnread = false;
    bool Empty = true;  // no words
    bool Foreign = false;  // names a period the statement has not: another statement's caption
    bool Dated = false;  // names a date or a year
    bool Year = false;  // a number a year could be
};

// A cell whose caption names one of the statement's amount columns.
struct TCaption : TSpan {
    int Column = -1;
    int Stem = -1;
    int Unit = -1;
    // Names a date or a year (a number a year could be): a caption only where a header of such
    // names every amount column, on a row that holds no line number.
    bool Dated = false;
    bool Year = false;
};
struct THeadingCell : TSpan {
    bool Strict = false;
};
// A unit a text states, where it stands: a title's, a note's, a caption's, a label's, or the sheet
// name's (Sheet: no cell).
struct TStatedUnit {
    int Row = 0;
    int Col = 0;
    int Right = 0;
    int Digits = 0;
    TUnitReading::TKind Kind = TUnitReading::TKind::Unit;  // Unit, Unread or Currency
    bool Note = false;
    bool Caption = false;  // stated in a caption's brackets: a header's only
    bool Sheet = false;
};
// Why a header's captions or lines cannot be read, at its place.
struct TProblem {
    int Row;
    int Col;
    QString Text;
};

// A block of lines: under a header of the statement's captions (or beside one whose header it
// shares, Beside), its lines down the column of its line numbers.
struct TBlock {
    int HeaderRow = -1;  // the row of its captions
    int BandTop = -1;  // the header's rows
    int BandBottom = -1;
    int First = 0;  // its captions' columns, left and right
    int Last = 0;
    int Lo = 0;  // the leftmost column its line numbers may stand in
    std::vector<int> Cols;  // the statement's amount k in column Cols[k]
    // The units its captions state: the first, and the first that differs from it (-1: none).
    std::array<int, 2> Units{-1, -1};
    int LineCol = -1;
    int Top = 0;  // the rows its lines may stand in
    int Bottom = Unbounded;
    int Start = 0;
    int End = 0;
    std::vector<int> Rows;  // line Start + i in Rows[i], a heading line the sheet leaves out at -1
    bool Past = false;
    QString Problem;
    int Left = 0;  // the leftmost column its line numbers and names are looked for in
    // Its line numbers stand right of its captions, up to this column, where every block beside
    // it has its own right of its captions (项目 | amounts | 行次 | 项目 | amounts | 行次); -1 otherwise.
    int RightTo = -1;
    bool Beside = false;
    int StackTop = -1;  // the first block of the blocks one under another it goes on from
    int Count() const { return int(Rows.size()); }
    int LastRow() const;
    int FirstRow() const;
    // The rightmost column of the block: its last caption, or its line numbers right of them.
    int Right() const { return std::max(Last, LineCol); }
};

// A place's text before a place (row, column): for the searches of texts sorted by place.
inline bool ByPlace(const TSpan& a, const std::pair<int, int>& place) { return std::pair(a.Row, a.Col) < place; }

// A block's first reason stands (its header's, where it names a column twice).
inline void SetProblem(TBlock& block, const QString& problem)
{
    if (block.Problem.isEmpty())
        block.Problem = problem;
}

// A run of line numbers down a column: Start, Start + 1, … End, each in a row below the one
// before (other cells between them aside).
struct TRun {
    int Col = 0;
    int Start = 0;
    int End = 0;
    int Top = 0;
    int Bottom = 0;
    std::size_t RowsAt = 0;  // the rows of its lines in TPlacer::m_rows
    bool Past = false;  // the column numbers on past the statement's last line
    int Doubled = -1;  // a row where a number of the run stands again under the same number
    int Length() const { return End - Start + 1; }
};

// How far a table of the statement's lines reaches: to its last line, to the line before it,
// short of that, not at all (Failed: its lines cannot be read), or past its last line (another
// statement's).
enum class TReach : std::uint8_t { Whole, Near, Short, Failed, Past };
struct TTable {
    TReach Reach = TReach::Short;
    int End = 0;
    QString Problem;  // why a Failed table's lines cannot be read
    int Row = 0;  // its first line number's place
    int Col = 0;
    // The names beside its lines: how many agree with the statement's own, of how many compared.
    std::pair<int, int> Named{0, 0};
    int Index = -1;  // its chain (or run) for the caller
    bool Orphan = false;  // lines no chain from line 1 reaches: the column lacks line 1
    // Where its lines are, for their names: its first block, or its first run; the blocks or
    // runs that go on from it too where Chain.
    int Block = -1;
    int Run = -1;
    bool Chain = false;
    // None of its lines is shown: the sheet hides their rows or their column.
    bool Unseen = false;
};
struct TDecision {
    int Table = -1;  // the Index of the table taken
    QString Problem;
};

// Where the lines from a block reach: the last line of the blocks that go on from it, or why
// they cannot be followed.
struct TOutcome {
    bool Known = false;
    int End = 0;
    bool Past = false;
    QString Problem;
    int Next = -1;  // the block that goes on from it
};

// A line's place in a table about to be taken: its row and the columns of its amounts.
// A header's rows and the columns it spans.
struct TBand {
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
};

// Where a table taken stands, for its unit: its rows and columns, and its header's rows.
struct TTableExtent {
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    std::vector<TBand> Bands;
};
// The unit of a table's amounts (the digits an amount moves by), or why it cannot be told.
struct TUnitFinding {
    int Digits = 0;
    QString Problem;
};
// The unit a table's amounts are in, from `units` (every unit the sheet states, by row, then
// column; the sheet name's anywhere among them), `others` (the places of the other tables on the
// sheet) and the units its captions' brackets state (StatementUnits.cpp).
TUnitFinding UnitOfTable(const TSheetView& view, const std::vector<TStatedUnit>& units, const TTableExtent& table,
                         const std::vector<TBand>& others, const std::vector<int>& captionUnits);

struct TPlacedBlock {
    int LineCol = -1;
    int Top = 0;  // its header's first row, or its first line's
    int FirstRow = 0;
    int LastRow = 0;
    int NameFrom = 0;  // the columns its lines' names stand in
    int NameTo = 0;
};

class TPlacer {
public:
    TPlacer(const TSheetView& view, const TStatementShape& shape, int year);
    TStatementPlacement Place();

private:
    // --- StatementPlacement.cpp: the words and the texts -------------------------------------
    void PrepareWords();
    int ColumnNamed(const QString& stem) const;
    TTextKind KindOf(const TTextReading& reading);
    void ReadTexts();
    QString CaptionShown(int k) const;
    QString CaptionNames() const;
    // Whether line `line` is one the form numbers but an export may print as a heading, without
    // its number and without amounts.
    bool IsHeadingLine(int line) const;
    // Whether `number` is the line after `end`, heading lines an export leaves out between.
    bool Follows(int end, int number) const;
    // Whether `number` is the statement's first line shown: 1, or the first after heading lines.
    bool Opens(int number) const;
    // The period a caption naming a date or a year stands for in the return's year; None for a
    // date or year of another.
    TPeriod DatedPeriod(const TCaptionReading& caption) const;

    // --- StatementHeaders.cpp, StatementLines.cpp, StatementChains.cpp ---------------------------
    void FindHeaders();
    void OrientLineColumns();
    int NextHeaderRow(int col, int row) const;
    bool SubCaptionFits(const TCaption& caption, int col, int row) const;
    bool LinesBetween(int left, int right, int row) const;
    bool NamesBetween(int left, int right, int row) const;
    bool ProblemWanted(int row) const;
    void AddProblem(int row, int col, const QString& text);
    void ReadBlock(TBlock& block);
    bool CaptionsRightOf(const THeadingCell& heading, const TBlock& block) const;
    int AbsorbedUnder(const TBlock& group, const std::vector<int>& ending);
    bool FindLineColumn(TBlock& block, bool underHeader, std::vector<std::pair<int, int>>* others);
    int NumbersIn(int col, int top, int bottom) const;
    bool NumbersLines(const TBlock& block, int col) const;
    int NumberedPairs(int col, const std::vector<int>& rows, int top, int bottom) const;
    bool IsColumnNumbersRow(const TBlock& block, int row, int number) const;
    void ReadLines(TBlock& block);
    bool AmountsIn(const std::vector<int>& cols, int top, int bottom) const;
    void DropRepeatedHeaders();
    void SayWhyHeadingsHeadNothing();
    void IndexBlocks();
    std::vector<int> Continuations(int b);
    const TOutcome& Outcome(int b);
    std::vector<int> ChainFrom(int b) const;
    TStatementPlacement PlaceByHeaders();
    void AddUnheadedTables(std::vector<TTable>& tables);
    bool HeadedApart(const TRun& run) const;
    QString ProblemOver(const TRun& run) const;
    int HeaderReachOf(const TRun& run) const;
    int BlocksOfRuns(const std::vector<int>& chain);
    bool ForeignHeader(const TRun& run) const;
    TStatementPlacement PlacedChain(const std::vector<int>& chain);

    // --- StatementRuns.cpp ----------------------------------------------------------------------
    void AddRuns();
    bool NumbersAcross(int col, int row, int number) const;
    void PrepareRunIndex();
    int Successor(int r) const;
    std::vector<int> RunChain(int r);
    TTable RunTable(const std::vector<int>& chain) const;
    TStatementPlacement PlaceRuns();
    TStatementPlacement Unplaced(int best, const std::vector<int>& last) const;
    QString OtherNumbering(const std::vector<int>& chain) const;
    QString NoAmounts(const std::vector<int>& chain) const;
    TStatementPlacement PlacedRuns(const std::vector<int>& chain) const;
    // The amount columns of a run without a header: the shown columns right of its numbers.
    std::vector<int> RunColumns(const TRun& run) const;

    // --- StatementChoice.cpp --------------------------------------------------------------------
    TTable TableOf(const QString& problem, bool past, int end, int col, int row) const;
    QString ItemText(int row, int from, int to, int skip) const;
    // Whether a row names its line (two letters at least: 甲 and 乙 head a row of the columns' numbers).
    bool HasName(int row, int from, int to, int skip) const;
    struct TNamedLine {
        int Line;
        int Row;
        int From;
        int To;
        int Skip;
    };
    std::pair<int, int> Named(const std::vector<TNamedLine>& lines) const;
    std::pair<int, int> NamedChain(const std::vector<int>& chain) const;
    std::pair<int, int> NamedRuns(const std::vector<int>& runs) const;
    int NamesFrom(int row, int col) const;
    void NameTables(std::vector<TTable>& tables);
    // Marks the tables whose lines the sheet hides all.
    void MarkUnseen(std::vector<TTable>& tables);
    TDecision Decide(const std::vector<TTable>& all, bool runs) const;

    // --- StatementFinish.cpp --------------------------------------------------------------------
    void PlaceExtra(TStatementPlacement& placement, const std::vector<TPlacedBlock>& blocks) const;
    QString EmptyColumns(const TStatementPlacement& placement, const std::vector<TPlacedBlock>& blocks) const;
    QString HeaderOverRuns(const std::vector<int>& chain) const;
    TStatementPlacement WithUnit(TStatementPlacement placement, const std::vector<TPlacedBlock>& blocks,
                                 const std::vector<TBand>& bands, std::vector<int> captionUnits) const;
    TStatementPlacement Finished(TStatementPlacement placement, const std::vector<TPlacedBlock>& blocks,
                                 const std::vector<TBand>& bands, std::vector<int> captionUnits) const;
    // The places other tables of line numbers take (any statement's): their rows and columns.
    std::vector<TBand> OtherTables() const;

    // --- segments (StatementPlacement.cpp) ------------------------------------------------------
    TStatementPlacement PlaceSegments() const;

    const TSheetView& m_view;
    const TWorkbookSheet& m_sheet;
    const TStatementShape& m_shape;
    const int m_year;  // the return's: a caption naming a year or a day is read against it
    const int m_limit;  // the last line that has a number of its own
    std::vector<char> m_headingLine;  // of each line from 0 to m_limit + 1: one a sheet may leave out
    // Caption stems, each with the amount it names (-1: two could have it): a statement has a few,
    // compared one by one.
    std::vector<std::pair<QString, int>> m_words;
    std::vector<std::pair<int, int>> m_wordIds;  // the same by the sheet's stem ids
    int WordColumn(const QString& stem) const;
    std::vector<QString> m_stems;  // the stems of the sheet's captions, each once
    QHash<QString, int> m_stemIds;
    std::array<int, std::size_t(TPeriod::Dated) + 1> m_periods{};  // the amount each period names (-1: two could have it, -2: none)
    std::vector<TTextKind> m_kinds;  // what each text of the sheet is to the statement, by its reading
    std::vector<char> m_kindKnown;
    std::vector<TCaption> m_captions;  // by row, then column
    std::vector<THeadingCell> m_headings;  // by row, then column
    std::vector<std::pair<int, int>> m_headerCells;  // (column, row) of captions and headings
    std::vector<std::pair<int, int>> m_datedCells;  // (row, column) of the texts naming a date or a year
    std::vector<std::pair<int, int>> m_absorbed;  // (column, row) of the captions of headers' second rows
    std::vector<TStatedUnit> m_units;  // by row, then column
    std::vector<TProblem> m_headerProblems;  // by row, then column
    bool m_headed = false;  // a header names every amount column of the statement
    std::vector<char> m_headingUsed;  // of m_headings: heads a block
    std::vector<TBlock> m_blocks;
    std::vector<TRun> m_runs;  // by column, then row
    std::vector<int> m_rows;
    std::vector<int> m_byStart;  // the runs by their first line, column and row
    std::vector<int> m_startsAt;  // where the runs of each first line begin in m_byStart
    // The blocks by (first line, header row, line column) and (first line, line column, header top).
    std::vector<std::pair<std::tuple<int, int, int>, int>> m_besides, m_unders;
    std::vector<TOutcome> m_outcomes;  // of m_blocks
    std::vector<int> m_blockStarts;  // the first lines of the blocks, each once, in order
    std::vector<int> m_next;  // each run's successor; -2 until it is asked for
    std::vector<std::pair<int, int>> m_lineCells;  // (row, column) of every line number, by row
};

}  // namespace Fgn2004::Placing
