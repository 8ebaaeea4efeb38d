/*
 * Keeps one foreign investee's table as a TAcc08Data record and moves it between three forms: the
 * declaration's binary block, the sheet the user edits, and the XML body. LoadFromStream and
 * SaveToStream mirror each other field by field; LoadBook fills the sheet from the record,
 * ReadBook takes the edits back, and WriteXml files from the record. Two areas of the sheet grow
 * and shrink, so ShareRows and HolderRows must match the book at every moment: the addresses below
 * the areas are computed from them. Recalculate derives the dependent figures and the table's
 * title after a load or a read.
 */
#include "UnitReportACC08.h"

#include "AreaEntry.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LinesBlock.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "SheetNumber.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "TaxmlFiling.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <libxml/tree.h>

namespace {

// The template's rows: the share area from row 16 (3 rows), the shareholders 8 rows below it
// (5 rows); what stands below an area moves with it.
constexpr int ShareFirst = 16;
// These counts are both the starting point of LoadBook, which adds rows from here, and the floor
// of DeleteRow, which refuses to take an area below them.
constexpr int TemplateShareRows = 3;
constexpr int TemplateHolderRows = 5;
// A total quantity or a number of shares held is valid above this.
constexpr double MinShareQuantity = 0.1;

// With the template's 3 share rows the two questions stand in rows 19 and 20; a fourth share row
// moves them to 20 and 21.
int QuestionRow(const TAcc08Data& t, int question) { return ShareFirst + t.ShareRows + question; }  // 0, 1
int BurdenRow(const TAcc08Data& t) { return t.ShareRows + 21; }
// Row 27 in the template. An added share row moves it down by one, while an added shareholder row
// leaves it in place and moves what follows the area.
int HolderFirst(const TAcc08Data& t) { return t.ShareRows + 24; }
// Depends on both counts: 3 + 5 + 26 = 34 in the template, so the income items fill rows 34 to 48
// and the balance items rows 34 to 52, side by side. The dividend row is then 3 + 5 + 48 = 56.
int StatementFirst(const TAcc08Data& t) { return t.ShareRows + t.HolderRows + 26; }
int DividendRow(const TAcc08Data& t) { return t.ShareRows + t.HolderRows + 48; }

constexpr int YesColumn = 6;
constexpr int NoColumn = 8;
constexpr int HolderAreaColumn = 3;
// The kind is in column 4 of a share row but column 5 of a shareholder row, so code that handles
// both must test the area before the column.
constexpr int ShareKindColumn = 4;
constexpr int HolderKindColumn = 5;
// Like the text cells, this one is above both areas, so its address holds however many rows are
// added.
constexpr int CurrencyRow = 10;
constexpr int CurrencyColumn = 6;
// The ratio of a share row ("持股比例%") and of a shareholder row ("占全部股份比例%"): figures in per
// cent, filed as typed ("15" for fifteen per cent).
constexpr int RatioColumn = 8;

// The values are the action indices given out in CreateActions. CmdKind1 stands for four commands,
// 4 to 7, one for each entry of ShareKinds, so the next free value is 8. ExecuteAction tests
// CmdYes to CmdClearAnswer as one range, so these three must stay adjacent. Index 0 is the action
// Recalculate renames to the table's title.
enum : int {
    CmdArea = 1, CmdCurrency = 2, CmdChooseKind = 3, CmdKind1 = 4, CmdChooseAnswer = 8, CmdYes = 9, CmdNo = 10,
    CmdClearAnswer = 11
};

// The position is the filed code less one, and also the offset from CmdKind1. The texts are stored
// in the data and compared letter for letter, so a changed wording would turn the kinds already
// stored into unknown ones.
const char16_t* const ShareKinds[] = {u"有表决权的普通股", u"无表决权的普通股", u"优先股", u"其他类似股份的权益性资本"};

// The sheet cells of the enterprise's texts (row, column), the currency aside.
struct TTextCell {
    // Text is an index into TAcc08Data::Texts.
    int Text, Row, Col;
};
// LoadBook and ReadBook both run over this table, so one entry serves showing a text and reading
// it back.
constexpr TTextCell TextCells[] = {{TAcc08Data::Name, 7, 2},     {TAcc08Data::TaxId, 7, 6},
                                   {TAcc08Data::Address, 8, 2},  {TAcc08Data::LegalRep, 8, 6},
                                   {TAcc08Data::BusinessAddress, 9, 2}, {TAcc08Data::Residence, 10, 2},
                                   {TAcc08Data::Scope, 11, 2}};

// The statements' elements in the body, in item order.
const char* const IncomeXml[15] = {"srze", "cb", "mlr", "gxhlsr", "lxsr", "zjtxqsyfsr", "cczrsyss", "qtsr",
                                   "kjbczc", "zjtxqsyzzc", "lxzc", "zj", "sj", "qtkc", "ndlrze"};
// An item's index counts in four places: here, in the stream, in the Balance array and as the
// sheet row counted from StatementFirst. An item put in the middle has to be put there in all of
// them; the same goes for the income items.
const char* const BalanceXml[19] = {"xj", "yszk", "ch", "qtldzc", "xgdhqtGlfdk", "dfsjgtz", "qttz",
                                    "jzwjqtKzjcc", "td", "wxzc", "qtcc", "zzc", "yfzk", "qtldfz",
                                    "gdhqtglfdk", "qtfz", "gb", "wfplr", "zfz"};

// Reading and writing of all three lists use this one form, which keeps the two directions in
// step.
constexpr TLinesBlockForm ListForm{1, 0};

// The columns of a share or a shareholder row, whose contents move when rows come and go.
const std::vector<int>& RowColumns()
{
    // Covers columns 1 to 8 of both areas. A column left out would keep its contents in place
    // while the rest of the row moves, mixing two lines.
    static const std::vector<int> columns = {1, 2, 3, 4, 5, 6, 7, 8};
    return columns;
}

double Ratio(TFormCurrency part, TFormCurrency whole)
{
    // Both amounts have the same scale, so it cancels out: 250 paid on 1000 gives 0.25. A zero
    // whole gives 0 instead of a division by zero.
    return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

// Amounts are kept as currency values and shown as doubles; these two helpers are the one crossing
// between them, so that a figure is converted the same way in each cell.
TFormCurrency AmountAt(TF1Book* book, int row, int col) { return CurrencyOfDouble(book->NumberRC(row, col)); }
void SetAmountAt(TF1Book* book, int row, int col, TFormCurrency value) { book->SetNumberRC(row, col, DoubleOfCurrency(value)); }
void SetDateAt(TF1Book* book, int row, int col, double value)
{
    // A zero means no date. Nothing is written for it, so the cell keeps what it holds instead of
    // showing a zero as a day.
    if (value != 0)
        book->SetNumberRC(row, col, value);
}

xmlNode* NewElement(xmlNode* parent, const char* name)
{
    // libxml2 appends the new child last, so the order of the calls is the order of the elements
    // in the body. With no namespace given, the child takes over its parent's.
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
}

// A date of the body: "yyyymmdd" when the value exceeds the threshold, else empty.
QString DateText(double value, double threshold) { return value > threshold ? DateToYYYYMMDD(value) : QString(); }

void SetPeriod(xmlNode* parent, const char* name, double start, double end, double threshold)
{
    // The period element is created even when neither date exceeds the threshold. The comparison
    // is strict: with a threshold of 10, a value of exactly 10 gives an empty date.
    xmlNode* period = NewElement(parent, name);
    SetXmlChildText(period, "rqQ", DateText(start, threshold));
    SetXmlChildText(period, "rqZ", DateText(end, threshold));
}

// A share kind as two digits ("00" for a text that is none of the four).
QString KindDigits(const QString& text) { return QStringLiteral("%1").arg(TReportACC08::ShareKind(text), 2, 10, QLatin1Char('0')); }

// A figure typed in per cent under a "%" heading: with its sign ("15%", "１５　％") it is the same
// figure as without ("15"), not the fraction a percentage cell would read it as.
QString PerCentFigure(const QString& typed)
{
    // The sign is looked for in the folded text, so a full-width one counts too. A figure without
    // a sign goes back exactly as typed.
    if (!FoldFullWidthForms(typed).trimmed().endsWith(u'%'))
        return typed;
    const std::optional<double> fraction = ParseTypedNumber(typed, QString());
    // A text that ends in the sign but is no number is left as it is.
    if (!fraction)
        return typed;
    // "15%" is parsed to 0.15 and written out again as a percentage; cutting the last character,
    // the sign, leaves "15".
    QString figure = ExactPercentText(*fraction);
    figure.chop(1);
    return figure;
}

// The check of a share kind typed rather than chosen: the filed data hold only the four kinds'
// codes, and any other kind goes as "00" without its name.
QString UnfiledKindText(const QString& table, int row, const QString& caption, const QString& kind)
{
    // The two-argument arg fills the caption and the kind in one pass, so digits after a percent
    // sign in the caption cannot be mistaken for the kind's place. The kind appears twice in the
    // message, and both places are filled.
    return QStringLiteral("%1第 %2 行的“%3”“%4”不是可选的四种股份种类之一：申报数据只能报送股份种类的代码，"
                          "“%4”不能申报，该行将报送为“00”。如属可选的股份种类，请从单元格的下拉选项中选择。")
        .arg(table)
        .arg(row)
        .arg(caption, kind);
}

}  // namespace

TReportACC08::TReportACC08(IQvReports* reports, int index) : TBlockDataReport(reports)
{
    SetCodeIndex(index);
    FrozenCols = 0;
    FrozenRows = 2;
}

TAcc08Data* TReportACC08::TableData(const TQvReportData* data) const
{
    // The owner is compared before DataOf is asked, so data of another report, or none at all,
    // gives null. The methods here that need the record start from this test.
    return data && data->Report == static_cast<const IQvReport*>(this) ? DataOf(data) : nullptr;
}

QString TReportACC08::TableName(const TAcc08Data& table)
{
    // The title follows the investee's name: "ABC" gives "表8.对〔ABC〕投资情况表". A name that is empty or
    // only spaces gives the general title.
    const QString name = table.Texts[TAcc08Data::Name].trimmed();
    return name.isEmpty() ? QStringLiteral("表⒏对外投资情况表") : QStringLiteral("表8.对〔") + name + QStringLiteral("〕投资情况表");
}

int TReportACC08::ShareKind(const QString& text)
{
    // The whole text must match, with no trimming and no partial match. The result is the position
    // counted from 1: "优先股" gives 3, which KindDigits turns into "03". Zero means none of the
    // four.
    for (int k = 0; k < 4; ++k)
        if (text == QString::fromUtf16(ShareKinds[k]))
            return k + 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Stream

std::int32_t TReportACC08::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    // Nothing is consumed when there is no record or no stream.
    TAcc08Data* table = TableData(data);
    if (!table || !stream)
        return 0;
    TBlockBuffer in(stream, size);
    // Everything is read into a local record and copied over in one step at the end, so the table
    // is not seen half filled. The copy also replaces the row counts, which LoadBook sets anew for
    // the book it fills.
    TAcc08Data t;
    // The fixed part; a shorter block leaves the rest zero.
    QByteArray fixed = in.read(370);
    // The 370 bytes are 2 answers, 7 doubles and 39 amounts: 2 + 7 * 8 + 39 * 8 = 370. Padding a
    // short block lets the reads below run without a test on each field. A field added to this
    // part changes the number here.
    fixed.append(QByteArray(370 - fixed.size(), '\0'));
    {
        QBuffer f(&fixed);
        f.open(QIODevice::ReadOnly);
        // From here the fields must be read in exactly the order SaveToStream writes them; nothing
        // in the block names a field.
        t.Answers[0] = ReadStreamByte(&f);
        t.Answers[1] = ReadStreamByte(&f);
        for (double* d : {&t.Founded, &t.YearStart, &t.YearEnd, &t.Rate})
            *d = ReadStreamDouble(&f);
        for (TFormCurrency* c : {&t.Taxable, &t.TaxPaid, &t.AfterTax})
            *c = ReadStreamCurrency(&f);
        t.Burden = ReadStreamDouble(&f);
        t.Statutory = ReadStreamDouble(&f);
        for (TFormCurrency& c : t.Income)
            c = ReadStreamCurrency(&f);
        for (TFormCurrency& c : t.Balance)
            c = ReadStreamCurrency(&f);
        t.DividendsDue = ReadStreamCurrency(&f);
        t.DividendsPaid = ReadStreamCurrency(&f);
        t.DividendRatio = ReadStreamDouble(&f);
    }
    // The texts: a text the block ends inside of is not kept, and nothing after it is read.
    bool whole = true;
    {
        TQvBinaryReader reader(&in);
        try {
            using T = TAcc08Data;
            // Long, short and fixed strings are stored differently, so each text has to be read by
            // the counterpart of the call that wrote it. The names, the addresses and the scope
            // are long, the two tax-related and representative texts are short, and the currency
            // is fixed at 3 characters.
            t.Texts[T::Name] = ReadBoundedLongString(reader);
            t.Texts[T::TaxId] = ReadBoundedString(reader);
            t.Texts[T::Address] = ReadBoundedLongString(reader);
            t.Texts[T::LegalRep] = ReadBoundedString(reader);
            t.Texts[T::BusinessAddress] = ReadBoundedLongString(reader);
            t.Texts[T::Residence] = ReadBoundedLongString(reader);
            t.Texts[T::Currency] = ReadBoundedFixedString(reader, 3);
            t.Texts[T::Scope] = ReadBoundedLongString(reader);
        } catch (const TQvStreamError&) {
            // After a broken text the position of the lists is unknown, so they stay empty. The
            // fixed part and the texts read before the break are kept.
            whole = false;
        }
    }
    // Each list is read within its announced bytes; the next one starts right after them.
    if (whole) {
        // The three lists follow one another without a name or a number of their own; swapping two
        // of these calls would read one kind of line as another.
        ReadLinesBlock(&in, ListForm, [&](std::uint16_t, TQvBinaryReader& r) {
            TAcc08Total line;
            line.Quantity = r.ReadDouble();
            line.Start = r.ReadDouble();
            line.End = r.ReadDouble();
            t.Totals.append(line);
        });
        // The stream has the number first and the kind last, unlike the order in which ReadBook
        // builds the same structure.
        ReadLinesBlock(&in, ListForm, [&](std::uint16_t, TQvBinaryReader& r) {
            TAcc08Held line;
            line.Number = r.ReadDouble();
            line.Start = r.ReadDouble();
            line.End = r.ReadDouble();
            line.Ratio = r.ReadDouble();
            line.Kind = ReadBoundedString(r);
            t.Held.append(line);
        });
        ReadLinesBlock(&in, ListForm, [&](std::uint16_t, TQvBinaryReader& r) {
            TAcc08Holder line;
            line.Start = r.ReadDouble();
            line.End = r.ReadDouble();
            line.Share = r.ReadDouble();
            line.Name = ReadBoundedString(r);
            line.Area = ReadBoundedFixedString(r, 3);
            line.TaxId = ReadBoundedString(r);
            line.Kind = ReadBoundedString(r);
            t.Holders.append(line);
        });
    }
    *table = t;
    // The three derived figures just read are computed again from their sources, and the title is
    // brought in line with the name read.
    Recalculate(data);
    // For a block read as a whole, the bytes really used are reported. When a text was broken off,
    // the whole block counts as used, so the caller does not go on in the middle of it.
    return static_cast<std::int32_t>(whole ? in.pos() : in.size());
}

std::int32_t TReportACC08::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TAcc08Data* table = TableData(data);
    if (!table || !stream)
        return 0;
    const TAcc08Data& t = *table;
    // The result is the difference of two positions, so the device has to be a random-access one:
    // for a sequential QIODevice pos() is 0.
    const qint64 before = stream->pos();
    // The mirror of LoadFromStream. The derived figures are written too, since they have their
    // places in the 370 bytes.
    WriteStreamByte(stream, t.Answers[0]);
    WriteStreamByte(stream, t.Answers[1]);
    for (double d : {t.Founded, t.YearStart, t.YearEnd, t.Rate})
        WriteStreamDouble(stream, d);
    for (TFormCurrency c : {t.Taxable, t.TaxPaid, t.AfterTax})
        WriteStreamCurrency(stream, c);
    WriteStreamDouble(stream, t.Burden);
    WriteStreamDouble(stream, t.Statutory);
    for (TFormCurrency c : t.Income)
        WriteStreamCurrency(stream, c);
    for (TFormCurrency c : t.Balance)
        WriteStreamCurrency(stream, c);
    WriteStreamCurrency(stream, t.DividendsDue);
    WriteStreamCurrency(stream, t.DividendsPaid);
    WriteStreamDouble(stream, t.DividendRatio);
    using T = TAcc08Data;
    WriteStreamLongString(stream, t.Texts[T::Name]);
    WriteStreamString(stream, t.Texts[T::TaxId]);
    WriteStreamLongString(stream, t.Texts[T::Address]);
    WriteStreamString(stream, t.Texts[T::LegalRep]);
    WriteStreamLongString(stream, t.Texts[T::BusinessAddress]);
    WriteStreamLongString(stream, t.Texts[T::Residence]);
    WriteStreamFixedString(stream, t.Texts[T::Currency], 3);
    WriteStreamLongString(stream, t.Texts[T::Scope]);
    // Each line gets its lead before its fields, and an empty list still writes its block, so the
    // lists after it are found in their places.
    WriteLinesBlock(stream, ListForm, [&](QIODevice* lines) {
        for (const TAcc08Total& line : t.Totals) {
            WriteLinesBlockLead(lines, ListForm, 1);
            for (double d : {line.Quantity, line.Start, line.End})
                WriteStreamDouble(lines, d);
        }
    });
    WriteLinesBlock(stream, ListForm, [&](QIODevice* lines) {
        for (const TAcc08Held& line : t.Held) {
            WriteLinesBlockLead(lines, ListForm, 1);
            for (double d : {line.Number, line.Start, line.End, line.Ratio})
                WriteStreamDouble(lines, d);
            WriteStreamString(lines, line.Kind);
        }
    });
    WriteLinesBlock(stream, ListForm, [&](QIODevice* lines) {
        for (const TAcc08Holder& line : t.Holders) {
            WriteLinesBlockLead(lines, ListForm, 1);
            for (double d : {line.Start, line.End, line.Share})
                WriteStreamDouble(lines, d);
            // The area is written as a fixed 3-character code between two ordinary strings;
            // LoadFromStream reads the four texts in this same order after the doubles.
            WriteStreamString(lines, line.Name);
            WriteStreamFixedString(lines, line.Area, 3);
            WriteStreamString(lines, line.TaxId);
            WriteStreamString(lines, line.Kind);
        }
    });
    return static_cast<std::int32_t>(stream->pos() - before);
}

