// The backup archive: a ZIP file holding the files of the interchange pair at its top level.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <zip.h>

// Data its owner deflates (raw deflate), handed to libzip as a source that states the method, so
// that libzip copies the bytes into the archive as they are. The libzip source owns the object.
class TDeflatedZipSource {
public:
    virtual ~TDeflatedZipSource() = default;
    // The libzip source of `self`; null (and `self` deleted) when libzip cannot make one.
    static zip_source_t* Make(zip_t* archive, TDeflatedZipSource* self);

protected:
    virtual bool Open() = 0;
    // Up to `length` deflated bytes into `out`: their number, 0 at the end, -1 on failure.
    virtual zip_int64_t Read(char* out, zip_uint64_t length) = 0;
    virtual void Close() {}
    // The sizes and CRC known so far (the method is set by the caller).
    virtual void Stat(zip_stat_t* stat) = 0;
    // Records a failure for libzip to report; false.
    bool Fail(int code);

private:
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_error_t m_error{};
};

// Zips the named files of a folder (deflate) into a new file and puts it in place of `archive`
// only when every byte is written: a failure leaves `archive` as it was and no partial file.
bool WriteArchive(const QString& archive, const QString& folder, const QStringList& names, QString* error);

enum class TExtractResult {
    NotArchive,  // the file is not a ZIP archive (or cannot be opened as one)
    Extracted,   // the entries that were present are in the folder
    Failed,      // an entry could not be read or written, or expands beyond the limits below
};

// What an extracted entry may expand to. A register never exceeded the 2 GB of the original
// database file, so a larger entry is no backup of it.
inline constexpr qint64 MaxExtractedEntrySize = qint64(2) << 30;
// Beyond its first 64 MiB an entry may not expand more than this many times its compressed
// size. Deflate reaches some 1000 times only on runs of one byte, which is what a "zip bomb" of a
// few MB that expands to gigabytes holds; even a register of declarations that are all zeros
// stays near 350 times.
inline constexpr qint64 MaxExtractedRatio = 500;
inline constexpr qint64 ExtractedRatioGrace = qint64(64) << 20;

// Copies the entries named exactly `names` (top level, letter case ignored) of a ZIP archive into
// a folder under those names. No other entry is read and no path is taken from the archive. An
// entry beyond the limits above fails with a message that says so, and nothing of it is kept.
TExtractResult ExtractNamedEntries(const QString& archive, const QString& folder, const QStringList& names,
                                   QString* error);
