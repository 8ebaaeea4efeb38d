/*
 * Runs the filing records S0001 to S0015 through one report class driven by a table of forms, each
 * form listing its cells in the order their values are stored. A record lives in its report data
 * as a byte block: Record decodes it, LoadBook writes it into the sheet, and ReadBook collects the
 * sheet into a record that StoreRecord encodes again. Forms with lists grow by inserted rows, and
 * LayOutLines remembers in m_sectionRows where each section then starts. ReadLines, the pick lists
 * and the cell hints depend on those rows, so a list is read back only after it was laid out. S05
 * and S09 add a step of their own through AfterReading and AfterLoading.
 */
#include "UnitReportS0000.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FgnConst.h"
#include "LinesBlock.h"
#include "QvBinaryStream.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportChecks.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplan.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>

namespace Fgn2004 {

namespace {

constexpr int CmdAddFilingRecord = 20;
// Handed to TRemovableReport as the records' remove command, and the only delete command for which
// NewFilingRecordReport makes a report.
constexpr int CmdRemoveFilingRecord = 21;
constexpr int FilingRecordGroup = 6;  // the report panel's group of the filing records
constexpr TLinesBlockForm FilingLinesBlock{1, 255};

// The uses tell which way a value travels: UseLoad writes it into the sheet, UseRead takes it
// back, UseAudit writes it only in a confirmed declaration, and 0 keeps it in the stored record
// without touching the sheet.
TFilingCell Num(int row, int col, std::uint8_t uses = UseBoth) { return {false, row, col, uses}; }
TFilingCell Txt(int row, int col, std::uint8_t uses = UseBoth) { return {true, row, col, uses}; }
// A line's fields: the name in `nameCol`, then `cells` (a negative column is a text).
QList<TFilingCell> LineFields(int nameCol, std::initializer_list<int> cells)
{
    // Row 0 stands for no row: LayOutLines and ReadLines supply the row of each line. The name has
    // to stay first, because CheckReport looks for it in field 0.
    QList<TFilingCell> fields{Txt(0, nameCol)};
    for (const int col : cells)
        fields.append(col < 0 ? Txt(0, -col) : Num(0, col));
    return fields;
}
// Numbers in column `col` of rows first .. last.
void AddColumn(QList<TFilingCell>& fields, int col, int first, int last, std::uint8_t uses = UseBoth)
{
    for (int row = first; row <= last; ++row)
        fields.append(Num(row, col, uses));
}

// A fixed form whose preparer's row holds the fill date in column `fillCol`.
TFilingForm FixedForm(const char* code, int preparerRow, int fillCol, QList<TFilingCell> fields)
{
    TFilingForm f;
    f.Code = code;
    // One row serves the preparer and the fill date. The forms built here have no sections, so no
    // inserted row can move it.
    f.PreparerRow = f.FillRow = preparerRow;
    f.FillCol = fillCol;
    f.Fields = std::move(fields);
    return f;
}

// A record named by its text field `NameField`: the form's own format with the text in place.
TFilingForm Named(TFilingForm f, const char16_t* format)
{
    // RefreshName reads the name from Fields[0], so the form must list that text before its other
    // cells.
    f.NameField = 0;
    f.NameFormat = format;
    return f;
}

// An asset's texts and dates at the head of column 3, its amounts in rows `first` to `last` - 1,
// and the balance the template computes in row `last`.
QList<TFilingCell> AssetFields(QList<TFilingCell> head, int first, int last)
{
    // S03 passes 11 and 18: the typed amounts are rows 11 to 17 and the balance is row 18, which
    // together with the four head fields makes twelve stored values.
    AddColumn(head, 3, first, last - 1);
    head.append(Num(last, 3, UseRead));
    return head;
}

TFilingForm FormS01()
{
    // The items column by column: rows 10 to 16 of columns 2 to 6; the template computes the
    // ratios (column 6) and the subtotal (row 15), which are read back but never written.
    QList<TFilingCell> fields;
    // The cell of column 2 + c and row 10 + r becomes field 7 * c + r, so row 16 of column 5 is
    // field 27. The block stores values in this order without any tag, so swapping the loops would
    // put stored amounts into other cells.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 7; ++r) {
            const bool typed = (c < 4 && r < 5) || (c == 3 && r == 6);
            fields.append(Num(10 + r, 2 + c, typed ? UseBoth : UseRead));
        }
    // These cells stand above the table but are stored after it, as fields 35 to 37.
    fields += {Num(7, 1), Num(7, 3), Num(7, 5)};
    TFilingForm f = FixedForm("S0001", 18, 6, fields);
    f.HeaderCol = 3;
    return f;
}

TFilingForm FormS05()
{
    // The project's name; columns 3 to 7 of rows 8 to 17 (the growth ratio, column 5, and the
    // total row are the template's), then the audited amounts, shown in column 8 of the audit
    // view alone.
    QList<TFilingCell> fields{Txt(5, 2)};
    // With the name as field 0, column 3 + c of row 8 + r is field 1 + 10 * c + r. TReportBA005
    // computes its positions the same way, so a field inserted before these would break its copy.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 10; ++r)
            fields.append(Num(8 + r, 3 + c, r < 9 && c != 2 ? UseBoth : UseRead));
    AddColumn(fields, 8, 8, 16, UseAudit);
    // The audited total has a place in the record, field 60, but is neither written to the sheet
    // nor read from it; TReportBA005 fills it from the applied total.
    fields.append(Num(17, 8, 0));
    return Named(FixedForm("S0005", 19, 8, fields), u"S05 %s技术开发费抵扣应纳税所得额备案表");
}

TFilingForm FormS07()
{
    QList<TFilingCell> fields;
    // Rows 9 and 12 to 14 are read for storage but never written, so loading a record leaves what
    // the sheet has there.
    for (int row = 7; row <= 14; ++row)
        fields.append(Num(row, 3, row == 7 || row == 8 || row == 10 || row == 11 ? UseBoth : UseRead));
    return FixedForm("S0007", 16, 3, fields);
}

TFilingForm FormS09()
{
    QList<TFilingCell> fields;
    for (int c = 0; c < 2; ++c)
        fields += {Num(8, 3 + c), Num(10, 3 + c), Num(11, 3 + c), Num(12, 3 + c)};
    // The two texts of row 9 are stored after all eight numbers, not between rows 8 and 10.
    fields += {Txt(9, 3), Txt(9, 4)};
    TFilingForm f = FixedForm("S0009", 14, 4, fields);
    f.Picks = {{QStringLiteral("请选择分摊方法"), {QStringLiteral("核实分摊"), QStringLiteral("核定分摊")}}};
    // A QPoint holds the column first and the row second: both cells are in row 9, in columns 3
    // and 4.
    f.PickCells = {QPoint(3, 9), QPoint(4, 9)};
    return f;
}

// S10 to S15: one list of assets under the header, 15 template rows, the fill date blank until
// the preparer enters it.
TFilingForm SeriesForm(const char* code, int firstRow, QList<TFilingCell> fields)
{
    TFilingForm f;
    f.Code = code;
    f.FillNow = false;
    // The items are the list's first row, its rows in the template, the row before which more rows
    // are inserted, and the fields of a line.
    f.Sections = {{firstRow, 15, 10, std::move(fields)}};
    // SectionEnd counts this many rows up from the sheet's last row: in a sheet of 23 rows the
    // list ends in row 21.
    f.Tail = 2;
    return f;
}

TFilingForm FormS15()
{
    // The text of column 5 is stored right after the name, ahead of columns 2 to 4, so the stored
    // order differs from the sheet's.
    TFilingForm f = SeriesForm("S0015", 8, LineFields(1, {-5, 2, 3, 4, 6, 7}));
    f.HeaderRow = 3;
    f.Sections[0].PickCol = 5;
    f.Picks = {{QStringLiteral("请选择折旧方法"),
                {QStringLiteral("年数总和法"), QStringLiteral("双倍余额递减法"), QStringLiteral("工作量法"),
                 QStringLiteral("其他非直线折旧方法")}}};
    return f;
}

TFilingForm FormS02()
{
    TFilingForm f;
    f.Code = "S0002";
    f.HeaderCol = 3;
    // A negative column counts back from the sheet's last one: in a sheet of 13 columns the date
    // stands in column 12.
    f.FillCol = -1;
    QList<TFilingCell> fields = LineFields(2, {-3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // Field i stands in column i + 2 here, so indexes 8 and 9 are columns 10 and 11. They are read
    // but not loaded, since a stored number would overwrite the formula.
    fields[8].Uses = fields[9].Uses = UseRead;  // the ratio formulas of columns 10 and 11
    f.Sections = {{8, 15, 10, std::move(fields)}};
    f.Lead = 1;
    f.Tail = 3;
    f.NumberCol = 1;
    // LayOutLines puts the row number for %1 in each row it inserts: row 10 gets H10/E10 in column
    // 10, or "-" where the division fails.
    f.RowFormulas = {{10, QStringLiteral("IF(ISERROR(H%1/E%1),\"-\",H%1/E%1)")},
                     {11, QStringLiteral("IF(ISERROR(I%1/F%1),\"-\",I%1/F%1)")}};
    return f;
}

TFilingForm FormS06()
{
    TFilingForm f;
    f.Code = "S0006";
    f.HeaderCol = 3;
    const QList<TFilingCell> losses = LineFields(2, {-7, 3, 4, 5, 6, 8});
    // The first rows must agree with Between: 7 + 10 rows + 3 gives 20, and 20 + 10 + 3 gives 33.
    // SectionStarts repeats this sum with the grown sizes. The last two items are the column with
    // a pick list and the group of choices offered there.
    f.Sections = {{7, 10, 10, LineFields(2, {-5, 3, 4, 8}), 5, 0}, {20, 10, 23, losses, 7, 1}, {33, 10, 36, losses, 7, 1}};
    // A negative lead makes each line store its section's index instead of a fixed byte, which
    // lets three lists share one block.
    f.Lead = -1;
    f.Between = 3;
    f.Tail = 5;
    f.NumberCol = 1;
    f.Picks = {{QStringLiteral("请选择坏账原因"),
                {QStringLiteral("逾期未收到款项年限"), QStringLiteral("债务人破产"), QStringLiteral("债务人死亡")}},
               {QStringLiteral("请选择损失原因"), {QStringLiteral("盘亏"), QStringLiteral("毁损报废"), QStringLiteral("丢失被盗")}}};
    return f;
}

TFilingForm FormS08()
{
    TFilingForm f;
    f.Code = "S0008";
    f.HeaderCol = 3;
    // Column 8 is a text in the first list and a number in the second, so a line decoded under the
    // wrong section would be misread. The second list starts at 8 + 10 rows + 4 between = 22.
    f.Sections = {{8, 10, 10, LineFields(2, {3, 4, 5, 6, 7, -8})}, {22, 10, 25, LineFields(2, {3, 4, 5, 6, 7, 8})}};
    f.Lead = -1;
    // A stored lead of 5, say, is taken as section 1 here, while S06 rejects a lead beyond its
    // sections.
    f.OtherSectionsAsLast = true;
    f.Between = 4;
    f.Tail = 5;
    f.NumberCol = 1;
    return f;
}

const QList<TFilingForm>& FilingForms()
{
    // A form's position is its id less IdS0001, and FormVersions is indexed the same way, so
    // entries must keep this order. The list is built once and never changed, which keeps the
    // pointers FilingFormOf hands out valid.
    static const QList<TFilingForm> forms = {
        FormS01(), FormS02(),
        Named(FixedForm("S0003", 20, 3, AssetFields({Txt(7, 3), Num(8, 3), Num(9, 3), Txt(10, 3)}, 11, 18)),
              u"S03 %s投资收益处理情况备案表"),
        Named(FixedForm("S0004", 17, 3, AssetFields({Txt(7, 3)}, 8, 15)), u"S04 接受捐赠的%s处理情况备案表"),
        FormS05(), FormS06(), FormS07(), FormS08(), FormS09(),
        SeriesForm("S0010", 7, LineFields(1, {2, 3, 4, 5, 6})),
        SeriesForm("S0011", 8, LineFields(1, {2, 3, 4, 5, 6, 7, 8})),
        SeriesForm("S0012", 7, LineFields(1, {2, 3, 4, 5, 6, 7})),
        SeriesForm("S0013", 7, LineFields(1, {2, 3, 4, 5, 6})),
        SeriesForm("S0014", 7, LineFields(1, {2, 3, 4, 5, 6})),
        FormS15(),
    };
    return forms;
}

// The form version and revision of each form, S01 first.
constexpr std::uint16_t FormVersions[15][2] = {{1, 9}, {1, 7}, {2, 6}, {2, 6}, {2, 7}, {1, 6}, {2, 6}, {1, 7},
                                               {2, 7}, {0, 6}, {0, 7}, {0, 6}, {0, 6}, {0, 6}, {0, 7}};

// Takes the kind of value from the form's cell. The stored block carries no kinds, so ReadValue
// relies on this mark to know whether a string or a double comes next.
TFilingValue EmptyValue(const TFilingCell& cell) { return TFilingValue{cell.Text, 0, QString()}; }

void WriteValue(QIODevice* out, const TFilingValue& value)
{
    if (value.IsText)
        WriteStreamString(out, value.Text);
    else
        WriteStreamDouble(out, value.Number);
}

void ReadValue(TQvBinaryReader& in, TFilingValue& value)
{
    if (value.IsText)
        value.Text = ReadBoundedString(in);
    else
        value.Number = in.ReadDouble();
}

// The section of a line as the form reads its lead byte; -1 ends the list.
int SectionOfLead(const TFilingForm& form, std::uint16_t lead)
{
    // With a fixed lead the byte read does not matter: each line belongs to the first section.
    if (form.Lead >= 0)
        return 0;
    if (lead < form.Sections.size())
        return lead;
    return form.OtherSectionsAsLast ? int(form.Sections.size()) - 1 : -1;
}

}  // namespace

const TFilingForm* FilingFormOf(std::int32_t id)
{
    const int index = id - IdS0001;
    return index >= 0 && index < FilingForms().size() ? &FilingForms()[index] : nullptr;
}

TFilingRecord NewFilingRecord(const TFilingForm& form)
{
    TFilingRecord record;
    // 0 stands for no fill date, which WriteHeader shows as an empty cell.
    record.FillDate = form.FillNow ? DateTimeToSerial(QDateTime::currentDateTime()) : 0;
    for (const TFilingCell& cell : form.Fields)
        record.Fields.append(EmptyValue(cell));
    return record;
}

QByteArray EncodeFilingRecord(const TFilingForm& form, const TFilingRecord& record)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, record.FillDate);
    for (const TFilingValue& value : record.Fields)
        WriteValue(&out, value);
    // A form without lists ends after its fields, with no empty lines block; DecodeFilingRecord
    // stops at the same point.
    if (!form.Sections.isEmpty()) {
        WriteLinesBlock(&out, FilingLinesBlock, [&](QIODevice* lines) {
            for (const TFilingLine& line : record.Lines) {
                WriteLinesBlockLead(lines, FilingLinesBlock, form.Lead >= 0 ? form.Lead : line.Section);
                for (const TFilingValue& value : line.Fields)
                    WriteValue(lines, value);
            }
        });
    }
    return bytes;
}

