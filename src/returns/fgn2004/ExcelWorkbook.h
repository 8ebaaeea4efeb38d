// A spreadsheet file read for its cell texts: an Excel workbook of today (.xlsx, read with
// liborcus) or of Excel 97 to 2003 (.xls, read with freexl), told apart by their first bytes.
// Each sheet keeps its name and the text of every cell that holds something: a text as it is, a
// number as the general format shows it ("1" for 1, "1234.56"), a formula as its cached result.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace Fgn2004 {

struct TWorkbookSheet {
    explicit TWorkbookSheet(QString name = {}) : Name(std::move(name)) {}

    QString Name;
    int LastCol = -1;  // the last column and row holding a cell, from 0; -1 for an empty sheet
    int LastRow = -1;
    QHash<quint64, QString> Texts;

    // The text of a cell (column and row from 0); empty where there is none.
    QString CellText(int col, int row) const;
    void SetCellText(int col, int row, const QString& text);
    // "C7" for column 2, row 6.
    static QString CellName(int col, int row);
};

// Reads the sheets of a workbook in their order; false with the reason in *error when the file
// cannot be read or is no workbook either library reads.
bool ReadExcelWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error);

}  // namespace Fgn2004
