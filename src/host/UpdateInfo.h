// "update.xml" beside the program: the version and edition of the installation, and the
// release dates of its files.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct TUpdateFileEntry {
    QString Name;
    qint64 Date = 0;  // packed file date (date in the high word, time in the low word)
};

struct TUpdateInfo {
    bool Exists = false;  // the file was there and could be read as XML
    bool HasVer = false;
    QString Ver;
    bool HasSp = false;
    QString Sp;
    QList<TUpdateFileEntry> Files;  // the File elements at any depth, in document order

    // Reads folder + "update.xml"; a missing or unreadable file gives an empty result.
    static TUpdateInfo Load(const QString& folder);
    // The edition: the root attribute sp, else "企业版".
    QString Edition() const;
    // The release date of a file: the first File element whose Name is the file name; an
    // invalid date when there is none or its Date is 0 or not a valid packed date.
    QDateTime FileDate(const QString& fileName) const;
};

// A packed file date: bits 25-31 year - 1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute,
// 0-4 seconds / 2. Invalid when it does not name a real moment.
QDateTime PackedFileDateToDateTime(qint64 packed);
