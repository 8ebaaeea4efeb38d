/*
 * Runs the forms of the return from their descriptions: a form's lines, columns and cell roles
 * come from a loaded TFormDescription, and one generic report class computes, shows, streams and
 * files it. Each instance keeps its figures in a TFgnFormData block, which AllocData makes and
 * FreeData deletes. Values arrive through ReadBook, LoadFromStream or SetFloat; Recalculate then
 * derives the rest and pushes results into sibling reports, whose pushes may come back. LoadBook
 * and WriteXml only read the block. Annual forms add the declaration's period and the enterprise
 * page's rates. A specialised class must be registered before NewFgnFormReport asks for its code.
 */
#include "FgnForms.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "RemarkLists.h"
#include "ReportActions.h"
#include "ReportEINFO.h"
#include "StandCodeItem.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <libxml/tree.h>

namespace Fgn2004 {

// Looks at direct children only and returns the first BODY element, the one WriteXml adds; null
// when there is none.
_xmlNode* FilingBodyOf(_xmlNode* node)
{
    // A null node gives an empty loop, so callers may pass the result of a failed lookup.
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "BODY") == 0)
            return child;
    return nullptr;
}

namespace {

// How many times an instance computes again when what it pushed came back changed.
constexpr int MaximumSettleRounds = 3;

// The table is a local static, built on the first call, so a registration that runs while other
// static objects are being initialised still finds it ready.
QHash<QString, TFgnFormMaker>& FormClasses()
{
    static QHash<QString, TFgnFormMaker> classes;
    return classes;
}

// The decimals a line's figures are filed with: rates with four.
int FiledDigits(const TFormDescription& form, const TFormCellRef& ref)
{
    // The cell's ratio format wins over the decimals of its column. A column index outside the
    // list yields a default column rather than an invalid access.
    if (form.CellFormat(ref) == TFormFormat::Ratio)
        return 4;
    return form.Columns.value(ref.Column).XmlDigits;
}

// Cuts white space at the end only; leading spaces belong to the text and stay.
QString TrailingTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The figures of the filing body's ITEM per amount column.
const char16_t* const ColumnLabels[] = {u"账载金额", u"企业依法申报金额", u"备注"};
// Takes the place of the second entry of ColumnLabels when the file is written with kind 1.
const char16_t AuditResultLabel[] = u"税务机关审核结果";

// Element names pass through Latin-1, so names in the form descriptions must stay within it; the
// text of a leaf has no such limit.
xmlNode* Child(xmlNode* parent, const QString& name) { return QvXml::AddChild(parent, name.toLatin1().constData()); }
void Leaf(xmlNode* parent, const QString& name, const QString& text)
{
    QvXml::AddTextChild(parent, name.toLatin1().constData(), text);
}

// The position in the list is cast straight to the enum, so both must keep the same order: "B1" is
// at 3, which is TVoucherKind::B1. An unknown name gives -1, raised to 0, hence A1.
TVoucherKind VoucherKindOf(const QString& name)
{
    static const QStringList names{"A1", "A2", "A3", "B1", "B2", "B3"};
    return static_cast<TVoucherKind>(std::max<qsizetype>(names.indexOf(name), 0));
}

}  // namespace

// Always writes exactly `digits` decimals. A small negative such as -0.004 at two digits rounds to
// zero, and replacing that by a plain 0.0 keeps the text at "0.00" instead of "-0.00".
QString FilingNumberText(double value, int digits)
{
    const double rounded = RoundHalfAway(value, digits);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', digits);
}

