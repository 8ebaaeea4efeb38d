/*
 * Shows notes as rows of a tree and lets the providers that own them paint, measure and answer
 * clicks. A row holds only the address of its note, so a note must outlive its row. The delegate
 * asks the note's provider first and falls back to a plain icon and text line. Adding, removing or
 * updating a note ends in Refit, which passes the new height to a callback. On destruction the
 * rows and the delegate go before the providers are notified.
 */
#include "QvNotes.h"

#include "QvModules.h"
#include "exImageList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// An invalid index, such as the one for empty space below the rows, has no data and gives null, so
// callers test the result.
TNoteItem* NoteOf(const QModelIndex& index)
{
    return reinterpret_cast<TNoteItem*>(index.data(Qt::UserRole).value<quintptr>());
}

}  // namespace

// Paints the notes, follows the mouse for the hot link and delivers clicks to the providers.
class TNotesView : public QStyledItemDelegate {
public:
    TNotesView(QTreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree), m_icon(LoadResourceIcon(QStringLiteral("XNOTE")))
    {
        tree->setItemDelegate(this);
        // Without tracking, moves would arrive only while a button is held and no link would light
        // up on hover.
        tree->setMouseTracking(true);
        tree->viewport()->installEventFilter(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TNoteItem* note = NoteOf(index);
        if (!note)
            return;
        // A non-zero result means the provider has drawn the whole row; zero leaves it to the
        // default drawing below.
        if (note->Provider && note->Provider->PaintNote(painter, option.rect, note) != 0)
            return;
        painter->save();
        painter->fillRect(option.rect, m_tree->palette().base());
        QFont font = m_tree->font();
        QColor color = m_tree->palette().color(QPalette::Text);
        if (note->Link && index == m_hot) {
            font.setUnderline(true);
            color = QColor(0, 0, 255);
        }
        const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
        const QRect rect = option.rect.adjusted(margin, 0, -margin, 0);
        const QIcon icon = note->Icon.isNull() ? m_icon : note->Icon;
        // The 16-pixel icon is centred in the row: a height of 20 leaves 2 pixels above it. The
        // text starts 20 pixels in, which leaves a gap of 4 after the icon.
        icon.paint(painter, QRect(rect.left(), rect.top() + (rect.height() - 16) / 2, 16, 16));
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note->Text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        TNoteItem* note = NoteOf(index);
        if (!note)
            return QSize(0, TQvNotes::DefaultNoteHeight);
        // A width of 0, from the provider or for lack of one, means measure the text and add the
        // 20 pixels that the icon takes.
        int width = note->Provider ? note->Provider->GetNoteWidth(note) : 0;
        if (width == 0 && !note->Text.isEmpty())
            width = QFontMetrics(m_tree->font()).horizontalAdvance(note->Text) + 20;
        return QSize(width, note->Height != 0 ? note->Height : TQvNotes::DefaultNoteHeight);
    }

    // The cursor and the hot note follow the mouse again (after a note changed).
    void UpdateHot()
    {
        // The pointer's real position is read because a changed row can slide under a mouse that
        // has not moved, and then no move event comes.
        const QPoint position = m_tree->viewport()->mapFromGlobal(QCursor::pos());
        SetHot(m_tree->viewport()->rect().contains(position) ? m_tree->indexAt(position) : QModelIndex());
    }

    void Forget(TNoteItem* note)
    {
        if (m_hot.isValid() && NoteOf(m_hot) == note)
            m_hot = QPersistentModelIndex();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            SetHot(m_tree->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
            SetHot(QModelIndex());
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const QModelIndex index = m_tree->indexAt(mouse->position().toPoint());
            TNoteItem* note = NoteOf(index);
            // The provider handles the click; a result of 0 asks for a repaint. The note is not
            // touched after the call.
            if (note && note->Link && note->Provider && note->Provider->Click(note) == 0)
                m_tree->viewport()->update();
            break;
        }
        default:
            break;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    void SetHot(const QModelIndex& index)
    {
        // Moves within one row end here, so the view repaints only when the hot row changes.
        if (QModelIndex(m_hot) == index)
            return;
        m_hot = index;
        TNoteItem* note = NoteOf(index);
        m_tree->viewport()->setCursor(note && note->Link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_tree->viewport()->update();
    }

    QTreeWidget* m_tree;
    QIcon m_icon;
    QPersistentModelIndex m_hot;
};

TQvNotes::TQvNotes(IQvFramer* framer, QTreeWidget* tree, const QString& programFolder)
    : m_framer(framer), m_tree(tree), m_view(new TNotesView(tree))
{
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setUniformRowHeights(false);
    tree->setIndentation(0);
    // With no folder the list works but loads no modules. The view is already in place at this
    // point, so a module can call back into this object while it registers.
    if (programFolder.isEmpty())
        return;
    // Each library that offers notes registers its provider and stays loaded for the run.
    for (const TQvFoundModule& module : ScanFolderForExport(programFolder, "QvlGetNotes"))
        reinterpret_cast<TQvlGetNotes>(module.Export)(this);
}

TQvNotes::~TQvNotes()
{
    // The providers free their notes with themselves: the tree lets go of them first.
    if (m_tree) {
        // Clearing drops the rows, not the notes they point to. The filter and the delegate are
        // detached before the view is deleted, so the tree keeps no pointer to it.
        m_tree->clear();
        m_tree->viewport()->removeEventFilter(m_view);
        m_tree->setItemDelegate(nullptr);
        delete m_view;
    }
    // The member list is emptied first, so the loop runs over a copy of its own whatever a
    // provider does while it is notified.
    const QList<IQvNoteProvider*> providers = std::exchange(m_providers, {});
    for (IQvNoteProvider* provider : providers)
        provider->Notify(2);
}

void* TQvNotes::FindInterface(const QUuid& iid)
{
    // The cast comes before the conversion to void*, because the caller reads the pointer as
    // IQvNotes and that base may lie at another address than the object.
    if (iid == IQvNotes::IID)
        return static_cast<IQvNotes*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

std::int32_t TQvNotes::GetCount() { return m_tree ? m_tree->topLevelItemCount() : 0; }

TNoteItem* TQvNotes::NoteAt(int index) const
{
    QTreeWidgetItem* item = m_tree ? m_tree->topLevelItem(index) : nullptr;
    return item ? reinterpret_cast<TNoteItem*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Finds the row by comparing note addresses from the top; a null or unknown note gives null.
QTreeWidgetItem* TQvNotes::ItemOf(TNoteItem* note) const
{
    for (int i = 0; note && m_tree && i < m_tree->topLevelItemCount(); ++i)
        if (NoteAt(i) == note)
            return m_tree->topLevelItem(i);
    return nullptr;
}

// Gives the row of the new note, or -1 when there is no note or no tree.
std::int32_t TQvNotes::AddNote(TNoteItem* note)
{
    if (!note || !m_tree)
        return -1;
    auto* item = new QTreeWidgetItem(m_tree);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(note)));
    Refit();
    return m_tree->indexOfTopLevelItem(item);
}

std::int32_t TQvNotes::RemoveNote(TNoteItem* note)
{
    QTreeWidgetItem* item = ItemOf(note);
    if (!item)
        return 1;
    // The hot row is forgotten while its index can still be matched to the note, before the row is
    // deleted.
    m_view->Forget(note);
    delete item;
    Refit();
    return 0;
}

// The counter kept in the role after the note's address only has to differ each time: an item
// ignores data equal to what it holds, and the tree would then not hear of a change. An unknown
// note gives 1.
std::int32_t TQvNotes::UpdateNote(TNoteItem* note)
{
    QTreeWidgetItem* item = ItemOf(note);
    if (!item)
        return 1;
    // A new height or text: the tree measures the line again.
    item->setData(0, Qt::UserRole + 1, item->data(0, Qt::UserRole + 1).toInt() + 1);
    m_tree->viewport()->update();
    m_view->UpdateHot();
    Refit();
    return 0;
}

// A null or already registered provider is refused with 1, so each is notified once at the end.
std::int32_t TQvNotes::RegisterProvider(IQvNoteProvider* provider)
{
    if (!provider || m_providers.contains(provider))
        return 1;
    m_providers.append(provider);
    return 0;
}

// Only the first FittedNotes rows count. Starting from 2, two counted notes of heights 30 and 40
// give 72; a height of 0 stands for the default.
int TQvNotes::FittedHeight() const
{
    int height = 2;
    for (int i = 0; i < FittedNotes && m_tree && i < m_tree->topLevelItemCount(); ++i) {
        TNoteItem* note = NoteAt(i);
        height += note && note->Height != 0 ? note->Height : DefaultNoteHeight;
    }
    return height;
}

void TQvNotes::Refit()
{
    // Until a callback is set, changes to the notes resize nothing.
    if (m_refit)
        m_refit(FittedHeight());
}
