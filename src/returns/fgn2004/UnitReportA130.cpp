#include "UnitReportA130.h"

#include "F1Book.h"
#include "FgnConst.h"
#include "FgnForms.h"
#include "FgnReports.h"
#include "QvBinaryStream.h"
#include "QvDate.h"
#include "QvNumbers.h"
#include "ReportActions.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <libxml/tree.h>

#include <optional>

namespace Fgn2004 {

namespace {

// The currency of the capital on the filing file: the code tables' 人民币元, the unit of every
// amount of the return.
const char RenminbiCode[] = "156";

// Figures of the filing files: to the cent, halves away from zero.
QString Figure(double value) { return FixedDecimalText(value, 2); }

// A date of the filing body; a date never entered is day 0, 1899-12-30.
QString FiledDate(double serial) { return SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd")); }

void Leaf(xmlNode* parent, const char* name, const QString& text) { QvXml::AddTextChild(parent, name, text); }

// The texts and figures of a stored block, read within the bytes the block has: what a shorter
// block of an older writer lacks keeps its value.
class TBlockReader {
public:
    TBlockReader(QIODevice* stream, std::int32_t size) : m_bytes(ReadBlockBytes(stream, size))
    {
        m_buffer.setData(m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.emplace(&m_buffer, m_bytes.size());
    }
    // Each read leaves the value as it is once the block is used up.
    void Text(QString& text) { Try([&] { text = ReadBoundedString(*m_reader); }); }
    void Number(double& value) { Try([&] { value = m_reader->ReadDouble(); }); }
    void Byte(std::uint8_t& value) { Try([&] { value = m_reader->ReadUInt8(); }); }
    std::int32_t Consumed() const { return static_cast<std::int32_t>(m_bytes.size()); }

private:
    template <class F>
    void Try(F read)
    {
        if (m_short)
            return;
        try {
            read();
        } catch (const TQvStreamError&) {
            m_short = true;
        }
    }
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::optional<TQvBinaryReader> m_reader;
    bool m_short = false;
};

std::int32_t Written(QIODevice* stream, qint64 start) { return static_cast<std::int32_t>(stream->pos() - start); }

// The block of a record of the form whose reader `Of` is.
template <class TBlock>
using TBlockOf = TBlock* (*)(const TQvReportData*);

template <class TBlock>
void NewBlock(TA13Report* report, TQvReportData* data)
{
    if (!data)
        return;
    data->Block = new TBlock;
    report->UpdateCaption(data);
}

template <class TBlock>
void FreeBlock(TQvReportData* data, TBlockOf<TBlock> of)
{
    if (!data)
        return;
    delete of(data);
    data->Block = nullptr;
}

// A copy of the whole block, or (`headOnly`) of the head alone with `clear` run on the target.
template <class TBlock>
void CopyBlock(TA13Report* report, TQvReportData* source, TQvReportData* dest, TBlockOf<TBlock> of, bool headOnly,
               void (*clear)(TBlock&) = nullptr)
{
    const TBlock* from = of(source);
    TBlock* to = of(dest);
    if (!from || !to)
        return;
    if (headOnly) {
        to->Head = from->Head;
        if (clear)
            clear(*to);
    } else {
        *to = *from;
    }
    report->UpdateCaption(dest);
}

template <class TBlock>
TA13Head* HeadOfBlock(TBlock* block)
{
    return block ? &block->Head : nullptr;
}

}  // namespace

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

void TA13Report::UpdateCaption(TQvReportData* data)
{
    const TA13Head* head = HeadOf(data);
    if (!head)
        return;
    data->Name = head->Name.trimmed().isEmpty() ? ReportDisplayName() : ShortName() + u'　' + head->Name;
    if (TReportAction* own = data->Actions ? OwnAction(GetAction(data, 0)) : nullptr) {
        own->SetCaption(data->Name);
        own->SetHint(data->Name);
    }
}

QString TA13Report::GetText(TQvReportData* data, std::int32_t, std::int32_t)
{
    const TA13Head* head = HeadOf(data);
    return head ? head->Name : QString();
}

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
    OfferRemoveCommand(data, 19, !IsReadOnly(data));
    AddToolbarCommands(data, {17, 18, 0, 19, 0});
}

void TA13Report::HideReport(TQvReportData* data)
{
    WithdrawRemoveCommand(data, 19);
    TCustomReport::HideReport(data);
}

void TA13Report::LoadHead(const TA13Head& head, TF1Book* book, int phoneColumn)
{
    book->SetTextRC(4, 3, head.Name);
    book->SetTextRC(5, 3, head.Address);
    book->SetNumberRC(6, 3, head.Capital);
    book->SetTextRC(7, 3, head.MainBusiness);
    book->SetTextRC(8, 3, head.Manager);
    book->SetTextRC(8, phoneColumn, head.Phone);
}

void TA13Report::ReadHead(TA13Head& head, TF1Book* book, int phoneColumn)
{
    head.Name = RightTrimmed(book->TextRC(4, 3));
    head.Address = RightTrimmed(book->TextRC(5, 3));
    head.Capital = book->NumberRC(6, 3);
    head.MainBusiness = RightTrimmed(book->TextRC(7, 3));
    head.Manager = RightTrimmed(book->TextRC(8, 3));
    head.Phone = RightTrimmed(book->TextRC(8, phoneColumn));
}

std::int32_t TA13Report::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind)
{
    const TA13Head* head = HeadOf(data);
    if (!head || !node)
        return 1;
    const TDeclareRec* decl = data->Declare;
    WriteFilingHead(EINFOOf(FindInfoReportData(data)), node, false, decl ? decl->SB : 0.0, decl ? decl->SE : 0.0);
    WriteFilingHeadAffix(node, VoucherCode(kind == 1 ? TVoucherKind::A2 : TVoucherKind::A1));
    xmlNode* body = QvXml::AddChild(node, "BODY");
    xmlNode* enterprise = QvXml::AddChild(body, BodyElement().toLatin1().constData());
    Leaf(enterprise, "MC", RightTrimmed(head->Name));
    Leaf(enterprise, "DZ", RightTrimmed(head->Address));
    Leaf(enterprise, "ZBZE", Figure(head->Capital));
    Leaf(enterprise, "BZ_DM", QLatin1String(RenminbiCode));
    Leaf(enterprise, "ZYXM", RightTrimmed(head->MainBusiness));
    Leaf(enterprise, "QYFZR", RightTrimmed(head->Manager));
    Leaf(enterprise, "DHHM", RightTrimmed(head->Phone));
    Leaf(enterprise, "KJZG", QString());
    WriteLines(data, body, kind);
    QvXml::AddChild(node, "BODY_AFFIX");
    return 0;
}

// --- A13(A) ------------------------------------------------------------------------------------------

TReportA130A::TReportA130A(IQvReports* reports) : TA13Report(reports, IdA130A, 1, 3, ReportIndexOfId(IdA130A)) {}

TA13Head* TReportA130A::HeadOf(const TQvReportData* data) const { return HeadOfBlock(A130AOf(data)); }

void TReportA130A::AllocData(TQvReportData* data)
{
    TA13Report::AllocData(data);
    NewBlock<TRepA130AData>(this, data);
}

void TReportA130A::FreeData(TQvReportData* data) { FreeBlock<TRepA130AData>(data, &A130AOf); }

void TReportA130A::CopyData(TQvReportData* source, TQvReportData* dest)
{
    CopyBlock<TRepA130AData>(this, source, dest, &A130AOf, false);
}

void TReportA130A::AssignData(TQvReportData* source, TQvReportData* dest)
{
    CopyBlock<TRepA130AData>(this, source, dest, &A130AOf, true, [](TRepA130AData& to) {
        to.BusinessType.clear();
        to.Content.clear();
        to.Spec.clear();
    });
}

std::int32_t TReportA130A::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TRepA130AData* block = A130AOf(data);
    if (!block || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteStreamString(stream, block->Head.Name);
    WriteStreamString(stream, block->Head.Address);
    WriteStreamDouble(stream, block->Head.Capital);
    for (const QString* text : {&block->Head.MainBusiness, &block->Head.Manager, &block->Head.Phone, &block->BusinessType,
                                &block->Content})
        WriteStreamString(stream, *text);
    WriteStreamDouble(stream, block->StartDate);
    WriteStreamDouble(stream, block->EndDate);
    WriteStreamDouble(stream, block->Quantity);
    WriteStreamString(stream, block->Spec);
    WriteStreamDouble(stream, block->UnitPrice);
    if (static_cast<std::uint32_t>(version) >= 0x02000006) {
        WriteStreamByte(stream, block->Reserved1);
        WriteStreamByte(stream, block->Reserved2);
    }
    return Written(stream, start);
}

std::int32_t TReportA130A::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TRepA130AData* block = A130AOf(data);
    if (!block || !stream)
        return 0;
    TBlockReader in(stream, size);
    in.Text(block->Head.Name);
    in.Text(block->Head.Address);
    in.Number(block->Head.Capital);
    for (QString* text : {&block->Head.MainBusiness, &block->Head.Manager, &block->Head.Phone, &block->BusinessType,
                          &block->Content})
        in.Text(*text);
    in.Number(block->StartDate);
    in.Number(block->EndDate);
    in.Number(block->Quantity);
    in.Text(block->Spec);
    in.Number(block->UnitPrice);
    if (static_cast<std::uint32_t>(version) >= 0x02000006) {
        in.Byte(block->Reserved1);
        in.Byte(block->Reserved2);
    }
    Recalculate(data);
    return in.Consumed();
}