// A serial below 1 counts as no date and gives an empty text, so an unset date of 0 leaves its
// element empty. FilingDayText makes no such test and expects a real date.
QString FilingDateText(double serial)
{
    return serial >= 1 ? SerialToDate(serial).toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString FilingDayText(double serial) { return SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd")); }

// Matches numeric area codes: 344 gives 港资企业, 446 gives 澳资企业, 158 gives 台资企业. An empty or
// non-numeric code converts to 0 and so falls to 非港澳台 with all the other areas.
QString RegionClassText(const QString& areaCode)
{
    switch (areaCode.trimmed().toInt()) {
    case 344:
        return InvestorRegions()[1];
    case 446:
        return InvestorRegions()[2];
    case 158:
        return InvestorRegions()[3];
    default:
        return InvestorRegions()[0];
    }
}

// The amount is shown with two decimals, rounded in the same way as the filed figures.
QString PrepaidTaxHint(double prepaid)
{
    return QStringLiteral("当前年度申报预缴企业所得税和地方所得税合计为：%1元，请确认预缴金额和预缴凭证一致以备税务机关查验核实。")
        .arg(FilingNumberText(prepaid, 2));
}

// Registering a code again replaces its earlier maker. The constant result lets a registration
// serve as the initialiser of a static variable.
bool RegisterFgnFormClass(const char* code, TFgnFormMaker maker)
{
    FormClasses().insert(QLatin1String(code), maker);
    return true;
}

// Loads each description once and shares it between reports. A null result is stored as well, so a
// code that failed to load is not tried again while the program runs.
std::shared_ptr<const TFormDescription> FgnFormDescription(const QString& code)
{
    static QHash<QString, std::shared_ptr<const TFormDescription>> loaded;
    const auto it = loaded.constFind(code);
    if (it != loaded.cend())
        return *it;
    auto form = LoadFormDescription(QStringLiteral(":/fgn2004/forms"), code);
    loaded.insert(code, form);
    return form;
}

// A registered maker takes precedence over the generic class. The result is null when the form has
// no description, which callers have to check.
TCustomReport* NewFgnFormReport(IQvReports* reports, int index)
{
    const QString code = ReportCode(index);
    std::shared_ptr<const TFormDescription> form = FgnFormDescription(code);
    if (!form)
        return nullptr;
    if (const TFgnFormMaker maker = FormClasses().value(code))
        return maker(reports, index, std::move(form));
    return new TFgnFormReport(reports, index, std::move(form));
}

// --- the report --------------------------------------------------------------------------------

TFgnFormReport::TFgnFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TCustomReport(reports, ReportIdOfIndex(index), static_cast<std::uint16_t>(form->FormVersion),
                    static_cast<std::uint16_t>(form->FormRevision), static_cast<std::uint8_t>(index))
{
    // The audit view must be built before the next line moves `form` away. Without an audit view
    // both entries share one description, so View needs no further test.
    m_views[1] = form->HasAuditView() ? std::make_shared<const TFormDescription>(form->ForView(true)) : form;
    m_views[0] = std::move(form);
}

// Picks the sheet layout for the state of the instance: entry 1 once it is confirmed, entry 0
// before. Code that touches the book goes through this, while storage and computation use Form().
const TFormDescription& TFgnFormReport::View(const TQvReportData* data) const
{
    return *m_views[IsConfirmed(data) ? 1 : 0];
}

// The cast is made only when the data belongs to this very report; otherwise the result is null.
// The other methods use that null as their single test for missing or foreign data.
TFgnFormData* TFgnFormReport::FormData(const TQvReportData* data) const
{
    return data && data->Report == static_cast<const IQvReport*>(this) ? static_cast<TFgnFormData*>(data->Block) : nullptr;
}

void TFgnFormReport::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    if (!data)
        return;
    // The block is owned by the data record until FreeData deletes it. It is attached last, after
    // its values and year are set, so FormData does not hand out a half-made block.
    TFgnFormData* block = NewFormData();
    block->Values = NewFormInstance(Form());
    block->Values.Year = GetYear(data);
    data->Block = block;
}

// Decides by comparison: the instance is held against a fresh one that got the same year, named
// values and given rates. Whatever still differs counts as an entry.
bool TFgnFormReport::HoldsEntries(TQvReportData* data)
{
    const TFgnFormData* block = FormData(data);
    if (!block)
        return false;
    // A new form as the report makes it, with the instance's period and what the return gives it.
    const TFormDescription& form = Form();
    // The named values are copied over from the instance itself, so a period or another named
    // value alone does not make a form count as filled in.
    TFormInstance fresh = NewFormInstance(form);
    fresh.Year = block->Values.Year;
    for (const TFormNamedValue& value : form.Values)
        SetFormNamedValue(form, fresh, value.Name, FormNamedValue(form, block->Values, value.Name));
    StoreGiven(data, fresh);
    return FormHoldsEntries(form, block->Values, fresh);
}

// Puts into the comparison instance what the return supplies by itself, here the page rates.
// Values a form receives without the user typing them have to be added here, or HoldsEntries takes
// them for entries.
void TFgnFormReport::StoreGiven(TQvReportData* data, TFormInstance& fresh)
{
    if (const auto lines = PageRateLines())
        StoreRates(fresh, *lines, PageRates(data));
}

void TFgnFormReport::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    // Deleting a null block does nothing, and clearing the pointer afterwards makes a repeated
    // call harmless.
    delete FormData(data);
    data->Block = nullptr;
}

// Copies the figures and texts only. The Changed and Recalculating flags describe a running
// computation and stay with their own block.
void TFgnFormReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    const TFgnFormData* from = FormData(source);
    if (!from || !dest)
        return;
    // An existing block is reused; allocating again would replace the pointer to it.
    if (!FormData(dest))
        AllocData(dest);
    FormData(dest)->Values = from->Values;
}

// `index` is an amount index such as DeclaredIndex, which AmountColumn turns into the form's own
// column. A missing block, a missing cell and a cell without a role all read as 0.
double TFgnFormReport::Number(const TQvReportData* data, int line, int index) const
{
    const TFgnFormData* block = FormData(data);
    const int column = Form().AmountColumn(index);
    const TFormCell* cell = Form().Cell({line, column});
    if (!block || !cell || cell->Role == TFormRole::None)
        return 0;
    return FormCellValue(Form(), block->Values, {line, column}).AsDouble();
}

void TFgnFormReport::StoreNumber(TQvReportData* data, int line, int index, double value)
{
    TFgnFormData* block = FormData(data);
    const int column = Form().AmountColumn(index);
    if (!block || !Form().Cell({line, column}))
        return;
    // The copy shares its bytes until the store changes them. Comparing contents matters: Changed
    // must rise only for a real difference, since Recalculate runs another round on it. Storing
    // 100 over 100 leaves the flag down.
    const QByteArray before = block->Values.Bytes;
    SetFormCellValue(Form(), block->Values, {line, column}, TFormValue::OfRatio(value));
    if (block->Values.Bytes != before)
        block->Changed = true;
}

