// Every statement laid out as accountants' exports lay it out, generated from the statement's own
// layout (its lines, its blocks, the captions of its amount columns as its form prints them):
// columns before, between and after its line numbers, a 序号 numbering the rows, notes, a 栏次 row,
// a page's number, section headings, blocks side by side or one under another, another statement
// above or below, a header or none, its last lines left out. Each is written as a workbook, read by
// the workbook reader and offered to the statement; every line it takes is compared with the sheet
// it was written from. A sheet is taken exactly or refused with a reason: never is a figure put on
// a line that does not hold it.
#include "StatementTables.h"

#include <QMap>
#include <random>

using namespace StatementTables;

namespace {

// The words exports head the amount columns with, in place of the form's own.
const QMap<QString, QString> ExportWords = {
    {QStringLiteral("年初数"), QStringLiteral("年初余额")}, {QStringLiteral("年末数"), QStringLiteral("期末数")},
    {QStringLiteral("期末余额"), QStringLiteral("期末数")}, {QStringLiteral("年初余额"), QStringLiteral("年初数")},
    {QStringLiteral("上年数"), QStringLiteral("上年同期数")}, {QStringLiteral("本年数"), QStringLiteral("本年累计数")},
    {QStringLiteral("上年金额"), QStringLiteral("上期金额")}, {QStringLiteral("本年金额"), QStringLiteral("本期金额")},
    {QStringLiteral("上年累计数"), QStringLiteral("上年同期数")}, {QStringLiteral("本年累计数"), QStringLiteral("本期金额")},
    {QStringLiteral("金额"), QStringLiteral("本年金额")}, {QStringLiteral("年末余额"), QStringLiteral("期末余额")}};

// The columns of a block of lines, left to right.
enum class TColumn : std::uint8_t {
    Caption,  // 项目
    Serial,  // 序号, numbering every row of the table, the headings' too
    Note,  // 附注: a note's reference on some lines
    Line,  // 行次
    Amounts,  // the statement's amount columns in their order
    Reversed,  // the same, the last first
};

struct TVariant {
    QString Kind;
    std::vector<TColumn> Columns;
    bool Header = true;
    enum class TBlocks : std::uint8_t { One, Beside, Under } Blocks = TBlocks::One;
    bool ColumnNumbers = false;  // a 栏次 row under the header: 1, 2, 3 … over every column
    bool PageNumber = false;  // the page's number 1 above the table, in the column of the line numbers
    bool Notes = false;  // notes numbered 1, 2, 3 under the table in its first column
    bool Sections = false;  // a heading on a row of its own before every tenth line
    bool NoteNumbers = false;  // the 附注 column holds numbers (else texts)
    bool ExportCaptions = false;  // the amount columns headed as exports head them
    bool TwoRowHeader = false;  // 金额 over the amount columns, their captions on the row below
    bool UnknownCaptions = false;  // the amount columns headed with dates
    int Other = 0;  // another statement 1 above, 2 below this one
    int Dropped = 0;  // the last lines left out
};

// Writes one statement's table into `cells` from row `top`, column `left`; the row under it.
int PutTable(TCells& cells, const TStatementForm& form, const TVariant& v, int top, int left, int base)
{
    const TStatementShape& shape = form.Shape;
    const int last = form.Numbered() - v.Dropped;
    // The blocks: lines first .. last of each.
    std::vector<std::pair<int, int>> blocks;
    if (v.Blocks == TVariant::TBlocks::One)
        blocks.emplace_back(1, last);
    else
        for (int first = 1; first <= last; first += form.PerBlock)
            blocks.emplace_back(first, std::min(last, first + form.PerBlock - 1));
    int width = 0;
    for (const TColumn c : v.Columns)
        width += c == TColumn::Amounts || c == TColumn::Reversed ? shape.Cols : 1;
    const auto captionOf = [&](int k) {
        if (v.UnknownCaptions)
            return QStringLiteral("2007年12月%1日").arg(k + 1);
        const QString own = QString(shape.Captions.value(k)).remove(QChar(0x3000)).remove(u' ');
        return v.ExportCaptions ? ExportWords.value(own, own) : own;
    };
    int serial = 0;
    int bottom = top;
    int blockTop = top;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const int x = left + (v.Blocks == TVariant::TBlocks::Beside ? int(b) * width : 0);
        int row = v.Blocks == TVariant::TBlocks::Beside ? top : blockTop;
        if (v.Blocks != TVariant::TBlocks::Beside)
            serial = 0;
        const bool header = v.Header;  // each block its own, one under another too
        // The columns' places.
        std::vector<int> amountCol(std::size_t(shape.Cols));
        int lineCol = -1, captionCol = -1, serialCol = -1, noteCol = -1;
        int c = x;
        for (const TColumn kind : v.Columns) {
            switch (kind) {
            case TColumn::Caption: captionCol = c++; break;
            case TColumn::Serial: serialCol = c++; break;
            case TColumn::Note: noteCol = c++; break;
            case TColumn::Line: lineCol = c++; break;
            case TColumn::Amounts:
                for (int k = 0; k < shape.Cols; ++k)
                    amountCol[std::size_t(k)] = c++;
                break;
            case TColumn::Reversed:
                for (int k = shape.Cols - 1; k >= 0; --k)
                    amountCol[std::size_t(k)] = c++;
                break;
            }
        }
        if (v.PageNumber && b == 0)
            cells[{row++, lineCol}] = 1.0;
        if (header) {
            if (v.TwoRowHeader) {
                cells[{row, captionCol}] = QStringLiteral("项　目");
                cells[{row, lineCol}] = QStringLiteral("行次");
                cells[{row, amountCol[0]}] = QStringLiteral("金额");
                ++row;
                for (int k = 0; k < shape.Cols; ++k)
                    cells[{row, amountCol[std::size_t(k)]}] = captionOf(k);
                ++row;
            } else {
                cells[{row, captionCol}] = QStringLiteral("项　　目");
                if (serialCol >= 0)
                    cells[{row, serialCol}] = QStringLiteral("序号");
                if (noteCol >= 0)
                    cells[{row, noteCol}] = QStringLiteral("附注");
                cells[{row, lineCol}] = QStringLiteral("行 次");
                for (int k = 0; k < shape.Cols; ++k)
                    cells[{row, amountCol[std::size_t(k)]}] = captionOf(k);
                ++row;
            }
        }
        if (v.ColumnNumbers) {
            for (int i = 0; i < width; ++i)
                cells[{row, x + i}] = double(i + 1);
            ++row;
        }
        for (int line = blocks[b].first; line <= blocks[b].second; ++line) {
            if (v.Sections && line % 10 == 1) {
                cells[{row, captionCol}] = QStringLiteral("第%1部分：").arg(line / 10 + 1);
                if (serialCol >= 0)
                    cells[{row, serialCol}] = double(++serial);
                ++row;
            }
            cells[{row, captionCol}] = QStringLiteral("项目%1").arg(line);
            if (serialCol >= 0)
                cells[{row, serialCol}] = double(++serial);
            if (noteCol >= 0 && line % 4 == 2) {
                if (v.NoteNumbers)
                    cells[{row, noteCol}] = double(line / 4 + 1);
                else
                    cells[{row, noteCol}] = QStringLiteral("五（%1）").arg(line / 4 + 1);
            }
            cells[{row, lineCol}] = double(line);
            for (int k = 0; k < shape.Cols; ++k)
                cells[{row, amountCol[std::size_t(k)]}] = Amount(base, line, k);
            ++row;
            if (shape.Extra && line == shape.Extra->second) {
                cells[{row, captionCol}] = QStringLiteral("其中：项目%1").arg(shape.Extra->first);
                cells[{row, amountCol[0]}] = Amount(base, shape.Extra->first, 0);
                ++row;
            }
        }
        bottom = std::max(bottom, row);
        blockTop = row + 1;
    }
    if (v.Notes)
        for (int i = 1; i <= 3; ++i) {
            cells[{bottom + i, left}] = double(i);
            cells[{bottom + i, left + 1}] = QStringLiteral("附注说明%1").arg(i);
        }
    return bottom + (v.Notes ? 4 : 0) + 2;
}

