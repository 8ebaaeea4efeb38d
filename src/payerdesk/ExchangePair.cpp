/*
 * Reads and writes a folder's pair of files: an XML listing and a file of blob bytes whose places
 * the listing records. ReadExchangePair settles the presence, size and encoding of the files,
 * parses the document and walks it from kind to taxpayer to declaration, with one TPairReader
 * turning elements into records. Blob bytes are not loaded; a record keeps only their offset and
 * size, checked against the length of the blob file. TExchangeWriter works the other way: Open
 * first, then the Add calls from parent to child, and Finish last, because the listing is saved
 * only there.
 */
#include "ExchangePair.h"

#include "ExchangeDates.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

// An entry's position is the index that TExchangeField stores, and the constants in ExchangeColumn
// repeat these positions by hand. Moving or inserting an entry means changing them too: NSRXX is 4
// because it stands fifth.
constexpr std::array<TColumnSpec, 5> kTaxpayerColumns{{
    {"NID", TColumnKind::Text},
    {"NSRSBH", TColumnKind::Text},
    {"NSRMC", TColumnKind::Text},
    {"NSRXZ", TColumnKind::Text},
    {"NSRXX", TColumnKind::Blob},
}};

// The same tie holds here: ST is the tenth entry, so ExchangeColumn::ST is 9. ReadRecord tells
// only Blob from the other kinds; numbers and dates stay text until a user of the record converts
// them.
constexpr std::array<TColumnSpec, 14> kDeclareColumns{{
    {"DID", TColumnKind::Text},
    {"BID", TColumnKind::Integer},
    {"TPID", TColumnKind::Text},
    {"CT", TColumnKind::DateTime},
    {"LT", TColumnKind::DateTime},
    {"DT", TColumnKind::DateTime},
    {"AT", TColumnKind::DateTime},
    {"SB", TColumnKind::DateTime},
    {"SE", TColumnKind::DateTime},
    {"ST", TColumnKind::Integer},
    {"FLAGS", TColumnKind::Integer},
    {"CAPTION", TColumnKind::Text},
    {"HINT", TColumnKind::Text},
    {"DS", TColumnKind::Blob},
}};

constexpr char kEncoding[] = "GB2312";

// The document is parsed whole in memory; a register's listing stays far below this size.
constexpr qint64 kMaxXmlSize = qint64(256) << 20;

// The encoding named in the document's declaration; empty when it names none.
QString DeclaredEncoding(const QByteArray& bytes)
{
    // The pattern is anchored at the first character, so a declaration that follows a byte order
    // mark is not found. ReadExchangePair looks for the mark separately for that reason.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^<\?xml[^>]*?encoding\s*=\s*["']([^"']*)["'])"));
    // Latin-1 maps each byte to one character, so the search works while the real encoding is
    // still unknown.
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The encoding a byte order mark names; empty without one.
QString UnicodeMarkEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return QString();
}

// True when the rest of the device holds text beyond ASCII that is sound UTF-8 throughout: a
// document without a declaration that another program wrote in UTF-8 (GBK text almost never
// passes). The device is read to its end.
bool IsUtf8Beyond7Bit(QIODevice* device)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // A file of plain ASCII bytes gives false: it reads the same in GBK, so there is no reason to
    // refuse it.
    bool beyond7Bit = false;
    while (!device->atEnd()) {
        const QByteArray chunk = device->read(1 << 20);
        if (chunk.isEmpty())
            break;
        beyond7Bit = beyond7Bit || std::any_of(chunk.cbegin(), chunk.cend(), [](char c) { return c & 0x80; });
        (void)decoder.decode(chunk);
        if (decoder.hasError())
            return false;
    }
    return beyond7Bit;
}

// Turns one NSR or SBB element into a record. It holds the length of the blob file for the range
// check and writes a failure's reason through m_error, which must point to a live string because
// it is not tested for null.
class TPairReader {
public:
    TPairReader(qint64 datSize, QString* error) : m_datSize(datSize), m_error(error) {}

