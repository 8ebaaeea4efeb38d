#include "QvFiles.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& writer,
                         QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!writer(&file)) {
        file.cancelWriting();
        if (error && error->isEmpty())
            *error = file.errorString();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& content, QString* error)
{
    return WriteFileAtomically(
        fileName, [&](QIODevice* device) { return device->write(content) == content.size(); },
        error);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

TQvWorkFolder::TQvWorkFolder()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvdeclare-XXXXXX")))
{
}

TQvWorkFolder::~TQvWorkFolder() = default;

bool TQvWorkFolder::IsValid() const { return m_dir->isValid(); }

QString TQvWorkFolder::Path() const { return m_dir->path() + u'/'; }

QString TQvWorkFolder::FilePath(const QString& name) const
{
    Q_ASSERT(IsPlainFileName(name));
    return Path() + name;
}
