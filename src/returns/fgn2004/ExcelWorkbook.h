// A spreadsheet file read for its cell texts: an Excel workbook of today (.xlsx, an Open XML
// package) or of Excel 97 to 2003 (.xls, BIFF8 records in a compound file), told apart by their
// first bytes. Each sheet keeps its name, whether the workbook hides it, its merged ranges, the
// columns and rows it hides and every cell that holds something, and gives a cell's text: a text
// as it is, a number with every digit its double holds ("1" for 1, "1234.56"), a formula as the
// result its program saved with it; a number whose format shows a date gives that day as well. A
// cell that could not be read is kept apart with the reason, so that the import can name it
// instead of taking it as empty: a formula saved without a result or with one its writer never
// computed, a text the file holds only in part, a shared string the workbook's table does not
// hold, a cell the file puts off the sheet.
//
// Both formats are read by the program's own readers: every size and offset taken from the file
// is checked against what the file holds, and a part that states or inflates to more than the
// limit is refused with the reason, so that no file can make the program run out of memory or
// read outside its buffers. Each part and record is read once, every sheet, part, cell and
// shared string counted and the nesting of a part's elements bounded, so that the time a file
// costs follows its bytes, never the counts or the nesting it states. Only the sheets the caller
// chooses are read: a sheet it has no use for costs nothing, however large.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Fgn2004 {

class TSheetCells;

// A sheet read: its name and the cells that hold something, in the order of a walk down each
// column, left to right, one for each place. A cell keeps a number as its double and a text where
// the sheet keeps it (a shared string in the workbook's table, which the sheets of a workbook share);
// its text is made when it is asked for, so that a sheet of two million numbers costs their doubles,
// not two million texts.
class TWorkbookSheet {
public:
    explicit TWorkbookSheet(QString name = {}) : Name(std::move(name)) {}

    // A cell's place: its column in the high half, its row in the low one, so that the cells
    // come in the order of a walk down each column, left to right.
    static quint64 Key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    static int ColOf(quint64 key) { return int(key >> 32); }
    static int RowOf(quint64 key) { return int(key & 0xFFFFFFFFu); }

    // Why a cell was not read.
    enum class TFault : quint8 {
        NoResult,  // a formula saved without a result, or with one its writer never computed
        Damaged,  // a text the file holds only in part, or a shared string the table does not hold
    };

    // How a number counts days where its cell's format shows a date: not at all (the format shows
    // no date), from 1900 (1 the first of January 1900, 60 the 29 February 1900 Excel counts and
    // the calendar does not have) or from 1904 (0 the first of January 1904), as the workbook
    // states; the fraction is the time of the day.
    enum class TDays : quint8 { None, From1900, From1904 };

    // What a cell holds; read through the sheet's Text, Fault and DateOf.
    struct TCell {
        enum class TKind : quint8 { Number, Shared, Text, NoResult, Damaged, None };
        quint64 Key = 0;
        union {
            double Number = 0;
            quint32 Index;  // of a shared string, or of a text of the sheet's own
        };
        quint32 Order = 0;  // while the cells are put into the sheet: the order they came in
        TKind Kind = TKind::None;
        TDays Days = TDays::None;  // of a number
    };

    QString Name;  // at most LongestSheetName characters
    // Whether the workbook hides the sheet (hidden, or very hidden: shown by no menu): what the
    // user sees of the workbook does not include it.
    bool Hidden = false;
    // Why a sheet chosen to be read was passed over (its part states more than the package may
    // still inflate); empty for a sheet read, and for one not chosen (kept by its name only).
    QString NotRead;