    bool ReadRecord(TXmlNode element, std::span<const TColumnSpec> columns, TExchangeRecord* record)
    {
        // A missing or non-numeric attribute gives 0, which the restore takes as not skipped.
        record->Skip = QvXml::Attribute(element, "Skip").trimmed().toInt();
        for (TXmlNode child : QvXml::Elements(element)) {
            // Only leaf elements are columns: the SBB children of an NSR are not.
            if (QvXml::HasElementChildren(child))
                continue;
            TExchangeField field;
            field.Column = ColumnIndex(columns, QvXml::Name(child));
            if (field.Column < 0)
                continue;
            if (columns[std::size_t(field.Column)].Kind == TColumnKind::Blob) {
                // A blob column without Blob="1" leaves no field at all, so Field returns null for
                // it unless another element names the column.
                if (QvXml::Attribute(child, "Blob").trimmed() != QLatin1String("1"))
                    continue;
                if (!ReadBlobPlace(child, &field))
                    return false;
            } else {
                field.Text = QvXml::Text(child);
            }
            // A column that occurs twice is stored twice; Field settles which one counts.
            record->Fields.append(field);
        }
        return true;
    }

private:
    bool ReadBlobPlace(TXmlNode element, TExchangeField* field)
    {
        bool dataOk = true;
        bool sizeOk = true;
        const QString data = QvXml::Attribute(element, "Data").trimmed();
        const QString size = QvXml::Attribute(element, "Size").trimmed();
        // A missing attribute stands for 0, matching AddBlob, which leaves out Data at offset 0
        // and Size for an empty blob. The flags start as true because toLongLong sets them only
        // when it is called.
        field->Data = data.isEmpty() ? 0 : data.toLongLong(&dataOk);
        field->Size = size.isEmpty() ? 0 : size.toLongLong(&sizeOk);
        if (!dataOk || !sizeOk || field->Data < 0 || field->Size < 0) {
            *m_error = QStringLiteral("数据位置无效: %1 (Data=\"%2\", Size=\"%3\")")
                           .arg(QvXml::Name(element), data, size);
            return false;
        }
        // The size is compared with the bytes left after the offset, since adding two large qint64
        // values could overflow. With a 12-byte file, Data 10 and Size 5 fail because 5 is more
        // than 12 - 10; the message then gives the range 10 to 15, summed unsigned. An empty blob
        // passes with any offset.
        if (field->Size > 0 && (field->Data > m_datSize || field->Size > m_datSize - field->Data)) {
            *m_error = QStringLiteral("%1 不完整: %2 的数据位于 %3 至 %4 字节, 而文件只有 %5 字节")
                           .arg(QLatin1String(ExchangeDatName), QvXml::Name(element))
                           .arg(field->Data)
                           .arg(quint64(field->Data) + quint64(field->Size))
                           .arg(m_datSize);
            return false;
        }
        return true;
    }

    qint64 m_datSize;
    QString* m_error;
};

}  // namespace

std::span<const TColumnSpec> TaxpayerColumns() { return kTaxpayerColumns; }
std::span<const TColumnSpec> DeclareColumns() { return kDeclareColumns; }

int ColumnIndex(std::span<const TColumnSpec> columns, const QString& name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (name == QLatin1String(columns[i].Name))
            return int(i);
    return -1;
}

const TExchangeField* TExchangeRecord::Field(int column) const
{
    // The search runs from the end, so of two CAPTION elements the later one wins. The pointer
    // leads into Fields and is good only until that list changes.
    for (auto it = Fields.crbegin(); it != Fields.crend(); ++it)
        if (it->Column == column)
            return &*it;
    return nullptr;
}

QString TExchangeRecord::Text(int column) const
{
    const TExchangeField* field = Field(column);
    return field ? field->Text : QString();
}

bool HasExchangePair(const QString& folder)
{
    const QDir dir(folder);
    return QFileInfo(dir.filePath(QLatin1String(ExchangeXmlName))).isFile()
        && QFileInfo(dir.filePath(QLatin1String(ExchangeDatName))).isFile();
}

