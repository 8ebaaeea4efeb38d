/*
 * Writes files of a folder into a ZIP archive and extracts named entries from one under a size
 * limit. For writing, each file becomes a libzip source that deflates pieces of it on several
 * threads; libzip pulls the joined bytes through the callback while the archive is being closed,
 * and asks for CRC and compressed size after the last byte. The archive grows under a partial name
 * and is committed at the end. Extraction copies one entry after another and stops at the first
 * failure.
 */
#include "ArchiveZip.h"

#include "QvFiles.h"
#include "QvZipErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <deque>
#include <future>
#include <zip.h>
#include <zlib.h>

// Takes over `self` in either case: once the source exists, the ZIP_SOURCE_FREE command deletes
// the object; without a source that command would never come, so it is deleted here.
zip_source_t* TDeflatedZipSource::Make(zip_t* archive, TDeflatedZipSource* self)
{
    zip_source_t* source = zip_source_function(archive, &TDeflatedZipSource::Callback, self);
    if (!source)
        delete self;
    return source;
}

bool TDeflatedZipSource::Fail(int code)
{
    zip_error_set(&m_error, code, code == ZIP_ER_READ ? errno : 0);
    return false;
}

zip_int64_t TDeflatedZipSource::Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<TDeflatedZipSource*>(self);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return source->Open() ? 0 : -1;
    case ZIP_SOURCE_READ:
        return source->Read(static_cast<char*>(data), length);
    case ZIP_SOURCE_CLOSE:
        source->Close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        source->Stat(stat);
        // Set after Stat, because an override may assign `valid` as a whole, as TParallelDeflate
        // does, and would wipe the flag.
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->valid |= ZIP_STAT_COMP_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->m_error, data, length);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so libzip treats this as a source to be read forward from open
        // to close. The -1 ends the variable argument list. A command handled above has to be
        // listed here too.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->m_error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

namespace {

// What an entry of `compressed` bytes may expand to: the ratio limit above its grace, never more
// than the size limit.
qint64 ExpansionLimit(zip_uint64_t compressed)
{
    // Tested before multiplying, so the product below stays under the size limit and cannot
    // overflow. From 4294967 compressed bytes on the limit is 2 GiB; 1000000 bytes may become
    // 500000000; up to 134217 bytes the 64 MiB grace is the larger value.
    if (compressed >= zip_uint64_t(MaxExtractedEntrySize / MaxExtractedRatio))
        return MaxExtractedEntrySize;
    return qMax(ExtractedRatioGrace, qint64(compressed) * MaxExtractedRatio);
}

QString ExpansionText(const QString& name, qint64 limit, zip_uint64_t compressed)
{
    if (limit >= MaxExtractedEntrySize)
        return QStringLiteral("%1 解压后超过 %2 MB, 超出了备份文件允许的大小, 不予读取。")
            .arg(name)
            .arg(MaxExtractedEntrySize >> 20);
    return QStringLiteral("%1 解压后超过其压缩大小 (%2 字节) 的 %3 倍, 不是正常的备份文件, 不予读取。")
        .arg(name)
        .arg(compressed)
        .arg(MaxExtractedRatio);
}

// Copies entry `index` into `out`, refusing it as soon as it expands beyond its limit.
bool CopyEntry(zip_t* zip, zip_uint64_t index, const QString& name, QFile* out, QString* error)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool known = zip_stat_index(zip, index, 0, &stat) == 0;
    // An unknown compressed size counts as 0, which leaves the entry the 64 MiB grace and no more.
    const zip_uint64_t compressed = known && (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    const qint64 limit = ExpansionLimit(compressed);
    // The stated size is checked first and the real one as it inflates: the directory may lie.
    if (known && (stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(limit)) {
        *error = ExpansionText(name, limit, compressed);
        return false;
    }
    zip_file_t* entry = zip_fopen_index(zip, index, 0);
    if (!entry) {
        *error = QStringLiteral("%1: %2").arg(name, ZipErrorText(zip));
        return false;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    // Each block is counted before it is written, so `out` never receives a byte beyond the limit.
    // Reading goes on until 0 is returned, because libzip compares the CRC at the end of the data
    // and reports a mismatch as a failed read.
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            *error = QStringLiteral("%1: %2").arg(name, ZipErrorText(entry));
            ok = false;
        } else if (read > 0 && (total += read) > limit) {
            *error = ExpansionText(name, limit, compressed);
            ok = false;
        } else if (read > 0 && out->write(buffer.constData(), read) != read) {
            *error = QStringLiteral("%1: %2").arg(name, out->errorString());
            ok = false;
        }
        if (!ok || read == 0)
            break;
    }
    zip_fclose(entry);
    return ok;
}

// A file deflated in pieces on several threads, handed to libzip as data already compressed.
// Each piece of 1 MiB is deflated at zip's default level with the 32 KiB before it as its
// dictionary and ends on a byte boundary (a sync flush; the last one finishes the stream), so the
// pieces joined are one deflate stream, about as small as one deflated whole.
class TParallelDeflate : public TDeflatedZipSource {
public:
    explicit TParallelDeflate(const QString& path) : m_file(path) {}

private:
    static constexpr qint64 PieceSize = qint64(1) << 20;
    static constexpr int DictionarySize = 32 * 1024;
    static constexpr int Level = 6;

