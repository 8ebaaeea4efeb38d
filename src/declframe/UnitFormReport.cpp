/*
 * Runs a declaration form from a description: TFormDescription says which cells, columns, lists
 * and pushes the form has, and the methods here walk it to load, compute, show, read back, check
 * and export one instance. The values live in the instance's TFormReportData block, fixed fields
 * as bytes in the stream's own layout, list lines beside them. Loading a stream and reading the
 * book both end in Recalculate, which computes the form and pushes results into other forms of the
 * declaration. LoadBook has to set the block's ShownRows before list rows can be read, inserted or
 * deleted; HideReport clears them again.
 */
#include "UnitFormReport.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LinesBlock.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "QvNumbers.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanConst.h"
#include "XmlUtils.h"
#include "TaxmlFiling.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <functional>
#include <libxml/tree.h>

namespace {

// A function-local static is made at the first call, so the source can be set from any start-up
// order. It is empty until SetDeclareFieldSource runs, which is why WriteFields tests it before
// calling it.
std::function<QVariant(const TDeclareRec*, const QString&)>& FieldSource()
{
    static std::function<QVariant(const TDeclareRec*, const QString&)> source;
    return source;
}

// How many times an instance computes again when what it pushed came back changed.
constexpr int MaximumSettleRounds = 3;

// A number of the grid as the cell keeps it.
TFormValue ValueOfNumber(const TFormCell& cell, double number)
{
    // A Double cell keeps the number as a ratio; any other storage goes through the scaled
    // currency amount, so digits finer than the currency's scale do not survive in it.
    return cell.Storage == TFormStorage::Double ? TFormValue::OfRatio(number)
                                                : TFormValue::OfAmount(CurrencyOfDouble(number));
}

// Null when the column has no field in the stream, so callers test the result. The pointer leads
// into the description and holds as long as that does.
const TFormListField* FieldOf(const TFormList& list, int column)
{
    for (const TFormListField& field : list.Fields)
        if (field.Column == column)
            return &field;
    return nullptr;
}

// Both roles are written to and read from a list row, but ReadListLines lets an Entry cell alone
// decide whether the row is a line.
bool HoldsEntry(TFormRole role) { return role == TFormRole::Entry || role == TFormRole::Stored; }

// --- the data stream: the block's bytes, with the texts and the lists' lines blocks standing
// at their offsets -------------------------------------------------------------------------

// A text cell or a list that stands in the stream at an offset of the block.
struct TInsert {
    // Counted in bytes of the fixed block, without the texts and lists that come earlier in the
    // stream.
    int Offset = 0;
    int List = -1;  // a list, else a text cell
    // Line number and cell index; left at its default for a list.
    TFormCellRef Cell;
    TFormStorage Storage = TFormStorage::None;
};

// In stream order: by offset, texts before lists, each kind in description order.
QList<TInsert> StreamInserts(const TFormDescription& form)
{
    // Loading and saving both walk this list, so they agree on the layout. With a block of 20
    // bytes, a text at offset 8 and a list also at 8, the stream is bytes 0 to 7, the text, the
    // list, then bytes 8 to 19.
    QList<TInsert> inserts;
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TFormStorage storage = line.Cells[c].Storage;
            if (storage == TFormStorage::ShortText || storage == TFormStorage::LongText)
                inserts.append({line.Cells[c].Offset, -1, {line.Number, c}, storage});
        }
    for (int l = 0; l < form.Lists.size(); ++l)
        inserts.append({form.Lists[l].StreamOffset, l, {}, TFormStorage::None});
    // The comparison leaves two texts at one offset equal, so the sort has to be stable: otherwise
    // they could change places and a load would put each into the other's cell.
    std::stable_sort(inserts.begin(), inserts.end(), [](const TInsert& a, const TInsert& b) {
        return a.Offset != b.Offset ? a.Offset < b.Offset : (a.List < 0 && b.List >= 0);
    });
    return inserts;
}

// The end mark is narrowed to 16 bits, the width of the lead that is read before each line.
TLinesBlockForm LinesForm(const TFormList& list) { return {list.LeadBytes, static_cast<std::uint16_t>(list.End)}; }

// Writes the fields back to back without tags, so the order and widths must match ReadListLine. A
// column the line has no value for is written as the default, which keeps the layout whole.
void WriteListLine(QIODevice* out, const TFormDescription& form, const TFormList& list, const TFormListLine& line)
{
    WriteLinesBlockLead(out, LinesForm(list), line.Lead);
    for (const TFormListField& field : list.Fields) {
        const TFormValue value = line.Values.value(field.Column);
        const QString text = line.Texts.value(field.Column);
        switch (field.Type) {
        case TFormFieldType::Currency:
            WriteStreamCurrency(out, value.AsAmount());
            break;
        case TFormFieldType::Double:
            WriteStreamDouble(out, value.AsDouble());
            break;
        case TFormFieldType::FixedText:
            // The width is passed as one byte, so a description's fixed width has to stay within
            // 255.
            WriteStreamFixedString(out, text, static_cast<std::uint8_t>(field.Width));
            break;
        case TFormFieldType::ShortText:
            WriteStreamString(out, text);
            break;
        case TFormFieldType::LongText:
            WriteStreamLongString(out, text);
            break;
        case TFormFieldType::Flags:
            // One byte for each letter from A on: with width 3 the text "AC" becomes 1, 0, 1.
            // Letters beyond the width are not written.
            for (int k = 0; k < field.Width; ++k)
                WriteStreamByte(out, text.contains(QChar(u'A' + k)) ? 1 : 0);
            break;
        // One byte holds a whole number from 0 to 255. A text that is no number gives 0 and "300"
        // gives 255; an amount is divided by its scale first, so 2.7 is stored as 2.
        case TFormFieldType::Byte:
            if (form.Columns[field.Column].Text)
                WriteStreamByte(out, static_cast<std::uint8_t>(std::clamp(text.toInt(), 0, 255)));
            else
                WriteStreamByte(out, static_cast<std::uint8_t>(std::clamp<TFormCurrency>(value.AsAmount() / CurrencyScale, 0, 255)));
            break;
        }
    }
}

