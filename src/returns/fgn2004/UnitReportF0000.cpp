#include "UnitReportF0000.h"

#include "EditWindowIntf.h"
#include "ExcelWorkbook.h"
#include "F1Book.h"
#include "FgnConst.h"
#include "FormDescription.h"
#include "QvDialogs.h"
#include "QvNumbers.h"
#include "ReportActions.h"
#include "ReportEINFO.h"
#include "SheetNumber.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

namespace Fgn2004 {

namespace {

using enum TCarryOver;

// The statements by report code, as their sheets lay them out.
const TStatementDef Statements[] = {
    {"AFF10", "C5,104, 2,52,4, 0", 0, 4, "E3", C1ToC0, nullptr},
    {"AFF11", "C5, 20, 4,20,0, 0", 2, 4, "D3", C3ToC0, nullptr},
    {"AFF12", "C5, 60, 1,30,3, 0", 0, 4, "D3", None, nullptr},
    {"AFF13", "C5, 21, 2,21,0, 0", 2, 4, "B3", C1ToC0, nullptr},
    {"AFF20", "C5, 64, 2,32,4, 0", 0, 4, "D3", C1ToC0, nullptr},
    {"AFF21", "B7, 26,10,26,0, 0", 1, 6, "F3", Pairs, u"第一业务部"},
    {"AFF22", "B7, 26,10,26,0, 0", 1, 6, "F3", Pairs, u"第一地区"},
    {"AFY10", "C5,104, 2,49,4,63", 0, 4, "E3", C1ToC0, nullptr},
    {"AFY11", "C6, 16, 7,16,0, 0", 2, 5, "E3", C6ToC0, nullptr},
    {"AFY12", "C5, 57, 1,29,3,36", 0, 4, "D3", None, nullptr},
    {"AFY20", "C5, 53, 2,27,4, 0", 0, 4, "E3", C1ToC0, nullptr},
    {"AFZ10", "C5, 94, 2,47,4,56", 0, 4, "E3", C1ToC0, nullptr},
    {"AFZ11", "C6, 17, 7,17,0, 0", 2, 5, "E3", C6ToC0, nullptr},
    {"AFZ12", "C5, 59, 1,30,3,38", 0, 4, "D3", None, nullptr},
    {"AFZ20", "C5, 53, 2,26,4, 0", 0, 4, "E3", C1ToC0, nullptr},
    {"AFB10", "C5,110, 2,53,4,65", 0, 4, "E3", C1ToC0, nullptr},
    {"AFB11", "C6, 14, 7,14,0, 0", 2, 5, "E3", C6ToC0, nullptr},
    {"AFB12", "C5, 60, 1,29,3,38", 0, 4, "D3", None, nullptr},
    {"AFB20", "C5, 80, 2,40,4, 0", 0, 4, "E3", C1ToC0, nullptr},
    {"AFT30", "C5, 68, 1,34,3, 0", 0, 4, "D3", None, nullptr},
    {"AFT40", "C5, 46, 2,46,0, 0", 2, 4, "C3", C1ToC0, nullptr},
    {"AFF01", "C5, 99, 2, 46, 4, 57", 0, 4, "D3", C0ToC1, nullptr},
    {"AFF02", "C5, 41, 2, 21, 4, 0", 0, 4, "D3", C1ToC0, nullptr},
    {"AFF03", "C5, 40, 2, 20, 4, 0", 0, 4, "D3", C1ToC0, nullptr},
    {"AFF04", "C5, 69, 9, 32, 11, 41", 0, 4, "G3", None, nullptr},
    {"AFFF1", "C5, 108, 1, 36, 3, 0", 0, 4, "D3", None, nullptr},
    {"AFFF2", "C7, 33, 6, 17, 8, 23", 0, 6, "G3", None, nullptr},
    {"AFFF3", "C5, 94, 1, 47, 3, 0", 0, 4, "C3", None, nullptr},
    {"AFFF4", "C8, 11, 11, 11, 0, 0", 0, 7, "G3", None, nullptr},
};

constexpr std::int32_t IdAFT40 = 0x2004002C;
constexpr std::int32_t IdAFB12 = 0x20040029;
// AFB12 keeps one amount more: the row below its line 13 is stored as line 60.
constexpr int AFB12ExtraLine = 60;
constexpr int AFB12ExtraBelow = 13;

// The header of a stored block: Cols and Rows.
constexpr int HeaderBytes = 8;

}  // namespace

std::optional<TStatementLayout> TStatementLayout::Parse(const QString& text)
{
    const QStringList items = text.split(u',');
    if (items.size() != 6)
        return std::nullopt;
    TStatementLayout layout;
    const QPoint first = ParseShortCellName(items[0].trimmed());
    if (first.x() <= 0 || first.y() <= 0)
        return std::nullopt;
    layout.FirstCol = first.x();
    layout.FirstRow = first.y();
    int* numbers[] = {&layout.Rows, &layout.Cols, &layout.LinesPerBlock, &layout.ColStep, &layout.LastRow};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        *numbers[i] = items[i + 1].trimmed().toInt(&ok);
        if (!ok || *numbers[i] < 0)
            return std::nullopt;
    }
    if (layout.Rows <= 0 || layout.Cols <= 0 || (layout.FixedRows() ? layout.LinesPerBlock <= 0 : layout.LastRow < layout.FirstRow))
        return std::nullopt;
    return layout;
}

