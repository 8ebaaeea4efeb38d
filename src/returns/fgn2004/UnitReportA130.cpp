/*
 * Keeps, shows, stores and files two forms about dealings with a related enterprise: one holds a
 * single transaction, the other a fixed list of business kinds with declared and verified amounts.
 * A shared base class handles the enterprise's head fields and calls the form at hand for its
 * lines. Data enters from the sheet through ReadBook or from a stored block through
 * LoadFromStream; both end in Recalculate, which renews the caption and the derived figures.
 * Saving and loading run through the same field lists, so reordering a list changes the stored
 * format.
 */
#include "UnitReportA130.h"

#include "F1Book.h"
#include "FgnConst.h"
#include "FgnForms.h"
#include "FgnReports.h"
#include "QvBinaryStream.h"
#include "QvNumbers.h"
#include "ReportActions.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <libxml/tree.h>

#include <optional>

namespace Fgn2004 {

namespace {

// The currency element of the related enterprise's capital. The form has no currency field: the
// filed format fixes this element at "036" for both forms, and the office's reader takes it as
// that fixed value, so it is filed as such rather than as the code tables' 人民币元 ("156").
const char CapitalCurrencyCode[] = "036";

// Figures of the filing files: to the cent, halves away from zero.
QString Figure(double value) { return FixedDecimalText(value, 2); }

void Leaf(xmlNode* parent, const char* name, const QString& text) { QvXml::AddTextChild(parent, name, text); }

// The bytes kept as stored at the end of a block, written from version 2.0.0.6 on.
bool HasTrailingBytes(std::int32_t version) { return static_cast<std::uint32_t>(version) >= 0x02000006; }

}  // namespace

// A record's stored fields in their order, listed once for both ways: a reader takes them within
// the bytes the block has (what a shorter block of an older writer lacks keeps its value), a
// writer appends them at the stream's position.
class TA13Fields {
public:
    // The start is remembered because the stream may already hold other data; Count measures from
    // here.
    explicit TA13Fields(QIODevice* out) : m_out(out), m_start(out->pos()) {}
    // The block device has to exist before the reader, which is given a pointer to it.
    TA13Fields(QIODevice* in, std::int32_t size) : m_block(std::in_place, in, size)
    {
        m_reader.emplace(&*m_block, m_block->size());
    }
    bool Reading() const { return !m_out; }
    void Text(QString& text)
    {
        if (m_out)
            WriteStreamString(m_out, text);
        else
            Try([&] { text = ReadBoundedString(*m_reader); });
    }
    void Number(double& value)
    {
        if (m_out)
            WriteStreamDouble(m_out, value);
        else
            Try([&] { value = m_reader->ReadDouble(); });
    }
    void Byte(std::uint8_t& value)
    {
        if (m_out)
            WriteStreamByte(m_out, value);
        else
            Try([&] { value = m_reader->ReadUInt8(); });
    }
    // The bytes of the block written or read.
    std::int32_t Count() const
    {
        // When reading, this is the size of the whole block and not the bytes taken, so bytes
        // behind the known fields are counted as well.
        return static_cast<std::int32_t>(m_out ? m_out->pos() - m_start : m_block->size());
    }

private:
    // Each read leaves the value as it is once the block is used up.
    template <class F>
    void Try(F read)
    {
        // After the first short read the later ones are skipped. Otherwise a one-byte field could
        // follow a failed eight-byte number and take one of the bytes left over as its value.
        if (m_short)
            return;
        try {
            // A throw leaves the lambda before its assignment, so the field keeps the value it
            // had.
            read();
        } catch (const TQvStreamError&) {
            m_short = true;
        }
    }
    QIODevice* m_out = nullptr;
    qint64 m_start = 0;
    // Declared before m_reader, which points to it: members are destroyed in reverse order, so the
    // reader goes first.
    std::optional<TBlockDevice> m_block;
    std::optional<TQvBinaryReader> m_reader;
    bool m_short = false;
};

// The class of the report tells what the block holds, so it is tested before the static_cast. Data
// of another report, or without a report or block, gives null.
TRepA130AData* A130AOf(const TQvReportData* data)
{
    return data && data->Block && dynamic_cast<const TReportA130A*>(data->Report) ? static_cast<TRepA130AData*>(data->Block)
                                                                                  : nullptr;
}

TRepA130BData* A130BOf(const TQvReportData* data)
{
    return data && data->Block && dynamic_cast<const TReportA130B*>(data->Report) ? static_cast<TRepA130BData*>(data->Block)
                                                                                  : nullptr;
}

// --- what both forms share ------------------------------------------------------------------------

TA13Report::TA13Report(IQvReports* reports, std::int32_t code, std::uint16_t version, const char* shortName,
                       const char* bodyElement, int phoneColumn)
    : TCustomReport(reports, code, version, 3, static_cast<std::uint8_t>(ReportIndexOfId(code))),
      m_shortName(QLatin1String(shortName)),
      m_bodyElement(bodyElement),
      m_phoneColumn(phoneColumn)
{
}

void TA13Report::UpdateCaption(TQvReportData* data)
{
    const TA13Head* head = HeadOf(data);
    if (!head)
        return;
    data->Name = head->Name.trimmed().isEmpty() ? ReportDisplayName() : m_shortName + u'　' + head->Name;
    // The action list or the form's own action may be absent; then the name in the data is all
    // that changes.
    if (TReportAction* own = data->Actions ? OwnAction(GetAction(data, 0)) : nullptr) {
        own->SetCaption(data->Name);
        own->SetHint(data->Name);
    }
}

// Both index arguments are ignored: the enterprise's name is the one text these forms give out.
QString TA13Report::GetText(TQvReportData* data, std::int32_t, std::int32_t)
{
    const TA13Head* head = HeadOf(data);
    return head ? head->Name : QString();
}

// The caption contains the name, so it is renewed together with it.
void TA13Report::SetText(TQvReportData* data, std::int32_t, std::int32_t, const QString& text)
{
    if (TA13Head* head = HeadOf(data)) {
        head->Name = text;
        UpdateCaption(data);
    }
}

void TA13Report::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    // The remove command is offered according to whether the return can still be edited, and
    // HideReport withdraws it again under the same number.
    OfferRemoveCommand(data, 19, !IsReadOnly(data));
    AddToolbarCommands(data, {17, 18, 0, 19, 0});
}

