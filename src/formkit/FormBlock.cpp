/*
 * Keeps a form's data as a block of little-endian bytes plus list lines and cell texts, and reads,
 * writes and recalculates it as the form's description directs. Cells with storage are read
 * straight from the bytes, while those without are worked out at each reading, so stored results
 * are current only after a recalculation. That pass clears the zero cells, computes the list lines
 * and then runs the cell formulas in order, each seeing the results written before it. The
 * overloads taking a bare block wrap it in a temporary instance without lists or texts.
 */
#include "FormBlock.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// An offset outside the block reads as 0, and WriteInt64 drops such a write, so a cell without a
// place in the block does no harm to its neighbours.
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

// The bits travel through the integer reader, which gives doubles the same byte order and bounds
// check; an offset outside the block therefore reads as 0.0.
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

// The comparison is exact and includes the kind, so an amount of 0 and a ratio of 0 differ, and a
// NaN ratio makes even a line compared with itself unequal.
bool SameValue(const TFormValue& a, const TFormValue& b)
{
    return a.Kind == b.Kind && a.Amount == b.Amount && a.Ratio == b.Ratio;
}

bool IsFieldOfType(const TFormList& list, int column, TFormFieldType type)
{
    for (const TFormListField& field : list.Fields)
        if (field.Column == column)
            return field.Type == type;
    return false;
}

bool IsDoubleField(const TFormList& list, int column) { return IsFieldOfType(list, column, TFormFieldType::Double); }

// A value as the list's field of its column keeps it.
TFormValue AsListValue(const TFormList& list, int column, const TFormValue& value)
{
    // A column the list does not store keeps its result as computed; a stored one is converted
    // here, so later formulas of the line see what the field can hold.
    if (!list.IsStored(column))
        return value;
    return IsDoubleField(list, column) ? TFormValue::OfRatio(value.AsDouble()) : TFormValue::OfAmount(value.AsAmount());
}

// A whole number kept in `size` bytes (4: signed, 2 and 1: unsigned).
std::int64_t ReadWhole(const QByteArray& block, int offset, int size)
{
    if (offset < 0 || offset + size > block.size())
        return 0;
    if (size == 4)
        return qFromLittleEndian<std::int32_t>(block.constData() + offset);
    if (size == 2)
        return qFromLittleEndian<std::uint16_t>(block.constData() + offset);
    return static_cast<std::uint8_t>(block.at(offset));
}

// The value without its fraction, held at the ends of what the size can keep.
void WriteWhole(QByteArray& block, int offset, int size, double value)
{
    if (offset < 0 || offset + size > block.size())
        return;
    const double low = size == 4 ? -2147483648.0 : 0.0;
    const double high = size == 4 ? 2147483647.0 : size == 2 ? 65535.0 : 255.0;
    // The value is clamped before the casts because converting an out-of-range double to an
    // integer is undefined, and NaN is sent to 0 first. For one byte, 300.7 becomes 300 and then
    // 255, and -3.2 becomes 0; four bytes keep -3.
    const double whole = std::isfinite(value) ? std::clamp(std::trunc(value), low, high) : 0.0;
    if (size == 4)
        qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(whole), block.data() + offset);
    else if (size == 2)
        qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(whole), block.data() + offset);
    else
        block[offset] = static_cast<char>(static_cast<std::uint8_t>(whole));
}

}  // namespace

bool TFormListLine::operator==(const TFormListLine& other) const
{
    if (Lead != other.Lead || Texts != other.Texts || Values.size() != other.Values.size())
        return false;
    for (int i = 0; i < Values.size(); ++i)
        if (!SameValue(Values[i], other.Values[i]))
            return false;
    return true;
}

// The block must have its full size before the initial values go in, since writes past its end are
// dropped. Each list of the form gets an empty list of lines at the same index.
TFormInstance NewFormInstance(const TFormDescription& form)
{
    TFormInstance instance;
    instance.Bytes = QByteArray(form.BlockSize, '\0');
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Initial)
                SetFormCellValue(form, instance, {line.Number, c}, TFormValue::OfRatio(*line.Cells[c].Initial));
    instance.Lists.resize(form.Lists.size());
    return instance;
}

