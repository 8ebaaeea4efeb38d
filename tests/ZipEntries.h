// ZIP archives in tests: the entry names and bytes of a written package, and archives made with
// any raw entry names (as a damaged or hostile file would have them).
#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <zip.h>

// The names of every entry, sorted; empty when the archive cannot be opened.
inline QStringList ZipEntries(const QString& fileName)
{
    QStringList names;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0)));
    zip_discard(archive);
    names.sort();
    return names;
}

// The bytes of the entry `name`; empty when it is not there.
inline QByteArray ZipEntry(const QString& fileName, const QString& name)
{
    QByteArray bytes;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0)
        if (zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0)) {
            bytes.resize(static_cast<qsizetype>(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    zip_discard(archive);
    return bytes;
}

// An archive with the given raw entry names.
inline QString MakeArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QList<QByteArray> kept;  // the buffers are read when the archive is closed
    for (const auto& [name, content] : entries) {
        kept.append(content);
        zip_source_t* source = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW);
    }
    zip_close(zip);
    return path;
}