    // The cells, faults included, in the order of their keys.
    const std::vector<TCell>& Cells() const { return m_cells; }
    // The text of a cell: a number's the shortest that reads back as the same double
    // (WorkbookNumberText); empty for a cell that was not read.
    QString Text(const TCell& cell) const;
    // Why the cell was not read; nothing for a cell that was.
    static std::optional<TFault> Fault(const TCell& cell);
    // The day a number cell whose format shows a date shows; nothing for any other cell, and for
    // a number that is no day of the years 1900 to 9999 (below 1, Excel's 29 February 1900, past
    // the last day of 9999; negative in the count from 1904). Its Text stays the number's.
    static std::optional<QDate> DateOf(const TCell& cell);
    // The cell of a place; null where there is none.
    const TCell* CellAt(int col, int row) const;
    // The text of a cell (column and row from 0); empty where there is none.
    QString CellText(int col, int row) const;
    // Why the cell was not read; nothing for a cell that was (or holds nothing).
    std::optional<TFault> FaultOf(int col, int row) const;
    // The day the cell shows (DateOf); nothing where there is no cell.
    std::optional<QDate> DateAt(int col, int row) const;
    // "C7" for column 2, row 6.
    static QString CellName(int col, int row);

    // A range of cells merged into one, its corners inclusive, columns and rows from 0: two cells
    // at least, within the sheet, no two of a sheet overlapping.
    struct TMerge {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
    };
    // The merged ranges of the sheet, in the order of their top left cells' keys (a walk down
    // each column, as the cells).
    const std::vector<TMerge>& Merges() const { return m_merges; }
    // The merged range whose top left cell is that place; null where none begins there.
    const TMerge* MergeFrom(int col, int row) const;

    // Columns and rows the sheet hides (hidden, or given no width or height): ranges of them, the
    // first and the last included, sorted and apart.
    using TSpans = std::vector<std::pair<int, int>>;
    const TSpans& HiddenColumns() const { return m_hiddenColumns; }
    const TSpans& HiddenRows() const { return m_hiddenRows; }
    bool ColumnHidden(int col) const { return InSpans(m_hiddenColumns, col); }
    bool RowHidden(int row) const { return InSpans(m_hiddenRows, row); }

private:
    friend class TSheetCells;
    static bool InSpans(const TSpans& spans, int at);
    std::vector<TCell> m_cells;
    std::vector<TMerge> m_merges;
    TSpans m_hiddenColumns;
    TSpans m_hiddenRows;
    QStringList m_shared;  // the workbook's shared strings
    QStringList m_texts;  // the texts of its own
};

// The cells of a sheet as a reader finds them, in any order, put into the sheet at once, sorted:
// two million cells put in place one by one as they come cost a second, sorted first a fraction of
// that. Where a place is set twice the later wins; an empty text leaves the place empty.
class TSheetCells {
public:
    // `shared`: the workbook's shared strings, which SetShared names.
    explicit TSheetCells(QStringList shared = {}) : m_shared(std::move(shared)) {}
    // A number; `days` how it counts days where its format shows a date.
    void SetNumber(int col, int row, double value, TWorkbookSheet::TDays days = TWorkbookSheet::TDays::None);
    // A day as a workbook of the count from 1900 keeps it: its number of days, shown as a date. A
    // date not of the years 1900 to 9999 (or not valid) leaves the place empty.
    void SetDate(int col, int row, QDate date);
    void SetText(int col, int row, QString text);
    // The shared string `index`, an empty one leaving the place empty. An index beyond the table
    // (a table cut short or lost, or never there) is a damaged cell: its text is not in the file.
    void SetShared(int col, int row, quint32 index);
    void SetFault(int col, int row, TWorkbookSheet::TFault fault);
    // A merged range, its corners inclusive. One that reaches past the sheet's last column or row
    // is cut at it; one reversed, of one cell (as cut) or beginning off the sheet is none. Where
    // ranges overlap, the one whose top left cell comes first in the walk down each column is
    // kept and the others are dropped (the earlier in the file where two begin at one cell): no
    // writer writes such ranges, and a sheet reads the same whatever the order of its ranges.
    void AddMerge(int left, int top, int right, int bottom);
    // Columns or rows the sheet hides, the first and the last included; cut at the sheet's edge,
    // none where reversed or beginning off it. Ranges may come in any order and overlap.
    void HideColumns(int first, int last);
    void HideRows(int first, int last);
    // Puts the cells, merged ranges and hidden columns and rows into `sheet`, which holds none yet,
    // and forgets them.
    void MoveInto(TWorkbookSheet* sheet);

private:
    using TCell = TWorkbookSheet::TCell;
    using TMerge = TWorkbookSheet::TMerge;
    void Add(int col, int row, TCell cell);