TFilingRecord DecodeFilingRecord(const TFilingForm& form, const QByteArray& bytes)
{
    TFilingRecord record = NewFilingRecord(form);
    // NewFilingRecord may have set the current time; without this reset, a block too short for its
    // date would appear to be filled in today.
    record.FillDate = 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        TQvBinaryReader in(&buffer);
        record.FillDate = in.ReadDouble();
        for (TFilingValue& value : record.Fields)
            ReadValue(in, value);
    } catch (const TQvStreamError&) {
        return record;  // a short block keeps the rest as made
    }
    if (form.Sections.isEmpty())
        return record;
    // Reads on in the same buffer from where the fixed fields ended, so the fields must have been
    // read completely, in the order they were written.
    ReadLinesBlock(&buffer, FilingLinesBlock, [&](std::uint16_t lead, TQvBinaryReader& in) {
        const int section = SectionOfLead(form, lead);
        if (section < 0)
            throw TQvStreamError(QStringLiteral("unknown section %1").arg(lead));
        TFilingLine line;
        // The section was checked against the form just above, so SectionSizes and LayOutLines can
        // index by it without a test.
        line.Section = static_cast<std::uint8_t>(section);
        for (const TFilingCell& cell : form.Sections[section].Fields) {
            TFilingValue value = EmptyValue(cell);
            ReadValue(in, value);
            line.Fields.append(value);
        }
        record.Lines.append(line);
    });
    return record;
}