void TReportA130A::Recalculate(TQvReportData* data)
{
    TRepA130AData* block = A130AOf(data);
    if (!block)
        return;
    UpdateCaption(data);
    block->Amount = block->Quantity * block->UnitPrice;
}

double TReportA130A::GetFloat(TQvReportData* data, std::int32_t, std::int32_t)
{
    const TRepA130AData* block = A130AOf(data);
    return block ? block->Amount : 0.0;
}

void TReportA130A::LoadBook(TQvReportData* data, TF1Book* book)
{
    TA13Report::LoadBook(data, book);
    const TRepA130AData* block = A130AOf(data);
    if (!book || !block)
        return;
    LoadHead(block->Head, book, 7);
    book->SetTextRC(10, 2, block->BusinessType);
    book->SetTextRC(10, 3, block->Content);
    // A date not entered leaves its cell empty.
    if (block->StartDate != 0)
        book->SetNumberRC(10, 4, block->StartDate);
    if (block->EndDate != 0)
        book->SetNumberRC(11, 4, block->EndDate);
    book->SetNumberRC(10, 5, block->Quantity);
    book->SetTextRC(10, 6, block->Spec);
    book->SetNumberRC(10, 7, block->UnitPrice);
}

void TReportA130A::ReadBook(TQvReportData* data, TF1Book* book)
{
    TRepA130AData* block = A130AOf(data);
    if (!book || !block || IsReadOnly(data))
        return;
    ReadHead(block->Head, book, 7);
    block->BusinessType = RightTrimmed(book->TextRC(10, 2));
    block->Content = RightTrimmed(book->TextRC(10, 3));
    block->StartDate = book->NumberRC(10, 4);
    block->EndDate = book->NumberRC(11, 4);
    block->Quantity = book->NumberRC(10, 5);
    block->Spec = RightTrimmed(book->TextRC(10, 6));
    block->UnitPrice = book->NumberRC(10, 7);
    Recalculate(data);
}

