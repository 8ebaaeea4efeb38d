#include "UnitFormReport.h"

#include "F1Book.h"
#include "FormBlock.h"
#include "QvDate.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QFile>
#include <QIODevice>
#include <functional>

namespace {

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
    return cell.Storage == TFormStorage::Double ? TFormValue::OfRatio(number)
                                                : TFormValue::OfAmount(CurrencyOfDouble(number));
}

}  // namespace

void SetDeclareFieldSource(std::function<QVariant(const TDeclareRec*, const QString&)> source)
{
    FieldSource() = std::move(source);
}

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

TFormReport::TFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TCustomReport(reports), m_form(std::move(form))
{
    SetCodeIndex(index);
    FrozenCols = static_cast<std::uint16_t>(m_form->FrozenCols);
    FrozenRows = static_cast<std::uint16_t>(m_form->FrozenRows);
}

TFormReportData* TFormReport::FormData(const TQvReportData* data) const
{
    // The one place that gives the block its type: an instance's block belongs to its report.
    return data && data->Report == static_cast<const IQvReport*>(this) ? static_cast<TFormReportData*>(data->Block)
                                                                         : nullptr;
}

void TFormReport::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    if (!data)
        return;
    auto* block = new TFormReportData;
    block->Bytes = NewFormBlock(*m_form);
    data->Block = block;
}

void TFormReport::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    delete FormData(data);
    data->Block = nullptr;
}

void TFormReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    const TFormReportData* from = FormData(source);
    if (!from || !dest)
        return;
    if (!FormData(dest))
        AllocData(dest);
    FormData(dest)->Bytes = from->Bytes;
}

std::int32_t TFormReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The block as stored; a shorter one (an older writer) keeps the defaults of the rest, and
    // bytes beyond the layout are not read.
    std::int32_t read = 0;
    block->Bytes = ReadStoredBlock(stream, size, NewFormBlock(*m_form), &read);
    Recalculate(data);
    return read;
}

std::int32_t TFormReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TFormReportData* block = FormData(data);
    if (!block || !stream)
        return 0;
    return static_cast<std::int32_t>(stream->write(block->Bytes));
}

TFormValue TFormReport::Value(const TQvReportData* data, int line, int column) const
{
    const TFormReportData* block = FormData(data);
    return block ? FormCellValue(*m_form, block->Bytes, {line, column}) : TFormValue::OfAmount(0);
}

TFormCurrency TFormReport::Amount(const TQvReportData* data, int line, int column) const
{
    return Value(data, line, column).AsAmount();
}

void TFormReport::Store(TQvReportData* data, int line, int column, const TFormValue& value)
{
    TFormReportData* block = FormData(data);
    if (!block)
        return;
    const QByteArray before = block->Bytes;
    SetFormCellValue(*m_form, block->Bytes, {line, column}, value);
    if (block->Bytes != before)
        block->Changed = true;
}

double TFormReport::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const int column = m_form->ColumnOfIndex(col);
    const TFormCell* cell = m_form->Cell({row, column});
    return cell && cell->Role != TFormRole::None ? Value(data, row, column).AsDouble() : 0.0;
}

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

void TFormReport::Recalculate(TQvReportData* data)
{
    TFormReportData* block = FormData(data);
    // What this instance pushes may push back into it: the value is stored, and the running
    // computation takes it up once the pushes are done.
    if (!block || block->Recalculating)
        return;
    block->Recalculating = true;
    struct TGuard {
        TFormReportData* Block;
        ~TGuard() { Block->Recalculating = false; }
    } guard{block};
    for (int round = 0; round < MaximumSettleRounds; ++round) {
        block->Changed = false;
        BeforeCompute(data);
        RecalculateFormBlock(*m_form, block->Bytes);
        for (const TFormPush& push : m_form->Pushes) {
            TQvReportData* target = Sibling(data, push.Target);
            if (target && target->Report)
                target->Report->SetFloat(target, push.Col, push.Row,
                                         FormPushValue(*m_form, block->Bytes, push).AsDouble());
        }
        AfterCompute(data);
        if (!block->Changed)
            break;
    }
}

