/*
 * Reads, writes and formats the cells of the sheet, and keeps the active cell, the zoom and the
 * batching of changes. A typed entry goes through PutEntry, which tells formulas from texts and
 * typed values, and ends in PutCell, where the formula engine is told, dependants are recomputed
 * and the change is announced. Cells, engine, palette and print set-up live in the content object
 * `d`; active cell, selection, zoom, edit state and last error live in the book itself, so
 * TakeContents can swap `d` alone. Between BeginUpdate and EndUpdate, recomputing and
 * ContentsChanged wait, and formula results may be out of date.
 */
#include "F1Book.h"

#include "BookContent.h"
#include "FormulaEval.h"
#include "FormulaParser.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "RefShift.h"
#include "SheetNumber.h"
#include "SheetTemplate.h"
#include "XlsxWriter.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A date as typed: "2008-12-31" or "2008/12/31".
std::optional<double> ParseTypedDate(const QString& text)
{
    // Anchored at both ends, so a date inside a longer text does not count. Month and day may have
    // one digit: "2008-1-5" is read like "2008-01-05".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks digits only; the calendar is checked here. "2008-02-30" matches but is no
    // date, so TypedValue goes on and the entry ends up as a text.
    if (!date.isValid())
        return std::nullopt;
    return DateToSerial(date);
}

// What an entry that is neither a formula nor marked as a text reads as: a number, a date, a
// logical or an error value, typed in ASCII or in full-width forms; nullopt for a text. A number
// reads by `numberFormat`, the format of the cell the user typed it into (ParseTypedNumber), or
// as it is written when there is none.
std::optional<TSheetValue> TypedValue(const QString& entry, const QString& numberFormat = QString())
{
    // Folding and trimming serve the recognition alone. The caller still has the original entry
    // and stores that when nothing here matches.
    const QString typed = FoldFullWidthForms(entry).trimmed();
    // The number is tried first, so an entry that the cell's format can read as a number never
    // reaches the date pattern.
    if (const auto number = ParseTypedNumber(typed, numberFormat))
        return TSheetValue::Number(*number);
    if (const auto date = ParseTypedDate(typed))
        return TSheetValue::Number(*date);
    if (typed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        typed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return TSheetValue::Logical(typed.toUpper() == QLatin1String("TRUE"));
    if (const auto error = ParseSheetError(typed))
        return TSheetValue::Error(*error);
    return std::nullopt;
}

// Looks at the first character as it stands, without trimming: " =A1" is no formula entry, and
// neither is a lone "=". A full-width equals sign counts.
bool IsFormulaEntry(const QString& entry)
{
    return entry.size() > 1 && FoldFullWidthForm(entry[0]) == u'=';
}

} // namespace

// The selection starts as the single cell A1, in step with the initial m_activeRow and m_activeCol
// of 1.
TF1Book::TF1Book(QObject* parent) : QObject(parent), d(std::make_unique<TBookContent>())
{
    d->Palette = DefaultPalette();
    m_selection.push_back({1, 1, 1, 1});
}

// Defined here because destroying the unique_ptr needs the complete TBookContent, which the header
// only declares.
TF1Book::~TF1Book() = default;

// --- internal helpers ------------------------------------------------------------------------

void TF1Book::Changed()
{
    // The flag is set at once even inside an update; only the signal waits for EndUpdate.
    d->Modified = true;
    if (m_updateDepth > 0)
        m_pendingChange = true;
    else
        emit ContentsChanged();
}

void TF1Book::SelectionChanged()
{
    emit OnSelChange();
}

// Grows only; a write inside the present size changes nothing. The caller checks the position
// first.
void TF1Book::GrowTo(int row, int col)
{
    d->MaxRow = std::max(d->MaxRow, row);
    d->MaxCol = std::max(d->MaxCol, col);
}

void TF1Book::RecalcChanged(const std::vector<TCellPos>& cells)
{
    // The list of cells is dropped here, not queued: EndUpdate recomputes all formulas instead.
    if (m_updateDepth > 0) {
        m_pendingRecalc = true;
        return;
    }
    d->Engine.Recalculate(cells);
    emit OnEndRecalc();
}

