// The description of a form (schedule): the single source of its layout, its cells and their
// roles, its computations, the values it hands to other forms, its data block and its XML body.
// The report reads it at run time; the workbook template and the XML body are written from it
// (tools/formgen), and a test checks that they agree. The text format is told in
// docs/ARCHITECTURE.md ("The description format").
//
// Besides its numbered lines a form may hold lists: lines the user adds and deletes, one sheet
// row each, in one or more sections of rows; their lines are stored as a lines block (a byte
// count, the lines, an end value) at a place of the form's data stream.
//
// A form may also be laid out in two views: the declaration view and the audit view of a
// confirmed return, which shows a column of the tax authority's figures and moves the columns
// right of it (ForView). Its amounts may be doubles computed as the sheet computes them
// ("numbers double"), named values may stand outside its lines, texts may be kept in a remark
// list, and its filing body may take one of the shapes of TFormBody.
#pragma once

#include "FormExpr.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What a cell of a form's grid is.
enum class TFormRole : std::uint8_t {
    None,      // no cell in this column on this line
    Entry,     // the user types it; read back from the grid
    Fed,       // handed in by another form; shown, locked
    Computed,  // computed from other cells; the template holds the same formula
    Zero,      // always zero: cleared on every computation, locked
    Stored,    // kept in the block, shown, locked, never read back (a rate)
    Year,      // the declaration's year plus an offset: shown and filed; when stored (as a word),
               // the year the instance was made for, kept as the block has it
    Total,     // the total of the list's column over all the list's lines
    Label,     // a fixed text of a list row ("*"): shown and locked, never stored nor filed
    Sheet,     // computed by the sheet's own formula (which may read cells outside the form, "$H6");
               // read back from the grid and kept, never computed by the report
};

// How a cell is kept: an amount (int64 x 10000), a double, or a whole number of 32 bits, of 16
// bits unsigned (a year) or of one byte (a count, a class) in the block's bytes (a whole number
// takes a value without its fraction); or a text (GBK, with a length of one or two bytes) that
// stands in the data stream at its offset of the block.
// A text cell of a remark list (RemarkCells) is kept under an index of that list instead.
enum class TFormStorage : std::uint8_t { None, Currency, Double, Int32, Byte, ShortText, LongText, Word, Remark };
// The bytes a storage takes in the block.
int FormStorageSize(TFormStorage storage);

// How a line shows its cells; by default as its storage says (amounts as money, doubles as
// ratios, whole numbers as integers). A text cell is shown and read by the report's own code.
enum class TFormFormat : std::uint8_t { ByStorage, Money, Ratio, Integer, Text };

// The types of the fields of a list's stored lines. Flags: a text column holding letters from
// "A" on, stored as one byte per letter (1 when the text holds it, else 0).
// Byte: a whole number 0 .. 255 (a method, a class) kept in one byte; of a text column, the
// number its text holds (the report's own code shows it as a word).
enum class TFormFieldType : std::uint8_t { Currency, Double, FixedText, ShortText, LongText, Flags, Byte };

struct TFormColumn {
    QString Name;         // as formulas name it: "b", "t", "v"
    int SheetColumn = 0;  // 1 = A; 0 when the column is not shown in this view
    QString Heading;      // column heading of the form
    QString XmlGroup;     // the body's group element of this column, if the body groups by column
    bool Text = false;    // the column holds texts (else numbers)
    QString Label;        // its label in the row that numbers the columns (default: its number)
    QStringList Leaves;   // its elements in a row element of the body (a list line, "xmlrow")
    int XmlDigits = 2;    // decimals of its doubles in the body
    int Span = 1;         // the sheet columns its cells cover (merged)
    int AuditColumn = 0;  // its sheet column in the audit view (0: as in this view)
    int AuditSpan = 0;    // the columns it covers there (0: as in this view)
    bool AuditOnly = false;  // shown in the audit view only
    QString Each;         // the role of its cell on a line that does not name the column
};

