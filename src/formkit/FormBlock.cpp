#include "FormBlock.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// A whole number read from 4 bytes or 1 byte (signed and unsigned as the block keeps them).
std::int64_t ReadWhole(const QByteArray& block, int offset, TFormStorage storage)
{
    const int size = storage == TFormStorage::Int32 ? 4 : 1;
    if (offset < 0 || offset + size > block.size())
        return 0;
    if (storage == TFormStorage::Int32)
        return qFromLittleEndian<std::int32_t>(block.constData() + offset);
    return static_cast<std::uint8_t>(block.at(offset));
}

// A number stored as a whole number: the fraction dropped, held at the ends of the range.
void WriteWhole(QByteArray& block, int offset, TFormStorage storage, double value)
{
    const int size = storage == TFormStorage::Int32 ? 4 : 1;
    if (offset < 0 || offset + size > block.size())
        return;
    const double low = storage == TFormStorage::Int32 ? std::numeric_limits<std::int32_t>::min() : 0;
    const double high = storage == TFormStorage::Int32 ? std::numeric_limits<std::int32_t>::max() : 255;
    const double whole = std::isfinite(value) ? std::clamp(std::trunc(value), low, high) : 0;
    if (storage == TFormStorage::Int32)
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
    if (cell->Storage == TFormStorage::Double)
        return TFormValue::OfRatio(ReadDouble(block, cell->Offset));
    if (cell->Storage == TFormStorage::Int32 || cell->Storage == TFormStorage::Byte)
        return TFormValue::OfAmount(ReadWhole(block, cell->Offset, cell->Storage) * CurrencyScale);
    return TFormValue::OfAmount(ReadInt64(block, cell->Offset));
}

void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value)
{
    const TFormCell* cell = form.Cell(ref);
    if (!cell || cell->Offset < 0)
        return;
    if (cell->Storage == TFormStorage::Double)
        WriteDouble(block, cell->Offset, value.AsDouble());
    else if (cell->Storage == TFormStorage::Int32 || cell->Storage == TFormStorage::Byte)
        WriteWhole(block, cell->Offset, cell->Storage, value.AsDouble());
    else
        WriteInt64(block, cell->Offset, value.AsAmount());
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