// One line's fields; throws TQvStreamError when the block ends inside them.
TFormListLine ReadListLine(const TFormDescription& form, const TFormList& list, std::uint16_t lead, TQvBinaryReader& in)
{
    // The lead tells which section the line belongs to, and with it the defaults the line starts
    // from. It is kept as read so that SaveToStream can write the same one back.
    TFormListLine line = NewFormListLine(form, list, list.SectionOfKind(lead));
    line.Lead = lead;
    for (const TFormListField& field : list.Fields) {
        switch (field.Type) {
        // The stream holds the amount already scaled, so it is taken over without conversion,
        // unlike the Byte case below, which has to multiply.
        case TFormFieldType::Currency:
            line.Values[field.Column] = TFormValue::OfAmount(in.ReadInt64());
            break;
        case TFormFieldType::Double:
            line.Values[field.Column] = TFormValue::OfRatio(in.ReadDouble());
            break;
        case TFormFieldType::FixedText:
            line.Texts[field.Column] = ReadBoundedFixedString(in, static_cast<std::uint8_t>(field.Width));
            break;
        case TFormFieldType::ShortText:
            line.Texts[field.Column] = ReadBoundedString(in);
            break;
        case TFormFieldType::LongText:
            line.Texts[field.Column] = ReadBoundedLongString(in);
            break;
        // Any byte other than 0 sets its letter, so 1, 0, 1 gives "AC". Letters come back in
        // alphabetical order whatever order they had before saving.
        case TFormFieldType::Flags: {
            QString letters;
            for (int k = 0; k < field.Width; ++k)
                if (in.ReadUInt8() != 0)
                    letters += QChar(u'A' + k);
            line.Texts[field.Column] = letters;
            break;
        }
        // The counterpart of the writer: a text column gets the number's digits, a number column
        // the amount scaled up again.
        case TFormFieldType::Byte: {
            const std::uint8_t number = in.ReadUInt8();
            if (form.Columns[field.Column].Text)
                line.Texts[field.Column] = QString::number(number);
            else
                line.Values[field.Column] = TFormValue::OfAmount(TFormCurrency(number) * CurrencyScale);
            break;
        }
        }
    }
    return line;
}

}  // namespace

// Replaces the source set before. WriteFields asks it for each field other than "begin" and "end";
// an empty function leaves those fields without a value.
void SetDeclareFieldSource(std::function<QVariant(const TDeclareRec*, const QString&)> source)
{
    FieldSource() = std::move(source);
}

// Null both when the file cannot be opened and when it does not parse, but only the second is
// logged. Callers must test the result before making a TFormReport from it. The description is
// const, so the reports that share it cannot change it for one another.
std::shared_ptr<const TFormDescription> LoadFormDescription(const QString& folder, const QString& code)
{
    QFile file(folder + u'/' + code + QStringLiteral(".form"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QString problem;
    auto form = TFormDescription::Parse(QString::fromUtf8(file.readAll()), &problem);
    if (!form) {
        qCritical("%s: %s", qPrintable(file.fileName()), qPrintable(problem));
        return nullptr;
    }
    return std::make_shared<const TFormDescription>(std::move(*form));
}

// The form must not be null, since the body reads it at once. The parameter has been moved into
// m_form by then, so the body has to use the member.
TFormReport::TFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TCustomReport(reports), m_form(std::move(form))
{
    SetCodeIndex(index);
    FrozenCols = static_cast<std::uint16_t>(m_form->FrozenCols);
    FrozenRows = static_cast<std::uint16_t>(m_form->FrozenRows);
}

// Null for null data, for an instance of another report and for one whose block is not allocated;
// the callers here take null as nothing to do. The block comes back writable even from const data,
// which lets the const method Value renew the year in it.
TFormReportData* TFormReport::FormData(const TQvReportData* data) const
{
    // The one place that gives the block its type: an instance's block belongs to its report.
    return data && data->Report == static_cast<const IQvReport*>(this) ? static_cast<TFormReportData*>(data->Block)
                                                                         : nullptr;
}

// Expects an instance without a block, because the pointer is overwritten: CopyData looks for an
// existing block before it calls this.
void TFormReport::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    if (!data)
        return;
    auto* block = new TFormReportData;
    block->Values = NewFormInstance(*m_form);
    // The year has to be in the values before StoreFormYears works on them.
    block->Values.Year = GetYear(data);
    StoreFormYears(*m_form, block->Values);
    data->Block = block;
}

void TFormReport::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    // Deleted through its own type so that the lists and texts in it are released too. Clearing
    // the pointer afterwards makes a second call harmless.
    delete FormData(data);
    data->Block = nullptr;
}

// The destination must be an instance of this report, and gets a block when it has none. Only the
// form's contents are copied; the shown rows and the last cell describe one instance's book and
// stay with it.
void TFormReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    const TFormReportData* from = FormData(source);
    if (!from || !dest)
        return;
    if (!FormData(dest))
        AllocData(dest);
    FormData(dest)->Values = from->Values;
    FormData(dest)->KeptTexts = from->KeptTexts;
}

// Looks at the stored values alone; what is still only in the grid has to be read back first.
bool TFormReport::HoldsEntries(TQvReportData* data)
{
    const TFormReportData* block = FormData(data);
    return block && ValuesHoldEntries(data, block->Values);
}

bool TFormReport::ValuesHoldEntries(TQvReportData* data, const TFormInstance& values)
{
    const TFormReportData* block = FormData(data);
    if (!block)
        return false;
    // A fresh instance of the same declaration is the yardstick, so what a form holds from the
    // moment it is made does not count as an entry.
    TNewReportInstance fresh(this, data->Declare);
    const TFormReportData* made = FormData(fresh.Data());
    if (FormHoldsEntries(*m_form, values, made->Values))
        return true;
    // Runs to the longer of the two lists. Past the end value() gives an empty text, so a list of
    // 3 against one of 1 differs only if its second or third text is more than blanks.
    for (qsizetype i = 0; i < std::max(block->KeptTexts.size(), made->KeptTexts.size()); ++i)
        if (block->KeptTexts.value(i).trimmed() != made->KeptTexts.value(i).trimmed())
            return true;
    return false;
}

// Answers the number of bytes consumed from the block, and 0 when the instance has no block or
// there is no stream. The inserts are read in the order SaveToStream writes them.
std::int32_t TFormReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The report reads its own bytes alone. A shorter block (an older writer) keeps the defaults
    // of the rest; bytes beyond the layout are not read.
    TBlockBuffer in(stream, size);
    TFormInstance& values = block->Values;
    // Starting from a new instance gives the defaults that a short block leaves standing, and
    // empties the lists, to which the lines are appended below.
    values = NewFormInstance(*m_form);
    // Position in the fixed block, not in the stream: texts and lists do not move it.
    int at = 0;
    // Replaces exactly as many bytes as arrived, so the block keeps its length. If bytes 32 to 39
    // are wanted and 5 are left, 32 to 36 are taken over and 37 to 39 keep their defaults.
    const auto readBytes = [&](int until) {
        const QByteArray part = in.read(std::max(0, until - at));
        values.Bytes.replace(at, part.size(), part);
        at = until;
    };
    for (const TInsert& insert : StreamInserts(*m_form)) {
        readBytes(insert.Offset);
        if (insert.List >= 0) {
            const TFormList& list = m_form->Lists[insert.List];
            QList<TFormListLine>& lines = values.Lists[insert.List];
            // A line joins the list only after all its fields were read, so one that the block
            // cuts short is not appended.
            ReadLinesBlock(&in, LinesForm(list), [&](std::uint16_t lead, TQvBinaryReader& reader) {
                lines.append(ReadListLine(*m_form, list, lead, reader));
            });
        } else {
            // A text the block ends inside of is not kept, and nothing after it is read.
            TQvBinaryReader reader(&in);
            try {
                SetFormCellText(values, insert.Cell,
                                insert.Storage == TFormStorage::ShortText ? ReadBoundedString(reader) : ReadBoundedLongString(reader));
            } catch (const TQvStreamError&) {
                in.seek(in.size());
            }
        }
    }
    // The fixed bytes after the last insert, up to the layout's size.
    readBytes(m_form->BlockSize);
    // Computed cells are worked out anew rather than taken from the stream. The pushes reach only
    // forms the declaration already has at this moment.
    Recalculate(data);
    return static_cast<std::int32_t>(in.pos());
}