// Writes the year only into cells kept as words: with Year 2023 and an offset of -1 the amount is
// 2022 * 10000, stored as the whole number 2022. RecalculateForm does not do this, so call it
// again after changing the instance's Year. Year cells without storage need no call, as
// FormCellValue derives them.
void StoreFormYears(const TFormDescription& form, TFormInstance& instance)
{
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role == TFormRole::Year && line.Cells[c].Storage == TFormStorage::Word)
                SetFormCellValue(form, instance, {line.Number, c},
                                 TFormValue::OfAmount(TFormCurrency(instance.Year + line.Cells[c].YearOffset) * CurrencyScale));
}

// An index outside the list's sections gives a line of zeros with its Lead untouched. For a real
// section the cells are indexed by form column, so the section must have a cell for each column of
// the form.
TFormListLine NewFormListLine(const TFormDescription& form, const TFormList& list, int section)
{
    TFormListLine line;
    line.Values.resize(form.Columns.size());
    line.Texts.resize(form.Columns.size());
    const TFormListSection* s = section >= 0 && section < list.Sections.size() ? &list.Sections[section] : nullptr;
    if (s)
        line.Lead = static_cast<std::uint16_t>(s->Kind);
    for (int c = 0; c < form.Columns.size(); ++c) {
        const double initial = s ? s->Cells[c].Initial.value_or(0) : 0;
        line.Values[c] = IsDoubleField(list, c) ? TFormValue::OfRatio(initial) : TFormValue::OfAmount(CurrencyOfDouble(initial));
    }
    return line;
}

// A line whose Lead matches no section, or whose values do not match the form's columns in number,
// is left as it is. Inputs are looked up by column alone, within this same line, and the line
// number passed to the formula is the fixed 1.
void ComputeFormListLine(const TFormDescription& form, const TFormList& list, TFormListLine& line)
{
    const int section = list.SectionOfKind(line.Lead);
    if (section < 0 || line.Values.size() != form.Columns.size())
        return;
    const TFormListSection& s = list.Sections[section];
    const auto valueOf = [&line](const TFormCellRef& input) { return line.Values.value(input.Column); };
    // Each result is stored before the next formula runs, so the order must put inputs ahead of
    // the columns that use them, and each column in it must have a formula.
    for (const int c : s.ComputeOrder)
        line.Values[c] = AsListValue(list, c, s.Cells[c].Formula->Evaluate({1, c}, valueOf));
}

namespace {

TFormValue StoredValue(const TFormCell& cell, const QByteArray& bytes)
{
    switch (cell.Storage) {
    case TFormStorage::Double:
        return TFormValue::OfRatio(ReadDouble(bytes, cell.Offset));
    case TFormStorage::Currency:
        return TFormValue::OfAmount(ReadInt64(bytes, cell.Offset));
    case TFormStorage::Int32:
    case TFormStorage::Word:
    case TFormStorage::Byte:
        // Whole numbers are scaled to amounts so that formulas can mix them with currency cells: a
        // stored word 12 reads as the amount 120000.
        return TFormValue::OfAmount(ReadWhole(bytes, cell.Offset, FormStorageSize(cell.Storage)) * CurrencyScale);
    default:
        return TFormValue::OfAmount(0);
    }
}

void StoreValue(const TFormCell& cell, QByteArray& bytes, const TFormValue& value)
{
    if (cell.Offset < 0)
        return;
    switch (cell.Storage) {
    case TFormStorage::Double:
        WriteDouble(bytes, cell.Offset, value.AsDouble());
        break;
    case TFormStorage::Currency:
        WriteInt64(bytes, cell.Offset, value.AsAmount());
        break;
    case TFormStorage::Int32:
    case TFormStorage::Word:
    case TFormStorage::Byte:
        WriteWhole(bytes, cell.Offset, FormStorageSize(cell.Storage), value.AsDouble());
        break;
    default:
        break;
    }
}

}  // namespace

// The lowest 64-bit value serves as a mark for an unusable amount. CurrencyOfDouble and
// SaturatedAmount return it for results below the range, so an underflow is caught here, while one
// held at the upper end is not.
bool FormAmountsUsable(const TFormDescription& form, const TFormInstance& instance)
{
    constexpr TFormCurrency unusable = std::numeric_limits<TFormCurrency>::min();
    for (const TFormLine& line : form.Lines)
        for (const TFormCell& cell : line.Cells)
            if (cell.Storage == TFormStorage::Currency && ReadInt64(instance.Bytes, cell.Offset) == unusable)
                return false;
    for (const QList<TFormListLine>& lines : instance.Lists)
        for (const TFormListLine& line : lines)
            for (const TFormValue& value : line.Values)
                if (value.Kind == TFormValue::TKind::Amount && value.Amount == unusable)
                    return false;
    return true;
}

