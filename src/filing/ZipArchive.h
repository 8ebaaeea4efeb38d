// ZIP archives of the filing and backup packages: a whole archive built in memory, and single
// entries taken out by their names through one handle that is always released, without ever
// using an entry's path as a path.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
struct zip;

// How entry names are stored: GBK bytes without the UTF-8 flag (what the tax offices' readers
// expect of a filing package) or UTF-8 with the flag.
enum class TZipNames { Gbk, Utf8 };

// Entries larger than this are never taken out of an archive.
constexpr qint64 MaxZipEntrySize = 512ll * 1024 * 1024;

// One archive open for reading; the handle is released when the object goes.
class TZipArchive {
public:
    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(TZipArchive&& other) noexcept;
    TZipArchive& operator=(TZipArchive&& other) noexcept;
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // An existing archive for reading; closed with the reason in *error when it is none.
    static TZipArchive OpenForReading(const QString& fileName, QString* error = nullptr);

    bool IsOpen() const { return m_zip != nullptr; }
    qint64 EntryCount() const;
    // The entry's name as text: UTF-8 when it reads as such, else GBK.
    QString EntryName(qint64 index) const;
    // The size the archive's directory states of the entry once inflated; -1 when it states none.
    qint64 EntrySize(qint64 index) const;
    // The last part of the entry's name, whichever separator the archive used.
    QString EntryBaseName(qint64 index) const;
    // The first entry whose base name satisfies `match` and is a plain file name; -1 when none.
    qint64 FindEntry(const std::function<bool(const QString& baseName)>& match) const;
    // Copies the entry's bytes to `out`; false (with the reason) when it cannot be read, is
    // larger than `maxSize` or cannot be written.
    bool CopyEntry(qint64 index, QIODevice* out, qint64 maxSize, QString* error = nullptr) const;

private:
    explicit TZipArchive(zip* handle) : m_zip(handle) {}
    QString LastError() const;
    zip* m_zip = nullptr;
};

// The directories libzip will read when it opens the archive in the file: that of each end record
// near the end of the file, which libzip reads all of before it keeps the one that holds together
// best. Reading a directory costs time and memory for each entry, so a caller that needs no more
// than a few entries counts them first: an archive of 64 MB can list more than a million. Only
// directories are counted, never the bytes of an entry that happen to look like a directory's.
struct TZipDirectories {
    // The entries of the largest directory, which the archive libzip opens has at most: a sound
    // archive whose comment holds a copy of its end record has two end records of one directory.
    // -1 when the file cannot be read.
    qint64 Largest = -1;
    // The entries libzip reads in all, a directory counted again for each end record naming it.
    qint64 Read = 0;
};
// Counts up to `most` + 1 entries read.
TZipDirectories ZipDirectoryEntries(const QString& fileName, qint64 most);

// A file of an archive built in memory: its name in the archive ('/' between folders) and bytes.
struct TZipMemoryEntry {
    QString Name;
    QByteArray Bytes;
};
// The archive of the entries, in their order (deflate at zip's default level, an entry that does
// not get smaller stored; each dated `time`), as bytes. `check`, when given, is asked first of
// every entry, on several threads at once: its false (with the reason) refuses the archive.
// Empty with the reason in *error when the archive is refused or cannot be built.
QByteArray ZipArchiveBytes(const QList<TZipMemoryEntry>& entries, TZipNames names, const QDateTime& time,
                           const std::function<bool(const TZipMemoryEntry& entry, QString* problem)>& check,
                           QString* error = nullptr);

enum class TZipExtractResult {
    NotArchive,  // the file is not a ZIP archive (or cannot be opened as one)
    Extracted,   // the entries that were present are in the folder
    Failed,      // an entry could not be read or written
};

// Copies the top-level entries named exactly `names` (letter case ignored) into `folder` under
// those names. No other entry is read and no path is taken from the archive.
TZipExtractResult ExtractNamedZipEntries(const QString& archive, const QString& folder, const QStringList& names,
                                         QString* error = nullptr);

// Refuses (with a message) an archive that cannot be read or names an entry path outside the
// folder it would be extracted to.
bool CheckZipEntryNames(const QString& archive, QString* error);
