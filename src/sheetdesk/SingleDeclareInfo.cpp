// The edit window while the user works in the book: grid events passed to the declaration, date
// cells and the floating cell toolbar, the tree of check messages with the operation hints, and
// the help panes.
#include "BookViewHost.h"
#include "EntryCells.h"
#include "F1Book.h"
#include "PageTemplates.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportItemControls.h"
#include "SingleDeclare.h"
#include "SingleDeclareParts.h"
#include "exImageList.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>


// Passes the start of an entry to the declaration, which may change the text or cancel. The
// floating cell bar goes away when the edit really begins; a cancelled start leaves it in place.
void TfrmSingleDeclare::BookStartEdit(QString& text, bool& cancel)
{
    if (IQvDeclare2* declaration = Declaration()) {
        declaration->StartEdit(m_decl, text, cancel);
        if (!cancel)
            rpCellHint->setVisible(false);
    }
}

// Checks the typed text against the cell's number format first, then lets the declaration judge
// it. Setting cancel to true keeps the cell in edit, whichever side asked for it; without a
// refusal here the declaration's own answer stands.
void TfrmSingleDeclare::BookEndEdit(QString& text, bool& cancel)
{
    const TF1CellFormat format = m_book->GetCellFormat();
    bool refused = false;
    // A text taken back as the cell gave it is what the cell holds already (an amount of an earlier
    // version's file or of a restore among them): never refused.
    if (!format.ProtectionLocked() && text != m_book->EditStartText()) {
        if (const std::optional<QString> refusal = RefusedEntry(format.NumberFormat(), text, *m_book)) {
            ShowInfoMessage(this, *refusal);
            refused = cancel = true;
        }
    }
    if (IQvDeclare2* declaration = Declaration())
        declaration->EndEdit(m_decl, text, cancel);
    // The plug-in sees the refusal but cannot undo it: the cell stays in edit with what was typed,
    // and nothing of it is stored.
    if (refused)
        cancel = true;
}

// Opens the selected cell for editing; the row and column passed in are ignored in favour of the
// selection. A selection starting in the fixed headings is moved to the first cell behind them:
// with 2 fixed rows, row 1 becomes row 3.
void TfrmSingleDeclare::BookDblClick(int, int)
{
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    m_book->GetSelection(0, row1, col1, row2, col2);
    if (row1 <= m_book->FixedRows())
        row1 = m_book->FixedRows() + 1;
    if (col1 <= m_book->FixedCols())
        col1 = m_book->FixedCols() + 1;
    m_book->SetActiveCell(row1, col1);
    m_book->StartEdit(false, true, false);
}

// Releases the cell's command list and empties the record in place, so the pointer handed out by
// GetCellActionItem stays valid for the declaration to fill again.
void TfrmSingleDeclare::ClearCellActionItem()
{
    if (m_cellItem.Children) {
        ClearActionItems(*m_cellItem.Children, true);
        delete m_cellItem.Children;
    }
    m_cellItem = TActionItemRec();
}