// The statements a sheet of `form` may show another above or below it: one of the same family
// with other lines.
const TStatementForm& OtherForm(const std::vector<TStatementForm>& forms, const TStatementForm& form)
{
    const QString code = form.Later() ? (form.Code == QStringLiteral("AFF02") ? QStringLiteral("AFF03") : QStringLiteral("AFF02"))
                               : (form.Code == QStringLiteral("AFF20") ? QStringLiteral("AFF10") : QStringLiteral("AFF20"));
    return *std::find_if(forms.cbegin(), forms.cend(), [&](const TStatementForm& f) { return f.Code == code; });
}

TCells SheetOfVariant(const std::vector<TStatementForm>& forms, const TStatementForm& form, const TVariant& v)
{
    TCells cells;
    cells[{0, 0}] = QStringLiteral("编制单位：上海浦江精密机械有限公司");
    int row = 2;
    TVariant other = v;
    other.Dropped = 0;
    other.PageNumber = false;
    if (v.Other == 1)
        row = PutTable(cells, OtherForm(forms, form), other, row, 0, 700000);
    row = PutTable(cells, form, v, row, 0, 0);
    if (v.Other == 2)
        PutTable(cells, OtherForm(forms, form), other, row, 0, 700000);
    return cells;
}

// What a variant must give: taken exactly, or refused. A header tells where everything stands; a
// sheet without one is placed by its numbers alone, so that a second numbering of lines or a
// column that is no amount beside the lines leaves it unclear; notes numbered under the table and
// another statement of other lines in the same column do not.
TOutcome Expected(const TStatementForm& form, const TVariant& v)
{
    const TStatementShape& shape = form.Shape;
    if (form.Numbered() - v.Dropped < shape.Rows - 1 || v.UnknownCaptions)
        return TOutcome::Refused;
    // A table one line short stands in for the statement only where no other table stands beside.
    if (v.Dropped > 0 && v.Other != 0)
        return TOutcome::Refused;
    if (v.Header)
        return TOutcome::Exact;
    const auto line = std::find(v.Columns.cbegin(), v.Columns.cend(), TColumn::Line);
    const bool serial = std::find(v.Columns.cbegin(), v.Columns.cend(), TColumn::Serial) != v.Columns.cend();
    const bool amountsNext = line + 1 != v.Columns.cend() && (line[1] == TColumn::Amounts || (shape.Cols == 1 && line[1] == TColumn::Reversed));
    return !serial && amountsNext ? TOutcome::Exact : TOutcome::Refused;
}

