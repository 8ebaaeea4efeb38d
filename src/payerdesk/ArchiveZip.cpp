#include "ArchiveZip.h"

#include "QvFiles.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace {

QString ZipErrorText(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// What an entry of `compressed` bytes may expand to: the ratio limit above its grace, never more
// than the size limit.
qint64 ExpansionLimit(zip_uint64_t compressed)
{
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
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_file_strerror(entry)));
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
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return fail(text);
    }
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        zip_source_t* source = zip_source_file(zip, path.constData(), 0, -1);
        const zip_int64_t index = source
            ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString text = ZipErrorText(zip);
            zip_discard(zip);
            return fail(text);
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(zip) != 0) {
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
        if (index < 0)
            continue;
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason = out.errorString();
            result = TExtractResult::Failed;
            break;
        }
        if (!CopyEntry(zip, zip_uint64_t(index), name, &out, &reason)) {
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