    struct TPiece {
        QByteArray Deflated;
        uLong Crc = 0;
        qint64 Size = 0;
        bool Ok = true;
    };

    // Runs on a worker thread. It is static and gets its own byte arrays, so it shares no state
    // with the object that goes on reading the file.
    static TPiece Deflate(QByteArray input, QByteArray dictionary, bool last)
    {
        TPiece piece;
        piece.Size = input.size();
        piece.Crc = crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.constData()),
                            z_size_t(input.size()));
        z_stream stream{};
        // Negative window bits give raw deflate, without the zlib header and trailer that would
        // break up the joined stream and that a ZIP entry does not have.
        if (deflateInit2(&stream, Level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            piece.Ok = false;
            return piece;
        }
        if (!dictionary.isEmpty())
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.constData()),
                                 uInt(dictionary.size()));
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(input.size());
        int result = Z_OK;
        // Until the flush has written everything (the output ran short before it had room).
        do {
            // Resizing may move the buffer, so next_out is worked out again from total_out on
            // every round. A full buffer means that output may still be waiting, and deflate is
            // then called again with the same flush mode.
            piece.Deflated.resize(qsizetype(stream.total_out) + qsizetype(deflateBound(&stream, stream.avail_in)) + 64);
            stream.next_out = reinterpret_cast<Bytef*>(piece.Deflated.data()) + stream.total_out;
            stream.avail_out = uInt(piece.Deflated.size() - qsizetype(stream.total_out));
            result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        } while (result == Z_OK && stream.avail_out == 0);
        // Only the last piece may end the stream; an earlier one that did would make a reader stop
        // there.
        piece.Ok = (last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0;
        piece.Deflated.resize(qsizetype(stream.total_out));
        deflateEnd(&stream);
        return piece;
    }

    // Starts pieces until enough are under way or the file is all read.
    bool Feed()
    {
        // The number of pieces under way also bounds the memory held. idealThreadCount may be 1
        // or, when unknown, -1; two pieces are started even then.
        const std::size_t ahead = std::size_t(std::max(2, QThread::idealThreadCount()));
        while (!m_finished && m_pending.size() < ahead) {
            QByteArray input = m_file.read(PieceSize);
            if (input.isEmpty() && m_file.error() != QFileDevice::NoError)
                return Fail(ZIP_ER_READ);
            m_read += input.size();
            // Decided before the piece is started, since its flush mode depends on it. A file of
            // 2.5 MiB gives pieces of 1, 1 and 0.5 MiB, the third being last; one of exactly 2 MiB
            // ends with its second. An empty file still gets one empty last piece, which makes a
            // valid finished stream.
            m_finished = m_read >= m_size || input.isEmpty();
            // The dictionary is the window before this piece, so it is taken before the window
            // moves on. The window in turn needs `input`, which is moved away in the call below.
            QByteArray dictionary = m_window;
            m_window = (m_window + input).right(DictionarySize);
            m_pending.push_back(std::async(std::launch::async, &TParallelDeflate::Deflate, std::move(input),
                                           std::move(dictionary), m_finished));
        }
        return true;
    }

    zip_int64_t Read(char* out, zip_uint64_t length) override
    {
        zip_uint64_t done = 0;
        while (done < length) {
            if (m_at >= m_current.size()) {
                if (!Feed())
                    return -1;
                if (m_pending.empty())
                    break;
                // Pieces may finish in any order but are taken from the front, which keeps the
                // file's order; get() waits for the front one and rethrows what its task threw.
                TPiece piece = m_pending.front().get();
                m_pending.pop_front();
                if (!piece.Ok)
                    return Fail(ZIP_ER_INTERNAL) ? 0 : -1;
                // Joins the checksums without going over the data again. The length needed is that
                // of the piece before compression, not of its deflated bytes.
                m_crc = crc32_combine(m_crc, piece.Crc, z_off_t(piece.Size));
                m_current = std::move(piece.Deflated);
                m_at = 0;
                continue;
            }
            const zip_uint64_t n = std::min<zip_uint64_t>(length - done, zip_uint64_t(m_current.size() - m_at));
            std::copy_n(m_current.constData() + m_at, n, out + done);
            m_at += qsizetype(n);
            m_written += qint64(n);
            done += n;
        }
        // Only a call that has nothing left to give marks the end; from then on Stat also reports
        // CRC and compressed size.
        if (done == 0)
            m_complete = true;
        return zip_int64_t(done);
    }

    bool Open() override
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return Fail(ZIP_ER_OPEN);
        m_size = m_file.size();
        // Everything starts afresh, so the source can be opened again after Close. The CRC and
        // compressed size of an earlier pass are withheld until the file has been read through
        // once more.
        m_read = m_written = 0;
        m_finished = m_complete = false;
        m_crc = crc32_z(0, nullptr, 0);
        m_window.clear();
        m_current.clear();
        m_at = 0;
        return true;
    }

    void Close() override
    {
        m_pending.clear();  // waits for pieces still under way
        m_file.close();
    }

    void Stat(zip_stat_t* stat) override
    {
        // libzip may ask before opening, when m_size is not set yet, and after closing, when the
        // size of the finished pass must still be given.
        stat->size = zip_uint64_t(m_file.isOpen() || m_complete ? m_size : QFileInfo(m_file).size());
        stat->valid = ZIP_STAT_SIZE;
        // What is known only once every byte has been read.
        if (m_complete) {
            stat->crc = zip_uint32_t(m_crc);
            stat->comp_size = zip_uint64_t(m_written);
            stat->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        }
    }

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_read = 0;
    qint64 m_written = 0;
    bool m_finished = false;
    bool m_complete = false;
    uLong m_crc = 0;
    QByteArray m_window;
    QByteArray m_current;
    qsizetype m_at = 0;
    std::deque<std::future<TPiece>> m_pending;
};

}  // namespace