// ---------------------------------------------------------------------------------------------
// Computation

void TReportACC08::Recalculate(TQvReportData* data)
{
    TAcc08Data* t = TableData(data);
    if (!t)
        return;
    // With 1000 taxable and 250 paid, the amount after tax is 750 and the burden 0.25. Values of
    // these fields from the stream or the sheet are overwritten here, so the source amounts
    // decide.
    t->AfterTax = t->Taxable - t->TaxPaid;
    t->Burden = Ratio(t->TaxPaid, t->Taxable);
    t->DividendRatio = Ratio(t->DividendsPaid, t->DividendsDue);
    const QString name = TableName(*t);
    // The title and the action's captions are touched only when the name has changed, so a
    // repeated call leaves them alone.
    if (data->Name != name) {
        data->Name = name;
        if (TReportAction* show = GetAction(data, 0)) {
            show->SetCaption(name);
            show->SetShortCaption(name);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Book

int TReportACC08::AreaOf(const TAcc08Data& t, int row, int* first)
{
    // The upper bound is exclusive: 3 share rows are 16, 17 and 18, and row 19 is already a
    // question. The first row is passed back only for a row inside an area; otherwise the caller's
    // value stays.
    if (row >= ShareFirst && row < ShareFirst + t.ShareRows) {
        if (first)
            *first = ShareFirst;
        return 1;
    }
    if (row >= HolderFirst(t) && row < HolderFirst(t) + t.HolderRows) {
        if (first)
            *first = HolderFirst(t);
        return 2;
    }
    return 0;
}

bool TReportACC08::IsQuestionRow(const TAcc08Data& t, int row) { return row == QuestionRow(t, 0) || row == QuestionRow(t, 1); }

TF1Book* TReportACC08::EditBook(TQvReportData* data) const
{
    // A result other than null means that the record exists and may be changed. ExecuteAction and
    // ShowCellHelp rely on this when they use TableData without a test of their own.
    TF1Book* book = WindowBook(data);
    return book && TableData(data) && data->Active && !IsReadOnly(data) && !IsConfirmed(data) ? book : nullptr;
}

void TReportACC08::LoadBook(TQvReportData* data, TF1Book* book)
{
    TAcc08Data* table = TableData(data);
    if (!book || !table)
        return;
    TCustomReport::LoadBook(data, book);
    // The counts go back to the template's before rows are added; counts left from an earlier book
    // would shift the addresses below the areas.
    TAcc08Data& t = *table;
    t.ShareRows = TemplateShareRows;
    t.HolderRows = TemplateHolderRows;
    // The rows first, so that the cells below them stand where they will stay.
    const int shares = std::max<int>(t.Totals.size(), t.Held.size());
    // A share row shows a total on its left and a holding on its right, so the longer list
    // decides. With 5 totals and 2 holdings two rows are added: the area ends at row 20 and the
    // questions move to 21 and 22.
    while (t.ShareRows < shares)
        AddAreaRow(t, book, 1);
    // Done after the share area has its size, because the first shareholder row, where AddAreaRow
    // inserts, is counted from the share rows.
    while (t.HolderRows < t.Holders.size())
        AddAreaRow(t, book, 2);
    for (int q = 0; q < 2; ++q) {
        // The check cell helpers take the column before the row, the other way round from the
        // book's own RC calls. With 0 for no answer, both boxes stay empty.
        SetBookCheckCell(book, YesColumn, QuestionRow(t, q), t.Answers[q] == 1);
        SetBookCheckCell(book, NoColumn, QuestionRow(t, q), t.Answers[q] == 2);
    }
    SetDateAt(book, 9, 6, t.Founded);
    SetDateAt(book, 12, 6, t.YearStart);
    SetDateAt(book, 12, 7, t.YearEnd);
    book->SetNumberRC(11, 6, t.Rate);
    // Valid only now that both areas have their final size. The amount after tax and the burden
    // are not written into the sheet here.
    const int burden = BurdenRow(t);
    SetAmountAt(book, burden, 1, t.Taxable);
    SetAmountAt(book, burden, 3, t.TaxPaid);
    book->SetNumberRC(burden, 8, t.Statutory);
    const int statements = StatementFirst(t);
    for (int i = 0; i < 15; ++i)
        SetAmountAt(book, statements + i, 2, t.Income[i]);
    for (int i = 0; i < 19; ++i)
        SetAmountAt(book, statements + i, 7, t.Balance[i]);
    SetAmountAt(book, DividendRow(t), 1, t.DividendsDue);
    SetAmountAt(book, DividendRow(t), 5, t.DividendsPaid);
    for (const TTextCell& cell : TextCells)
        book->SetTextRC(cell.Row, cell.Col, t.Texts[cell.Text]);
    const QString currency = t.Texts[TAcc08Data::Currency].trimmed();
    // The record keeps the code and the sheet shows the name; ReadBook turns the name back into
    // the code. No lookup is made for an empty code.
    book->SetTextRC(CurrencyRow, CurrencyColumn, currency.isEmpty() ? QString() : GetWbCodeName(currency));
    for (int i = 0; i < t.Totals.size(); ++i) {
        const TAcc08Total& line = t.Totals[i];
        // The two halves of a share row are filled from two lists by the same index, here columns
        // 1 to 3 and in the next loop columns 4 to 8.
        book->SetNumberRC(ShareFirst + i, 1, line.Quantity);
        SetDateAt(book, ShareFirst + i, 2, line.Start);
        SetDateAt(book, ShareFirst + i, 3, line.End);
    }
    for (int i = 0; i < t.Held.size(); ++i) {
        const TAcc08Held& line = t.Held[i];
        book->SetTextRC(ShareFirst + i, ShareKindColumn, line.Kind);
        SetDateAt(book, ShareFirst + i, 5, line.Start);
        SetDateAt(book, ShareFirst + i, 6, line.End);
        book->SetNumberRC(ShareFirst + i, 7, line.Number);
        book->SetNumberRC(ShareFirst + i, 8, line.Ratio);
    }
    for (int i = 0; i < t.Holders.size(); ++i) {
        const TAcc08Holder& line = t.Holders[i];
        const int row = HolderFirst(t) + i;
        book->SetTextRC(row, 1, line.Name);
        book->SetTextRC(row, HolderAreaColumn, line.Area.trimmed().isEmpty() ? QString() : GetAreaCodeName(line.Area));
        book->SetTextRC(row, 4, line.TaxId);
        book->SetTextRC(row, HolderKindColumn, line.Kind);
        SetDateAt(book, row, 6, line.Start);
        SetDateAt(book, row, 7, line.End);
        book->SetNumberRC(row, 8, line.Share);
    }
    // The enterprise's own data come from the declaration's header and are for display: ReadBook
    // does not take these cells back, and the body reads the header directly.
    if (const TDeclareHeaderRec* header = HeaderOf(data->Declare)) {
        book->SetTextRC(4, 2, header->TaxpayerName);
        book->SetTextRC(4, 6, header->TaxpayerId);
        book->SetTextRC(5, 2, header->Address);
        book->SetTextRC(5, 6, header->LegalRep);
    }
    // Recalculated once, after the last figure is in.
    book->Recalc();
    book->SetActiveCell(7, 2);
}

void TReportACC08::ReadBook(TQvReportData* data, TF1Book* book)
{
    TAcc08Data* table = TableData(data);
    // Return before anything is cleared, so a read-only or confirmed table keeps its record as it
    // was.
    if (!book || !table || IsReadOnly(data) || IsConfirmed(data))
        return;
    TAcc08Data& t = *table;
    // The lists are built anew from the rows, while the row counts stay: they describe this book
    // and give the addresses used below.
    t.Totals.clear();
    t.Held.clear();
    t.Holders.clear();
    for (int q = 0; q < 2; ++q) {
        const int row = QuestionRow(t, q);
        // 1 is yes, 2 is no and 0 is unanswered. Yes is tested first, so it would win if both
        // boxes were ticked.
        t.Answers[q] = IsBookCellChecked(book, YesColumn, row) ? 1 : IsBookCellChecked(book, NoColumn, row) ? 2 : 0;
    }
    t.Founded = book->NumberRC(9, 6);
    t.YearStart = book->NumberRC(12, 6);
    t.YearEnd = book->NumberRC(12, 7);
    t.Rate = book->NumberRC(11, 6);
    const int burden = BurdenRow(t);
    t.Taxable = AmountAt(book, burden, 1);
    t.TaxPaid = AmountAt(book, burden, 3);
    // This and the other two derived cells are read with the rest, but Recalculate at the end
    // replaces their values.
    t.AfterTax = AmountAt(book, burden, 5);
    t.Burden = book->NumberRC(burden, 7);
    t.Statutory = book->NumberRC(burden, 8);
    const int statements = StatementFirst(t);
    for (int i = 0; i < 15; ++i)
        t.Income[i] = AmountAt(book, statements + i, 2);
    for (int i = 0; i < 19; ++i)
        t.Balance[i] = AmountAt(book, statements + i, 7);
    t.DividendsDue = AmountAt(book, DividendRow(t), 1);
    t.DividendsPaid = AmountAt(book, DividendRow(t), 5);
    t.DividendRatio = book->NumberRC(DividendRow(t), 8);
    for (const TTextCell& cell : TextCells)
        t.Texts[cell.Text] = book->TextRC(cell.Row, cell.Col).trimmed();
    // Trimmed first, so that spaces around the name do not disturb the search for its code.
    t.Texts[TAcc08Data::Currency] = GetWbNameCode(book->TextRC(CurrencyRow, CurrencyColumn).trimmed());
    // Either side of a share row filled in is kept, also without its quantity (a date or a kind
    // alone), and the check names what it lacks.
    for (int row = ShareFirst; row < ShareFirst + t.ShareRows; ++row) {
        // The braces fill the structure in its declaration order: quantity, start, end.
        const TAcc08Total total{book->NumberRC(row, 1), book->NumberRC(row, 2), book->NumberRC(row, 3)};
        // The two sides are gathered independently. A total alone in row 17 becomes the first
        // entry of its list, whatever the holdings do, and is shown in row 16 at the next
        // LoadBook.
        if (total.Quantity != 0 || total.Start != 0 || total.End != 0)
            t.Totals.append(total);
        const TAcc08Held held{book->TextRC(row, ShareKindColumn), book->NumberRC(row, 5), book->NumberRC(row, 6),
                              book->NumberRC(row, 7), book->NumberRC(row, 8)};
        if (!held.Kind.trimmed().isEmpty() || held.Start != 0 || held.End != 0 || held.Number != 0 || held.Ratio != 0)
            t.Held.append(held);
    }
    for (int row = HolderFirst(t); row < HolderFirst(t) + t.HolderRows; ++row) {
        // The area is kept as the code found for the name shown. The test below looks at that
        // code, not at the cell's text.
        TAcc08Holder line{book->TextRC(row, 1).trimmed(), GetAreaNameCode(book->TextRC(row, HolderAreaColumn).trimmed()),
                          book->TextRC(row, 4).trimmed(), book->TextRC(row, HolderKindColumn).trimmed(),
                          book->NumberRC(row, 6), book->NumberRC(row, 7), book->NumberRC(row, 8)};
        // A row filled in but left without its name is kept, and the check names it.
        const bool filled = !line.Name.isEmpty() || !line.Area.isEmpty() || !line.TaxId.isEmpty() || !line.Kind.isEmpty()
                            || line.Start != 0 || line.End != 0 || line.Share != 0;
        if (filled)
            t.Holders.append(line);
    }
    // Comes last, because the title depends on the name read and the derived figures on the
    // amounts read.
    Recalculate(data);
}

void TReportACC08::InsertRow(TQvReportData* data, TF1Book* book)
{
    TAcc08Data* table = TableData(data);
    if (!book || !table || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int row = book->Row();
    int first = 0;
    // The first row of the area is needed to find where AddAreaRow puts the new row.
    const int area = AreaOf(*table, row, &first);
    if (area == 0) {
        ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgSeveralRowAreas));
        return;
    }
    const int col = book->Col();
    AddAreaRow(*table, book, area);
    // The empty row goes to where the cursor is: the lines between move by one.
    const int inserted = first + 1;
    // The new row is always the area's second. With the cursor in row 16, its contents go down to
    // 17 and 16 becomes the empty one. With the cursor in row 18, the old row 17 has been pushed
    // to 18 and comes back to 17, which leaves 18 empty. In row 17 nothing has to move.
    if (row < inserted)
        book->MoveRowContents(row, inserted, RowColumns());
    else
        for (int target = inserted; target < row; ++target)
            book->MoveRowContents(target + 1, target, RowColumns());
    // The cursor stays in its cell, which now belongs to the empty row.
    book->SetActiveCell(row, col);
    book->SetModified(true);
}

void TReportACC08::AddAreaRow(TAcc08Data& t, TF1Book* book, int area)
{
    const int first = area == 1 ? ShareFirst : HolderFirst(t);
    const int inserted = first + 1;
    // The count grows only after the book has accepted the insertion, so a refused one leaves
    // record and sheet in agreement.
    if (!book->InsertRange(inserted, 1, inserted, 1, F1ShiftRows))
        return;
    // The new row takes the height of the area's first row, and the sheet's last row moves down so
    // that the bottom row stays within reach.
    book->SetRowHeight(inserted, book->RowHeight(first));
    book->SetMaxRow(book->MaxRow() + 1);
    (area == 1 ? t.ShareRows : t.HolderRows) += 1;
}

void TReportACC08::DeleteRow(TQvReportData* data, TF1Book* book)
{
    TAcc08Data* table = TableData(data);
    if (!book || !table || IsReadOnly(data) || IsConfirmed(data))
        return;
    TAcc08Data& t = *table;
    const int row = book->Row();
    int first = 0;
    const int area = AreaOf(t, row, &first);
    if (area == 0) {
        ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgCannotDeleteRow));
        return;
    }
    // A reference to the count in the record: the decrement below is what moves the addresses
    // under the area up again.
    int& rows = area == 1 ? t.ShareRows : t.HolderRows;
    if (rows <= (area == 1 ? TemplateShareRows : TemplateHolderRows)) {
        ShowWarningMessage(QApplication::activeWindow(), QString::fromUtf16(MsgTooFewRows));
        return;
    }
    const int col = book->Col();
    DeleteSectionRow(book, first, row, RowColumns());
    --rows;
    // Deleting the last row of 16 to 19 leaves 3 rows, and min(19, 18) puts the cursor in row 18,
    // still inside the area. Elsewhere it stays in the same row.
    book->SetActiveCell(std::min(row, first + rows - 1), col);
    book->SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// Commands and editing

void TReportACC08::ShowReport(TQvReportData* data)
{
    TCustomRowResizeReport::ShowReport(data);
    if (!data || !data->Active)
        return;
    // The delete command belongs to the declaration and not to one table, so while this table is
    // shown it carries the table's title and is enabled according to its state.
    TReportAction* remove = DeclareAction(data, cmdDeleteForeignInvestment);
    if (remove) {
        remove->SetEnabled(!IsReadOnly(data) && !IsConfirmed(data));
        remove->SetCaption(QStringLiteral("删除 ") + data->Name);
        remove->SetHint(QStringLiteral("删除 ") + data->Name);
    }
    AddToolbarCommands(data, {remove, DeclareAction(data, cmdNewForeignInvestment)});
}

void TReportACC08::HideReport(TQvReportData* data)
{
    // Undoes what ShowReport set: without it the shared command would go on naming a table that is
    // no longer shown.
    if (TReportAction* remove = DeclareAction(data, cmdDeleteForeignInvestment)) {
        remove->SetCaption(QStringLiteral("删除当前显示的对外投资情况表"));
        remove->SetHint(QStringLiteral("删除当前显示的对外投资情况表"));
        remove->SetEnabled(false);
    }
    TCustomRowResizeReport::HideReport(data);
}

void TReportACC08::CreateActions(TQvReportData* data)
{
    TCustomReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // The handler keeps a pointer to this report, so the report has to live as long as its
    // actions.
    const auto add = [&](int index, const QString& caption, const QString& hint, int image, QChar menu, bool enabled) {
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                                   QKeySequence(), index, image, true, false, enabled, false, menu,
                                                   caption, caption, hint);
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    };
    add(CmdArea, QStringLiteral("区域"), QStringLiteral("选择相应的国家或地区"), 71, QChar(), true);
    add(CmdCurrency, QStringLiteral("币种"), QStringLiteral("点击选择货币类型"), 71, QChar(), true);
    // Created disabled: ShowCellHelp uses it as the first entry of the list and as the button's
    // text while no kind matches. CmdChooseAnswer does the same for the questions.
    add(CmdChooseKind, QStringLiteral("请选择股份种类"), QStringLiteral("请选择股份种类"), 71, u'0', false);
    for (int k = 0; k < 4; ++k) {
        const QString kind = QString::fromUtf16(ShareKinds[k]);
        // The index ties the action to its text: CmdKind1 + 2 is the third kind, with "3" as its
        // menu key.
        add(CmdKind1 + k, kind, kind, 71, QChar(u'1' + k), true);
    }
    add(CmdChooseAnswer, QStringLiteral("请选择"), QStringLiteral("请选择"), 13, QChar(), false);
    add(CmdYes, QStringLiteral("是"), QStringLiteral("是"), 122, u'Y', true);
    add(CmdNo, QStringLiteral("否"), QStringLiteral("否"), 124, u'N', true);
    add(CmdClearAnswer, QStringLiteral("清除"), QStringLiteral("清除"), 123, u'C', true);
}