const TStatementDef* StatementDef(const QString& code)
{
    for (const TStatementDef& def : Statements)
        if (code == QLatin1String(def.Code))
            return &def;
    return nullptr;
}

bool IsStatementId(std::int32_t id) { return (id >= IdAFF10 && id <= IdAFT40) || (id >= IdAFF01 && id <= IdAFFF4); }

TCustomReport* NewStatementReport(IQvReports* reports, int index)
{
    const std::int32_t id = ReportIdOfIndex(index);
    if (!IsStatementId(id) || !StatementDef(ReportCode(index)))
        return nullptr;
    if (id >= IdAFF01)
        return new TReportAF2008(reports, index);
    return new TReportAF000(reports, index);
}

void WalkStatementLines(const TStatementLayout& layout, const TF1Book* book,
                        const std::function<void(int line, int row, int col)>& visit)
{
    if (layout.FixedRows()) {
        for (int line = 1; line <= layout.Rows; ++line) {
            const int j = line - 1;
            visit(line, layout.FirstRow + j % layout.LinesPerBlock, layout.FirstCol + j / layout.LinesPerBlock * layout.ColStep);
        }
        return;
    }
    if (!book)
        return;
    // Each visited row is a step; a numbered row sets the count to its number.
    int steps = 0;
    for (int col = layout.FirstCol; steps < layout.Rows && col <= book->MaxCol() && layout.ColStep > 0; col += layout.ColStep)
        for (int row = layout.FirstRow; row <= layout.LastRow && steps < layout.Rows; ++row) {
            const double shown = book->NumberRC(row, col - 1);
            const long long number = std::llround(shown);
            if (number >= 1 && number <= layout.Rows) {
                visit(static_cast<int>(number), row, col);
                steps = static_cast<int>(number);
            } else {
                ++steps;
            }
        }
}

// --- the report --------------------------------------------------------------------------------

TReportAF000::TReportAF000(IQvReports* reports, int index)
    : TCustomReport(reports, ReportIdOfIndex(index), StatementDef(ReportCode(index))->Version,
                    StatementDef(ReportCode(index))->Revision, static_cast<std::uint8_t>(index)),
      m_def(StatementDef(ReportCode(index))), m_layout(*TStatementLayout::Parse(QLatin1String(m_def->Layout)))
{
}

std::pair<std::int32_t, std::int32_t> TReportAF000::FamilyIds() const { return {IdAFF10, IdAFT40}; }
std::pair<std::int32_t, std::int32_t> TReportAF2008::FamilyIds() const { return {IdAFF01, IdAFFF4}; }

TRepAF000Data* TReportAF000::StatementData(const TQvReportData* data) const
{
    return data && data->Report == static_cast<const IQvReport*>(this) ? static_cast<TRepAF000Data*>(data->Block) : nullptr;
}

void TReportAF000::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    if (!data)
        return;
    auto* block = new TRepAF000Data;
    block->Cols = m_layout.Cols;
    block->Rows = m_layout.Rows;
    block->Values.assign(static_cast<std::size_t>(m_layout.Rows) * m_layout.Cols, 0.0);
    data->Block = block;
}

void TReportAF000::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    delete StatementData(data);
    data->Block = nullptr;
}

void TReportAF000::CopyData(TQvReportData* source, TQvReportData* dest)
{
    const TRepAF000Data* from = StatementData(source);
    if (!from || !dest)
        return;
    if (!StatementData(dest))
        AllocData(dest);
    *StatementData(dest) = *from;
}

bool TReportAF000::HoldsEntries(TQvReportData* data)
{
    const TRepAF000Data* block = StatementData(data);
    return block && std::any_of(block->Values.begin(), block->Values.end(), [](double value) { return value != 0; });
}

