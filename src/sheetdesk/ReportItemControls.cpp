/*
 * Keeps menu, toolbar and group-bar items in step with a bound action and passes their clicks on
 * to it. BindTo drops the former link, stores the new action and calls ActionChanged, which copies
 * the action's state to the item. After that an ordinary action refreshes the item through its
 * changed signal, while a report action calls the setters of the link. Clicks go the other way,
 * through RunAction to PostActionRun.
 */
#include "ReportItemControls.h"

#include "exImageList.h"

#include <QLayout>
#include <QMenu>
#include <QPainter>

// Letter F with the short caption "Sales" gives "&F.Sales"; without a letter the text stands
// alone. When both captions are empty, only the letter part is left.
QString MenuCaption(QChar menuChar, const QString& shortCaption, const QString& caption)
{
    QString result;
    if (!menuChar.isNull() && menuChar != QChar(u'\0'))
        result = QStringLiteral("&") + menuChar + u'.';
    return result + (shortCaption.isEmpty() ? caption : shortCaption);
}

// The report is held as a bare pointer and relies on the action's lifetime, so action must be the
// object that belongs to report.
void PostActionRun(QAction* action, IReportAction* report)
{
    if (!action)
        return;
    // Queued on the action itself: when the action is freed first, Qt drops the call.
    QMetaObject::invokeMethod(
        action,
        [action, report] {
            if (report)
                report->Execute();
            else
                action->trigger();
        },
        Qt::QueuedConnection);
}

namespace {

// The key follows the hint without a blank, as in "Print(Ctrl+P)".
QString HintWithShortcut(const QString& hint, const QKeySequence& shortcut)
{
    if (shortcut.isEmpty())
        return hint;
    return hint + u'(' + shortcut.toString(QKeySequence::NativeText) + u')';
}

// An index such as -1, or an image list that is gone, gives an empty icon, which clears the item's
// image.
QIcon IconOf(TexImageList* images, int index)
{
    return images && index >= 0 && index < images->Count() ? images->Icon(index) : QIcon();
}

}  // namespace

// --- binding -----------------------------------------------------------------------------------

TReportLinkBase::~TReportLinkBase()
{
    // Derived destructors unbind; this only drops the connection.
    QObject::disconnect(m_changed);
}

void TReportLinkBase::Unbind()
{
    QObject::disconnect(m_changed);
    // Must come before m_action is cleared, since BoundReportAction answers null without it. For
    // the same reason an action that was already freed is not asked to remove the link.
    if (IReportAction* old = BoundReportAction())
        old->RemoveLink(this);
    m_action = nullptr;
    m_report = nullptr;
}

// Binding the same ordinary action again only refreshes, so no second connection is made. If the
// action is now bound as a report action, it is bound afresh as a plain one. Null leaves the item
// unbound but still showing its last state.
void TReportLinkBase::BindTo(QAction* action)
{
    if (m_action == action && action && !m_report) {
        ActionChanged();
        return;
    }
    Unbind();
    m_action = action;
    if (!action)
        return;
    // The link is no QObject, so the action itself is the context of the connection. It ends with
    // the action; when the link goes first, Unbind or the destructor has to end it.
    m_changed = QObject::connect(action, &QAction::changed, action, [this] { ActionChanged(); });
    ActionChanged();
}

void TReportLinkBase::BindTo(IReportAction* report)
{
    if (report && BoundReportAction() == report) {
        ActionChanged();
        return;
    }
    Unbind();
    if (!report)
        return;
    // Both fields must be set before ActionChanged, which would otherwise take the item for
    // unbound or for one with an ordinary action. No changed signal is connected here, as later
    // changes arrive through the link.
    m_action = report->ActionObject();
    m_report = report;
    report->AddLink(this);
    ActionChanged();
}

void TReportLinkBase::RunAction() { PostActionRun(m_action, BoundReportAction()); }

// --- menu and toolbar items ------------------------------------------------------------------

TReportActionItem::TReportActionItem(TReportItemKind kind, TexImageList* images, QObject* parent)
    : QAction(parent), m_kind(kind), m_images(images)
{
    // Qt has already toggled a checkable item when triggered arrives, while the command is still
    // waiting in the event loop. The mark therefore goes back to the action's present state, and a
    // change made by the command reaches the item later as a normal update.
    connect(this, &QAction::triggered, this, [this] {
        RunAction();
        // The action decides the check mark, not the click.
        if (QAction* action = BoundAction()) {
            if (IReportAction* report = BoundReportAction())
                QAction::setChecked(report->Checked());
            else
                QAction::setChecked(action->isChecked());
        }
    });
}

TReportActionItem::~TReportActionItem()
{
    Unbind();
    // The menu's parent may have deleted it already; the guarded pointer is then null and the
    // delete does nothing.
    delete m_menu;
}

// The parent counts only when a menu is made; later calls return the same menu. If that menu was
// deleted from outside, the next call makes a new one.
QMenu* TReportActionItem::ChildMenu(QWidget* parent)
{
    if (!m_menu) {
        m_menu = new QMenu(parent);
        setMenu(m_menu);
    }
    return m_menu;
}