TFormValue FormCellValue(const TFormDescription& form, const TFormInstance& instance, const TFormCellRef& ref)
{
    const TFormCell* cell = form.Cell(ref);
    if (!cell)
        return TFormValue::OfAmount(0);
    // Storage takes precedence over the role: a computed cell with a place in the block returns
    // its last stored result, not a fresh evaluation.
    if (FormStorageSize(cell->Storage) > 0)
        return StoredValue(*cell, instance.Bytes);
    switch (cell->Role) {
    // An unstored formula is evaluated by calling back into this function for its inputs, so
    // formulas among unstored cells must not form a cycle or the recursion would not end.
    case TFormRole::Computed:
        if (form.Doubles)
            return TFormValue::OfRatio(cell->Formula->EvaluateNumber(
                ref, [&](const TFormCellRef& input) { return FormCellValue(form, instance, input).AsDouble(); }));
        return cell->Formula->Evaluate(ref, [&](const TFormCellRef& input) { return FormCellValue(form, instance, input); });
    case TFormRole::Year:
        return TFormValue::OfAmount(TFormCurrency(instance.Year + cell->YearOffset) * CurrencyScale);
    case TFormRole::Total:
        for (int l = 0; l < form.Lists.size(); ++l) {
            const TFormList& list = form.Lists[l];
            // Only the list the form shows feeds a total; when there is none, the loop falls
            // through to 0.
            if (&list != form.ShownList())
                continue;
            if (cell->TotalSection == 0)
                return TFormValue::OfAmount(FormListTotal(form, instance, l, ref.Column));
            // As the sheet sums the column from the section's first row down to the row above:
            // the section's lines and the lines that stand below them.
            const int s = list.SectionOfKind(cell->TotalSection);
            if (s < 0)
                return TFormValue::OfAmount(0);
            TFormCurrency total = 0;
            if (l < instance.Lists.size())
                for (const TFormListLine& line : instance.Lists[l])
                    if (list.SectionOfKind(line.Lead) == s && ref.Column < line.Values.size())
                        total += line.Values[ref.Column].AsAmount();
            // With a section starting at row 10 and having 5 rows, and this total at row 18, the
            // form's own lines at rows 15 to 17 are added. The strict upper bound keeps the total
            // from reading itself.
            const int below = list.SectionFirstRow(s) + list.Sections[s].Rows;
            const int row = form.SheetRow(ref.Line);
            for (const TFormLine& other : form.Lines)
                if (other.Row >= below && other.Row < row && other.Cells.value(ref.Column).Role != TFormRole::None)
                    total += FormCellValue(form, instance, {other.Number, ref.Column}).AsAmount();
            return TFormValue::OfAmount(total);
        }
        break;
    default:
        break;
    }
    return TFormValue::OfAmount(0);
}


// Reads the stored value only, without evaluating any formula; an unknown name gives 0, and
// SetFormNamedValue ignores one.
TFormValue FormNamedValue(const TFormDescription& form, const TFormInstance& instance, const QString& name)
{
    const TFormNamedValue* value = form.NamedValue(name);
    return value ? StoredValue(value->Cell, instance.Bytes) : TFormValue::OfAmount(0);
}

void SetFormNamedValue(const TFormDescription& form, TFormInstance& instance, const QString& name, const TFormValue& value)
{
    if (const TFormNamedValue* named = form.NamedValue(name))
        StoreValue(named->Cell, instance.Bytes, value);
}

void SetFormCellValue(const TFormDescription& form, TFormInstance& instance, const TFormCellRef& ref,
                      const TFormValue& value)
{
    if (const TFormCell* cell = form.Cell(ref))
        StoreValue(*cell, instance.Bytes, value);
}

QString FormCellText(const TFormInstance& instance, const TFormCellRef& ref)
{
    return instance.Texts.value(FormCellKey(ref));
}

void SetFormCellText(TFormInstance& instance, const TFormCellRef& ref, const QString& text)
{
    // Removing the key instead of storing an empty text keeps Texts limited to cells that have
    // one; a missing key reads back as an empty string.
    if (text.isEmpty())
        instance.Texts.remove(FormCellKey(ref));
    else
        instance.Texts.insert(FormCellKey(ref), text);
}