void TReportAF000::AssignData(TQvReportData* source, TQvReportData* dest)
{
    const TRepAF000Data* from = StatementData(source);
    TRepAF000Data* to = StatementData(dest);
    if (!from || !to)
        return;
    const int cols = m_layout.Cols;
    auto take = [&](int line, int fromCol, int toLine, int toCol) {
        to->Values[static_cast<std::size_t>(toLine - 1) * cols + toCol] = from->Values[static_cast<std::size_t>(line - 1) * cols + fromCol];
    };
    for (int line = 1; line <= m_layout.Rows; ++line) {
        switch (m_def->CarryOver) {
        case C1ToC0:
            take(line, 1, line, 0);
            break;
        case C3ToC0:
            take(line, 3, line, 0);
            break;
        case C6ToC0:
            take(line, 6, line, 0);
            break;
        case C0ToC1:
            take(line, 0, line, 1);
            break;
        case Pairs:
            if (line % 2 == 1 && line < m_layout.Rows)
                for (int c = 0; c < cols; ++c)
                    take(line, c, line + 1, c);
            break;
        case None:
            break;
        }
    }
}

// The block in the stream is Cols, Rows and the amounts line after line, its stride the stored
// Cols. What a damaged or foreign block holds beyond the statement's lines and columns is left
// out, what it lacks stays 0: nothing is read or kept outside the statement's own amounts, and
// the next save writes the statement's layout.
std::int32_t TReportAF000::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TRepAF000Data* block = StatementData(data);
    if (!block || !stream)
        return 0;
    const QByteArray bytes = ReadBlockBytes(stream, size);
    std::fill(block->Values.begin(), block->Values.end(), 0.0);
    if (bytes.size() < HeaderBytes)
        return static_cast<std::int32_t>(bytes.size());
    const auto integer = [&](int at) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.constData() + at, 4);
        return qFromLittleEndian(value);
    };
    const qint64 storedCols = integer(0);
    const qint64 storedRows = integer(4);
    const qint64 available = (bytes.size() - HeaderBytes) / 8;
    if (storedCols > 0 && storedRows > 0)
        for (qint64 line = 0; line < std::min<qint64>(storedRows, m_layout.Rows); ++line)
            for (qint64 c = 0; c < std::min<qint64>(storedCols, m_layout.Cols); ++c) {
                const qint64 at = line * storedCols + c;
                if (at >= available)
                    break;
                double value = 0;
                std::memcpy(&value, bytes.constData() + HeaderBytes + at * 8, 8);
                block->Values[static_cast<std::size_t>(line * m_layout.Cols + c)] = qFromLittleEndian(value);
            }
    return static_cast<std::int32_t>(bytes.size());
}

std::int32_t TReportAF000::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TRepAF000Data* block = StatementData(data);
    if (!block || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteStreamInteger(stream, m_layout.Cols);
    WriteStreamInteger(stream, m_layout.Rows);
    for (const double value : block->Values)
        WriteStreamDouble(stream, value);
    return static_cast<std::int32_t>(stream->pos() - start);
}

double TReportAF000::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TRepAF000Data* block = StatementData(data);
    if (!block || col < 0 || col >= m_layout.Cols || row < 1 || row > m_layout.Rows)
        return 0;
    return block->Values[static_cast<std::size_t>(row - 1) * m_layout.Cols + col];
}

void TReportAF000::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    TRepAF000Data* block = StatementData(data);
    if (!block || IsReadOnly(data) || IsConfirmed(data) || col < 0 || col >= m_layout.Cols || row < 1 || row > m_layout.Rows)
        return;
    block->Values[static_cast<std::size_t>(row - 1) * m_layout.Cols + col] = value;
}

// --- the book ----------------------------------------------------------------------------------

std::optional<std::pair<int, int>> TReportAF000::ExtraLine() const
{
    if (Code == IdAFB12)
        return std::pair{AFB12ExtraLine, AFB12ExtraBelow};
    return std::nullopt;
}

void TReportAF000::WalkBook(const TF1Book* book, const std::function<void(int line, int row, int col)>& visit) const
{
    const auto extra = ExtraLine();
    WalkStatementLines(m_layout, book, [&](int line, int row, int col) {
        visit(line, row, col);
        if (extra && line == extra->second)
            visit(extra->first, row + 1, col);
    });
}

void TReportAF000::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    if (!data || !data->Active)
        return;
    if (TReportAction* import = DeclareAction(data, CmdImportExcel)) {
        const bool editable = !IsReadOnly(data);
        import->SetVisible(editable);
        import->SetEnabled(editable);
    }
    // The 2007 forms are the only set from 2007 on: there is nothing to change to.
    if (FamilyIds().first == IdAFF10)
        AddToolbarCommands(data, {CmdFinancialStyle, 0});
}

void TReportAF000::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    if (!IsReadOnly(data))
        SetCellCommand(data, CmdImportExcel);
}

void TReportAF000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    const TRepAF000Data* block = StatementData(data);
    if (!book || !block)
        return;
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    book->SetTextRC(3, 1, QStringLiteral("编制单位：") + (info ? info->EnterpriseName : QString()));
    const QPoint year = ParseShortCellName(QLatin1String(m_def->YearCell));
    book->SetTextRC(year.y(), year.x(), QStringLiteral("%1年度").arg(GetYear(data)));
    WalkBook(book, [&](int line, int row, int col) {
        for (int c = 0; c < m_layout.Cols; ++c)
            if (col + c <= book->MaxCol() && book->FormulaRC(row, col + c).isEmpty())
                book->SetNumberRC(row, col + c, GetFloat(data, c, line));
    });
}

