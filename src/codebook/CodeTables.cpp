#include "CodeTables.h"

#include "QvGbk.h"
#include "QvIniFile.h"
#include "QvConst.h"
#include "StandCodeItem.h"

#include <QFile>

void TCodeTable::Append(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    Lines.append(line);
    Codes.append(eq < 0 ? QByteArray() : line.left(eq));
    CodeTexts.append(eq < 0 ? QString() : GbkDecode(line.left(eq)));
    Items.append(GbkDecode(line));
}

qsizetype TCodeTable::IndexOfCode(const QString& code) const
{
    for (qsizetype i = 0; i < Lines.size(); ++i)
        if (!CodeTexts[i].isNull() && CodeTexts[i].compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TCodeTable::IndexOfCode(const QByteArray& code) const { return IndexOfCode(GbkDecode(code)); }

QByteArray TCodeTable::Value(const QByteArray& code) const
{
    const qsizetype i = IndexOfCode(code);
    return i < 0 ? QByteArray() : Lines[i].mid(Codes[i].size() + 1);
}

QByteArray TrimmedBytes(const QByteArray& bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= ' ')
        --end;
    return bytes.mid(begin, end - begin);
}

namespace {

void LoadTable(TCodeTable& table, const QString& name)
{
    QFile file(QStringLiteral(":/codebook/data/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArray line = content.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        table.Append(line);
        start = end + 1;
    }
}

TCodeTables LoadTables()
{
    TCodeTables tables;
    LoadTable(tables.Wbbz, QStringLiteral("WBBZ"));
    LoadTable(tables.Trade, QStringLiteral("TRADECODE"));
    LoadTable(tables.Economic, QStringLiteral("ECONOMIC"));
    LoadTable(tables.Country, QStringLiteral("COUNTRY"));
    LoadTable(tables.District, QStringLiteral("DISTRICT"));
    LoadTable(tables.Trade2011, QStringLiteral("TRADECODE2011"));
    for (const QByteArray& line : tables.Economic.Lines)
        if (line.startsWith('2') || line.startsWith('3'))
            tables.FgnEconomic.Append(line);
    return tables;
}

QString ValueText(const TCodeTable& table, const QString& code)
{
    return GbkDecode(table.Value(GbkEncode(code)));
}

// The bytes from pos, at most len of them, as QByteArray::mid cuts them (without a copy).
QByteArrayView Slice(const QByteArray& bytes, qsizetype pos, qsizetype len)
{
    return pos >= bytes.size() ? QByteArrayView() : QByteArrayView(bytes).sliced(pos, qMin(len, bytes.size() - pos));
}

// The bytes of text up to the first occurrence of stop (all of it when there is none).
QByteArray UpTo(const QByteArray& text, char stop)
{
    const qsizetype at = text.indexOf(stop);
    return at < 0 ? text : text.left(at);
}

}  // namespace

const TCodeTables& CodeTables()
{
    static const TCodeTables tables = LoadTables();
    return tables;
}

QString GetEconomicCodeName(const QString& code) { return ValueText(CodeTables().Economic, code); }

QString GetTradeCodeName(const QString& code) { return ValueText(CodeTables().Trade, code); }

QString GetTradeCodeName2011(const QString& code) { return ValueText(CodeTables().Trade2011, code); }

QString GetShortTradeCodeName(const QString& shortCode)
{
    const TCodeTable& trade = CodeTables().Trade;
    const QByteArray wanted = GbkEncode(shortCode);
    for (qsizetype i = 0; i < trade.Count(); ++i)
        if (Slice(trade.Lines[i], 2, 4) == wanted)
            return GbkDecode(trade.Lines[i].mid(trade.Codes[i].size() + 1));
    return QString();
}

QString GetDistrictCodeName(const QString& code)
{
    const TCodeTable& district = CodeTables().District;
    const QByteArray bytes = GbkEncode(code);
    QByteArray value = district.Value(bytes);
    if (value.isEmpty())
        value = district.Value(bytes.left(4) + "00");
    if (value.isEmpty())
        value = district.Value(bytes.left(2) + "0000");
    return GbkDecode(value);
}

QString GetAreaCodeName(const QString& code)
{
    // value: letter, TAB, "(AAA)", TAB, Chinese name, TAB, English name
    return GbkDecode(UpTo(CodeTables().Country.Value(GbkEncode(code)).mid(8), '\t'));
}

QString GetAreaShortName(const QString& code)
{
    return GbkDecode(CodeTables().Country.Value(GbkEncode(code)).mid(3, 3));
}

QString GetAreaNameCode(const QString& name)
{
    const QByteArray trimmed = TrimmedBytes(GbkEncode(name));
    if (trimmed.isEmpty())
        return QString();
    const QByteArray needle = '\t' + trimmed + '\t';
    for (const QByteArray& line : CodeTables().Country.Lines)
        if (line.contains(needle))
            return GbkDecode(line.left(3));
    return QString();
}

QString ChangeShorTradeCodeToLong(const QString& shortCode)
{
    const QByteArray bytes = GbkEncode(shortCode);
    const QByteArray division = bytes.left(2);
    for (const QByteArray& line : CodeTables().Trade.Lines)
        if (Slice(line, 2, 2) == division)
            return GbkDecode(line.left(2) + bytes);
    return shortCode;
}

QString GetWbCodeName(const QString& currencyCode)
{
    return GbkDecode(TrimmedBytes(UpTo(CodeTables().Wbbz.Value(GbkEncode(currencyCode)), ',')));
}

QString GetWbNameCode(const QString& name)
{
    const QByteArray wanted = GbkEncode(name);
    for (const QByteArray& line : CodeTables().Wbbz.Lines)
        if (TrimmedBytes(UpTo(line, ',').mid(4)) == wanted)
            return GbkDecode(line.left(3));
    return QString();
}

QString GetWBRate(const QString& currencyCode)
{
    if (currencyCode.isEmpty())
        return QString();
    const QString rate = TQvIniFile(SettingsFileName()).ReadString(QStringLiteral("FCRate"), currencyCode, QString());
    if (!rate.isEmpty())
        return rate;
    const QByteArray value = CodeTables().Wbbz.Value(GbkEncode(currencyCode));
    const qsizetype comma = value.indexOf(',');
    return comma < 0 ? QString() : GbkDecode(value.mid(comma + 1));
}

const QStringList* GetEconomicItems() { return &CodeTables().Economic.Items; }
const QStringList* GetFgnEcoItems() { return &CodeTables().FgnEconomic.Items; }
const QStringList* GetTradeItems() { return &CodeTables().Trade.Items; }
const QStringList* GetTradeItems2011() { return &CodeTables().Trade2011.Items; }
const QStringList* GetAreaItems() { return &CodeTables().Country.Items; }
const QStringList* GetDistrictItems() { return &CodeTables().District.Items; }