    std::vector<TCell> m_cells;
    std::vector<TMerge> m_merges;
    TWorkbookSheet::TSpans m_hiddenColumns;
    TWorkbookSheet::TSpans m_hiddenRows;
    QStringList m_shared;
    QStringList m_texts;
};

// The largest sheet: a cell's column is below SheetColumns (16384, the last one XFD), its row below
// SheetRows (1048576). Both readers keep every cell and merged range within it: a cell a file puts
// past it is a damaged cell (TWorkbookSheet::TFault::Damaged) right of the cell before it in its
// row, in the last column or row at most, wherever it stands.
constexpr int SheetColumns = 16384;
constexpr int SheetRows = 1 << 20;

// Files, sheets, cells and shared strings beyond these are refused, and so are the parts of a
// package that inflate to more than half a file's limit together: a statement workbook is far
// smaller. A merged range counts as a cell (it costs the reader as many bytes as one), one dropped
// too, and so does each range of hidden columns or rows a sheet states, however wide. Every shared
// string counts, an empty one too (a table of more strings than the cells that could show them is
// no workbook's). A statement workbook has a handful of sheets, the ledger a program exports with
// it some dozens: 4096 is far above either, and keeps what the names and places of the sheets cost
// to a few milliseconds.
constexpr qint64 MaxWorkbookBytes = 64ll * 1024 * 1024;
constexpr qint64 MaxWorkbookCells = 2'000'000;
constexpr qint64 MaxWorkbookStrings = MaxWorkbookCells;
constexpr qint64 MaxWorkbookSheets = 4096;
// A sheet's name is kept to this many characters (the most an .xls can hold; Excel lets a name
// have 31), and a message names a sheet by its first ShownSheetNameLength.
constexpr qsizetype LongestSheetName = 255;
constexpr qsizetype ShownSheetNameLength = 31;

// The XML of a package's parts is read by libxml2's parser in one pass over the whole part (never
// fed in pieces, where a long start tag would be looked through again for every piece). Its names
// are interned: an attribute is told apart from the others of its start tag, and a prefix found
// among the declarations in scope, by comparing pointers, so no comparison grows with the bytes of
// a name, a namespace or a value. Values and texts run to the part's own budget (a conditional
// format over many separate cells lists them all in one value). What the parser still does once
// for every pair of a start tag's attributes, or for every declaration in scope, is bounded before
// it is given a part, far above what a workbook has (the widest start tag a writer of workbooks
// writes has some twenty attributes, ten of them namespace declarations; a worksheet's deepest
// nesting, in its extensions, is about ten), and a DTD, whose defaults and entities would be
// applied at every start tag, is refused. So are more different names than the parser's table of
// interned names holds without its lookups growing with their number (a part of a workbook uses a
// few hundred). At these bounds a part costs time in proportion to its bytes, whatever its markup.
constexpr int MaxXmlDepth = 64;
constexpr int MaxTagAttributes = 128;  // its namespace declarations included
constexpr int MaxNamespacesInScope = 64;
// Names of elements, attributes and processing instructions' targets, with a prefix if they have
// one, and namespaces' names: the different ones of a part.
constexpr int MaxXmlNames = 4096;
// Readies a part's XML for the parser: a part in UTF-16, which a package may hold besides UTF-8, is
// converted to UTF-8 without its XML declaration, so that the parser reads the bytes scanned, and
// each prefix used where no declaration binds it is declared in the root's start tag. False with
// the reason for any other encoding (the one the first bytes tell, by a byte order mark or as the
// parser tells them, or the one the declaration names), a DTD, a start tag of more than
// MaxTagAttributes attributes, more namespace declarations in scope than MaxNamespacesInScope (the
// declarations of the prefixes bound at the root counted in both), elements nested deeper than
// MaxXmlDepth, or more different names than MaxXmlNames. A part that is no well-formed XML passes
// as far as the parser reads it, which then stops with its own reason.
bool CheckWorkbookXml(QByteArray* xml, QString* problem);

