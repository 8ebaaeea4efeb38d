#include "UnitReportB0000.h"

#include "F1Book.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QBuffer>
#include <QIODevice>

namespace Nonres {

namespace {

const QStringList IncomeSection{"C8", "C11", "C14", "E8", "E11", "E14", "F8", "F9", "F11", "F12", "F14", "F15", "G8:G18"};
const QStringList ExpenditureSection{"B33:B35", "E19:E35", "F19:F37", "G19:G38"};
const QStringList CostSection{"E39", "F39", "F40", "F41", "G39:G42"};

// The texts after the block: six names (the projects of lines 1, 4, 7 in column C, the further
// items of lines 26 to 28 in column B), then the remarks of lines 1 to 42 in column G.
constexpr int NameCount = 6;
constexpr int LineCount = 42;
constexpr int TextCount = NameCount + LineCount;
constexpr int NameCol = 0;
constexpr int RemarkCol = 3;
constexpr int RemarkColumn = 7;  // G

int RowOfLine(int line) { return line + 7; }

// The slot of a text by Col and line; -1 when none.
int TextSlot(int col, int line)
{
    if (col == NameCol) {
        if (line == 1 || line == 4 || line == 7)
            return (line - 1) / 3;
        if (line >= 26 && line <= 28)
            return 3 + line - 26;
    } else if (col == RemarkCol && line >= 1 && line <= LineCount) {
        return NameCount + line - 1;
    }
    return -1;
}

// The sheet cell (column, row) of a slot.
QPoint CellOfSlot(int slot)
{
    if (slot < 3)
        return {3, RowOfLine(slot * 3 + 1)};
    if (slot < NameCount)
        return {2, RowOfLine(26 + slot - 3)};
    return {RemarkColumn, RowOfLine(slot - NameCount + 1)};
}

}  // namespace

QStringList UnusedCellsOfMethod(int method)
{
    switch (method) {
    case 1: return ExpenditureSection + CostSection;
    case 2: return IncomeSection + ExpenditureSection;
    case 3: return IncomeSection + CostSection;
    default: return {};
    }
}

void TReportB0000::AllocData(TQvReportData* data)
{
    TFormReport::AllocData(data);
    if (TFormReportData* block = FormData(data))
        block->KeptTexts = QStringList(TextCount, QString());
}

std::int32_t TReportB0000::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The form's block, then its texts, all within the stored size; a block that ends before its
    // texts leaves them empty.
    QByteArray bytes = stream->read(std::max(size, 0));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const int blockSize = std::min<int>(static_cast<int>(bytes.size()), Form().BlockSize);
    TFormReport::LoadFromStream(data, &in, blockSize, version);
    in.seek(blockSize);
    block->KeptTexts = QStringList(TextCount, QString());
    for (QString& text : block->KeptTexts)
        if (!in.atEnd())
            text = ReadStreamLongString(&in);
    return static_cast<std::int32_t>(bytes.size());
}

std::int32_t TReportB0000::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    const qint64 start = stream->pos();
    TFormReport::SaveToStream(data, stream, version);
    for (const QString& text : block->KeptTexts)
        WriteStreamLongString(stream, text);
    return static_cast<std::int32_t>(stream->pos() - start);
}

QString TReportB0000::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TFormReportData* block = FormData(data);
    return block ? block->KeptTexts.value(TextSlot(col, row)) : QString();
}

void TReportB0000::SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text)
{
    TFormReportData* block = FormData(data);
    const int slot = TextSlot(col, row);
    if (!block || slot < 0 || slot >= block->KeptTexts.size() || IsReadOnly(data) || IsConfirmed(data))
        return;
    block->KeptTexts[slot] = text;
}

void TReportB0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TFormReportData* block = FormData(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !block || !info)
        return;
    for (int slot = 0; slot < TextCount; ++slot) {
        const QPoint at = CellOfSlot(slot);
        book->SetTextRC(at.y(), at.x(), block->KeptTexts.value(slot));
        SetCellOpen(book, at.y(), at.x(), true);
    }
    // The sections of the methods not chosen: emptied, locked and shaded.
    for (const QString& range : UnusedCellsOfMethod(info->DeemedMethod)) {
        const QPoint from = ParseShortCellName(range.section(u':', 0, 0));
        const QPoint to = range.contains(u':') ? ParseShortCellName(range.section(u':', 1, 1)) : from;
        const bool text = from.x() == 2 || from.x() == 3 || from.x() == RemarkColumn;
        for (int row = from.y(); row <= to.y(); ++row) {
            if (text)
                book->SetTextRC(row, from.x(), QString());
            else
                book->SetNumberRC(row, from.x(), 0);
            SetCellOpen(book, row, from.x(), false);
        }
    }
    book->SetSelection(1, 1, 1, 1);
    book->SetModified(false);
}

void TReportB0000::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    if (book && block && !IsReadOnly(data) && !IsConfirmed(data))
        for (int slot = 0; slot < TextCount && slot < block->KeptTexts.size(); ++slot) {
            const QPoint at = CellOfSlot(slot);
            block->KeptTexts[slot] = book->TextRC(at.y(), at.x()).trimmed();
        }
    TFormReport::ReadBook(data, book);
}

}  // namespace Nonres
