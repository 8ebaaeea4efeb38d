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
    Text,      // a text the user types (a name, a remark); kept after the block's amounts
};

// Text cells are kept after the fixed block as long strings in slot order (Offset: the slot).
enum class TFormStorage : std::uint8_t { None, Currency, Double, Text };

struct TFormColumn {
    QString Name;         // as formulas name it: "b", "t", "v"
    int SheetColumn = 0;  // 1 = A
    QString Heading;      // column heading of the form
    QString XmlGroup;     // the body's group element of this column, if the body groups by column
    QString XmlChild;     // the element of the column's cell inside a line's element that carries several
    int Index = -1;       // the Col by which GetFloat and GetText address it; -1: its position from 1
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
    QString Text;
    QString Style;  // "label", "head", "right", "left", "title", "subtitle", "note"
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
    int NumbersRow = 0;     // the row that numbers the value columns (0: none)

    QList<TFormColumn> Columns;
    QList<TFormLine> Lines;  // in line order
    int BlockSize = 0;
    int TextCount = 0;  // text slots after the block
    QList<TFormPush> Pushes;
    QString XmlElement;
    QString XmlCell;
    QList<TFormXmlGroup> XmlGroups;
    QList<TFormText> Texts;
    QList<TFormFieldCell> Fields;
    QList<TFormSection> Sections;

    const TFormLine* Line(int number) const;
    const TFormCell* Cell(const TFormCellRef& ref) const;
    int ColumnOf(const QString& name) const;
    // The sheet cell of a line and column: (column, row), both from 1.
    int SheetRow(int line) const { return FirstRow + line - 1; }
    QString CellName(const TFormCellRef& ref) const;
    // The form cell at a sheet cell; Line 0 when none.
    TFormCellRef CellAt(int sheetColumn, int sheetRow) const;
    // The computed cells, each after every computed cell it reads.
    const QList<TFormCellRef>& ComputeOrder() const { return m_order; }
    // The column the report's GetFloat, SetFloat, GetText and SetText address as Col: by its
    // position from 1, or by the index it declares (`at`); where several declare one, the one with
    // a cell on `line`. -1 when none. A form of one column takes any Col.
    int ColumnOfIndex(int col, int line = 0) const;

private:
    QList<TFormCellRef> m_order;
    friend class TFormParser;
};

// Column letters: 1 -> "A", 27 -> "AA"; and back (0 when not a column name).
QString SheetColumnName(int column);
int SheetColumnOfName(const QString& name);