void TReportACC08::ExecuteAction(TReportAction* sender)
{
    TCustomReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    // Null for a table that is inactive, read-only or confirmed, so none of the commands below
    // changes such a sheet.
    TF1Book* book = data ? EditBook(data) : nullptr;
    if (!book)
        return;
    const TAcc08Data& t = *TableData(data);
    const int index = sender->ActionIndex;
    const int row = book->Row();
    const int col = book->Col();
    // The cursor's cell is tested as well as the command, because the choice is written to
    // wherever the cursor stands.
    if (index == CmdArea && AreaOf(t, row) == 2 && col == HolderAreaColumn) {
        const QString code = SelectAreaCode(QApplication::activeWindow(), AreaCodeOfText(book->TextRC(row, col)), true);
        // An empty code means that nothing was chosen; the cell and the modified flag then stay
        // untouched.
        if (!code.isEmpty()) {
            book->SetTextRC(row, col, GetAreaCodeName(code));
            book->SetModified(true);
        }
    } else if (index == CmdCurrency && row == CurrencyRow && col == CurrencyColumn) {
        const QString code = SelectWbCode(QApplication::activeWindow(), CurrencyCodeOfText(book->TextRC(row, col)));
        if (!code.isEmpty()) {
            book->SetTextRC(row, col, GetWbCodeName(code));
            book->SetModified(true);
        }
    } else if (index >= CmdKind1 && index < CmdKind1 + 4) {
        book->SetTextRC(row, col, QString::fromUtf16(ShareKinds[index - CmdKind1]));
        book->SetModified(true);
        // The cursor goes to the next row, ready for the next choice.
        book->SetActiveCell(row + 1, col);
    } else if (index >= CmdYes && index <= CmdClearAnswer && IsQuestionRow(t, row)) {
        // The two comparisons cover all three commands: yes ticks the first box and clears the
        // second, no does the reverse, and clear matches neither, so both boxes end up empty.
        SetBookCheckCell(book, YesColumn, row, index == CmdYes);
        SetBookCheckCell(book, NoColumn, row, index == CmdNo);
        book->SetModified(true);
        book->SetActiveCell(row + 1, col);
    }
}