double TFgnFormReport::Named(const TQvReportData* data, const QString& name) const
{
    const TFgnFormData* block = FormData(data);
    return block ? FormNamedValue(Form(), block->Values, name).AsDouble() : 0.0;
}

// Named values are stored without raising Changed and without a new computation; a caller that
// needs dependent figures has to recalculate.
void TFgnFormReport::StoreNamed(TQvReportData* data, const QString& name, double value)
{
    if (TFgnFormData* block = FormData(data))
        SetFormNamedValue(Form(), block->Values, name, TFormValue::OfRatio(value));
}

QString TFgnFormReport::Remark(const TQvReportData* data, int line) const
{
    const TFgnFormData* block = FormData(data);
    const int column = Form().AmountColumn(RemarkIndex);
    const TFormCell* cell = Form().Cell({line, column});
    return block && cell && cell->Role != TFormRole::None ? FormCellText(block->Values, {line, column}) : QString();
}

// The enterprise page decides the rates. A return without that page falls back to the defaults for
// its area mode.
std::array<double, 4> TFgnFormReport::PageRates(TQvReportData* data)
{
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    return info ? RatesOf(*info) : DefaultRates(GetAreaMode(nullptr, data));
}

// Line lines[i] takes rates[i], in both the declared and the provisional column, so the two arrays
// must be in the same order. Cells the form does not have are skipped; the role of a cell is not
// looked at.
void TFgnFormReport::StoreRates(TFormInstance& values, const std::array<int, 4>& lines,
                                const std::array<double, 4>& rates) const
{
    for (int i = 0; i < 4; ++i)
        for (const int index : {DeclaredIndex, ProvisionalIndex})
            if (const int column = Form().AmountColumn(index); Form().Cell({lines[i], column}))
                SetFormCellValue(Form(), values, {lines[i], column}, TFormValue::OfRatio(rates[i]));
}

// Stores without computing, so it can run while the instance is being set up. A real difference
// raises Changed, which makes a running Recalculate go round again.
void TFgnFormReport::StorePageRates(TQvReportData* data)
{
    TFgnFormData* block = FormData(data);
    const auto lines = PageRateLines();
    if (!block || !lines)
        return;
    const QByteArray before = block->Values.Bytes;
    StoreRates(block->Values, *lines, PageRates(data));
    if (block->Values.Bytes != before)
        block->Changed = true;
}

void TFgnFormReport::TakePageRates(TQvReportData* data)
{
    const auto lines = PageRateLines();
    // The declared cell of the first rate line speaks for all four: only if it is an entry cell
    // does the form take over new rates. The tests before the store also keep read-only instances
    // as they are.
    const TFormCell* rate = lines ? Form().Cell({(*lines)[0], Form().AmountColumn(DeclaredIndex)}) : nullptr;
    if (!FormData(data) || IsReadOnly(data) || !rate || rate->Role != TFormRole::Entry)
        return;
    StorePageRates(data);
    Recalculate(data);
}

// Without a declaration the stored period stays untouched.
void TFgnFormReport::StorePeriod(TQvReportData* data)
{
    if (!data || !data->Declare)
        return;
    StoreNamed(data, QStringLiteral("start"), data->Declare->SB);
    StoreNamed(data, QStringLiteral("end"), data->Declare->SE);
}

// --- the data stream: the block's bytes with the remark list at its place ------------------------

QByteArray TFgnFormReport::RemarkListBytes(const TQvReportData* data) const
{
    TRemarkList remarks;
    const TFgnFormData* block = FormData(data);
    // Each remark is keyed by the offset of its cell in the block, the key TakeRemarks looks for.
    // Remarks that are empty after trimming are left out, so reading them back gives no text. The
    // caller has already made sure that there is a block.
    for (const TFormCellRef& ref : Form().RemarkCells)
        if (const QString text = TrailingTrimmed(FormCellText(block->Values, ref)); !text.isEmpty())
            remarks.append({Form().Cell(ref)->Offset, text});
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteRemarkList(&out, remarks);
    return bytes;
}

// Reading the list moves the stream past it, so the bytes behind it can follow. A remark whose
// offset matches no remark cell of the form is dropped.
void TFgnFormReport::TakeRemarks(TQvReportData* data, QIODevice* stream)
{
    TFgnFormData* block = FormData(data);
    for (const TOneRemark& remark : ReadRemarkList(stream))
        for (const TFormCellRef& ref : Form().RemarkCells)
            if (Form().Cell(ref)->Offset == remark.Index)
                SetFormCellText(block->Values, ref, remark.Text);
}

