/*
 * Keeps icons by index and renders them at one size, with a second list supplying the pictures of
 * disabled items. Initialize must run before either add method, which otherwise throws; the
 * reading methods make no such check and answer an index out of range with a null result. A change
 * in the companion list is passed on as this list's own Changed signal.
 */
#include "exImageList.h"

#include <QFile>
#include <QPainter>
#include <stdexcept>

QIcon LoadResourceIcon(const QString& resName)
{
    // The first file found wins, so a .png hides an .svg of the same name.
    for (const char* extension : {".png", ".svg", ".ico"}) {
        const QString path = QStringLiteral(":/icons/") + resName + QLatin1String(extension);
        if (QFile::exists(path))
            return QIcon(path);
    }
    return QIcon();
}

TexImageList::TexImageList(const QString& name, QSize size, QObject* parent)
    : QObject(parent), m_name(name), m_size(size)
{
    setObjectName(name);
}

void TexImageList::Initialize()
{
    m_icons.clear();
    m_initialized = true;
    emit Changed();
}

void TexImageList::CheckInitialized() const
{
    if (!m_initialized)
        throw std::logic_error((m_name + QStringLiteral(": TexImageList has not been Initialized."))
                                   .toStdString());
}

int TexImageList::AddResourceIcon(const QString& resName)
{
    CheckInitialized();
    const QIcon icon = LoadResourceIcon(resName);
    // A file can exist and still yield no picture, so this too gives -1 and leaves the list
    // unchanged.
    if (icon.isNull() || icon.pixmap(m_size).isNull())
        return -1;
    return AddIcon(icon);
}

int TexImageList::AddIcon(const QIcon& icon)
{
    CheckInitialized();
    m_icons.append(icon);
    emit Changed();
    return int(m_icons.size()) - 1;
}

QIcon TexImageList::Icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons[index] : QIcon();
}

QPixmap TexImageList::Pixmap(int index, bool enabled) const
{
    if (index < 0 || index >= m_icons.size())
        return QPixmap();
    if (enabled)
        return m_icons[index].pixmap(m_size);
    // A companion of 3 images serves indexes 0 to 2; index 3 falls through to this list's own
    // picture.
    if (m_disabled && index < m_disabled->Count())
        return m_disabled->Icon(index).pixmap(m_disabled->ImageSize());
    return m_icons[index].pixmap(m_size);
}

void TexImageList::Draw(QPainter* painter, int index, int x, int y, bool enabled) const
{
    const QPixmap pixmap = Pixmap(index, enabled);
    if (!pixmap.isNull())
        painter->drawPixmap(x, y, pixmap);
}

void TexImageList::SetDisabledImages(TexImageList* list)
{
    // Without this, a replaced list would go on raising Changed here.
    if (m_link)
        disconnect(m_link);
    m_disabled = list;
    if (list)
        m_link = connect(list, &TexImageList::Changed, this, &TexImageList::Changed);
    emit Changed();
}