void TReportAF000::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TRepAF000Data* block = StatementData(data);
    if (!book || !block || IsReadOnly(data) || IsConfirmed(data))
        return;
    WalkBook(book, [&](int line, int row, int col) {
        for (int c = 0; c < m_layout.Cols; ++c)
            block->Values[static_cast<std::size_t>(line - 1) * m_layout.Cols + c] =
                col + c <= book->MaxCol() ? book->NumberRC(row, col + c) : 0.0;
    });
}

// --- the workbook import -----------------------------------------------------------------------

namespace {


// A text from a file as a message names it: without the blanks around it; one longer than
// `longest` by its first and last `ends` characters.
QString ShownFileText(QStringView text, qsizetype longest, qsizetype ends)
{
    if (text.size() <= longest)
        return text.trimmed().toString();
    return text.first(ends).trimmed().toString() + QStringLiteral("…") + text.last(ends).trimmed().toString();
}

// A cell's text as the closing message names it: one longer than LongestReadText by its first
// and last 16 characters.
QString ShownCellText(QStringView text) { return ShownFileText(text, LongestReadText, 16); }

}  // namespace

void TReportAF000::ListStatements(TDeclareRec* decl, TReportDataList& list)
{
    list.clear();
    if (!decl || !decl->ReportDataList)
        return;
    const auto [first, last] = FamilyIds();
    for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
        const std::int32_t id = data->Report->GetCode();
        if (id >= first && id <= last)
            list.append(data);
    }
    // In the order of their form numbers, as the report list shows them.
    std::stable_sort(list.begin(), list.end(), [](const TQvReportData* a, const TQvReportData* b) {
        return a->Report->GetCode() < b->Report->GetCode();
    });
}

QString TReportAF000::FormNumber() const
{
    static const QRegularExpression number(QStringLiteral("^[A-Z]+\\d+"));
    return number.match(ReportDisplayName()).captured(0);
}

namespace {

// Whether a sheet's name carries a statement's form number as a whole: "FF01 资产负债表" carries
// FF01, not FF0101.
bool SheetCarries(const QString& sheetName, const QString& number)
{
    qsizetype at = 0;
    while ((at = sheetName.indexOf(number, at, Qt::CaseInsensitive)) >= 0) {
        const QChar before = at > 0 ? sheetName[at - 1] : QChar();
        const QChar after = at + number.size() < sheetName.size() ? sheetName[at + number.size()] : QChar();
        const bool alone = !(before.isLetterOrNumber() && before.unicode() < 128) && !after.isDigit();
        if (alone)
            return true;
        ++at;
    }
    return false;
}

}  // namespace

void TReportAF000::SettleTotals(TQvReportData* data)
{
    TF1Book sheet;
    LoadBook(data, &sheet);
    ReadBook(data, &sheet);
    if (data->Active)
        if (TF1Book* book = WindowBook(data))
            LoadBook(data, book);
}

namespace {

// A taken amount of a sheet's cell (none where there is no cell: 0); none for a cell that is no
// number, was not read by the reader or holds an amount a cell would refuse if it were typed.
std::optional<double> TakenAmount(const TWorkbookSheet& sheet, const TWorkbookSheet::TCell* cell, int unitDigits)
{
    if (!cell)
        return 0.0;
    const std::optional<double> value =
        TWorkbookSheet::Fault(*cell) ? std::nullopt : StatementAmountOfText(sheet.Text(*cell), unitDigits);
    return value && std::abs(*value) < LargestEntryNumber ? value : std::nullopt;
}

// Names a cell left out of a sheet taken in the list of `result` that tells why.
void NameLeftCell(const TWorkbookSheet& sheet, const std::pair<int, int>& place, TStatementImport* result)
{
    const auto [col, row] = place;
    const QString cell = QStringLiteral("%1!%2：").arg(ShownSheetName(sheet.Name), TWorkbookSheet::CellName(col, row));
    const QString text = sheet.CellText(col, row);
    const std::optional<TWorkbookSheet::TFault> fault = sheet.FaultOf(col, row);
    if (fault == TWorkbookSheet::TFault::NoResult)
        result->Skipped.append(cell + QStringLiteral("公式没有保存计算结果"));
    else if (fault == TWorkbookSheet::TFault::Damaged)
        result->Skipped.append(cell + QStringLiteral("文件中的这个单元格已损坏"));
    else if (StatementAmountOfText(text))
        result->TooLarge.append(cell + ShownCellText(text));
    else
        result->Skipped.append(cell + ShownCellText(text));
}

}  // namespace