bool ReadExchangePair(const QString& folder, TExchangeData* data, QString* error)
{
    QString reason;
    const QDir dir(folder);
    QFile xmlFile(dir.filePath(QLatin1String(ExchangeXmlName)));
    const QFileInfo datInfo(dir.filePath(QLatin1String(ExchangeDatName)));
    // Callers may pass a null error; the reason is then dropped and only false comes back.
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!datInfo.isFile())
        return fail(QStringLiteral("缺少 %1").arg(QLatin1String(ExchangeDatName)));
    if (!xmlFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1: %2").arg(QLatin1String(ExchangeXmlName), xmlFile.errorString()));
    if (xmlFile.size() > kMaxXmlSize)
        return fail(QStringLiteral("%1 有 %2 字节, 超过了 %3 MB 的上限, 不能读取")
                        .arg(QLatin1String(ExchangeXmlName))
                        .arg(xmlFile.size())
                        .arg(kMaxXmlSize >> 20));
    // Peeking leaves the read position at the start of the file.
    const QByteArray head = xmlFile.peek(200);
    const QString declared = DeclaredEncoding(head);
    QString encoding = UnicodeMarkEncoding(head);
    const bool gbText = declared.isEmpty() || declared.compare(QLatin1String("GB2312"), Qt::CaseInsensitive) == 0
        || declared.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0;
    // From here on a non-empty encoding is a reason to refuse the file. A mark comes first, then a
    // declared name other than GB2312 or GBK: a document declaring Big5 without a mark is turned
    // away under that name.
    if (encoding.isEmpty() && !gbText)
        encoding = declared;
    if (encoding.isEmpty() && declared.isEmpty() && IsUtf8Beyond7Bit(&xmlFile))
        encoding = QStringLiteral("UTF-8");
    if (!encoding.isEmpty())
        return fail(QStringLiteral("%1 的编码是 %2, 应为 GB2312").arg(QLatin1String(ExchangeXmlName), encoding));
    // The scan above may have read the file to its end, and the parser would then find nothing.
    // GBK contains all of GB2312, so one decoder serves both declared names.
    xmlFile.seek(0);
    const TXmlDocument document = TXmlDocument::Parse(&xmlFile, "GBK", &reason);
    if (document.IsNull())
        return fail(QStringLiteral("%1 格式错误, %2").arg(QLatin1String(ExchangeXmlName), reason));
    const TXmlNode root = document.Root();
    if (QvXml::Name(root) != QLatin1String("QVDATA"))
        return fail(QStringLiteral("%1 不是备份数据文件 (根元素为 %2)").arg(QLatin1String(ExchangeXmlName), QvXml::Name(root)));

    // Everything is gathered here and moved to the caller at the very end, so a failure halfway
    // leaves *data as it was.
    TExchangeData result;
    // The reader writes its reasons into the local string that fail(reason) then passes on, so
    // reason must outlive it.
    TPairReader reader(datInfo.size(), &reason);
    for (TXmlNode child : QvXml::Elements(root)) {
        const QString name = QvXml::Name(child);
        if (name == QLatin1String("DESC")) {
            result.Description = QvXml::Text(child);
        } else if (name == QLatin1String("NSRXZ")) {
            TExchangeKind kind{QvXml::Attribute(child, "ID"), QvXml::Attribute(child, "Name"), {}};
            for (TXmlNode nsr : QvXml::Elements(child)) {
                if (QvXml::Name(nsr) != QLatin1String("NSR"))
                    continue;
                TExchangeTaxpayer taxpayer;
                if (!reader.ReadRecord(nsr, TaxpayerColumns(), &taxpayer))
                    return fail(reason);
                for (TXmlNode sbb : QvXml::Elements(nsr)) {
                    if (QvXml::Name(sbb) != QLatin1String("SBB"))
                        continue;
                    TExchangeRecord declaration;
                    if (!reader.ReadRecord(sbb, DeclareColumns(), &declaration))
                        return fail(reason);
                    taxpayer.Declarations.append(declaration);
                }
                kind.Taxpayers.append(taxpayer);
            }
            result.Kinds.append(kind);
        }
    }
    *data = std::move(result);
    return true;
}

// Creates only the document in memory; no file is touched until Open.
TExchangeWriter::TExchangeWriter(const QString& folder)
    : m_folder(folder), m_document(TXmlDocument::Create("QVDATA")), m_dat(QDir(folder).filePath(QLatin1String(ExchangeDatName)))
{
}