// Rebuilds the floating cell bar for the newly chosen cell. The order matters: the old record and
// its buttons go first, then SelectionChanged lets the declaration fill m_cellItem, and what it
// left there is turned into items before PlaceCellHint measures and shows the bar.
void TfrmSingleDeclare::BookSelChange()
{
    const TF1CellFormat format = m_book->GetCellFormat();
    const QString numberFormat = format.NumberFormat().toUpper();
    rpCellHint->setVisible(false);
    m_cellBarPutAway = false;
    // The format was put in upper case, so "yyyy-mm-dd" counts as a date as well. A locked cell,
    // or a book that does not allow editing in cells, gets no picker.
    const bool datePicker = numberFormat.contains(QStringLiteral("YY")) && !format.ProtectionLocked() &&
                            m_book->AllowInCellEditing();
    m_dateAction->setVisible(datePicker);
    if (datePicker) {
        // Loading the cell's value must not pass for a date picked by the user, which DatePicked
        // would write to the book and mark as a change.
        const QSignalBlocker block(rzdtmpckrDate);
        const double serial = m_book->Number();
        // A serial of 1 or less, such as the 0 of a cell without a number, is not taken as a date;
        // the picker then offers today.
        rzdtmpckrDate->setDate(serial > 1 ? SerialToDate(serial) : QDate::currentDate());
    }
    if (Declaration()) {
        ClearCellActionItem();
        // This list is a copy, so deleting actions, which also takes them off the bar, does not
        // disturb the loop. The first two actions are permanent and stay; PlaceCellHint counts on
        // the same number.
        const QList<QAction*> items = rpCellHint->actions();
        for (int i = 2; i < items.size(); ++i)
            delete items[i];
        Declaration()->SelectionChanged(m_decl);
        // A record with children becomes a drop-down captioned by its action; one with just an
        // action becomes a plain button. With neither, nothing is added.
        if (m_cellItem.Children && !m_cellItem.Children->isEmpty() && m_cellItem.Action) {
            auto* sub = new TReportActionItem(TReportItemKind::SubMenu, m_images, rpCellHint);
            sub->setText(m_cellItem.Action->Caption());
            sub->setIcon(Image(m_cellItem.Action->ImageIndex()));
            BuildItems(sub->ChildMenu(this), m_cellItem.Children, false, false, 0, 0);
            rpCellHint->addAction(sub);
            if (auto* b = qobject_cast<QToolButton*>(rpCellHint->widgetForAction(sub))) {
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                b->setPopupMode(QToolButton::InstantPopup);
            }
        } else if (m_cellItem.Action) {
            auto* button = new TReportActionItem(TReportItemKind::Button, m_images, rpCellHint);
            button->Bind(m_cellItem.Action);
            rpCellHint->addAction(button);
        }
    }
    PlaceCellHint();
}

// Places the bar by the last range of the selection and decides whether it shows: the range must
// have a valid rectangle, the bar must end above the view's lower edge, it must hold something,
// and Esc must not have put it away.
void TfrmSingleDeclare::PlaceCellHint()
{
    const int last = m_book->SelectionCount() - 1;
    if (last < 0) {
        rpCellHint->setVisible(false);
        return;
    }
    const TF1RangeRef range = m_book->SelectionEx(last);
    const QRect cell = BookRangeRect(m_bookView, range.StartRow, range.StartCol, range.EndRow, range.EndCol);
    const bool shown = cell.isValid();
    rpCellHint->adjustSize();
    const QSize size = rpCellHint->sizeHint();
    int left = cell.left() + 1;
    // With the date picker the bar goes below the cell; otherwise it is centred on the cell's
    // height, so a 26 pixel bar on a 20 pixel cell at 100 starts at 97. The action's own
    // visibility is asked, which holds even while the bar is hidden.
    const int top = m_dateAction->isVisible() ? cell.top() + cell.height() : cell.top() + (cell.height() - size.height()) / 2;
    if (left < 0)
        left = 0;
    // Keeps the bar inside the right edge: in a view 800 wide, a bar of 120 that would start at
    // 751 is moved to 678.
    if (left + size.width() > m_bookView->width())
        left = m_bookView->width() - size.width() - 2;
    rpCellHint->setGeometry(left, top, size.width(), size.height());
    const bool hasContent = m_dateAction->isVisible() || rpCellHint->actions().size() > 2;
    rpCellHint->setVisible(shown && top + size.height() < m_bookView->height() && hasContent && !m_cellBarPutAway);
    if (rpCellHint->isVisible())
        rpCellHint->raise();
}

void TfrmSingleDeclare::DatePicked()
{
    if (!m_dateAction->isVisible())
        return;
    // What was being typed is dropped before the date is stored as a serial number in its place.
    m_book->CancelEdit();
    m_book->SetNumber(DateToSerial(rzdtmpckrDate->date()));
    m_book->SetModified(true);
}

// --- messages and help panes ---------------------------------------------------------------------

void TfrmSingleDeclare::ClearCheckMessages()
{
    // The root nodes stay, since RefreshCheckMessages hangs new nodes under them. m_checkMessages
    // itself is not touched.
    for (QTreeWidgetItem* root : m_roots)
        qDeleteAll(root->takeChildren());
    m_operationHints.clear();
}