const TStatementShape& TReportAF000::Shape() const
{
    if (m_shape)
        return *m_shape;
    TStatementShape& shape = m_shape.emplace();
    shape.Rows = m_layout.Rows;
    shape.Cols = m_layout.Cols;
    shape.Extra = ExtraLine();
    if (m_def->Marker)
        shape.Marker = QString::fromUtf16(m_def->Marker);
    // The captions of the amount columns as the statement's own sheet heads them, beside its 行次,
    // and the names of its lines, left of their numbers.
    TF1Book book;
    if (!m_def->Marker && LoadWorkbookResource(QStringLiteral("F1BOOK"), ReportCodeText(), &book)) {
        for (int row = m_layout.FirstRow - 1; row >= 1; --row)
            if (IsLineHeading(book.TextRC(row, m_layout.FirstCol - 1))) {
                for (int k = 0; k < m_layout.Cols; ++k)
                    shape.Captions.append(book.TextRC(row, m_layout.FirstCol + k));
                break;
            }
        for (int line = 0; line < m_layout.Rows; ++line)
            shape.LineNames.append(QString());
        WalkBook(&book, [&](int line, int row, int col) {
            if (line >= 1 && line <= m_layout.Rows && col >= 2)
                shape.LineNames[line - 1] = book.TextRC(row, col - 2).trimmed();
        });
    }
    // The amounts the form measures otherwise than in money: "lines 1 2 …", "columns 1 2 …".
    for (const QString& text : ResourceLines(ResourceBytes(QStringLiteral(":/fgn2004/MEASURED/") + ReportCodeText()))) {
        const QStringList items = text.split(u' ', Qt::SkipEmptyParts);
        if (items.isEmpty())
            continue;
        const bool lines = items.front() == u"lines";
        shape.Measured.resize(std::size_t(shape.Rows) * std::size_t(shape.Cols), 0);
        for (const QString& item : items.mid(1)) {
            const int n = item.toInt();
            for (int line = 1; line <= shape.Rows; ++line)
                for (int k = 0; k < shape.Cols; ++k)
                    if (lines ? line == n : k + 1 == n)
                        shape.Measured[std::size_t(line - 1) * std::size_t(shape.Cols) + std::size_t(k)] = 1;
        }
    }
    // A line named as a heading ("七、每股收益：") holds no amount: an export may print it without
    // its number.
    for (int line = 1; line <= shape.LineNames.size(); ++line)
        if (const QString& name = shape.LineNames[line - 1]; name.endsWith(u'：') || name.endsWith(u':'))
            shape.HeadingLines.push_back(line);
    PrepareShape(&shape);
    return shape;
}

TReportAF000::TSheetFigures TReportAF000::FiguresOf(const TWorkbookSheet& sheet, const TPlacementSheet* placed, int year) const
{
    TSheetFigures figures;
    const TStatementShape& shape = Shape();
    figures.Placement = placed ? PlaceStatement(*placed, shape, year) : PlaceStatement(sheet, shape, year);
    const TStatementPlacement& placement = figures.Placement;
    if (placement.State != TStatementPlacement::TState::Placed) {
        figures.Refusal = placement.State == TStatementPlacement::TState::Refused ? placement.Problem
                          : shape.Marker.isEmpty() ? QStringLiteral("工作表中找不到本表的行次")
                                                   : QStringLiteral("工作表中找不到“%1”").arg(shape.Marker);
        return figures;
    }
    // The amounts are read into lines of their own: a line the sheet does not hold is left empty,
    // so that every amount the statement keeps is the sheet's.
    figures.Values.assign(static_cast<std::size_t>(m_layout.Rows) * m_layout.Cols, 0.0);
    std::vector<int> columns;  // those the amounts were looked for in
    int read = 0;
    for (int line = 1; line <= m_layout.Rows; ++line) {
        const TStatementPlacement::TLine place = placement.Lines[std::size_t(line - 1)];
        if (place.Row < 0)
            continue;
        const std::vector<int>& cols = placement.Blocks[std::size_t(place.Block)];
        // The extra line keeps the first amount only.
        const int count = shape.Extra && shape.Extra->first == line ? 1 : m_layout.Cols;
        for (int k = 0; k < count; ++k) {
            const int col = cols[std::size_t(k)];
            const TWorkbookSheet::TCell* cell = sheet.CellAt(col, place.Row);
            // The sheet's unit is one of money: a count or a quantity stays as written.
            const int digits = shape.Money(line, k) ? placement.UnitDigits : 0;
            const std::optional<double> value = TakenAmount(sheet, cell, digits);
            figures.Values[static_cast<std::size_t>(line - 1) * m_layout.Cols + k] = value.value_or(0.0);
            if (!value)
                figures.Left.emplace_back(col, place.Row);
            else if (cell && !QStringView(sheet.Text(*cell)).trimmed().isEmpty())
                ++read;
            if (std::find(columns.cbegin(), columns.cend(), col) == columns.cend())
                columns.push_back(col);
        }
    }
    // Line numbers without a single amount beside them are nothing to import: the statement keeps
    // what it holds.
    if (read == 0) {
        std::sort(columns.begin(), columns.end());
        QStringList names;
        for (const int col : columns)
            names << SheetColumnName(col + 1);
        const QString why = figures.Left.empty() ? QStringLiteral("找到了行次，但 %1 列都没有金额") : QStringLiteral("找到了行次，但 %1 列的金额都没有读到");
        figures.Refusal = why.arg(names.join(u'、'));
    }
    return figures;
}

