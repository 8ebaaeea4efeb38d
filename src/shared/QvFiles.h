// Files the user chose, private work folders and the rule for names taken from outside.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QTemporaryDir;

// A file that takes its final name only once it is complete: it is written under a hidden name
// beside the final one (the target of a link is followed), flushed to disk, and given the
// permissions of the file it replaces, or those of any new file of the user (the umask), before
// it is renamed into place. Until Commit succeeds the final name keeps what it had; a pending
// file that is never committed is removed. Every file the user chose is written through it.
class TQvPendingFile {
public:
    explicit TQvPendingFile(const QString& fileName);
    ~TQvPendingFile();
    TQvPendingFile(const TQvPendingFile&) = delete;
    TQvPendingFile& operator=(const TQvPendingFile&) = delete;

    // Creates the partial file (empty); false with the reason in *error.
    bool Open(QString* error);
    // The partial file, for writers that take a name; it may be replaced by another file of the
    // same name before Commit.
    QString PartialName() const { return m_partial; }
    // Flushes the partial file to disk, gives it its permissions and renames it into place.
    bool Commit(QString* error);

private:
    QString m_target;
    QString m_partial;
    unsigned m_newFileMode = 0;
    bool m_committed = false;
};

// Writes a whole file so that a failure never leaves a partial file under its name; false with
// the reason in *error when it cannot be written.
bool WriteFileAtomically(const QString& fileName, const QByteArray& content, QString* error = nullptr);
// The same with a writer function that fills the device; its false result aborts the write.
bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& writer,
                         QString* error = nullptr);

// Reads a whole file the user chose, or any other file from outside, of at most `maxSize`
// bytes. It is read in pieces, so a file that grows while it is read, or a device that never
// ends, stops at the limit. False with the reason in *error when it cannot be read or is larger.
bool ReadFileBounded(const QString& fileName, qint64 maxSize, QByteArray* bytes, QString* error = nullptr);

// A plain file name: not empty, no folder separators, no drive or parent references, no
// control characters. Names from archives, data files and ids must pass it before they become
// part of a path.
bool IsPlainFileName(const QString& name);

// A private temporary folder for one operation, removed with everything in it (links are
// removed, never followed) when the object goes. Files written into it atomically are not
// flushed to disk: they never outlive the operation.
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