// Fills the tree from m_checkMessages, then brings the tab captions, report hints and hint panel
// in line with it. Nodes and operation hints are appended to what is there, so ClearCheckMessages
// has to come first or they would appear twice.
void TfrmSingleDeclare::RefreshCheckMessages()
{
    int counts[4] = {0, 0, 0, 0};
    const QColor colours[3] = {QColor(0x80, 0, 0), QColor(0, 0, 0x80), QColor(Qt::black)};
    QString hintLines;
    bool anyMessage = false;
    for (TReportExInfo* info : m_checkMessages) {
        if (!info)
            continue;
        // Kinds 0 to 2 have a root and a colour each; 3 and anything higher share the last root
        // and keep the default colour.
        const int kind = std::min<int>(info->Kind, 3);
        QTreeWidgetItem* root = m_roots[kind];
        ++counts[kind];
        auto* node = new QTreeWidgetItem(root);
        // The node already hangs under its root, so childCount gives its own number, starting at
        // 1. The message text is filled in last, so a "%1" inside it is left alone.
        node->setText(0, QStringLiteral("%1. %2").arg(root->childCount()).arg(info->Text));
        if (kind < 3)
            node->setForeground(0, colours[kind]);
        for (IReportAction* action : info->Actions) {
            if (!action)
                continue;
            auto* child = new QTreeWidgetItem(node);
            child->setText(0, action->Caption());
            child->setIcon(0, Image(action->ImageIndex()));
            child->setForeground(0, QColor(Qt::blue));
            // The QPointer turns null once the action object is deleted; the plain interface
            // pointer stored beside it cannot tell.
            child->setData(0, NodeActionRole, QVariant::fromValue(QPointer<QAction>(action->ActionObject())));
            child->setData(0, NodeReportActionRole, QVariant::fromValue(static_cast<void*>(action)));
        }
        node->setExpanded(true);
        if (kind == QvMsgOperationHint) {
            m_operationHints.append(info->Text);
            hintLines += QStringLiteral("\n%1.%2").arg(m_operationHints.size()).arg(info->Text);
        } else {
            anyMessage = true;
        }
    }
    const int page = InfoPages->indexOf(TabSheet3);
    // Read before the tab is hidden, because hiding the current tab makes the tab widget choose
    // another. Operation hints alone do not bring the tab up; they have their own panel.
    const bool wasActive = InfoPages->currentIndex() == page;
    InfoPages->setTabVisible(page, anyMessage);
    if (!anyMessage && wasActive)
        InfoPages->setCurrentIndex(0);

    int errors = 0, doubts = 0, hints = 0;
    // These totals belong to the current report and stay 0 without one, while counts covers the
    // whole message list. The loop also renews the hint of each report's show command: 2 errors
    // and 1 hint give the name followed by "〔错误2个；提示1个；〕", with zero counts left out.
    if (TQvReportData* report = GetCurrentReport()) {
        errors = report->ErrorCount;
        doubts = report->DoubtCount;
        hints = report->HintCount;
        if (m_decl && m_decl->ReportDataList) {
            for (TQvReportData* data : *m_decl->ReportDataList) {
                IReportAction* show = ReportShowAction(data);
                if (!show)
                    continue;
                QString parts;
                if (data->ErrorCount)
                    parts += QStringLiteral("错误%1个；").arg(data->ErrorCount);
                if (data->DoubtCount)
                    parts += QStringLiteral("疑点%1个；").arg(data->DoubtCount);
                if (data->HintCount)
                    parts += QStringLiteral("提示%1个；").arg(data->HintCount);
                show->SetHint(parts.isEmpty() ? data->Name : data->Name + QStringLiteral("〔") + parts + QStringLiteral("〕"));
            }
        }
    }
    for (int i = 3; i >= 0; --i) {
        QTreeWidgetItem* root = m_roots[i];
        // The caption pattern is kept in the root's user data, because the visible text is
        // overwritten with the filled-in count on each refresh.
        const QString text = root->data(0, Qt::UserRole).toString();
        root->setText(0, text.contains(QStringLiteral("%1")) ? text.arg(root->childCount()) : text);
        root->setExpanded(root->data(0, NodeExpandedRole).toBool());
    }
    InfoPages->setTabText(page, QStringLiteral("检测结果（本表/全部）：错误（%1/%2）┆疑点（%3/%4）┆提示（%5/%6）")
                                    .arg(errors)
                                    .arg(counts[0])
                                    .arg(doubts)
                                    .arg(counts[1])
                                    .arg(hints)
                                    .arg(counts[2]));

    // Restarting the timer along with the counter gives the first hint its full 15 ticks.
    if (!m_operationHints.isEmpty()) {
        ShowTimer->stop();
        ShowTimer->start();
        m_hintCounter = 0;
    }
    // A refresh may arrive in mid-blink, so blinking is ended and the panel's normal look
    // restored.
    m_blinkTimer->stop();
    m_blinkOn = false;
    rzHintPanel->setStyleSheet(QStringLiteral("QLabel { color: maroon; background: palette(tooltip-base); padding: 3px; }"));
    rzHintPanel->setVisible(!m_operationHints.isEmpty());
    if (!m_operationHints.isEmpty()) {
        rzHintPanel->setToolTip(QStringLiteral("共有%1条操作提示信息：").arg(m_operationHints.size()) + hintLines);
        rzHintPanel->setText(QStringLiteral("操作提示（%1/%2）：").arg(1).arg(m_operationHints.size()) + m_operationHints[0]);
    }
    UpdateExpanelCaption();
}

