// The year-end financial statements filed with the 2004 return (年度财务决算报表): plain tables of
// amounts whose totals are formulas of their templates. One report class serves all of them,
// driven by a table of layouts: where a statement's lines stand in its sheet, what a new year's
// statement takes over from last year's, and the cell of its year. The statements of the
// accounting forms before 2007 (AFF10 .. AFT40) and those of 2007 on (AFF01 .. AFFF4) are two
// families; a workbook import fills the statements of one family.
#pragma once

#include "FgnReports.h"
#include "StatementPlacement.h"
#include "StatementTexts.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TF1Book;

namespace Fgn2004 {

struct TWorkbookSheet;

// Where a statement's lines stand, from a text of six items "C5, 104, 2, 52, 4, 0": the first
// amount of line 1, the number of lines and of amounts per line, the lines of a block and the
// columns from one block to the next, and the last row of a block (0: the lines stand in fixed
// rows, else a row belongs to the line whose number it shows left of its amounts).
struct TStatementLayout {
    int FirstCol = 0;
    int FirstRow = 0;
    int Rows = 0;
    int Cols = 0;
    int LinesPerBlock = 0;
    int ColStep = 0;
    int LastRow = 0;
    bool FixedRows() const { return LastRow == 0; }
    static std::optional<TStatementLayout> Parse(const QString& text);
};

// What a new year's statement takes from last year's: a column into another on every line, or
// every odd line into the line below it (the segments' this year into their last year).
enum class TCarryOver : std::uint8_t { None, C1ToC0, C3ToC0, C6ToC0, C0ToC1, Pairs };

struct TStatementDef {
    const char* Code;
    const char* Layout;
    std::uint16_t Version;
    std::uint16_t Revision;
    const char* YearCell;
    TCarryOver CarryOver;
    const char16_t* Marker;  // a segment statement: the text of the cell left of its first line
};
// The statement of a report code; null for a code that is none.
const TStatementDef* StatementDef(const QString& code);
bool IsStatementId(std::int32_t id);
// The statement report of a report index; null for an index of another report.
TCustomReport* NewStatementReport(IQvReports* reports, int index);

// Visits every line of a statement laid out in a sheet: its number (1 .. Rows), its sheet row
// and the sheet column of its first amount. A numbered layout reads the numbers from the book's
// column left of each block; the walk ends once the last line is passed or the blocks leave the
// sheet.
void WalkStatementLines(const TStatementLayout& layout, const TF1Book* book,
                        const std::function<void(int line, int row, int col)>& visit);

// The data of a statement: its header as the stream keeps it and Rows x Cols amounts, line
// after line.
struct TRepAF000Data {
    std::int32_t Cols = 0;
    std::int32_t Rows = 0;
    std::vector<double> Values;
};

// What a workbook import of statements found: the statements that took a sheet, the lines of those
// that their sheet does not hold (left empty), the statements a sheet carrying their form number
// was not taken by and why (its lines or amounts could not be placed, or none of its amounts
// read), the sheets of a workbook none of whose names carries a form number, the sheets of
// statements too large to be read with the rest, and the cells of their lines that were left out:
// a text that is no number, a formula saved without a result, a cell the file holds only in part,
// and an amount of LargestEntryNumber or more in size (what a cell refuses when it is typed).
// Sheets are named as ShownSheetName gives them.
struct TStatementImport {
    QStringList Imported;
    QStringList Converted;  // "<statement>（<sheet>）：<unit>": its amounts read in the unit the sheet states
    QStringList Missing;  // "<statement>（<sheet>）：第 <n> 行"
    QStringList Refused;  // "<statement>（<sheet>）：<reason>"
    QStringList Unnumbered;  // "<sheet>"
    QStringList SheetsNotRead;  // "<sheet>：<reason>"
    QStringList Skipped;  // "<sheet>!<cell>：<text>"
    QStringList TooLarge;  // "<sheet>!<cell>：<text>"
    // What the import says at its end, short enough for any screen: the statements imported, and
    // of the other lists MaxShownEntries entries in all at most (each list one, then one more each
    // in turn), each cut to LongestShownEntry characters (two lines of the box) but for a refusal's
    // reason, which is shown whole, the rest of each list counted.
    QString Message() const;
    // The lists in full when the message leaves some of them out; empty when it names them all.
    QString Details() const;

private:
    // The message with every list in full (`whole`) or shortened; *cut tells whether it was.
    QString Text(bool whole, const QString& lineBreak, bool* cut = nullptr) const;
};
// The most entries the closing message of an import names (the statements imported included), and
// the most characters of each it shows.
constexpr qsizetype MaxShownEntries = 12;
constexpr qsizetype LongestShownEntry = 48;

class TReportAF000 : public TCustomReport {
public:
    TReportAF000(IQvReports* reports, int index);

