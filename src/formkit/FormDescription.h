// The description of a form (schedule): the single source of its layout, its cells and their
// roles, its computations, the values it hands to other forms, its data block and its XML body.
// The report reads it at run time; the workbook template and the XML body are written from it
// (tools/formgen), and a test checks that they agree. The text format is told in
// docs/ARCHITECTURE.md ("The description format").
//
// Besides its numbered lines a form may hold lists: lines the user adds and deletes, one sheet
// row each, in one or more sections of rows; their lines are stored as a lines block (a byte
// count, the lines, an end value) at a place of the form's data stream.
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
enum class TFormStorage : std::uint8_t { None, Currency, Double, Int32, Byte, ShortText, LongText, Word };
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
    int SheetColumn = 0;  // 1 = A
    QString Heading;      // column heading of the form
    QString XmlGroup;     // the body's group element of this column, if the body groups by column
    bool Text = false;    // the column holds texts (else numbers)
    QString Label;        // its label in the row that numbers the columns (default: its number)
    QStringList Leaves;   // its elements in a row element of the body (a list line, "xmlrow")
    int XmlDigits = 2;    // decimals of its doubles in the body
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
    int LeadBytes = 1;        // 1 or 2 bytes of lead value before each line; the end value is 0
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

private:
    QList<TFormCellRef> m_order;
    friend class TFormParser;
};

// Column letters: 1 -> "A", 27 -> "AA"; and back (0 when not a column name).
QString SheetColumnName(int column);
int SheetColumnOfName(const QString& name);
