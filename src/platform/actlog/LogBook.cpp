/*
 * Writes, prunes and reads the event log as tab-separated lines. AppendLogEntry escapes the two
 * free texts, adds a line and then has PruneLog drop what is too old. Pruning and reading share
 * ReadLines and ParseLine, so both agree on what counts as an event. Nothing is cached: each
 * operation opens the file again.
 */
#include "LogBook.h"

#include "QvConst.h"
#include "QvFiles.h"
#include "QvIniFile.h"

#include <QFile>
#include <optional>

namespace {

constexpr int DefaultLogDays = 20;
constexpr int MaxLogDays = 60;
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString Escape(const QString& text)
{
    // No tab or line break is left afterwards, so an event stays on one line with four fields.
    // Backslashes are doubled so that a typed backslash followed by t does not come back as a tab.
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': escaped += QStringLiteral("\\\\"); break;
        case u'\t': escaped += QStringLiteral("\\t"); break;
        case u'\n': escaped += QStringLiteral("\\n"); break;
        case u'\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QString Unescape(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const QChar next = text[++i];
        // A character after a backslash other than t, n or r stands for itself, which turns a
        // doubled backslash into one. A lone backslash at the very end is kept by the branch
        // above.
        plain += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return plain;
}

std::optional<TLogEntry> ParseLine(const QByteArray& line)
{
    // Split before unescaping, while the only real tabs are the separators.
    const QStringList fields = QString::fromUtf8(line).split(u'\t');
    if (fields.size() != 4)
        return std::nullopt;
    TLogEntry entry;
    entry.Time = QDateTime::fromString(fields[0], TimeFormat);
    bool ok = false;
    entry.Kind = fields[1].toInt(&ok);
    if (!entry.Time.isValid() || !ok)
        return std::nullopt;
    entry.UserName = Unescape(fields[2]);
    entry.Text = Unescape(fields[3]);
    return entry;
}

QList<QByteArray> ReadLines()
{
    QFile file(LogFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Splitting "a\nb\n" gives a, b and an empty piece. Left in, that piece would be written back
    // by PruneLog as a blank line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

QString LogFileName() { return DataPath() + QStringLiteral("Qvdeclare.log"); }

int LogDays()
{
    const int days = TQvIniFile(SettingsFileName())
                         .ReadInteger(QStringLiteral("Settings"), QStringLiteral("LogDays"), DefaultLogDays);
    // A value out of range gives the default, not the nearest limit: 60 stays 60, but 0 and 90
    // both become 20.
    return days >= 1 && days <= MaxLogDays ? days : DefaultLogDays;
}

bool AppendLogEntry(const TLogEntry& entry)
{
    QFile file(LogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = entry.Time.toString(TimeFormat) + u'\t' + QString::number(entry.Kind) + u'\t'
        + Escape(entry.UserName) + u'\t' + Escape(entry.Text) + u'\n';
    const QByteArray bytes = line.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    // Closed first so that the new line is on disk when PruneLog reads the file by name and may
    // replace it.
    file.close();
    return PruneLog(LogDays()) && written;
}

bool PruneLog(int days)
{
    // With 20 days, at 10:00 on 21 March the cutoff is 10:00 on 1 March; an event of exactly that
    // time is kept.
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-days);
    const QList<QByteArray> lines = ReadLines();
    // The log is in time order: nothing to do while its first event is recent enough.
    const auto first = lines.isEmpty() ? std::nullopt : ParseLine(lines.first());
    if (!first || first->Time >= cutoff)
        return true;
    QByteArray kept;
    for (const QByteArray& line : lines) {
        const auto entry = ParseLine(line);
        if (entry && entry->Time < cutoff)
            continue;
        kept += line + '\n';
    }
    return WriteFileAtomically(LogFileName(), kept);
}

QList<TLogEntry> ReadLog()
{
    QList<TLogEntry> entries;
    for (const QByteArray& line : ReadLines()) {
        if (const auto entry = ParseLine(line))
            entries.append(*entry);
    }
    return entries;
}

QString LogKindText(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("信息");
    case 1: return QStringLiteral("警告");
    case 2: return QStringLiteral("错误");
    default: return QString::number(kind);
    }
}
