// The report group bar on the left of the edit window: one group per report group of the
// declaration, each a heading that opens it and a column of entries bound to report actions.
// Only one group is open at a time.
#pragma once

#include "ElidedButton.h"
#include "exImageList.h"

#include <QPointer>
#include <QScrollArea>

class TGroupBarItem;
class QVBoxLayout;

class TGroupBarGroup : public QWidget {
    Q_OBJECT
public:
    TGroupBarGroup(TexImageList* images, QWidget* parent);

    // A push button, as a tool button would centre its caption.
    TElidedButton<QPushButton>* Heading() const { return m_heading; }
    void SetCaption(const QString& caption, const QString& hint, const QIcon& icon);
    QString Caption() const;
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open);
    // The entry at index, made when the group has fewer.
    TGroupBarItem* ItemAt(int index);
    int ItemCount() const { return int(m_items.size()); }

signals:
    void HeadingClicked(TGroupBarGroup* group);

private:
    QPointer<TexImageList> m_images;
    TElidedButton<QPushButton>* m_heading;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<TGroupBarItem*> m_items;
    bool m_open = false;
};

// Never scrolls sideways: entries and headings too long for the bar are elided.
class TReportGroupBar : public QScrollArea {
    Q_OBJECT
public:
    TReportGroupBar(TexImageList* images, QWidget* parent);

    // Adds a hidden group at the end.
    TGroupBarGroup* AddGroup();
    int GroupCount() const;
    TGroupBarGroup* Group(int index) const;
    QList<TGroupBarGroup*> Groups() const;
    // Opens a group and closes the others.
    void OpenGroup(TGroupBarGroup* group);

private:
    QList<QPointer<TGroupBarGroup>> Live() const;

    QPointer<TexImageList> m_images;
    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<QPointer<TGroupBarGroup>> m_groups;
};
