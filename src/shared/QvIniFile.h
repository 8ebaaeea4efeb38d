// The settings file: a plain ini file whose values are kept exactly as written (no list or
// quoting rules, so "1,234.5" stays one value). Section and key names ignore case.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>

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
        QString text;     // the line as read or written
        QString section;  // section it belongs to (empty before the first header)
        QString key;      // empty for headers, comments and blank lines
        QString value;
    };
    void Load();
    bool Save() const;
    int FindKey(const QString& section, const QString& key) const;

    QString m_fileName;
    QList<TLine> m_lines;
};
