/*
 * Reads ZIP archives through libzip and builds new ones in memory. TZipArchive owns one libzip
 * handle; entries are found by name and then read by index through CopyEntry, which enforces a
 * size limit while inflating. ZipDirectoryEntries counts directory records straight from the
 * file's bytes, without libzip. ZipArchiveBytes checks and deflates entries on several threads,
 * then hands the finished results to libzip in the order given; these results must live until the
 * archive is closed.
 */
#include "ZipArchive.h"

#include "ArchiveZip.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "QvZipErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <vector>
#include <zlib.h>
#include <zip.h>

namespace {

// Returns false whatever happens, so it can end a function or set a flag in the same statement.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

// zip_discard closes without writing anything back, which suits a handle opened for reading. The
// handle is null after a move or a failed opening.
TZipArchive::~TZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

// The source gives up its handle; otherwise both destructors would discard the same one.
TZipArchive::TZipArchive(TZipArchive&& other) noexcept : m_zip(other.m_zip) { other.m_zip = nullptr; }

TZipArchive& TZipArchive::operator=(TZipArchive&& other) noexcept
{
    // Without this test a self-assignment would discard the handle it is about to keep.
    if (this != &other) {
        if (m_zip)
            zip_discard(m_zip);
        m_zip = other.m_zip;
        other.m_zip = nullptr;
    }
    return *this;
}

// A failure still returns an object, one with a null handle, so callers test IsOpen before going
// on.
TZipArchive TZipArchive::OpenForReading(const QString& fileName, QString* error)
{
    int code = 0;
    zip_t* handle = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!handle)
        Fail(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), ZipErrorText(code)));
    return TZipArchive(handle);
}

QString TZipArchive::LastError() const { return m_zip ? ZipErrorText(m_zip) : QString(); }

// Zero without a handle, so loops over the entries simply do not run.
qint64 TZipArchive::EntryCount() const { return m_zip ? zip_get_num_entries(m_zip, 0) : 0; }

QString TZipArchive::EntryName(qint64 index) const
{
    // The raw bytes are asked for so that libzip does not convert the name from a character set it
    // has guessed.
    const char* raw = m_zip ? zip_get_name(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW) : nullptr;
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    // UTF-8 is tried first because it rejects most other text. The GBK bytes D6 D0, for example,
    // fail: D6 announces a continuation byte and D0 is none, so the name is decoded as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? GbkDecode(bytes) : text;
}

qint64 TZipArchive::EntrySize(qint64 index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The negative index is refused before the cast would turn it into a huge unsigned one. A size
    // that is not stated, or does not fit qint64, also gives -1.
    if (!m_zip || index < 0 || zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()))
        return -1;
    return static_cast<qint64>(stat.size);
}

