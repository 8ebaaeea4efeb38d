// In-cell editing of the view: the editor follows the book's edit state, and every change of a
// cell goes through the book's StartEdit and EndEdit so the owner can refuse or correct it.
#include "F1View.h"

#include "QvDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

namespace {

const char16_t LockedCellMessage[] = u"该单元格已被锁定，不能修改。";

}  // namespace

// The cell's Locked flag counts only while the book has protection switched on, so both have to
// hold.
bool TF1View::CellProtected(int row, int col) const
{
    return m_book->EnableProtection() && m_book->CellStyle(row, col).Locked;
}

// True means the editor is ready for keys, also when an edit was already running; then `clear` and
// `typed` are ignored and the text in progress stays.
bool TF1View::BeginEdit(bool clear, const QString& typed, bool arrowsExit)
{
    if (!m_book || !m_book->AllowInCellEditing())
        return false;
    if (m_book->IsEditing())
        return true;
    const TF1RangeRef area = ActiveArea();
    if (CellProtected(area.StartRow, area.StartCol)) {
        if (m_book->ShowLockedCellsError())
            ShowInfoMessage(this, QString::fromUtf16(LockedCellMessage));
        return false;
    }
    // PlaceEditor works from the cell's rectangle on screen, which is empty for a cell scrolled
    // out of view, so the scrolling comes before the edit starts.
    ShowCell(area.StartRow, area.StartCol);
    if (!m_book->StartEdit(clear, true, arrowsExit))
        return false;
    // The typed text goes after whatever text the edit started with, and the editor is refilled so
    // that it and the book hold the same.
    if (!typed.isEmpty()) {
        m_book->SetEditText(m_book->EditText() + typed);
        m_editor->setText(m_book->EditText());
    }
    return true;
}

bool TF1View::CommitEdit()
{
    if (!m_book || !m_book->IsEditing())
        return true;
    // EndEdit takes no text, so what stands in the editor is handed to the book first.
    m_book->SetEditText(m_editor->text());
    if (m_book->EndEdit())
        return true;
    // Refused: the cell stays in edit mode with the text the user typed. The owner's handler
    // says itself why it refused; the book's reason is shown here.
    if (!m_book->LastError().isEmpty())
        ShowInfoMessage(this, m_book->LastError());
    m_editor->setFocus();
    return false;
}

void TF1View::EditStateChanged()
{
    if (!m_book)
        return;
    if (m_book->IsEditing()) {
        m_editor->setText(m_book->EditText());
        PlaceEditor();
        m_editor->show();
        m_editor->setFocus();
    } else if (m_editor->isVisible()) {
        // The window's own focus, which a window not active (just after a message box) keeps too:
        // the grid takes the keys again where the editor had them.
        const bool hadFocus = m_editor->hasFocus() || window()->focusWidget() == m_editor;
        // Hiding the editor takes its focus away, so hadFocus is read before this and used after
        // it.
        m_editor->hide();
        if (hadFocus)
            setFocus();
    }
    viewport()->update();
}

void TF1View::PlaceEditor()
{
    if (!m_book || !m_book->IsEditing())
        return;
    const TF1RangeRef area = ActiveArea();
    QRect rect = RangeToPixelsEx(area.StartRow, area.StartCol, area.EndRow, area.EndCol);
    // A narrow column still gets a usable editor: 25 pixels become 40, and the inset of one pixel
    // on each side leaves 38.
    rect.setWidth(std::max(rect.width(), 40));
    m_editor->setFont(ScaledFont(m_book->CellFont(area.StartRow, area.StartCol), Scale()));
    m_editor->setGeometry(rect.adjusted(1, 1, -1, -1));
}

// Writes one cell as an edit of its own. A text equal to the present entry is skipped, so the
// owner is not asked about a change that is none. The active cell moves along; the callers put it
// back when they are done.
bool TF1View::EditCell(int row, int col, const QString& text)
{
    if (CellProtected(row, col) || m_book->EntryRC(row, col) == text)
        return false;
    m_book->SetActiveCell(row, col);
    if (!m_book->StartEdit(true, false, true))
        return false;
    m_book->SetEditText(text);
    if (m_book->EndEdit())
        return true;
    // Unlike in CommitEdit, a refusal ends the edit here, so that the callers' loops can go on to
    // the next cell.
    m_book->CancelEdit();
    return false;
}