// A part's XML as the workbook reader reads it: checked by CheckWorkbookXml, then parsed in one
// pass, each element told by its local name ("row" of <row> and of <x:row>: a namespace is not
// looked at, a namespace's name that is no URI is no fault, nor is a prefix no declaration binds)
// with its attributes, and the text between, each value and text as the characters it stands for
// (the five entities XML predefines and character references; a reference to any other entity is
// a fault, and a document type declaration stops the parser before it declares one). A reader of
// one kind of part derives from it and takes what it needs.
class TWorkbookXml {
public:
    // An attribute as the parser gives it, in UTF-8: its local name, its prefix (empty for none)
    // and its value, references resolved. Namespace declarations are not among them.
    struct TAttribute {
        QByteArrayView Name;
        QByteArrayView Prefix;
        QByteArrayView Value;
    };
    virtual ~TWorkbookXml() = default;
    // Reads the part; false with the reason where CheckWorkbookXml refuses it ("`what`：reason"),
    // it is not well-formed XML ("`what`不是正确的 XML：reason") or the reader stopped it (its own
    // reason). `what` names the part in a message: "工作表“FF01”".
    bool Read(QByteArray bytes, const QString& what, QString* error);

    // Whether a name the parser gave is `literal` (compared without looking for the literal's end).
    template <std::size_t N>
    static bool Is(QByteArrayView name, const char (&literal)[N])
    {
        return name.size() == qsizetype(N - 1) && std::memcmp(name.data(), literal, N - 1) == 0;
    }
    // The value of the attribute of that name and no prefix; empty where there is none.
    static QString Value(std::span<const TAttribute> attributes, QByteArrayView name);
    static const TAttribute* Find(std::span<const TAttribute> attributes, QByteArrayView name);

protected:
    // An element's start: its local name, the namespaces it declares and its attributes.
    virtual void StartElement(QByteArrayView name, int declarations, std::span<const TAttribute> attributes) = 0;
    virtual void EndElement(QByteArrayView name) { Q_UNUSED(name) }
    // Text of the element the reader is in, in one or more pieces; references resolved.
    virtual void Characters(QByteArrayView text) { Q_UNUSED(text) }
    // The depth of the element whose start or end is told (1 for the root).
    int Depth() const { return m_depth; }
    // Ends the reading at once; Read gives `reason`.
    void Stop(const QString& reason);
    // What Read does with a part CheckWorkbookXml readied: the parser by itself, which reads no
    // document type declaration and no entity but the predefined ones.
    bool Parse(const QByteArray& bytes, const QString& what, QString* error);

private:
    friend struct TWorkbookXmlEvents;
    void* m_parser = nullptr;
    QString m_what;
    int m_depth = 0;
    QString m_stopped;
    QString m_fault;
    std::vector<TAttribute> m_attributes;
    std::vector<QByteArray> m_values;  // the values of a start tag's attributes that held a reference
};

// The reason given for a file whose container or records do not hold together.
QString DamagedWorkbookText();
// The reason given for a sheet whose records or cells do not hold together.
QString DamagedSheetText(const QString& name);
// The reasons given for a workbook beyond the limits of sheets, cells and shared strings.
QString TooManySheetsText();
QString TooManyCellsText();
QString TooManyStringsText();
// A sheet's name as a message shows it: its first ShownSheetNameLength characters, and "…" when
// it has more.
QString ShownSheetName(const QString& name);

