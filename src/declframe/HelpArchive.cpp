/*
 * Unpacks the compressed help file into memory and answers help texts from it by entry name or by
 * help key. A load inflates the body, checks the directory record by record and only then fills
 * the members; a failure on the way leaves the archive empty. A key is first turned into an entry
 * name through the index, and that name is then looked up among the entries. The free functions at
 * the end work on one shared archive, so LoadHelpArchive has to run before they can find a text.
 */
#include "HelpArchive.h"

#include "Debug.h"
#include "QvConst.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace {

constexpr int EntrySize = 17;
constexpr int MaxNameLength = 8;
// No shipped archive comes near this; a body that inflates further is refused.
constexpr qsizetype MaxInflatedSize = 256 * 1024 * 1024;

// Inflates the zlib stream at the start of `body`; false when it is damaged or too large.
bool InflateBody(const QByteArray& body, QByteArray& out, QString& problem)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        problem = QStringLiteral("无法解压");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    out.clear();
    char chunk[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        // The size is checked after each chunk of at most 64 KiB, so a small file cannot make the
        // buffer grow far past the limit before it is refused.
        if (out.size() > MaxInflatedSize) {
            result = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the chunk means inflate has nothing more to give. A full
        // chunk proves nothing, so the loop goes round once more.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            result = Z_DATA_ERROR;  // the stream ends before its end marker
            break;
        }
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        problem = QStringLiteral("压缩数据已损坏");
        out.clear();
        return false;
    }
    return true;
}

quint32 ReadUInt32(const char* p) { return qFromLittleEndian<quint32>(p); }

}  // namespace

bool THelpArchive::Load(const QString& fileName, QString* error)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    const bool ok = LoadFromData(file.readAll(), error);
    if (!ok && error)
        *error = fileName + QStringLiteral(": ") + *error;
    return ok;
}

bool THelpArchive::LoadFromData(const QByteArray& file, QString* error)
{
    Clear();
    auto fail = [&](const QString& problem) {
        Clear();
        if (error)
            *error = problem;
        return false;
    };
    if (file.size() < 8)
        return fail(QStringLiteral("文件太短"));
    // Read as signed, so that a stored value from 2^31 up turns negative and the next check
    // refuses it.
    const qint32 dirOffset = static_cast<qint32>(ReadUInt32(file.constData() + file.size() - 8));
    const qint32 count = static_cast<qint32>(ReadUInt32(file.constData() + file.size() - 4));
    if (dirOffset < 0 || count < 0)
        return fail(QStringLiteral("目录位置或条目数无效"));

    QByteArray data;
    QString problem;
    if (!InflateBody(file.left(file.size() - 8), data, problem))
        return fail(problem);
    // The sum is taken in 64 bits because the record count comes from the file. With 100 inflated
    // bytes and the directory at 66, two records end at 66 + 34 = 100 and pass; three end at 117
    // and fail.
    if (qint64(dirOffset) + qint64(count) * EntrySize > data.size())
        return fail(QStringLiteral("目录超出数据范围"));

    QList<TEntry> entries;
    entries.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const char* record = data.constData() + dirOffset + qint64(i) * EntrySize;
        const int length = static_cast<quint8>(record[0]);
        if (length > MaxNameLength)
            return fail(QStringLiteral("条目名称长度无效"));
        TEntry entry;
        entry.Name = QByteArray(record + 1, length);
        entry.Size = ReadUInt32(record + 9);
        entry.Offset = ReadUInt32(record + 13);
        // In 32 bits an offset of 0xFFFFFFFF and a size of 2 would wrap to 1 and pass; the 64-bit
        // sum is refused.
        if (quint64(entry.Offset) + entry.Size > quint64(data.size()))
            return fail(QStringLiteral("条目 %1 超出数据范围").arg(QString::fromLatin1(entry.Name)));
        entries.append(entry);
    }
    m_data = data;
    m_entries = entries;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_lastByName.insert(m_entries[i].Name, i);
    m_loaded = true;

    // Each "index" entry replaces the list: the last one wins; within it the first line of a key.
    for (const TEntry& entry : std::as_const(m_entries)) {
        if (entry.Name != "index")
            continue;
        m_index.clear();
        const QString text = QString::fromUtf8(m_data.constData() + entry.Offset, entry.Size);
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            const qsizetype eq = line.indexOf(u'=');
            // Drops lines without "=" and lines with an empty key. The first "=" splits the line,
            // so the value may hold further ones: A0101!C5=N1 is kept as a0101!c5 with the value
            // N1.
            if (eq <= 0)
                continue;
            const QString key = line.left(eq).toString().toLower();
            if (!m_index.contains(key))
                m_index.insert(key, line.mid(eq + 1).toString());
        }
    }
    return true;
}

void THelpArchive::Clear()
{
    m_loaded = false;
    m_data.clear();
    m_entries.clear();
    m_lastByName.clear();
    m_index.clear();
}

QString THelpArchive::ReadHelpEntry(const QString& name) const
{
    if (!m_loaded)
        return QString();
    const QByteArray wanted = name.toUtf8();
    if (wanted.size() > MaxNameLength)
        return QString();
    const auto found = m_lastByName.constFind(wanted);
    if (found == m_lastByName.cend())
        return QString();
    // LoadFromData checked Offset + Size against the data before it filled both members, so the
    // range needs no further check here.
    const TEntry& entry = m_entries[*found];
    return QString::fromUtf8(m_data.constData() + entry.Offset, entry.Size);
}

QString THelpArchive::GetHelpText(const QString& key) const
{
    const QString value = m_index.value(key.toLower());
    return value.isEmpty() ? QString() : ReadHelpEntry(value);
}

namespace {
THelpArchive g_archive;
}

void LoadHelpArchive(const QString& fileName)
{
    const QString path = QDir(AppPath()).filePath(fileName);
    if (!QFile::exists(path)) {
        g_archive.Clear();
        return;
    }
    QString error;
    // Load clears the shared archive first, so a failed load also drops the texts loaded before.
    if (!g_archive.Load(path, &error))
        DebugOutput(error);
}

void FreeHelpArchive() { g_archive.Clear(); }
const THelpArchive& HelpArchive() { return g_archive; }
QString ReadHelpEntry(const QString& name) { return g_archive.ReadHelpEntry(name); }
QString GetHelpText(const QString& key) { return g_archive.GetHelpText(key); }