bool WriteArchive(const QString& archive, const QString& folder, const QStringList& names, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    TQvPendingFile partial(archive);
    if (!partial.Open(error))
        return false;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(partial.PartialName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        return fail(ZipErrorText(code));
    }
    for (const QString& name : names) {
        // Nothing is deflated here. The sources are opened and read inside zip_close, so a file
        // that is missing or cannot be read shows up as a failure there.
        zip_source_t* source = TDeflatedZipSource::Make(zip, new TParallelDeflate(QDir(folder).filePath(name)));
        const zip_int64_t index = source
            ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
            : -1;
        // zip_file_add takes the source over only when it succeeds. After a failure it is freed
        // here, which also deletes the TParallelDeflate behind it.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString text = ZipErrorText(zip);
            zip_discard(zip);
            return fail(text);
        }
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, so it has to be discarded; the text is
        // fetched first because discarding frees the error with it.
        const QString text = ZipErrorText(zip);
        zip_discard(zip);
        return fail(text);
    }
    return partial.Commit(error);
}

TExtractResult ExtractNamedEntries(const QString& archive, const QString& folder, const QStringList& names,
                                   QString* error)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return TExtractResult::NotArchive;
    TExtractResult result = TExtractResult::Extracted;
    QString reason;
    for (const QString& name : names) {
        const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        // An absent entry is no failure: the result is Extracted even if none of the names was
        // found, so the caller has to check which files it got.
        if (index < 0)
            continue;
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason = out.errorString();
            result = TExtractResult::Failed;
            break;
        }
        if (!CopyEntry(zip, zip_uint64_t(index), name, &out, &reason)) {
            // Removes only the file of the failing entry; those extracted before it stay in the
            // folder.
            out.remove();
            result = TExtractResult::Failed;
            break;
        }
    }
    zip_discard(zip);
    if (result == TExtractResult::Failed && error)
        *error = reason;
    return result;
}
