// The cell helpers of UnitLevyplanCommon.h: each keeps the book's current cell.
#include "F1Book.h"
#include "UnitLevyplanCommon.h"

namespace {

// Restores the current cell when it goes, also after a failure.
class TKeepCurrentCell {
public:
    // The position is read before a helper selects anything, so the destructor puts back the
    // user's cell and not the helper's.
    explicit TKeepCurrentCell(TF1Book* book) : m_book(book) { book->GetActiveCell(m_row, m_col); }
    ~TKeepCurrentCell() { m_book->SetActiveCell(m_row, m_col); }

private:
    TF1Book* m_book;
    int m_row = 1;
    int m_col = 1;
};

// Takes column before row, as the helpers do, while the book's own calls take row first; keep the
// swap in mind when adding calls.
void SelectCells(TF1Book* book, int col1, int row1, int col2, int row2)
{
    book->SetActiveCell(row1, col1);
    book->SetSelection(row1, col1, row2, col2);
}

}  // namespace

void MergeBookRange(TF1Book* book, int col1, int row1, int col2, int row2)
{
    // Has to be declared before the selection is made: its destructor then runs last, once the
    // format is written to the selected cells.
    TKeepCurrentCell keep(book);
    SelectCells(book, col1, row1, col2, row2);
    TF1CellFormat format = book->GetCellFormat();
    format.SetMergeCells(true);
    book->SetCellFormat(format);
}

void UnmergeBookCell(TF1Book* book, int col, int row)
{
    TKeepCurrentCell keep(book);
    SelectCells(book, col, row, col, row);
    TF1CellFormat format = book->GetCellFormat();
    format.SetMergeCells(false);
    book->SetCellFormat(format);
}

void SetBookCheckCell(TF1Book* book, int col, int row, bool checked)
{
    TKeepCurrentCell keep(book);
    SelectCells(book, col, row, col, row);
    TF1CellFormat format = book->GetCellFormat();
    format.SetCheckBox(true);
    book->SetCellFormat(format);
    book->SetTextRC(row, col, checked ? QStringLiteral("R") : QStringLiteral("o"));
}

bool IsBookCellChecked(TF1Book* book, int col, int row)
{
    // The comparison is exact, so an empty cell or a text other than "R" counts as unticked.
    return book->TextRC(row, col) == QStringLiteral("R");
}