void TReportACC08::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TCustomReport::StartEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    const TAcc08Data* t = TableData(data);
    // An edit already cancelled by the base class turns no box, and cells outside the question
    // rows are edited as usual.
    if (cancel || !book || !t || !IsQuestionRow(*t, book->Row()))
        return;
    // The answer boxes are ticked by a double click, never typed into: the clicked box turns,
    // and the other takes the clicked one's former state.
    cancel = true;
    const int row = book->Row();
    const int col = book->Col();
    if (col != YesColumn && col != NoColumn)
        return;
    const bool was = IsBookCellChecked(book, col, row);
    // Exactly one box is ticked afterwards. With neither ticked, a double click on yes gives yes;
    // on a yes already ticked it gives no. The state without an answer is reached through the
    // clear command.
    SetBookCheckCell(book, col, row, !was);
    SetBookCheckCell(book, col == YesColumn ? NoColumn : YesColumn, row, was);
    book->SetModified(true);
}

void TReportACC08::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TF1Book* book = WindowBook(data);
    const TAcc08Data* t = TableData(data);
    if (cancel || !book || !t)
        return;
    // Currency and area may be typed as code or name and pass through their entry checks. The
    // ratio column has the same number in both areas, so one test covers the shares held and the
    // shareholders' shares.
    if (book->Row() == CurrencyRow && book->Col() == CurrencyColumn)
        editString = CheckedCurrencyEntry(editString);
    else if (AreaOf(*t, book->Row()) == 2 && book->Col() == HolderAreaColumn)
        editString = CheckedAreaEntry(editString, true);
    else if (AreaOf(*t, book->Row()) != 0 && book->Col() == RatioColumn)
        editString = PerCentFigure(editString);
}

