/*
 * Packs help entries into one byte array. Texts and a directory of fixed-size records are gathered
 * uncompressed, then deflated as a single zlib stream; two plain integers after it let a reader
 * find the directory once it has inflated the stream. The folder variant turns files into entries
 * and hands them to the same builder.
 */
#include "HelpArchiveWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <zlib.h>

namespace {

void AppendUInt32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

}  // namespace

QByteArray BuildHelpArchive(const QList<THelpArchiveEntry>& entries)
{
    QByteArray body;
    QByteArray directory;
    for (const THelpArchiveEntry& entry : entries) {
        // Cut to 8 bytes and padded with zeros, so each record takes 1 + 8 + 4 + 4 = 17 bytes.
        const QByteArray name = entry.Name.left(8);
        directory.append(char(name.size()));
        directory.append(name.leftJustified(8, '\0'));
        AppendUInt32(directory, quint32(entry.Text.size()));
        // Taken before the text is appended: after a first text of 10 bytes, the second entry's
        // offset is 10.
        AppendUInt32(directory, quint32(body.size()));
        body.append(entry.Text);
    }
    // Counts uncompressed bytes, not a position in the archive.
    const quint32 dirOffset = quint32(body.size());
    body.append(directory);

    uLongf size = compressBound(uLong(body.size()));
    QByteArray archive(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(archive.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
              uLong(body.size()), Z_DEFAULT_COMPRESSION);
    // compress2 has put the real length in size, which compressBound had only estimated from
    // above.
    archive.resize(qsizetype(size));
    AppendUInt32(archive, dirOffset);
    AppendUInt32(archive, quint32(entries.size()));
    return archive;
}

bool BuildHelpArchiveFromFolder(const QString& folder, QByteArray& archive, QString* error)
{
    QList<THelpArchiveEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const QByteArray name = info.completeBaseName().toUtf8();
        // Counts UTF-8 bytes, so three Chinese characters (9 bytes) are already refused.
        if (name.size() > 8) {
            if (error)
                *error = QStringLiteral("%1: 名称超过 8 个字节").arg(info.fileName());
            return false;
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(info.fileName(), file.errorString());
            return false;
        }
        entries.append({name, file.readAll()});
    }
    archive = BuildHelpArchive(entries);
    return true;
}