// --- the report ---------------------------------------------------------------------------------

TCustomBAReport::TCustomBAReport(IQvReports* reports, std::int32_t code, std::uint8_t nameIndex, const TFilingForm& form,
                                 std::uint16_t version, std::uint16_t revision)
    : TRemovableReport(reports, code, nameIndex, CmdRemoveFilingRecord, version, revision), m_form(form)
{
    // Without choices m_picks stays empty, and the pick list methods test for that before doing
    // anything.
    if (!form.Picks.isEmpty())
        m_picks.emplace(form.Picks);
}

TFilingRecord TCustomBAReport::Record(const TQvReportData* data) const
{
    return DecodeFilingRecord(m_form, BlockBytes(data));
}

void TCustomBAReport::StoreRecord(TQvReportData* data, const TFilingRecord& record)
{
    SetBlockBytes(data, EncodeFilingRecord(m_form, record));
}

void TCustomBAReport::AllocData(TQvReportData* data)
{
    TRemovableReport::AllocData(data);
    // Stores an encoded record at once, so that Record has a full block to decode before any sheet
    // or stream was read.
    StoreRecord(data, NewFilingRecord(m_form));
}

void TCustomBAReport::FreeData(TQvReportData* data)
{
    // The rows are keyed by the data's address; an entry left behind could be taken for that of a
    // later data allocated at the same place.
    m_sectionRows.remove(data);
    TRemovableReport::FreeData(data);
}