// Sums every line whatever its section, skipping lines too short to have the column. Each value is
// turned into an amount before it is added, so ratios are not summed in floating point.
TFormCurrency FormListTotal(const TFormDescription& form, const TFormInstance& instance, int list, int column)
{
    TFormCurrency total = 0;
    if (list < 0 || list >= instance.Lists.size() || column < 0 || column >= form.Columns.size())
        return 0;
    for (const TFormListLine& line : instance.Lists[list])
        if (column < line.Values.size())
            total += line.Values[column].AsAmount();
    return total;
}

// Tells whether anything was entered, by comparing with `fresh`, which should be a new instance of
// the same form. Bytes, texts and list lines are checked in turn, and the first difference settles
// it.
bool FormHoldsEntries(const TFormDescription& form, const TFormInstance& instance, const TFormInstance& fresh)
{
    // The bytes of the cells the form fills itself; every other byte must be as new.
    std::vector<bool> derived(static_cast<std::size_t>(instance.Bytes.size()), false);
    const auto markDerived = [&derived](const TFormCell& cell) {
        const int size = FormStorageSize(cell.Storage);
        if (cell.Role == TFormRole::Entry || cell.Offset < 0)
            return;
        for (int i = cell.Offset; i < cell.Offset + size && i < static_cast<int>(derived.size()); ++i)
            derived[static_cast<std::size_t>(i)] = true;
    };
    for (const TFormLine& line : form.Lines)
        for (const TFormCell& cell : line.Cells)
            markDerived(cell);
    for (const TFormNamedValue& value : form.Values)
        markDerived(value.Cell);
    // Bytes that belong to no described cell are compared as well, and where `fresh` is shorter,
    // zero is expected.
    for (qsizetype i = 0; i < instance.Bytes.size(); ++i)
        if (!derived[static_cast<std::size_t>(i)] && instance.Bytes.at(i) != (i < fresh.Bytes.size() ? fresh.Bytes.at(i) : '\0'))
            return true;

    // The key holds the line in its upper 32 bits and the column in its lower 32. Texts of cells
    // the form fills itself are ignored, while a key that matches no cell counts.
    const auto textDiffers = [&](quint64 key) {
        const TFormCell* cell = form.Cell({static_cast<int>(key >> 32), static_cast<int>(static_cast<quint32>(key))});
        return (!cell || cell->Role == TFormRole::Entry) &&
               instance.Texts.value(key).trimmed() != fresh.Texts.value(key).trimmed();
    };
    for (auto it = instance.Texts.cbegin(); it != instance.Texts.cend(); ++it)
        if (textDiffers(it.key()))
            return true;
    // The first pass finds added or changed texts; this one finds those a new form has and the
    // instance lost.
    for (auto it = fresh.Texts.cbegin(); it != fresh.Texts.cend(); ++it)
        if (textDiffers(it.key()))
            return true;

    for (int l = 0; l < form.Lists.size() && l < instance.Lists.size(); ++l)
        for (const TFormListLine& line : instance.Lists[l])
            if (FormListLineHoldsEntries(form, form.Lists[l], line))
                return true;
    return false;
}

bool FormListLineHoldsEntries(const TFormDescription& form, const TFormList& list, const TFormListLine& line)
{
    // A list without sections is the form's own: every value it keeps counts.
    if (list.Sections.isEmpty())
        return std::any_of(line.Values.cbegin(), line.Values.cend(), [](const TFormValue& v) { return v.AsDouble() != 0; }) ||
               std::any_of(line.Texts.cbegin(), line.Texts.cend(), [](const QString& t) { return !t.trimmed().isEmpty(); });
    // A line of unknown kind cannot be compared with a blank one, so it counts as holding entries
    // rather than being taken for empty.
    const int s = list.SectionOfKind(line.Lead);
    if (s < 0)
        return true;
    const TFormListSection& section = list.Sections[s];
    // Comparing with a new line of the same section keeps preset values from counting: an initial
    // 0.25 left alone is no entry, but changing it to 0 is one.
    const TFormListLine blank = NewFormListLine(form, list, s);
    // A text the form prints into the column within the list's rows ("　其中：") is none.
    const auto printed = [&](int c, const QString& text) {
        for (const TFormText& t : form.Texts)
            if (t.Column == form.Columns[c].SheetColumn && t.Row >= list.FirstRow && t.Row <= list.LastRow() &&
                t.Text.trimmed() == text)
                return true;
        return false;
    };
    for (int c = 0; c < form.Columns.size() && c < section.Cells.size(); ++c) {
        if (section.Cells[c].Role != TFormRole::Entry)
            continue;
        if (form.Columns[c].Text) {
            const QString text = line.Texts.value(c).trimmed();
            // Text in a byte field is taken as a number, so "", "0" and anything that does not
            // parse count as nothing entered.
            const bool word = IsFieldOfType(list, c, TFormFieldType::Byte);
            if (word ? text.toInt() != 0 : text != blank.Texts.value(c).trimmed() && !printed(c, text))
                return true;
        } else if (line.Values.value(c).AsDouble() != blank.Values.value(c).AsDouble()) {
            return true;
        }
    }
    return false;
}

