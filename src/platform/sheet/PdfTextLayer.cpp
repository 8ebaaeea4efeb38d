#include "PdfTextLayer.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <cstring>

namespace {

constexpr char32_t RadicalRanges[][2] = {{0x2E80, 0x2EFF}, {0x2F00, 0x2FDF}};
// The unified ideographs a radical may share its glyph with (those of the BMP, which the maps of
// Qt's PDF writer cover; the compatibility ideographs are never preferred).
constexpr char32_t IdeographRanges[][2] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}};

bool IsRadical(char32_t c)
{
    for (const auto& range : RadicalRanges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

// The PostScript name of a font (name 6 of its naming table), as the PDF writer names the font.
QByteArray PostScriptName(const QRawFont& font)
{
    const QByteArray table = font.fontTable("name");
    const auto* data = reinterpret_cast<const uchar*>(table.constData());
    auto u16 = [&](qsizetype at) { return at + 2 <= table.size() ? qFromBigEndian<quint16>(data + at) : 0; };
    const int count = u16(2);
    const qsizetype strings = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int platform = u16(record), nameId = u16(record + 6);
        const qsizetype length = u16(record + 8), offset = strings + u16(record + 10);
        if (nameId != 6 || offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(offset, length);
        if (platform == 1)
            return raw;
        QString name;
        for (qsizetype c = 0; c + 1 < raw.size(); c += 2)
            name += QChar(char16_t(qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(raw.constData()) + c)));
        return name.toLatin1();
    }
    return QByteArray();
}

QString CharsOf(const char32_t (&ranges)[2][2])
{
    QString chars;
    for (const auto& range : ranges)
        for (char32_t c = range[0]; c <= range[1]; ++c)
            chars.append(QChar(char16_t(c)));
    return chars;
}

// For the radicals of one font that it draws with the glyph of an ideograph: that ideograph.
QHash<char32_t, char16_t> IdeographsOfRadicals(const QRawFont& font)
{
    const QString radicals = CharsOf(RadicalRanges);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    QHash<quint32, char32_t> radicalOfGlyph;
    for (qsizetype i = 0; i < radicals.size() && i < radicalGlyphs.size(); ++i)
        if (radicalGlyphs[i] != 0)
            radicalOfGlyph.insert(radicalGlyphs[i], radicals[i].unicode());
    QHash<char32_t, char16_t> ideographs;
    const QString candidates = CharsOf(IdeographRanges);
    const QList<quint32> glyphs = font.glyphIndexesForString(candidates);
    for (qsizetype i = 0; i < candidates.size() && i < glyphs.size(); ++i) {
        const auto radical = radicalOfGlyph.constFind(glyphs[i]);
        if (radical != radicalOfGlyph.cend() && !ideographs.contains(*radical))
            ideographs.insert(*radical, candidates[i].unicode());
    }
    return ideographs;
}

// The installed fonts that draw CJK text, by PostScript name.
const QHash<QByteArray, QRawFont>& CjkFonts()
{
    static const QHash<QByteArray, QRawFont> fonts = [] {
        QHash<QByteArray, QRawFont> found;
        QSet<QString> families;
        for (const auto system : {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
                                  QFontDatabase::Japanese, QFontDatabase::Korean})
            for (const QString& family : QFontDatabase::families(system))
                families.insert(family);
        for (const QString& family : families) {
            for (const QString& style : QFontDatabase::styles(family)) {
                const QRawFont raw = QRawFont::fromFont(QFontDatabase::font(family, style, 12));
                const QByteArray name = PostScriptName(raw).replace(' ', '_');
                if (raw.isValid() && !name.isEmpty() && !found.contains(name))
                    found.insert(name, raw);
            }
        }
        return found;
    }();
    return fonts;
}

// The ideograph a radical of the named font's map stands for; 0 when it stands for itself.
char16_t IdeographFor(const QByteArray& fontName, char32_t radical)
{
    static QHash<QByteArray, QHash<char32_t, char16_t>> maps;
    auto map = maps.find(fontName);
    if (map == maps.end()) {
        const auto font = CjkFonts().constFind(fontName);
        map = maps.insert(fontName, font == CjkFonts().cend() ? QHash<char32_t, char16_t>()
                                                               : IdeographsOfRadicals(*font));
    }
    return map->value(radical, 0);
}

// Rewrites the destinations of one character map ("beginbfchar" and "beginbfrange" blocks) that
// are radicals standing for an ideograph, in place.
void RepairMap(char* map, qsizetype size, const QByteArray& fontName)
{
    enum { None, Chars, Ranges } block = None;
    qsizetype line = 0;
    while (line < size) {
        qsizetype end = line;
        while (end < size && map[end] != '\n')
            ++end;
        const QByteArray text = QByteArray::fromRawData(map + line, end - line);
        if (text.contains("beginbfchar"))
            block = Chars;
        else if (text.contains("beginbfrange"))
            block = Ranges;
        else if (text.contains("endbfchar") || text.contains("endbfrange"))
            block = None;
        else if (block != None) {
            // The hexadecimal codes of the line: sources first, then destinations.
            QList<qsizetype> codes;
            for (qsizetype at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1))
                codes.append(at + 1);
            const int sources = block == Chars ? 1 : 2;
            // A range onto consecutive characters from one destination cannot be repaired in place.
            const bool single = block == Chars || text.contains('[') ||
                                (codes.size() == 3 && text.mid(codes[0], 4) == text.mid(codes[1], 4));
            for (qsizetype i = sources; single && i < codes.size(); ++i) {
                char* code = map + line + codes[i];
                if (codes[i] + 5 > text.size() || code[4] != '>')
                    continue;
                bool ok = false;
                const char32_t c = QByteArray(code, 4).toUInt(&ok, 16);
                const char16_t ideograph = ok && IsRadical(c) ? IdeographFor(fontName, c) : 0;
                if (ideograph)
                    std::memcpy(code, QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0').constData(), 4);
            }
        }
        line = end + 1;
    }
}

}  // namespace

QByteArray RepairPdfTextLayer(QByteArray pdf)
{
    // The PDF's bytes one to one as characters, so that offsets in the text are offsets in the file.
    const QString text = QString::fromLatin1(pdf);
    static const QRegularExpression font(
        QStringLiteral("/BaseFont\\s*/([^\\s/\\[\\]<>()]+)((?:(?!>>)[\\s\\S])*?)/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    for (auto match = font.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const QByteArray fontName = m.captured(1).toLatin1();
        const QRegularExpression object(QStringLiteral("(?:^|[\\r\\n])%1\\s+0\\s+obj\\b").arg(m.captured(3)));
        const QRegularExpressionMatch start = object.match(text);
        if (!start.hasMatch())
            continue;
        const qsizetype stream = text.indexOf(QLatin1String("stream"), start.capturedEnd());
        const qsizetype dictionaryEnd = text.indexOf(QLatin1String(">>"), start.capturedEnd());
        if (stream < 0 || dictionaryEnd < 0 || dictionaryEnd > stream ||
            text.mid(start.capturedEnd(), dictionaryEnd - start.capturedEnd()).contains(QLatin1String("/Filter")))
            continue;
        qsizetype data = stream + 6;
        data += text.mid(data, 2) == QLatin1String("\r\n") ? 2 : 1;
        const qsizetype end = text.indexOf(QLatin1String("endstream"), data);
        if (end < 0)
            continue;
        RepairMap(pdf.data() + data, end - data, fontName);
    }
    return pdf;
}