// Finds each end record in the tail of the file and walks the directory it points to. Largest is
// the highest count in a single directory, while Read goes on over all of them, so a directory
// named by two end records adds to it twice.
TZipDirectories ZipDirectoryEntries(const QString& fileName, qint64 most)
{
    TZipDirectories counted;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return counted;
    counted.Largest = 0;
    QByteArray read;
    // Mapping spares reading a large file into memory; an empty file or a failed mapping falls
    // back to readAll.
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!mapped)
        read = file.readAll();
    const QByteArrayView bytes = mapped ? QByteArrayView(mapped, file.size()) : QByteArrayView(read);
    const auto u16 = [&](quint64 at) { return qFromLittleEndian<quint16>(bytes.data() + at); };
    const auto u32 = [&](quint64 at) { return qFromLittleEndian<quint32>(bytes.data() + at); };
    const auto u64 = [&](quint64 at) { return qFromLittleEndian<quint64>(bytes.data() + at); };
    // The length is compared with what remains after `at`, because at + length could wrap around
    // with 64-bit offsets taken from the file. `length` must be at least 4 for the signature to be
    // sliced.
    const auto holds = [&](quint64 at, quint64 length, QByteArrayView signature) {
        return at <= quint64(bytes.size()) && length <= quint64(bytes.size()) - at && bytes.sliced(qsizetype(at), 4) == signature;
    };
    // Where libzip looks for end records: the last bytes that can hold a comment of the longest
    // length, the record and the locator of a zip64 end record before it.
    constexpr qsizetype EndRecord = 22;
    constexpr qsizetype Locator = 20;
    constexpr qsizetype Zip64End = 56;
    constexpr qsizetype DirectoryEntry = 46;
    constexpr qsizetype Searched = 65535 + EndRecord + Locator;
    // With 100000 bytes the search starts at 100000 - 65577 + 20 = 34443, which leaves exactly 22
    // + 65535 bytes for the record and the longest comment. Files shorter than 65577 bytes are
    // searched from the start.
    const qsizetype from = bytes.size() < Searched ? 0 : bytes.size() - Searched + Locator;
    // The four signature bytes can also occur inside a comment or file data, so every occurrence
    // is tried. The loop condition guarantees a whole record, which makes the fixed reads at 12
    // and 16 valid.
    for (qsizetype at = bytes.indexOf("PK\5\6", from); at >= 0 && at + EndRecord <= bytes.size(); at = bytes.indexOf("PK\5\6", at + 1)) {
        quint64 size = u32(at + 12);
        quint64 offset = u32(at + 16);
        // The locator stands directly before the end record and holds the zip64 record's position
        // at offset 8. When both signatures fit, the 64-bit size and offset replace the 32-bit
        // ones, whatever those contain.
        if (at >= Locator && holds(at - Locator, Locator, "PK\6\7")) {
            const quint64 end64 = u64(at - Locator + 8);
            if (holds(end64, Zip64End, "PK\6\6")) {
                size = u64(end64 + 40);
                offset = u64(end64 + 48);
            }
        }
        // A directory lies before its end record, its entries one after the other.
        if (offset > quint64(at) || size > quint64(at) - offset)
            continue;
        qint64 entries = 0;
        // offset + size cannot overflow here, since the test above keeps it at or below `at`. The
        // walk also ends at the first place without an entry signature.
        for (quint64 entry = offset; entry + DirectoryEntry <= offset + size && holds(entry, DirectoryEntry, "PK\1\2");) {
            counted.Largest = std::max(counted.Largest, ++entries);
            // Bounds the work on a file with a huge directory or many end records: counting stops
            // as soon as the total passes `most`.
            if (++counted.Read > most)
                return counted;
            // Name, extra field and comment follow the fixed part, with their lengths at 28, 30
            // and 32. A 9-byte name alone moves on by 46 + 9 = 55; each step is at least 46, so
            // the loop ends.
            entry += DirectoryEntry + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
        }
    }
    return counted;
}

QString TZipArchive::EntryBaseName(qint64 index) const
{
    const QString name = EntryName(index);
    // Archives may use either separator: "a/b\c.txt" gives "c.txt". With neither, the index is -1
    // and mid(0) keeps the whole name; a folder entry ending in "/" gives an empty one.
    const qsizetype at = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(at + 1);
}

// Returns the first match in archive order. Names that are not plain file names are never offered
// to `match`; the -1 for no match is refused by CopyEntry.
qint64 TZipArchive::FindEntry(const std::function<bool(const QString&)>& match) const
{
    for (qint64 i = 0; i < EntryCount(); ++i) {
        const QString base = EntryBaseName(i);
        if (IsPlainFileName(base) && match(base))
            return i;
    }
    return -1;
}