namespace {

// The bytes of the block the data stream of `version` holds: up to the first part of a later
// version.
int StreamedBytes(const TFormDescription& form, std::int32_t version)
{
    // The first gate above the version ends the stream, so gates have to stand in ascending order.
    // With a gate for version 5 at offset 400, version 4 streams 400 bytes and version 5 goes on
    // to the next gate or the end of the block. The comparison is unsigned.
    for (const TFormVersionGate& gate : form.VersionGates)
        if (static_cast<std::uint32_t>(version) < gate.Version)
            return gate.Offset;
    return form.BlockSize;
}

// Where the remark list stands, and whether the stream of `version` holds it: it belongs to the
// part of the block it follows.
int RemarkListAt(const TFormDescription& form)
{
    // A negative offset in the description means that the list follows the whole block.
    return form.RemarkListOffset >= 0 ? form.RemarkListOffset : form.BlockSize;
}

bool StreamsRemarkList(const TFormDescription& form, std::int32_t version)
{
    // The byte just before the list decides: for a list at 400 it is the version of byte 399. A
    // version too old for that byte gets no list, so reader and writer must both ask here.
    const int at = RemarkListAt(form);
    return !form.RemarkCells.isEmpty() && static_cast<std::uint32_t>(version) >= form.VersionOfOffset(at - 1);
}

}  // namespace

// Writes the bytes before the remark list, the list, then the remaining bytes, and returns the
// number written. LoadFromStream has to follow the same order and the same limits.
std::int32_t TFgnFormReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TFgnFormData* block = FormData(data);
    if (!block || !stream)
        return 0;
    const QByteArray& bytes = block->Values.Bytes;
    const int end = StreamedBytes(Form(), version);
    // Holds the split point within the bytes of this version. With a block of 600 and the list at
    // 400, the parts are 0..399 and 400..599; if the version ends at 300, the first part is 300
    // bytes and the second is empty.
    const int at = std::min(RemarkListAt(Form()), end);
    qint64 written = stream->write(bytes.left(at));
    if (StreamsRemarkList(Form(), version))
        written += stream->write(RemarkListBytes(data));
    written += stream->write(bytes.mid(at, end - at));
    return static_cast<std::int32_t>(written);
}

std::int32_t TFgnFormReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TFgnFormData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The report reads its own bytes alone; a shorter block (an older writer) keeps the values
    // the instance has for the rest.
    TBlockDevice in(stream, size);
    TFormInstance& values = block->Values;
    // Remarks live outside Bytes, so they are cleared first; otherwise the old ones would survive
    // a stream that carries none.
    values.Texts.clear();
    const int end = StreamedBytes(Form(), version);
    // Replaces exactly as many bytes as were read, so the block keeps its size even when the
    // stream ends early.
    const auto readBytes = [&](int from, int until) {
        const QByteArray part = in.read(std::max(0, until - from));
        values.Bytes.replace(from, part.size(), part);
    };
    const int at = std::min(RemarkListAt(Form()), end);
    readBytes(0, at);
    // The list is read only if the first part arrived whole. In a stream that ended sooner, the
    // position is short of `at` and no list can follow.
    if (StreamsRemarkList(Form(), version) && in.pos() == at)
        TakeRemarks(data, &in);
    readBytes(at, end);
    // Runs after both parts and the remarks are in place, because the computation draws on the
    // whole block.
    if (ComputesAfterReading())
        Recalculate(data);
    return static_cast<std::int32_t>(in.pos());
}

// --- computation -----------------------------------------------------------------------------------

bool TFgnFormReport::Computes(TQvReportData* data, const TFormCellRef& ref)
{
    // The two states split the columns: before confirmation everything but the provisional column
    // is computed, afterwards the provisional column alone. This keeps declared figures fixed once
    // the instance is confirmed.
    const bool provisional = ref.Column == Form().AmountColumn(ProvisionalIndex);
    return IsConfirmed(data) ? provisional : !provisional;
}

// Computes the form, pushes results to sibling reports and repeats while something pushed back has
// altered this instance. If form A pushes to B and B's own computation pushes into A, A's SetFloat
// stores the figure and raises Changed, its nested Recalculate returns at once, and the outer loop
// does the next round.
void TFgnFormReport::Recalculate(TQvReportData* data)
{
    TFgnFormData* block = FormData(data);
    // What this instance pushes may push back into it: the value is stored, and the running
    // computation takes it up once the pushes are done.
    if (!block || block->Recalculating)
        return;
    block->Recalculating = true;
    // The guard clears the flag on every way out, exceptions included. A flag left standing would
    // block all later computations of this instance.
    struct TGuard {
        TFgnFormData* Block;
        ~TGuard() { Block->Recalculating = false; }
    } guard{block};
    block->Values.Year = GetYear(data);
    const bool confirmed = IsConfirmed(data);
    const int declared = Form().AmountColumn(DeclaredIndex);
    const int provisional = Form().AmountColumn(ProvisionalIndex);
    // The limit ends the loop for forms that keep changing each other; after the third round the
    // figures stay as they are.
    for (int round = 0; round < MaximumSettleRounds; ++round) {
        // Cleared before the round, so that afterwards it tells only of stores made during this
        // round. The computation itself writes cells directly and does not raise it.
        block->Changed = false;
        RecalculateForm(Form(), block->Values, [&](const TFormCellRef& ref) { return Computes(data, ref); });
        // The provisional figures follow the declared ones until the tax authority's arrive.
        if (!confirmed && provisional >= 0)
            for (const TFormLine& line : Form().Lines)
                if (line.Cells[provisional].Role != TFormRole::None)
                    SetFormCellValue(Form(), block->Values, {line.Number, provisional},
                                     FormCellValue(Form(), block->Values, {line.Number, declared}));
        // A read-only instance may compute its own figures but passes nothing on. Targets the
        // return does not contain are skipped.
        if (!IsReadOnly(data))
            for (const TFormPush& push : Form().Pushes)
                if (TQvReportData* target = Sibling(data, push.Target); target && target->Report)
                    target->Report->SetFloat(target, push.Col, push.Row, FormPushValue(Form(), block->Values, push).AsDouble());
        // Comes before the test of Changed, so that a figure the hook stores through StoreNumber
        // still leads to another round.
        AfterCompute(data);
        if (!block->Changed)
            break;
    }
}