// With a formula, `value` is ignored, since the result comes from the engine. Without one, any
// formula the cell held is replaced by the value.
void TF1Book::PutCell(int row, int col, TSheetValue value, std::unique_ptr<TFormula> formula)
{
    // A position off the sheet is dropped without an error. SetFormulaRC therefore checks it
    // beforehand to be able to report it.
    if (!IsValidCell(row, col))
        return;
    GrowTo(row, col);
    const TCellPos pos{row, col};
    TCell& cell = d->Cells.Touch(row, col);
    // The engine must forget the old formula while it still exists; the move below destroys it.
    if (cell.Formula)
        d->Engine.RemoveFormula(pos, *cell.Formula);
    cell.Formula = std::move(formula);
    if (cell.Formula) {
        d->Engine.AddFormula(pos, *cell.Formula);
        // Empty until the engine computes it. Inside an update the cell reads as empty up to the
        // outermost EndUpdate.
        cell.Value = TSheetValue();
    } else {
        // Rounds plain numbers only; the engine has its own setting for formula results. With a
        // format showing two decimals, 2.128 is stored as 2.13, and the further digits are gone
        // for good. A format that gives no number of decimals leaves the value alone.
        if (d->PrecisionAsDisplayed && value.IsNumber())
            if (const auto decimals = DisplayedDecimals(value.AsNumber(), d->Cells.Style(row, col).NumberFormat))
                value = TSheetValue::Number(RoundHalfAway(value.AsNumber(), *decimals));
        cell.Value = std::move(value);
    }
    // May drop the cell just written, so `cell` must not be used after this call.
    d->Cells.RemoveIfEmpty(row, col);
    // Recompute before announcing, so that whoever repaints on ContentsChanged finds the new
    // results.
    RecalcChanged({pos});
    Changed();
}

TF1RangeRef TF1Book::ClampedRange(int row1, int col1, int row2, int col2) const
{
    TF1RangeRef r{row1, col1, row2, col2};
    // Both ends at 0 or below mean whole columns: rows 0 to 0 with columns 2 to 3 become rows 1 to
    // SheetMaxRows of those columns. This must come before the clamping, which would turn 0 to 0
    // into row 1 alone. With just one end below 1, that end is clamped: rows 0 to 5 become 1 to 5.
    if (r.StartRow <= 0 && r.EndRow <= 0) {
        r.StartRow = 1;
        r.EndRow = SheetMaxRows;
    }
    if (r.StartCol <= 0 && r.EndCol <= 0) {
        r.StartCol = 1;
        r.EndCol = SheetMaxCols;
    }
    r = r.Normalized();
    r.StartRow = std::clamp(r.StartRow, 1, SheetMaxRows);
    r.EndRow = std::clamp(r.EndRow, 1, SheetMaxRows);
    r.StartCol = std::clamp(r.StartCol, 1, SheetMaxCols);
    r.EndCol = std::clamp(r.EndCol, 1, SheetMaxCols);
    return r;
}

// --- cells -------------------------------------------------------------------------------------

TSheetValue TF1Book::ValueRC(int row, int col) const
{
    // Find does not create the cell, so reading a position never written leaves the sheet as it
    // is. Such a position reads as empty.
    const TCell* cell = d->Cells.Find(row, col);
    return cell ? cell->Value : TSheetValue();
}

double TF1Book::NumberRC(int row, int col) const
{
    return ValueRC(row, col).NumberOrZero();
}

void TF1Book::SetNumberRC(int row, int col, double value)
{
    PutCell(row, col, NumberResult(value), nullptr);
}

QString TF1Book::TextRC(int row, int col) const
{
    const TSheetValue v = ValueRC(row, col);
    switch (v.GetKind()) {
    case TSheetValue::Kind::Number:
        return FormatNumber(v.AsNumber(), CellStyle(row, col).NumberFormat);
    case TSheetValue::Kind::Text:
        return v.AsText();
    case TSheetValue::Kind::Logical:
        return v.AsLogical() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TSheetValue::Kind::Error:
        return SheetErrorText(v.AsError());
    case TSheetValue::Kind::Empty:
        break;
    }
    return QString();
}

void TF1Book::SetTextRC(int row, int col, const QString& text)
{
    PutCell(row, col, text.isEmpty() ? TSheetValue() : TSheetValue::Text(text), nullptr);
}

