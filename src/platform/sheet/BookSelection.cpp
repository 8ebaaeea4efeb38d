// The book's frozen panes, scrolling, selection and in-cell editing.
#include "BookContent.h"
#include "F1Book.h"

#include <algorithm>

// --- frozen panes, scrolling and selection --------------------------------------------------------

int TF1Book::FixedRows() const { return d->FixedRows; }
int TF1Book::FixedCols() const { return d->FixedCols; }
int TF1Book::FixedRow() const { return d->FixedRow; }
int TF1Book::FixedCol() const { return d->FixedCol; }

void TF1Book::SetFixedRows(int rows)
{
    // The count may be 0, for no frozen rows, while the first frozen row in SetFixedRow is a
    // position and starts at 1.
    d->FixedRows = std::clamp(rows, 0, SheetMaxRows);
    emit ViewChanged();
}

void TF1Book::SetFixedCols(int cols)
{
    d->FixedCols = std::clamp(cols, 0, SheetMaxCols);
    emit ViewChanged();
}

void TF1Book::SetFixedRow(int row)
{
    d->FixedRow = std::clamp(row, 1, SheetMaxRows);
    emit ViewChanged();
}

void TF1Book::SetFixedCol(int col)
{
    d->FixedCol = std::clamp(col, 1, SheetMaxCols);
    emit ViewChanged();
}

int TF1Book::TopRow() const { return m_topRow; }
int TF1Book::LeftCol() const { return m_leftCol; }

void TF1Book::SetTopRow(int row)
{
    // Clamping comes before the comparison, so scrolling past an edge already reached emits no
    // signal.
    row = std::clamp(row, 1, SheetMaxRows);
    if (row == m_topRow)
        return;
    m_topRow = row;
    emit OnTopLeftChanged();
}

void TF1Book::SetLeftCol(int col)
{
    col = std::clamp(col, 1, SheetMaxCols);
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    emit OnTopLeftChanged();
}

// These getters read the first range, so m_selection must never be empty. SetSelection replaces it
// with one range and AddSelection only appends.
int TF1Book::SelStartRow() const { return m_selection.front().StartRow; }
int TF1Book::SelStartCol() const { return m_selection.front().StartCol; }
int TF1Book::SelEndRow() const { return m_selection.front().EndRow; }
int TF1Book::SelEndCol() const { return m_selection.front().EndCol; }

void TF1Book::SetSelStartRow(int row)
{
    // The coordinates are passed on as int values, so this reference into m_selection is no longer
    // needed when SetSelection replaces the vector.
    const TF1RangeRef& s = m_selection.front();
    SetSelection(row, s.StartCol, s.EndRow, s.EndCol);
}

void TF1Book::SetSelStartCol(int col)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, col, s.EndRow, s.EndCol);
}

void TF1Book::SetSelEndRow(int row)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, s.StartCol, row, s.EndCol);
}

void TF1Book::SetSelEndCol(int col)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, s.StartCol, s.EndRow, col);
}

void TF1Book::SetSelection(int row1, int col1, int row2, int col2)
{
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    // Choosing the same single range again does nothing. Reducing several ranges to one of them is
    // still a change, because whole vectors are compared.
    if (m_selection == std::vector<TF1RangeRef>{range})
        return;
    m_selection = {range};
    // The active cell stays where it is if the new range contains it; otherwise it moves to the
    // range's first cell.
    if (!range.Contains(m_activeRow, m_activeCol)) {
        m_activeRow = range.StartRow;
        m_activeCol = range.StartCol;
    }
    SelectionChanged();
}

void TF1Book::AddSelection(int row1, int col1, int row2, int col2)
{
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    // The range is added without looking for duplicates, and the active cell always moves to its
    // start.
    m_selection.push_back(range);
    m_activeRow = range.StartRow;
    m_activeCol = range.StartCol;
    SelectionChanged();
}

int TF1Book::SelectionCount() const { return int(m_selection.size()); }

TF1RangeRef TF1Book::SelectionEx(int index) const
{
    // An index out of range yields the first range instead of failing, and GetSelection inherits
    // this.
    if (index < 0 || index >= int(m_selection.size()))
        return m_selection.front();
    return m_selection[index];
}

void TF1Book::GetSelection(int index, int& row1, int& col1, int& row2, int& col2) const
{
    const TF1RangeRef r = SelectionEx(index);
    row1 = r.StartRow;
    col1 = r.StartCol;
    row2 = r.EndRow;
    col2 = r.EndCol;
}

// --- in-cell editing ---------------------------------------------------------------------------

bool TF1Book::StartEdit(bool clear, bool inCellEditFocus, bool arrowsExitEditMode)
{
    // A running edit continues unchanged: its text stays even when clear is requested.
    if (m_editing)
        return true;
    QString text = clear ? QString() : EntryRC(m_activeRow, m_activeCol);
    bool cancel = false;
    // The handler can replace the starting text or refuse the edit. No state has been set yet, so
    // a refusal leaves nothing to undo.
    emit OnStartEdit(text, cancel);
    if (cancel)
        return false;
    m_editing = true;
    // The cell is remembered because the active cell may move before EndEdit, which returns to
    // this one.
    m_editRow = m_activeRow;
    m_editCol = m_activeCol;
    m_editText = m_editStartText = text;
    m_arrowsExit = arrowsExitEditMode;
    emit EditStateChanged();
    return true;
}

bool TF1Book::EndEdit()
{
    if (!m_editing)
        return true;
    // What is typed belongs to the cell where it began: its owner judges it there, and there it
    // is stored.
    if (m_activeRow != m_editRow || m_activeCol != m_editCol)
        SetActiveCell(m_editRow, m_editCol);
    // The handler works on a copy. If it cancels, or if storing the entry fails, m_editText and
    // the editing state remain, so the user can go on typing.
    QString text = m_editText;
    bool cancel = false;
    m_lastError.clear();
    emit OnEndEdit(text, cancel);
    if (cancel)
        return false;
    // Typed: a number reads by the cell's format, as spreadsheet programs read it ("15" in a
    // percentage cell is 15 %).
    if (text != EntryRC(m_activeRow, m_activeCol) &&
        !PutEntry(m_activeRow, m_activeCol, text, CellStyle(m_activeRow, m_activeCol).NumberFormat))
        return false;
    // This point is reached only when the text was stored or equalled the cell's present entry,
    // which is not stored again.
    m_editing = false;
    m_editText.clear();
    emit EditStateChanged();
    return true;
}

void TF1Book::CancelEdit()
{
    if (!m_editing)
        return;
    // The cell needs no restoring, as typed text reaches it only in EndEdit. OnEndEdit is not
    // emitted here.
    m_editing = false;
    m_editText.clear();
    emit EditStateChanged();
}

bool TF1Book::IsEditing() const { return m_editing; }
QString TF1Book::EditText() const { return m_editText; }
QString TF1Book::EditStartText() const { return m_editStartText; }
void TF1Book::SetEditText(const QString& text) { m_editText = text; }
bool TF1Book::ArrowsExitEditMode() const { return m_arrowsExit; }