void TReportACC08::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = EditBook(data);
    // Asked for only when the sheet may be edited, so a read-only table offers no lists.
    TActionItemRec* item = window && book ? window->GetCellActionItem() : nullptr;
    if (!item)
        return;
    const TAcc08Data& t = *TableData(data);
    const int row = book->Row();
    const int col = book->Col();
    const int area = AreaOf(t, row);
    if (area == 2 && col == HolderAreaColumn) {
        item->Action = GetAction(data, CmdArea);
    } else if ((area == 1 && col == ShareKindColumn) || (area == 2 && col == HolderKindColumn)) {
        // The cell's own text decides which entry is ticked. A kind typed freely matches none, and
        // the button then keeps the general prompt set below.
        const QString text = book->TextRC(row, col).trimmed();
        item->Children = new QList<TActionItemRec*>;
        item->Children->append(NewActionItem(GetAction(data, CmdChooseKind), 0));
        item->Children->append(NewActionItem(nullptr, 0));
        item->Action = GetAction(data, CmdChooseKind);
        for (int k = 0; k < 4; ++k) {
            TReportAction* kind = GetAction(data, CmdKind1 + k);
            // Set for all four on each call: the actions are shared by the cells, and a tick from
            // the previous cell would otherwise remain.
            kind->SetChecked(text == QString::fromUtf16(ShareKinds[k]));
            if (kind->Checked())
                item->Action = kind;
            item->Children->append(NewActionItem(kind, 0));
        }
    } else if (row == CurrencyRow && col == CurrencyColumn) {
        item->Action = GetAction(data, CmdCurrency);
    } else if (IsQuestionRow(t, row)) {
        TReportAction* yes = GetAction(data, CmdYes);
        TReportAction* no = GetAction(data, CmdNo);
        // Both ticks are refreshed from the sheet, since one pair of actions serves both question
        // rows.
        yes->SetChecked(IsBookCellChecked(book, YesColumn, row));
        no->SetChecked(IsBookCellChecked(book, NoColumn, row));
        item->Children = new QList<TActionItemRec*>;
        item->Children->append(NewActionItem(GetAction(data, CmdChooseAnswer), 0));
        item->Children->append(NewActionItem(nullptr, 0));
        item->Children->append(NewActionItem(yes, 0));
        item->Children->append(NewActionItem(no, 0));
        // Clearing is offered only when there is an answer to clear.
        if (yes->Checked() || no->Checked()) {
            item->Children->append(NewActionItem(nullptr, 0));
            item->Children->append(NewActionItem(GetAction(data, CmdClearAnswer), 0));
        }
        item->Action = yes->Checked() ? yes : no->Checked() ? no : GetAction(data, CmdChooseAnswer);
    }
}