// Moves to the next operation hint every 15 ticks and wraps round: with 3 hints, tick 15 shows the
// second, tick 30 the third and tick 45 the first again. The blinking started at a change ends two
// ticks later; a single hint does not blink.
void TfrmSingleDeclare::HintTick()
{
    if (m_operationHints.isEmpty())
        return;
    ++m_hintCounter;
    if (m_hintCounter % 15 == 2)
        m_blinkTimer->stop();
    if (m_hintCounter % 15 == 0) {
        const int count = int(m_operationHints.size());
        const int n = (m_hintCounter / 15) % count;
        rzHintPanel->setText(QStringLiteral("操作提示（%1/%2）：").arg(n + 1).arg(count) + m_operationHints[n]);
        if (count > 1)
            m_blinkTimer->start(300);
    }
}

// Just the action nodes below a message carry these two roles; a click on a message or a root
// yields null for both.
void TfrmSingleDeclare::MessageNodeClicked(QTreeWidgetItem* node)
{
    // The command may refill this very tree: it runs once the click is over.
    PostActionRun(node->data(0, NodeActionRole).value<QPointer<QAction>>(),
                  static_cast<IReportAction*>(node->data(0, NodeReportActionRole).value<void*>()));
}

// An empty text means the cell has no help: its tab is hidden and, if it was in front, the report
// notes take its place.
void TfrmSingleDeclare::ShowCellInfo(const QString& html)
{
    const int page = InfoPages->indexOf(TabSheet1);
    // Showing a tab lays the pages out again and repaints them: only a change of it does.
    const bool shown = InfoPages->isTabVisible(page);
    if (!html.isEmpty()) {
        if (!shown)
            InfoPages->setTabVisible(page, true);
        wbCellInfo->LoadPage(ComposeHelpPage(html, html.contains(QStringLiteral("辅助信息"))));
    } else {
        if (shown)
            InfoPages->setTabVisible(page, false);
        if (InfoPages->currentIndex() < 0 || InfoPages->currentIndex() == page)
            InfoPages->setCurrentIndex(InfoPages->indexOf(TabSheet2));
    }
    UpdateExpanelCaption();
}

// Falls back to the general help command when the cell help tab is hidden, that is, when
// ShowCellInfo last got an empty text.
void TfrmSingleDeclare::ShowCurrentCellHelp()
{
    const int page = InfoPages->indexOf(TabSheet1);
    if (!InfoPages->isTabVisible(page)) {
        actHelp->trigger();
        return;
    }
    SetInfoBar(true);
    InfoPages->setCurrentIndex(page);
}

void TfrmSingleDeclare::ShowReportNotes(const QString& html) { WBReportDoc->LoadPage(ComposeHelpPage(html, true)); }

// Joins the captions of the visible tabs on the expand button, so it has to run after any change
// of a tab's text or visibility.
void TfrmSingleDeclare::UpdateExpanelCaption()
{
    QStringList captions;
    for (int i = 0; i < InfoPages->count(); ++i) {
        if (InfoPages->isTabVisible(i))
            captions.append(InfoPages->tabText(i));
    }
    tbxExpanel->setText(QStringLiteral("▼　") + captions.join(QStringLiteral("　┃　")) + QStringLiteral("　▼"));
}
