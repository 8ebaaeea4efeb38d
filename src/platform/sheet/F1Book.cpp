#include "F1Book.h"

#include "BookContent.h"
#include "FormulaParser.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "RefShift.h"
#include "SheetTemplate.h"
#include "XlsxWriter.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool ValidCell(int row, int col)
{
    return row >= 1 && row <= SheetMaxRows && col >= 1 && col <= SheetMaxCols;
}

const TCellStyle& DefaultStyle()
{
    static const TCellStyle style;
    return style;
}

// A number as typed: "1234.5", "-3", "1,234.50", "12%", "1E3".
std::optional<double> ParseTypedNumber(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d*)(\\.\\d*)?([eE][+-]?\\d+)?%?$"));
    if (!pattern.match(text).hasMatch() || !text.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    QString plain = text;
    plain.remove(u',');
    const bool percent = plain.endsWith(u'%');
    if (percent)
        plain.chop(1);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return percent ? v / 100 : v;
}

// A date as typed: "2008-12-31" or "2008/12/31".
std::optional<double> ParseTypedDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return DateToSerial(date);
}

} // namespace

TF1Book::TF1Book(QObject* parent) : QObject(parent), d(std::make_unique<TBookContent>())
{
    d->Palette = DefaultPalette();
    m_selection.push_back({1, 1, 1, 1});
}

TF1Book::~TF1Book() = default;

// --- internal helpers ------------------------------------------------------------------------