// The variants designed for each statement: each way exports are known to lay a statement out.
std::vector<TVariant> DesignedVariants()
{
    using enum TColumn;
    using TB = TVariant::TBlocks;
    std::vector<TVariant> v;
    const auto add = [&](const char* kind, std::vector<TColumn> columns, bool header, auto&& more) {
        TVariant variant;
        variant.Kind = QString::fromUtf8(kind);
        variant.Columns = std::move(columns);
        variant.Header = header;
        more(variant);
        v.push_back(variant);
    };
    const auto none = [](TVariant&) {};
    add("header: 项目 | 行次 | amounts", {Caption, Line, Amounts}, true, none);
    add("header: 序号 | 项目 | 行次, headings numbered", {Serial, Caption, Line, Amounts}, true, [](TVariant& x) { x.Sections = true; });
    add("header: 项目 | 序号 | 行次, headings numbered", {Caption, Serial, Line, Amounts}, true, [](TVariant& x) { x.Sections = true; });
    add("header: 行次 | 项目 | amounts", {Line, Caption, Amounts}, true, none);
    add("header: amounts last first", {Caption, Line, Reversed}, true, none);
    add("header: 项目 | 附注 | 行次", {Caption, Note, Line, Amounts}, true, none);
    add("header: 项目 | 行次 | 附注 numbered | amounts", {Caption, Line, Note, Amounts}, true, [](TVariant& x) { x.NoteNumbers = true; });
    add("header: 序号 | 项目 | 附注 | 行次, page number, notes", {Serial, Caption, Note, Line, Amounts}, true, [](TVariant& x) {
        x.NoteNumbers = true;
        x.PageNumber = true;
        x.Notes = true;
    });
    add("header: blocks side by side, 序号", {Serial, Caption, Line, Amounts}, true, [](TVariant& x) { x.Blocks = TB::Beside; });
    add("header: blocks one under another", {Caption, Line, Amounts}, true, [](TVariant& x) { x.Blocks = TB::Under; });
    add("header: 栏次 row and a page number over 行次", {Caption, Line, Amounts}, true, [](TVariant& x) {
        x.ColumnNumbers = true;
        x.PageNumber = true;
    });
    add("header: another statement below", {Caption, Line, Amounts}, true, [](TVariant& x) { x.Other = 2; });
    add("header: another statement above", {Serial, Caption, Line, Amounts}, true, [](TVariant& x) { x.Other = 1; });
    add("header: exports' words", {Caption, Line, Amounts}, true, [](TVariant& x) { x.ExportCaptions = true; });
    add("header: two rows, 金额 over the amounts", {Caption, Line, Amounts}, true, [](TVariant& x) { x.TwoRowHeader = true; });
    add("header: last line left out", {Caption, Line, Amounts}, true, [](TVariant& x) { x.Dropped = 1; });
    add("header: last two lines left out", {Caption, Line, Amounts}, true, [](TVariant& x) { x.Dropped = 2; });
    add("header: dates over the amounts", {Caption, Line, Amounts}, true, [](TVariant& x) { x.UnknownCaptions = true; });
    add("none: 项目 | 行次 | amounts", {Caption, Line, Amounts}, false, none);
    add("none: blocks side by side", {Caption, Line, Amounts}, false, [](TVariant& x) { x.Blocks = TB::Beside; });
    add("none: 栏次, page number, notes", {Caption, Line, Amounts}, false, [](TVariant& x) {
        x.ColumnNumbers = true;
        x.PageNumber = true;
        x.Notes = true;
    });
    add("none: 附注 after the amounts", {Caption, Line, Amounts, Note}, false, none);
    add("none: 序号 | 项目 | 行次", {Serial, Caption, Line, Amounts}, false, none);
    add("none: 序号 numbering the headings, beside 行次", {Caption, Serial, Line, Amounts}, false, [](TVariant& x) { x.Sections = true; });
    add("none: 行次 | 项目 | amounts", {Line, Caption, Amounts}, false, none);
    add("none: 项目 | 行次 | 附注 | amounts", {Caption, Line, Note, Amounts}, false, none);
    add("none: another statement below", {Caption, Line, Amounts}, false, [](TVariant& x) { x.Other = 2; });
    add("none: last line left out", {Caption, Line, Amounts}, false, [](TVariant& x) { x.Dropped = 1; });
    return v;
}

