// Builds cell help archives: the entry texts and the directory compressed as one zlib stream,
// followed by the directory offset and the entry count.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct THelpArchiveEntry {
    QByteArray Name;  // at most 8 bytes
    QByteArray Text;  // UTF-8
};

// The archive of the entries, in their order (entries may share a name).
QByteArray BuildHelpArchive(const QList<THelpArchiveEntry>& entries);
// The archive of every file of a folder, named after the file without its extension; an
// "index" file becomes the index entry. False with the reason in *error.
bool BuildHelpArchiveFromFolder(const QString& folder, QByteArray& archive, QString* error = nullptr);