void TF1View::ReplaceSelection(const QString& text)
{
    if (!m_book || !m_book->AllowInCellEditing() || !CommitEdit())
        return;
    // EditCell moves the active cell, so the ranges and the cursor are saved before the first
    // write and restored from these copies at the end.
    std::vector<TF1RangeRef> ranges;
    for (int i = 0; i < m_book->SelectionCount(); ++i)
        ranges.push_back(m_book->SelectionEx(i));
    const int row = m_book->Row(), col = m_book->Col();
    for (const TF1RangeRef& range : ranges) {
        for (int r = range.StartRow; r <= range.EndRow; ++r) {
            for (int c = range.StartCol; c <= range.EndCol; ++c) {
                // Only the first cell of a merged area is written: with B2:C3 merged, B2 takes the
                // text and the other three are passed over.
                const auto merge = m_book->MergedRangeAt(r, c);
                if (merge && (merge->StartRow != r || merge->StartCol != c))
                    continue;
                EditCell(r, c, text);
            }
        }
    }
    m_book->SetActiveCell(row, col);
    m_book->SetSelection(ranges.front().StartRow, ranges.front().StartCol, ranges.front().EndRow,
                         ranges.front().EndCol);
    for (size_t i = 1; i < ranges.size(); ++i)
        m_book->AddSelection(ranges[i].StartRow, ranges[i].StartCol, ranges[i].EndRow, ranges[i].EndCol);
}

void TF1View::Copy() const
{
    if (!m_book)
        return;
    // Of several selected ranges only the last one in the book's list is copied.
    const TF1RangeRef s = m_book->SelectionEx(m_book->SelectionCount() - 1);
    QStringList lines;
    for (int r = s.StartRow; r <= s.EndRow; ++r) {
        QStringList cells;
        for (int c = s.StartCol; c <= s.EndCol; ++c)
            cells << m_book->TextRC(r, c);
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TF1View::Paste()
{
    if (!m_book || !m_book->AllowInCellEditing() || !CommitEdit())
        return;
    QString text = QApplication::clipboard()->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // One newline closes the last line, as Copy writes it, and must not count as a further row.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    const int top = m_book->Row(), left = m_book->Col();
    const QStringList lines = text.split(u'\n');
    int lastCol = left;
    // Lines and cells past the end of the sheet are dropped. With MaxRow 10 and the cursor in row
    // 9, four lines fill rows 9 and 10, and the selection below ends at min(12, 10).
    for (int i = 0; i < lines.size() && top + i <= m_book->MaxRow(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        for (int j = 0; j < cells.size() && left + j <= m_book->MaxCol(); ++j) {
            EditCell(top + i, left + j, cells[j].trimmed());
            lastCol = std::max(lastCol, left + j);
        }
    }
    m_book->SetActiveCell(top, left);
    m_book->SetSelection(top, left, std::min<int>(top + lines.size() - 1, m_book->MaxRow()), lastCol);
}

void TF1View::inputMethodEvent(QInputMethodEvent* event)
{
    // An event without any text must not open the editor, since BeginEdit(true) starts by clearing
    // the cell.
    if (!m_book || (event->commitString().isEmpty() && event->preeditString().isEmpty()))
        return;
    if (m_book->IsEditing() || BeginEdit(true)) {
        QApplication::sendEvent(m_editor, event);
        m_book->SetEditText(m_editor->text());
    }
}

bool TF1View::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor || event->type() != QEvent::KeyPress || !m_book)
        return QAbstractScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        m_book->CancelEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        Navigate(key);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down are swallowed even when they do not leave the cell, whereas Left and Right
        // then go on to the editor to move its caret.
        if (m_book->ArrowsExitEditMode())
            Navigate(key);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_book->ArrowsExitEditMode())
            return false;
        Navigate(key);
        return true;
    default: return false;
    }
}