void TA13Report::HideReport(TQvReportData* data)
{
    WithdrawRemoveCommand(data, 19);
    TCustomReport::HideReport(data);
}

// Returns the number of bytes written, 0 without data or stream. Fields carry no marks in the
// block, so head and lines must come in the order in which LoadFromStream takes them.
std::int32_t TA13Report::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    TA13Head* head = HeadOf(data);
    if (!head || !stream)
        return 0;
    TA13Fields fields(stream);
    StoreHead(*head, fields);
    StoreLines(data, fields, version);
    return fields.Count();
}

std::int32_t TA13Report::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TA13Head* head = HeadOf(data);
    if (!head || !stream)
        return 0;
    TA13Fields fields(stream, size);
    StoreHead(*head, fields);
    StoreLines(data, fields, version);
    // The caption, the amount and the differences are not in the block, so they are made here,
    // after the last field has been read.
    Recalculate(data);
    return fields.Count();
}

// This order is the stored format. A field inserted here would shift those behind it when an
// existing block is read.
void TA13Report::StoreHead(TA13Head& head, TA13Fields& fields)
{
    fields.Text(head.Name);
    fields.Text(head.Address);
    fields.Number(head.Capital);
    for (QString* text : {&head.MainBusiness, &head.Manager, &head.Phone})
        fields.Text(*text);
}

// The test of HeadOf also covers ComputeLines, whose versions take the block without a test of
// their own.
void TA13Report::Recalculate(TQvReportData* data)
{
    if (!HeadOf(data))
        return;
    UpdateCaption(data);
    ComputeLines(data);
}

