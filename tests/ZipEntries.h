// ZIP archives in tests: the entry names and bytes of a written package, and archives made with
// any raw entry names (as a damaged or hostile file would have them).
#pragma once

#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QtEndian>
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

// An entry as stored: its bytes (read through libzip, which checks its CRC; "<unreadable>" when
// they cannot be read whole) and its compression method.
struct TRawZipEntry {
    QByteArray Bytes;
    int Method = -1;
};
// Every entry by its raw name (the bytes the archive holds); empty when the archive cannot be opened.
inline QMap<QByteArray, TRawZipEntry> RawZipEntries(const QString& fileName)
{
    QMap<QByteArray, TRawZipEntry> entries;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size) + 1, '\0');
        const zip_int64_t got = file ? zip_fread(file, data.data(), zip_uint64_t(data.size())) : -1;
        if (file)
            zip_fclose(file);
        data.resize(got < 0 ? 0 : qsizetype(got));
        entries.insert(QByteArray(st.name), {got == zip_int64_t(st.size) ? data : QByteArray("<unreadable>"), st.comp_method});
    }
    zip_discard(zip);
    return entries;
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

// How MakeDamagedArchive damages its entry.
enum class TZipDamage {
    Crc,        // a byte of the data changed: its CRC no longer holds
    Encrypted,  // marked as encrypted: it cannot be read without a password
};
// An archive of the entries stored as they are (not compressed), its first entry then damaged.
inline QString MakeDamagedArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries, TZipDamage damage)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, content] : entries) {
        const zip_int64_t index = zip_file_add(
            zip, name.constData(), zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0), ZIP_FL_ENC_RAW);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(zip);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return path;
    QByteArray bytes = file.readAll();
    const qsizetype local = bytes.indexOf("PK\x03\x04");
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    if (damage == TZipDamage::Crc) {
        const qsizetype data = local + 30 + qFromLittleEndian<quint16>(bytes.constData() + local + 26) +
                               qFromLittleEndian<quint16>(bytes.constData() + local + 28);
        bytes[data] = char(bytes[data] ^ 0x01);
    } else {
        // Bit 0 of the general purpose flags, in the local header and in the central directory.
        bytes[local + 6] = char(bytes[local + 6] | 0x01);
        bytes[central + 8] = char(bytes[central + 8] | 0x01);
    }
    file.seek(0);
    file.write(bytes);
    return path;
}
