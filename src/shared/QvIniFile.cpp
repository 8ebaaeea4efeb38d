/*
 * Keeps a settings file in memory as a list of lines, each with its raw bytes, its line ending and
 * the section, key and value read from it. The constructor loads the file once, and reads are
 * answered from the list. A write changes or adds only the lines it concerns and then saves the
 * whole list, so comments, blank lines and other entries go back byte for byte. What another
 * program writes to the file after the load is not seen and is replaced by the next save.
 */
#include "QvIniFile.h"

#include "QvFiles.h"
#include "QvGbk.h"

#include <QFile>

TQvIniFile::TQvIniFile(const QString& fileName) : m_fileName(fileName) { Load(); }

void TQvIniFile::Load()
{
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    QString section;
    for (qsizetype start = 0; start < content.size();) {
        // For "a=1\r\n" the '\n' is at 4 and end steps back to 3: the bytes are "a=1", the ending
        // has 2 bytes, and the next line starts at 5.
        qsizetype end = content.indexOf('\n', start);
        TLine line;
        if (end < 0) {
            end = content.size();
        } else {
            line.ending = "\n";
            if (end > start && content[end - 1] == '\r') {
                --end;
                line.ending = "\r\n";
            }
        }
        line.bytes = content.mid(start, end - start);
        start = end + line.ending.size();
        // The encoding is decided line by line, so UTF-8 and GBK lines can stand in one file.
        QString text = Utf8OrGbkDecode(line.bytes);
        if (m_lines.isEmpty() && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);  // a byte order mark stays in the bytes
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.header = true;
        } else {
            const qsizetype eq = text.indexOf(u'=');
            // Only the first '=' splits, so "a=b=c" has the value "b=c". Comments, blank lines and
            // lines without a key leave key empty, which hides them from lookups but not from
            // Save.
            if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
                line.key = text.left(eq).trimmed();
                line.value = text.mid(eq + 1).trimmed();
            }
        }
        line.section = section;
        m_lines.append(line);
    }
}

TQvIniFile::TLine TQvIniFile::NewLine(const QString& text, const QString& section) const
{
    TLine line;
    line.bytes = text.toUtf8();
    line.section = section;
    line.ending = "\n";
    // Takes the first ending found in the file, so that a file with "\r\n" lines gets new lines of
    // the same kind.
    for (const TLine& other : m_lines)
        if (!other.ending.isEmpty()) {
            line.ending = other.ending;
            break;
        }
    return line;
}

int TQvIniFile::FindKey(const QString& section, const QString& key) const
{
    // The first match wins: a later duplicate of the key is neither read nor changed while the
    // first one stands.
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
    // "0x1F" fails as decimal, then "1F" is read in base 16 and gives 31. Empty text, or a number
    // too large for int, ends in the default.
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
        if (line.header && line.section.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TQvIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const int i = FindKey(section, key);
    if (i >= 0) {
        TLine& line = m_lines[i];
        // The key keeps the spelling it has in the file, and the line ending is untouched. The
        // line becomes UTF-8 even among GBK lines, which Load can read back.
        line.bytes = (line.key + u'=' + value).toUtf8();
        line.value = value;
        return Save();
    }
    TLine line = NewLine(key + u'=' + value, section);
    line.key = key;
    line.value = value;
    // The new key goes after the last header or key of its section, above any blank lines or
    // comments that follow. With "[A]", "x=1", "" and "[B]", a key for A gets insertAt 2, just
    // before the blank line.
    int insertAt = -1;
    for (int j = 0; j < m_lines.size(); ++j)
        if (m_lines[j].section.compare(section, Qt::CaseInsensitive) == 0
            && (m_lines[j].header || !m_lines[j].key.isEmpty()))
            insertAt = j + 1;
    // A last line without its end gets one before anything follows it.
    if ((insertAt < 0 || insertAt == m_lines.size()) && !m_lines.isEmpty() && m_lines.last().ending.isEmpty())
        m_lines.last().ending = line.ending;
    if (insertAt < 0) {
        // A blank line sets the new section apart; it counts to the section before it, as it would
        // after a fresh Load.
        if (!m_lines.isEmpty())
            m_lines.append(NewLine(QString(), m_lines.last().section));
        TLine header = NewLine(u'[' + section + u']', section);
        header.header = true;
        m_lines.append(header);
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
    // A key that is not there counts as deleted, and the file is not written.
    if (i < 0)
        return true;
    m_lines.removeAt(i);
    return Save();
}

bool TQvIniFile::Save() const
{
    QByteArray content;
    for (const TLine& line : m_lines)
        content += line.bytes + line.ending;
    // When this fails the change stays in memory, and the next save that succeeds writes it too.
    return WriteFileAtomically(m_fileName, content);
}