void TReportACC08::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    const TAcc08Data* t = TableData(data);
    TReportChecks checks(data, messages);
    // The checks read the record and not the sheet, so they see the state of the last ReadBook or
    // LoadFromStream.
    if (!t || !checks.Active())
        return;
    // A share record filled in without a valid quantity (more than 0.1) is kept until it is
    // completed or cleared; it stands in the share row of its place in its list.
    for (int i = 0; i < t->Totals.size(); ++i)
        if (!(t->Totals[i].Quantity > MinShareQuantity))
            checks.Error(QStringLiteral("%1第 %2 行填有总股份信息，但未填写有效的“总股份量”，请补全或清除该行的总股份信息。")
                             .arg(data->Name)
                             .arg(ShareFirst + i));
    // Written as "not greater" so that NaN is reported too. A number of exactly 0.1 is reported,
    // as the limit itself is not valid.
    for (int i = 0; i < t->Held.size(); ++i)
        if (!(t->Held[i].Number > MinShareQuantity))
            checks.Error(QStringLiteral("%1第 %2 行填有持股信息，但未填写有效的“持股数量”，请补全或清除该行的持股信息。")
                             .arg(data->Name)
                             .arg(ShareFirst + i));
    // A shareholder filled in without a name is kept until it is named or deleted.
    for (int i = 0; i < t->Holders.size(); ++i)
        if (t->Holders[i].Name.trimmed().isEmpty())
            checks.Error(QStringLiteral("%1第 %2 行已填有数据，但“股东名称”未填写，请补全或删除该行。")
                             .arg(data->Name)
                             .arg(HolderFirst(*t) + i));
    // A kind typed that is none of the four is kept and shown, but filed without its name.
    for (int i = 0; i < t->Held.size(); ++i)
        if (const QString kind = t->Held[i].Kind; !kind.trimmed().isEmpty() && ShareKind(kind) == 0)
            checks.Doubt(UnfiledKindText(data->Name, ShareFirst + i, QStringLiteral("股份种类"), kind));
    // An empty kind is not reported here; the doubt is meant for a text that would be filed as
    // "00".
    for (int i = 0; i < t->Holders.size(); ++i)
        if (const QString kind = t->Holders[i].Kind; !kind.isEmpty() && ShareKind(kind) == 0)
            checks.Doubt(UnfiledKindText(data->Name, HolderFirst(*t) + i, QStringLiteral("持股种类"), kind));
    // The errors and doubts above are given for any table, the tips only for the one being shown.
    if (!data->Active)
        return;
    static const char16_t* const tips[] = {
        u"本表有多个可以进行行次的增加的区域，将表格移动到需要增加行次的位置，点击“增加行次”即可。",
        u"本表的“被投资外国企业总股份信息”需要录入有效的“总股份量”项目才能正确保存。",
        u"本表的“企业持有被投资外国企业股份信息”需要录入有效的“股份种类”项目才能正确保存。",
        u"本表的“被投资外国企业全部股东信息”需要录入有效的“股东名称”项目才能正确保存。",
        u"你可以在本表直接双击需要勾选或者取消勾选的项目进行打勾或撤销打勾。",
        u"“国家或地区”项目不仅可以直接输入中文名称，还可以直接输入该项目的代码。",
        u"“国家或地区”项目可以通过点击该表格内的按钮进行选择性输入。",
        u"“记账本位货币”项目不仅可以直接输入中文名称，还可以直接输入该项目的代码。",
        u"“记账本位货币”项目可以通过点击该表格内的按钮进行选择性输入。",
        u"如“股份种类”不在可选范围，你可以直接录入该“股份种类”的名称",
        u"本表中多个“起止时间”项目需要录入起止两个时间数据。"};
    // Passed on from the last to the first. The size is converted to int because the loop ends
    // when the index falls below zero, which an unsigned one cannot do.
    for (int i = static_cast<int>(std::size(tips)) - 1; i >= 0; --i)
        checks.Tip(QString::fromUtf16(tips[i]));
}

