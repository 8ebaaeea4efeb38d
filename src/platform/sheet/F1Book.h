// The book: one sheet of cells with formulas, formats, merged areas, row and column sizes, the
// frozen panes, the selection, the print set-up and the view settings. It is the model behind
// every report: the edit window's view and the printer draw from it alone. Rows and columns are
// 1-based in every member.
#pragma once

#include "CellFormat.h"
#include "SheetExport.h"
#include "SheetTypes.h"
#include "SheetValue.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct TBookContent;

// Kinds of InsertRange and DeleteRange.
enum TF1ShiftType {
    F1ShiftHorizontal = 1, // cells of the rows of the range move right (left on delete)
    F1ShiftVertical = 2,   // cells of the columns of the range move down (up on delete)
    F1ShiftRows = 3,       // whole rows
    F1ShiftCols = 4,       // whole columns
};

// Kinds of ClearRange.
enum TF1ClearType { F1ClearAll = 1, F1ClearFormats = 2, F1ClearValues = 3 };

// Kinds of TypeRC; a formula cell answers the negative kind of its result.
enum TF1CellType { F1TypeEmpty = 0, F1TypeNumber = 1, F1TypeText = 2, F1TypeLogical = 3, F1TypeError = 4 };

// Show settings of the selection and the scroll bars.
enum TF1ShowMode { F1Off = 0, F1On = 1, F1Auto = 2 };

// Units of ColWidth.
enum TF1ColWidthUnits { F1ColWidthUnitsCharacters = 0, F1ColWidthUnitsTwips = 1 };

// Print set-up. Margins are in inches; PaperSize uses the usual printer paper codes (9 = A4,
// 8 = A3, 11 = A5, 1 = Letter).
struct QV_SHEET_EXPORT TF1PageSetup {
    bool Landscape = false;
    int PaperSize = 9;
    double MarginLeft = 0.75;
    double MarginRight = 0.75;
    double MarginTop = 1.0;
    double MarginBottom = 1.0;
    double MarginHeader = 0.5;
    double MarginFooter = 0.5;
    QString Header;
    QString Footer;
    bool CenterHoriz = false;
    bool CenterVert = false;
    bool PrintGridLines = false;
    bool PrintHeadings = false;
    int Scale = 100;         // percent
    int FitWidth = 0;        // pages across; 0 = no fitting
    int FitHeight = 0;       // pages down; 0 = as many as needed
    int TitleRowFirst = 0;   // rows repeated on every page; 0 = none
    int TitleRowLast = 0;
    bool operator==(const TF1PageSetup&) const = default;
};