// The order matters: totals read the list lines and formulas may read the zero cells, so both are
// settled before the cell formulas run. `computes` filters only those formulas; a cell it turns
// down keeps its stored value, which the formulas after it then use.
void RecalculateForm(const TFormDescription& form, TFormInstance& instance, const TFormCellFilter& computes)
{
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role == TFormRole::Zero)
                SetFormCellValue(form, instance, {line.Number, c}, TFormValue::OfAmount(0));
    for (int l = 0; l < form.Lists.size() && l < instance.Lists.size(); ++l)
        for (TFormListLine& line : instance.Lists[l])
            ComputeFormListLine(form, form.Lists[l], line);
    const auto valueOf = [&](const TFormCellRef& ref) { return FormCellValue(form, instance, ref); };
    const auto numberOf = [&](const TFormCellRef& ref) { return FormCellValue(form, instance, ref).AsDouble(); };
    for (const TFormCellRef& ref : form.ComputeOrder()) {
        if (computes && !computes(ref))
            continue;
        const TFormExpr& formula = *form.Cell(ref)->Formula;
        // The result passes through the cell's storage before others read it, so a formula over a
        // whole-number cell sees the truncated value.
        SetFormCellValue(form, instance, ref,
                         form.Doubles ? TFormValue::OfRatio(formula.EvaluateNumber(ref, numberOf)) : formula.Evaluate(ref, valueOf));
    }
}

// Evaluates the push without changing the instance. Stored inputs are taken as they stand, so
// recalculate first if entries have changed.
TFormValue FormPushValue(const TFormDescription& form, const TFormInstance& instance, const TFormPush& push)
{
    if (form.Doubles)
        return TFormValue::OfRatio(push.Value->EvaluateNumber(
            {push.FromLine, 0}, [&](const TFormCellRef& ref) { return FormCellValue(form, instance, ref).AsDouble(); }));
    return push.Value->Evaluate({push.FromLine, 0},
                                [&](const TFormCellRef& ref) { return FormCellValue(form, instance, ref); });
}

namespace {

// An instance over a block alone.
TFormInstance OfBlock(const QByteArray& block)
{
    // With no list lines here, a cell that totals a whole list reads as 0 through the block
    // overloads unless its total is stored in the block.
    TFormInstance instance;
    instance.Bytes = block;
    return instance;
}

}  // namespace

QByteArray NewFormBlock(const TFormDescription& form) { return NewFormInstance(form).Bytes; }

TFormValue FormCellValue(const TFormDescription& form, const QByteArray& block, const TFormCellRef& ref)
{
    return FormCellValue(form, OfBlock(block), ref);
}

void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value)
{
    // The byte array is implicitly shared and detaches when written, so the change lands in the
    // instance's copy and must be assigned back.
    TFormInstance instance = OfBlock(block);
    SetFormCellValue(form, instance, ref, value);
    block = instance.Bytes;
}

// Without list lines, stored totals that the compute order covers are worked out as if the lists
// were empty; use RecalculateForm when the form has lines.
void RecalculateFormBlock(const TFormDescription& form, QByteArray& block)
{
    TFormInstance instance = OfBlock(block);
    RecalculateForm(form, instance);
    block = instance.Bytes;
}

TFormValue FormPushValue(const TFormDescription& form, const QByteArray& block, const TFormPush& push)
{
    return FormPushValue(form, OfBlock(block), push);
}
