/*
 * Builds an accordion in a scroll area: each group is a heading button over a body of entries, and
 * the entries are made on demand and kept. A heading click travels as HeadingClicked to the bar,
 * where OpenGroup sets the open state of every live group, so one opens and the rest close. The
 * bar holds its groups through guarded pointers, so a group deleted elsewhere drops out of the
 * count and the indexes.
 */
#include "ReportGroupBar.h"

#include "ReportItemControls.h"

#include <QVBoxLayout>

TGroupBarGroup::TGroupBarGroup(TexImageList* images, QWidget* parent) : QWidget(parent), m_images(images)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    m_heading = new TElidedButton<QPushButton>(this);
    m_heading->setFocusPolicy(Qt::TabFocus);
    m_heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_heading->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; font-weight: bold; padding: 4px; border: 1px solid palette(mid);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(button), stop:1 palette(dark)); }"));
    connect(m_heading, &QPushButton::clicked, this, [this] { emit HeadingClicked(this); });
    layout->addWidget(m_heading);
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 2, 0, 2);
    m_bodyLayout->setSpacing(0);
    layout->addWidget(m_body);
    // Must match m_open, which starts as false.
    m_body->setVisible(false);
}

void TGroupBarGroup::SetCaption(const QString& caption, const QString& hint, const QIcon& icon)
{
    m_heading->SetCaptionText(caption);
    m_heading->SetHintText(hint);
    m_heading->setIcon(icon);
}

QString TGroupBarGroup::Caption() const { return m_heading->text(); }

void TGroupBarGroup::SetOpen(bool open)
{
    m_open = open;
    m_body->setVisible(open);
}

// Fills the whole gap up to index: index 5 in a group of two entries makes four more. New entries
// start hidden and unbound. The index must not be negative.
TGroupBarItem* TGroupBarGroup::ItemAt(int index)
{
    while (m_items.size() <= index) {
        auto* item = new TGroupBarItem(m_images, m_body);
        // Report names read from the left like a list; a tool button would centre them.
        m_bodyLayout->addWidget(item, 0, Qt::AlignLeft);
        m_items.append(item);
    }
    return m_items[index];
}

TReportGroupBar::TReportGroupBar(TexImageList* images, QWidget* parent) : QScrollArea(parent), m_images(images)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(this);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last and takes the spare height, which keeps the groups packed at the top.
    m_layout->addStretch(1);
    setWidget(m_content);
}

QList<QPointer<TGroupBarGroup>> TReportGroupBar::Live() const
{
    QList<QPointer<TGroupBarGroup>> live;
    for (const QPointer<TGroupBarGroup>& g : m_groups) {
        if (g)
            live.append(g);
    }
    return live;
}

TGroupBarGroup* TReportGroupBar::AddGroup()
{
    // Drops the pointers of deleted groups, so the list does not grow with dead entries.
    m_groups = Live();
    auto* group = new TGroupBarGroup(m_images, m_content);
    group->setVisible(false);
    // Inserts before the stretch: with two groups the layout counts 3, and the new group goes in
    // at 2.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    connect(group, &TGroupBarGroup::HeadingClicked, this, [this](TGroupBarGroup* g) { OpenGroup(g); });
    return group;
}

int TReportGroupBar::GroupCount() const { return int(Live().size()); }

// Counts live groups only, so an index shifts down when an earlier group is deleted. Outside the
// range the result is null.
TGroupBarGroup* TReportGroupBar::Group(int index) const
{
    const auto live = Live();
    return index >= 0 && index < live.size() ? live[index].data() : nullptr;
}

QList<TGroupBarGroup*> TReportGroupBar::Groups() const
{
    QList<TGroupBarGroup*> result;
    for (const QPointer<TGroupBarGroup>& g : Live())
        result.append(g.data());
    return result;
}

// A click on the heading of the open group leaves it open; null closes them all.
void TReportGroupBar::OpenGroup(TGroupBarGroup* group)
{
    for (TGroupBarGroup* g : Groups())
        g->SetOpen(g == group);
}
