// Files the user chose, private work folders and the rule for names taken from outside.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QTemporaryDir;

// Writes a whole file so that a failure never leaves a partial file under its name; false with
// the reason in *error when it cannot be written.
bool WriteFileAtomically(const QString& fileName, const QByteArray& content, QString* error = nullptr);
// The same with a writer function that fills the device; its false result aborts the write.
bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& writer,
                         QString* error = nullptr);

// A plain file name: not empty, no folder separators, no drive or parent references, no
// control characters. Names from archives, data files and ids must pass it before they become
// part of a path.
bool IsPlainFileName(const QString& name);

// A private temporary folder for one operation, removed with everything in it (links are
// removed, never followed) when the object goes.
class TQvWorkFolder {
public:
    TQvWorkFolder();
    ~TQvWorkFolder();
    TQvWorkFolder(const TQvWorkFolder&) = delete;
    TQvWorkFolder& operator=(const TQvWorkFolder&) = delete;

    bool IsValid() const;
    // The folder with a trailing '/'.
    QString Path() const;
    // A file in the folder; the name must be plain.
    QString FilePath(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