bool TZipArchive::CopyEntry(qint64 index, QIODevice* out, qint64 maxSize, QString* error) const
{
    if (!m_zip || index < 0)
        return Fail(error, QStringLiteral("压缩文件中没有这一项"));
    const QString name = EntryName(index);
    // The shift turns bytes into MB for the message: 104857600 >> 20 is 100.
    const QString tooLarge = QStringLiteral("%1: 解压后超过了 %2 MB，超出了允许的大小").arg(name).arg(maxSize >> 20);
    // The size the archive states is refused before anything is inflated; the real size is
    // counted while inflating, whatever was stated.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > static_cast<zip_uint64_t>(maxSize))
        return Fail(error, tooLarge);
    zip_file_t* entry = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!entry)
        return Fail(error, QStringLiteral("%1: %2").arg(name, LastError()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        // libzip compares the CRC when it reaches the end of the data, so damage may show only
        // after bytes have gone to `out`. On false the caller has to throw the output away.
        const zip_int64_t read = zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0) {
            ok = Fail(error, QStringLiteral("%1: %2").arg(name, ZipErrorText(entry)));
            break;
        }
        if (read == 0)
            break;
        total += read;
        // Tested before the write, so `out` never receives more than maxSize bytes. With a limit
        // of 100000 and two full reads, the second brings the total to 131072 and is not written.
        if (total > maxSize) {
            ok = Fail(error, tooLarge);
            break;
        }
        if (out->write(buffer.constData(), read) != read) {
            ok = Fail(error, QStringLiteral("%1: %2").arg(name, out->errorString()));
            break;
        }
    }
    // Every way out of the loop comes through here. The error text is taken from the entry before
    // this, as closing frees it.
    zip_fclose(entry);
    return ok;
}

namespace {

// Adds the source under `entryName` (compressed by `method`, dated `mtime`); the source is freed
// when it cannot be added.
bool AddEntry(zip_t* archive, zip_source_t* source, const QString& entryName, TZipNames names, time_t mtime,
              zip_int32_t method)
{
    const QByteArray name = names == TZipNames::Gbk ? GbkEncode(entryName) : entryName.toUtf8();
    // libzip has no flag for GBK. CP437 makes it store the bytes as given without marking them as
    // UTF-8, and EntryName recognises such names by their failing as UTF-8.
    const zip_flags_t flags = ZIP_FL_OVERWRITE | (names == TZipNames::Gbk ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8);
    const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, flags) : -1;
    // libzip takes over the source only when adding succeeds; after a failure it still belongs to
    // this function.
    if (index < 0) {
        if (source)
            zip_source_free(source);
        return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), mtime, 0);
    return true;
}

// An entry deflated before it is handed to libzip, which then takes its bytes as they are.
struct TDeflated {
    QByteArray Bytes;
    // Crc and Size describe the entry before deflating, as a ZIP directory requires, while Bytes
    // holds what is stored.
    uLong Crc = 0;
    qint64 Size = 0;
    bool Stored = false;  // deflating did not make it smaller: kept as it is
};

// The deflate state of the calling thread, reset for a new entry; null when zlib cannot make one.
// Its buffers (some 256 KiB) are made once a thread, not once an entry.
z_stream* ThreadDeflater()
{
    struct THeld {
        z_stream Stream{};
        // The negative window size asks for raw deflate data without the zlib header, the form a
        // ZIP entry holds. Ok must stay declared after Stream, because its initialiser needs the
        // zeroed stream.
        bool Ok = deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        ~THeld()
        {
            if (Ok)
                deflateEnd(&Stream);
        }
    };
    thread_local THeld held;
    // The reset also clears what an unfinished earlier entry left behind.
    return held.Ok && deflateReset(&held.Stream) == Z_OK ? &held.Stream : nullptr;
}

TDeflated DeflateEntry(const QByteArray& input)
{
    TDeflated out;
    out.Size = input.size();
    out.Crc = crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.constData()), z_size_t(input.size()));
    if (z_stream* stream = ThreadDeflater()) {
        // deflateBound gives the room that lets a single deflate call with Z_FINISH complete.
        out.Bytes.resize(qsizetype(deflateBound(stream, uLong(input.size()))));
        stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream->avail_in = uInt(input.size());
        stream->next_out = reinterpret_cast<Bytef*>(out.Bytes.data());
        stream->avail_out = uInt(out.Bytes.size());
        const bool done = deflate(stream, Z_FINISH) == Z_STREAM_END;
        out.Bytes.resize(qsizetype(stream->total_out));
        // Output of equal or greater length is dropped. The 3 bytes "abc" deflate to 5, so they
        // are kept as they are with Stored set; a missing deflate state ends the same way.
        if (done && out.Bytes.size() < input.size())
            return out;
    }
    out.Bytes = input;
    out.Stored = true;
    return out;
}