void TReportA130A::WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t)
{
    const TRepA130AData* block = A130AOf(data);
    xmlNode* lines = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A13A_ZB");
    QvXml::SetAttribute(lines, "COUNT", QStringLiteral("1"));
    xmlNode* item = QvXml::AddChild(lines, "ITEM");
    Leaf(item, "SB_YWWLLX", RightTrimmed(block->BusinessType));
    Leaf(item, "NR", RightTrimmed(block->Content));
    Leaf(item, "QSRQ", FiledDate(block->StartDate));
    Leaf(item, "ZZRQ", FiledDate(block->EndDate));
    Leaf(item, "SL", Figure(block->Quantity));
    Leaf(item, "GGXH", RightTrimmed(block->Spec));
    Leaf(item, "DWJJ", Figure(block->UnitPrice));
    Leaf(item, "JE", Figure(block->Amount));
}

// --- A13(B) ------------------------------------------------------------------------------------------

TReportA130B::TReportA130B(IQvReports* reports) : TA13Report(reports, IdA130B, 2, 3, ReportIndexOfId(IdA130B)) {}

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

TA13Head* TReportA130B::HeadOf(const TQvReportData* data) const { return HeadOfBlock(A130BOf(data)); }

void TReportA130B::AllocData(TQvReportData* data)
{
    TA13Report::AllocData(data);
    NewBlock<TRepA130BData>(this, data);
}

void TReportA130B::FreeData(TQvReportData* data) { FreeBlock<TRepA130BData>(data, &A130BOf); }

void TReportA130B::CopyData(TQvReportData* source, TQvReportData* dest)
{
    CopyBlock<TRepA130BData>(this, source, dest, &A130BOf, false);
}