// Writes the values as they are held, with no computation and no look at the grid. The answer
// counts the texts and lists as well as the fixed bytes.
std::int32_t TFormReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    const TFormInstance& values = block->Values;
    qint64 written = 0;
    int at = 0;
    for (const TInsert& insert : StreamInserts(*m_form)) {
        // Writes nothing when two inserts share an offset, as the length is then 0.
        written += stream->write(values.Bytes.mid(at, insert.Offset - at));
        at = insert.Offset;
        if (insert.List >= 0) {
            const TFormList& list = m_form->Lists[insert.List];
            written += WriteLinesBlock(stream, LinesForm(list), [&](QIODevice* lines) {
                for (const TFormListLine& line : values.Lists.value(insert.List))
                    WriteListLine(lines, *m_form, list, line);
            });
        } else {
            // The string writers are not asked for a length, so it is measured by the stream's
            // position. The stream must therefore be one whose position moves as it is written.
            const qint64 before = stream->pos();
            if (insert.Storage == TFormStorage::ShortText)
                WriteStreamString(stream, FormCellText(values, insert.Cell));
            else
                WriteStreamLongString(stream, FormCellText(values, insert.Cell));
            written += stream->pos() - before;
        }
    }
    // The rest of the block. With a block of 20 bytes and a list at offset 20 this is empty and
    // the list ends the data.
    written += stream->write(values.Bytes.mid(at));
    return static_cast<std::int32_t>(written);
}

// The year is taken anew before each read, so a cell that depends on it follows the declaration's
// period. An instance without a block reads as amount 0.
TFormValue TFormReport::Value(const TQvReportData* data, int line, int column) const
{
    TFormReportData* block = FormData(data);
    if (!block)
        return TFormValue::OfAmount(0);
    block->Values.Year = GetYear(data);
    return FormCellValue(*m_form, block->Values, {line, column});
}

TFormCurrency TFormReport::Amount(const TQvReportData* data, int line, int column) const
{
    return Value(data, line, column).AsAmount();
}

// Neither checks whether the instance may be changed nor computes: SetFloat and ReadBook see to
// both around it.
void TFormReport::Store(TQvReportData* data, int line, int column, const TFormValue& value)
{
    TFormReportData* block = FormData(data);
    if (!block)
        return;
    // The copy shares its bytes until the cell is written, so comparing costs little. Storing the
    // value that was already there leaves Changed alone, which is what lets Recalculate come to
    // rest.
    const QByteArray before = block->Values.Bytes;
    SetFormCellValue(*m_form, block->Values, {line, column}, value);
    if (block->Values.Bytes != before)
        block->Changed = true;
}

// A negative index means the shown list, whose index is found from its place in the description's
// array. Null without a block or a list. The pointer leads into the instance, so it must not be
// kept across a load.
QList<TFormListLine>* TFormReport::Lines(const TQvReportData* data, int list) const
{
    TFormReportData* block = FormData(data);
    if (list < 0 && m_form->ShownList())
        list = static_cast<int>(m_form->ShownList() - m_form->Lists.constData());
    return block && list >= 0 && list < block->Values.Lists.size() ? &block->Values.Lists[list] : nullptr;
}

TFormCurrency TFormReport::ListTotal(const TQvReportData* data, int column) const
{
    const TFormReportData* block = FormData(data);
    const TFormList* list = m_form->ShownList();
    return block && list ? FormListTotal(*m_form, block->Values, static_cast<int>(list - m_form->Lists.constData()), column) : 0;
}

namespace {

// The column of the k-th stored amount (from 1) of a list; -1 when there is none.
int AmountColumn(const TFormList* list, int k)
{
    // The count k is lowered only at Currency fields. For fields Double, Currency, ShortText,
    // Currency the second amount is the column of the fourth field, and a third gives -1.
    if (!list || k < 1)
        return -1;
    for (const TFormListField& field : list->Fields)
        if (field.Type == TFormFieldType::Currency && --k == 0)
            return field.Column;
    return -1;
}

}  // namespace

TFormCurrency TFormReport::ListAmountTotal(const TQvReportData* data, int k) const
{
    const int column = AmountColumn(m_form->ShownList(), k);
    return column >= 0 ? ListTotal(data, column) : 0;
}

// The column is looked up in the shown list, so the line must be one of that list's.
TFormCurrency TFormReport::LineAmount(const TFormListLine& line, int k) const
{
    const int column = AmountColumn(m_form->ShownList(), k);
    return column >= 0 ? line.Values.value(column).AsAmount() : 0;
}

// Answers the number of lines of the shown list whatever cell is asked for, and 0 for a form
// without one.
std::int32_t TFormReport::GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const QList<TFormListLine>* lines = Lines(data);
    return lines ? static_cast<std::int32_t>(lines->size()) : 0;
}

double TFormReport::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Row 0 of a form with a list: the totals of its stored amounts, the first being Col 1.
    if (row == 0 && m_form->ShownList())
        return DoubleOfCurrency(ListAmountTotal(data, col));
    // Callers name columns by an index of their own, which the description maps to its column. A
    // cell that does not exist or has no role reads as 0.
    const int column = m_form->ColumnOfIndex(col);
    const TFormCell* cell = m_form->Cell({row, column});
    return cell && cell->Role != TFormRole::None ? Value(data, row, column).AsDouble() : 0.0;
}

// Other forms' pushes come in here too, so a read-only or confirmed form is not changed by them.
// The computation that follows hands the effect on to the forms this one pushes into.
void TFormReport::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    if (!FormData(data) || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int column = m_form->ColumnOfIndex(col);
    const TFormCell* cell = m_form->Cell({row, column});
    if (!cell || cell->Role == TFormRole::None)
        return;
    Store(data, row, column, ValueOfNumber(*cell, value));
    Recalculate(data);
}

QString TFormReport::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TFormReportData* block = FormData(data);
    const int column = m_form->ColumnOfIndex(col);
    const TFormCell* cell = m_form->Cell({row, column});
    // The cell is tested before the column's flag is read, since only a found cell shows that the
    // column index is within the description. Number columns answer an empty text.
    if (!block || !cell || cell->Role == TFormRole::None || !m_form->Columns[column].Text)
        return QString();
    return FormCellText(block->Values, {row, column});
}

