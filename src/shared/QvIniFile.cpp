#include "QvIniFile.h"

#include "QvFiles.h"

#include <QFile>

TQvIniFile::TQvIniFile(const QString& fileName) : m_fileName(fileName) { Load(); }

void TQvIniFile::Load()
{
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = QString::fromUtf8(file.readAll());
    QString section;
    for (QString raw : content.split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        TLine line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.section = section;
        } else {
            line.section = section;
            const qsizetype eq = raw.indexOf(u'=');
            if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
                line.key = raw.left(eq).trimmed();
                line.value = raw.mid(eq + 1).trimmed();
            }
        }
        m_lines.append(line);
    }
    while (!m_lines.isEmpty() && m_lines.last().text.isEmpty())
        m_lines.removeLast();
}

int TQvIniFile::FindKey(const QString& section, const QString& key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const TLine& line = m_lines[i];
        if (!line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0
            && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TQvIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const
{
    const int i = FindKey(section, key);
    return i < 0 ? defaultValue : m_lines[i].value;
}

int TQvIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

QStringList TQvIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const TLine& line : m_lines)
        if (!line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0)
            keys.append(line.key);
    return keys;
}

QStringList TQvIniFile::ReadSectionValues(const QString& section) const
{
    QStringList pairs;
    for (const TLine& line : m_lines)
        if (!line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0)
            pairs.append(line.key + u'=' + line.value);
    return pairs;
}

bool TQvIniFile::SectionExists(const QString& section) const
{
    for (const TLine& line : m_lines)
        if (line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0
            && line.text.trimmed().startsWith(u'['))
            return true;
    return false;
}

bool TQvIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const int i = FindKey(section, key);
    if (i >= 0) {
        m_lines[i].value = value;
        m_lines[i].text = m_lines[i].key + u'=' + value;
        return Save();
    }
    TLine line{key + u'=' + value, section, key, value};
    int insertAt = -1;
    for (int j = 0; j < m_lines.size(); ++j)
        if (m_lines[j].section.compare(section, Qt::CaseInsensitive) == 0
            && (m_lines[j].text.trimmed().startsWith(u'[') || !m_lines[j].key.isEmpty()))
            insertAt = j + 1;
    if (insertAt < 0) {
        if (!m_lines.isEmpty())
            m_lines.append(TLine{QString(), m_lines.last().section, QString(), QString()});
        m_lines.append(TLine{u'[' + section + u']', section, QString(), QString()});
        m_lines.append(line);
    } else {
        m_lines.insert(insertAt, line);
    }
    return Save();
}

bool TQvIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TQvIniFile::DeleteKey(const QString& section, const QString& key)
{
    const int i = FindKey(section, key);
    if (i < 0)
        return true;
    m_lines.removeAt(i);
    return Save();
}

bool TQvIniFile::Save() const
{
    QString content;
    for (const TLine& line : m_lines)
        content += line.text + u'\n';
    return WriteFileAtomically(m_fileName, content.toUtf8());
}
