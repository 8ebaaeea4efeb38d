/*
 * Turns plain-text help for reports into one compressed archive. The loaders pass each UTF-8 file
 * to ParseReportHelp, with its base name as the report code, and get back the HTML of the notes
 * and of the cells. HelpArchiveEntries gives the texts of such reports their entry names and adds
 * an index, and BuildHelpArchive packs named entries into bytes. Loading stops at the first
 * problem, which goes to the error string if one is given; the results may then be partly filled,
 * so they count only after a true return.
 */
#include "HelpArchiveWriter.h"

#include "QvGbk.h"
#include "SheetTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <zlib.h>

namespace {

constexpr int MaxNameLength = 8;

void AppendUInt32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Lines go in unescaped, so markup written in a help text stays markup and a literal < has to be
// written as an entity.
QString Paragraphs(const QStringList& lines)
{
    QString html;
    for (const QString& line : lines)
        html += QStringLiteral("<p>%1</p>\r\n").arg(line);
    return html;
}

QString NotesHtml(const QString& title, const QStringList& lines)
{
    // One arg call fills both places, so a %2 inside the title is not taken for the place of the
    // text.
    return QStringLiteral("<tr><td class=\"title\" bgcolor=\"#C0C0C0\">●　%1</td></tr>\r\n"
                          "<tr><td class=\"content\">\r\n%2</td></tr>\r\n")
        .arg(title, Paragraphs(lines));
}

}  // namespace

// The texts lie back to back, followed by a 17-byte record per entry: name length, zero-padded
// name, text size and text offset. All this is one zlib stream; the directory offset and the entry
// count follow it uncompressed. Texts of 10 and 5 bytes get offsets 0 and 10, the directory starts
// at 15, and 49 bytes are compressed.
QByteArray BuildHelpArchive(const QList<THelpArchiveEntry>& entries)
{
    QByteArray body;
    QByteArray directory;
    for (const THelpArchiveEntry& entry : entries) {
        const QByteArray name = entry.Name.left(MaxNameLength);
        directory.append(char(name.size()));
        directory.append(name.leftJustified(MaxNameLength, '\0'));
        AppendUInt32(directory, quint32(entry.Text.size()));
        AppendUInt32(directory, quint32(body.size()));
        body.append(entry.Text);
    }
    // Taken before the directory is appended, so it is the total length of the texts and counts in
    // uncompressed bytes.
    const quint32 dirOffset = quint32(body.size());
    body.append(directory);

    uLongf size = compressBound(uLong(body.size()));
    QByteArray archive(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(archive.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
              uLong(body.size()), Z_DEFAULT_COMPRESSION);
    // compress2 has changed size from the capacity to the length written. The cut has to come
    // before the two trailing numbers, which must be the last eight bytes.
    archive.resize(qsizetype(size));
    AppendUInt32(archive, dirOffset);
    AppendUInt32(archive, quint32(entries.size()));
    return archive;
}

bool ParseReportHelp(const QString& code, const QByteArray& utf8, TReportHelp& help, QString* error)
{
    static const QRegularExpression section(QStringLiteral("^\\[([^\\]]*)\\](.*)$"));
    static const QRegularExpression cellRef(QStringLiteral("^[A-Z]{1,3}[1-9][0-9]{0,4}(:[A-Z]{1,3}[1-9][0-9]{0,4})?$"));
    help = TReportHelp{code, {}, {}, {}};
    int lineNo = 0;
    // Line number 0 stands for a problem of the whole file and leaves the number out of the
    // message.
    auto fail = [&](const QString& problem) {
        if (error)
            *error = lineNo ? QStringLiteral("%1 第 %2 行：%3").arg(code).arg(lineNo).arg(problem)
                            : QStringLiteral("%1：%2").arg(code, problem);
        return false;
    };
    // The code becomes an entry name, so its UTF-8 bytes count: three Chinese characters already
    // take nine and are refused. HelpArchiveEntries uses index for its own table.
    if (code.isEmpty() || code.toUtf8().size() > MaxNameLength || code == QLatin1String("index"))
        return fail(QStringLiteral("报表代码须为 1 到 8 个字节，且不能是 index"));
    QStringDecoder decoder(QStringDecoder::Utf8);  // drops a leading byte-order mark
    const QString text = decoder(utf8);
    if (decoder.hasError())
        return fail(QStringLiteral("文件不是 UTF-8 文本"));

    QString current;  // "" before the first section or "notes"
    QStringList currentCells;  // the cells of a cell section
    QStringList lines;
    QSet<QString> seen;
    bool haveNotes = false;
    // Stores the section collected so far. For notes currentCells is empty, so the loop over cells
    // adds nothing.
    auto close = [&]() {
        if (current.isEmpty())
            return true;
        if (lines.isEmpty())
            return fail(QStringLiteral("[%1] 下没有内容").arg(current));
        if (current == QLatin1String("notes"))
            help.Notes = NotesHtml(help.NotesTitle, lines);
        const QString html = Paragraphs(lines);
        for (const QString& cell : currentCells)
            help.Cells.append({cell, html});
        lines.clear();
        return true;
    };
    auto notASection = [&](const QString& line) {
        return fail(QStringLiteral("“%1”不是 [notes] 或单元格引用（如 [H8]、[D9 E9]、[C7:H7]）").arg(line));
    };
    for (const QString& raw : text.split(u'\n')) {
        ++lineNo;
        // Trimming also removes the carriage return of CRLF files. Skipped lines are counted too,
        // so messages give the line as an editor shows it.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (GbkDecode(GbkEncode(line)) != line)
            return fail(QStringLiteral("有 GBK 无法显示的字符"));
        const QRegularExpressionMatch match = section.match(line);
        if (!match.hasMatch()) {
            if (current.isEmpty())
                return fail(QStringLiteral("内容前缺少 [notes] 或 [单元格] 标题"));
            lines.append(line);
            continue;
        }
        // Must run before the new heading replaces current, currentCells and the notes title,
        // which still belong to the section ending here.
        if (!close())
            return false;
        const QString name = match.captured(1).trimmed();
        const QString rest = match.captured(2).trimmed();
        if (name == QLatin1String("notes")) {
            if (haveNotes)
                return fail(QStringLiteral("[notes] 重复"));
            haveNotes = true;
            help.NotesTitle = rest.isEmpty() ? QStringLiteral("填表说明") : rest;
            current = name;
            currentCells.clear();
            continue;
        }
        // A cell section names one or more cells or ranges, which share its text.
        const QStringList refs = name.split(u' ', Qt::SkipEmptyParts);
        if (refs.isEmpty() || !rest.isEmpty())
            return notASection(line);
        currentCells.clear();
        for (const QString& ref : refs) {
            // The pattern refuses forms such as $A$1 or h8 before ParseRangeName sees them.
            const std::optional<TF1RangeRef> range = cellRef.match(ref).hasMatch() ? ParseRangeName(ref) : std::nullopt;
            if (!range)
                return notASection(line);
            for (int row = range->StartRow; row <= range->EndRow; ++row)
                for (int col = range->StartCol; col <= range->EndCol; ++col) {
                    const QString cell = CellName(row, col);
                    // seen covers the whole file: after [C7:H7], which takes six cells, a later
                    // [D7] fails.
                    if (seen.contains(cell))
                        return fail(QStringLiteral("单元格 %1 重复").arg(cell));
                    seen.insert(cell);
                    currentCells.append(cell);
                }
        }
        current = name;
    }
    // The last section has no heading after it to close it. A file without sections succeeds with
    // empty help.
    lineNo = 0;
    return close();
}

namespace {

bool LoadReportHelpFile(const QFileInfo& info, QList<TReportHelp>& reports, QString* error)
{
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1：%2").arg(info.fileName(), file.errorString());
        return false;
    }
    TReportHelp help;
    if (!ParseReportHelp(info.completeBaseName(), file.readAll(), help, error))
        return false;
    reports.append(help);
    return true;
}

}  // namespace