TQvReportData* TFormReport::Sibling(TQvReportData* data, const QString& code)
{
    const TReportCodeTable* table = CodeTable();
    const std::int32_t id = table ? table->IdOf(code) : 0;
    return id ? FindReportData(data, id) : nullptr;
}

bool TFormReport::ShownByBook(const TFormCellRef& ref) const
{
    // A text cell is the schedule's own: it writes and reads it itself.
    const TFormCell* cell = m_form->Cell(ref);
    return cell && cell->Role != TFormRole::None && m_form->CellFormat(ref) != TFormFormat::Text;
}

bool TFormReport::ReadsBack(TQvReportData*, const TFormCellRef& ref)
{
    const TFormCell* cell = m_form->Cell(ref);
    return cell && (cell->Role == TFormRole::Entry || cell->Role == TFormRole::Sheet) && ShownByBook(ref);
}

void TFormReport::ReadCell(TQvReportData* data, TF1Book* book, const TFormCellRef& ref)
{
    const TFormCell* cell = m_form->Cell(ref);
    if (!cell || cell->Role == TFormRole::None)
        return;
    const double number = book->NumberRC(m_form->SheetRow(ref.Line), m_form->Columns[ref.Column].SheetColumn);
    Store(data, ref.Line, ref.Column, ValueOfNumber(*cell, number));
}

void TFormReport::SetCellOpen(TF1Book* book, int row, int col, bool open)
{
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
    if (!ShownByBook(ref) || cell->Role == TFormRole::Computed || cell->Role == TFormRole::Zero || cell->Role == TFormRole::Sheet)
        return;
    book->SetNumberRC(m_form->SheetRow(ref.Line), m_form->Columns[ref.Column].SheetColumn, Value(data, ref.Line, ref.Column).AsDouble());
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
        QVariant value;
        if (field.Field == u"begin")
            value = decl ? decl->SB : 0.0;
        else if (field.Field == u"end")
            value = decl ? decl->SE : 0.0;
        else if (FieldSource())
            value = FieldSource()(decl, field.Field);
        if (field.Field == u"date") {
            // The filling date of the whole return, when one is set.
            const double date = value.toDouble();
            book->SetTextRC(field.Row, field.Column,
                            date > 1 ? SerialToDate(date).toString(QStringLiteral("填报时间：yyyy年MM月dd日")) : QString());
        } else if (value.typeId() == QMetaType::QString) {
            book->SetTextRC(field.Row, field.Column, value.toString());
        } else if (value.toDouble() > 0) {
            book->SetNumberRC(field.Row, field.Column, value.toDouble());
        }
    }
}

void TFormReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    WriteFields(data, book);
    WriteCells(data, book);
    book->SetModified(false);
}

void TFormReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data))
        return;
    for (const TFormLine& line : m_form->Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (ReadsBack(data, {line.Number, c}))
                ReadCell(data, book, {line.Number, c});
    Recalculate(data);
}

void TFormReport::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    TFormReportData* block = FormData(data);
    TF1Book* book = WindowBook(data);
    if (!block || !book)
        return;
    // A number typed into an entry cell counts at once: it is stored with what the sheet computes
    // from it and computed, and the cells that other forms and the computation fill show their
    // new values.
    const TFormCellRef last = block->LastCell;
    if (last.Line > 0 && ReadsBack(data, last) && !IsReadOnly(data) && !IsConfirmed(data)) {
        const QByteArray before = block->Bytes;
        ReadCell(data, book, last);
        for (const TFormLine& line : m_form->Lines)
            for (int c = 0; c < line.Cells.size(); ++c)
                if (line.Cells[c].Role == TFormRole::Sheet)
                    ReadCell(data, book, {line.Number, c});
        if (block->Bytes != before) {
            Recalculate(data);
            const bool modified = book->Modified();
            for (const TFormLine& line : m_form->Lines)
                for (int c = 0; c < line.Cells.size(); ++c)
                    if (line.Cells[c].Role == TFormRole::Fed || line.Cells[c].Role == TFormRole::Stored)
                        WriteCell(data, book, {line.Number, c});
            book->SetModified(modified);
        }
    }
    block->LastCell = m_form->CellAt(book->Col(), book->Row());
}