// The text a reader gives a number: the shortest that reads back as the same double, so that every
// digit it holds is kept ("12345678901234.56", "1152921504606846976", "0.1"); "#NUM!" for a
// value that is no finite number.
QString WorkbookNumberText(double value);

// Whether a number format shows a date: a year, a month or a day (y, m or d, in either case) in
// the section a positive number is shown by (the first, up to a ';'), outside quoted texts,
// brackets ("[Red]", "[$-804]", "[DBNum1]"), a character escaped by '\', '_' or '*', and
// "AM/PM" or "A/P". An m right after an hour or right before a second (what stands between
// aside) is minutes, so that a format that shows only a time ("h:mm", 上午/下午h"时"mm"分") or an
// elapsed time ("[h]:mm:ss", "[mm]:ss") shows no date. Its time in proportion to the code's.
bool FormatShowsDate(QStringView code);
// Whether a built-in number format shows a date, as Excel shows it in a Chinese locale: 14 to
// 17 and 22 (yyyy/m/d, d-mmm-yy, d-mmm, mmm-yy, yyyy/m/d h:mm), 27 to 31, 36, 50 to 54, 57
// and 58 (yyyy"年"m"月", m"月"d"日", m-d-yy, yyyy"年"m"月"d"日") do; its times (18 to 21, 32 to
// 35, 45 to 47, 55 and 56), numbers, currencies and percents, and an id that names no built-in
// format do not. (A workbook's own format under a built-in's id replaces the built-in.)
bool BuiltInFormatShowsDate(quint32 id);

// Which of a workbook's cell formats (its XF records, the xf elements of an .xlsx's cellXfs, by
// their place from 0) show a number as a date, from the number format each names: a format of the
// workbook's own of that id (FORMAT records, numFmt elements), or else the built-in one. Collected
// as a reader reads them, in any order, and told once they are all read; what each costs is a
// lookup and a look at its code.
class TCellFormats {
public:
    // The next cell format, naming the number format `id`.
    void AddCellFormat(quint32 id) { m_ids.push_back(id); }
    // A number format of the workbook's own; a later one of an id replaces an earlier.
    void AddNumberFormat(quint32 id, QStringView code) { m_own.insert_or_assign(id, FormatShowsDate(code)); }
    // The formats read are all there, in a workbook that counts days from 1904 or from 1900.
    void Finish(bool from1904);
    // How a number of a cell of the format `index` counts days: not at all where its format
    // shows no date or there is no such format (or Finish was not called).
    TWorkbookSheet::TDays Days(quint32 index) const
    {
        return index < m_dates.size() && m_dates[index] ? m_days : TWorkbookSheet::TDays::None;
    }

private:
    std::vector<quint32> m_ids;
    std::unordered_map<quint32, bool> m_own;
    std::vector<bool> m_dates;
    TWorkbookSheet::TDays m_days = TWorkbookSheet::TDays::None;
};

// Whether to read a worksheet of that name, which the workbook hides or shows, in a workbook that
// shows `shown` worksheets.
using TSheetChoice = std::function<bool(const QString& name, bool hidden, qsizetype shown)>;

// Reads the worksheets of a workbook in their order, those `choose` refuses (none when it is
// empty) kept by their names only; false with the reason in *error when the file cannot be read,
// is no workbook of a kind read here, or is refused for its size.
bool ReadExcelWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error,
                       const TSheetChoice& choose = {});

// The two readers by themselves (ReadExcelWorkbook chooses one by the file's first bytes).
bool ReadXlsxWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error,
                      const TSheetChoice& choose = {});
bool ReadXlsWorkbook(QByteArray file, QList<TWorkbookSheet>* sheets, QString* error, const TSheetChoice& choose = {});

}  // namespace Fgn2004