// Takes text columns only, and changes nothing in a read-only or confirmed form. Unlike SetFloat
// it starts no computation and no push.
void TFormReport::SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text)
{
    TFormReportData* block = FormData(data);
    const int column = m_form->ColumnOfIndex(col);
    const TFormCell* cell = m_form->Cell({row, column});
    if (!block || !cell || cell->Role == TFormRole::None || !m_form->Columns[column].Text || IsReadOnly(data)
        || IsConfirmed(data))
        return;
    SetFormCellText(block->Values, {row, column}, text);
}

void TFormReport::Recalculate(TQvReportData* data)
{
    TFormReportData* block = FormData(data);
    // What this instance pushes may push back into it: the value is stored, and the running
    // computation takes it up once the pushes are done.
    if (!block || block->Recalculating)
        return;
    // Reset by the guard on every way out, also when a hook or a push throws; left set, it would
    // stop all later computations of this instance.
    block->Recalculating = true;
    struct TGuard {
        TFormReportData* Block;
        ~TGuard() { Block->Recalculating = false; }
    } guard{block};
    block->Values.Year = GetYear(data);
    // Suppose this form pushes 100 and the other form answers by storing 7 here: Store sets
    // Changed, and a second round computes with the 7. If the same 7 comes back then, no byte
    // changes and the loop ends. The limit stops two forms that keep changing each other.
    for (int round = 0; round < MaximumSettleRounds; ++round) {
        // Cleared before the hooks and pushes, so that it tells of changes made during this round
        // only.
        block->Changed = false;
        BeforeCompute(data);
        RecalculateForm(*m_form, block->Values);
        for (const TFormPush& push : m_form->Pushes) {
            // A form the declaration does not have is passed over; its push is simply not
            // delivered.
            TQvReportData* target = Sibling(data, push.Target);
            if (target && target->Report)
                target->Report->SetFloat(target, push.Col, push.Row,
                                         FormPushValue(*m_form, block->Values, push).AsDouble());
        }
        AfterCompute(data);
        if (!block->Changed)
            break;
    }
}

// Goes from the code through the return's table to the id. An id of 0 stands for an unknown code
// or a missing table, and gives null like a form that is not in the declaration.
TQvReportData* TFormReport::Sibling(TQvReportData* data, const QString& code)
{
    const TReportCodeTable* table = CodeTable();
    const std::int32_t id = table ? table->IdOf(code) : 0;
    return id ? FindReportData(data, id) : nullptr;
}

// --- the book --------------------------------------------------------------------------------

TFormReportData* TFormReport::ShownListData(TQvReportData* data) const
{
    TFormReportData* block = FormData(data);
    // ShownRows has one count for each section from SetListRows until HideReport. Its size is thus
    // the sign that the book holds the list's rows; the row commands and ReadListLines rely on
    // this test.
    return block && m_form->ShownList() && block->ShownRows.size() == m_form->ShownList()->Sections.size() ? block : nullptr;
}

// Where a template row stands in the shown sheet. If a section of 3 template rows above it shows
// 5, template row 12 is sheet row 14. While the form is not shown, the template row itself is
// answered.
int TFormReport::SheetRowOf(const TQvReportData* data, int templateRow) const
{
    const TFormList* list = m_form->ShownList();
    const TFormReportData* block = FormData(data);
    if (!list || !block || block->ShownRows.size() != list->Sections.size())
        return templateRow;
    // Rows below a section (its heading gap, or below the list) move with it.
    return templateRow + list->AddedRowsAbove(templateRow, block->ShownRows);
}

// The section whose rows hold the sheet row, else -1, with firstRow then left untouched. A section
// that starts at row 8 and shows 5 rows covers 8 to 12.
int TFormReport::SectionAt(const TQvReportData* data, int sheetRow, int* firstRow) const
{
    const TFormList* list = m_form->ShownList();
    const TFormReportData* block = FormData(data);
    if (!list || !block || block->ShownRows.size() != list->Sections.size())
        return -1;
    for (int s = 0; s < block->ShownRows.size(); ++s) {
        const int first = list->SectionFirstRow(s, block->ShownRows);
        if (sheetRow >= first && sheetRow < first + block->ShownRows[s]) {
            if (firstRow)
                *firstRow = first;
            return s;
        }
    }
    return -1;
}

bool TFormReport::ShownByBook(const TFormCellRef& ref) const
{
    // A text cell is the schedule's own: it writes and reads it itself.
    const TFormCell* cell = m_form->Cell(ref);
    // The cell's format decides here, not the column's Text flag, so a text column with another
    // format still goes through ReadCell and WriteCell.
    return cell && cell->Role != TFormRole::None && m_form->CellFormat(ref) != TFormFormat::Text;
}

// Entry cells hold what the user typed, Sheet cells what the book's formulas made of it. Cells of
// other roles get their values from the data, so the grid must not overwrite them.
bool TFormReport::ReadsBack(TQvReportData*, const TFormCellRef& ref)
{
    const TFormCell* cell = m_form->Cell(ref);
    return cell && (cell->Role == TFormRole::Entry || cell->Role == TFormRole::Sheet) && ShownByBook(ref);
}

// Does not ask whether the cell is to be read back or the form may be changed; callers check both,
// and that the instance has a block.
void TFormReport::ReadCell(TQvReportData* data, TF1Book* book, const TFormCellRef& ref)
{
    const TFormCell* cell = m_form->Cell(ref);
    if (!cell || cell->Role == TFormRole::None)
        return;
    const int row = SheetRowOf(data, m_form->SheetRow(ref.Line));
    const int col = m_form->Columns[ref.Column].SheetColumn;
    if (m_form->Columns[ref.Column].Text)
        SetFormCellText(FormData(data)->Values, ref, book->TextRC(row, col).trimmed());
    else
        Store(data, ref.Line, ref.Column, ValueOfNumber(*cell, book->NumberRC(row, col)));
}

void TFormReport::SetCellOpen(TF1Book* book, int row, int col, bool open)
{
    // The format is read and set through the selection, so the cell is selected first and stays
    // selected afterwards. Callers that need the cursor elsewhere have to put it back.
    book->SetSelection(row, col, row, col);
    TF1CellFormat format = book->GetCellFormat();
    format.SetProtectionLocked(!open);
    format.SetPatternStyle(open ? F1PatternNone : F1PatternSolid);
    if (!open)
        format.SetPatternFG(book->PaletteEntry(24));
    book->SetCellFormat(format);
}

void TFormReport::WriteCell(TQvReportData* data, TF1Book* book, const TFormCellRef& ref)
{
    const TFormCell* cell = m_form->Cell(ref);
    if (!cell || !ShownByBook(ref))
        return;
    const int row = SheetRowOf(data, m_form->SheetRow(ref.Line));
    const int col = m_form->Columns[ref.Column].SheetColumn;
    // Cells of these roles keep what the template put there: a number written over a formula would
    // replace it, and the sheet would stop computing that cell.
    switch (cell->Role) {
    case TFormRole::None:
    case TFormRole::Computed:
    case TFormRole::Sheet:
    case TFormRole::Zero:
    case TFormRole::Total:
    case TFormRole::Label:
        return;
    default:
        break;
    }
    if (m_form->Columns[ref.Column].Text)
        book->SetTextRC(row, col, FormCellText(FormData(data)->Values, ref));
    else
        book->SetNumberRC(row, col, Value(data, ref.Line, ref.Column).AsDouble());
}

