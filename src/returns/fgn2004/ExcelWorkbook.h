// A spreadsheet file read for its cell texts: an Excel workbook of today (.xlsx, an Open XML
// package) or of Excel 97 to 2003 (.xls, BIFF8 records in a compound file), told apart by their
// first bytes. Each sheet keeps its name and the text of every cell that holds something: a text
// as it is, a number as the general format shows it ("1" for 1, "1234.56"), a formula as the
// result its program saved with it. A formula saved without a result is kept apart, so that the
// import can name it instead of taking it as empty.
//
// Both formats are read by the program's own readers: every size and offset taken from the file
// is checked against what the file holds, and a part that states or inflates to more than the
// limit is refused with the reason, so that no file can make the program run out of memory or
// read outside its buffers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <set>

namespace Fgn2004 {

struct TWorkbookSheet {
    explicit TWorkbookSheet(QString name = {}) : Name(std::move(name)) {}

    // A cell's place: its column in the high half, its row in the low one, so that the cells
    // come in the order of a walk down each column, left to right.
    static quint64 Key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    static int ColOf(quint64 key) { return int(key >> 32); }
    static int RowOf(quint64 key) { return int(key & 0xFFFFFFFFu); }

    QString Name;
    std::map<quint64, QString> Cells;
    std::set<quint64> NoResult;  // formula cells saved without a result

    // The text of a cell (column and row from 0); empty where there is none.
    QString CellText(int col, int row) const;
    bool HasNoResult(int col, int row) const { return NoResult.count(Key(col, row)) != 0; }
    void SetCellText(int col, int row, const QString& text);
    void SetNoResult(int col, int row);
    // "C7" for column 2, row 6.
    static QString CellName(int col, int row);
};

// Files, parts and cells beyond these are refused: a statement workbook is far smaller.
constexpr qint64 MaxWorkbookBytes = 64ll * 1024 * 1024;
constexpr qint64 MaxWorkbookCells = 2'000'000;

// The reason given for a file whose container or records do not hold together.
QString DamagedWorkbookText();

// Reads the sheets of a workbook in their order; false with the reason in *error when the file
// cannot be read, is no workbook of a kind read here, or is refused for its size.
bool ReadExcelWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error);

// The two readers by themselves (ReadExcelWorkbook chooses one by the file's first bytes).
bool ReadXlsxWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error);
bool ReadXlsWorkbook(const QByteArray& file, QList<TWorkbookSheet>* sheets, QString* error);

}  // namespace Fgn2004
