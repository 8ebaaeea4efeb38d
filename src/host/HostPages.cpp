/*
 * Hosts windows as tab pages and draws and sizes their tabs. A sheet takes a form in with Host and
 * gives it back with Release. A change of the current tab drives two slots: the bar moves its
 * close button, and the page control looks for a replacement when the page just left has been
 * hidden. A click on the close button only travels up as CloseRequested; closing the page is left
 * to whoever listens.
 */
#include "HostPages.h"

#include "exImageList.h"

#include <QMenu>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor PageColor(247, 246, 245);
}

TQvTabSheet::TQvTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without this the palette's window colour would not be painted on a child widget.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, PageColor);
    setPalette(palette);
}

void TQvTabSheet::Host(QWidget* form)
{
    m_form = form;
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, PageColor);
    form->setPalette(palette);
    // Qt::Widget drops the window flags, so a form that was a top-level window becomes a plain
    // child.
    form->setParent(this, Qt::Widget);
    layout()->addWidget(form);
}

// Nothing is deleted: the form lives on without a parent. m_form is already null if the form was
// destroyed in the meantime.
void TQvTabSheet::Release()
{
    if (m_form) {
        layout()->removeWidget(m_form);
        m_form->setParent(nullptr);
    }
    m_form = nullptr;
}

TQvTabBar::TQvTabBar(QWidget* parent) : QTabBar(parent)
{
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setIconSize(QSize(16, 16));
    connect(this, &QTabBar::currentChanged, this, &TQvTabBar::PlaceCloseButton);
}

void TQvTabBar::SetTabWidth(int width)
{
    if (width == m_tabWidth)
        return;
    m_tabWidth = width;
    // A new size hint takes effect when the tabs are laid out again.
    setIconSize(iconSize());
}

void TQvTabBar::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    const int current = currentIndex();
    // The active tab is drawn last so that its shape lies over its neighbours.
    QList<int> order;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && i != current)
            order << i;
    if (current >= 0 && isTabVisible(current))
        order << current;
    for (int i : order) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // For a tab 24 high the icon starts 6 from the left and 4 + 1 = 5 from the top.
        const QRect tab = tabRect(i).adjusted(6, 0, -4, 0);
        const int iconTop = tab.top() + (tab.height() - 16) / 2 + 1;
        tabIcon(i).paint(&painter, QRect(tab.left(), iconTop, 16, 16), Qt::AlignCenter,
                         isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
        // The caption starts 22 after the icon's left edge: 16 of icon and 6 of gap. The active
        // tab gives up 16 more at the right for its close button, except tab 0, which has none.
        QRect text = tab.adjusted(18 + 4, 0, 0, 0);
        if (i == current && i > 0)
            text.setRight(text.right() - 16);
        painter.setPen(palette().color(isTabEnabled(i) ? QPalette::WindowText : QPalette::PlaceholderText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(tabText(i), Qt::ElideRight, text.width()));
    }
}

QSize TQvTabBar::tabSizeHint(int index) const
{
    return QSize(m_tabWidth, TQvPageControl::TabHeight);
}

// Equal to the normal hint, so crowded tabs keep their width and the bar scrolls instead.
QSize TQvTabBar::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void TQvTabBar::PlaceCloseButton(int index)
{
    // The close button lives on the active tab only, and never on the taxpayer manager's.
    if (m_closeButton) {
        // The button is looked up by pointer, as the tab holding it may have another index by now.
        for (int i = 0; i < count(); ++i)
            if (tabButton(i, QTabBar::RightSide) == m_closeButton)
                setTabButton(i, QTabBar::RightSide, nullptr);
        // Deleted later because this can run from within the button's own click.
        m_closeButton->deleteLater();
        m_closeButton = nullptr;
    }
    // -1 means that no tab is left.
    if (index <= 0)
        return;
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(LoadResourceIcon(QStringLiteral("X1000")));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(16, 16);
    button->setToolTip(QStringLiteral("关闭申报选项卡"));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, &TQvTabBar::CloseRequested);
    setTabButton(index, QTabBar::RightSide, button);
    m_closeButton = button;
}

TQvPageControl::TQvPageControl(QWidget* parent) : QTabWidget(parent), m_bar(new TQvTabBar(this))
{
    setTabBar(m_bar);
    setDocumentMode(true);
    connect(m_bar, &TQvTabBar::CloseRequested, this, &TQvPageControl::CloseRequested);

    // The drop-down list of every visible tab.
    auto* menuButton = new QToolButton(this);
    menuButton->setAutoRaise(true);
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setToolTip(QStringLiteral("选项卡列表"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    menuButton->setMenu(menu);
    // Filled afresh at each opening, so the indexes captured by the actions match the tabs as they
    // stand then.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            QAction* action = menu->addAction(tabIcon(i), tabText(i));
            action->setCheckable(true);
            action->setChecked(i == currentIndex());
            connect(action, &QAction::triggered, this, [this, i] { setCurrentIndex(i); });
        }
    });
    setCornerWidget(menuButton, Qt::TopRightCorner);
    connect(this, &QTabWidget::currentChanged, this, &TQvPageControl::FollowHiddenPage);
}

void TQvPageControl::FollowHiddenPage(int index)
{
    // When the active page's tab is hidden (its window hid itself), the nearest visible tab
    // before it becomes active, continuing from the last page after the first.
    const int hidden = m_lastPage ? indexOf(m_lastPage) : -1;
    // Recorded before the early return, so the nested call made by setCurrentIndex below also
    // updates it.
    m_lastPage = widget(index);
    if (m_following || hidden < 0 || hidden == index || isTabVisible(hidden))
        return;
    for (int step = 1; step < count(); ++step) {
        // With 5 tabs and page 1 hidden the order tried is 0, 4, 3, 2; adding count() keeps the
        // remainder from going negative.
        const int candidate = (hidden - step + count()) % count();
        if (isTabVisible(candidate)) {
            if (candidate != index) {
                // setCurrentIndex emits currentChanged and so enters this method again; the flag
                // ends that inner call early.
                m_following = true;
                setCurrentIndex(candidate);
                m_following = false;
            }
            return;
        }
    }
}

TQvTabSheet* TQvPageControl::Sheet(int index) const
{
    // Null for an index out of range or a page that is not a sheet.
    return qobject_cast<TQvTabSheet*>(widget(index));
}

TQvTabSheet* TQvPageControl::ActiveSheet() const { return Sheet(currentIndex()); }

int TQvPageControl::TabWidthFor(int pageCount, int clientWidth)
{
    if (pageCount <= 1)
        return 150;
    // In 1000 pixels, 8 pages get 980 / 8 - 6 = 116 each; 5 pages would get 190 and are held to
    // 180, 20 pages would get 43 and are raised to 80.
    return qBound(80, (clientWidth - 20) / pageCount - 6, 180);
}

void TQvPageControl::UpdateTabWidth(int clientWidth)
{
    // count() includes hidden tabs, so they narrow the visible ones too.
    m_bar->SetTabWidth(TabWidthFor(count(), clientWidth));
}
