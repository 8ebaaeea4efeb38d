// A filing package while it is built: its files by name, in memory, written as a whole once
// complete, as one ZIP archive or as a folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ZipArchive.h"

struct _xmlDoc;

class TFilingPackage {
public:
    // Adds a file under `name` (folders separated by '/'), replacing one of the same name. Each
    // part of the name must be a plain file name; false with the reason in *error otherwise.
    bool Add(const QString& name, const QByteArray& bytes, QString* error = nullptr);
    // Adds an XML document in `encoding`, indented. It is read back before the package is written:
    // one that does not read as XML fails the writing.
    bool AddXml(const QString& name, _xmlDoc* doc, const char* encoding, QString* error);
    // Adds the CRC list of the file `name` beside it.
    bool AddCrcList(const QString& name, QString* error);
    // Adds the CRC list of every data file at the top level and the control manifest naming them.
    bool AddControlManifest(const QString& taxpayerId, const QDateTime& now, QString* error);

    bool IsEmpty() const { return m_files.isEmpty(); }
    // The names in the fixed order of a filing folder.
    QStringList Names() const;
    // The bytes of a file; empty when there is none of that name.
    QByteArray Bytes(const QString& name) const;

    // Writes the package as a ZIP archive (GBK names) that takes the name `archive` only once
    // complete and on disk; false with the reason in *error, leaving `archive` as it was.
    bool WriteZip(const QString& archive, QString* error) const;
    // Writes each file into `folder` (made when missing), each one taking its name only once
    // complete; files of other names stay.
    bool WriteFiles(const QString& folder, QString* error) const;
    // Writes the package as the folder `target`: filled beside it and renamed into place, or, when
    // an earlier filing's folder is there, its files of the same names replaced. False with the
    // reason in *error; a new target is then not made.
    bool WriteFolder(const QString& target, QString* error) const;

private:
    qsizetype IndexOf(const QString& name) const;
    bool ReadsBack(const TZipMemoryEntry& file, QString* error) const;
    QList<TZipMemoryEntry> m_files;
    QSet<QString> m_unread;  // the XML files not yet read back
};