// Deflated bytes in memory, with their sizes and CRC.
class TDeflatedSource : public TDeflatedZipSource {
public:
    // Only points at the data and does not own it: the TDeflated must stay in place until the
    // archive has been closed.
    explicit TDeflatedSource(const TDeflated* data) : m_data(data) {}

private:
    bool Open() override
    {
        // Each opening starts again at the first byte, so the source can be read more than once.
        m_at = 0;
        return true;
    }
    zip_int64_t Read(char* out, zip_uint64_t length) override
    {
        // Once everything is delivered n is 0, which tells libzip that the data has ended.
        const zip_uint64_t n = std::min<zip_uint64_t>(length, zip_uint64_t(m_data->Bytes.size() - m_at));
        std::memcpy(out, m_data->Bytes.constData() + m_at, n);
        m_at += qsizetype(n);
        return zip_int64_t(n);
    }
    void Stat(zip_stat_t* stat) override
    {
        // An entry of 10000 bytes deflated to 1200 reports size 10000 and comp_size 1200. `valid`
        // names just the fields filled here.
        stat->size = zip_uint64_t(m_data->Size);
        stat->comp_size = zip_uint64_t(m_data->Bytes.size());
        stat->crc = zip_uint32_t(m_data->Crc);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    }

    const TDeflated* m_data;
    qsizetype m_at = 0;
};

}  // namespace

// Works in three stages: check and deflate everything, add the results to an archive in a memory
// buffer, read that buffer out. An empty result means failure. It returns only after all its pool
// tasks have ended.
QByteArray ZipArchiveBytes(const QList<TZipMemoryEntry>& entries, TZipNames names, const QDateTime& time,
                           const std::function<bool(const TZipMemoryEntry&, QString*)>& check, QString* error)
{
    // Each larger entry is checked and deflated on a thread of the shared pool (whose threads keep
    // their deflate state), the small ones on this thread meanwhile.
    struct TWork {
        TDeflated Deflated;
        QString Problem;
        bool Ok = true;
    };
    // Runs on several threads at once, so `check` must allow parallel calls. Each run writes to
    // its own Problem, and a refused entry is not deflated.
    const auto work = [&check](const TZipMemoryEntry& entry) {
        TWork done;
        if (check && !check(entry, &done.Problem)) {
            done.Ok = false;
            return done;
        }
        done.Deflated = DeflateEntry(entry.Bytes);
        return done;
    };
    constexpr qsizetype SmallEntry = 4096;
    // Slot i of both vectors belongs to entry i, so the order in which threads finish has no
    // effect on the archive.
    std::vector<std::future<TWork>> running(std::size_t(entries.size()));
    std::vector<TWork> results(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].Bytes.size() >= SmallEntry) {
            // The shared pointer makes the task copyable, which a packaged_task itself is not. The
            // task refers to `work` and `entries` by reference, so this function must not return
            // before it has run.
            auto task = std::make_shared<std::packaged_task<TWork()>>([&work, &entry = entries[i]] { return work(entry); });
            running[std::size_t(i)] = task->get_future();
            QThreadPool::globalInstance()->start([task] { (*task)(); });
        }
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].Bytes.size() < SmallEntry)
            results[std::size_t(i)] = work(entries[i]);
    // Futures of small entries were never set and are not valid. All the others are waited for
    // before any failure is looked at, because a packaged_task's future does not wait when
    // destroyed.
    for (std::size_t i = 0; i < running.size(); ++i)
        if (running[i].valid())
            results[i] = running[i].get();
    // Going through the results in order reports the first failing entry, whichever thread
    // finished first.
    for (const TWork& result : results)
        if (!result.Ok) {
            Fail(error, result.Problem);
            return {};
        }

    zip_error_t zipError;
    zip_error_init(&zipError);
    // Reads the text from the archive handle when there is one, so it must run before zip_discard.
    // It also releases zipError and is therefore called once on a failing path.
    const auto failed = [&](zip_t* archive) {
        Fail(error, QStringLiteral("无法生成压缩文件：%1")
                        .arg(archive ? ZipErrorText(archive) : ZipErrorText(&zipError)));
        zip_error_fini(&zipError);
        return QByteArray();
    };
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
        // When opening fails, the source has not passed to an archive and is freed here.
        if (target)
            zip_source_free(target);
        return failed(nullptr);
    }
    const time_t mtime = static_cast<time_t>(time.toSecsSinceEpoch());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The bytes are only read while the archive is closed below, when `results` still holds them.
        const TDeflated& deflated = results[std::size_t(i)].Deflated;
        zip_source_t* source = nullptr;
        if (deflated.Stored) {
            // The last argument 0 tells libzip not to free the buffer, which belongs to `results`.
            source = zip_source_buffer(archive, deflated.Bytes.constData(), zip_uint64_t(deflated.Bytes.size()), 0);
        } else {
            source = TDeflatedZipSource::Make(archive, new TDeflatedSource(&deflated));
        }
        if (!AddEntry(archive, source, entries[i].Name, names, mtime, deflated.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE)) {
            const QByteArray text = failed(archive);
            // Discarding also frees `target`, which the archive owns until zip_source_keep below;
            // a zip_source_free here would be one too many.
            zip_discard(archive);
            return text;
        }
    }
    // The buffer outlives the archive handle, whose closing writes the archive into it.
    zip_source_keep(target);
    // A failed zip_close leaves the handle open, so it still has to be discarded. That drops the
    // archive's reference to `target`, and zip_source_free drops the one kept above.
    if (zip_close(archive) != 0) {
        failed(archive);
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(stat.size));
        // A short read is cleared so that a cut-off archive is reported as a failure below.
        if (zip_source_read(target, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&zipError);
    if (bytes.isEmpty())
        Fail(error, QStringLiteral("无法生成压缩文件。"));
    return bytes;
}