void TFormReport::WriteCells(TQvReportData* data, TF1Book* book)
{
    for (const TFormLine& line : m_form->Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            WriteCell(data, book, {line.Number, c});
}

void TFormReport::WriteFields(TQvReportData* data, TF1Book* book)
{
    const TDeclareRec* decl = data->Declare;
    for (const TFormFieldCell& field : m_form->Fields) {
        // Stays invalid when no source is set. It then counts as 0, so the cell keeps the
        // template's contents, except for the date, which is blanked.
        QVariant value;
        if (field.Field == u"begin")
            value = decl ? decl->SB : 0.0;
        else if (field.Field == u"end")
            value = decl ? decl->SE : 0.0;
        else if (FieldSource())
            value = FieldSource()(decl, field.Field);
        // Fields below a grown list move down with it, so the list's rows have to be set before.
        const int row = SheetRowOf(data, field.Row);
        if (field.Field == u"date") {
            // The filling date of the whole return, when one is set.
            const double date = value.toDouble();
            book->SetTextRC(row, field.Column,
                            date > 1 ? SerialToDate(date).toString(QStringLiteral("填报时间：yyyy年MM月dd日")) : QString());
        } else if (value.typeId() == QMetaType::QString) {
            // A text is written even when it is empty and then clears the cell; a number is
            // written only above 0.
            book->SetTextRC(row, field.Column, value.toString());
        } else if (value.toDouble() > 0) {
            book->SetNumberRC(row, field.Column, value.toDouble());
        }
    }
}

void TFormReport::WriteListRow(TF1Book* book, int row, const TFormListSection& section, const TFormListLine& line)
{
    for (int c = 0; c < section.Cells.size(); ++c) {
        // Computed and label cells are left out, since each row has its own formula and caption
        // already.
        if (!HoldsEntry(section.Cells[c].Role))
            continue;
        const int col = m_form->Columns[c].SheetColumn;
        // ShownText turns the stored text into what the user sees, and StoredText undoes this in
        // ReadListLines. A form that changes one must change the other to match, or the text
        // alters each time it is read back.
        if (m_form->Columns[c].Text)
            book->SetTextRC(row, col, ShownText(c, line.Texts.value(c)));
        else
            book->SetNumberRC(row, col, line.Values.value(c).AsDouble());
    }
}

// Call it only while ShownRows is filled, as the block is used untested. For a section in rows 10
// to 12 the new row is 11, the old 11 and 12 become 12 and 13, and a total over 10 to 12 covers 10
// to 13. With a single row in the section the new one would fall below it, outside such a range.
void TFormReport::InsertSectionRow(TQvReportData* data, TF1Book* book, int section)
{
    TFormReportData* block = ShownListData(data);
    const TFormList* list = m_form->ShownList();
    const int first = list->SectionFirstRow(section, block->ShownRows);
    // The row goes in after the section's first, inside its rows: the totals over the rows and
    // the caption merged over them take it in.
    const int row = first + 1;
    // The height of the section's first row, which the new one takes over.
    const int height = book->RowHeight(row - 1);
    // When the book refuses the row, the count stays as it was and keeps matching the sheet.
    if (!book->InsertRange(row, 1, row, 1, F1ShiftRows))
        return;
    book->SetRowHeight(row, height);
    // The last row moved down by one, so the sheet's limit has to follow or that row would drop
    // out of it.
    book->SetMaxRow(book->MaxRow() + 1);
    // Counted before the caption is merged below, which takes the section's new height from it.
    ++block->ShownRows[section];
    const TFormListSection& s = list->Sections[section];
    for (int c = 0; c < s.Cells.size(); ++c) {
        const TFormCell& cell = s.Cells[c];
        const int col = m_form->Columns[c].SheetColumn;
        // The formula is made for the new row: references in the same line get its sheet row, so
        // sheet column 3 in row 11 is named C11.
        if (cell.Role == TFormRole::Computed)
            book->SetFormulaRC(row, col, cell.Formula->SheetFormula({row, c}, [this](const TFormCellRef& ref) {
                return SheetColumnName(m_form->Columns.value(ref.Column).SheetColumn) + QString::number(ref.Line);
            }));
        else if (cell.Role == TFormRole::Label)
            book->SetTextRC(row, col, cell.Label);
        else if (cell.Role == TFormRole::Stored)
            book->SetNumberRC(row, col, cell.Initial.value_or(0));
    }
    if (list->CaptionColumn > 0) {
        // The old merge is undone before the larger one is set. With the first row at 10 and now 4
        // rows, the caption spans 10 to 13.
        UnmergeBookCell(book, list->CaptionColumn, first);
        MergeBookRange(book, list->CaptionColumn, first, list->CaptionColumn, first + block->ShownRows[section] - 1);
    }
}

namespace {

// Numbers the list's rows 1, 2, .. in its number column.
void NumberListRows(TF1Book* book, const TFormList& list, const QList<int>& shownRows)
{
    if (list.NumberColumn <= 0)
        return;
    // The count runs on across the sections and takes in rows without a line: sections of 3 and 2
    // rows are numbered 1 to 3 and 4 to 5.
    int number = 0;
    for (int s = 0; s < list.Sections.size(); ++s) {
        const int first = list.SectionFirstRow(s, shownRows);
        for (int i = 0; i < shownRows.value(s); ++i)
            book->SetNumberRC(first + i, list.NumberColumn, ++number);
    }
}

// The sheet columns whose contents move with a line of the section: what the user enters.
std::vector<int> MovedColumns(const TFormDescription& form, const TFormListSection& section)
{
    // Each sheet column once, also where two columns of the form share it.
    std::vector<int> columns;
    // Formulas, labels and stored values stay in their rows when lines are moved; only what was
    // typed travels.
    for (int c = 0; c < section.Cells.size(); ++c)
        if (section.Cells[c].Role == TFormRole::Entry
            && std::find(columns.begin(), columns.end(), form.Columns[c].SheetColumn) == columns.end())
            columns.push_back(form.Columns[c].SheetColumn);
    return columns;
}

}  // namespace

// The block must exist. Fits the book's rows to the lines and fills them in, leaving ShownRows
// ready for the methods that translate between template and sheet rows.
void TFormReport::SetListRows(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    const TFormList* list = m_form->ShownList();
    block->ShownRows.clear();
    if (!list)
        return;
    const QList<TFormListLine>& lines = *Lines(data);
    QList<QList<const TFormListLine*>> bySection(list->Sections.size());
    // Groups the lines by section and keeps their order within it. A line whose lead belongs to no
    // section gets no row. The pointers hold because the lines are not changed in this method.
    for (const TFormListLine& line : lines)
        if (const int s = list->SectionOfKind(line.Lead); s >= 0)
            bySection[s].append(&line);
    for (const TFormListSection& section : list->Sections)
        block->ShownRows.append(section.Rows);
    // A section shows its template's rows, or its lines and the spare rows below them.
    for (int s = 0; s < list->Sections.size(); ++s) {
        const int count = static_cast<int>(bySection[s].size());
        // With 3 template rows and 2 spare, 3 lines show 3 rows and 4 lines show 6.
        const int rows = count > list->Sections[s].Rows ? count + list->Spare : list->Sections[s].Rows;
        while (block->ShownRows[s] < rows)
            InsertSectionRow(data, book, s);
    }
    // Written only after every section has its final size: an insertion goes in behind a section's
    // first row and would otherwise pull apart lines already written.
    for (int s = 0; s < list->Sections.size(); ++s) {
        const int first = list->SectionFirstRow(s, block->ShownRows);
        for (int i = 0; i < bySection[s].size(); ++i)
            WriteListRow(book, first + i, list->Sections[s], *bySection[s][i]);
    }
    NumberListRows(book, *list, block->ShownRows);
}

void TFormReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    if (!block) {
        // Without values the bare template is shown.
        TCustomReport::LoadBook(data, book);
        return;
    }
    // Reloading the shown book (a refresh) raises cell events while it holds the bare template:
    // nothing is read back from it until the values are written.
    block->Reshaping = true;
    TCustomReport::LoadBook(data, book);
    if (book) {
        block->Values.Year = GetYear(data);
        // Has to come first: WriteFields and WriteCells find their rows through SheetRowOf, which
        // needs the row counts set here.
        SetListRows(data, book);
        WriteFields(data, book);
        WriteCells(data, book);
        // Filling the book marks it modified, though the user has changed nothing yet.
        book->SetModified(false);
    }
    block->Reshaping = false;
}

