// The entry names of a ZIP archive, for tests that check a written package.
#pragma once

#include <QFile>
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