// ---------------------------------------------------------------------------------------------
// Body

namespace {

void WriteTable(xmlNode* fb8, const TAcc08Data& t, const TDeclareHeaderRec* header)
{
    using T = TAcc08Data;
    // The enterprise's own data come from the header, and without a header the elements are still
    // written, with empty texts.
    xmlNode* own = NewElement(fb8, "qyjbxx");
    SetXmlChildText(own, "qymc", header ? header->TaxpayerName : QString());
    SetXmlChildText(own, "nsrsbh", header ? header->TaxpayerId : QString());
    SetXmlChildText(own, "czdz", header ? header->Address : QString());
    SetXmlChildText(own, "fddbr", header ? header->LegalRep : QString());

    xmlNode* foreign = NewElement(fb8, "btzWgqyxx");
    SetXmlChildText(foreign, "qymc", t.Texts[T::Name]);
    SetXmlChildText(foreign, "nsrsbh", t.Texts[T::TaxId]);
    SetXmlChildText(foreign, "czdz", t.Texts[T::Address]);
    SetXmlChildText(foreign, "fddbr", t.Texts[T::LegalRep]);
    SetXmlChildText(foreign, "zyjrdz", t.Texts[T::BusinessAddress]);
    // The founding date and the tax year use the threshold 10, the periods of the shares and the
    // shareholders 1.
    SetXmlChildText(foreign, "clsj", DateText(t.Founded, 10));
    SetXmlChildText(foreign, "fddbrJzdz", t.Texts[T::Residence]);
    SetXmlChildText(foreign, "jzbwhbDm", t.Texts[T::Currency]);
    SetXmlChildText(foreign, "zyywfw", t.Texts[T::Scope]);
    SetXmlChildText(foreign, "drmbhl", NumberTextTo15Digits(t.Rate));
    SetPeriod(foreign, "nsndqz", t.YearStart, t.YearEnd, 10);
    // Totals and holdings are paired by position, as in LoadBook. With 3 totals and 1 holding,
    // three elements are written; value() gives a default record past the end of the shorter list,
    // so the missing side needs no test.
    const int shares = std::max<int>(t.Totals.size(), t.Held.size());
    for (int i = 0; i < shares; ++i) {
        const TAcc08Total total = t.Totals.value(i);
        const TAcc08Held held = t.Held.value(i);
        xmlNode* share = NewElement(foreign, "qygfxx");
        SetXmlChildText(share, "zgfl", NumberTextTo15Digits(total.Quantity));
        SetPeriod(share, "zgfqzsj", total.Start, total.End, 1);
        // No kind at all is filed as an empty text, which keeps it apart from "00", the code for a
        // text that is none of the four.
        SetXmlChildText(share, "cyBtzwgqyGfzl", held.Kind.isEmpty() ? QString() : KindDigits(held.Kind));
        SetPeriod(share, "cyBtzwgqyGfQzsj", held.Start, held.End, 1);
        SetXmlChildText(share, "cyBtzwgqyGfsl", NumberTextTo15Digits(held.Number));
        SetXmlChildText(share, "cyBtzwgqyCgbl", NumberTextTo15Digits(held.Ratio));
    }
    // Only an answer of 1 gives "Y"; a no and a question left open both give "N".
    SetXmlChildText(fb8, "btzqySfzFdslgj", t.Answers[0] == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    SetXmlChildText(fb8, "btzqyNdlrsfBgy500w", t.Answers[1] == 1 ? QStringLiteral("Y") : QStringLiteral("N"));

    xmlNode* burden = NewElement(fb8, "btzqyNdqysdsSfxx");
    SetXmlChildText(burden, "ynssde", CurrToStr2(t.Taxable));
    SetXmlChildText(burden, "sjjnsds", CurrToStr2(t.TaxPaid));
    SetXmlChildText(burden, "shlre", CurrToStr2(t.AfterTax));
    // A fraction from Recalculate, such as 0.25, while the ratios of the shares above are the per
    // cent figures as typed.
    SetXmlChildText(burden, "sjsfbl", NumberTextTo15Digits(t.Burden));
    SetXmlChildText(burden, "fdsdsl", NumberTextTo15Digits(t.Statutory));

    for (const TAcc08Holder& holder : t.Holders) {
        xmlNode* element = NewElement(fb8, "btzqyQbgdxx");
        SetXmlChildText(element, "gdmc", holder.Name);
        SetXmlChildText(element, "gjdqDm", holder.Area);
        // The name is looked up from the code again, so code and name in the body agree.
        SetXmlChildText(element, "gjdqMc", holder.Area.trimmed().isEmpty() ? QString() : GetAreaCodeName(holder.Area));
        SetXmlChildText(element, "nsrsbh", holder.TaxId);
        SetXmlChildText(element, "cgzl", KindDigits(holder.Kind));
        SetPeriod(element, "qzsj", holder.Start, holder.End, 1);
        SetXmlChildText(element, "zqbgfbl", NumberTextTo15Digits(holder.Share));
    }
    xmlNode* income = NewElement(fb8, "btzqyNdsyb");
    for (int i = 0; i < 15; ++i)
        SetXmlChildText(income, IncomeXml[i], CurrToStr2(t.Income[i]));
    xmlNode* balance = NewElement(fb8, "btzqyNdzcfzb");
    for (int i = 0; i < 19; ++i)
        SetXmlChildText(balance, BalanceXml[i], CurrToStr2(t.Balance[i]));
    xmlNode* dividends = NewElement(fb8, "cbtzqyFdgxqk");
    // The dividends use another amount format than the CurrToStr2 of the statements above, so the
    // two calls are not interchangeable.
    SetXmlChildText(dividends, "bndyfpgxe", PlainAmountText(t.DividendsDue));
    SetXmlChildText(dividends, "bndsjfpgxe", PlainAmountText(t.DividendsPaid));
    SetXmlChildText(dividends, "bl", NumberTextTo15Digits(t.DividendRatio));
}

}  // namespace

std::int32_t TReportACC08::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    // 1 reports that nothing was written, 0 at the end that the body is done.
    if (!TableData(data) || !node)
        return 1;
    TReportDataList tables;
    GetReportDataList(data, Code, &tables);
    // If the list comes back empty, the table at hand is still filed.
    if (tables.isEmpty())
        tables.append(data);
    // The first table writes into the template's fb8 (the filing writer still holds it), each
    // further one into a new fb8 after it, in declaration order.
    ClearXmlChildren(node);
    // Removing the first attribute makes the next one the first, so the loop ends when none of the
    // template's attributes is left.
    while (node->properties)
        xmlRemoveProp(node->properties);
    xmlNode* after = nullptr;
    bool named = false;
    for (TQvReportData* instance : tables) {
        const TAcc08Data* t = TableData(instance);
        if (!t)
            continue;
        // One table with a name or a tax number is enough to count as an investment for the flag
        // below.
        named = named || !t->Texts[TAcc08Data::Name].trimmed().isEmpty() || !t->Texts[TAcc08Data::TaxId].trimmed().isEmpty();
        xmlNode* fb8 = node;
        if (after) {
            // The new node belongs to no parent until it is added as a sibling; both calls are
            // needed for it to appear in the body.
            fb8 = xmlNewDocNode(node->doc, nullptr, node->name, nullptr);
            xmlAddNextSibling(after, fb8);
        }
        // Moved on with each table: the third element goes after the second, not between the first
        // and the second.
        after = fb8;
        WriteTable(fb8, *t, HeaderOf(instance->Declare));
    }
    xmlDoc* doc = node->doc;
    // If no table names an investee, the flag elsewhere in the document is set to "N". Otherwise
    // it is left as it stands, and a document without the flag is accepted.
    if (!named && doc)
        if (xmlNode* flag = FindXmlNode(xmlDocGetRootElement(doc), QStringLiteral("czdwtz")))
            xmlNodeSetContent(flag, reinterpret_cast<const xmlChar*>("N"));
    return 0;
}
