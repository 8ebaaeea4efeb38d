// An image list of icons loaded by name from the Qt resources of the modules, with a companion
// list whose image at the same index is drawn for a disabled item.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QPainter;

class TexImageList : public QObject {
    Q_OBJECT
public:
    explicit TexImageList(const QString& name = QString(), QSize size = QSize(16, 16),
                          QObject* parent = nullptr);

    // Clears the list and makes it ready for icons; every window calls it once.
    void Initialize();
    bool IsInitialized() const { return m_initialized; }
    // Throws std::logic_error "<name>: TexImageList has not been Initialized." before Initialize.
    void CheckInitialized() const;

    // Adds the icon named resName (":/icons/<resName>.png", ".ico" or ".svg" of any loaded
    // module) at the list's size; its index, or -1 when no such icon exists.
    int AddResourceIcon(const QString& resName);
    int AddIcon(const QIcon& icon);

    int Count() const { return int(m_icons.size()); }
    QSize ImageSize() const { return m_size; }
    QIcon Icon(int index) const;
    // The pixmap of an item; a disabled item takes the companion list's image at the same
    // index, and its own image when there is no companion.
    QPixmap Pixmap(int index, bool enabled = true) const;
    void Draw(QPainter* painter, int index, int x, int y, bool enabled = true) const;

    TexImageList* DisabledImages() const { return m_disabled.data(); }
    void SetDisabledImages(TexImageList* list);

signals:
    void Changed();

private:
    QString m_name;
    QSize m_size;
    bool m_initialized = false;
    QList<QIcon> m_icons;
    QPointer<TexImageList> m_disabled;
    QMetaObject::Connection m_link;
};

// The icon of a resource name, or a null icon.
QIcon LoadResourceIcon(const QString& resName);