void TReportAF000::TakeFigures(TQvReportData* data, const TWorkbookSheet& sheet, TSheetFigures figures, TStatementImport* result)
{
    StatementData(data)->Values = std::move(figures.Values);
    if (result) {
        const QString where = QStringLiteral("%1（%2）").arg(data->Name, ShownSheetName(sheet.Name));
        for (const auto& place : figures.Left)
            NameLeftCell(sheet, place, result);
        for (const int line : figures.Placement.Missing())
            result->Missing.append(where + QStringLiteral("：第 %1 行").arg(line));
        if (figures.Placement.UnitDigits > 0)
            result->Converted.append(where + QStringLiteral("：") + figures.Placement.Unit);
    }
    SettleTotals(data);
}

bool TReportAF000::ReadSheet(TQvReportData* data, const TWorkbookSheet& sheet, TStatementImport* result, const TPlacementSheet* placed)
{
    TSheetFigures figures = FiguresOf(sheet, placed, GetYear(data));
    if (!figures.Refusal.isEmpty()) {
        if (result)
            result->Refused.append(QStringLiteral("%1（%2）：%3").arg(data->Name, ShownSheetName(sheet.Name), figures.Refusal));
        return false;
    }
    if (IsReadOnly(data) || IsConfirmed(data))
        return false;
    TakeFigures(data, sheet, std::move(figures), result);
    return true;
}

namespace {

// An entry of the closing message cut to LongestShownEntry characters: its end, or with
// `keepReason` the beginning of what it names ("<statement>（<sheet>）"), so that the reason after
// its first "）：" stays whole: a refusal's reason names the cell and what to change, and is read
// in the message itself.
QString ShortenedEntry(const QString& entry, bool keepReason)
{
    const qsizetype reason = keepReason ? entry.indexOf(QStringLiteral("）：")) + 1 : 0;
    if (reason <= 0)
        return entry.left(LongestShownEntry - 1) + u'…';
    constexpr qsizetype ShortestNamed = 16;
    const qsizetype named = std::max(LongestShownEntry - 1 - (entry.size() - reason), ShortestNamed);
    if (named >= reason)
        return entry;
    return entry.left(named) + u'…' + entry.mid(reason);
}

}  // namespace

QString TStatementImport::Message() const { return Text(false, QStringLiteral("\r\n")); }

QString TStatementImport::Details() const
{
    bool cut = false;
    Text(false, QString(), &cut);
    return cut ? Text(true, QStringLiteral("\n")) : QString();
}