std::int32_t TCustomBAReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                             std::int32_t version)
{
    if (!stream)
        return 0;
    const std::int32_t read = TRemovableReport::LoadFromStream(data, stream, size, version);
    // The shown name of S03 to S05 comes from a field of the record, so it is known only after the
    // block has been loaded.
    RefreshName(data, Record(data));
    return read;
}

void TCustomBAReport::RefreshName(TQvReportData* data, const TFilingRecord& record)
{
    if (m_form.NameField < 0 || !data)
        return;
    const QString text = record.Fields.value(m_form.NameField).Text.trimmed();
    // For S03 a field "甲" gives "S03 甲投资收益处理情况备案表"; a blank field falls back to the report's
    // ordinary name.
    const QString name =
        text.isEmpty() ? ReportDisplayName() : QString::fromUtf16(m_form.NameFormat).replace(QStringLiteral("%s"), text);
    // ReadBook calls this after each read, so an unchanged name stops here and the report panel is
    // not rebuilt for nothing.
    if (name == data->Name)
        return;
    data->Name = name;
    if (TReportAction* show = data->Actions ? GetAction(data, 0) : nullptr)
        show->SetCaption(name);
    // The report panel shows the new name at once.
    IDeclareEditWindow* window = EditWindowOf(data);
    // Without an edit window only the name and the action's caption change.
    if (TLevyplanDecalre* kind = window ? TLevyplanDecalre::Instance(data->Declare) : nullptr)
        kind->RefreshReportGroups(data->Declare, window->GetReportGroups(), {FilingRecordGroup});
}