// Null both for a code outside the report table and for a report that is not found in the return.
TQvReportData* TFgnFormReport::Sibling(TQvReportData* data, const QString& code)
{
    const int index = ReportIndexOfCode(code);
    return index >= 0 ? FindReportData(data, ReportIdOfIndex(index)) : nullptr;
}

// --- accessors -------------------------------------------------------------------------------------

double TFgnFormReport::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Column 0 is reserved for the period: row 0 gives its start, row 1 its end, other rows 0. For
    // the amount columns, `col` is an amount index and `row` a line number.
    if (col == 0)
        return row == 0 ? Named(data, QStringLiteral("start")) : row == 1 ? Named(data, QStringLiteral("end")) : 0.0;
    return col >= BookIndex && col <= ProvisionalIndex ? Number(data, row, col) : 0.0;
}

// Entry point for pushes from sibling reports as well as for direct stores. Only book and declared
// amounts are accepted, and MayStore can refuse those too. The new computation follows at once, or
// is left to the one already running.
void TFgnFormReport::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    const int column = Form().AmountColumn(col);
    const TFormCell* cell = Form().Cell({row, column});
    if (!FormData(data) || (col != BookIndex && col != DeclaredIndex) || !cell || cell->Role == TFormRole::None
        || !MayStore(data, col))
        return;
    StoreNumber(data, row, col, value);
    Recalculate(data);
}

QString TFgnFormReport::GetText(TQvReportData* data, std::int32_t col, std::int32_t row) { return Remark(data, row); }

// Every `col` leads to the remark of the line. Remarks are closed on read-only and on confirmed
// instances, and as no figure depends on this store, nothing is computed.
void TFgnFormReport::SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text)
{
    TFgnFormData* block = FormData(data);
    const int column = Form().AmountColumn(RemarkIndex);
    const TFormCell* cell = Form().Cell({row, column});
    if (!block || !cell || cell->Role == TFormRole::None || IsReadOnly(data) || IsConfirmed(data))
        return;
    SetFormCellText(block->Values, {row, column}, text);
}

// --- the book --------------------------------------------------------------------------------------

void TFgnFormReport::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    // Declared amounts default to the book amounts where the user types both.
    const int book = Form().AmountColumn(BookIndex);
    const int declared = Form().AmountColumn(DeclaredIndex);
    // One line with both cells open for entry is enough: the offer covers the whole form, so the
    // loop stops there and the user is asked once.
    for (const TFormLine& line : Form().Lines)
        if (book >= 0 && line.Cells[book].Role == TFormRole::Entry && line.Cells[declared].Role == TFormRole::Entry) {
            OfferAllDefaultAmounts(data);
            break;
        }
}

void TFgnFormReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TFgnFormData* block = FormData(data);
    if (!book || !block)
        return;
    // The view supplies positions and roles on the sheet, while the figures come from the one
    // block that both views share.
    const TFormDescription& view = View(data);
    for (const TFormNamedValue& value : view.Values)
        if (value.Row > 0)
            book->SetNumberRC(value.Row, value.Column, FormNamedValue(view, block->Values, value.Name).AsDouble());
    for (const TFormLine& line : view.Lines)
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TFormCellRef ref{line.Number, c};
            const int column = view.SheetColumnOf(ref);
            const TFormRole role = line.Cells[c].Role;
            // Cells without a sheet column and those with a role that the sheet does not take from
            // the block are left alone. What remains can include cells that are shown but not
            // typed in; ReadBook takes back entry cells only.
            if (column <= 0 || role == TFormRole::None || role == TFormRole::Computed || role == TFormRole::Sheet
                || role == TFormRole::Zero || role == TFormRole::Label || !WritesCell(data, ref))
                continue;
            if (view.Columns[c].Text)
                book->SetTextRC(line.Row, column, FormCellText(block->Values, ref));
            else
                book->SetNumberRC(line.Row, column, FormCellValue(view, block->Values, ref).AsDouble());
        }
    WriteHeaderFields(data, book, view);
}

