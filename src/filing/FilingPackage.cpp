/*
 * Builds a filing package in memory and writes it out as one archive or as a folder. Each file
 * enters through Add, which keeps the names unique; AddXml also marks the name in m_unread, and
 * the writers read marked files back before the first byte reaches its target. CRC lists are
 * computed from the bytes held at the time of the call, so add them, and the manifest that
 * triggers them, after the data files are final.
 */
#include "FilingPackage.h"

#include "QvFiles.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <libxml/tree.h>

#include <algorithm>

namespace {

// The result is false in every case, so a caller can report and leave in one return statement; a
// null `error` drops the text.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

// Compares the exact case. Add replaces instead of appending a second entry of one name, so the
// first match is the only one.
qsizetype TFilingPackage::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (m_files[i].Name == name)
            return i;
    return -1;
}

bool TFilingPackage::Add(const QString& name, const QByteArray& bytes, QString* error)
{
    // split keeps empty parts: "/a.xml" gives "" and "a.xml", and both have to pass the check.
    const QStringList parts = name.split(u'/');
    if (!std::all_of(parts.cbegin(), parts.cend(), IsPlainFileName))
        return Fail(error, QStringLiteral("“%1”不能用作申报文件的名称。").arg(name));
    if (const qsizetype at = IndexOf(name); at >= 0)
        m_files[at].Bytes = bytes;
    else
        m_files.append({name, bytes});
    // Plain bytes that replace an XML file need no reading back. AddXml relies on this order: it
    // calls Add first and sets the mark afterwards.
    m_unread.remove(name);
    return true;
}

bool TFilingPackage::AddXml(const QString& name, _xmlDoc* doc, const char* encoding, QString* error)
{
    const QByteArray bytes = XmlDocumentBytes(doc, encoding);
    if (bytes.isEmpty())
        return Fail(error, QStringLiteral("无法生成XML文件%1。").arg(name));
    if (!Add(name, bytes, error))
        return false;
    // Read back when the package is written, several files at once.
    m_unread.insert(name);
    return true;
}

// ZipArchiveBytes calls this from several threads at once, so it may only read members. The marks
// stay set, and a second writing checks the files again.
bool TFilingPackage::ReadsBack(const TZipMemoryEntry& file, QString* error) const
{
    return !m_unread.contains(file.Name) || XmlReadsBack(file.Bytes, file.Name, error);
}

bool TFilingPackage::AddCrcList(const QString& name, QString* error)
{
    const qsizetype at = IndexOf(name);
    if (at < 0)
        return true;
    // For "sub/aV10b.xml" the slash is at 3: the list names "aV10b.xml" and is added as
    // "sub/aCRCb.xml". Without a slash the index is -1, so mid(0) is the whole name and left(0) is
    // empty.
    const qsizetype slash = name.lastIndexOf(u'/');
    const TXmlDocument doc = CrcListDocument(name.mid(slash + 1), Crc32Of(m_files[at].Bytes));
    return AddXml(name.left(slash + 1) + CrcFileName(name.mid(slash + 1)), doc.Root()->doc, "GBK", error);
}

bool TFilingPackage::AddControlManifest(const QString& taxpayerId, const QDateTime& now, QString* error)
{
    // The names are gathered before any list is added, because AddCrcList appends to m_files,
    // which must not happen while it is iterated.
    QStringList data;
    for (const TZipMemoryEntry& file : std::as_const(m_files))
        if (!file.Name.contains(u'/') && IsFilingDataFile(file.Name))
            data.append(file.Name);
    std::sort(data.begin(), data.end(), FilingNameLess);
    for (const QString& name : std::as_const(data))
        if (!AddCrcList(name, error))
            return false;
    const TXmlDocument manifest = ControlManifestDocument(data, taxpayerId, now);
    return AddXml(ControlManifestName(taxpayerId, now), manifest.Root()->doc, "GBK", error);
}

QStringList TFilingPackage::Names() const
{
    QStringList names;
    for (const TZipMemoryEntry& file : m_files)
        names.append(file.Name);
    std::sort(names.begin(), names.end(), FilingNameLess);
    return names;
}

QByteArray TFilingPackage::Bytes(const QString& name) const
{
    const qsizetype at = IndexOf(name);
    return at >= 0 ? m_files[at].Bytes : QByteArray();
}

bool TFilingPackage::WriteZip(const QString& archive, QString* error) const
{
    if (m_files.isEmpty())
        return Fail(error, QStringLiteral("没有需要压缩的申报文件。"));
    // Sorting works on a copy, so the package keeps the order in which files were added.
    QList<TZipMemoryEntry> files = m_files;
    std::sort(files.begin(), files.end(),
              [](const TZipMemoryEntry& a, const TZipMemoryEntry& b) { return FilingNameLess(a.Name, b.Name); });
    const QByteArray bytes = ZipArchiveBytes(
        files, TZipNames::Gbk, QDateTime::currentDateTime(),
        [this](const TZipMemoryEntry& file, QString* problem) { return ReadsBack(file, problem); }, error);
    // Empty bytes mean that a check or the packing failed with *error already set; `archive` is
    // then not touched.
    return !bytes.isEmpty() && WriteFileAtomically(archive, bytes, error);
}

bool TFilingPackage::WriteFiles(const QString& folder, QString* error) const
{
    // A separate pass, so that one unreadable XML file stops the writing before any file of the
    // folder is replaced.
    for (const TZipMemoryEntry& file : m_files)
        if (!ReadsBack(file, error))
            return false;
    const QDir dir(folder);
    for (const TZipMemoryEntry& file : m_files) {
        const QString path = dir.filePath(file.Name);
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return Fail(error, QStringLiteral("无法建立文件夹%1。").arg(QDir::toNativeSeparators(parent)));
        if (!WriteFileAtomically(path, file.Bytes, error))
            return false;
    }
    return true;
}

bool TFilingPackage::WriteFolder(const QString& target, QString* error) const
{
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        return Fail(error, QStringLiteral("无法建立文件夹%1。").arg(targetInfo.absolutePath()));
    // The working folder lies beside the target so that renaming stays within one parent folder.
    // Its destructor removes whatever is left there on every return.
    QTemporaryDir work(targetInfo.absolutePath() + QStringLiteral("/.filing-XXXXXX"));
    if (!work.isValid())
        return Fail(error, QStringLiteral("无法在%1中写入文件。").arg(targetInfo.absolutePath()));
    if (!WriteFiles(work.path(), error))
        return false;
    QDir destination(target);
    if (!destination.exists()) {
        if (QDir().rename(work.path(), target))
            return true;
        return Fail(error, QStringLiteral("无法建立文件夹%1。").arg(target));
    }
    // An earlier filing's folder: its files of the same names are replaced.
    for (const TZipMemoryEntry& file : m_files) {
        const QString to = destination.filePath(file.Name);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QFile::remove(to);
        if (!QFile::rename(QDir(work.path()).filePath(file.Name), to))
            return Fail(error, QStringLiteral("无法写入文件%1。").arg(to));
    }
    return true;
}
