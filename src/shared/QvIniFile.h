// The settings file: a plain ini file whose values are kept exactly as written (no list or
// quoting rules, so "1,234.5" stays one value). Section and key names ignore case. Lines are
// read as UTF-8, or as GBK where they are not UTF-8 (files of the original program and of other
// programs); a write changes the bytes of the lines it writes and of no other line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TQvIniFile {
public:
    explicit TQvIniFile(const QString& fileName);

    QString FileName() const { return m_fileName; }
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // The keys of a section in file order; with values as "key=value" by ReadSectionValues.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;

    // Changes are written to the file at once (atomically); false when it cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool DeleteKey(const QString& section, const QString& key);

private:
    struct TLine {
        QByteArray bytes;   // the line as read or written, without its end
        QByteArray ending;  // "\r\n", "\n", or empty for a last line without one
        QString section;    // section it belongs to (empty before the first header)
        QString key;        // empty for headers, comments and blank lines
        QString value;
        bool header = false;
    };
    void Load();
    bool Save() const;
    int FindKey(const QString& section, const QString& key) const;
    // A line the program writes, ended like the file's other lines.
    TLine NewLine(const QString& text, const QString& section) const;

    QString m_fileName;
    QList<TLine> m_lines;
};