QString TF1Book::EntryRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    if (!cell)
        return QString();
    // Comes before the value, which for a formula cell is only its result.
    if (cell->Formula)
        return u'=' + cell->Formula->Text();
    if (cell->Value.IsNumber()) {
        // Written in the one form ParseTypedDate reads back, whatever date format the cell shows.
        if (IsDateFormat(d->Cells.Style(row, col).NumberFormat))
            return SerialToDate(cell->Value.AsNumber()).toString(QStringLiteral("yyyy-MM-dd"));
        // Every digit of the number, so that the text edited and taken back unchanged is the same
        // number again; in per cent where the cell shows it so, as typing reads it ("24%").
        if (IsPercentFormat(d->Cells.Style(row, col).NumberFormat))
            return ExactPercentText(cell->Value.AsNumber());
        return ExactNumberText(cell->Value.AsNumber());
    }
    const QString text = TextRC(row, col);
    // A text that would read as something else when typed keeps its leading apostrophe.
    if (cell->Value.IsText() && (IsFormulaEntry(text) || text.startsWith(u'\'') || TypedValue(text)))
        return u'\'' + text;
    return text;
}

bool TF1Book::SetEntryRC(int row, int col, const QString& entry)
{
    return PutEntry(row, col, entry, QString());
}

// The order of the tests decides what an entry becomes: formula, apostrophe text, blank, typed
// value, plain text. False comes only from a refused formula, with LastError set.
bool TF1Book::PutEntry(int row, int col, const QString& entry, const QString& typedFormat)
{
    if (IsFormulaEntry(entry))
        return SetFormulaRC(row, col, entry);
    // Only the first apostrophe goes, and the rest is not interpreted: "'15" is the text "15". An
    // apostrophe alone empties the cell, as SetTextRC does for an empty text.
    if (entry.startsWith(u'\'')) {
        SetTextRC(row, col, entry.mid(1));
        return true;
    }
    // An entry of spaces alone empties the cell, while SetTextRC would store the spaces. Other
    // texts keep their surrounding spaces and full-width characters.
    if (entry.trimmed().isEmpty())
        PutCell(row, col, TSheetValue(), nullptr);
    else if (const auto value = TypedValue(entry, typedFormat))
        PutCell(row, col, *value, nullptr);
    else
        PutCell(row, col, TSheetValue::Text(entry), nullptr);
    return true;
}

std::optional<double> TF1Book::TypedNumber(int row, int col, const QString& entry) const
{
    const QString& format = CellStyle(row, col).NumberFormat;
    std::optional<TSheetValue> value;
    // Follows the tests of PutEntry without writing, so a change there must be repeated here. An
    // apostrophe leaves `value` unset: "'15" is a text and gives no number.
    if (IsFormulaEntry(entry))
        value = FormulaValue(entry);
    else if (!entry.startsWith(u'\''))
        value = TypedValue(entry, format);
    if (!value || !value->IsNumber())
        return std::nullopt;
    // Shown to its decimals, a number is held as shown (PutCell, and the engine for a formula).
    if (d->PrecisionAsDisplayed)
        if (const auto decimals = DisplayedDecimals(value->AsNumber(), format))
            return RoundHalfAway(value->AsNumber(), *decimals);
    return value->AsNumber();
}

QString TF1Book::FormulaRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    return cell && cell->Formula ? cell->Formula->Text() : QString();
}

bool TF1Book::SetFormulaRC(int row, int col, const QString& formula)
{
    // Checked before PutCell, which would ignore the position silently and let this method answer
    // true.
    if (!IsValidCell(row, col)) {
        m_lastError = tr("单元格位置无效：第 %1 行第 %2 列").arg(row).arg(col);
        return false;
    }
    if (formula.trimmed().isEmpty() || formula.trimmed() == QLatin1String("=")) {
        PutCell(row, col, TSheetValue(), nullptr);
        return true;
    }
    TParseResult parsed = ParseFormula(formula);
    // Parsing comes before any write, so a faulty formula leaves the cell's former content in
    // place.
    if (!parsed.Formula) {
        m_lastError = tr("公式“%1”有误：%2").arg(formula, parsed.Error);
        return false;
    }
    PutCell(row, col, TSheetValue(), std::move(parsed.Formula));
    return true;
}

std::optional<TSheetValue> TF1Book::FormulaValue(const QString& formula) const
{
    const TParseResult parsed = ParseFormula(formula);
    if (!parsed.Formula)
        return std::nullopt;
    // Reads the values the cells hold now. Inside an update these may date from before the latest
    // changes.
    return TEvaluator(d->Cells).Evaluate(*parsed.Formula);
}