// The head's cells are the same on both sheets except for the phone, which stands in column 7 on
// A13(A) and 6 on A13(B). ReadBook has to use the same cells.
void TA13Report::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TA13Head* head = HeadOf(data);
    if (!book || !head)
        return;
    book->SetTextRC(4, 3, head->Name);
    book->SetTextRC(5, 3, head->Address);
    book->SetNumberRC(6, 3, head->Capital);
    book->SetTextRC(7, 3, head->MainBusiness);
    book->SetTextRC(8, 3, head->Manager);
    book->SetTextRC(8, m_phoneColumn, head->Phone);
    LoadLines(data, book);
}

// A read-only return is left untouched, so its sheet cannot overwrite the stored figures.
// Otherwise the lines are read before Recalculate, because the derived figures depend on them.
void TA13Report::ReadBook(TQvReportData* data, TF1Book* book)
{
    TA13Head* head = HeadOf(data);
    if (!book || !head || IsReadOnly(data))
        return;
    head->Name = RightTrimmed(book->TextRC(4, 3));
    head->Address = RightTrimmed(book->TextRC(5, 3));
    head->Capital = book->NumberRC(6, 3);
    head->MainBusiness = RightTrimmed(book->TextRC(7, 3));
    head->Manager = RightTrimmed(book->TextRC(8, 3));
    head->Phone = RightTrimmed(book->TextRC(8, m_phoneColumn));
    ReadLines(data, book);
    Recalculate(data);
}

// Returns 1 when there is nothing to file or no node to file into, else 0. A kind of 1 files the
// audit result, which changes the voucher code and the figures that A13(B) adds.
std::int32_t TA13Report::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind)
{
    const TA13Head* head = HeadOf(data);
    if (!head || !node)
        return 1;
    const TDeclareRec* decl = data->Declare;
    // Without a declaration record the two amounts in the filing head are 0.
    WriteFilingHead(EINFOOf(FindInfoReportData(data)), node, false, decl ? decl->SB : 0.0, decl ? decl->SE : 0.0);
    WriteFilingHeadAffix(node, VoucherCode(kind == 1 ? TVoucherKind::A2 : TVoucherKind::A1));
    xmlNode* body = QvXml::AddChild(node, "BODY");
    xmlNode* enterprise = QvXml::AddChild(body, m_bodyElement.constData());
    Leaf(enterprise, "MC", RightTrimmed(head->Name));
    Leaf(enterprise, "DZ", RightTrimmed(head->Address));
    Leaf(enterprise, "ZBZE", Figure(head->Capital));
    Leaf(enterprise, "BZ_DM", QLatin1String(CapitalCurrencyCode));
    Leaf(enterprise, "ZYXM", RightTrimmed(head->MainBusiness));
    Leaf(enterprise, "QYFZR", RightTrimmed(head->Manager));
    Leaf(enterprise, "DHHM", RightTrimmed(head->Phone));
    Leaf(enterprise, "KJZG", QString());
    WriteLines(data, body, kind);
    // An empty element that closes the document after the body.
    QvXml::AddChild(node, "BODY_AFFIX");
    return 0;
}

// --- A13(A) ------------------------------------------------------------------------------------------

TReportA130A::TReportA130A(IQvReports* reports)
    : TA13Form(reports, IdA130A, 1, "A13(A)", "SB_WZ_NDSDS_FB_A13A", 7)
{
}

void TReportA130A::ClearLines(TRepA130AData& block)
{
    block.BusinessType.clear();
    block.Content.clear();
    block.Spec.clear();
}

// The amount is left out because ComputeLines derives it. The two last bytes depend on the
// version, so they have to stay behind the fields that are in every block.
void TReportA130A::StoreLines(TQvReportData* data, TA13Fields& fields, std::int32_t version)
{
    TRepA130AData& block = BlockOf(data);
    fields.Text(block.BusinessType);
    fields.Text(block.Content);
    fields.Number(block.StartDate);
    fields.Number(block.EndDate);
    fields.Number(block.Quantity);
    fields.Text(block.Spec);
    fields.Number(block.UnitPrice);
    if (HasTrailingBytes(version)) {
        fields.Byte(block.Reserved1);
        fields.Byte(block.Reserved2);
    }
}