// Names the archive lacks are skipped and the result is still Extracted. Files written before a
// failure stay, and NotArchive comes without a text in *error.
TZipExtractResult ExtractNamedZipEntries(const QString& archive, const QString& folder, const QStringList& names,
                                         QString* error)
{
    const TZipArchive zip = TZipArchive::OpenForReading(archive);
    if (!zip.IsOpen())
        return TZipExtractResult::NotArchive;
    for (const QString& name : names) {
        qint64 index = -1;
        // Compares the whole entry name, case ignored, and takes the first match: "Data/A.xml"
        // does not answer to "A.xml".
        for (qint64 i = 0; i < zip.EntryCount() && index < 0; ++i)
            if (zip.EntryName(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            continue;
        // The path is built from the caller's name, not from the one stored in the archive.
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Fail(error, out.errorString());
            return TZipExtractResult::Failed;
        }
        if (!zip.CopyEntry(index, &out, MaxZipEntrySize, error)) {
            // Removes the partly written file, so a failed entry leaves none behind.
            out.remove();
            return TZipExtractResult::Failed;
        }
    }
    return TZipExtractResult::Extracted;
}

namespace {

// An entry name that would leave the folder it is extracted to.
bool IsUnsafeEntryName(const QString& name)
{
    // Backslashes become slashes first, so both spellings meet the same tests. "C:\x" is caught by
    // its colon and "a/../b" by its middle part, while "a..b" passes because only a whole part
    // counts.
    const QString n = QString(name).replace(u'\\', u'/');
    return n.startsWith(u'/') || n.contains(u':') || n.split(u'/').contains(QStringLiteral(".."));
}

}  // namespace

bool CheckZipEntryNames(const QString& archive, QString* error)
{
    const TZipArchive zip = TZipArchive::OpenForReading(archive);
    if (!zip.IsOpen())
        return Fail(error, QStringLiteral("无法读取压缩文件%1。").arg(archive));
    // One refused name rejects the whole archive, and only the first is reported. Nothing is
    // extracted here, so call it before extracting.
    for (qint64 i = 0; i < zip.EntryCount(); ++i)
        if (IsUnsafeEntryName(zip.EntryName(i)))
            return Fail(error, QStringLiteral("压缩文件中含有指向其他位置的文件名“%1”，不能作为备份文件恢复。")
                                   .arg(zip.EntryName(i)));
    return true;
}