void TFgnFormReport::WriteHeaderFields(TQvReportData* data, TF1Book* book, const TFormDescription& view)
{
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    for (const TFormFieldCell& field : view.Fields) {
        const QString& name = field.Field;
        // The period comes from the declaration and not from the enterprise page, so it is handled
        // before the test for the page.
        if (name == u"begin" || name == u"end") {
            if (data->Declare)
                book->SetNumberRC(field.Row, field.Column, name == u"begin" ? data->Declare->SB : data->Declare->SE);
            continue;
        }
        // The enterprise page's cells are written only when the return has the page.
        if (!info)
            continue;
        if (name == u"opening")
            book->SetNumberRC(field.Row, field.Column, info->OpeningDate);
        else if (name == u"profityear")
            book->SetNumberRC(field.Row, field.Column, info->ProfitYear);
        else if (name == u"id")
            book->SetTextRC(field.Row, field.Column, info->TaxpayerId);
        else if (name == u"collection")
            book->SetTextRC(field.Row, field.Column, info->CollectionCode);
        else if (name == u"name")
            book->SetTextRC(field.Row, field.Column, info->EnterpriseName);
        else if (name == u"region")
            book->SetTextRC(field.Row, field.Column, RegionClassText(info->AreaCode));
        else if (name == u"postcode")
            book->SetTextRC(field.Row, field.Column, info->PostCode);
        else if (name == u"phone")
            book->SetTextRC(field.Row, field.Column, info->Phone);
        else if (name == u"address")
            book->SetTextRC(field.Row, field.Column, info->Address);
        else if (name == u"economic")
            book->SetTextRC(field.Row, field.Column, info->EconomicType + QStringLiteral(" - ") + GetEconomicCodeName(info->EconomicType));
        else if (name == u"trade")
            book->SetTextRC(field.Row, field.Column, info->TradeCode + QStringLiteral(" - ") + GetTradeCodeName(info->TradeCode));
        else if (name == u"bank")
            book->SetTextRC(field.Row, field.Column, info->BankAccount);
    }
}

// Takes over entry cells only, so computed and given figures in the block cannot be overwritten
// from the sheet. The values are stored directly, without raising Changed, because the computation
// at the end runs its first round in any case.
void TFgnFormReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFgnFormData* block = FormData(data);
    if (!book || !block || IsReadOnly(data))
        return;
    const TFormDescription& view = View(data);
    for (const TFormNamedValue& value : view.Values)
        if (value.Row > 0 && value.Cell.Role == TFormRole::Entry)
            SetFormNamedValue(view, block->Values, value.Name, TFormValue::OfRatio(book->NumberRC(value.Row, value.Column)));
    for (const TFormLine& line : view.Lines)
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TFormCellRef ref{line.Number, c};
            const int column = view.SheetColumnOf(ref);
            if (column <= 0 || line.Cells[c].Role != TFormRole::Entry)
                continue;
            if (view.Columns[c].Text)
                SetFormCellText(block->Values, ref, book->TextRC(line.Row, column));
            else
                SetFormCellValue(view, block->Values, ref, TFormValue::OfRatio(book->NumberRC(line.Row, column)));
        }
    if (ComputesAfterReading())
        Recalculate(data);
}

// Copies book amounts over declared ones on the sheet, replacing what stands there, for lines
// where both are open for entry. The block does not change here; ReadBook carries the figures
// over.
void TFgnFormReport::ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book)
{
    if (!book || IsReadOnly(data))
        return;
    const TFormDescription& view = View(data);
    const int bookColumn = view.AmountColumn(BookIndex);
    const int declared = view.AmountColumn(DeclaredIndex);
    // Forms without a book column have nothing to copy, and -1 must not be used as an index below.
    if (bookColumn < 0)
        return;
    for (const TFormLine& line : view.Lines)
        if (line.Cells[bookColumn].Role == TFormRole::Entry && line.Cells[declared].Role == TFormRole::Entry)
            book->SetNumberRC(line.Row, view.SheetColumnOf({line.Number, declared}),
                              book->NumberRC(line.Row, view.SheetColumnOf({line.Number, bookColumn})));
}

// --- the filing file -------------------------------------------------------------------------------

std::int32_t TFgnFormReport::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind)
{
    // Returns 1 when there is no block or node and 0 once the elements are written. The methods
    // called below rely on this test and use the block without another one.
    if (!FormData(data) || !node)
        return 1;
    WriteHead(data, node);
    const QStringList& vouchers = Form().Vouchers;
    // Only the single entry "none" leaves HEAD_AFFIX out. An empty list still writes it, with an
    // empty voucher code.
    if (vouchers != QStringList{QStringLiteral("none")}) {
        // With the vouchers A1 and B1, kind 1 takes B1 and other kinds take A1. A form with a
        // single voucher uses it for every kind.
        const QString voucher = vouchers.value(kind == 1 && vouchers.size() > 1 ? 1 : 0);
        WriteFilingHeadAffix(node, voucher.isEmpty() ? QString() : VoucherCode(VoucherKindOf(voucher)));
    }
    WriteBodies(data, QvXml::AddChild(node, "BODY"), kind);
    QvXml::AddChild(node, "BODY_AFFIX");
    return 0;
}