void TReportA130A::ComputeLines(TQvReportData* data)
{
    TRepA130AData& block = BlockOf(data);
    // 3 units at 12.50 give 37.50. The product is kept unrounded here; Figure brings it to the
    // cent for filing.
    block.Amount = block.Quantity * block.UnitPrice;
}

// Column and kind are ignored: the amount is the form's one figure, 0 for data of another report.
double TReportA130A::GetFloat(TQvReportData* data, std::int32_t, std::int32_t)
{
    const TRepA130AData* block = A130AOf(data);
    return block ? block->Amount : 0.0;
}

void TReportA130A::LoadLines(TQvReportData* data, TF1Book* book)
{
    const TRepA130AData& block = BlockOf(data);
    book->SetTextRC(10, 2, block.BusinessType);
    book->SetTextRC(10, 3, block.Content);
    // A date not entered leaves its cell empty.
    if (block.StartDate != 0)
        book->SetNumberRC(10, 4, block.StartDate);
    // The end date stands below the start date, in row 11, while the rest of the transaction is in
    // row 10.
    if (block.EndDate != 0)
        book->SetNumberRC(11, 4, block.EndDate);
    book->SetNumberRC(10, 5, block.Quantity);
    book->SetTextRC(10, 6, block.Spec);
    book->SetNumberRC(10, 7, block.UnitPrice);
}

// Takes the same cells that LoadLines fills. The amount is not read, since ReadBook recalculates
// it afterwards.
void TReportA130A::ReadLines(TQvReportData* data, TF1Book* book)
{
    TRepA130AData& block = BlockOf(data);
    block.BusinessType = RightTrimmed(book->TextRC(10, 2));
    block.Content = RightTrimmed(book->TextRC(10, 3));
    block.StartDate = book->NumberRC(10, 4);
    block.EndDate = book->NumberRC(11, 4);
    block.Quantity = book->NumberRC(10, 5);
    block.Spec = RightTrimmed(book->TextRC(10, 6));
    block.UnitPrice = book->NumberRC(10, 7);
}

void TReportA130A::WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t)
{
    const TRepA130AData& block = BlockOf(data);
    xmlNode* lines = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A13A_ZB");
    // The form holds exactly one transaction, so the count is fixed and the item is filed even
    // when its fields are empty.
    QvXml::SetAttribute(lines, "COUNT", QStringLiteral("1"));
    xmlNode* item = QvXml::AddChild(lines, "ITEM");
    Leaf(item, "SB_YWWLLX", RightTrimmed(block.BusinessType));
    Leaf(item, "NR", RightTrimmed(block.Content));
    Leaf(item, "QSRQ", FilingDayText(block.StartDate));
    Leaf(item, "ZZRQ", FilingDayText(block.EndDate));
    Leaf(item, "SL", Figure(block.Quantity));
    Leaf(item, "GGXH", RightTrimmed(block.Spec));
    Leaf(item, "DWJJ", Figure(block.UnitPrice));
    Leaf(item, "JE", Figure(block.Amount));
}

// --- A13(B) ------------------------------------------------------------------------------------------

TReportA130B::TReportA130B(IQvReports* reports)
    : TA13Form(reports, IdA130B, 2, "A13(B)", "SB_WZ_NDSDS_FB_A13B", 6)
{
}

// The index is that of the line in Rows; outside the list the text is empty.
QString TReportA130B::LineKind(int line)
{
    static const char16_t* const kinds[A130BLines] = {u"购销业务", u"融通资金业务", u"提供劳务业务",
                                                      u"转让财产业务", u"提供使用权业务", u"其他业务"};
    return line >= 0 && line < A130BLines ? QString::fromUtf16(kinds[line]) : QString();
}

QString TReportA130B::FiledLineKind(int line)
{
    static const char16_t* const kinds[A130BLines] = {u"购销业务", u"融通资金", u"提供劳务",
                                                      u"转让财产", u"提供财产使用权", u"其他业务往来"};
    return line >= 0 && line < A130BLines ? QString::fromUtf16(kinds[line]) : QString();
}