QString TF1Book::UnknownFunction(const QString& formula) const
{
    const TParseResult parsed = ParseFormula(formula);
    return parsed.Formula ? parsed.Formula->UnknownFunction() : QString();
}

QString TF1Book::FormulaLocalRC(int row, int col) const
{
    return FormulaRC(row, col);
}

bool TF1Book::SetFormulaLocalRC(int row, int col, const QString& formula)
{
    return SetFormulaRC(row, col, formula);
}

int TF1Book::TypeRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    if (!cell)
        return F1TypeEmpty;
    int type = F1TypeEmpty;
    switch (cell->Value.GetKind()) {
    case TSheetValue::Kind::Empty: type = F1TypeEmpty; break;
    case TSheetValue::Kind::Number: type = F1TypeNumber; break;
    case TSheetValue::Kind::Text: type = F1TypeText; break;
    case TSheetValue::Kind::Logical: type = F1TypeLogical; break;
    case TSheetValue::Kind::Error: type = F1TypeError; break;
    }
    // A formula with a text result gives -2. One whose value is empty gives 0, as an empty cell
    // does, which is also the case for a new formula inside an update; FormulaRC tells the two
    // apart.
    return cell->Formula ? -type : type;
}

QString TF1Book::DisplayTextRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    if (!cell)
        return QString();
    // Tested before the zeros, so a formula whose result is 0 still shows its text when both
    // settings apply.
    if (ShowFormulas() && cell->Formula)
        return u'=' + cell->Formula->Text();
    // Compares the stored value, not the shown text: 0.001 in a format without decimals is not
    // hidden here. Formula results of 0 are hidden like typed ones.
    if (!ShowZeroValues() && cell->Value.IsNumber() && cell->Value.AsNumber() == 0)
        return QString();
    return TextRC(row, col);
}

QString TF1Book::FormatRCNr(int row, int col, bool absolute) const
{
    return CellName(row, col, absolute);
}

// --- the active cell ---------------------------------------------------------------------------

int TF1Book::Row() const { return m_activeRow; }
int TF1Book::Col() const { return m_activeCol; }
// Goes through SetActiveCell, so it also reduces the selection to the one cell.
void TF1Book::SetRow(int row) { SetActiveCell(row, m_activeCol); }
void TF1Book::SetCol(int col) { SetActiveCell(m_activeRow, col); }

void TF1Book::SetActiveCell(int row, int col)
{
    if (!IsValidCell(row, col))
        return;
    // Must be worked out before the members are overwritten. The selection counts too: with B2
    // active in a selected B2:D5, setting B2 again reduces the selection and has to be signalled.
    const bool moved = row != m_activeRow || col != m_activeCol ||
                       m_selection != std::vector<TF1RangeRef>{{row, col, row, col}};
    m_activeRow = row;
    m_activeCol = col;
    m_selection = {{row, col, row, col}};
    if (moved)
        SelectionChanged();
}

void TF1Book::GetActiveCell(int& row, int& col) const
{
    row = m_activeRow;
    col = m_activeCol;
}

QString TF1Book::Text() const { return TextRC(m_activeRow, m_activeCol); }
void TF1Book::SetText(const QString& text) { SetTextRC(m_activeRow, m_activeCol, text); }
double TF1Book::Number() const { return NumberRC(m_activeRow, m_activeCol); }
void TF1Book::SetNumber(double value) { SetNumberRC(m_activeRow, m_activeCol, value); }

// --- book state --------------------------------------------------------------------------------

bool TF1Book::Modified() const { return d->Modified; }
void TF1Book::SetModified(bool modified) { d->Modified = modified; }
QString TF1Book::Title() const { return d->Title; }

void TF1Book::SetTitle(const QString& title)
{
    // Setting the same title again must not mark the book as modified.
    if (title == d->Title)
        return;
    d->Title = title;
    Changed();
}

QString TF1Book::PrintArea() const { return d->PrintArea; }

void TF1Book::SetPrintArea(const QString& area)
{
    if (area == d->PrintArea)
        return;
    d->PrintArea = area;
    Changed();
}

TF1RangeRef TF1Book::PrintRange() const
{
    // An area that does not parse as a range is treated like none. The sheet's size is then read
    // at each call, so the result grows with the sheet.
    if (const auto range = ParseRangeName(d->PrintArea))
        return *range;
    return {1, 1, d->MaxRow, d->MaxCol};
}