void TFgnFormReport::WriteHead(TQvReportData* data, _xmlNode* node)
{
    const TDeclareRec* decl = data->Declare;
    const bool annual = Form().Head == u"annual";
    // The period: the declaration's, or the form's own (a quarter's).
    const bool ownPeriod = !annual && Form().NamedValue(QStringLiteral("start")) && Form().NamedValue(QStringLiteral("end"));
    // Without a declaration the dates are 0, which FilingDateText turns into empty elements.
    const double start = ownPeriod ? Named(data, QStringLiteral("start")) : decl ? decl->SB : 0.0;
    const double end = ownPeriod ? Named(data, QStringLiteral("end")) : decl ? decl->SE : 0.0;
    WriteFilingHead(EINFOOf(FindInfoReportData(data)), node, annual, start, end);
}

void WriteFilingHeadAffix(_xmlNode* node, const QString& voucherCode)
{
    xmlNode* affix = QvXml::AddChild(node, "HEAD_AFFIX");
    QvXml::AddTextChild(affix, "SBFS_DM", QStringLiteral("35"));
    QvXml::AddTextChild(affix, "ZSXM_DM", QStringLiteral("05"));
    QvXml::AddTextChild(affix, "PZZL_DM", voucherCode);
}

void WriteFilingHead(const TRepEINFOData* info, _xmlNode* node, bool annual, double start, double end)
{
    // The texts are matched to the element names by position alone, so their order here must
    // follow AnnualHeadElements or ScheduleHeadElements.
    QStringList texts;
    if (info) {
        // The id whole, as every file name of the package carries it: the forms' time had ids of
        // 15 characters; today's are longer, and a cut one belongs to nobody.
        texts << info->TaxpayerId << FilingDateText(start) << FilingDateText(end)
              << QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // The empty strings around the finance chief hold the places of elements that are left
        // blank; dropping the first would move the name into the wrong element.
        if (annual)
            texts << info->CollectionCode << info->EnterpriseName << RegionClassText(info->AreaCode) << info->PostCode
                  << info->Phone << info->Address << FilingDateText(info->OpeningDate)
                  << info->EconomicType + u'-' + GetEconomicCodeName(info->EconomicType)
                  << info->TradeCode + u'-' + GetTradeCodeName(info->TradeCode) << QString::number(info->ProfitYear)
                  << info->BankAccount << QString() << info->FinanceChief << QString();
    }
    const QStringList& names = annual ? AnnualHeadElements() : ScheduleHeadElements();
    xmlNode* head = QvXml::AddChild(node, "HEAD");
    // All elements are written even when texts are missing: an index past the end gives an empty
    // text, so a return without the enterprise page still has a complete HEAD.
    for (int i = 0; i < names.size(); ++i)
        Leaf(head, names[i], texts.value(i));
}

// Resolves one leaf by its source: the line's own element name, a fixed text, the filed amount, or
// otherwise the leaf's column. A cell that does not exist on the line gives an empty text, so the
// element stays in the file.
QString TFgnFormReport::LeafText(TQvReportData* data, const TFormBodyLeaf& leaf, int line, int kind) const
{
    const TFgnFormData* block = FormData(data);
    if (leaf.Source == u"label")
        return Form().Line(line) ? Form().Line(line)->Xml : QString();
    if (leaf.Source == u"fixed")
        return leaf.Fixed;
    // The filed amount is the provisional figure for kind 1 and the declared one for other kinds.
    const int column = leaf.Source == u"filed" ? Form().AmountColumn(kind == 1 ? ProvisionalIndex : DeclaredIndex) : leaf.Column;
    const TFormCellRef ref{line, column};
    const TFormCell* cell = Form().Cell(ref);
    if (!cell || cell->Role == TFormRole::None)
        return QString();
    if (Form().Columns[column].Text)
        return TrailingTrimmed(FormCellText(block->Values, ref));
    return FilingNumberText(FormCellValue(Form(), block->Values, ref).AsDouble(), FiledDigits(Form(), ref));
}