// Builds the lines anew from the rows and answers true only when they differ from the stored ones.
// Without shown rows the stored lines stay as they are, so a hidden form does not lose its list.
bool TFormReport::ReadListLines(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = ShownListData(data);
    if (!block)
        return false;
    const TFormList& list = *m_form->ShownList();
    QList<TFormListLine> lines;
    for (int s = 0; s < list.Sections.size(); ++s) {
        const TFormListSection& section = list.Sections[s];
        const int first = list.SectionFirstRow(s, block->ShownRows);
        for (int row = first; row < first + block->ShownRows[s]; ++row) {
            // A new line of this section, so cells that are not read keep their defaults.
            TFormListLine line = NewFormListLine(*m_form, list, s);
            // A row that holds nothing the user entered is no line; a row with anything in it is
            // kept, also without its key, so that nothing typed is lost.
            bool entered = false;
            for (int c = 0; c < section.Cells.size(); ++c) {
                const TFormRole role = section.Cells[c].Role;
                if (!HoldsEntry(role))
                    continue;
                const int col = m_form->Columns[c].SheetColumn;
                if (m_form->Columns[c].Text) {
                    const QString shown = book->TextRC(row, col);
                    line.Texts[c] = StoredText(c, shown);
                    // A word kept as a number counts when it stands for one.
                    const TFormListField* field = FieldOf(list, c);
                    const bool typed = field && field->Type == TFormFieldType::Byte ? line.Texts[c].toInt() != 0
                                                                                     : !shown.trimmed().isEmpty();
                    entered = entered || (role == TFormRole::Entry && typed);
                } else {
                    // The number is cut down to what the field can keep in the stream, so a line
                    // does not change by being saved and loaded. For a Byte field 2.9 becomes 2
                    // and 300 becomes 255.
                    const TFormListField* field = FieldOf(list, c);
                    const double number = book->NumberRC(row, col);
                    if (field && field->Type == TFormFieldType::Double)
                        line.Values[c] = TFormValue::OfRatio(number);
                    else if (field && field->Type == TFormFieldType::Byte)
                        line.Values[c] = TFormValue::OfAmount(TFormCurrency(std::clamp(std::trunc(number), 0.0, 255.0)) * CurrencyScale);
                    else
                        line.Values[c] = TFormValue::OfAmount(CurrencyOfDouble(number));
                    // Stored cells do not count as typed: inserted rows are given initial values
                    // in them, and each empty row would otherwise turn into a line.
                    entered = entered || (role == TFormRole::Entry && line.Values[c].AsAmount() != 0);
                }
            }
            if (entered) {
                // Computed cells are filled in before the comparison below, because the stored
                // lines carry them too.
                ComputeFormListLine(*m_form, list, line);
                lines.append(line);
            }
        }
    }
    QList<TFormListLine>* stored = Lines(data);
    // Answering false for equal lines spares ShowCellHelp a computation and its pushes each time
    // the cursor leaves a list row.
    if (*stored == lines)
        return false;
    *stored = lines;
    return true;
}

void TFormReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    // A read-only or confirmed form keeps its data whatever the grid shows.
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data))
        return;
    for (const TFormLine& line : m_form->Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (ReadsBack(data, {line.Number, c}))
                ReadCell(data, book, {line.Number, c});
    // The answer is not needed here, since the form is computed in any case to take in the single
    // cells read above.
    ReadListLines(data, book);
    Recalculate(data);
}

void TFormReport::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    // Active is looked at after the base call, so the row commands are switched on only when the
    // instance is really the shown one.
    if (m_form->ShownList() && data && data->Active)
        EnableRowCommands(this, data);
}

void TFormReport::HideReport(TQvReportData* data)
{
    TCustomReport::HideReport(data);
    if (TFormReportData* block = FormData(data))
        block->ShownRows.clear();
}

// Changes only the sheet, not the stored lines: the new row becomes a line once something is typed
// into it and the rows are read again.
void TFormReport::InsertRow(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = ShownListData(data);
    if (!block || !book || IsReadOnly(data) || IsConfirmed(data))
        return;
    const TFormList& list = *m_form->ShownList();
    int row = book->Row();
    int first = 0;
    int section = SectionAt(data, row, &first);
    // Outside the rows the list's setting decides: Refuse tells the user, Clamp goes on from the
    // nearest end of the list, and any other setting does nothing.
    if (section < 0) {
        if (list.Outside == TFormListOutside::Refuse)
            ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgSeveralRowAreas));
        if (list.Outside != TFormListOutside::Clamp)
            return;
        // Before the list, its first row; after it, its last.
        const int last = static_cast<int>(list.Sections.size()) - 1;
        // For a list in rows 8 to 12 the cursor in row 20 counts as row 12, and in row 3 as row 8.
        row = std::clamp(row, list.FirstRow, list.SectionFirstRow(last, block->ShownRows) + block->ShownRows[last] - 1);
        section = SectionAt(data, row, &first);
        book->SetActiveCell(row, 1);
    }
    // Read after the clamping above, which puts the cursor into column 1.
    const int col = book->Col();
    // Cell events raised while lines are being moved must not read them back, as a line could then
    // be found twice or not at all; ShowCellHelp returns at once while this is set.
    block->Reshaping = true;
    InsertSectionRow(data, book, section);
    // The empty row goes to where the cursor is: the lines between move by one.
    const int inserted = first + 1;
    const std::vector<int> columns = MovedColumns(*m_form, list.Sections[section]);
    if (row < inserted)
        for (int target = inserted; target > row; --target)
            book->MoveRowContents(target - 1, target, columns);
    else
        for (int target = inserted; target < row; ++target)
            book->MoveRowContents(target + 1, target, columns);
    NumberListRows(book, list, block->ShownRows);
    block->Reshaping = false;
    book->SetActiveCell(row, col);
}