QString TStatementImport::Text(bool whole, const QString& lineBreak, bool* cut) const
{
    struct TList {
        const QStringList& Entries;
        QString Heading;
        QString Rest;  // "……另有%1个单元格"
        bool KeepReason = false;  // an entry "<what>：<why>" is shortened in its <what>
        qsizetype Shown = 0;
    };
    TList lists[] = {
        {Imported, QStringLiteral("成功导入以下报表数据"), QString()},
        {Converted, QStringLiteral("以下报表的金额按工作表注明的单位换算为元："), QStringLiteral("……另有%1张报表")},
        {Missing, QStringLiteral("以下报表的这些行在工作表中没有，按 0 计："), QStringLiteral("……另有%1行")},
        {Refused, QStringLiteral("以下报表没有导入："), QStringLiteral("……另有%1张报表"), true},
        {Unnumbered, QStringLiteral("以下工作表的名称中没有报表的表号（如 FF01、F01），不知道是哪张报表："), QStringLiteral("……另有%1张工作表")},
        {SheetsNotRead, QStringLiteral("以下工作表太大，没有读入："), QStringLiteral("……另有%1张工作表")},
        {Skipped, QStringLiteral("以下单元格不是数字，没有读入（按 0 计）："), QStringLiteral("……另有%1个单元格")},
        {TooLarge, QStringLiteral("以下单元格的金额超出了允许的范围（绝对值应小于10,000,000,000,000），没有读入（按 0 计）："),
         QStringLiteral("……另有%1个单元格")},
    };
    // The statements imported are named all (a return has a handful); the other lists get a line
    // each, then take one more each in turn while the lines last, so that a long one leaves the
    // others theirs.
    lists[0].Shown = Imported.size();
    const std::span others = std::span(lists).subspan(1);
    qsizetype left = whole ? std::numeric_limits<qsizetype>::max() : MaxShownEntries - Imported.size();
    for (TList& list : others) {
        list.Shown = std::min<qsizetype>(list.Entries.size(), 1);
        left -= list.Shown;
    }
    for (bool more = true; more && left > 0;) {
        more = false;
        for (TList& list : others)
            if (left > 0 && list.Shown < list.Entries.size()) {
                ++list.Shown;
                --left;
                more = true;
            }
    }
    // Where nothing was imported, the first line says why: the first list's heading, or that the
    // workbook shows no statement at all.
    const bool said = std::any_of(others.begin(), others.end(), [](const TList& list) { return !list.Entries.isEmpty(); });
    QString text = Imported.isEmpty() && !said ? QStringLiteral("没找到要导入的数据，请检查要导入的 Excel 文件是否正确。") : QString();
    for (const TList& list : lists) {
        if (list.Entries.isEmpty())
            continue;
        if (!text.isEmpty())
            text += lineBreak + lineBreak;
        text += list.Heading;
        for (qsizetype i = 0; i < list.Shown; ++i) {
            const QString& entry = list.Entries[i];
            const bool longer = !whole && entry.size() > LongestShownEntry;
            text += lineBreak + (longer ? ShortenedEntry(entry, list.KeepReason) : entry);
            if (cut)
                *cut = *cut || longer;
        }
        if (list.Shown < list.Entries.size())
            text += lineBreak + list.Rest.arg(list.Entries.size() - list.Shown);
        if (cut)
            *cut = *cut || list.Shown < list.Entries.size();
    }
    return text;
}

namespace {

// A hidden sheet's entry in the closing message.
QString HiddenSheetEntry(const QString& statement, const QString& sheet)
{
    return QStringLiteral("%1（%2）：这张工作表是隐藏的，没有读入").arg(statement, ShownSheetName(sheet));
}

}  // namespace

namespace {

// A statement that two sheets the workbook shows would each give its figures.
QString TwoSheetsEntry(const QString& statement, const QString& sheet, const QString& other)
{
    return QStringLiteral("%1（%2）：工作表“%2”和“%3”都有本表，不能确定读入哪一张；请删去或改名其中一张再读入")
        .arg(statement, ShownSheetName(sheet), ShownSheetName(other));
}

}  // namespace

TStatementImport ImportStatementSheets(TQvReportData* current, const TReportDataList& statements,
                                       const QList<TWorkbookSheet>& sheets)
{
    TStatementImport result;
    for (const TWorkbookSheet& sheet : sheets)
        if (!sheet.NotRead.isEmpty())
            result.SheetsNotRead.append(QStringLiteral("%1：%2").arg(ShownSheetName(sheet.Name), sheet.NotRead));
    const auto took = [&](TQvReportData* statement) {
        result.Imported.append(statement->Name);
        // A sheet before it that it did not take is no longer worth a word.
        result.Refused.removeIf([&](const QString& entry) { return entry.startsWith(statement->Name + u'（'); });
    };
    // Each sheet readied once for all the statements it is offered to.
    std::vector<std::unique_ptr<TPlacementSheet>> placed(std::size_t(sheets.size()));
    const auto readied = [&](qsizetype i) {
        if (!placed[std::size_t(i)])
            placed[std::size_t(i)] = std::make_unique<TPlacementSheet>(sheets[i]);
        return placed[std::size_t(i)].get();
    };
    // Which sheet is a statement's is told by what the user sees: a sheet the workbook hides (a
    // draft, an older copy, lists) is aside, named only where no sheet shown carries the number.
    const auto shownSheets = std::count_if(sheets.cbegin(), sheets.cend(), [](const TWorkbookSheet& sheet) { return !sheet.Hidden; });
    bool numbered = false;  // a sheet shown carries a statement's form number
    for (TQvReportData* statement : statements) {
        auto* report = static_cast<TReportAF000*>(statement->Report);
        if (report->IsReadOnly(statement) || report->IsConfirmed(statement))
            continue;
        const QString number = report->FormNumber();
        // The sheets shown that carry its number and give its figures: one is taken; two are
        // refused, naming both, for which is the statement cannot be told.
        std::vector<std::pair<qsizetype, TReportAF000::TSheetFigures>> given;
        QStringList refused;
        bool shown = false;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const TWorkbookSheet& sheet = sheets[i];
            if (sheet.Hidden || !SheetCarries(sheet.Name, number))
                continue;
            shown = numbered = true;
            // A sheet the reader passed over is named as such, and holds nothing to offer.
            if (!sheet.NotRead.isEmpty())
                continue;
            TReportAF000::TSheetFigures figures = report->FiguresOf(sheet, readied(i), report->GetYear(statement));
            if (figures.Refusal.isEmpty())
                given.emplace_back(i, std::move(figures));
            else
                refused.append(QStringLiteral("%1（%2）：%3").arg(statement->Name, ShownSheetName(sheet.Name), figures.Refusal));
        }
        if (given.size() == 1) {
            report->TakeFigures(statement, sheets[given.front().first], std::move(given.front().second), &result);
            took(statement);
            continue;
        }
        if (given.size() > 1) {
            result.Refused.append(TwoSheetsEntry(statement->Name, sheets[given[0].first].Name, sheets[given[1].first].Name));
            continue;
        }
        result.Refused.append(refused);
        if (!shown)
            for (const TWorkbookSheet& sheet : sheets)
                if (sheet.Hidden && SheetCarries(sheet.Name, number))
                    result.Refused.append(HiddenSheetEntry(statement->Name, sheet.Name));
    }
    // A workbook that shows one sheet, named otherwise, is the current statement's.
    auto* current_ = static_cast<TReportAF000*>(current->Report);
    const auto only = std::find_if(sheets.cbegin(), sheets.cend(), [](const TWorkbookSheet& sheet) { return !sheet.Hidden; });
    const bool offered = result.Imported.isEmpty() && shownSheets == 1 &&
                         !(statements.contains(current) && SheetCarries(only->Name, current_->FormNumber()));
    if (offered && current_->ReadSheet(current, *only, &result, readied(only - sheets.cbegin())))
        took(current);
    // Sheets are told by the form numbers in their names: where none shown carries one, say so
    // (the sheet offered to the current statement has been answered for).
    if (result.Imported.isEmpty() && !numbered && !offered)
        for (const TWorkbookSheet& sheet : sheets)
            if (!sheet.Hidden)
                result.Unnumbered.append(ShownSheetName(sheet.Name));
    result.Refused.removeDuplicates();
    return result;
}