struct TFormCell {
    TFormRole Role = TFormRole::None;
    std::shared_ptr<TFormExpr> Formula;  // Computed
    TFormStorage Storage = TFormStorage::None;
    int Offset = -1;                     // byte offset in the block
    std::optional<double> Initial;       // the value of a new block
    int YearOffset = 0;                  // Year
    int TotalSection = 0;                // Total: of the section of this kind and the lines below
                                         // it down to this one (0: of every line of the list)
    QString Label;                       // Label: the text shown
    QString Format;                      // "" (the column's own), "date", "percent"
};

struct TFormLine {
    int Number = 0;
    QString Caption;
    int Row = 0;             // its sheet row in the template
    bool Placed = false;     // the row was given (a line outside the grid of lines)
    QList<TFormCell> Cells;  // one per column
    QString Xml;             // the line's element in the XML body
    QList<int> XmlColumns;   // the columns the body carries for the line
    bool XmlRow = false;     // the element holds one leaf per column (else one leaf per column, each
                             // named Xml)
    QMap<int, QString> XmlLeaves;  // leaf names of this line that differ from the column's
    bool XmlString = false;  // the body asks the report for the cell's text (type="string")
    TFormFormat Format = TFormFormat::ByStorage;
    int Shift = 0;           // its cells stand this many columns right of their columns
    int AuditShift = -1;     // the same in the audit view (-1: as in this view)
};

// A value of the form outside its lines (a date of the period, a quarter): kept in the block,
// shown in a cell of its own or nowhere.
struct TFormNamedValue {
    QString Name;
    int Row = 0;     // 0: not shown
    int Column = 0;
    TFormCell Cell;  // its role (entry, stored or fed), storage, offset and format
};

// A leaf of a filing body and where its text comes from.
struct TFormBodyLeaf {
    QString Name;        // the element
    QString AuditName;   // the element in the audit-result body (empty: the same)
    int Column = -1;     // the cell of this column on the line
    QString Source;      // or: "label" (the line's xml text), "filed" (the declared figure, the
                         // provisional one in the audit-result body), "fixed" (the text Fixed)
    QString Fixed;
};

// The amount columns of a Columns body's three ITEMs (book, declared, provisional, remark) and
// the text before their labels ("营业费用" makes "营业费用账载金额").
struct TFormColumnSet {
    QString Label;
    QList<int> Columns;
};

// A part of a form's filing body:
//   Flat     the book figure of every line that has one as <xml>_ZZ, the filed figure of every
//            line as <xml>, the remark of every line as <xml>_BZ
//   Columns  one ITEM per amount column (book, filed, remark), each a label and a leaf per line,
//            then the fixed leaves; with Sets three ITEMs per set of columns
//   Items    one ITEM per line of Lines, with the leaves of Leaves
//   Item     the leaves of one line directly in the element
//   List     one ITEM per line of the list List, with the leaves of Leaves
struct TFormBody {
    enum class TShape : std::uint8_t { Flat, Columns, Items, Item, List } Shape = TShape::Flat;
    QString Element;
    QList<int> Lines;           // Columns (all lines with an element when empty), Items, Item
    int List = -1;              // List
    QList<TFormBodyLeaf> Leaves;
    QList<TFormColumnSet> Sets; // Columns: the sets of columns (none: the form's amounts)
};

// A help text of cells: of a line (all its cells, or one column's), or of a named value.
struct TFormHint {
    int Line = 0;
    int Column = -1;  // -1: every cell of the line
    QString Value;    // a named value instead of a line
    QString Text;
    QString Laws;     // keys of law articles, ";" between them
};

// Bytes of the block from Offset on that the data stream holds only from a data version on.
struct TFormVersionGate {
    int Offset = 0;
    std::uint32_t Version = 0;
};

// A value handed to another form: its SetFloat (Col, Row) := Value.
struct TFormPush {
    QString Target;
    int Col = 0;
    int Row = 0;
    std::shared_ptr<TFormExpr> Value;
    int FromLine = 0;  // the cell the value is evaluated at (for short references)
};

