#include "FormBlock.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::int64_t ReadInt64(const QByteArray& block, int offset)
{
    if (offset < 0 || offset + 8 > block.size())
        return 0;
    return qFromLittleEndian<std::int64_t>(block.constData() + offset);
}

void WriteInt64(QByteArray& block, int offset, std::int64_t value)
{
    if (offset >= 0 && offset + 8 <= block.size())
        qToLittleEndian<std::int64_t>(value, block.data() + offset);
}

double ReadDouble(const QByteArray& block, int offset)
{
    const std::int64_t bits = ReadInt64(block, offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteDouble(QByteArray& block, int offset, double value)
{
    std::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    WriteInt64(block, offset, bits);
}

// A whole number kept in `size` bytes (4: signed, 1: unsigned).
std::int64_t ReadWhole(const QByteArray& block, int offset, int size)
{
    if (offset < 0 || offset + size > block.size())
        return 0;
    if (size == 4)
        return qFromLittleEndian<std::int32_t>(block.constData() + offset);
    return static_cast<std::uint8_t>(block.at(offset));
}

// The value without its fraction, held at the ends of what the size can keep.
void WriteWhole(QByteArray& block, int offset, int size, double value)
{
    if (offset < 0 || offset + size > block.size())
        return;
    const double low = size == 4 ? -2147483648.0 : 0.0;
    const double high = size == 4 ? 2147483647.0 : 255.0;
    const double whole = std::isfinite(value) ? std::clamp(std::trunc(value), low, high) : 0.0;
    if (size == 4)
        qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(whole), block.data() + offset);
    else
        block[offset] = static_cast<char>(static_cast<std::uint8_t>(whole));
}

}  // namespace

QByteArray NewFormBlock(const TFormDescription& form)
{
    QByteArray block(form.BlockSize, '\0');
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Initial)
                SetFormCellValue(form, block, {line.Number, c}, TFormValue::OfRatio(*line.Cells[c].Initial));
    return block;
}

TFormValue FormCellValue(const TFormDescription& form, const QByteArray& block, const TFormCellRef& ref)
{
    const TFormCell* cell = form.Cell(ref);
    if (!cell || cell->Offset < 0)
        return TFormValue::OfAmount(0);
    switch (cell->Storage) {
    case TFormStorage::Double:
        return TFormValue::OfRatio(ReadDouble(block, cell->Offset));
    case TFormStorage::Int32:
    case TFormStorage::Byte:
        return TFormValue::OfAmount(ReadWhole(block, cell->Offset, FormStorageSize(cell->Storage)) * CurrencyScale);
    default:
        return TFormValue::OfAmount(ReadInt64(block, cell->Offset));
    }
}

void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value)
{
    const TFormCell* cell = form.Cell(ref);
    if (!cell || cell->Offset < 0)
        return;
    switch (cell->Storage) {
    case TFormStorage::Double:
        WriteDouble(block, cell->Offset, value.AsDouble());
        break;
    case TFormStorage::Int32:
    case TFormStorage::Byte:
        WriteWhole(block, cell->Offset, FormStorageSize(cell->Storage), value.AsDouble());
        break;
    default:
        WriteInt64(block, cell->Offset, value.AsAmount());
        break;
    }
}

void RecalculateFormBlock(const TFormDescription& form, QByteArray& block)
{
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role == TFormRole::Zero)
                SetFormCellValue(form, block, {line.Number, c}, TFormValue::OfAmount(0));
    const auto valueOf = [&](const TFormCellRef& ref) { return FormCellValue(form, block, ref); };
    for (const TFormCellRef& ref : form.ComputeOrder())
        SetFormCellValue(form, block, ref, form.Cell(ref)->Formula->Evaluate(ref, valueOf));
}

TFormValue FormPushValue(const TFormDescription& form, const QByteArray& block, const TFormPush& push)
{
    return push.Value->Evaluate({push.FromLine, 0},
                                [&](const TFormCellRef& ref) { return FormCellValue(form, block, ref); });
}