bool ReadStatementWorkbook(const QString& fileName, const TReportDataList& statements, QList<TWorkbookSheet>* sheets,
                           QString* error)
{
    QStringList numbers;
    for (const TQvReportData* statement : statements)
        numbers.append(static_cast<const TReportAF000*>(statement->Report)->FormNumber());
    // A sheet the workbook hides is never read: what the user sees is the statement's.
    return ReadExcelWorkbook(fileName, sheets, error, [&numbers](const QString& name, bool hidden, qsizetype shown) {
        return !hidden && (shown == 1 || std::any_of(numbers.cbegin(), numbers.cend(), [&](const QString& number) { return SheetCarries(name, number); }));
    });
}

bool TReportAF000::ImportExcel(TQvReportData* data)
{
    const QString fileName = ChooseFileToOpen(QStringLiteral("请选择需要读入的Excel文件"), QStringLiteral("Excel 文件(*.xlsx *.xls)"));
    if (fileName.isEmpty())
        return false;
    return ReadExcelFile(fileName, data);
}

bool TReportAF000::ReadExcelFile(const QString& fileName, TQvReportData* data)
{
    if (!StatementData(data) || IsReadOnly(data))
        return false;
    const auto answer = AskYesNoCancel(
        QApplication::activeWindow(),
        QStringLiteral("本系统可以根据你选择的Excel数据文件进行自动识别并将所识别的报表一次性全部读入。\r\n\r\n"
                       "选择〔是〕将自动完成全套财务报表识别和读入；\r\n选择〔否〕将只读取当前报表；\r\n选择〔放弃〕将取消当前操作。"));
    if (answer == QMessageBox::Cancel)
        return false;
    // The sheet shown takes what the user typed before the import reads into it.
    if (data->Active)
        if (TF1Book* book = WindowBook(data))
            ReadBook(data, book);
    TReportDataList statements;
    if (answer == QMessageBox::Yes)
        ListStatements(data->Declare, statements);
    else
        statements.append(data);
    QList<TWorkbookSheet> sheets;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadStatementWorkbook(fileName, statements, &sheets, &error);
    const TStatementImport result = read ? ImportStatementSheets(data, statements, sheets) : TStatementImport{};
    QApplication::restoreOverrideCursor();
    if (result.Imported.isEmpty()) {
        // The reason may quote the file (a part's name, an entity's): a long one is cut.
        const QString text = read ? result.Message()
                                  : QStringLiteral("这个 Excel 文件不能读入：\r\n") + fileName + QStringLiteral("：") + ShownFileText(error, 240, 100);
        ShowWarningMessage(QApplication::activeWindow(), text, result.Details());
        return false;
    }
    ShowInfoMessage(QApplication::activeWindow(), result.Message(), result.Details());
    return true;
}

}  // namespace Fgn2004