void TReportActionItem::SetIndent(int blanks)
{
    m_indent = blanks;
    ShowText();
}

void TReportActionItem::ShowCaption(const QString& caption)
{
    m_caption = caption;
    ShowText();
}

// With indent 2, caption "&A.Sales" and key Ctrl+P, the text is two wide blanks, "&A.Sales", a tab
// and "Ctrl+P". The icon text, which tool buttons show, gets the caption alone.
void TReportActionItem::ShowText()
{
    QString shown = QString(m_indent, QChar(0x3000)) + m_caption;
    // A menu draws what follows a tab as the item's key.
    if (m_kind == TReportItemKind::Menu && !m_shortcut.isEmpty())
        shown += u'\t' + m_shortcut.toString(QKeySequence::NativeText);
    setText(shown);
    setIconText(m_caption);
}

void TReportActionItem::ActionChanged()
{
    QAction* action = BoundAction();
    if (!action)
        return;
    IReportAction* report = BoundReportAction();
    // Read before any ShowCaption call, because ShowText appends the key to the caption.
    if (m_kind == TReportItemKind::Menu)
        m_shortcut = report ? report->ShortCut() : action->shortcut();
    if (!report) {
        ShowCaption(action->text());
        setIcon(action->icon());
        setToolTip(action->toolTip());
        setStatusTip(action->statusTip());
        QAction::setEnabled(action->isEnabled());
        QAction::setVisible(action->isVisible());
        // Comes before the check state, since a mark shows only on a checkable action.
        setCheckable(action->isCheckable());
        QAction::setChecked(action->isChecked());
        return;
    }
    // For letter F, short caption "Sales" and caption "Sales report", the menu bar shows
    // "&F.Sales", both menu kinds "&F.Sales report" and both button kinds "Sales". Menu and
    // SubMenu pass the full caption in different places with the same outcome.
    switch (m_kind) {
    case TReportItemKind::MainMenu:
        ShowCaption(MenuCaption(report->MenuChar(), report->ShortCaption(), QString()));
        break;
    case TReportItemKind::Menu:
        ShowCaption(MenuCaption(report->MenuChar(), QString(), report->Caption()));
        break;
    case TReportItemKind::SubMenu:
        ShowCaption(MenuCaption(report->MenuChar(), report->Caption(), QString()));
        break;
    case TReportItemKind::Button:
    case TReportItemKind::BtnSub:
        ShowCaption(report->ShortCaption());
        break;
    }
    const QString hint = HintWithShortcut(report->Hint(), report->ShortCut());
    setToolTip(hint);
    setStatusTip(hint);
    setIcon(IconOf(m_images, report->ImageIndex()));
    QAction::setEnabled(report->Enabled());
    QAction::setVisible(report->Visible());
    SetChecked(report->Checked());
}

// An item that is checked stays checkable even when value is false, so its mark is not lost.
void TReportActionItem::SetAutoCheck(bool value) { setCheckable(value || isChecked()); }

// Checking makes the item checkable, and unchecking leaves that as it is. Bold is shared with
// SetDefault, so the later of the two calls decides it.
void TReportActionItem::SetChecked(bool value)
{
    if (value)
        setCheckable(true);
    QAction::setChecked(value);
    QFont f = font();
    if (f.bold() == value && f.underline() == value)
        return;
    f.setBold(value);
    setFont(f);
}

// A default button is only bold; the menu kinds are underlined as well.
void TReportActionItem::SetDefault(bool value)
{
    QFont f = font();
    if (f.bold() == value && f.underline() == value)
        return;
    f.setBold(value);
    if (m_kind != TReportItemKind::Button && m_kind != TReportItemKind::BtnSub)
        f.setUnderline(value);
    setFont(f);
}

void TReportActionItem::SetEnabled(bool value) { QAction::setEnabled(value); }

void TReportActionItem::SetHint(const QString& value)
{
    setToolTip(value);
    setStatusTip(value);
}

void TReportActionItem::SetImageIndex(std::int32_t value) { setIcon(IconOf(m_images, value)); }

void TReportActionItem::SetShortCut(const QKeySequence& value)
{
    if (m_kind != TReportItemKind::Menu)
        return;
    m_shortcut = value;
    ShowText();
}

void TReportActionItem::SetVisible(bool value) { QAction::setVisible(value); }

// Has to choose the same form per kind as ActionChanged, or a caption would change its look
// between binding and a later update.
void TReportActionItem::SetReportCaption(QChar menuChar, const QString& shortCaption, const QString& caption)
{
    switch (m_kind) {
    case TReportItemKind::Button:
    case TReportItemKind::BtnSub:
        ShowCaption(shortCaption);
        break;
    case TReportItemKind::Menu:
    case TReportItemKind::SubMenu:
        ShowCaption(MenuCaption(menuChar, QString(), caption));
        break;
    case TReportItemKind::MainMenu:
        ShowCaption(MenuCaption(menuChar, shortCaption, QString()));
        break;
    }
}