// A section does not shrink below its template's rows. As with InsertRow only the sheet changes,
// and the stored lines follow when the rows are read again.
void TFormReport::DeleteRow(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = ShownListData(data);
    if (!block || !book || IsReadOnly(data) || IsConfirmed(data))
        return;
    const TFormList& list = *m_form->ShownList();
    const int row = book->Row();
    int first = 0;
    const int section = SectionAt(data, row, &first);
    // True while no section shows more rows than its template, so that no row of the list can be
    // deleted.
    bool fewest = true;
    for (int s = 0; s < list.Sections.size(); ++s)
        fewest = fewest && block->ShownRows[s] <= list.Sections[s].Rows;
    if (section < 0) {
        // A list that passes over the commands outside it still says when it cannot shrink.
        if (list.Outside == TFormListOutside::Ignore) {
            if (fewest)
                ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgTooFewRows));
        } else {
            ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgCannotDeleteRow));
        }
        return;
    }
    if (block->ShownRows[section] <= list.Sections[section].Rows) {
        ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgTooFewRows));
        return;
    }
    const int col = book->Col();
    // Holds back the reading of the list until the rows, the count and the numbering agree again.
    block->Reshaping = true;
    // The row after the section's first goes; the line under the cursor is first moved onto it.
    DeleteSectionRow(book, first, row, MovedColumns(*m_form, list.Sections[section]));
    // Lowered before the caption is merged, which must span the rows that are left.
    --block->ShownRows[section];
    if (list.CaptionColumn > 0) {
        UnmergeBookCell(book, list.CaptionColumn, first);
        MergeBookRange(book, list.CaptionColumn, first, list.CaptionColumn, first + block->ShownRows[section] - 1);
    }
    NumberListRows(book, list, block->ShownRows);
    block->Reshaping = false;
    book->SetActiveCell(row, col);
}

QPoint TFormReport::GetHintCell(TQvReportData* data, TF1Book* book)
{
    QPoint cell = TCustomReport::GetHintCell(data, book);
    const TFormList* list = m_form->ShownList();
    if (!book || !list || !ShownListData(data))
        return cell;
    // Every row of a section has the help of the section's first template row; rows below the
    // list that of their template row.
    int first = 0;
    const int section = SectionAt(data, cell.y(), &first);
    if (section >= 0) {
        // Without row counts the section's place in the template is answered, which is where the
        // help belongs.
        cell.setY(list->SectionFirstRow(section));
    } else if (cell.y() > list->FirstRow) {
        // The template row of a row below a section: less what the sections above it grew.
        TFormReportData* block = ShownListData(data);
        // Only sections that end above the row have pushed it down. If one of them grew from 3
        // rows to 5, sheet row 20 has the help of template row 18.
        int added = 0;
        for (int s = 0; s < list->Sections.size(); ++s)
            if (cell.y() >= list->SectionFirstRow(s, block->ShownRows) + block->ShownRows[s])
                added += block->ShownRows[s] - list->Sections[s].Rows;
        cell.setY(cell.y() - added);
    }
    return cell;
}

void TFormReport::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TCustomReport::EndEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    // An empty entry has to clear the cell, and a text that already starts with an apostrophe must
    // not get a second one.
    if (!book || editString.isEmpty() || editString.startsWith(u'\''))
        return;
    // What is typed into a text cell stays a text (identification numbers are digits).
    const TF1CellFormat format = book->GetCellFormat();
    // "@" is the number format for text, and the leading apostrophe keeps the book from reading
    // digits as a number: "0123" would become 123, and a long identification number would lose its
    // last digits.
    if (format.NumberFormat() == u"@")
        editString.prepend(u'\'');
}

// Handles the cell the cursor has just left, remembered in LastRow and LastCell by the call
// before, and then remembers the present one for the next call.
void TFormReport::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    TFormReportData* block = FormData(data);
    TF1Book* book = WindowBook(data);
    if (!block || !book || block->Reshaping)
        return;
    const bool editable = !IsReadOnly(data) && !IsConfirmed(data);
    // A number typed counts at once: in a list the lines are read again; in an entry cell the
    // value is stored with what the sheet computes from it. What changed is computed and handed
    // on, and the cells that other forms and the computation fill show their new values.
    const TFormCellRef last = block->LastCell;
    if (editable && SectionAt(data, block->LastRow) >= 0) {
        if (ReadListLines(data, book))
            Recalculate(data);
    } else if (editable && last.Line > 0 && ReadsBack(data, last)) {
        {
            // Compared after the reading to see whether a stored number changed; merely passing
            // through a cell starts no computation.
            const QByteArray before = block->Values.Bytes;
            ReadCell(data, book, last);
            for (const TFormLine& line : m_form->Lines)
                for (int c = 0; c < line.Cells.size(); ++c)
                    if (line.Cells[c].Role == TFormRole::Sheet)
                        ReadCell(data, book, {line.Number, c});
            // The new values must be in the data before the computation, and the cells filled by
            // it can be written only afterwards.
            if (block->Values.Bytes != before) {
                Recalculate(data);
                // Writing the computed cells would mark the book as modified, so the mark is put
                // back to what the user's own typing had made it.
                const bool modified = book->Modified();
                for (const TFormLine& line : m_form->Lines)
                    for (int c = 0; c < line.Cells.size(); ++c)
                        if (line.Cells[c].Role == TFormRole::Fed || line.Cells[c].Role == TFormRole::Stored)
                            WriteCell(data, book, {line.Number, c});
                book->SetModified(modified);
            }
        }
    }
    block->LastRow = book->Row();
    // Row 0 stands for a list row: it is no cell of the form, and what is typed there is followed
    // through LastRow instead.
    const int templateRow = SectionAt(data, block->LastRow) >= 0 ? 0 : GetHintCell(data, book).y();
    block->LastCell = m_form->CellAt(book->Col(), templateRow);
}