// A variant drawn at random: the columns in any order (amounts in their order or the last first
// where there is a header), and any of the rest.
TVariant RandomVariant(std::mt19937& random)
{
    using enum TColumn;
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    TVariant v;
    v.Header = chance(70);
    std::vector<TColumn> columns{Caption, Line, v.Header && chance(40) ? Reversed : Amounts};
    if (chance(40))
        columns.push_back(Serial);
    if (chance(40))
        columns.push_back(Note);
    std::shuffle(columns.begin(), columns.end(), random);
    // The amounts stand right of the line numbers, as the forms print them.
    const auto line = std::find(columns.begin(), columns.end(), Line);
    const auto amounts = std::find_if(columns.begin(), columns.end(), [](TColumn c) { return c == Amounts || c == Reversed; });
    if (amounts < line)
        std::iter_swap(amounts, line);
    v.Columns = columns;
    v.Blocks = TVariant::TBlocks(random() % 3);
    v.ColumnNumbers = chance(25);
    v.PageNumber = chance(25);
    v.Notes = chance(25);
    v.Sections = chance(40);
    // Without a header a column of note numbers between the lines and the amounts can be told from
    // amounts by nothing on the sheet.
    v.NoteNumbers = v.Header && chance(50);
    v.ExportCaptions = chance(50);
    v.TwoRowHeader = chance(20);
    v.Other = chance(20) ? int(random() % 2) + 1 : 0;
    v.Dropped = chance(15) ? int(random() % 3) : 0;
    v.Kind = QStringLiteral("random, %1").arg(v.Header ? QStringLiteral("header") : QStringLiteral("none"));
    return v;
}

class TPlacementTable : public TStatementTable {
protected:
    // Writes the variant's workbook, reads it and offers its sheet to the statement, which must
    // take exactly what the sheet shows on each line or refuse it: as expected of a designed
    // variant; a random one that shows the statement whole with a header taken.
    void Check(const TStatementForm& form, const TVariant& v, bool random)
    {
        TDrawnSheet sheet;
        sheet.Name = form.Number + QStringLiteral(" 报表");
        sheet.Cells = SheetOfVariant(forms, form, v);
        TExpected e;
        e.Form = &form;
        e.Outcome = Expected(form, v);
        if (random && e.Outcome == TOutcome::Refused)
            e.Outcome = TOutcome::Either;
        const TStatementShape& shape = form.Shape;
        for (int line = 1; line <= shape.Rows; ++line) {
            const bool extra = shape.Extra && line == shape.Extra->first;
            if (line > form.Numbered() - v.Dropped && !extra)
                continue;
            std::vector<double>& figures = e.Figures[line];
            for (int k = 0; k < shape.Cols; ++k)
                figures.push_back(extra && k > 0 ? 0.0 : Amount(0, line, k));
        }
        TStatementTable::Check(v.Kind, v.Kind, sheet, {e}, true);
    }
};

}  // namespace

// Each designed layout of every statement: taken exactly where a header names where its lines and
// amounts stand, or where its numbers alone leave no doubt; refused with a reason otherwise.
TEST_F(TPlacementTable, EveryDesignedLayoutOfEveryStatementIsTakenExactlyOrRefused)
{
    for (const TStatementForm& form : forms)
        for (const TVariant& v : DesignedVariants())
            Check(form, v, false);
    tally.Report("Designed layouts:");
}

// Layouts drawn at random from the same parts: none is taken wrong, and every one with a header
// that shows the whole statement is taken.
TEST_F(TPlacementTable, RandomLayoutsAreTakenExactlyOrRefusedNeverWrong)
{
    std::mt19937 random(20261217);
    for (int i = 0; i < 600; ++i)
        Check(forms[std::size_t(random() % forms.size())], RandomVariant(random), true);
    tally.Report("Random layouts:");
}