void TCustomBAReport::ShowReport(TQvReportData* data)
{
    TRemovableReport::ShowReport(data);
    AddToolbarCommands(data, {CmdRemoveFilingRecord, CmdAddFilingRecord, 0});
}

QPoint TCustomBAReport::FillCell(const TF1Book* book) const
{
    // The point is (column, row). A column of 0 or less counts from the last one, and a form
    // without a fill row uses the sheet's last row, so the cell is found again after rows were
    // inserted above it.
    return QPoint(m_form.FillCol > 0 ? m_form.FillCol : book->MaxCol() + m_form.FillCol,
                  m_form.FillRow > 0 ? m_form.FillRow : book->MaxRow());
}

void TCustomBAReport::WriteHeader(TQvReportData* data, TF1Book* book, const TFilingRecord& record)
{
    const int h = m_form.HeaderCol;
    if (const TRepEINFOData* info = EINFOOf(FindInfoReportData(data))) {
        book->SetTextRC(m_form.HeaderRow, h, info->TaxpayerId);
        book->SetTextRC(m_form.HeaderRow + 1, h, info->EnterpriseName);
        book->SetTextRC(m_form.PreparerRow > 0 ? m_form.PreparerRow : book->MaxRow(), 1,
                        QStringLiteral("填表人：") + info->FilerName);
    }
    // The year is written even when there is no enterprise information to fill the two rows above
    // it.
    book->SetNumberRC(m_form.HeaderRow + 2, h, GetYear(data));
    const QPoint fill = FillCell(book);
    // A record without a fill date shows an empty cell rather than the first day of the serials.
    if (record.FillDate == 0)
        book->SetTextRC(fill.y(), fill.x(), QString());
    else
        book->SetNumberRC(fill.y(), fill.x(), record.FillDate);
}

void TCustomBAReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TRemovableReport::LoadBook(data, book);
    if (!book || !data)
        return;
    const TFilingRecord record = Record(data);
    // The header goes in before LayOutLines inserts rows, so a preparer's row at the foot of the
    // sheet is written in its template place and moves down with the lists.
    WriteHeader(data, book, record);
    const bool audit = IsConfirmed(data);
    for (int i = 0; i < m_form.Fields.size(); ++i) {
        const TFilingCell& cell = m_form.Fields[i];
        // A value marked UseAudit alone appears only once the declaration is confirmed; values
        // marked for reading alone are skipped, so the template's formulas survive.
        if (!(cell.Uses & UseLoad) && !(audit && (cell.Uses & UseAudit)))
            continue;
        const TFilingValue& value = record.Fields[i];
        if (cell.Text)
            book->SetTextRC(cell.Row, cell.Col, value.Text);
        else
            book->SetNumberRC(cell.Row, cell.Col, value.Number);
    }
    if (!m_form.Sections.isEmpty())
        LayOutLines(data, book, record);
    AfterLoading(data, book, record);
    // Filling the sheet from the record is not an edit by the user, so the mark it leaves is
    // cleared last.
    book->SetModified(false);
}