void TReportA130B::StoreLines(TQvReportData* data, TA13Fields& fields, std::int32_t version)
{
    TRepA130BData& block = BlockOf(data);
    // The verified figure is stored as the tax audit's once the return is confirmed, until then
    // as the declared one.
    const bool confirmed = IsConfirmed(data);
    for (TA130BLine& line : block.Rows) {
        fields.Text(line.Content);
        fields.Number(line.SelfReported);
        // A copy, so that saving an unconfirmed return does not alter Verified. Declared 500 is
        // then stored twice; a confirmed line with 650 verified is stored as 500 and 650.
        double stored = confirmed ? line.Verified : line.SelfReported;
        // Both branches are variables of type double, so Number gets a reference to one of them:
        // when reading, the value lands in Verified itself.
        fields.Number(fields.Reading() ? line.Verified : stored);
    }
    // The flags follow after the last line, as a pair for each line, and not next to the line's
    // own fields.
    if (HasTrailingBytes(version))
        for (int i = 0; i < A130BLines; ++i) {
            fields.Byte(block.RowFlagsA[i]);
            fields.Byte(block.RowFlagsB[i]);
        }
}

void TReportA130B::ComputeLines(TQvReportData* data)
{
    // Negative when the audit lowers the amount: 300 verified against 500 declared gives -200.
    for (TA130BLine& line : BlockOf(data).Rows)
        line.Difference = line.Verified - line.SelfReported;
}

// DeclaredColumn adds up the declared amounts; any other column gives the verified ones. Data of
// another report gives 0.
double TReportA130B::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t)
{
    const TRepA130BData* block = A130BOf(data);
    double total = 0;
    if (block)
        for (const TA130BLine& line : block->Rows)
            total += col == DeclaredColumn ? line.SelfReported : line.Verified;
    return total;
}

void TReportA130B::LoadLines(TQvReportData* data, TF1Book* book)
{
    const TRepA130BData& block = BlockOf(data);
    const bool confirmed = IsConfirmed(data);
    for (int i = 0; i < A130BLines; ++i) {
        const int row = 10 + i;
        book->SetTextRC(row, 3, block.Rows[i].Content);
        book->SetNumberRC(row, 4, block.Rows[i].SelfReported);
        // Until the return is confirmed, Verified merely repeats the declared amount, so its
        // column is not filled.
        if (confirmed)
            book->SetNumberRC(row, 5, block.Rows[i].Verified);
    }
}

// A confirmed return is read-only, so only the declaration view is read back: there the verified
// figures follow the declared ones until the tax audit's arrive with the audit result.
void TReportA130B::ReadLines(TQvReportData* data, TF1Book* book)
{
    TRepA130BData& block = BlockOf(data);
    for (int i = 0; i < A130BLines; ++i) {
        const int row = 10 + i;
        TA130BLine& line = block.Rows[i];
        line.Content = RightTrimmed(book->TextRC(row, 3));
        line.SelfReported = book->NumberRC(row, 4);
        // Keeps the difference at 0 when ReadBook recalculates after an edit.
        line.Verified = line.SelfReported;
    }
}

void TReportA130B::WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind)
{
    const TRepA130BData& block = BlockOf(data);
    xmlNode* lines = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A13B_ZB");
    // Every line is filed, including those without content or amount, so the count is the fixed
    // number of lines.
    QvXml::SetAttribute(lines, "COUNT", QString::number(A130BLines));
    for (int i = 0; i < A130BLines; ++i) {
        const TA130BLine& line = block.Rows[i];
        xmlNode* item = QvXml::AddChild(lines, "ITEM");
        Leaf(item, "SB_YWWLLX", FiledLineKind(i));
        Leaf(item, "NR", RightTrimmed(line.Content));
        Leaf(item, "ZBJYE", Figure(line.SelfReported));
        // The audit's figures belong to the audit result alone.
        Leaf(item, "HSJYE", Figure(kind == 1 ? line.Verified : 0.0));
        Leaf(item, "HZE", Figure(kind == 1 ? line.Difference : 0.0));
    }
}

}  // namespace Fgn2004
