// The .xls reader: the workbook stream of a compound file (the container of Excel 97 to 2003
// files and of Excel 5/95 ones), and in it the records of the sheets' cells, formulas with the
// results their program saved included, of their merged ranges and of the columns and rows they
// hide, and the workbook's cell formats (XF and FORMAT records), which tell the numbers shown as
// dates. Every sector, chain, length and count read from the file is checked against what the file
// holds, and no sector may serve two chains; a file that fails a check is refused as damaged, and a
// cell whose text its records hold only in part is kept apart as damaged, never read in part, as is
// a cell whose column is past the sheet. Once the workbook stream is read, the file and the rest
// of its container are let go. The sheets' records are walked once, each read where it stands (a
// record and the CONTINUE records it runs on into are read where each of them stands): sheets
// whose records together run longer than the stream overlap, and refuse the file as damaged. Only
// the sheets chosen are walked, and of a sheet's records only its own: an embedded chart's
// substream among them, which caches the chart's series as cell records, is passed over; a sheet
// whose records end before its own EOF, or with such a substream still open, is damaged.
#include "ExcelWorkbook.h"

#include "QvGbk.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <vector>

namespace Fgn2004 {

namespace {

const QString Damaged = DamagedWorkbookText();
// An .xls with a password to open, or an .xlsx (whose package is then encrypted inside a compound
// file).
const QString PasswordProtected = QStringLiteral("工作簿设置了打开密码，请在 Excel 中取消密码后另存，再导入。");

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }
double F64(const char* p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// --- the compound file -------------------------------------------------------------------------

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr int EntrySize = 128;

class TCompoundFile {
public:
    explicit TCompoundFile(const QByteArray& file) : m_file(file) {}

    bool Open(QString* error);
    // The stream of the first of the names (letter case aside) the file's directory holds; false
    // with the reason.
    bool ReadStream(const QStringList& names, QByteArray* stream, QString* error);
    bool HasStream(const QString& name) const { return Entry(name) != nullptr; }

private:
    // The directory entry of the stream of that name, letter case aside; null for none.
    const char* Entry(const QString& name) const;
    qint64 SectorCount() const { return m_file.size() / m_sectorSize - 1; }
    // Takes a sector for the allocation table or a chain: false when it lies beyond the file or
    // was taken before (a chain that loops comes back to a sector it passed, and a sector that
    // serves two chains, or a chain and the table, is damage: a sound file gives each its own).
    bool Take(quint32 sector);
    // The sectors of a chain joined, cut to `size` bytes (all of them for -1); false when the
    // chain leaves the file, comes to a sector taken before or ends short of `size`.
    bool Chain(quint32 first, qint64 size, QByteArray* out);
    bool MiniChain(quint32 first, qint64 size, QByteArray* out) const;

    const QByteArray& m_file;
    qint64 m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    std::vector<bool> m_taken;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

bool TCompoundFile::Open(QString* error)
{
    *error = Damaged;
    if (m_file.size() < 512)
        return false;
    const char* h = m_file.constData();
    const quint16 shift = U16(h + 0x1E);
    if ((shift != 9 && shift != 12) || U16(h + 0x20) != 6 || U16(h + 0x1C) != 0xFFFE)
        return false;
    m_sectorSize = qint64(1) << shift;
    if (m_file.size() < 2 * m_sectorSize)
        return false;
    m_miniCutoff = U32(h + 0x38);
    const qint64 sectors = SectorCount();
    const qint64 perSector = m_sectorSize / 4;
    m_taken.assign(std::size_t(std::max<qint64>(sectors, 0)), false);

    // The sectors of the allocation table: 109 in the header, the rest in a chain of sectors
    // whose last entry names the next one.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = U32(h + 0x2C);
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(U32(h + 0x4C + 4 * i));
    quint32 next = U32(h + 0x44);
    while (next != EndOfChain && next != FreeSector && fatSectors.size() < fatCount) {
        if (!Take(next) || qint64(fatSectors.size()) > sectors)
            return false;
        const char* s = h + (qint64(next) + 1) * m_sectorSize;
        for (qint64 i = 0; i < perSector - 1 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(U32(s + 4 * i));
        next = U32(s + 4 * (perSector - 1));
    }
    if (fatSectors.size() < fatCount || qint64(fatSectors.size()) > sectors)
        return false;
    for (const quint32 s : fatSectors) {
        if (!Take(s))
            return false;
        const char* p = h + (qint64(s) + 1) * m_sectorSize;
        for (qint64 i = 0; i < perSector && qint64(m_fat.size()) < sectors; ++i)
            m_fat.push_back(U32(p + 4 * i));
    }

    if (!Chain(U32(h + 0x30), -1, &m_directory) || m_directory.size() < EntrySize)
        return false;
    // The root entry holds the small streams, in sectors of 64 bytes.
    const char* root = m_directory.constData();
    if (root[66] != 5)
        return false;
    QByteArray miniFat;
    const quint32 miniFatStart = U32(h + 0x3C);
    if (miniFatStart != EndOfChain && miniFatStart != FreeSector) {
        if (!Chain(miniFatStart, -1, &miniFat))
            return false;
        for (qint64 i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(U32(miniFat.constData() + i));
        const qint64 miniSize = U32(root + 120);
        if (miniSize > m_file.size() || !Chain(U32(root + 116), miniSize, &m_miniStream))
            return false;
    }
    error->clear();
    return true;
}

bool TCompoundFile::Take(quint32 sector)
{
    if (sector >= m_taken.size() || m_taken[sector])
        return false;
    m_taken[sector] = true;
    return true;
}

bool TCompoundFile::Chain(quint32 first, qint64 size, QByteArray* out)
{
    out->clear();
    // A size is never more than the file's (its callers check): taken at once, and the last
    // sector only in part, a stream as large as the file is never copied as it grows.
    if (size > 0)
        out->reserve(size);
    for (quint32 s = first; s != EndOfChain && (size < 0 || out->size() < size);) {
        if (s >= m_fat.size() || !Take(s))
            return false;
        const qint64 part = size < 0 ? m_sectorSize : std::min(m_sectorSize, size - out->size());
        out->append(m_file.constData() + (qint64(s) + 1) * m_sectorSize, part);
        s = m_fat[s];
    }
    return size < 0 || out->size() == size;
}

bool TCompoundFile::MiniChain(quint32 first, qint64 size, QByteArray* out) const
{
    out->clear();
    const qint64 sectors = m_miniStream.size() / 64;
    std::vector<bool> met(static_cast<std::size_t>(sectors));
    for (quint32 s = first; s != EndOfChain && out->size() < size;) {
        if (s >= m_miniFat.size() || s >= sectors || met[s])
            return false;
        met[s] = true;
        out->append(m_miniStream.constData() + qint64(s) * 64, 64);
        s = m_miniFat[s];
    }
    if (out->size() < size)
        return false;
    out->truncate(size);
    return true;
}

const char* TCompoundFile::Entry(const QString& wanted) const
{
    for (qint64 at = 0; at + EntrySize <= m_directory.size(); at += EntrySize) {
        const char* e = m_directory.constData() + at;
        if (e[66] != 2)
            continue;
        const int bytes = std::min<int>(U16(e + 64), 64);
        QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), bytes / 2);
        if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0)
            name.truncate(nul);
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

bool TCompoundFile::ReadStream(const QStringList& names, QByteArray* stream, QString* error)
{
    for (const QString& wanted : names) {
        const char* e = Entry(wanted);
        if (!e)
            continue;
        // Version 3 files keep garbage in the size's high half.
        const qint64 size = U32(e + 120);
        if (size > m_file.size()) {
            *error = Damaged;
            return false;
        }
        const bool ok = size < m_miniCutoff ? MiniChain(U32(e + 116), size, stream) : Chain(U32(e + 116), size, stream);
        if (!ok)
            *error = Damaged;
        return ok;
    }
    *error = QStringLiteral("文件中没有工作簿");
    return false;
}

// --- the records -------------------------------------------------------------------------------

// A record: its type and its data, a view into the stream.
struct TRecord {
    quint16 Type = 0;
    QByteArrayView Data;
};

// No record runs on into more CONTINUE records than this (a file whose record does is refused as
// damaged): the shared strings of the largest file (64 MB) in records of the most a record holds
// (8224 bytes) take some 8,000 of them, in the 2080 bytes of Excel 5's records some 32,000.
constexpr qsizetype MaxContinues = 65536;

enum : quint16 {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecCodePage = 0x0042,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecRString = 0x00D6,
    RecXf = 0x00E0,
    RecMergedCells = 0x00E5,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRow = 0x0208,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// The data of a record and of the CONTINUE records it runs on into, each where it stands in the
// stream: a table of shared strings as large as the stream is never copied.
using TRecordRun = std::vector<QByteArrayView>;

class TRecords {
public:
    TRecords(const QByteArray& stream, qint64 at) : m_stream(stream), m_at(at) {}
    // The next record; false at the stream's end or a record that runs past it.
    bool Next(TRecord* record)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        const char* p = m_stream.constData() + m_at;
        const quint16 length = U16(p + 2);
        if (m_at + 4 + length > m_stream.size())
            return false;
        record->Type = U16(p);
        record->Data = QByteArrayView(p + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The type of the record that follows, 0 at the end.
    quint16 PeekType() const { return m_at >= 0 && m_at + 4 <= m_stream.size() ? U16(m_stream.constData() + m_at) : 0; }
    // The data of the record read last and of the CONTINUE records after it, which it runs on
    // into (the CONTINUE records are read); false when more than MaxContinues follow it.
    bool WithContinues(const TRecord& record, TRecordRun* run)
    {
        run->assign(1, record.Data);
        TRecord more;
        while (PeekType() == RecContinue && Next(&more)) {
            if (qsizetype(run->size()) > MaxContinues)
                return false;
            run->push_back(more.Data);
        }
        return true;
    }
    qint64 Position() const { return m_at; }

private:
    const QByteArray& m_stream;
    qint64 m_at;
};

// Texts of Excel 5/95 files are bytes of the workbook's code page.
QString CodePageText(const QByteArray& bytes, quint16 codePage)
{
    if (codePage == 936)
        return GbkDecode(bytes);
    if (codePage == 1200)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    QStringDecoder decoder(QByteArrayLiteral("windows-") + QByteArray::number(codePage));
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

// Reads a record and the CONTINUE records after it as one: a text that runs into the next record
// goes on with a byte of its own telling how its characters are stored.
class TPieces {
public:
    explicit TPieces(QByteArrayView bytes) : m_pieces(1, bytes), m_left(bytes.size()) {}
    explicit TPieces(TRecordRun run) : m_pieces(std::move(run))
    {
        for (const QByteArrayView piece : m_pieces)
            m_left += piece.size();
    }
    bool AtEnd() const { return m_left == 0; }
    bool Byte(quint8* value)
    {
        if (AtEnd())
            return false;
        while (m_at >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_at = 0;
        }
        *value = quint8(m_pieces[m_piece][m_at++]);
        --m_left;
        return true;
    }
    bool Word(quint32* value, int bytes)
    {
        *value = 0;
        for (int i = 0; i < bytes; ++i) {
            quint8 b = 0;
            if (!Byte(&b))
                return false;
            *value |= quint32(b) << (8 * i);
        }
        return true;
    }
    // Passes over `count` bytes; a place at the end of a record is left in it, so that a text
    // going on past it reads the next one's flag byte.
    bool Skip(qint64 count)
    {
        if (count > m_left)
            return false;
        m_left -= count;
        while (count > 0) {
            const qint64 take = std::min<qint64>(count, m_pieces[m_piece].size() - m_at);
            if (take == 0) {
                ++m_piece;
                m_at = 0;
                continue;
            }
            m_at += take;
            count -= take;
        }
        return true;
    }
    // `count` characters, one or two bytes each as `wide` says, a new record beginning with its
    // own flag byte.
    bool Characters(quint32 count, bool wide, QString* text)
    {
        text->clear();
        while (quint32(text->size()) < count) {
            const QByteArrayView piece = m_pieces[m_piece];
            if (m_at >= piece.size()) {
                // The record is used up: the text goes on in the next one, after its flag byte.
                if (m_piece + 1 >= m_pieces.size() || m_pieces[m_piece + 1].isEmpty())
                    return false;
                ++m_piece;
                wide = (m_pieces[m_piece][0] & 1) != 0;
                m_at = 1;
                --m_left;
                continue;
            }
            const qint64 room = (piece.size() - m_at) / (wide ? 2 : 1);
            if (room == 0)
                return false;
            const qint64 take = std::min<qint64>(room, count - text->size());
            if (wide)
                text->append(QString::fromUtf16(reinterpret_cast<const char16_t*>(piece.data() + m_at), take));
            else
                text->append(QString::fromLatin1(piece.data() + m_at, take));
            m_at += take * (wide ? 2 : 1);
            m_left -= take * (wide ? 2 : 1);
        }
        return true;
    }

private:
    TRecordRun m_pieces;
    std::size_t m_piece = 0;
    qint64 m_at = 0;  // in the piece read
    qint64 m_left = 0;  // in all the pieces
};

// A text of Excel 97 on: its count of characters (`countBytes` wide), a flag byte, and the
// characters; rich text runs and phonetic data after it are passed over.
bool UnicodeText(TPieces& in, int countBytes, QString* text)
{
    quint32 count = 0;
    quint8 flags = 0;
    if (!in.Word(&count, countBytes) || !in.Byte(&flags))
        return false;
    quint32 runs = 0;
    quint32 extra = 0;
    if ((flags & 0x08) && !in.Word(&runs, 2))
        return false;
    if ((flags & 0x04) && !in.Word(&extra, 4))
        return false;
    return in.Characters(count, (flags & 1) != 0, text) && in.Skip(qint64(runs) * 4) && in.Skip(extra);
}

// A text in a record by itself: Excel 97 on as above, Excel 5/95 a count and code-page bytes.
// False when the record holds fewer characters than the text states.
bool RecordText(QByteArrayView data, qsizetype at, int countBytes, bool biff8, quint16 codePage, QString* text)
{
    text->clear();
    if (at > data.size())
        return false;
    if (biff8) {
        TPieces in(data.sliced(at));
        return UnicodeText(in, countBytes, text);
    }
    if (at + countBytes > data.size())
        return false;
    const quint32 count = countBytes == 1 ? quint8(data[at]) : U16(data.data() + at);
    if (at + countBytes + qint64(count) > data.size())
        return false;
    *text = CodePageText(data.sliced(at + countBytes, count).toByteArray(), codePage);
    return true;
}

double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A worksheet's entry in the workbook's globals.
struct TSheetEntry {
    QString Name;
    quint32 At = 0;  // the place of the sheet's records
    bool Hidden = false;
};

struct TGlobals {
    bool Biff8 = true;
    quint16 CodePage = 1252;
    // The shared strings as far as they could be read: a string cut by damage ends the table, and
    // a cell of a string beyond it is damaged.
    QStringList Strings;
    QList<TSheetEntry> Sheets;
    // Which cell formats (XF records) show a number as a date, and how the workbook counts days.
    TCellFormats Formats;
};

// No cell names an XF record past this many: its field is of 16 bits.
constexpr int MostCellFormats = 0x10000;

bool ReadGlobals(const QByteArray& stream, TGlobals* globals, QString* error)
{
    TRecords records(stream, 0);
    TRecord record;
    if (!records.Next(&record) || record.Type != RecBof || record.Data.size() < 4) {
        *error = QStringLiteral("只能读取 Excel 5.0 及以后版本的工作簿");
        return false;
    }
    const quint16 version = U16(record.Data.data());
    if (version != 0x0600 && version != 0x0500) {
        *error = QStringLiteral("只能读取 Excel 5.0 及以后版本的工作簿");
        return false;
    }
    globals->Biff8 = version == 0x0600;
    bool from1904 = false;
    int cellFormats = 0;
    while (records.Next(&record) && record.Type != RecEof) {
        const QByteArrayView d = record.Data;
        switch (record.Type) {
        case RecFilePass:
            *error = PasswordProtected;
            return false;
        case RecCodePage:
            if (d.size() >= 2)
                globals->CodePage = U16(d.data());
            break;
        case RecDateMode:
            // Dates counted from 1904 rather than from 1900.
            from1904 = d.size() >= 2 && U16(d.data()) == 1;
            break;
        case RecXf:
            // A cell format: a font, then the number format's id. One too short to name it names
            // none, and keeps the places of those after it.
            if (cellFormats++ < MostCellFormats)
                globals->Formats.AddCellFormat(d.size() >= 4 ? U16(d.data() + 2) : 0);
            break;
        case RecFormat: {
            // A number format of the workbook's own: its id and its code (a count of one byte and
            // code-page bytes in Excel 5/95). One whose code is cut short is none.
            QString code;
            if (d.size() >= 2 && RecordText(d, 2, globals->Biff8 ? 2 : 1, globals->Biff8, globals->CodePage, &code))
                globals->Formats.AddNumberFormat(U16(d.data()), code);
            break;
        }
        case RecBoundSheet:
            // Worksheets only: chart sheets and macro sheets hold no statement.
            if (d.size() >= 7 && quint8(d[5]) == 0) {
                if (globals->Sheets.size() >= MaxWorkbookSheets) {
                    *error = TooManySheetsText();
                    return false;
                }
                QString name;
                if (!RecordText(d, 6, 1, globals->Biff8, globals->CodePage, &name)) {
                    *error = Damaged;
                    return false;
                }
                // Its hidden state, the low two bits of the byte after the place: 1 hidden, 2 very
                // hidden (shown by no menu).
                const int state = quint8(d[4]) & 0x03;
                globals->Sheets.append({name, U32(d.data()), state == 1 || state == 2});
            }
            break;
        case RecSst: {
            TRecordRun run;
            if (!records.WithContinues(record, &run)) {
                *error = Damaged;
                return false;
            }
            const quint32 count = d.size() >= 8 ? U32(d.data() + 4) : 0;
            TPieces in(std::move(run));
            in.Skip(count > 0 ? 8 : 0);
            QString text;
            for (quint32 i = 0; i < count && !in.AtEnd(); ++i) {
                // A string cut by damage ends the table: the cells of the strings lost are named.
                if (!UnicodeText(in, 2, &text))
                    break;
                // Every string counts, an empty one too.
                if (globals->Strings.size() >= MaxWorkbookStrings) {
                    *error = TooManyStringsText();
                    return false;
                }
                globals->Strings.append(text);
            }
            break;
        }
        default:
            break;
        }
    }
    globals->Formats.Finish(from1904);
    return true;
}

// Records that may stand between a formula and the STRING record of its text result: those of a
// shared formula, an array formula and a table.
bool StandsBeforeString(quint16 type) { return type == 0x04BC || type == 0x0221 || type == 0x0236; }

// Whether the workbook was computed, as the formula results it saved tell.
//
// A spreadsheet program computes every formula before it saves, and saves the empty text that ="" or
// =IF(A1=0,"",A1) shows as a result of its own kind (type 3, no STRING record after it); xlwt,
// which computes nothing, saves that very result with every formula. Nothing else in the records
// tells the two apart: the formula's flags are the same, and the record naming the engine that
// last computed the workbook is written by writers that compute nothing as well. So a workbook
// with one formula result of another kind (a number, a text in its STRING record, a truth value,
// an error) was computed, and its empty texts are empty cells; in a workbook whose every formula
// holds the empty text, its formulas are named as saved without a result. A computed workbook
// whose every formula shows nothing is named so too: it has no amount in a formula to lose.
//
// The question is answered from every record of the stream, whichever sheets are read, so that a
// sheet reads the same whatever is imported with it: a statement's sheet of ="" cells beside a
// computed working sheet, or imported alone beside the other statements' computed sheets. The walk
// is one pass over the records' headers, ending at the first computed result.
bool WorkbookComputed(const QByteArray& stream)
{
    TRecords records(stream, 0);
    TRecord record;
    while (records.Next(&record)) {
        if (record.Type != RecFormula || record.Data.size() < 14)
            continue;
        const char* result = record.Data.data() + 6;
        const quint8 type = quint8(result[0]);
        if (U16(result + 6) != 0xFFFF || type == 1 || type == 2)
            return true;
        if (type != 0)
            continue;
        while (StandsBeforeString(records.PeekType()) && records.Next(&record))
            continue;
        if (records.PeekType() == RecString)
            return true;
    }
    return false;
}

// What the walk over the sheets' records carries from one sheet to the next.
struct TSheetWalk {
    bool Computed = false;  // WorkbookComputed
    TSheetCells Found;  // the cells of the sheet walked
    qint64 Cells = 0;
    // The bytes of the records walked over all sheets, which can reach the stream's size only when
    // sheets overlap.
    qint64 Walked = 0;
};

// The records of one sheet.
bool ReadSheetRecords(const QByteArray& stream, const TGlobals& globals, quint32 at, TWorkbookSheet* sheet, TSheetWalk* walk,
                      QString* error)
{
    TRecords records(stream, at);
    TRecord record;
    if (!records.Next(&record) || record.Type != RecBof) {
        *error = Damaged;
        return false;
    }
    const qint64 before = walk->Walked;
    const auto past = [&] { return before + (records.Position() - qint64(at)) > stream.size(); };
    TSheetCells& found = walk->Found;
    // A cell is put into the sheet unless it passes the limit of cells. One whose column is past
    // the sheet's last (a field reading 0xFF03) is a damaged cell right of the cell before it in
    // its row (in its first column where that stood in another row; in its last column at most),
    // as the .xlsx reader puts a cell whose reference names no place: the import names it there.
    int lastRow = -1;
    int lastCol = -1;
    const auto put = [&](int col, int row, const auto& store) {
        if (++walk->Cells > MaxWorkbookCells)
            return false;
        if (col < SheetColumns) {
            store(col);
        } else {
            col = std::min(row == lastRow ? lastCol + 1 : 0, SheetColumns - 1);
            found.SetFault(col, row, TWorkbookSheet::TFault::Damaged);
        }
        lastRow = row;
        lastCol = col;
        return true;
    };
    const auto set = [&](int col, int row, const QString& text) { return put(col, row, [&](int c) { found.SetText(c, row, text); }); };
    // A number of the cell format `xf`, which tells whether it shows a date.
    const auto number = [&](int col, int row, quint16 xf, double value) {
        return put(col, row, [&](int c) { found.SetNumber(c, row, value, globals.Formats.Days(xf)); });
    };
    const auto shared = [&](int col, int row, quint32 index) { return put(col, row, [&](int c) { found.SetShared(c, row, index); }); };
    const auto fault = [&](int col, int row, TWorkbookSheet::TFault why) {
        return put(col, row, [&](int c) { found.SetFault(c, row, why); });
    };
    // An embedded chart is a substream of its own among the sheet's records, from a BOF to the EOF
    // that matches it, and caches its series as cell records (the point as the row, the series as
    // the column): its records are passed over, and the sheet's own EOF ends the sheet. Records
    // that end before it, or with a substream still open (a chart without its EOF, which the
    // sheet's would close, the sheet's records after the chart's BOF then lost), are a damaged
    // sheet.
    int nested = 0;
    bool ok = true;
    bool ended = false;
    while (ok && !ended && records.Next(&record)) {
        if (past()) {
            *error = Damaged;
            return false;
        }
        if (record.Type == RecBof) {
            ++nested;
            continue;
        }
        if (record.Type == RecEof) {
            ended = nested == 0;
            nested -= ended ? 0 : 1;
            continue;
        }
        if (nested > 0)
            continue;
        if (record.Type == RecMergedCells) {
            // A count and that many ranges (rows first and last, columns first and last), the
            // CONTINUE records after it holding more; each counted as a cell. A writer with more
            // ranges than a record holds writes several such records.
            TRecordRun run;
            if (!records.WithContinues(record, &run)) {
                *error = Damaged;
                return false;
            }
            TPieces in(std::move(run));
            quint32 count = 0;
            quint32 top = 0, bottom = 0, left = 0, right = 0;
            in.Word(&count, 2);
            for (quint32 i = 0; ok && i < count && in.Word(&top, 2) && in.Word(&bottom, 2) && in.Word(&left, 2) && in.Word(&right, 2); ++i) {
                if ((ok = ++walk->Cells <= MaxWorkbookCells))
                    found.AddMerge(int(left), int(top), int(right), int(bottom));
            }
            continue;
        }
        const QByteArrayView d = record.Data;
        if (record.Type == RecColInfo || record.Type == RecRow) {
            // Columns the sheet hides (COLINFO: the first and the last, their width, their format,
            // flags of which the lowest hides them) and rows (ROW: the row, its first and last
            // column, its height, two fields unused, flags of which 0x20 hides it): hidden, or of
            // no width or height. A record shorter than the fields read is a damaged sheet: what
            // it hides is not known. Each range counts as a merged range does.
            const bool row = record.Type == RecRow;
            if (d.size() < (row ? 14 : 10)) {
                *error = Damaged;
                return false;
            }
            const bool hidden = row ? (quint8(d[12]) & 0x20) != 0 || U16(d.data() + 6) == 0
                                    : (U16(d.data() + 8) & 0x0001) != 0 || U16(d.data() + 4) == 0;
            if (hidden && (ok = ++walk->Cells <= MaxWorkbookCells)) {
                if (row)
                    found.HideRows(U16(d.data()), U16(d.data()));
                else
                    found.HideColumns(U16(d.data()), U16(d.data() + 2));
            }
            continue;
        }
        if (d.size() < 6)
            continue;
        const int row = U16(d.data());
        const int col = U16(d.data() + 2);
        const quint16 xf = U16(d.data() + 4);
        switch (record.Type) {
        case RecLabelSst:
            if (d.size() >= 10) {
                const quint32 index = U32(d.data() + 6);
                ok = shared(col, row, index);
            }
            break;
        case RecLabel:
        case RecRString: {
            QString text;
            ok = RecordText(d, 6, 2, globals.Biff8, globals.CodePage, &text) ? set(col, row, text)
                                                                             : fault(col, row, TWorkbookSheet::TFault::Damaged);
            break;
        }
        case RecNumber:
            if (d.size() >= 14)
                ok = number(col, row, xf, F64(d.data() + 6));
            break;
        case RecRk:
            if (d.size() >= 10)
                ok = number(col, row, xf, RkValue(U32(d.data() + 6)));
            break;
        case RecMulRk:
            for (qsizetype i = 0; ok && 4 + 6 * i + 6 <= d.size() - 2; ++i)
                ok = number(col + int(i), row, U16(d.data() + 4 + 6 * i), RkValue(U32(d.data() + 4 + 6 * i + 2)));
            break;
        case RecBoolErr:
            if (d.size() >= 8)
                ok = set(col, row, d[7] ? ErrorText(quint8(d[6])) : d[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case RecFormula: {
            if (d.size() < 14)
                break;
            const char* result = d.data() + 6;
            if (U16(result + 6) != 0xFFFF) {
                ok = number(col, row, xf, F64(result));
                break;
            }
            switch (quint8(result[0])) {
            case 0: {
                // The text follows in a record of its own (a shared or array formula's record may
                // stand between), a long one going on in CONTINUE records.
                TRecord text;
                QString value;
                std::optional<bool> whole;  // nothing when no STRING record follows
                for (quint16 next = records.PeekType(); !whole && next != 0; next = records.PeekType()) {
                    if (next == RecString && records.Next(&text)) {
                        if (globals.Biff8) {
                            TRecordRun run;
                            if (!records.WithContinues(text, &run)) {
                                *error = Damaged;
                                return false;
                            }
                            TPieces in(std::move(run));
                            whole = UnicodeText(in, 2, &value);
                        } else {
                            whole = RecordText(text.Data, 0, 2, false, globals.CodePage, &value);
                        }
                    } else if (StandsBeforeString(next) && records.Next(&text)) {
                        continue;
                    } else {
                        break;
                    }
                }
                ok = !whole ? fault(col, row, TWorkbookSheet::TFault::NoResult)
                     : *whole ? set(col, row, value)
                              : fault(col, row, TWorkbookSheet::TFault::Damaged);
                break;
            }
            case 1:
                ok = set(col, row, result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case 2:
                ok = set(col, row, ErrorText(quint8(result[2])));
                break;
            case 3:
                // The empty text: an empty cell, unless the workbook was never computed.
                ok = walk->Computed ? set(col, row, QString()) : fault(col, row, TWorkbookSheet::TFault::NoResult);
                break;
            default:
                ok = fault(col, row, TWorkbookSheet::TFault::NoResult);
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    if (past()) {
        *error = Damaged;
        return false;
    }
    walk->Walked = before + (records.Position() - qint64(at));
    if (!ok) {
        *error = TooManyCellsText();
        return false;
    }
    if (!ended) {
        *error = Damaged;
        return false;
    }
    found.MoveInto(sheet);
    return true;
}

}  // namespace

bool ReadXlsWorkbook(QByteArray file, QList<TWorkbookSheet>* sheets, QString* error, const TSheetChoice& choose)
{
    QByteArray stream;
    {
        TCompoundFile compound(file);
        if (!compound.Open(error))
            return false;
        if (compound.HasStream(QStringLiteral("EncryptedPackage"))) {
            *error = PasswordProtected;
            return false;
        }
        if (!compound.ReadStream({QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream, error))
            return false;
    }
    file = QByteArray();
    TGlobals globals;
    if (!ReadGlobals(stream, &globals, error))
        return false;
    QList<TWorkbookSheet> read;
    TSheetWalk walk;
    walk.Found = TSheetCells(globals.Strings);
    walk.Computed = WorkbookComputed(stream);
    const qsizetype shown = std::count_if(globals.Sheets.cbegin(), globals.Sheets.cend(), [](const TSheetEntry& sheet) { return !sheet.Hidden; });
    for (const auto& [name, at, hidden] : std::as_const(globals.Sheets)) {
        read.append(TWorkbookSheet{name});
        read.last().Hidden = hidden;
        if (choose && !choose(name, hidden, shown))
            continue;
        if (!ReadSheetRecords(stream, globals, at, &read.last(), &walk, error)) {
            if (*error == Damaged)
                *error = DamagedSheetText(name);
            return false;
        }
    }
    *sheets = read;
    return true;
}

}  // namespace Fgn2004