    const TStatementLayout& Layout() const { return m_layout; }
    const TStatementDef& Def() const { return *m_def; }
    TRepAF000Data* StatementData(const TQvReportData* data) const;

    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    // An amount other than 0.
    bool HoldsEntries(TQvReportData* data) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    void ShowReport(TQvReportData* data) override;
    void ShowCellHelp(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    bool ImportExcel(TQvReportData* data) override;
    bool ReadExcelFile(const QString& fileName, TQvReportData* data) override;

    // Offers one sheet of a workbook to the statement: it takes the sheet when the sheet can be
    // placed (StatementPlacement.h), and then stores the amounts the placement finds, a line the
    // sheet does not hold left empty. True when it took the sheet; a sheet it did not take is named
    // in `result` with the reason.
    // `placed`: the sheet readied for the statements it is offered to (readied here where null).
    bool ReadSheet(TQvReportData* data, const TWorkbookSheet& sheet, TStatementImport* result,
                   const TPlacementSheet* placed = nullptr);
    // What a sheet would give the statement, read but not yet stored: where the sheet places it and
    // its amounts, or why the statement cannot take it (Refusal).
    struct TSheetFigures {
        TStatementPlacement Placement;
        std::vector<double> Values;  // line after line, as the statement keeps them
        std::vector<std::pair<int, int>> Left;  // (column, row) of the cells of its lines not read
        QString Refusal;
    };
    TSheetFigures FiguresOf(const TWorkbookSheet& sheet, const TPlacementSheet* placed, int year) const;
    // Stores what FiguresOf read, naming in `result` what it left out or converted.
    void TakeFigures(TQvReportData* data, const TWorkbookSheet& sheet, TSheetFigures figures, TStatementImport* result);
    // What the placement of a sheet knows of the statement: its layout, its extra line and marker,
    // and the captions its own sheet heads its amount columns with.
    const TStatementShape& Shape() const;
    // The declaration's statements of this statement's family, in list order.
    virtual void ListStatements(TDeclareRec* decl, TReportDataList& list);
    // The statement's form number as its name begins ("FF01", "FF0101", "F01"): the sheets of a
    // workbook that carry it belong to the statement.
    QString FormNumber() const;

protected:
    // The family's report ids.
    virtual std::pair<std::int32_t, std::int32_t> FamilyIds() const;

private:
    // The statement's extra line below another: AFB12's line 60 under its line 13.
    std::optional<std::pair<int, int>> ExtraLine() const;
    void WalkBook(const TF1Book* book, const std::function<void(int line, int row, int col)>& visit) const;
    // After an import: the totals as the statement's sheet computes them from the lines taken,
    // so that a statement filed without being opened files what its sheet shows; the statement
    // shown shows them.
    void SettleTotals(TQvReportData* data);

    const TStatementDef* m_def;
    TStatementLayout m_layout;
    // Its shape, read from its template once.
    mutable std::optional<TStatementShape> m_shape;
};

// The statements of the 2007 accounting forms: the same class with their own family.
class TReportAF2008 : public TReportAF000 {
public:
    using TReportAF000::TReportAF000;

protected:
    std::pair<std::int32_t, std::int32_t> FamilyIds() const override;
};

// Offers the sheets of a workbook to the statements, in list order: a statement takes the sheet
// the workbook shows that carries its form number and gives its figures; two such sheets are
// refused, naming both, for which is the statement's cannot be told. What the workbook hides is
// aside: a hidden sheet is named only where no sheet shown carries the number, and a workbook that
// shows one sheet named otherwise offers it to `current`, whatever it hides. A sheet passed over by
// the reader is named.
TStatementImport ImportStatementSheets(TQvReportData* current, const TReportDataList& statements,
                                       const QList<TWorkbookSheet>& sheets);
// Reads a workbook for the statements: only the sheets ImportStatementSheets may offer them (those
// shown that carry one of their form numbers, and the sheet of a workbook that shows one) are read,
// so a sheet of anything else costs nothing, whatever its size.
bool ReadStatementWorkbook(const QString& fileName, const TReportDataList& statements, QList<TWorkbookSheet>* sheets,
                           QString* error);


}  // namespace Fgn2004