struct TFormText {
    int Row = 0;
    int Column = 0;
    int Span = 1;
    int Rows = 1;   // rows covered downwards
    QString Text;
    QString Style;  // "label", "head", "right", "left", "title", "subtitle", "note", "section"
    // In the audit view: its cell and span there (0: as in this view), or shown there alone.
    int AuditRow = 0;
    int AuditColumn = 0;
    int AuditSpan = 0;
    bool AuditOnly = false;
};

// A cell the report fills from the declaration when the form is loaded.
struct TFormFieldCell {
    int Row = 0;
    int Column = 0;
    int Span = 1;
    QString Field;  // "begin", "end", "name", "id", "date"
};

struct TFormSection {
    int FirstLine = 0;
    int LastLine = 0;
    QString Caption;
};

struct TFormXmlGroup {
    QString Name;
    int FirstLine = 0;
    int LastLine = 0;
};

// A section of a list: its lines carry its kind as their lead value and show in its rows.
struct TFormListSection {
    int Kind = 1;
    QString Caption;         // shown in the list's caption column, merged over the section's rows
    int Rows = 0;            // rows of the template: the fewest the section shows
    int HeadingRows = 0;     // rows of headings that stand above it inside the list (not the first
                             // section's): they move with the rows above them
    QString Xml;             // the element of each of its lines in the body
    QList<TFormCell> Cells;  // one per column: Entry, Computed (on the row), Stored, Label or None
    QList<int> ComputeOrder; // the computed columns, each after every computed column it reads
};

// A field of a stored list line: the value of a column, in stream order.
struct TFormListField {
    int Column = -1;
    TFormFieldType Type = TFormFieldType::Currency;
    int Width = 0;  // FixedText; Flags: the number of letters
};

// What the row commands do outside the list's rows: refuse with a message, take the nearest
// row of the list, or nothing.
enum class TFormListOutside : std::uint8_t { Refuse, Clamp, Ignore };

struct TFormList {
    QString Name;
    int FirstRow = 0;         // the template row of its first line; 0 for a list the sheet does not show
    int StreamOffset = 0;     // its lines block stands in the data stream after this many block bytes
    int LeadBytes = 1;        // 1 or 2 bytes of lead value before each line
    int End = 0;              // the lead value that ends the list (lines that lead with 0 end with another)
    int NumberColumn = 0;     // numbers its rows 1, 2, .. (0: none)
    int CaptionColumn = 0;    // holds the sections' captions (0: none)
    int KeyColumn = -1;       // a line without this column's value is incomplete
    int Spare = 0;            // empty rows kept below the lines when they fill more than the template
    TFormListOutside Outside = TFormListOutside::Refuse;
    bool OwnRowTip = false;   // the form's own tips tell how rows are added (no general one)
    QList<TFormListSection> Sections;
    QList<TFormListField> Fields;

    // The template's rows of the list, its sections' heading rows included.
    int TemplateRows() const;
    int LastRow() const { return FirstRow + TemplateRows() - 1; }
    // The first row of section `s` when the sections show `shownRows` rows (the template's
    // when empty): the rows of the sections above and their headings lie before it.
    int SectionFirstRow(int s, const QList<int>& shownRows = {}) const;
    // The rows the sections show beyond the template's; of those above a template row.
    int AddedRows(const QList<int>& shownRows) const;
    int AddedRowsAbove(int templateRow, const QList<int>& shownRows) const;
    // Whether a template row is a row of a section (not one of the heading rows between them).
    bool IsSectionRow(int templateRow) const;
    // The section of a lead value; a list of one section takes every lead; -1 when none.
    int SectionOfKind(int kind) const;
    bool IsStored(int column) const;
};
class TFormDescription {
public:
    // Parses a description; std::nullopt with "<line>: <problem>" in *error.
    static std::optional<TFormDescription> Parse(const QString& text, QString* error);

    QString Code;
    QString Title;
    QString Subtitle;
    int FrozenCols = 0;
    int FrozenRows = 0;
    bool Landscape = false;
    QMap<int, double> Widths;  // sheet column -> width in characters
    QMap<int, int> Heights;    // sheet row -> height in points