// --- group-bar entries -----------------------------------------------------------------------

TGroupBarItem::TGroupBarItem(TexImageList* images, QWidget* parent) : TElidedButton<QToolButton>(parent), m_images(images)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { RunAction(); });
    // Matches m_used, which starts as false: the entry stays hidden until SetUsed(true).
    QToolButton::setVisible(false);
}

TGroupBarItem::~TGroupBarItem() { Unbind(); }

// Level 0 pads by 4 pixels and level 2 by 36. The test for an empty style sheet lets the first
// call with level 0 through, although the level equals the initial value.
void TGroupBarItem::SetIndentation(int level)
{
    // A style sheet of its own polishes the entry again: only a new indentation sets one.
    if (level == m_indentation && !styleSheet().isEmpty())
        return;
    m_indentation = level;
    setStyleSheet(QStringLiteral("QToolButton { padding-left: %1px; }").arg(4 + 16 * level));
}

void TGroupBarItem::MakeSeparator()
{
    // Comes first, so that a later change of the former action cannot turn the separator back into
    // an entry.
    Unbind();
    setIcon(QIcon());
    SetCaptionText(QString());
    SetHintText(QString());
    QToolButton::setEnabled(false);
    SetSeparator(true);
    // The former action may have hidden the entry; a separator's visibility depends on m_used
    // alone.
    m_actionVisible = true;
    QToolButton::setVisible(m_used);
}

void TGroupBarItem::SetSeparator(bool separator)
{
    if (m_separator == separator)
        return;
    m_separator = separator;
    // Entries read from the left at their own width; a separator line runs across the group.
    if (QWidget* body = parentWidget(); body && body->layout())
        body->layout()->setAlignment(this, separator ? Qt::Alignment() : Qt::AlignLeft);
    setCursor(separator ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Both size hints depend on m_separator, so the layout has to ask for them again.
    updateGeometry();
    update();
}

QSize TGroupBarItem::sizeHint() const
{
    return m_separator ? QSize(1, 9) : TElidedButton<QToolButton>::sizeHint();
}

QSize TGroupBarItem::minimumSizeHint() const
{
    return m_separator ? QSize(1, 9) : TElidedButton<QToolButton>::minimumSizeHint();
}

void TGroupBarItem::paintEvent(QPaintEvent* event)
{
    if (!m_separator) {
        TElidedButton<QToolButton>::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    const int y = height() / 2;
    // Starts where the padding of an entry at the same level ends. At level 1 in an entry 200 wide
    // and 9 high, the line runs from 20 to 195 at height 4.
    painter.drawLine(4 + 16 * m_indentation, y, width() - 5, y);
}

// An entry shows only when it is used and its action is visible. Giving it up also unbinds it, so
// a waiting entry gets no more updates; its old caption stays until the next binding.
void TGroupBarItem::SetUsed(bool used)
{
    m_used = used;
    if (!used)
        Unbind();
    QToolButton::setVisible(m_used && m_actionVisible);
}

void TGroupBarItem::ActionChanged()
{
    QAction* action = BoundAction();
    if (!action)
        return;
    // Binding turns a former separator back into a button, so one entry can be reused in either
    // role.
    SetSeparator(false);
    QToolButton::setEnabled(true);
    if (IReportAction* report = BoundReportAction()) {
        SetCaptionText(report->Caption());
        SetHintText(report->Hint());
        setIcon(IconOf(m_images, report->ImageIndex()));
        QToolButton::setEnabled(report->Enabled());
        SetVisible(report->Visible());
        SetChecked(report->Checked());
    } else {
        SetCaptionText(action->text());
        SetHintText(action->toolTip());
        setIcon(action->icon());
        QToolButton::setEnabled(action->isEnabled());
        SetVisible(action->isVisible());
    }
}

void TGroupBarItem::SetCaption(const QString& value) { SetCaptionText(value); }

// A group-bar entry has no check box: bold and underline together stand for the mark. The font is
// set only when one of them differs.
void TGroupBarItem::SetChecked(bool value)
{
    QFont f = font();
    if (f.bold() == value && f.underline() == value)
        return;
    f.setBold(value);
    f.setUnderline(value);
    setFont(f);
}

void TGroupBarItem::SetEnabled(bool value) { QToolButton::setEnabled(value); }

void TGroupBarItem::SetHint(const QString& value) { SetHintText(value); }

void TGroupBarItem::SetImageIndex(std::int32_t value) { setIcon(IconOf(m_images, value)); }

// The action's wish is kept even while the entry is unused, so that a later SetUsed(true) can
// apply it.
void TGroupBarItem::SetVisible(bool value)
{
    m_actionVisible = value;
    QToolButton::setVisible(m_used && value);
}

void TGroupBarItem::SetReportCaption(QChar, const QString&, const QString& caption) { SetCaptionText(caption); }