void TReportA130B::AssignData(TQvReportData* source, TQvReportData* dest)
{
    CopyBlock<TRepA130BData>(this, source, dest, &A130BOf, true);
}

std::int32_t TReportA130B::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TRepA130BData* block = A130BOf(data);
    if (!block || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteStreamString(stream, block->Head.Name);
    WriteStreamString(stream, block->Head.Address);
    WriteStreamDouble(stream, block->Head.Capital);
    for (const QString* text : {&block->Head.MainBusiness, &block->Head.Manager, &block->Head.Phone})
        WriteStreamString(stream, *text);
    // The verified figure is the tax audit's once the return is confirmed, until then the
    // declared one.
    const bool confirmed = IsConfirmed(data);
    for (const TA130BLine& line : block->Rows) {
        WriteStreamString(stream, line.Content);
        WriteStreamDouble(stream, line.SelfReported);
        WriteStreamDouble(stream, confirmed ? line.Verified : line.SelfReported);
    }
    if (static_cast<std::uint32_t>(version) >= 0x02000006)
        for (int i = 0; i < A130BLines; ++i) {
            WriteStreamByte(stream, block->RowFlagsA[i]);
            WriteStreamByte(stream, block->RowFlagsB[i]);
        }
    return Written(stream, start);
}

std::int32_t TReportA130B::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TRepA130BData* block = A130BOf(data);
    if (!block || !stream)
        return 0;
    TBlockReader in(stream, size);
    in.Text(block->Head.Name);
    in.Text(block->Head.Address);
    in.Number(block->Head.Capital);
    for (QString* text : {&block->Head.MainBusiness, &block->Head.Manager, &block->Head.Phone})
        in.Text(*text);
    for (TA130BLine& line : block->Rows) {
        in.Text(line.Content);
        in.Number(line.SelfReported);
        in.Number(line.Verified);
    }
    if (static_cast<std::uint32_t>(version) >= 0x02000006)
        for (int i = 0; i < A130BLines; ++i) {
            in.Byte(block->RowFlagsA[i]);
            in.Byte(block->RowFlagsB[i]);
        }
    Recalculate(data);
    return in.Consumed();
}

void TReportA130B::Recalculate(TQvReportData* data)
{
    TRepA130BData* block = A130BOf(data);
    if (!block)
        return;
    UpdateCaption(data);
    for (TA130BLine& line : block->Rows)
        line.Difference = line.Verified - line.SelfReported;
}

double TReportA130B::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t)
{
    const TRepA130BData* block = A130BOf(data);
    double total = 0;
    if (block)
        for (const TA130BLine& line : block->Rows)
            total += col == DeclaredColumn ? line.SelfReported : line.Verified;
    return total;
}

void TReportA130B::LoadBook(TQvReportData* data, TF1Book* book)
{
    TA13Report::LoadBook(data, book);
    const TRepA130BData* block = A130BOf(data);
    if (!book || !block)
        return;
    LoadHead(block->Head, book, 6);
    const bool confirmed = IsConfirmed(data);
    for (int i = 0; i < A130BLines; ++i) {
        const int row = 10 + i;
        book->SetTextRC(row, 3, block->Rows[i].Content);
        book->SetNumberRC(row, 4, block->Rows[i].SelfReported);
        if (confirmed)
            book->SetNumberRC(row, 5, block->Rows[i].Verified);
    }
}

// A confirmed return is read-only, so only the declaration view is read back: there the verified
// figures follow the declared ones until the tax audit's arrive with the audit result.
void TReportA130B::ReadBook(TQvReportData* data, TF1Book* book)
{
    TRepA130BData* block = A130BOf(data);
    if (!book || !block || IsReadOnly(data))
        return;
    ReadHead(block->Head, book, 6);
    for (int i = 0; i < A130BLines; ++i) {
        const int row = 10 + i;
        TA130BLine& line = block->Rows[i];
        line.Content = RightTrimmed(book->TextRC(row, 3));
        line.SelfReported = book->NumberRC(row, 4);
        line.Verified = line.SelfReported;
    }
    Recalculate(data);
}

void TReportA130B::WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind)
{
    const TRepA130BData* block = A130BOf(data);
    xmlNode* lines = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A13B_ZB");
    QvXml::SetAttribute(lines, "COUNT", QString::number(A130BLines));
    for (int i = 0; i < A130BLines; ++i) {
        const TA130BLine& line = block->Rows[i];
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