    int FirstRow = 0;       // the row of line 1
    int NumberColumn = 0;   // the column of the line numbers (0: none)
    int CaptionColumn = 0;  // the caption's first and last column
    int CaptionLast = 0;
    int SectionColumn = 0;  // the column of the section captions (0: none)
    int HeadingRow = 0;     // the row of the column headings (0: none)
    int HeadingTop = 0;     // the first row of the headings when a row of group headings
                            // (texts) stands above them (0: the heading row)
    int NumbersRow = 0;     // the row that numbers the value columns (0: none)
    QString NumberHeading = QStringLiteral("行次");
    QString CaptionHeading = QStringLiteral("项　　目");

    QList<TFormColumn> Columns;
    QList<TFormLine> Lines;  // in line order
    int BlockSize = 0;
    QList<TFormPush> Pushes;
    QString XmlElement;
    QString XmlCell;
    QList<TFormXmlGroup> XmlGroups;
    QList<TFormText> Texts;
    QList<TFormFieldCell> Fields;
    QList<TFormSection> Sections;
    QList<TFormList> Lists;
    QStringList Tips;       // operation hints shown while the form is active

    bool Doubles = false;          // amounts are doubles, computed as the sheet computes them
    QList<int> AmountColumns;      // the book, declared and provisional columns, and the remark
    QList<TFormNamedValue> Values;
    QList<TFormCellRef> RemarkCells;  // the texts of the remark list, in stored order
    int RemarkListOffset = -1;     // where the remark list stands in the stream (-1: after the block)
    QList<TFormVersionGate> VersionGates;
    QList<TFormBody> Bodies;
    QList<TFormHint> Hints;
    int FormVersion = 0;           // the numbers of the form's edition
    int FormRevision = 0;
    QString Head;                  // the head of its filing file: "annual" or "schedule"
    QStringList Vouchers;          // the voucher kinds of its filing file and of the audit result;
                                   // "none": the file has no HEAD_AFFIX

    const TFormLine* Line(int number) const;
    const TFormCell* Cell(const TFormCellRef& ref) const;
    // How a cell shows: the line's format, or the one its storage implies.
    TFormFormat CellFormat(const TFormCellRef& ref) const;
    int ColumnOf(const QString& name) const;
    // The template row of a line.
    int SheetRow(int line) const;
    QString CellName(const TFormCellRef& ref) const;
    // The form cell at a sheet cell; Line 0 when none.
    TFormCellRef CellAt(int sheetColumn, int sheetRow) const;
    // The computed cells, each after every computed cell it reads.
    const QList<TFormCellRef>& ComputeOrder() const { return m_order; }
    // The column the report's GetFloat and SetFloat address as Col; -1 when none. A form of one
    // column takes any Col.
    int ColumnOfIndex(int col) const;
    // The list the sheet shows; null when none.
    const TFormList* ShownList() const;
    // Whether the report writes the body itself (the description names no base cell).
    bool WritesOwnXml() const { return !XmlElement.isEmpty() && XmlCell.isEmpty(); }

    // Whether the form has an audit view, and the form as that view lays it out (columns at
    // their audit places, the audit-only ones shown).
    bool HasAuditView() const;
    TFormDescription ForView(bool audit) const;
    // The sheet column of a cell in this view; 0 when its column is not shown.
    int SheetColumnOf(const TFormCellRef& ref) const;
    const TFormNamedValue* NamedValue(const QString& name) const;
    // The amount column that accessors address as `index` (1 book, 2 declared, 3 provisional,
    // 4 the remark); -1 when the form has none.
    int AmountColumn(int index) const { return index >= 1 && index <= AmountColumns.size() ? AmountColumns[index - 1] : -1; }
    // The data version from which the block's byte `offset` is in the stream (0: always).
    std::uint32_t VersionOfOffset(int offset) const;

private:
    QList<TFormCellRef> m_order;
    friend class TFormParser;
};

// Column letters: 1 -> "A", 27 -> "AA"; and back (0 when not a column name).
QString SheetColumnName(int column);
int SheetColumnOfName(const QString& name);