namespace {

// How many rows each section shows: one empty row below its lines, at least the template's.
QVector<int> SectionSizes(const TFilingForm& form, const TFilingRecord& record)
{
    QVector<int> sizes(form.Sections.size(), 0);
    for (const TFilingLine& line : record.Lines)
        ++sizes[line.Section];
    // With 15 template rows, 14 lines still show 15 rows, but 15 lines show 16, so there is always
    // a free row to type the next line in.
    for (int s = 0; s < sizes.size(); ++s)
        sizes[s] = std::max(sizes[s] + 1, form.Sections[s].Rows);
    return sizes;
}

QVector<int> SectionStarts(const TFilingForm& form, const QVector<int>& sizes)
{
    QVector<int> starts(sizes.size(), form.Sections[0].FirstRow);
    // For S06 with 11 lines in its first list the sizes are 12, 10 and 10: the starts become 7,
    // then 7 + 12 + 3 = 22, then 22 + 10 + 3 = 35.
    for (int s = 1; s < sizes.size(); ++s)
        starts[s] = starts[s - 1] + sizes[s - 1] + form.Between;
    return starts;
}

}  // namespace

void TCustomBAReport::LayOutLines(TQvReportData* data, TF1Book* book, const TFilingRecord& record)
{
    const QVector<int> sizes = SectionSizes(m_form, record);
    // From the last section up, because InsertBefore is a row of the template: rows inserted
    // higher up first would shift the places where the lower sections have to grow.
    for (int s = sizes.size() - 1; s >= 0; --s) {
        const int before = m_form.Sections[s].InsertBefore;
        for (int k = m_form.Sections[s].Rows; k < sizes[s]; ++k) {
            book->InsertRange(before, 1, before, std::max(1, book->MaxCol()), F1ShiftRows);
            // SectionEnd and FillCell count from the last row, so it has to grow with each
            // inserted row.
            book->SetMaxRow(book->MaxRow() + 1);
            book->SetRowHeight(before, book->RowHeight(before - 1));
            for (const auto& [col, formula] : m_form.RowFormulas)
                book->SetFormulaRC(before, col, formula.arg(before));
        }
    }
    const QVector<int> starts = SectionStarts(m_form, sizes);
    // Kept for this data until it is laid out again or freed; without the entry ReadBook leaves
    // the stored lines alone.
    m_sectionRows.insert(data, starts);
    if (m_form.NumberCol > 0)
        for (int s = 0; s < sizes.size(); ++s)
            for (int k = 0; k < sizes[s]; ++k)
                book->SetNumberRC(starts[s] + k, m_form.NumberCol, k + 1);
    // One cursor per section, so each line takes the next row of its own list even if the record
    // mixed lines of different sections.
    QVector<int> next = starts;
    for (const TFilingLine& line : record.Lines) {
        const int row = next[line.Section]++;
        const QList<TFilingCell>& fields = m_form.Sections[line.Section].Fields;
        for (int i = 0; i < fields.size(); ++i) {
            // Computed columns, such as the ratios of S02, keep their formula instead of receiving
            // the stored result.
            if (!(fields[i].Uses & UseLoad))
                continue;
            if (fields[i].Text)
                book->SetTextRC(row, fields[i].Col, line.Fields[i].Text);
            else
                book->SetNumberRC(row, fields[i].Col, line.Fields[i].Number);
        }
    }
}

int TCustomBAReport::SectionEnd(const TQvReportData* data, const TF1Book* book, int s) const
{
    const QVector<int> starts = m_sectionRows.value(data);
    // With S06 started at 7, 22 and 35, the first list ends at 22 - 3 - 1 = 18, its twelfth row.
    if (s + 1 < starts.size())
        return starts[s + 1] - m_form.Between - 1;
    return book->MaxRow() - m_form.Tail;
}

void TCustomBAReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TRemovableReport::ReadBook(data, book);
    // A read-only or confirmed declaration keeps its stored record, whatever its sheet shows.
    if (!data || !book || IsReadOnly(data) || IsConfirmed(data))
        return;
    // Starts from the stored record rather than an empty one, so fields the sheet does not give
    // back keep their values.
    TFilingRecord record = Record(data);
    const QPoint fill = FillCell(book);
    record.FillDate = book->TextRC(fill.y(), fill.x()).trimmed().isEmpty() ? 0 : book->NumberRC(fill.y(), fill.x());
    for (int i = 0; i < m_form.Fields.size(); ++i) {
        const TFilingCell& cell = m_form.Fields[i];
        if (!(cell.Uses & UseRead))
            continue;
        if (cell.Text)
            record.Fields[i].Text = book->TextRC(cell.Row, cell.Col).trimmed();
        else
            record.Fields[i].Number = book->NumberRC(cell.Row, cell.Col);
    }
    // Without a recorded layout the list's rows are unknown, and the lines already stored are
    // kept.
    if (!m_form.Sections.isEmpty() && m_sectionRows.contains(data))
        ReadLines(data, book, record);
    // The form's own rule has to run before the record is encoded, or its changes would not be
    // stored.
    AfterReading(record);
    StoreRecord(data, record);
    RefreshName(data, record);
}

void TCustomBAReport::ReadLines(TQvReportData* data, TF1Book* book, TFilingRecord& record)
{
    record.Lines.clear();
    const QVector<int> starts = m_sectionRows.value(data);
    for (int s = 0; s < starts.size(); ++s) {
        const QList<TFilingCell>& fields = m_form.Sections[s].Fields;
        // Blank rows between lines are dropped here, so the next layout shows the lines without
        // gaps.
        for (int row = starts[s]; row <= SectionEnd(data, book, s); ++row) {
            TFilingLine line;
            line.Section = static_cast<std::uint8_t>(s);
            // A row counts once anything of it is typed: a row with amounts but no name is kept
            // (the checks name it) rather than dropped with its amounts.
            bool typed = false;
            for (const TFilingCell& cell : fields) {
                TFilingValue value = EmptyValue(cell);
                if (cell.Text)
                    value.Text = book->TextRC(row, cell.Col).trimmed();
                else
                    value.Number = book->NumberRC(row, cell.Col);
                // Only cells that are also loaded count as typed; otherwise the result of a
                // formula could turn an empty row into a line.
                if ((cell.Uses & UseLoad) && (cell.Text ? !value.Text.isEmpty() : value.Number != 0))
                    typed = true;
                line.Fields.append(value);
            }
            if (typed)
                record.Lines.append(line);
        }
    }
}

void TCustomBAReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TRemovableReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !data || m_form.Sections.isEmpty())
        return;
    const TFilingRecord record = Record(data);
    // The rows are computed from the record, not taken from m_sectionRows, so the check also works
    // for a report whose sheet was never laid out. A line gets the row LayOutLines would give it.
    const QVector<int> starts = SectionStarts(m_form, SectionSizes(m_form, record));
    QVector<int> next = starts;
    for (const TFilingLine& line : record.Lines) {
        const int row = next[line.Section]++;
        if (line.Fields.value(0).Text.trimmed().isEmpty())
            checks.Error(QStringLiteral("第%1行已填写数据，但未填写名称，请补填名称或清除该行。").arg(row));
    }
}

void TCustomBAReport::CreateActions(TQvReportData* data)
{
    TRemovableReport::CreateActions(data);
    if (m_picks)
        m_picks->CreateActions(data, [this](TReportAction* sender) { ExecuteAction(sender); });
}

int TCustomBAReport::PickGroup(const TQvReportData* data, const TF1Book* book) const
{
    if (!m_picks || !book)
        return -1;
    const int row = book->Row(), col = book->Col();
    // Fixed pick cells, as in S09, always use the first group of choices.
    for (const QPoint& cell : m_form.PickCells)
        if (cell.y() == row && cell.x() == col)
            return 0;
    const QVector<int> starts = m_sectionRows.value(data);
    for (int s = 0; s < starts.size(); ++s) {
        const TFilingSection& section = m_form.Sections[s];
        // In S06 column 5 of the first list gives group 0 and column 7 of the other two gives
        // group 1; the same columns outside the lists' rows give -1.
        if (section.PickCol > 0 && col == section.PickCol && row >= starts[s] && row <= SectionEnd(data, book, s))
            return section.PickGroup;
    }
    return -1;
}

// Translates a row of the grown sheet into the template's row, which is what the base class gets
// to look up the hint. Rows above the first list are unchanged.
int TCustomBAReport::TemplateRow(const TQvReportData* data, const TF1Book* book, int row) const
{
    const QVector<int> starts = m_sectionRows.value(data);
    for (int s = starts.size() - 1; s >= 0 && book; --s) {
        if (row < starts[s])
            continue;
        const TFilingSection& section = m_form.Sections[s];
        const int end = SectionEnd(data, book, s);
        // All rows of a list share the hint of its first row. Below a list the distance to its end
        // is kept: with S06 started at 7, 22 and 35, row 20 lies 2 below the end at 18 and becomes
        // 7 + 10 - 1 + 2 = 18.
        return row <= end ? section.FirstRow : section.FirstRow + section.Rows - 1 + row - end;
    }
    return row;
}

