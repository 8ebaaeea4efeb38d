// The description of a form (schedule): the single source of its layout, its cells and their
// roles, its computations, the values it hands to other forms, its data block and its XML body.
// The report reads it at run time; the workbook template and the XML body are written from it
// (tools/formgen), and a test checks that they agree. The text format is told in
// docs/ARCHITECTURE.md ("How to add a schedule").
#pragma once

#include "FormExpr.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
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
    Sheet,     // computed by the sheet's own formula (which may read cells outside the form, "$H6");
               // read back from the grid and kept, never computed by the report
};

// How a cell is kept in the block: an amount (int64 x 10000), a double, or a whole number of
// 32 bits or of one byte (a count, a class); a whole number takes a value without its fraction.
enum class TFormStorage : std::uint8_t { None, Currency, Double, Int32, Byte };
// The bytes a storage takes in the block.
int FormStorageSize(TFormStorage storage);

// How a line shows its cells; by default as its storage says (amounts as money, doubles as
// ratios, whole numbers as integers). A text cell is shown and read by the report's own code.
enum class TFormFormat : std::uint8_t { ByStorage, Money, Ratio, Integer, Text };

struct TFormColumn {
    QString Name;         // as formulas name it: "b", "t", "v"
    int SheetColumn = 0;  // 1 = A
    QString Heading;      // column heading of the form
    QString XmlGroup;     // the body's group element of this column, if the body groups by column
};

struct TFormCell {
    TFormRole Role = TFormRole::None;
    std::shared_ptr<TFormExpr> Formula;  // Computed
    TFormStorage Storage = TFormStorage::None;
    int Offset = -1;                     // byte offset in the block
    std::optional<double> Initial;       // the value of a new block
};

struct TFormLine {
    int Number = 0;
    QString Caption;
    QList<TFormCell> Cells;  // one per column
    QString Xml;             // the line's element in the XML body
    QList<int> XmlColumns;   // the columns the body carries for the line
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

    int FirstRow = 0;       // the row of line 1
    int NumberColumn = 0;   // the column of the line numbers (0: none)
    int CaptionColumn = 0;  // the caption's first and last column
    int CaptionLast = 0;
    int SectionColumn = 0;  // the column of the section captions (0: none)
    int HeadingRow = 0;     // the row of the column headings (0: none)
    int HeadingTop = 0;     // the first row of the headings when a row of group headings
                            // (texts) stands above them (0: the heading row)
    int NumbersRow = 0;     // the row that numbers the value columns (0: none)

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

    const TFormLine* Line(int number) const;
    const TFormCell* Cell(const TFormCellRef& ref) const;
    // How a cell shows: the line's format, or the one its storage implies.
    TFormFormat CellFormat(const TFormCellRef& ref) const;
    int ColumnOf(const QString& name) const;
    // The sheet cell of a line and column: (column, row), both from 1.
    int SheetRow(int line) const { return FirstRow + line - 1; }
    QString CellName(const TFormCellRef& ref) const;
    // The form cell at a sheet cell; Line 0 when none.
    TFormCellRef CellAt(int sheetColumn, int sheetRow) const;
    // The computed cells, each after every computed cell it reads.
    const QList<TFormCellRef>& ComputeOrder() const { return m_order; }
    // The column the report's GetFloat and SetFloat address as Col; -1 when none. A form of one
    // column takes any Col.
    int ColumnOfIndex(int col) const;

private:
    QList<TFormCellRef> m_order;
    friend class TFormParser;
};

// Column letters: 1 -> "A", 27 -> "AA"; and back (0 when not a column name).
QString SheetColumnName(int column);
int SheetColumnOfName(const QString& name);
