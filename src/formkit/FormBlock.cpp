#include "FormBlock.h"

#include <QtEndian>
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
    if (!cell || cell->Offset < 0 || cell->Storage == TFormStorage::Text)
        return TFormValue::OfAmount(0);
    if (cell->Storage == TFormStorage::Double)
        return TFormValue::OfRatio(ReadDouble(block, cell->Offset));
    return TFormValue::OfAmount(ReadInt64(block, cell->Offset));
}

void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value)
{
    const TFormCell* cell = form.Cell(ref);
    if (!cell || cell->Offset < 0 || cell->Storage == TFormStorage::Text)
        return;
    if (cell->Storage == TFormStorage::Double)
        WriteDouble(block, cell->Offset, value.AsDouble());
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