void TCustomBAReport::GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                                  QString& annotation, QString& references)
{
    TRemovableReport::GetCellHint(data, col, TemplateRow(data, WindowBook(data), row), item, nature, hint, annotation,
                                  references);
}

void TCustomBAReport::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TRemovableReport::EndEdit(data, editString, cancel);
    TF1Book* book = data && data->Active ? WindowBook(data) : nullptr;
    const TPickListGroup* group = m_picks && book ? m_picks->Group(PickGroup(data, book)) : nullptr;
    const QString text = editString.trimmed();
    // An empty text is let through so that a choice can be cleared.
    if (cancel || !group || text.isEmpty() || group->Choices.contains(text))
        return;
    cancel = true;
    // The prompt loses its leading "请选择": "请选择折旧方法" makes the message begin with "折旧方法".
    ShowInfoMessage(QApplication::activeWindow(), QStringLiteral("%1只能从单元格的选择列表中选取：%2。")
                                                      .arg(group->Prompt.mid(QStringLiteral("请选择").size()),
                                                           group->Choices.join(QStringLiteral("、"))));
}

void TCustomBAReport::ShowCellHelp(TQvReportData* data)
{
    TRemovableReport::ShowCellHelp(data);
    TF1Book* book = WindowBook(data);
    if (!m_picks || !book || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int group = PickGroup(data, book);
    if (group >= 0)
        m_picks->Offer(data, group, book->TextRC(book->Row(), book->Col()));
}

void TCustomBAReport::ExecuteAction(TReportAction* sender)
{
    TRemovableReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    // Action 0 is the one that shows the report, whose caption RefreshName sets, so it is never
    // taken for a choice. The choice also needs the sheet open and the declaration editable.
    if (!m_picks || !data || data->Report != this || !data->Active || sender->ActionIndex == 0 || IsReadOnly(data) ||
        IsConfirmed(data))
        return;
    TF1Book* book = WindowBook(data);
    // The group is worked out anew from the current cell, and the declaration is marked modified
    // only if a choice was made.
    if (m_picks->Choose(sender, book, PickGroup(data, book)) && data->Declare)
        data->Declare->Modified = 1;
}

// --- the forms' own rules -------------------------------------------------------------------------

namespace {

// S05: the amount the tax authority accepts starts as the deduction applied for, row by row.
class TReportBA005 : public TCustomBAReport {
public:
    using TCustomBAReport::TCustomBAReport;

protected:
    void AfterReading(TFilingRecord& record) override
    {
        // Field 41 is the first of column 7 and field 51 the first of column 8, after the name and
        // four or five columns of ten fields. The ten steps include the total, from field 50 to
        // field 60.
        constexpr int Applied = 1 + 4 * 10, Audited = 1 + 5 * 10;
        for (int r = 0; r < 10; ++r)
            record.Fields[Audited + r].Number = record.Fields[Applied + r].Number;
    }
};

// S09: the year the enterprise opened.
class TReportBA009 : public TCustomBAReport {
public:
    using TCustomBAReport::TCustomBAReport;

protected:
    void AfterLoading(TQvReportData* data, TF1Book* book, const TFilingRecord&) override
    {
        // An opening date of 0 means none is known, and the cell keeps what the template has.
        if (const TRepEINFOData* info = EINFOOf(FindInfoReportData(data)); info && info->OpeningDate != 0)
            book->SetNumberRC(5, 2, SerialToDate(info->OpeningDate).year());
    }
};

}  // namespace

TCustomReport* NewFilingRecordReport(IQvReports* reports, std::int32_t id, std::uint8_t nameIndex, int deleteCommand)
{
    const TFilingForm* form = FilingFormOf(id);
    if (!form || deleteCommand != CmdRemoveFilingRecord)
        return nullptr;
    // A form was found for the id, so the index lies within the table.
    const auto& v = FormVersions[id - IdS0001];
    if (id == IdS0001 + 4)
        return new TReportBA005(reports, id, nameIndex, *form, v[0], v[1]);
    if (id == IdS0001 + 8)
        return new TReportBA009(reports, id, nameIndex, *form, v[0], v[1]);
    return new TCustomBAReport(reports, id, nameIndex, *form, v[0], v[1]);
}

}  // namespace Fgn2004