bool TExchangeWriter::Open(QString* error)
{
    // Truncating makes the first blob start at offset 0, which AddBlob relies on when it takes
    // offsets from the file position.
    if (m_dat.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    if (error)
        *error = m_dat.errorString();
    return false;
}

void TExchangeWriter::SetDescription(const QString& text)
{
    if (!text.isEmpty())
        QvXml::AddTextChild(m_document.Root(), "DESC", text);
}

TXmlNode TExchangeWriter::AddKind(const QString& id, const QString& name)
{
    TXmlNode node = QvXml::AddChild(m_document.Root(), "NSRXZ");
    if (!id.isEmpty())
        QvXml::SetAttribute(node, "ID", id);
    if (!name.isEmpty())
        QvXml::SetAttribute(node, "Name", name);
    return node;
}

namespace {

void AddText(TXmlNode parent, const char* name, const QString& text)
{
    // An empty text leaves no element. TExchangeRecord::Text returns an empty string for a missing
    // column, so the value reads back the same.
    if (!text.isEmpty())
        QvXml::AddTextChild(parent, name, text);
}

}  // namespace

// Appends the bytes to the blob file and records their place in a new element. Blobs of 10 and
// then 5 bytes give Size 10 without Data, then Data 10 with Size 5. An empty blob still gets its
// element with Blob="1", so the reader finds the column with size 0.
bool TExchangeWriter::AddBlob(TXmlNode parent, const char* name, const QByteArray& bytes)
{
    TXmlNode node = QvXml::AddChild(parent, name);
    QvXml::SetAttribute(node, "Blob", QStringLiteral("1"));
    if (bytes.isEmpty())
        return true;
    // The position must be taken before the write moves it on.
    const qint64 offset = m_dat.pos();
    if (offset != 0)
        QvXml::SetAttribute(node, "Data", QString::number(offset));
    // After a short write the element stays in the document without a Size, so a caller that gets
    // false must give up the whole pair.
    if (m_dat.write(bytes) != bytes.size())
        return false;
    QvXml::SetAttribute(node, "Size", QString::number(bytes.size()));
    return true;
}

// *node is set before anything can fail, and the caller needs it as the parent for AddDeclaration.
bool TExchangeWriter::AddTaxpayer(TXmlNode kind, const TTaxpayerRow& row, TXmlNode* node)
{
    *node = QvXml::AddChild(kind, "NSR");
    AddText(*node, "NID", row.NID);
    AddText(*node, "NSRSBH", row.NSRSBH);
    AddText(*node, "NSRMC", row.NSRMC);
    AddText(*node, "NSRXZ", row.NSRXZ);
    return AddBlob(*node, "NSRXX", row.NSRXX);
}

bool TExchangeWriter::AddDeclaration(TXmlNode taxpayer, const TDeclareRow& row)
{
    TXmlNode node = QvXml::AddChild(taxpayer, "SBB");
    AddText(node, "DID", row.DID);
    AddText(node, "BID", QString::number(row.BID));
    AddText(node, "TPID", row.TPID);
    // Unset dates are written too: DateTimeText turns 0 into a text, so AddText does not drop
    // them.
    for (const auto& [name, value] : {std::pair{"CT", row.CT}, std::pair{"LT", row.LT}, std::pair{"DT", row.DT},
                                      std::pair{"AT", row.AT}, std::pair{"SB", row.SB}, std::pair{"SE", row.SE}})
        AddText(node, name, DateTimeText(value));
    AddText(node, "ST", QString::number(row.ST));
    AddText(node, "FLAGS", QString::number(row.FLAGS));
    AddText(node, "CAPTION", row.CAPTION);
    AddText(node, "HINT", row.HINT);
    return AddBlob(node, "DS", row.DS);
}

bool TExchangeWriter::Finish(QString* error)
{
    QString reason;
    // The blob file is flushed first, so a listing is not written for blobs that did not reach the
    // file. Closing it ends the writer's use: no blob can be added after this.
    if (!m_dat.flush()) {
        reason = m_dat.errorString();
    } else {
        m_dat.close();
        const QByteArray bytes = m_document.Serialize(kEncoding);
        QFile xmlFile(QDir(m_folder).filePath(QLatin1String(ExchangeXmlName)));
        // Success needs a non-empty serialization and a complete, flushed write. Flushing here
        // brings out an error that closing the file in the destructor would hide.
        if (!bytes.isEmpty() && xmlFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && xmlFile.write(bytes) == bytes.size() && xmlFile.flush())
            return true;
        reason = bytes.isEmpty() ? QStringLiteral("XML 文档无法写出") : xmlFile.errorString();
    }
    if (error)
        *error = reason;
    return false;
}