TF1PageSetup TF1Book::GetPageSetup() const { return d->PageSetup; }

void TF1Book::SetPageSetup(const TF1PageSetup& setup)
{
    if (setup == d->PageSetup)
        return;
    d->PageSetup = setup;
    Changed();
}

int TF1Book::ViewScale() const { return m_viewScale; }

void TF1Book::SetViewScale(int percent)
{
    // Clamped before comparing: 500 asked at a zoom of 400 is no change and sends no signal.
    percent = std::clamp(percent, 10, 400);
    if (percent == m_viewScale)
        return;
    m_viewScale = percent;
    emit ViewChanged();
}

bool TF1Book::PrecisionAsDisplayed() const { return d->PrecisionAsDisplayed; }

void TF1Book::SetPrecisionAsDisplayed(bool on)
{
    if (on == d->PrecisionAsDisplayed)
        return;
    d->PrecisionAsDisplayed = on;
    // The engine keeps its own copy of the setting, which must be in place before Recalc. Digits
    // that PutCell has already rounded away do not come back when the setting is turned off.
    d->Engine.SetPrecisionAsDisplayed(on);
    Recalc();
    emit ViewChanged();
}

void TF1Book::BeginUpdate()
{
    // Counts the nesting; each call needs its own EndUpdate, on early returns as well, or
    // recomputing and ContentsChanged stay held back.
    ++m_updateDepth;
}

void TF1Book::EndUpdate()
{
    // A surplus call at depth 0 is ignored, and the count never goes negative. From depth 2 it
    // drops to 1 and returns; only the step from 1 to 0 goes on.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // The flag is cleared before the signals go out, so a slot that changes the book again starts
    // afresh. Results are computed before ContentsChanged is sent.
    if (std::exchange(m_pendingRecalc, false)) {
        d->Engine.RecalculateAll();
        emit OnEndRecalc();
    }
    if (std::exchange(m_pendingChange, false))
        emit ContentsChanged();
}

void TF1Book::Recalc()
{
    if (m_updateDepth > 0) {
        m_pendingRecalc = true;
        return;
    }
    d->Engine.RecalculateAll();
    emit OnEndRecalc();
    // Sent directly and not through Changed, so that recomputing does not mark the book as
    // modified.
    emit ContentsChanged();
}

// --- files -------------------------------------------------------------------------------------

bool TF1Book::ReadEx(const QString& fileName)
{
    QString error;
    if (!LoadTemplateFile(fileName, *this, &error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

bool TF1Book::WriteEx(const QString& fileName, int fileType)
{
    Q_UNUSED(fileType);
    QString error;
    if (!WriteXlsx(*this, fileName, &error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

// Not cleared by a later success; it is meaningful only right after a call that answered false.
QString TF1Book::LastError() const { return m_lastError; }

void TF1Book::TakeContents(TF1Book& other)
{
    // The pending edit belongs to a cell of the old contents, so it is dropped before they go.
    CancelEdit();
    // The setting is stored in the contents but counts as a view setting of this book, so it is
    // carried across the swap.
    const bool precisionAsDisplayed = d->PrecisionAsDisplayed;
    d.swap(other.d);
    d->PrecisionAsDisplayed = precisionAsDisplayed;
    // Destroys this book's old contents, which the swap had handed to `other`, and leaves that
    // book empty but usable, with a palette as after construction.
    other.d = std::make_unique<TBookContent>();
    other.d->Palette = DefaultPalette();
    // The engine came along with the contents and may hold the other book's setting, so it is told
    // before anything is computed.
    d->Engine.SetPrecisionAsDisplayed(d->PrecisionAsDisplayed);
    d->Engine.Rebuild();
    d->Engine.RecalculateAll();
    d->Modified = false;
    // The active cell stays where it was if the new sheet reaches that far: row 40 becomes row 22
    // on a sheet of 22 rows. The selection is reduced to it.
    m_activeRow = std::min(m_activeRow, d->MaxRow);
    m_activeCol = std::min(m_activeCol, d->MaxCol);
    m_selection = {{m_activeRow, m_activeCol, m_activeRow, m_activeCol}};
    // These signals go out even inside an update. Changed is avoided because it would set Modified
    // again.
    emit OnEndRecalc();
    emit ContentsChanged();
    emit ViewChanged();
}
