/*
 * Handles a form for deemed profit that stores free texts beside its numbers. The texts sit in one
 * list, the names first and the remarks after them, and the slot number links the form's column
 * and line, the cell in the book and the place in the stored block. Loading and saving treat the
 * texts as a tail behind the base class's block. Showing the form also empties and locks the
 * sections that the chosen deeming method does not use. The layout passed to the constructor
 * supplies the cells, so the class itself is not tied to one form.
 */
#include "UnitDeemedForm.h"

#include "F1Book.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"
#include "UnitReportA0000.h"

#include <QIODevice>

namespace Nonres {

namespace {
constexpr int NameCol = 0;
// NameCol and RemarkCol are the form's own column numbers, as TextSlot receives them, whereas
// RemarkColumn counts columns in the book. They must not be mixed.
constexpr int RemarkCol = 3;
constexpr int RemarkColumn = 7;  // G
}  // namespace

// Each method keeps its own section and returns the other two. A value other than 1, 2 or 3
// returns nothing, so the whole form stays open.
QStringList TDeemedLayout::UnusedCells(int method) const
{
    switch (method) {
    case 1: return Expenditure + Cost;
    case 2: return Income + Expenditure;
    case 3: return Income + Cost;
    default: return {};
    }
}

TDeemedFormReport::TDeemedFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form,
                                     TDeemedLayout layout)
    : TFormReport(reports, index, std::move(form)), m_layout(std::move(layout))
{
}

int TDeemedFormReport::TextSlot(int col, int line) const
{
    if (col == NameCol) {
        for (int i = 0; i < m_layout.Names.size(); ++i)
            if (m_layout.Names[i].Line == line)
                return i;
    } else if (col == RemarkCol && line >= 1 && line <= m_layout.LineCount) {
        return static_cast<int>(m_layout.Names.size()) + line - 1;
    }
    return -1;
}

QPoint TDeemedFormReport::CellOfSlot(int slot) const
{
    if (slot < m_layout.Names.size())
        return m_layout.Names[slot].Cell;
    return {RemarkColumn, static_cast<int>(slot - m_layout.Names.size()) + 1 + 7};
}

QString TDeemedFormReport::NameText(TQvReportData* data, int index) const
{
    const TFormReportData* block = FormData(data);
    return block ? block->KeptTexts.value(index) : QString();
}

void TDeemedFormReport::WriteRemarks(TQvReportData* data, _xmlNode* node) const
{
    if (FormData(data))
        AppendRemarkElements(data, node, m_layout.LineCount, RemarkCol);
}

void TDeemedFormReport::AllocData(TQvReportData* data)
{
    // The base class goes first because the block that receives the texts comes from it.
    TFormReport::AllocData(data);
    if (TFormReportData* block = FormData(data))
        block->KeptTexts = QStringList(TextCount(), QString());
}

std::int32_t TDeemedFormReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The form's block, then its texts, all within the stored size; a block that ends before its
    // texts leaves them empty.
    TBlockBuffer in(stream, size);
    // If 500 bytes are stored and the form's block takes 400, the base class reads 400 and the
    // texts start there. If only 300 are stored, it reads 300 and no texts follow.
    const int blockSize = std::min<int>(static_cast<int>(in.size()), Form().BlockSize);
    TFormReport::LoadFromStream(data, &in, blockSize, version);
    // Goes to the start of the texts however far the base class has read.
    in.seek(blockSize);
    block->KeptTexts = QStringList(TextCount(), QString());
    for (QString& text : block->KeptTexts)
        if (!in.atEnd())
            text = ReadStreamLongString(&in);
    // Reports the full stored size, even if some bytes at the end were not read.
    return static_cast<std::int32_t>(in.size());
}

// The texts follow the block in slot order, the order in which LoadFromStream expects them. The
// result is the distance the stream has moved, so it covers both parts.
std::int32_t TDeemedFormReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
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

QString TDeemedFormReport::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TFormReportData* block = FormData(data);
    // TextSlot may give -1 here; value() answers an index out of range with an empty string.
    return block ? block->KeptTexts.value(TextSlot(col, row)) : QString();
}

void TDeemedFormReport::SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text)
{
    TFormReportData* block = FormData(data);
    const int slot = TextSlot(col, row);
    // Unknown cells are ignored, and so are changes to a read-only or confirmed return.
    if (!block || slot < 0 || slot >= block->KeptTexts.size() || IsReadOnly(data) || IsConfirmed(data))
        return;
    block->KeptTexts[slot] = text;
}

void TDeemedFormReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TFormReportData* block = FormData(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !block || !info)
        return;
    // Done before the unused sections are handled, because this loop opens each text cell. In the
    // other order, remarks inside an unused section would end up filled and open.
    for (int slot = 0; slot < TextCount(); ++slot) {
        const QPoint at = CellOfSlot(slot);
        book->SetTextRC(at.y(), at.x(), block->KeptTexts.value(slot));
        SetCellOpen(book, at.y(), at.x(), true);
    }
    // The sections of the methods not chosen: emptied, locked and shaded.
    for (const QString& range : m_layout.UnusedCells(info->BCollectKind)) {
        // A range such as "D8:D12" runs over rows 8 to 12, and a single cell is its own end. Only
        // the first cell's column is used, so a range must stay within one column.
        const QPoint from = ParseShortCellName(range.section(u':', 0, 0));
        const QPoint to = range.contains(u':') ? ParseShortCellName(range.section(u':', 1, 1)) : from;
        // Columns 2, 3 and G hold text and are cleared with an empty string; the others hold
        // numbers and are set to 0.
        const bool text = from.x() == 2 || from.x() == 3 || from.x() == RemarkColumn;
        for (int row = from.y(); row <= to.y(); ++row) {
            if (text)
                book->SetTextRC(row, from.x(), QString());
            else
                book->SetNumberRC(row, from.x(), 0);
            SetCellOpen(book, row, from.x(), false);
        }
    }
    ShowInvestArea(data, book, RemarkColumn);
    book->SetSelection(1, 1, 1, 1);
    // Comes last, so that filling the cells does not count as an edit by the user.
    book->SetModified(false);
}

// Takes the texts only from a return that may be changed, then lets the base class read the rest.
// Remarks that LoadBook emptied in an unused section are read back empty, so they are lost from
// the block here.
void TDeemedFormReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    if (book && block && !IsReadOnly(data) && !IsConfirmed(data))
        for (int slot = 0; slot < TextCount() && slot < block->KeptTexts.size(); ++slot) {
            const QPoint at = CellOfSlot(slot);
            block->KeptTexts[slot] = book->TextRC(at.y(), at.x()).trimmed();
        }
    TFormReport::ReadBook(data, book);
}

}  // namespace Nonres
