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
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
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
    for (const QString& name : names) {
        const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            continue;
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
        QFile out(QDir(folder).filePath(name));
        if (!entry || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = entry ? out.errorString() : ZipErrorText(zip);
            if (entry)
                zip_fclose(entry);
            result = TExtractResult::Failed;
            break;
        }
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_int64_t read = 0;
        while ((read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            if (out.write(buffer.constData(), read) != read) {
                read = -1;
                break;
            }
        if (read < 0) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_file_strerror(entry)));
            result = TExtractResult::Failed;
        }
        zip_fclose(entry);
        if (result == TExtractResult::Failed) {
            out.remove();
            break;
        }
    }
    zip_discard(zip);
    return result;
}