void TFgnFormReport::WriteBodies(TQvReportData* data, _xmlNode* body, std::int32_t kind)
{
    const TFormDescription& form = Form();
    const TFgnFormData* block = FormData(data);
    const int filed = form.AmountColumn(kind == 1 ? ProvisionalIndex : DeclaredIndex);
    // Book, filed and remark column, in that order; the flat shape below addresses them by
    // position.
    const QList<int> amountColumns{form.AmountColumn(BookIndex), filed, form.AmountColumn(RemarkIndex)};
    // The leaf is built with an empty source, so LeafText falls through to the given column and
    // applies the usual trimming and decimals.
    const auto cellText = [&](int line, int column) {
        return LeafText(data, {QString(), QString(), column, QString()}, line, kind);
    };
    // For kind 1 a leaf goes by its audit name where it has one, and otherwise keeps the normal
    // name.
    const auto leaves = [&](xmlNode* parent, const TFormBody& part, int line) {
        for (const TFormBodyLeaf& leaf : part.Leaves)
            Leaf(parent, kind == 1 && !leaf.AuditName.isEmpty() ? leaf.AuditName : leaf.Name, LeafText(data, leaf, line, kind));
    };
    for (const TFormBody& part : form.Bodies) {
        xmlNode* element = Child(body, part.Element);
        // A body that names no lines takes every line of the form that has an element name, in the
        // form's order.
        QList<int> lines = part.Lines;
        if (lines.isEmpty())
            for (const TFormLine& line : form.Lines)
                if (!line.Xml.isEmpty())
                    lines.append(line.Number);
        switch (part.Shape) {
        // Three passes keep the groups together: all book amounts, then all filed amounts, then
        // all remarks. A line named X gives X_ZZ, X and X_BZ. Only the book pass skips lines
        // without such a cell; the other two write an empty element.
        case TFormBody::TShape::Flat:
            for (const int line : lines)
                if (const TFormCell* book = form.Cell({line, amountColumns[0]}); book && book->Role != TFormRole::None)
                    Leaf(element, form.Line(line)->Xml + QStringLiteral("_ZZ"), cellText(line, amountColumns[0]));
            for (const int line : lines)
                Leaf(element, form.Line(line)->Xml, cellText(line, filed));
            for (const int line : lines)
                Leaf(element, form.Line(line)->Xml + QStringLiteral("_BZ"), cellText(line, amountColumns[2]));
            break;
        case TFormBody::TShape::Columns: {
            // Book, filed and remark of each set of columns (the form's amounts without sets).
            const QList<TFormColumnSet> sets =
                part.Sets.isEmpty() ? QList<TFormColumnSet>{{QString(), form.AmountColumns}} : part.Sets;
            // Each set yields three items, so two sets give a COUNT of 6; it has to agree with the
            // inner loop.
            QvXml::SetAttribute(element, "COUNT", QString::number(3 * sets.size()));
            for (const TFormColumnSet& set : sets)
                for (int k = 0; k < 3; ++k) {
                    // A set lists book, declared, provisional and remark columns as 0 to 3. The
                    // passes k = 0, 1, 2 read entries 0, 1 and 3, and for kind 1 the middle pass
                    // reads entry 2 in place of 1.
                    const int column = set.Columns[k == 1 && kind == 1 ? 2 : k == 2 ? 3 : k];
                    xmlNode* item = QvXml::AddChild(element, "ITEM");
                    QvXml::AddTextChild(item, "SB_LM",
                                        set.Label + QString::fromUtf16(k == 1 && kind == 1 ? AuditResultLabel : ColumnLabels[k]));
                    for (const int line : lines)
                        Leaf(item, form.Line(line)->Xml, cellText(line, column));
                    for (const TFormBodyLeaf& leaf : part.Leaves)
                        Leaf(item, leaf.Name, leaf.Fixed);
                }
            break;
        }
        // One ITEM for each line, so COUNT is the number of lines, 0 included.
        case TFormBody::TShape::Items:
            QvXml::SetAttribute(element, "COUNT", QString::number(lines.size()));
            for (const int line : lines)
                leaves(QvXml::AddChild(element, "ITEM"), part, line);
            break;
        // A single record: the leaves go straight into the body element, without an ITEM or a
        // COUNT, and are read from the first line.
        case TFormBody::TShape::Item:
            leaves(element, part, lines.value(0));
            break;
        case TFormBody::TShape::List: {
            // The rows come from the instance's own list and not from the lines of the form. An
            // instance without that list writes the element with a COUNT of 0.
            const QList<TFormListLine>& rows = block->Values.Lists.value(part.List);
            QvXml::SetAttribute(element, "COUNT", QString::number(rows.size()));
            for (const TFormListLine& row : rows) {
                xmlNode* item = QvXml::AddChild(element, "ITEM");
                for (const TFormBodyLeaf& leaf : part.Leaves) {
                    // The test for a negative column comes first because indexing Columns with it
                    // would be invalid. Such a leaf is then written as a figure.
                    const bool text = leaf.Column >= 0 && form.Columns[leaf.Column].Text;
                    Leaf(item, leaf.Name,
                         text ? TrailingTrimmed(row.Texts.value(leaf.Column))
                              : FilingNumberText(row.Values.value(leaf.Column).AsDouble(), form.Columns.value(leaf.Column).XmlDigits));
                }
            }
            break;
        }
        }
    }
}

// --- the annual main forms ----------------------------------------------------------------------

void TAnnualFormReport::AllocData(TQvReportData* data)
{
    // The block must exist before the period and the rates can be stored. Nothing is computed
    // here; figures that depend on the rates follow with the next Recalculate.
    TFgnFormReport::AllocData(data);
    if (FormData(data)) {
        StorePeriod(data);
        StorePageRates(data);
    }
}

void TAnnualFormReport::AssignData(TQvReportData* source, TQvReportData* dest)
{
    // Sets the period and rates of `dest` again from its own return; the other figures in its
    // block are not touched.
    if (FormData(dest)) {
        StorePeriod(dest);
        StorePageRates(dest);
    }
}

void TAnnualFormReport::ShowReport(TQvReportData* data)
{
    // The general part runs first, including the offer of default amounts; the commands are added
    // to the toolbar afterwards.
    TFgnFormReport::ShowReport(data);
    AddToolbarCommands(data, {CmdTaxpayerRegistration, 0, CmdRateSettings, 0});
}

}  // namespace Fgn2004
