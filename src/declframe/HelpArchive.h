// The cell help archive: the filling notes of each report and the help of single cells,
// shipped as one zlib-compressed file beside the plug-in library.
//
// Layout: one zlib stream from offset 0 whose inflated data hold the entry texts (UTF-8) and,
// at the directory offset, `count` records of 17 bytes (name length 0..8, 8 name bytes, 32-bit
// size, 32-bit offset into the inflated data). The last 8 bytes of the file are the 32-bit
// directory offset and the 32-bit entry count, little-endian. The entry "index" holds lines
// "key=value": a help key (report code, "!", cell reference such as A0101!C5) and the name of
// the entry with its text. Every count and offset is checked before use: an archive that does
// not fit its own file is refused as a whole.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class THelpArchive {
public:
    // Reads and checks the whole file; false with the reason in *error leaves it unloaded.
    bool Load(const QString& fileName, QString* error = nullptr);
    bool LoadFromData(const QByteArray& file, QString* error = nullptr);
    void Clear();
    bool IsLoaded() const { return m_loaded; }

    // The text of the last entry called `name`; empty when there is none.
    QString ReadHelpEntry(const QString& name) const;
    // The text of the entry that the index names for `key` (not case-sensitive, first line wins).
    QString GetHelpText(const QString& key) const;

private:
    struct TEntry {
        QByteArray Name;
        quint32 Size = 0;
        quint32 Offset = 0;
    };
    bool m_loaded = false;
    QByteArray m_data;  // the inflated body
    QList<TEntry> m_entries;
    QHash<QByteArray, qsizetype> m_lastByName;  // the last entry of each name
    QHash<QString, QString> m_index;  // lower-case key -> entry name
};

// The archive of this plug-in: loaded once from its folder (a relative name is taken in the
// plug-in's folder), released when the plug-in goes.
// Loading a missing or damaged file leaves the archive unloaded; lookups then answer nothing.
void LoadHelpArchive(const QString& fileName = QStringLiteral("mimefp.dat"));
void FreeHelpArchive();
const THelpArchive& HelpArchive();
QString ReadHelpEntry(const QString& name);
QString GetHelpText(const QString& key);