bool LoadReportHelpFolder(const QString& folder, QList<TReportHelp>& reports, QString* error)
{
    reports.clear();
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("%1：文件夹不存在").arg(folder);
        return false;
    }
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        if (!LoadReportHelpFile(info, reports, error))
            return false;
    return true;
}

bool LoadReportHelpSources(const QStringList& sources, QList<TReportHelp>& reports, QString* error)
{
    reports.clear();
    for (const QString& source : sources) {
        const QFileInfo info(source);
        // A separate list is needed because LoadReportHelpFolder clears the one it is given.
        QList<TReportHelp> more;
        if (info.isDir() ? !LoadReportHelpFolder(source, more, error) : !LoadReportHelpFile(info, more, error))
            return false;
        for (const TReportHelp& help : std::as_const(more)) {
            for (const TReportHelp& known : std::as_const(reports))
                if (known.Code == help.Code) {
                    if (error)
                        *error = QStringLiteral("%1：报表的帮助文本重复").arg(help.Code);
                    return false;
                }
            reports.append(help);
        }
    }
    // Makes the order of the reports, and with it the numbering of the cell entries, independent
    // of the order of the sources.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const TReportHelp& a, const TReportHelp& b) { return a.Code < b.Code; });
    return true;
}

QList<THelpArchiveEntry> HelpArchiveEntries(const QList<TReportHelp>& reports)
{
    QList<THelpArchiveEntry> entries;
    QByteArray index;
    int serial = 0;
    for (const TReportHelp& report : reports) {
        if (!report.Notes.isEmpty())
            entries.append({report.Code.toUtf8(), report.Notes.toUtf8()});
        // Cells that share a text (one section naming several cells) share its entry.
        QHash<QString, QByteArray> entryOfText;
        for (const TCellHelp& cell : report.Cells) {
            // An empty name means the text is new to this report. The same text in another report
            // gets its own entry.
            QByteArray& name = entryOfText[cell.Html];
            if (name.isEmpty()) {
                // The serial runs on across reports, so names stay distinct; the 12th text becomes
                // h0000012, which just fills the eight-byte name field.
                name = QByteArray("h") + QByteArray::number(++serial).rightJustified(7, '0');
                entries.append({name, cell.Html.toUtf8()});
            }
            // Gives lines such as CODE!H8=h0000012, one per cell, even where cells share an entry.
            index += (report.Code + u'!' + cell.Cell).toUtf8() + '=' + name + "\r\n";
        }
    }
    entries.append({"index", index});
    return entries;
}