// Checks the stored data, not the grid, so what was typed has to be read back before.
void TFormReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    const TFormList* list = m_form->ShownList();
    if (!checks.Active() || !FormData(data))
        return;
    // A text longer than its short field would be cut when it is saved: the user shortens it.
    for (const TFormLine& line : m_form->Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Storage == TFormStorage::ShortText
                && GbkEncode(FormCellText(FormData(data)->Values, {line.Number, c}).trimmed()).size() > 255)
                checks.Error(QStringLiteral("“%1”超过了 255 个字节（127 个汉字），保存时将被截短，请缩短后再保存。")
                                 .arg(line.Caption.isEmpty() ? m_form->Columns[c].Heading : line.Caption));
    // A line kept without its key holds what the user typed; it must be completed or deleted.
    if (list && list->KeyColumn >= 0) {
        // One counter for each section, since a line's position is counted among the lines of its
        // own section.
        QList<int> positions(list->Sections.size(), 0);
        // The rows the sections show when the form is shown: their lines, at least the template's.
        QList<int> shown;
        for (int t = 0; t < list->Sections.size(); ++t)
            shown.append(std::max<int>(list->Sections[t].Rows, static_cast<int>(std::count_if(
                Lines(data)->cbegin(), Lines(data)->cend(), [&](const TFormListLine& l) { return list->SectionOfKind(l.Lead) == t; }))));
        for (const TFormListLine& line : *Lines(data)) {
            const int s = list->SectionOfKind(line.Lead);
            if (s < 0)
                continue;
            // Counted before the key is tested, so that complete lines take up their position too.
            const int position = positions[s]++;
            // A text key is missing when it is blank, a number key when its amount is 0.
            const bool missing = m_form->Columns[list->KeyColumn].Text ? line.Texts.value(list->KeyColumn).trimmed().isEmpty()
                                                                       : line.Values.value(list->KeyColumn).AsAmount() == 0;
            if (!missing)
                continue;
            // The row the line stands in when the form is shown (the sections before it grown).
            const int sheetRow = list->SectionFirstRow(s, shown) + position;
            checks.Error(QStringLiteral("第 %1 行已填有数据，但“%2”未填写，请补全或删除该行。")
                             .arg(sheetRow)
                             .arg(m_form->Columns[list->KeyColumn].Heading));
        }
    }
    // Tips are for the shown form alone, while the errors above are reported either way. The index
    // is signed, so the loop also ends properly for a form without tips.
    if (data->Active) {
        for (qsizetype i = m_form->Tips.size() - 1; i >= 0; --i)
            checks.Tip(m_form->Tips[i]);
        if (list && !list->OwnRowTip)
            checks.Tip(QString::fromUtf16(TipInsertRows));
    }
}

// Forms whose description names no XML of their own are left to the base, as is a call without a
// block or a node.
std::int32_t TFormReport::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    TFormReportData* block = FormData(data);
    if (!m_form->WritesOwnXml() || !block || !node)
        return TCustomReport::WriteXml(data, node, reserved);
    // Clearing the node first lets the same form be written twice without doubling its elements.
    ClearXmlChildren(node);
    // The child is made without contents because xmlNewChild would take an ampersand in them for
    // the start of an entity; the text is set separately.
    const auto leaf = [](xmlNode* parent, const QString& name, const QString& text) {
        SetXmlNodeText(xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name.toUtf8().constData()), nullptr),
                       text);
    };
    const auto element = [](xmlNode* parent, const QString& name) {
        return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name.toUtf8().constData()), nullptr);
    };
    // A year is kept as a scaled amount and has to be printed as a plain whole number, 2008 and
    // not 2008.00. Ratios get the number of decimals their column asks for.
    const auto numberText = [](const TFormValue& value, TFormRole role, const TFormColumn& column) {
        if (role == TFormRole::Year)
            return QString::number(value.AsAmount() / CurrencyScale);
        if (value.Kind == TFormValue::TKind::Amount)
            return CurrToStr2(value.Amount);
        return FixedDecimalText(value.AsDouble(), column.XmlDigits);
    };
    block->Values.Year = GetYear(data);
    // The lines of the lists, each in its section's element, one leaf a cell.
    for (int l = 0; l < m_form->Lists.size(); ++l) {
        const TFormList& list = m_form->Lists[l];
        for (const TFormListLine& line : block->Values.Lists[l]) {
            const int s = list.SectionOfKind(line.Lead);
            // Lines of no section, or of a section without an element name, are not exported.
            if (s < 0 || list.Sections[s].Xml.isEmpty())
                continue;
            const TFormListSection& section = list.Sections[s];
            xmlNode* row = element(node, section.Xml);
            for (int c = 0; c < section.Cells.size(); ++c) {
                const TFormRole role = section.Cells[c].Role;
                if (role == TFormRole::None || role == TFormRole::Label)
                    continue;
                const TFormColumn& column = m_form->Columns[c];
                // A text can be split over several leaves, a number fills one. A leaf with no text
                // of its own is still written, empty, so each row has the same elements; a column
                // without leaves writes nothing.
                const QStringList texts = column.Text ? XmlTexts(c, line.Texts.value(c)) : QStringList{numberText(line.Values.value(c), role, column)};
                for (int k = 0; k < column.Leaves.size(); ++k)
                    leaf(row, column.Leaves[k], texts.value(k));
            }
        }
    }
    // The lines of the form, in their groups.
    QHash<QString, xmlNode*> groups;
    for (const TFormLine& line : m_form->Lines) {
        if (line.Xml.isEmpty())
            continue;
        xmlNode* parent = node;
        for (const TFormXmlGroup& group : m_form->XmlGroups)
            if (line.Number >= group.FirstLine && line.Number <= group.LastLine) {
                // A group's element is made at its first exported line, and later lines of its
                // range join it. A group without any exported line thus leaves no empty element
                // behind.
                if (!groups.contains(group.Name))
                    groups.insert(group.Name, element(node, group.Name));
                // The search goes on after a match, so where ranges overlap the last matching
                // group takes the line.
                parent = groups.value(group.Name);
            }
        // Such a line gets an element of its own with one leaf for each column. Any other line is
        // itself the leaf, named by the line, directly in its group.
        if (line.XmlRow)
            parent = element(parent, line.Xml);
        for (const int c : line.XmlColumns) {
            const TFormColumn& column = m_form->Columns[c];
            // The line's own name for the column goes before the column's first leaf name.
            const QString name = !line.XmlRow ? line.Xml : line.XmlLeaves.value(c, column.Leaves.value(0));
            leaf(parent, name,
                 column.Text ? FormCellText(block->Values, {line.Number, c})
                             : numberText(FormCellValue(*m_form, block->Values, {line.Number, c}), line.Cells[c].Role, column));
        }
    }
    return 0;
}

void TFormReport::AddOwnAction(TQvReportData* data, int index, const QString& caption, const QString& hint, int image,
                               bool enabled, QChar letter)
{
    TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                               QKeySequence(), index, image, true, false, enabled, false, letter, caption,
                                               caption, hint);
    // The command keeps a pointer to this report, so it must not outlive it. All own commands end
    // in ExecuteAction, which has to tell them apart by the sender.
    action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

// Null when no edit window is open or the form is read-only or confirmed, so callers must test the
// result before they change the item.
TActionItemRec* TFormReport::EditableCellActionItem(TQvReportData* data)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    return window && !IsReadOnly(data) && !IsConfirmed(data) ? window->GetCellActionItem() : nullptr;
}