void TF1Book::Changed()
{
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

void TF1Book::GrowTo(int row, int col)
{
    d->MaxRow = std::max(d->MaxRow, row);
    d->MaxCol = std::max(d->MaxCol, col);
}

void TF1Book::RecalcChanged(std::vector<std::uint64_t> keys)
{
    if (m_updateDepth > 0) {
        m_pendingRecalc = true;
        return;
    }
    d->Engine.Recalculate(keys);
    emit OnEndRecalc();
}

void TF1Book::PutCell(int row, int col, TSheetValue value, std::unique_ptr<TFormula> formula)
{
    if (!ValidCell(row, col))
        return;
    GrowTo(row, col);
    const std::uint64_t key = TCellPos{row, col}.Key();
    TCell& cell = d->Cells.Touch(row, col);
    if (cell.Formula)
        d->Engine.RemoveFormula(key, *cell.Formula);
    cell.Formula = std::move(formula);
    if (cell.Formula) {
        d->Engine.AddFormula(key, *cell.Formula);
        cell.Value = TSheetValue();
    } else {
        if (d->PrecisionAsDisplayed && value.IsNumber())
            if (const auto decimals = DisplayedDecimals(value.AsNumber(), cell.Style.NumberFormat))
                value = TSheetValue::Number(RoundHalfAway(value.AsNumber(), *decimals));
        cell.Value = std::move(value);
    }
    d->Cells.RemoveIfBlank(key);
    RecalcChanged({key});
    Changed();
}

TF1RangeRef TF1Book::ClampedRange(int row1, int col1, int row2, int col2) const
{
    TF1RangeRef r{row1, col1, row2, col2};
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
    const TCell* cell = d->Cells.Find(row, col);
    return cell ? cell->Value : TSheetValue();
}

double TF1Book::NumberRC(int row, int col) const
{
    return ValueRC(row, col).NumberOrZero();
}

void TF1Book::SetNumberRC(int row, int col, double value)
{
    PutCell(row, col, TSheetValue::Number(value), nullptr);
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
    if (cell->Formula)
        return u'=' + cell->Formula->Text();
    if (cell->Value.IsNumber()) {
        if (IsDateFormat(cell->Style.NumberFormat))
            return SerialToDate(cell->Value.AsNumber()).toString(QStringLiteral("yyyy-MM-dd"));
        return GeneralNumberText(cell->Value.AsNumber());
    }
    const QString text = TextRC(row, col);
    // A text that would read as something else when typed keeps its leading apostrophe.
    if (cell->Value.IsText()) {
        const QString typed = text.trimmed();
        if (text.startsWith(u'=') || text.startsWith(u'\'') || ParseTypedNumber(typed) || ParseTypedDate(typed) ||
            ParseSheetError(typed) || typed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            typed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return u'\'' + text;
    }
    return text;
}

bool TF1Book::SetEntryRC(int row, int col, const QString& entry)
{
    if (entry.startsWith(u'=') && entry.size() > 1)
        return SetFormulaRC(row, col, entry);
    if (entry.startsWith(u'\'')) {
        SetTextRC(row, col, entry.mid(1));
        return true;
    }
    const QString typed = entry.trimmed();
    if (typed.isEmpty())
        PutCell(row, col, TSheetValue(), nullptr);
    else if (const auto number = ParseTypedNumber(typed))
        PutCell(row, col, TSheetValue::Number(*number), nullptr);
    else if (const auto date = ParseTypedDate(typed))
        PutCell(row, col, TSheetValue::Number(*date), nullptr);
    else if (typed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
             typed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        PutCell(row, col, TSheetValue::Logical(typed.toUpper() == QLatin1String("TRUE")), nullptr);
    else if (const auto error = ParseSheetError(typed))
        PutCell(row, col, TSheetValue::Error(*error), nullptr);
    else
        PutCell(row, col, TSheetValue::Text(entry), nullptr);
    return true;
}

QString TF1Book::FormulaRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    return cell && cell->Formula ? cell->Formula->Text() : QString();
}

bool TF1Book::SetFormulaRC(int row, int col, const QString& formula)
{
    if (!ValidCell(row, col)) {
        m_lastError = tr("单元格位置无效：第 %1 行第 %2 列").arg(row).arg(col);
        return false;
    }
    if (formula.trimmed().isEmpty() || formula.trimmed() == QLatin1String("=")) {
        PutCell(row, col, TSheetValue(), nullptr);
        return true;
    }
    TParseResult parsed = ParseFormula(formula);
    if (!parsed.Formula) {
        m_lastError = tr("公式“%1”有误：%2").arg(formula, parsed.Error);
        return false;
    }
    PutCell(row, col, TSheetValue(), std::move(parsed.Formula));
    return true;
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
    return cell->Formula ? -type : type;
}

QString TF1Book::DisplayTextRC(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    if (!cell)
        return QString();
    if (ShowFormulas() && cell->Formula)
        return u'=' + cell->Formula->Text();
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
void TF1Book::SetRow(int row) { SetActiveCell(row, m_activeCol); }
void TF1Book::SetCol(int col) { SetActiveCell(m_activeRow, col); }

void TF1Book::SetActiveCell(int row, int col)
{
    if (!ValidCell(row, col))
        return;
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

// --- sheet size, rows and columns -------------------------------------------------------------

int TF1Book::MaxRow() const { return d->MaxRow; }
int TF1Book::MaxCol() const { return d->MaxCol; }

void TF1Book::SetMaxRow(int rows)
{
    rows = std::clamp(rows, 1, SheetMaxRows);
    if (rows == d->MaxRow)
        return;
    d->MaxRow = rows;
    Changed();
}

void TF1Book::SetMaxCol(int cols)
{
    cols = std::clamp(cols, 1, SheetMaxCols);
    if (cols == d->MaxCol)
        return;
    d->MaxCol = cols;
    Changed();
}

int TF1Book::RowHeight(int row) const
{
    return d->RowHeights.value(row, d->DefaultRowHeight);
}

void TF1Book::SetRowHeight(int row, int twips)
{
    if (row < 1 || row > SheetMaxRows || twips < 0 || RowHeight(row) == twips)
        return;
    d->RowHeights.insert(row, twips);
    Changed();
}

int TF1Book::ColWidth(int col) const
{
    const int twips = ColWidthTwips(col);
    return ColWidthUnits() == F1ColWidthUnitsTwips ? twips : int(ColumnTwipsToChars(twips) * 256 + 0.5);
}

void TF1Book::SetColWidth(int col, int width)
{
    SetColWidthTwips(col, ColWidthUnits() == F1ColWidthUnitsTwips ? width : ColumnCharsToTwips(width / 256.0));
}

int TF1Book::ColWidthTwips(int col) const
{
    return d->ColWidths.value(col, d->DefaultColWidth);
}

void TF1Book::SetColWidthTwips(int col, int twips)
{
    if (col < 1 || col > SheetMaxCols || twips < 0 || ColWidthTwips(col) == twips)
        return;
    d->ColWidths.insert(col, twips);
    Changed();
}

namespace {

std::optional<TShift> MakeShift(int row1, int col1, int row2, int col2, int shiftType, bool insert)
{
    TShift s;
    s.Insert = insert;
    const int r1 = std::min(row1, row2), r2 = std::max(row1, row2);
    const int c1 = std::min(col1, col2), c2 = std::max(col1, col2);
    switch (shiftType) {
    case F1ShiftRows:
        if (r1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Rows;
        s.At = r1;
        s.Count = r2 - r1 + 1;
        return s;
    case F1ShiftCols:
        if (c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Cols;
        s.At = c1;
        s.Count = c2 - c1 + 1;
        return s;
    case F1ShiftVertical:
        if (r1 < 1 || c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Rows;
        s.At = r1;
        s.Count = r2 - r1 + 1;
        s.BandFirst = c1;
        s.BandLast = c2;
        return s;
    case F1ShiftHorizontal:
        if (r1 < 1 || c1 < 1)
            return std::nullopt;
        s.Axis = TShiftAxis::Cols;
        s.At = c1;
        s.Count = c2 - c1 + 1;
        s.BandFirst = r1;
        s.BandLast = r2;
        return s;
    default:
        return std::nullopt;
    }
}

QHash<int, int> ShiftSizes(const QHash<int, int>& sizes, const TShift& s)
{
    QHash<int, int> result;
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (const auto moved = ShiftCoord(it.key(), s.At, s.Count, s.Insert))
            result.insert(*moved, it.value());
    return result;
}

} // namespace

void TF1Book::CopyNeighbourStyles(const TShift& s)
{
    // Inserted cells take the formats of the cells before them (after them at the sheet's edge),
    // so a table's borders and entry cells continue into the new rows or columns.
    const bool rows = s.Axis == TShiftAxis::Rows;
    const int source = s.At > 1 ? s.At - 1 : s.At + s.Count;
    const int bandLast = std::min(s.BandLast, rows ? SheetMaxCols : SheetMaxRows);
    const TF1RangeRef sourceRange = rows ? TF1RangeRef{source, s.BandFirst, source, bandLast}
                                         : TF1RangeRef{s.BandFirst, source, bandLast, source};
    for (const std::uint64_t key : d->Cells.KeysIn(sourceRange)) {
        const TCellStyle style = d->Cells.Find(key)->Style;
        if (style == TCellStyle())
            continue;
        const TCellPos from = TCellPos::FromKey(key);
        for (int i = 0; i < s.Count; ++i) {
            TCell& cell = rows ? d->Cells.Touch(s.At + i, from.Col) : d->Cells.Touch(from.Row, s.At + i);
            cell.Style = style;
        }
    }
}

void TF1Book::ApplyShift(const TShift& s)
{
    d->Cells.Shift(s);
    std::vector<TF1RangeRef> merges;
    for (const TF1RangeRef& m : d->Merges)
        if (const auto moved = ShiftRange(m, s); moved && !moved->IsSingleCell())
            merges.push_back(*moved);
    d->Merges = std::move(merges);
    const bool whole = s.BandFirst == 1 && s.BandLast == INT_MAX;
    if (whole && s.Axis == TShiftAxis::Rows)
        d->RowHeights = ShiftSizes(d->RowHeights, s);
    if (whole && s.Axis == TShiftAxis::Cols)
        d->ColWidths = ShiftSizes(d->ColWidths, s);
    if (s.Insert)
        CopyNeighbourStyles(s);
    d->Engine.Rebuild();
    if (m_updateDepth > 0) {
        m_pendingRecalc = true;
    } else {
        d->Engine.RecalculateAll();
        emit OnEndRecalc();
    }
    Changed();
}

bool TF1Book::InsertRange(int row1, int col1, int row2, int col2, int shiftType)
{
    const auto shift = MakeShift(row1, col1, row2, col2, shiftType, true);
    if (!shift)
        return false;
    const bool rows = shift->Axis == TShiftAxis::Rows;
    const int limit = rows ? SheetMaxRows : SheetMaxCols;
    bool overflow = false;
    d->Cells.ForEach([&](std::uint64_t key, const TCell& cell) {
        const TCellPos p = TCellPos::FromKey(key);
        const int along = rows ? p.Row : p.Col;
        const int across = rows ? p.Col : p.Row;
        if (cell.HasContent() && along >= shift->At && along + shift->Count > limit && across >= shift->BandFirst &&
            across <= shift->BandLast)
            overflow = true;
    });
    if (overflow) {
        m_lastError = tr("插入后会有内容移出表格，未插入。");
        return false;
    }
    ApplyShift(*shift);
    return true;
}

void TF1Book::DeleteRange(int row1, int col1, int row2, int col2, int shiftType)
{
    if (const auto shift = MakeShift(row1, col1, row2, col2, shiftType, false))
        ApplyShift(*shift);
}

void TF1Book::ClearRange(int row1, int col1, int row2, int col2, int clearType)
{
    if (clearType < F1ClearAll || clearType > F1ClearValues)
        return;
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    std::vector<std::uint64_t> keys = d->Cells.KeysIn(range);
    for (const std::uint64_t key : keys) {
        TCell* cell = d->Cells.FindMutable(key);
        if (clearType != F1ClearFormats) {
            if (cell->Formula)
                d->Engine.RemoveFormula(key, *cell->Formula);
            cell->Formula.reset();
            cell->Value = TSheetValue();
        }
        if (clearType != F1ClearValues)
            cell->Style = TCellStyle();
        d->Cells.RemoveIfBlank(key);
    }
    if (clearType != F1ClearValues)
        std::erase_if(d->Merges, [&range](const TF1RangeRef& m) {
            return range.Contains(m.StartRow, m.StartCol) && range.Contains(m.EndRow, m.EndCol);
        });
    RecalcChanged(std::move(keys));
    Changed();
}

// --- formats -----------------------------------------------------------------------------------

const TCellStyle& TF1Book::CellStyle(int row, int col) const
{
    const TCell* cell = d->Cells.Find(row, col);
    return cell ? cell->Style : DefaultStyle();
}

QFont TF1Book::CellFont(int row, int col) const
{
    const TCellStyle& style = CellStyle(row, col);
    QFont font(style.FontName.isEmpty() ? d->FontName : style.FontName);
    font.setPointSizeF(style.FontSize > 0 ? style.FontSize : d->FontSize);
    font.setBold(style.FontBold);
    font.setItalic(style.FontItalic);
    font.setUnderline(style.FontUnderline);
    return font;
}

TF1CellFormat TF1Book::GetCellFormat() const
{
    const TF1RangeRef range = SelectionEx(1);
    const auto merge = MergedRangeAt(range.StartRow, range.StartCol);
    const bool merged = merge && merge->Contains(range.EndRow, range.EndCol);
    TF1CellFormat format(CellStyle(range.StartRow, range.StartCol), merged);
    const std::vector<std::uint64_t> keys = d->Cells.KeysIn(range);
    for (const std::uint64_t key : keys)
        format.Intersect(d->Cells.Find(key)->Style, merged);
    const double area = double(range.EndRow - range.StartRow + 1) * (range.EndCol - range.StartCol + 1);
    if (double(keys.size()) < area)
        format.Intersect(DefaultStyle(), merged);
    return format;
}

void TF1Book::SetCellFormat(const TF1CellFormat& format)
{
    for (const TF1RangeRef& selected : m_selection) {
        // Whole rows or columns are formatted as far as the sheet goes.
        TF1RangeRef range = selected;
        if (range.EndRow == SheetMaxRows)
            range.EndRow = std::max(d->MaxRow, range.StartRow);
        if (range.EndCol == SheetMaxCols)
            range.EndCol = std::max(d->MaxCol, range.StartCol);
        for (int row = range.StartRow; row <= range.EndRow; ++row)
            for (int col = range.StartCol; col <= range.EndCol; ++col) {
                format.ApplyTo(d->Cells.Touch(row, col).Style);
                d->Cells.RemoveIfBlank(TCellPos{row, col}.Key());
            }
        if (format.IsDefined(TF1CellFormat::MMergeCells)) {
            std::erase_if(d->Merges, [&range](const TF1RangeRef& m) { return m.Intersects(range); });
            if (format.MergeCells() && !range.IsSingleCell())
                d->Merges.push_back(range);
        }
    }
    if (format.IsDefined(TF1CellFormat::MNumberFormat) && d->PrecisionAsDisplayed)
        Recalc();
    Changed();
}

int TF1Book::FontCharSet() const
{
    return CellStyle(m_activeRow, m_activeCol).FontCharSet;
}

void TF1Book::SetFontCharSet(int charSet)
{
    TF1CellFormat format;
    format.SetFontCharSet(charSet);
    SetCellFormat(format);
}

QString TF1Book::FontName() const { return d->FontName; }

void TF1Book::SetFontName(const QString& name)
{
    if (name.isEmpty() || name == d->FontName)
        return;
    d->FontName = name;
    Changed();
}

double TF1Book::FontSize() const { return d->FontSize; }

void TF1Book::SetFontSize(double points)
{
    if (points <= 0 || points == d->FontSize)
        return;
    d->FontSize = points;
    Changed();
}

std::vector<TF1RangeRef> TF1Book::MergedRanges() const { return d->Merges; }

std::optional<TF1RangeRef> TF1Book::MergedRangeAt(int row, int col) const
{
    for (const TF1RangeRef& m : d->Merges)
        if (m.Contains(row, col))
            return m;
    return std::nullopt;
}

QColor TF1Book::PaletteEntry(int index) const
{
    return index >= 0 && index < PaletteSize ? d->Palette[index] : QColor();
}

void TF1Book::SetPaletteEntry(int index, const QColor& color)
{
    if (index < 0 || index >= PaletteSize || d->Palette[index] == color)
        return;
    d->Palette[index] = color;
    emit ViewChanged();
}

// --- frozen panes, scrolling and selection --------------------------------------------------------

int TF1Book::FixedRows() const { return d->FixedRows; }
int TF1Book::FixedCols() const { return d->FixedCols; }
int TF1Book::FixedRow() const { return d->FixedRow; }
int TF1Book::FixedCol() const { return d->FixedCol; }

void TF1Book::SetFixedRows(int rows)
{
    d->FixedRows = std::clamp(rows, 0, SheetMaxRows);
    emit ViewChanged();
}

void TF1Book::SetFixedCols(int cols)
{
    d->FixedCols = std::clamp(cols, 0, SheetMaxCols);
    emit ViewChanged();
}

void TF1Book::SetFixedRow(int row)
{
    d->FixedRow = std::clamp(row, 1, SheetMaxRows);
    emit ViewChanged();
}

void TF1Book::SetFixedCol(int col)
{
    d->FixedCol = std::clamp(col, 1, SheetMaxCols);
    emit ViewChanged();
}

int TF1Book::TopRow() const { return m_topRow; }
int TF1Book::LeftCol() const { return m_leftCol; }

void TF1Book::SetTopRow(int row)
{
    row = std::clamp(row, 1, SheetMaxRows);
    if (row == m_topRow)
        return;
    m_topRow = row;
    emit OnTopLeftChanged();
}

void TF1Book::SetLeftCol(int col)
{
    col = std::clamp(col, 1, SheetMaxCols);
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    emit OnTopLeftChanged();
}

int TF1Book::SelStartRow() const { return m_selection.front().StartRow; }
int TF1Book::SelStartCol() const { return m_selection.front().StartCol; }
int TF1Book::SelEndRow() const { return m_selection.front().EndRow; }
int TF1Book::SelEndCol() const { return m_selection.front().EndCol; }

void TF1Book::SetSelStartRow(int row)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(row, s.StartCol, s.EndRow, s.EndCol);
}

void TF1Book::SetSelStartCol(int col)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, col, s.EndRow, s.EndCol);
}

void TF1Book::SetSelEndRow(int row)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, s.StartCol, row, s.EndCol);
}

void TF1Book::SetSelEndCol(int col)
{
    const TF1RangeRef& s = m_selection.front();
    SetSelection(s.StartRow, s.StartCol, s.EndRow, col);
}

void TF1Book::SetSelection(int row1, int col1, int row2, int col2)
{
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    if (m_selection == std::vector<TF1RangeRef>{range})
        return;
    m_selection = {range};
    if (!range.Contains(m_activeRow, m_activeCol)) {
        m_activeRow = range.StartRow;
        m_activeCol = range.StartCol;
    }
    SelectionChanged();
}

void TF1Book::AddSelection(int row1, int col1, int row2, int col2)
{
    const TF1RangeRef range = ClampedRange(row1, col1, row2, col2);
    m_selection.push_back(range);
    m_activeRow = range.StartRow;
    m_activeCol = range.StartCol;
    SelectionChanged();
}

int TF1Book::SelectionCount() const { return int(m_selection.size()); }

TF1RangeRef TF1Book::SelectionEx(int index) const
{
    if (index < 1 || index > int(m_selection.size()))
        return m_selection.front();
    return m_selection[index - 1];
}

void TF1Book::GetSelection(int index, int& row1, int& col1, int& row2, int& col2) const
{
    const TF1RangeRef r = SelectionEx(index);
    row1 = r.StartRow;
    col1 = r.StartCol;
    row2 = r.EndRow;
    col2 = r.EndCol;
}

// --- in-cell editing ---------------------------------------------------------------------------

bool TF1Book::StartEdit(bool clear, bool inCellEditFocus, bool arrowsExitEditMode)
{
    if (m_editing)
        return true;
    QString text = clear ? QString() : EntryRC(m_activeRow, m_activeCol);
    bool cancel = false;
    emit OnStartEdit(text, cancel);
    if (cancel)
        return false;
    m_editing = true;
    m_editText = text;
    m_arrowsExit = arrowsExitEditMode;
    emit EditStateChanged();
    return true;
}

bool TF1Book::EndEdit()
{
    if (!m_editing)
        return true;
    QString text = m_editText;
    bool cancel = false;
    emit OnEndEdit(text, cancel);
    if (cancel)
        return false;
    if (text != EntryRC(m_activeRow, m_activeCol) && !SetEntryRC(m_activeRow, m_activeCol, text))
        return false;
    m_editing = false;
    m_editText.clear();
    emit EditStateChanged();
    return true;
}

void TF1Book::CancelEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_editText.clear();
    emit EditStateChanged();
}

bool TF1Book::IsEditing() const { return m_editing; }
QString TF1Book::EditText() const { return m_editText; }
void TF1Book::SetEditText(const QString& text) { m_editText = text; }
bool TF1Book::ArrowsExitEditMode() const { return m_arrowsExit; }

// --- book state --------------------------------------------------------------------------------

bool TF1Book::Modified() const { return d->Modified; }
void TF1Book::SetModified(bool modified) { d->Modified = modified; }
QString TF1Book::Title() const { return d->Title; }

void TF1Book::SetTitle(const QString& title)
{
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
    d->Engine.SetPrecisionAsDisplayed(on);
    Recalc();
    emit ViewChanged();
}

void TF1Book::BeginUpdate()
{
    ++m_updateDepth;
}

void TF1Book::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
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

QString TF1Book::LastError() const { return m_lastError; }

void TF1Book::TakeContents(TF1Book& other)
{
    CancelEdit();
    const bool precisionAsDisplayed = d->PrecisionAsDisplayed;
    d.swap(other.d);
    d->PrecisionAsDisplayed = precisionAsDisplayed;
    other.d = std::make_unique<TBookContent>();
    other.d->Palette = DefaultPalette();
    d->Engine.SetPrecisionAsDisplayed(d->PrecisionAsDisplayed);
    d->Engine.Rebuild();
    d->Engine.RecalculateAll();
    d->Modified = false;
    m_activeRow = std::min(m_activeRow, d->MaxRow);
    m_activeCol = std::min(m_activeCol, d->MaxCol);
    m_selection = {{m_activeRow, m_activeCol, m_activeRow, m_activeCol}};
    emit OnEndRecalc();
    emit ContentsChanged();
    emit ViewChanged();
}