#define QV_SHEET_SETTING(Type, Name, Default)        \
public:                                              \
    Type Name() const { return m_##Name; }           \
    void Set##Name(Type value)                       \
    {                                                \
        if (m_##Name == value)                       \
            return;                                  \
        m_##Name = value;                            \
        emit ViewChanged();                          \
    }                                                \
                                                     \
private:                                             \
    Type m_##Name = Default;

class QV_SHEET_EXPORT TF1Book : public QObject {
    Q_OBJECT
    friend class TTemplateReader;

public:
    explicit TF1Book(QObject* parent = nullptr);
    ~TF1Book() override;

    // --- cells -------------------------------------------------------------------------------
    // The cell's number, formula results included; 0 for an empty, text or error cell.
    double NumberRC(int row, int col) const;
    // Puts a number, replacing a formula.
    void SetNumberRC(int row, int col, double value);
    // The shown text (the number format applied).
    QString TextRC(int row, int col) const;
    // Puts a text; an empty text empties the cell.
    void SetTextRC(int row, int col, const QString& text);
    // The text as entered: "=" and the formula, a number in full (in per cent in a cell shown
    // as a percentage: "24%", "12.5%"), a text as it is (with a leading apostrophe when it would
    // otherwise read as a number, date, logical or formula). Typed again (EndEdit) or given to
    // SetEntryRC, it reads back as exactly the same value.
    QString EntryRC(int row, int col) const;
    // Puts a value as if typed: "=..." a formula, "'..." a text, a number, TRUE/FALSE, a date
    // (yyyy-mm-dd), an error value, else a text. Full-width digits and signs, as input methods
    // type them, read as their ASCII forms ("１２．５" is the number 12.5); a text keeps them.
    // A number is the program's own, read as written whatever the cell's format ("1" is 1);
    // what the user types is read by the cell's format (EndEdit).
    bool SetEntryRC(int row, int col, const QString& entry);
    // The formula without "=", empty when the cell holds none.
    QString FormulaRC(int row, int col) const;
    // Sets a formula (with or without "="); an empty text empties the cell. False, with
    // LastError set and the cell unchanged, when the text is not a formula.
    bool SetFormulaRC(int row, int col, const QString& formula);
    // The result `formula` (with or without "=", full-width forms read as ASCII) would have in a
    // cell of the sheet as it stands, computed as the sheet computes it, nothing changed; nothing
    // when the text is no formula (SetFormulaRC refuses it). The sheet's other cells give their
    // values as they are, so a formula that would close a cycle gives what the cycle's cells
    // hold now.
    std::optional<TSheetValue> FormulaValue(const QString& formula) const;
    // The first function `formula` names that the sheet does not know ("TRUNC", whose result
    // would be #NAME?); empty when it knows them all or the text is no formula.
    QString UnknownFunction(const QString& formula) const;
    // The same in local notation, which here is the standard one.
    QString FormulaLocalRC(int row, int col) const;
    bool SetFormulaLocalRC(int row, int col, const QString& formula);
    // TF1CellType of the cell; negative for a formula.
    int TypeRC(int row, int col) const;
    // The cell's value (a formula's result).
    TSheetValue ValueRC(int row, int col) const;
    // What the view shows in the cell: the formatted value, empty for zeros unless
    // ShowZeroValues, the formula when ShowFormulas.
    QString DisplayTextRC(int row, int col) const;
    // The reference text of a cell, "D12" or "$D$12".
    QString FormatRCNr(int row, int col, bool absolute = false) const;

    // --- the active cell ---------------------------------------------------------------------
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    void SetActiveCell(int row, int col);
    void GetActiveCell(int& row, int& col) const;
    QString Text() const;
    void SetText(const QString& text);
    // A date is held as its day serial.
    double Number() const;
    void SetNumber(double value);

    // --- sheet size, rows and columns -------------------------------------------------------
    // The last row and column of the sheet: what the view shows and the export writes. Writing
    // a cell beyond them grows them; inserting rows or columns does not (the caller does).
    // Shrinking keeps the cells beyond, which show again when the sheet grows.
    int MaxRow() const;
    void SetMaxRow(int rows);
    int MaxCol() const;
    void SetMaxCol(int cols);
    // Row heights in twips (1/1440 inch).
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    // Column widths in ColWidthUnits (twips, or 1/256 of a character).
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int ColWidthTwips(int col) const;
    void SetColWidthTwips(int col, int twips);
    // Inserting answers false, with LastError set and nothing changed, when it would push cells
    // that hold something off the sheet.
    bool InsertRange(int row1, int col1, int row2, int col2, int shiftType);
    void DeleteRange(int row1, int col1, int row2, int col2, int shiftType);
    void ClearRange(int row1, int col1, int row2, int col2, int clearType);
    // Moves the contents of the given columns of one row into another: each cell of `toRow`
    // takes the value of the cell of `fromRow` (number, text, logical or error, as it is), and
    // the cell of `fromRow` is emptied. A cell that holds a formula, in either row, stays as it
    // is, and formats stay with their cells, so a list's rows keep their formulas and borders
    // while their lines move. What depends on the cells is computed once afterwards.
    void MoveRowContents(int fromRow, int toRow, const std::vector<int>& columns);

    // --- formats -----------------------------------------------------------------------------
    // The format of the selection: members shared by all its cells are defined.
    TF1CellFormat GetCellFormat() const;
    // Applies the defined members to every cell of the selection (merging or unmerging it).
    void SetCellFormat(const TF1CellFormat& format);
    const TCellStyle& CellStyle(int row, int col) const;
    // The font a cell is drawn with (the book's font where the cell sets none).
    QFont CellFont(int row, int col) const;
    // The charset of the selection's font.
    int FontCharSet() const;
    void SetFontCharSet(int charSet);
    // The book's font.
    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;
    void SetFontSize(double points);
    std::vector<TF1RangeRef> MergedRanges() const;
    // The merged area that holds a cell.
    std::optional<TF1RangeRef> MergedRangeAt(int row, int col) const;
    // Palette slots 0..55.
    QColor PaletteEntry(int index) const;
    void SetPaletteEntry(int index, const QColor& color);

    // --- frozen panes, scrolling and selection ----------------------------------------------
    int FixedRows() const;
    void SetFixedRows(int rows);
    int FixedCols() const;
    void SetFixedCols(int cols);
    int FixedRow() const;
    void SetFixedRow(int row);
    int FixedCol() const;
    void SetFixedCol(int col);
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);
    int SelStartRow() const;
    void SetSelStartRow(int row);
    int SelStartCol() const;
    void SetSelStartCol(int col);
    int SelEndRow() const;
    void SetSelEndRow(int row);
    int SelEndCol() const;
    void SetSelEndCol(int col);
    void SetSelection(int row1, int col1, int row2, int col2);
    // Adds a further selected range (as a click with Ctrl does); the active cell moves into it.
    void AddSelection(int row1, int col1, int row2, int col2);
    int SelectionCount() const;
    // Selected ranges are counted from 0 (the last is SelectionCount() - 1).
    TF1RangeRef SelectionEx(int index) const;
    void GetSelection(int index, int& row1, int& col1, int& row2, int& col2) const;

    // --- in-cell editing ---------------------------------------------------------------------
    // Begins editing the active cell (OnStartEdit may cancel); `clear` starts from an empty
    // text.
    bool StartEdit(bool clear = false, bool inCellEditFocus = true, bool arrowsExitEditMode = true);
    // Commits the edit into the cell where it began, made the active cell again should it have
    // moved meanwhile (OnEndEdit may cancel, which keeps editing and answers false). An entry the
    // book cannot take (a formula with a fault) also keeps editing, with LastError saying why.
    // A number typed reads by the cell's format as spreadsheet programs read it
    // (ParseTypedNumber: "15" in a cell shown as a percentage is 15 %).
    bool EndEdit();
    // The number the cell would hold were `entry` typed into it and its edit ended: a formula's
    // result, or the text read by the cell's format as EndEdit reads it; nothing for a text or
    // a formula whose result is no number, for an empty entry too. An owner that computes with
    // what is being typed (OnEndEdit) reads it here, as the cell will.
    std::optional<double> TypedNumber(int row, int col, const QString& entry) const;
    void CancelEdit();
    bool IsEditing() const;
    QString EditText() const;
    void SetEditText(const QString& text);
    // The text the edit began with (empty when it began from an empty text).
    QString EditStartText() const;
    bool ArrowsExitEditMode() const;

    // --- book state --------------------------------------------------------------------------
    // True after any change of the book's contents, formats or layout; view settings and the
    // selection never set it.
    bool Modified() const;
    void SetModified(bool modified);
    QString Title() const;
    void SetTitle(const QString& title);
    // The print area as written ("$A1:$H22"); empty for the used part of the sheet.
    QString PrintArea() const;
    void SetPrintArea(const QString& area);
    // The area that prints.
    TF1RangeRef PrintRange() const;
    TF1PageSetup GetPageSetup() const;
    void SetPageSetup(const TF1PageSetup& setup);
    // Values computed as displayed: formula results and numbers put into cells are rounded to
    // the decimals their number format shows.
    // Zoom percent, 10 to 400.
    int ViewScale() const;
    void SetViewScale(int percent);
    bool PrecisionAsDisplayed() const;
    void SetPrecisionAsDisplayed(bool on);

    // Many changes at once recompute once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    // Recomputes every formula.
    void Recalc();

    // --- files -------------------------------------------------------------------------------
    // Replaces the book by a template file (see docs/TEMPLATES.md). False, with LastError
    // naming the file and the first problem, leaves the book as it was.
    bool ReadEx(const QString& fileName);
    // Writes the book as an .xlsx workbook (every file type gives .xlsx).
    bool WriteEx(const QString& fileName, int fileType = 11);
    QString LastError() const;
    // Replaces this book's contents, formats, layout and print set-up by those of `other`
    // (which is left empty); view settings stay. Modified is cleared.
    void TakeContents(TF1Book& other);

signals:
    void OnStartEdit(QString& editString, bool& cancel);
    void OnEndEdit(QString& editString, bool& cancel);
    void OnEndRecalc();
    void OnSelChange();
    void OnDblClick(int row, int col);
    void OnTopLeftChanged();
    // Cells, formats or sizes changed: the view repaints.
    void ContentsChanged();
    // A view setting changed.
    void ViewChanged();
    // Editing began or ended.
    void EditStateChanged();

    // View and behaviour settings, kept as book state for the view.
    QV_SHEET_SETTING(bool, AllowResize, true)
    QV_SHEET_SETTING(bool, AllowInCellEditing, true)
    QV_SHEET_SETTING(bool, ShowRowHeading, true)
    QV_SHEET_SETTING(bool, ShowColHeading, true)
    QV_SHEET_SETTING(bool, Repaint, true)
    QV_SHEET_SETTING(QColor, BackColor, QColor(Qt::white))
    QV_SHEET_SETTING(QColor, ExtraColor, QColor(Qt::white))
    QV_SHEET_SETTING(bool, AllowDesigner, true)
    QV_SHEET_SETTING(bool, AllowFormulas, true)
    QV_SHEET_SETTING(bool, AllowFillRange, true)
    QV_SHEET_SETTING(bool, AllowMoveRange, true)
    QV_SHEET_SETTING(bool, AllowDelete, true)
    QV_SHEET_SETTING(bool, EnableProtection, true)
    QV_SHEET_SETTING(bool, AllowEditHeaders, true)
    QV_SHEET_SETTING(bool, AllowObjSelections, true)
    QV_SHEET_SETTING(bool, AllowAutoFill, true)
    QV_SHEET_SETTING(bool, AllowCellTextDlg, true)
    QV_SHEET_SETTING(bool, ShowFormulas, false)
    QV_SHEET_SETTING(bool, ShowZeroValues, true)
    QV_SHEET_SETTING(bool, ShowEditBar, true)
    QV_SHEET_SETTING(bool, ShowLockedCellsError, true)
    QV_SHEET_SETTING(int, ShowTabs, F1Off)
    QV_SHEET_SETTING(int, ShowSelections, F1Auto)
    QV_SHEET_SETTING(int, ShowHScrollBar, F1Auto)
    QV_SHEET_SETTING(int, ShowVScrollBar, F1Auto)
    QV_SHEET_SETTING(int, HdrHeight, 250)
    QV_SHEET_SETTING(int, HdrWidth, 300)
    QV_SHEET_SETTING(int, ColWidthUnits, F1ColWidthUnitsCharacters)
    // The printer FilePrint prints on; empty for the system's default printer.
    QV_SHEET_SETTING(QString, PrintDevNames, QString())

private:
    void Changed();
    void SelectionChanged();
    // Writes a cell's content (value or formula) and recomputes what depends on it.
    void PutCell(int row, int col, TSheetValue value, std::unique_ptr<class TFormula> formula);
    // SetEntryRC, with a number read by `typedFormat` (ParseTypedNumber) when the user typed it.
    bool PutEntry(int row, int col, const QString& entry, const QString& typedFormat);
    void GrowTo(int row, int col);
    void CopyNeighbourStyles(const struct TShift& shift);
    void ApplyShift(const struct TShift& shift);
    TF1RangeRef ClampedRange(int row1, int col1, int row2, int col2) const;
    void RecalcChanged(const std::vector<TCellPos>& cells);

    std::unique_ptr<TBookContent> d;
    int m_activeRow = 1;
    int m_activeCol = 1;
    std::vector<TF1RangeRef> m_selection;
    int m_viewScale = 100;
    int m_topRow = 1;
    int m_leftCol = 1;
    bool m_editing = false;
    bool m_arrowsExit = true;
    int m_editRow = 1;
    int m_editCol = 1;
    QString m_editText;
    QString m_editStartText;
    QString m_lastError;
    int m_updateDepth = 0;
    bool m_pendingRecalc = false;
    bool m_pendingChange = false;
};

#undef QV_SHEET_SETTING
